/*
 * Holds what visible objects share: a place in a parent-child tree, an id in a global map,
 * geometry, visibility, cursors, context menus, actions and saving to XML. The kelViewable tree
 * runs beside Qt's widget tree and owns none of its members; the constructor and setParentViewable
 * join it, and the destructor leaves it. configureWithXML applies id, parent, font, rectangle and
 * visibility before applyLayout, which relies on the parent and size set by then. Many methods
 * test widget_ first, since an object may have none. Helpers at the end turn "{key:value}" text
 * into widget properties.
 */
#include "toolkit/views/kelviewable.h"

#include "toolkit/base/kellabstate.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/keldataholdersnapshot.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/kelpixel.h"
#include "toolkit/views/kelview.h"
#include "toolkit/views/kelviewservices.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Maps an id to the view that took it last. The pointers are not owned; a view takes out its own
// entry in leaveViewMap, at the latest from its destructor.
std::map<kelString, kelViewable*>& viewMap()
{
    // The lab's view ids go with it.
    static auto* views = kelLabState::keep(new std::map<kelString, kelViewable*>(), [](auto& v) { v.clear(); });
    return *views;
}

// The keys must stay lower case, because setCursorShape lowers the requested name before it looks
// here.
const std::map<kelString, Qt::CursorShape>& cursorShapes()
{
    static const std::map<kelString, Qt::CursorShape> shapes = {
        {"arrow", Qt::ArrowCursor},          {"uparrow", Qt::UpArrowCursor},
        {"cross", Qt::CrossCursor},          {"wait", Qt::WaitCursor},
        {"ibeam", Qt::IBeamCursor},          {"sizevert", Qt::SizeVerCursor},
        {"sizehor", Qt::SizeHorCursor},      {"sizebdiag", Qt::SizeBDiagCursor},
        {"sizefdiag", Qt::SizeFDiagCursor},  {"sizeall", Qt::SizeAllCursor},
        {"blank", Qt::BlankCursor},          {"splitv", Qt::SplitVCursor},
        {"splith", Qt::SplitHCursor},        {"pointinghand", Qt::PointingHandCursor},
        {"forbidden", Qt::ForbiddenCursor},  {"whatsthis", Qt::WhatsThisCursor},
        {"busy", Qt::BusyCursor},            {"openhand", Qt::OpenHandCursor},
        {"closedhand", Qt::ClosedHandCursor}};
    return shapes;
}

// Shown, or shown once its window is.
bool widgetShown(const QWidget* w)
{
    if (!w)
        return false;
    // isVisibleTo tells whether the widget would appear once its window does, so a view saved
    // while its window is hidden is still written as visible. A window has nothing above it to ask
    // about, so its own state counts.
    return w->isWindow() ? w->isVisible() : w->isVisibleTo(w->window());
}

// The shift that moves [low, high] into [boundLow, boundHigh] (rule of centerOn).
int shiftInto(float low, float high, float boundLow, float boundHigh)
{
    // The low edge is tested first and wins if it sticks out. Within 0 to 200, the span -10 to 40
    // gives 10, and 180 to 230 gives -30. A span already inside gives 0.
    const int ahead = int(boundLow - low);
    if (ahead > 0)
        return ahead;
    return std::min(0, int(boundHigh - high));
}

kelString rectText(const kelRect& r)
{
    return "(x:" + kelString::fromInt(int(r.min.x)) + "-" + kelString::fromInt(int(r.max.x)) +
           ", y:" + kelString::fromInt(int(r.min.y)) + "-" + kelString::fromInt(int(r.max.y)) + ")";
}

bool overlapStrictly(const kelRect& a, const kelRect& b)
{
    // Rectangles that only touch do not overlap: 0 to 50 and 50 to 100 share an edge, and 50 < 50
    // is false.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

} // namespace

// Without a tool of its own the object takes its parent's. It also starts with the parent's font,
// but configureWithXML replaces that with "normal" when the XML names no font.
kelViewable::kelViewable(kelViewable* parent, QWidget* widget, kelGraphicsTool* tool)
    : Broadcaster(3), origin_(nuvelo::LabContentOrigin::get()), widget_(widget), tool_(tool)
{
    if (parent) {
        parent->addChild(this);
        parent_ = parent;
        if (!tool_)
            tool_ = parent->tool_;
        fontName_ = parent->fontName_;
    } else {
        fontName_ = "normal";
    }
    listenTo("AppQuitting", Broadcaster::kAllModels);
}

