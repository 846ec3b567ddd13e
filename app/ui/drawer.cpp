/*
 * Slides a panel in and out of its parent by animating its geometry. The requested rectangle lives
 * in bounds_, set by configureWithXML and moveTo; computeSlidePositions combines it with the
 * parent's current size whenever a slide or a resize needs real pixels. setOpen runs both slides
 * on one shared animation and flips open_ when a slide starts, not when it ends. Drawers join a
 * process-wide list on construction, which closeAll walks.
 */
#include "app/ui/drawer.h"

#include "app/ui/mainframe.h"
#include "toolkit/base/kelliveinstances.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QPropertyAnimation>

#include <cctype>

namespace nuvelo {

namespace {

using LiveDrawers = kelLiveInstances<Drawer>;

// With neither a parent nor a main window the result is null; setOpen then does nothing for want
// of a parent widget.
kelViewable* drawerParent(kelViewable* parent)
{
    if (parent)
        return parent;
    MainFrame* frame = MainFrame::instance();
    return frame ? static_cast<kelViewable*>(frame->getMainPanel()) : nullptr;
}

} // namespace

// The base gets a null element because a virtual call from its constructor could not reach this
// class's override. Configuration runs here instead, once the animation exists.
Drawer::Drawer(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : InterfacePanel(drawerParent(parent), tool, nullptr)
{
    if (auto* main = kelViewable::findViewableAs<kelView>("MainPanel", "kelView"))
        setCoveredView(main);
    addType("Drawer");
    animation_ = new QPropertyAnimation(this, "geometry", this);
    animation_->setEasingCurve(QEasingCurve::Linear);
    Drawer::configureWithXML(element);
    LiveDrawers::join(this);
    QWidget::hide();
}

Drawer::~Drawer()
{
    LiveDrawers::leave(this);
    deleteInfoViewTemplates();
}

const std::vector<Drawer*>& Drawer::drawers()
{
    return LiveDrawers::all();
}

void Drawer::closeAll()
{
    // A copy: closing may run code that makes or deletes drawers.
    const std::vector<Drawer*> all = LiveDrawers::all();
    for (Drawer* drawer : all)
        drawer->setOpen(false);
}

void Drawer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    InterfacePanel::configureWithXML(element);
    loadInfoViewTemplates(element);
    moveTo(getScreenRect(), false);
    // Width and Height move the far edge and keep the near one: a left edge at 100 with Width 300
    // puts the right edge at 400. They must follow moveTo, which overwrites bounds_.
    if (const kelXMLElement* w = element->getChild("Width"))
        bounds_.max.x = bounds_.min.x + float(w->getIntValue());
    if (const kelXMLElement* h = element->getChild("Height"))
        bounds_.max.y = bounds_.min.y + float(h->getIntValue());
    if (const kelXMLElement* d = element->getChild("Duration"))
        duration_ = d->getIntValue();
    else if (const kelXMLElement* slide = element->getChild("SlideDuration"))
        duration_ = slide->getIntValue();
    if (const kelXMLElement* c = element->getChild("CloseOnOutsideClick"))
        closeOnOutsideClick_ = c->getBoolValue();
    if (element->getChild("Direction")) {
        const kelString text = element->getChildText("Direction");
        // The first letter decides, in either case, so "Left" and "l" are the same. Empty or
        // unknown text keeps the current direction.
        switch (text.isEmpty() ? '\0' : std::tolower(static_cast<unsigned char>(text.at(0)))) {
        case 'u': direction_ = kUp; break;
        case 'd': direction_ = kDown; break;
        case 'l': direction_ = kLeft; break;
        case 'r': direction_ = kRight; break;
        default: break;
        }
    }
    if (element->getChild("ExpandingChild"))
        expandingChild_ = element->getChildText("ExpandingChild");
}

bool Drawer::computeSlidePositions(QPoint& closed, QPoint& open, QSize& size) const
{
    const kelViewable* parent = getParentViewable();
    const QWidget* area = parent ? parent->getWidget() : nullptr;
    if (!area)
        return false;
    const int W = area->width(), H = area->height();
    // Turns a stored length into pixels. In a parent 800 wide with the drawer starting at 200, a
    // length of 0 gives 600, -25 gives 200 (a quarter of 800) and 150 stays 150.
    auto extent = [](float length, int whole, float start) {
        if (length == 0.f)
            return whole - int(start);
        if (length < 0.f)
            return int(length * float(whole) / -100.f);
        return int(length);
    };
    const int w = extent(bounds_.max.x - bounds_.min.x, W, bounds_.min.x);
    const int h = extent(bounds_.max.y - bounds_.min.y, H, bounds_.min.y);
    const int x0 = int(bounds_.min.x), y0 = int(bounds_.min.y);
    // A direction names the movement, not the edge: kLeft enters from the right. With a parent 800
    // wide and a drawer 200 wide, kLeft goes from x = 801 to 600 and kRight from -200 to 0. The
    // other axis keeps the stored position.
    switch (direction_) {
    case kDown:
        closed = QPoint(x0, -h);
        open = QPoint(x0, 0);
        break;
    case kLeft:
        closed = QPoint(W + 1, y0);
        open = QPoint(W - w, y0);
        break;
    case kRight:
        closed = QPoint(-w, y0);
        open = QPoint(0, y0);
        break;
    default:
        closed = QPoint(x0, H + 1);
        open = QPoint(x0, H - h);
        break;
    }
    size = QSize(w, h);
    return true;
}

QRect Drawer::openRect() const
{
    QPoint closed, open;
    QSize size;
    return computeSlidePositions(closed, open, size) ? QRect(open, size) : QRect();
}

QRect Drawer::closedRect() const
{
    QPoint closed, open;
    QSize size;
    return computeSlidePositions(closed, open, size) ? QRect(closed, size) : QRect();
}

void Drawer::setOpen(bool open)
{
    if (open == open_ || !parentWidget())
        return;
    if (open && closeOnOutsideClick_)
        showCover();
    QPoint closedCorner, openCorner;
    QSize size;
    computeSlidePositions(closedCorner, openCorner, size);
    animation_->stop();
    // An interrupted opening leaves its slot connected to the shared animation. Without this the
    // closing slide would end by emitting opened().
    disconnect(animation_, &QPropertyAnimation::finished, this, &Drawer::onOpenFinished);
    if (open) {
        const QRect from(closedCorner, size);
        setGeometry(from);
        animation_->setStartValue(from);
        animation_->setEndValue(QRect(openCorner, size));
        animation_->setDuration(duration_);
        connect(animation_, &QPropertyAnimation::finished, this, &Drawer::onOpenFinished);
    } else {
        // For kRight and a width of 200 the drawer runs from x = 0 to -800, in 1000 ms at the
        // default duration of 250.
        const QPoint away = openCorner + 4 * (closedCorner - openCorner);
        animation_->setStartValue(QRect(openCorner, size));
        animation_->setEndValue(QRect(away, size));
        animation_->setDuration(4 * duration_);
        hideCover();
    }
    kelViewable::setVisible(true);
    // Above the cover, which covers the drawer's own parent panel too.
    QWidget::raise();
    animation_->start();
    open_ = open;
}

void Drawer::onOpenFinished()
{
    disconnect(animation_, &QPropertyAnimation::finished, this, &Drawer::onOpenFinished);
    // A nudge of the window makes some platforms repaint what the slide left.
    if (QWidget* top = window()) {
        const QPoint at = top->pos();
        top->move(at + QPoint(1, 1));
        top->move(at);
    }
    emit opened();
}

// Closing comes before bounds_ changes, so the drawer slides out from its old place and uses the
// new rectangle at the next opening.
void Drawer::moveTo(const kelRect& rect, bool closeFirst)
{
    if (open_) {
        if (closeFirst)
            setOpen(false);
        else
            setScreenRect(rect);
    }
    bounds_ = rect;
    if (expandingChild_.isEmpty())
        return;
    kelViewable* child = kelViewable::findViewable(expandingChild_);
    QWidget* widget = child ? child->getWidget() : nullptr;
    // The name may find a view elsewhere, so only a descendant of this drawer is resized to fill
    // it.
    if (widget && isAncestorOf(widget))
        child->setScreenRect(kelRect(0.f, bounds_.max.x - bounds_.min.x, 0.f,
                                     bounds_.max.y - bounds_.min.y, false));
}

void Drawer::handleEvent(kelEvent event, Broadcaster* sender)
{
    InterfacePanel::handleEvent(event, sender);
    // The open place depends on the parent's size for percentages, stretching and the right and
    // bottom edges. A closed drawer needs nothing here, as setOpen computes its positions afresh.
    if (event.isEvent("ParentResized") && open_) {
        const QRect target = openRect();
        if (target.isValid())
            setGeometry(target);
    }
}

} // namespace nuvelo