// Takes the object out of everything that holds a plain pointer to it: the parent's list, the
// parent's exclusive child and the view map.
kelViewable::~kelViewable()
{
    if (parent_) {
        parent_->removeChild(this);
        if (parent_->exclusiveChild_ == this)
            parent_->exclusiveChild_ = nullptr;
    }
    // Children are not deleted here. Their parent pointer is cleared so that their own destructors
    // do not call removeChild on a parent that is gone.
    for (kelViewable* child : children_)
        child->parent_ = nullptr;
    leaveViewMap();
    delete popup_.data();
    // The QPointers read null for objects Qt has already deleted, so nothing is deleted twice.
    for (auto& list : auxiliary_)
        for (QPointer<QObject>& object : list)
            delete object.data();
    // Deferred, so a menu that is still delivering its chosen action can finish first.
    if (openMenu_)
        openMenu_->deleteLater();
    stopListening("");
}

// The entry is removed only if it still points to this object. After a duplicate id the map may
// name a newer view, which must keep its entry.
void kelViewable::leaveViewMap()
{
    auto it = viewMap().find(viewId_);
    if (!viewId_.isEmpty() && it != viewMap().end() && it->second == this)
        viewMap().erase(it);
}

// Showing also raises the object and hiding also lowers it. The rectangle is applied only when
// width and height are both positive, so a config without a size leaves the geometry as it is.
void kelViewable::applyActorConfig(const nuvelo::ActorConfig& config, const kelString&)
{
    if (config.visibleSet) {
        if (config.visible)
            raise();
        else if (widget_)
            widget_->lower();
        setVisible(config.visible);
    }
    if (config.max.x - config.min.x > 0.f && config.max.y - config.min.y > 0.f)
        setScreenRect(config);
}

void kelViewable::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    // A view saved with a value an outside origin wrote gives that origin
    // back to its value (a notes archive read in a later run).
    if (auto* holder = dynamic_cast<kelDataHolder*>(this))
        holder->setOrigin(kelDataHolderSnapshot::originOf(*element, holder->getOrigin()));
    loadListenerXML(element);
    ModelUser::configure(element);
    if (isType("kelView"))
        listenTo("MouseModeChanged", Broadcaster::kAllModels);

    if (const kelXMLElement* id = element->getChild("ViewId")) {
        const kelString text = id->getText();
        if (!text.isEmpty()) {
            // Without AddToViewMap the view is registered. With a false value the id is still
            // stored, so the parent's findChildById finds the view while findViewable does not.
            const kelXMLElement* add = element->getChild("AddToViewMap");
            if (!add || add->getBoolValue())
                addToViewMap(text, this, !element->getChild("no_duplicate_id_warning"));
            viewId_ = text;
        }
    }

    if (const kelXMLElement* parentView = element->getChild("ParentView")) {
        const kelString parentId = parentView->getText();
        // The lookup happens now, so the named parent must already be registered. If it is not,
        // the user is alerted and the present parent stays.
        kelViewable* found = findViewable(parentId);
        if (found) {
            if (found != parent_ && found != this)
                setParentViewable(found);
        } else {
            kelTools::alert("Interface Error", "Unable to find <ParentView> with ID: '" + parentId +
                                                   "' for viewable object with ID: '" + viewId_ + "'");
        }
    }

    if (const kelXMLElement* transparent = element->getChild("Transparent"))
        setTransparent(transparent->getBoolValue());
    const kelString font = element->getChildText("Font");
    setFontName(font.isEmpty() ? kelString("normal") : font);
    // The rectangle comes after the parent, because the geometry is relative to the parent widget.
    setScreenRect(kelRect(element->getChild("ScreenRect"), true));
    const kelXMLElement* visible = element->getChild("Visible");
    // Everything is visible by default except a kelWindow, which waits for an explicit request.
    setVisible(visible ? visible->getBoolValue() : !isType("kelWindow"));

    kelXMLElementVector cursors;
    element->getChildrenWithTags(cursors, "Cursor");
    for (const kelXMLElement* c : cursors) {
        const kelString mode = c->getChildText("Mode");
        // A Shape takes precedence over an Image in the same Cursor element. Missing hot spot
        // coordinates count as 0, the image's top-left corner.
        if (c->getChild("Shape")) {
            setCursorShape(mode, c->getChildText("Shape"));
        } else if (const kelXMLElement* image = c->getChild("Image")) {
            const kelXMLElement* hot = image->getChild("HotSpot");
            setCursorImage(mode, image->getChildText("Name"),
                           hot ? hot->getChild("X") ? hot->getChild("X")->getIntValue() : 0 : 0,
                           hot ? hot->getChild("Y") ? hot->getChild("Y")->getIntValue() : 0 : 0,
                           kelGraphicsTool::getDefaultTool());
        }
    }
    applyLayout(element);
}

// The parent must not be null. The object joins the end of the new parent's list, and the widget
// follows only if both sides have one.
void kelViewable::setParentViewable(kelViewable* parent)
{
    if (parent_)
        parent_->removeChild(this);
    parent->addChild(this);
    parent_ = parent;
    if (widget_ && parent->widget_) {
        // QWidget::setParent hides the widget, so one that was not hidden is shown again.
        const bool shown = !widget_->isHidden();
        widget_->setParent(parent->widget_);
        if (shown)
            widget_->show();
    }
}

// Applies only when the parent widget has a Qt layout; without one the rectangle set earlier
// stands. Both directions start out fixed at the current size, and SizePolicy frees one or both of
// them. The present size is the minimum in every case.
void kelViewable::applyLayout(kelXMLElement* element)
{
    if (!parent_ || isType("Drawer") || parent_->isType("MainFrame") || !widget_ ||
        !parent_->widget_ || !parent_->widget_->layout())
        return;
    QSizePolicy policy = widget_->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Fixed);
    policy.setVerticalPolicy(QSizePolicy::Fixed);
    widget_->setMinimumSize(widget_->width(), widget_->height());
    const kelString sizing = element->getTextByPath("Layout:SizePolicy", element).toLower();
    if (sizing == "expand" || sizing == "expandaspect") {
        policy.setHorizontalPolicy(QSizePolicy::MinimumExpanding);
        policy.setVerticalPolicy(QSizePolicy::MinimumExpanding);
        if (sizing == "expandaspect") {
            const kelRect r(element->getChild("ScreenRect"), true);
            const float h = r.max.y - r.min.y;
            // The ratio is width over height, so a 200 by 100 rectangle gives 2, which
            // kelView::heightForWidth divides by. The test keeps a zero height from being a
            // divisor.
            if (h > 0.f)
                aspectRatio_ = (r.max.x - r.min.x) / h;
        }
    } else if (sizing == "expandh") {
        policy.setHorizontalPolicy(QSizePolicy::MinimumExpanding);
    } else if (sizing == "expandv") {
        policy.setVerticalPolicy(QSizePolicy::MinimumExpanding);
    }
    // This reads the policy after SizePolicy has been applied, so only the directions left fixed
    // are pinned to their current size.
    if (policy.horizontalPolicy() == QSizePolicy::Fixed)
        widget_->setFixedWidth(widget_->width());
    if (policy.verticalPolicy() == QSizePolicy::Fixed)
        widget_->setFixedHeight(widget_->height());
    widget_->setSizePolicy(policy);

    QLayout* layout = parent_->widget_->layout();
    auto* box = qobject_cast<QBoxLayout*>(layout);
    // Only box layouts take a stretch and an alignment here; any other layout simply receives the
    // widget.
    if (!box) {
        layout->addWidget(widget_);
        return;
    }
    const int stretch = kelXMLElement::findByPath("Layout:Stretch", element)
                            ? kelXMLElement::findByPath("Layout:Stretch", element)->getIntValue()
                            : 0;
    // An axis with no recognised word contributes no flag, and Qt then lets the widget fill its
    // cell in that direction as far as its size policy allows.
    Qt::Alignment alignment;
    const kelString h = element->getTextByPath("Layout:Alignment:Horizontal", element).toLower();
    const kelString v = element->getTextByPath("Layout:Alignment:Vertical", element).toLower();
    if (h == "center")
        alignment |= Qt::AlignHCenter;
    else if (h == "left")
        alignment |= Qt::AlignLeft;
    else if (h == "right")
        alignment |= Qt::AlignRight;
    if (v == "center")
        alignment |= Qt::AlignVCenter;
    else if (v == "top")
        alignment |= Qt::AlignTop;
    else if (v == "bottom")
        alignment |= Qt::AlignBottom;
    box->addWidget(widget_, stretch, alignment);
}

// Both edges are converted to pixels and the size is their difference. Two rectangles that share
// an edge value therefore meet at the same pixel, without a gap or an overlap.
void kelViewable::setScreenRect(const kelRect& r)
{
    if (!widget_)
        return;
    const int left = kelPixel(r.min.x), top = kelPixel(r.min.y);
    widget_->setGeometry(left, top, kelPixel(r.max.x) - left, kelPixel(r.max.y) - top);
}

kelRect kelViewable::getScreenRect() const
{
    if (!widget_)
        return kelRect();
    return kelRect(widget_->geometry());
}

void kelViewable::raise()
{
    if (widget_)
        widget_->raise();
}

void kelViewable::update()
{
    if (widget_)
        widget_->update();
}

void kelViewable::repaint()
{
    if (widget_)
        widget_->repaint();
}

// The result says whether there was text, not whether it was spoken: with no speak service
// installed it is still true.
bool kelViewable::speak()
{
    kelString text;
    const bool hasText = getAccessibleText(text);
    if (hasText && kelViewServices::instance().speak)
        kelViewServices::instance().speak(text);
    return hasText;
}

// Views are printed through an action that names them by id; the id is escaped so that characters
// in it cannot be taken for part of the action.
bool kelViewable::print()
{
    if (!isType("kelView"))
        return false;
    return performAction("action=printview*view=" + kelTools::escapeForAction(viewId_)) != 0;
}

void kelViewable::handleEvent(kelEvent event, Broadcaster*)
{
    if (event.isEvent("MouseModeChanged")) {
        if (!widget_ || cursors_.empty())
            return;
        // The full mode is tried first and then the part before its last colon, so a mode "a:b"
        // falls back to a cursor registered for "a". With neither, the widget returns to the
        // cursor it inherits.
        const kelString full = kelTools::getFullMouseMode().toLower();
        const QCursor* cursor = getCursorForMode(full);
        if (!cursor)
            cursor = getCursorForMode(full.beforeLastChar(':', false));
        if (cursor)
            widget_->setCursor(*cursor);
        else
            widget_->unsetCursor();
    } else if (event.isEvent("AppQuitting")) {
        // The flag is set once and not cleared here; the constructor subscribed to the event for
        // every viewable.
        quitting_ = true;
    }
}

void kelViewable::contextMenuItemChosen(const kelString&, kelViewable*)
{
    openMenu_ = nullptr;
}

// Refuses null and an object already listed, so a child appears once and is saved once.
bool kelViewable::addChild(kelViewable* child)
{
    if (!child || std::find(children_.begin(), children_.end(), child) != children_.end())
        return false;
    children_.push_back(child);
    return true;
}

bool kelViewable::removeChild(kelViewable* child)
{
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return false;
    children_.erase(it);
    return true;
}

// Looks at direct children only and returns the first match.
kelViewable* kelViewable::findChildById(const kelString& id) const
{
    for (kelViewable* child : children_)
        if (child->viewId_ == id)
            return child;
    return nullptr;
}

// An empty type matches every direct child. The result is a copy, so callers may add or remove
// children while they walk it.
std::vector<kelViewable*> kelViewable::findChildrenOfType(const kelString& type) const
{
    std::vector<kelViewable*> found;
    for (kelViewable* child : children_)
        if (type.isEmpty() || child->isType(type))
            found.push_back(child);
    return found;
}

// Showing a child of a parent that shows one at a time is handed to that parent, which hides the
// previous child. Hiding goes straight to the widget.
void kelViewable::setVisible(bool visible)
{
    if (!widget_)
        return;
    if (visible && parent_ && parent_->showsOneChild_)
        parent_->showExclusiveChild(this);
    else
        widget_->setVisible(visible);
}

// Swaps the visible child and carries the keyboard focus across, but only if the focus was inside
// the old child. Focus elsewhere in the window is left alone.
void kelViewable::showExclusiveChild(kelViewable* child)
{
    if (!widget_ || !child || !child->widget_)
        return;
    // Has to be read before the old child is hidden, since clearing and hiding take the focus
    // away.
    QWidget* focus = widget_->window()->focusWidget();
    kelViewable* old = exclusiveChild_;
    const bool focusInOld = old && old->widget_ && focus &&
                            (focus == old->widget_ || old->widget_->isAncestorOf(focus));
    if (old && old != child && old->widget_) {
        old->widget_->clearFocus();
        old->widget_->hide();
    }
    exclusiveChild_ = child;
    child->widget_->raise();
    child->widget_->show();
    if (!focusInOld)
        return;
    // The widget that last had the focus inside the new child gets it back.
    if (QWidget* own = child->widget_->focusWidget()) {
        own->setFocus();
        return;
    }
    // Otherwise the first enabled widget inside the child that accepts Tab is taken. The focus
    // chain is a ring, so coming back to the starting widget means there is none, and the child
    // itself gets the focus.
    QWidget* w = focus->nextInFocusChain();
    while (w && w != focus) {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            w->isVisibleTo(child->widget_) && child->widget_->isAncestorOf(w) && w->isEnabled()) {
            w->setFocus();
            return;
        }
        w = w->nextInFocusChain();
    }
    child->widget_->setFocus();
}

// The same size as the screen rectangle, moved to the origin: x from 30 to 130 becomes 0 to 100.
// Children are placed in these coordinates.
kelRect kelViewable::getBounds() const
{
    const kelRect r = getScreenRect();
    return kelRect(0.f, r.max.x - r.min.x, 0.f, r.max.y - r.min.y, false);
}

void kelViewable::setTransparent(bool transparent)
{
    // A kelView paints its own background, so transparency is a setting of its background renderer
    // and not of the widget's palette.
    if (isType("kelView") && ownerView_) {
        ownerView_->getBackgroundRenderer()->setFillBackground(!transparent);
        return;
    }
    if (transparent && widget_) {
        QPalette palette = widget_->palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 0, 0));
        widget_->setPalette(palette);
    }
}

bool kelViewable::isTransparent() const
{
    if (isType("kelView") && ownerView_)
        return !ownerView_->getBackgroundRenderer()->getFillBackground();
    return widget_ && !widget_->autoFillBackground();
}

// Half sizes are whole numbers: a width of 51 centred on x = 100 uses 25 and runs from 75 to 126.
// keepInside then shifts the result into the parent's bounds and has no effect without a parent.
void kelViewable::centerOn(const kelPosition& p, bool keepInside)
{
    const kelRect r = getScreenRect();
    const int w = int(r.max.x - r.min.x), h = int(r.max.y - r.min.y);
    kelRect placed(p.x - float(w / 2), p.x - float(w / 2) + float(w), p.y - float(h / 2),
                   p.y - float(h / 2) + float(h), false);
    if (keepInside && parent_) {
        const kelRect b = parent_->getBounds();
        const float dx = float(shiftInto(placed.min.x, placed.max.x, b.min.x, b.max.x));
        const float dy = float(shiftInto(placed.min.y, placed.max.y, b.min.y, b.max.y));
        placed = placed.translatedBy(kelPosition(dx, dy));
    }
    setScreenRect(placed);
}

// Unlike centerOn, this cuts the top-left corner to whole numbers and does not keep the result
// inside the parent: a width of 50 centred on 100.6 runs from 75 to 125.
void kelViewable::centerOnPoint(const kelPosition& p)
{
    const kelRect r = getScreenRect();
    const int w = int(r.max.x - r.min.x), h = int(r.max.y - r.min.y);
    const int left = int(p.x - float(w / 2)), top = int(p.y - float(h / 2));
    setScreenRect(kelRect(float(left), float(left + w), float(top), float(top + h), false));
}

bool kelViewable::containsLocalPoint(const kelPosition& p) const
{
    return getBounds().contains(p);
}

// Finds a place for this object's current size beside the target spanned by the two points. The
// object itself is not moved. The sides in the code string are tried in order, four at most; out
// is filled in either case, and the result tells whether one of them fitted.
bool kelViewable::placeBesideTarget(float x1, float y1, kelRect& out, bool keepInside, float x2,
                                    float y2, const kelString& givenCode)
{
    // A negative second coordinate means there is none, and the target shrinks to the first point
    // on that axis.
    if (x2 < 0.f)
        x2 = x1;
    if (y2 < 0.f)
        y2 = y1;
    const kelRect own = getScreenRect();
    const int w = int(own.max.x - own.min.x), h = int(own.max.y - own.min.y);
    const int left = int(std::min(x1, x2)), right = int(std::max(x1, x2));
    const int top = int(std::min(y1, y2)), bottom = int(std::max(y1, y2));
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;

    // Above and left end at the target's edge, below and right start one past it. For a target
    // from y = 40 to 60 and a height of 20, 't' gives 20 to 40 and 'b' gives 61 to 81. A letter
    // other than t, b and l is placed on the right.
    auto candidate = [&](char letter) {
        switch (letter) {
        case 't':
            return kelRect(float(cx - w / 2), float(cx - w / 2 + w), float(top - h), float(top), false);
        case 'b':
            return kelRect(float(cx - w / 2), float(cx - w / 2 + w), float(bottom + 1),
                           float(bottom + 1 + h), false);
        case 'l':
            return kelRect(float(left - w), float(left), float(cy - h / 2), float(cy - h / 2 + h), false);
        default:
            return kelRect(float(right + 1), float(right + 1 + w), float(cy - h / 2),
                           float(cy - h / 2 + h), false);
        }
    };

    kelString code = givenCode;
    // Without a code, the direction from the second point to the first sets the order, the longer
    // axis first. From (40, 30) to (100, 50) dx is 60 and dy is 20, so "rbtl" tries right, below,
    // above, left. A single point starts above.
    if (code.isEmpty()) {
        const float dx = x1 - x2, dy = y1 - y2;
        if (dx == 0.f && dy == 0.f)
            code = "tblr";
        else if (std::fabs(dx) >= std::fabs(dy))
            code = dx >= 0 ? (dy >= 0 ? "rbtl" : "rtbl") : (dy >= 0 ? "lbtr" : "ltbr");
        else
            code = dx >= 0 ? (dy >= 0 ? "brlt" : "trlb") : (dy >= 0 ? "blrt" : "tlrb");
    }
    const bool check = keepInside && parent_;
    const kelRect b = check ? parent_->getBounds() : kelRect();
    auto shifted = [&](const kelRect& c) {
        return c.translatedBy(kelPosition(float(shiftInto(c.min.x, c.max.x, b.min.x, b.max.x)),
                                          float(shiftInto(c.min.y, c.max.y, b.min.y, b.max.y))));
    };
    for (int i = 0; i < std::min(4, int(code.size())); ++i) {
        const char letter = code.charAt(i);
        const kelRect c = candidate(letter);
        if (!check) {
            out = c;
            return true;
        }
        // Beside the target only x has to fit, since sliding along y cannot cover it; above and
        // below it is the other way round. With bounds from 0 to 200, a target at (50, 10) and a
        // size of 40 by 60, 'r' gives y from -20 to 40, which is then shifted to 0 to 60.
        const bool fitsX = c.min.x >= b.min.x && c.max.x <= b.max.x;
        const bool fitsY = c.min.y >= b.min.y && c.max.y <= b.max.y;
        if ((fitsX && fitsY) || ((letter == 'l' || letter == 'r') && fitsX) ||
            ((letter == 't' || letter == 'b') && fitsY)) {
            out = shifted(c);
            return true;
        }
    }
    // No side fitted: the first choice is pushed into the bounds, where it may cover the target,
    // and the caller learns this from the false result.
    out = shifted(candidate(code.isEmpty() ? 'r' : code.charAt(0)));
    return false;
}

// Appends one line of text per overlapping pair of siblings. Children whose id contains
// "__GRAPH_TARGET__" are left out, and so is everything below them, because recursion follows the
// candidates only.
bool kelViewable::findOverlappingChildren(kelStringVector& out, bool visibleOnly,
                                          bool recurse) const
{
    std::vector<kelViewable*> candidates;
    for (kelViewable* child : children_) {
        if (child->viewId_.indexOf("__GRAPH_TARGET__") >= 0)
            continue;
        if (visibleOnly && !widgetShown(child->widget_))
            continue;
        candidates.push_back(child);
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        const kelRect a = candidates[i]->getScreenRect();
        // Starting at i + 1 compares each pair once and no child with itself.
        for (size_t j = i + 1; j < candidates.size(); ++j) {
            const kelRect b = candidates[j]->getScreenRect();
            if (!overlapStrictly(a, b))
                continue;
            out.push_back(viewId_ + " - " + candidates[i]->viewId_ + rectText(a) + ", " +
                          candidates[j]->viewId_ + rectText(b));
        }
    }
    if (recurse)
        for (kelViewable* child : candidates)
            child->findOverlappingChildren(out, visibleOnly, recurse);
    // out is not cleared at the start, so lines already in it also make the answer true.
    return !out.empty();
}

// Modes and shapes are matched without regard to case. An unknown shape returns false and leaves a
// cursor set earlier for the mode in place.
bool kelViewable::setCursorShape(const kelString& mode, const kelString& shape)
{
    auto it = cursorShapes().find(shape.toLower());
    if (it == cursorShapes().end())
        return false;
    cursors_[mode.toLower()].reset(new QCursor(it->second));
    return true;
}

bool kelViewable::setCursorImage(const kelString& mode, const kelString& imageName, int hotX,
                                 int hotY, kelGraphicsTool* tool)
{
    if (!tool)
        tool = kelGraphicsTool::getDefaultTool();
    QImage* image = tool->getImage(imageName);
    if (!image)
        return false;
    // The cursor gets its own pixmap made from the image, so it does not depend on the tool
    // keeping that image.
    cursors_[mode.toLower()].reset(new QCursor(QPixmap::fromImage(*image), hotX, hotY));
    return true;
}

// The cursor belongs to the map; setting another one for the same mode destroys it, so the pointer
// must not be kept.
const QCursor* kelViewable::getCursorForMode(const kelString& mode) const
{
    auto it = cursors_.find(mode.toLower());
    return it == cursors_.end() ? nullptr : it->second.get();
}

// The text is the key. Adding the same text again keeps its place in the menu and replaces its
// delegate.
void kelViewable::addContextMenuItem(const kelString& text, kelContextMenuDelegate* delegate)
{
    if (!hasContextMenuItem(text))
        menuItems_.push_back(text);
    menuDelegates_[text] = delegate;
}

bool kelViewable::hasContextMenuItem(const kelString& text) const
{
    return std::find(menuItems_.begin(), menuItems_.end(), text) != menuItems_.end();
}

// popup() returns at once and the choice arrives later through the signal, so nothing here may
// depend on this call's arguments after it ends. An earlier menu is discarded, and a closed one
// deletes itself.
void kelViewable::runContextMenu(const kelStringVector& items, const kelPosition& position)
{
    if (!widget_ || items.empty())
        return;
    if (openMenu_)
        openMenu_->deleteLater();
    auto* menu = new QMenu(widget_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const kelString& text : items) {
        QAction* action = menu->addAction(text.toQString());
        // Captured by value, because the items vector may be gone when the user chooses.
        const kelString chosen = text;
        QObject::connect(action, &QAction::triggered, menu, [this, chosen]() {
            // The delegate is looked up at the moment of the choice, so one registered after the
            // menu opened is used. A missing or null delegate leaves the item to this object.
            auto it = menuDelegates_.find(chosen);
            kelContextMenuDelegate* delegate =
                it != menuDelegates_.end() && it->second ? it->second : this;
            delegate->contextMenuItemChosen(chosen, this);
        });
    }
    openMenu_ = menu;
    menu->popup(widget_->mapToGlobal(QPoint(int(position.x), int(position.y))));
}

// Returns null, with nothing added to the parent element, when the type name is empty. The
// rectangle is stored as corner and size: x from 10 to 110 becomes MinX 10 and Width 100, with
// fractions cut off.
kelXMLElement* kelViewable::saveToXML(const kelString& folder, kelXMLElement* parentElement)
{
    const kelString type = getTypeName();
    if (type.isEmpty())
        return nullptr;
    auto* element = new kelXMLElement(type);
    if (parentElement)
        parentElement->addChild(element);
    // The value keeps its origin in the file, so that read back it is
    // expanded and performed with the limits of whoever wrote it.
    if (const auto* holder = dynamic_cast<const kelDataHolder*>(this))
        kelDataHolderSnapshot::storeOrigin(*element, *holder);
    if (!viewId_.isEmpty())
        element->addChild(new kelXMLElement("ViewId", viewId_));
    const kelRect r = getScreenRect();
    auto* rect = new kelXMLElement("ScreenRect");
    rect->addChild(new kelXMLElement("MinX", kelString::fromInt(int(r.min.x))));
    rect->addChild(new kelXMLElement("Width", kelString::fromInt(int(r.max.x - r.min.x))));
    rect->addChild(new kelXMLElement("MinY", kelString::fromInt(int(r.min.y))));
    rect->addChild(new kelXMLElement("Height", kelString::fromInt(int(r.max.y - r.min.y))));
    element->addChild(rect);
    if (!fontName_.isEmpty())
        element->addChild(new kelXMLElement("Font", fontName_));
    element->addChild(new kelXMLElement("Visible", kelString::fromBool(widgetShown(widget_))));
    element->addChild(new kelXMLElement("Transparent", kelString::fromBool(isTransparent())));
    saveOwnXML(element, folder);
    // Child views, whose type name is "View", are skipped; labels, notes and other children are
    // written inside this element.
    for (kelViewable* child : children_)
        if (child->getTypeName() != "View")
            child->saveToXML(folder, element);
    return element;
}

// Plain text is treated as coming from whoever the object itself belongs to.
int kelViewable::performAction(const kelString& action)
{
    return performAction(nuvelo::OriginText{action, origin_});
}

// The sink receives whichever origin lessTrusted picks from the action's and this object's own, so
// passing text through another object does not widen what it may do. Text that contains a
// loadexperiment action gets "*queue=true" appended. Without a sink nothing runs and the result is
// 1.
int kelViewable::performAction(const nuvelo::OriginText& action)
{
    kelString text = action.text;
    if (text.indexOf("action=loadexperiment") >= 0)
        text.append("*queue=true");
    nuvelo::ActionSink* sink = nuvelo::ActionSink::instance();
    if (!sink)
        return 1;
    return sink->performAction(text, getModel(), false, nuvelo::lessTrusted(action.origin, origin_));
}

// The object is then deleted with this viewable unless Qt destroys it earlier.
void kelViewable::adoptAuxiliary(QObject* object, bool secondList)
{
    if (object)
        auxiliary_[secondList ? 1 : 0].emplace_back(object);
}

// One popup is held at a time: a new one deletes the old, while handing in the same one again
// changes nothing.
void kelViewable::adoptPopup(QObject* popup)
{
    if (popup_ && popup_ != popup)
        delete popup_.data();
    popup_ = popup;
}

// Builds the end of an error message. A found object of type "View" where "Image" was wanted gives
// "the view with this id is a View, not an Image"; the article follows the first letter.
kelString kelViewable::lookupFailure(kelViewable* found, const char* typeName)
{
    if (!found)
        return "no view has this id";
    const auto withArticle = [](const kelString& kind) {
        const bool vowel = !kind.isEmpty() && kelString("AEIOUaeiou").indexOf(kind.charAt(0)) >= 0;
        return (vowel ? "an " : "a ") + kind;
    };
    const kelString wanted = typeName ? kelString(typeName) : kelString("view of the kind the action works on");
    return "the view with this id is " + withArticle(found->getTypeName()) + ", not " + withArticle(wanted);
}

kelViewable* kelViewable::findViewable(const kelString& id)
{
    if (id.isEmpty())
        return nullptr;
    auto it = viewMap().find(id);
    return it == viewMap().end() ? nullptr : it->second;
}

void kelViewable::addToViewMap(const kelString& id, kelViewable* viewable, bool warn)
{
    if (!viewable)
        return;
    // The old registration goes first, so registering again under the same id does not warn about
    // a duplicate of itself. With an empty id, this removal is all that happens.
    if (!viewable->viewId_.isEmpty()) {
        viewable->leaveViewMap();
        nuvelo::Actor::eraseActor(viewable->viewId_, viewable);
    }
    if (id.isEmpty())
        return;
    if (warn && viewMap().count(id))
        kelTools::alert("Warning", "duplicate ViewId: " + id);
    viewable->viewId_ = id;
    viewable->registerActor(id);
    // On a duplicate the newcomer takes over the entry. The earlier view keeps its id but is no
    // longer found by it.
    viewMap()[id] = viewable;
}

// Only the index is emptied. The views live on with their ids, and leaveViewMap copes with finding
// no entry.
void kelViewable::clearViewMap()
{
    viewMap().clear();
}

// Applies "{key:value}" pairs to the widget and returns all pairs with their keys as written,
// including unknown ones, which change nothing. The pairs are applied in the map's key order, not
// in the order of the text. Without a widget the text is only parsed.
std::map<kelString, kelString> kelViewable::setPropertyByName(const kelString& text, QWidget* widget)
{
    std::map<kelString, kelString> pairs;
    kelTools::parseKeyValueBlocks(text, pairs);
    if (!widget)
        return pairs;
    for (const auto& pair : pairs) {
        const kelString key = pair.first.toLower();
        const kelString& value = pair.second;
        const bool on = value.toBool();
        if (key == "autofillbackground") {
            widget->setAutoFillBackground(on);
        } else if (key == "backgroundcolor") {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, kelColor::fromString(value).toQColor());
            widget->setPalette(palette);
            // A palette colour shows only if Qt fills the background, so a colour switches the
            // fill on.
            widget->setAutoFillBackground(true);
        } else if (key == "enabled") {
            widget->setEnabled(on);
        } else if (key == "font") {
            kelFont font;
            if (kelGraphicsTool::getDefaultTool()->getFont(value.trimmed(), font))
                widget->setFont(font.toQFont());
        } else if (key == "rect" || key == "screenrect" || key == "geometry") {
            // Four whole numbers x, y, width, height; anything else leaves
            // the geometry as it was.
            const kelStringVector parts = kelString::split(value, ',');
            // "10, 20, 300, 200" passes, as each part is trimmed before the test; three parts, or
            // a part such as "wide", fail.
            const bool whole = parts.size() == 4 &&
                               std::all_of(parts.begin(), parts.end(), [](const kelString& part) {
                                   bool ok = false;
                                   part.trimmed().toInt(&ok);
                                   return ok;
                               });
            if (whole)
                widget->setGeometry(kelString::toLongAt(parts, 0), kelString::toLongAt(parts, 1),
                                    kelString::toLongAt(parts, 2), kelString::toLongAt(parts, 3));
        } else if (key == "visible") {
            widget->setVisible(on);
        }
    }
    return pairs;
}

namespace kelTools {

// "{rect:0,0,10,10}{visible:true}" is split at '}' into "{rect:0,0,10,10", "{visible:true" and an
// empty rest, which is skipped. The first colon ends the key, so a value may hold more of them.
bool parseKeyValueBlocks(const kelString& text, std::map<kelString, kelString>& out)
{
    bool any = false;
    for (const kelString& block : kelString::split(text, '}')) {
        const kelString inside = block.afterChar('{', true);
        const int colon = inside.indexOf(':');
        // Skips blocks with no colon as well as those with nothing before it.
        if (colon <= 0)
            continue;
        // A repeated key keeps its last value, and entries already in out stay unless they are
        // overwritten.
        out[inside.left(colon)] = inside.mid(colon + 1);
        any = true;
    }
    return any;
}

// out is left untouched when the key is missing, so a caller can set a default beforehand.
bool getTrimmedValue(const std::map<kelString, kelString>& map, const kelString& key,
                     kelString& out)
{
    auto it = map.find(key);
    if (it == map.end())
        return false;
    out = it->second.trimmed();
    return true;
}

} // namespace kelTools
