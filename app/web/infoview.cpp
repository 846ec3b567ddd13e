/*
 * Shows an HTML pop-up beside a point of its parent and handles the clicks and drags that move or
 * hide it. open runs the whole sequence: construct, configure, place, raise, show and focus. The
 * three flags read from the configuration decide what the later mouse and cover events do. A press
 * records the starting point and rectangle that the move and release handlers measure against.
 */
#include "app/web/infoview.h"

#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

InfoView::InfoView(kelViewable* parent, kelGraphicsTool* tool) : HtmlViewWebEngine(parent, tool)
{
    addType("InfoView");
    setCoveredView(kelViewable::findViewableAs<kelView>("MainPanel"));
}

QWidget* InfoView::open(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* config,
                        const kelPosition& position)
{
    auto* view = new InfoView(parent, tool);
    view->configureWithXML(config);
    if (parent && parent->isType("kelView")) {
        if (auto* parentView = dynamic_cast<kelView*>(parent))
            QObject::connect(parentView, &kelView::mousePressed, view, &InfoView::onParentClicked);
    }
    // positionAt works from the size the view has at that moment, so configuration runs before it.
    view->positionAt(position);
    view->QWidget::raise();
    // Shown as the parent's exclusive child when the parent shows one child
    // at a time.
    view->kelViewable::setVisible(true);
    view->setFocus();
    return view;
}

void InfoView::configureWithXML(kelXMLElement* element)
{
    // Without an element the flags keep their defaults and the base class configuration is not run
    // either.
    if (!element)
        return;
    if (const kelXMLElement* key = element->getChild("DeleteOnClickParent"))
        deleteOnClickParent_ = key->getBoolValue();
    if (const kelXMLElement* key = element->getChild("DeleteOnClickSelf"))
        deleteOnClickSelf_ = key->getBoolValue();
    if (const kelXMLElement* key = element->getChild("DragOnClickSelf"))
        dragOnClickSelf_ = key->getBoolValue();
    if (deleteOnClickSelf_)
        showCover();
    HtmlViewWebEngine::configureWithXML(element);
}

void InfoView::closeView()
{
    // The cover goes at once, while the view itself lives until the event loop deletes it, so a
    // handler still running on it can finish.
    hideCover();
    deleteLater();
}

void InfoView::onCoverClicked()
{
    hideCover();
    hide();
}

void InfoView::onParentClicked()
{
    if (deleteOnClickParent_)
        hide();
}

// Tries above the point, then below, then against a parent edge. For a 200 by 100 view at (50, 40)
// in a 400 by 300 parent, the top would be -65, so it goes below at 45 to 145; the left edge of
// -50 is then shifted to 0 and the result is true. Without a parent widget nothing is adjusted.
bool InfoView::positionAt(const kelPosition& p)
{
    const kelRect current = getScreenRect();
    const int w = int(current.max.x - current.min.x);
    const int h = int(current.max.y - current.min.y);
    kelRect r(float(int(p.x) - w / 2), float(int(p.x) - w / 2 + w), p.y - h - 5, p.y - 5, false);
    bool result = true;
    if (kelViewable* parent = getParentViewable(); parent && parent->getWidget()) {
        const kelRect bounds = parent->getBounds();
        if (r.min.y < 0) {
            r.min.y = p.y + 5;
            r.max.y = p.y + 5 + h;
        }
        if (r.max.y > bounds.max.y) {
            // Neither side has room, so the view goes to the edge on the roomier side and may
            // cover the point. With height 180, p.y 160 and a parent 200 high, 160 is more than
            // the 40 left below, so it spans 0 to 180.
            if (p.y > bounds.max.y - p.y) {
                r.min.y = 0;
                r.max.y = float(h);
            } else {
                r.min.y = bounds.max.y - h;
                r.max.y = bounds.max.y;
            }
            result = false;
        }
        if (r.min.x < 0)
            r = r.translatedBy(kelPosition(-r.min.x, 0));
        if (r.max.x > bounds.max.x)
            r = r.translatedBy(kelPosition(bounds.max.x - r.max.x, 0));
        // Only a view wider than its parent is still left of 0 here: 500 wide in 400 ends at -100
        // to 400.
        if (r.min.x < 0)
            result = false;
    }
    setScreenRect(r);
    return result;
}

kelRect InfoView::keptInsideParent(kelRect r) const
{
    kelViewable* parent = getParentViewable();
    if (!parent || !parent->getWidget())
        return r;
    const kelRect bounds = parent->getBounds();
    // Each axis is shifted at most once and the size never changes, so a rectangle larger than the
    // parent still sticks out.
    if (r.min.x < 0)
        r = r.translatedBy(kelPosition(-r.min.x, 0));
    else if (r.max.x > bounds.max.x)
        r = r.translatedBy(kelPosition(bounds.max.x - r.max.x, 0));
    if (r.min.y < 0)
        r = r.translatedBy(kelPosition(0, -r.min.y));
    else if (r.max.y > bounds.max.y)
        r = r.translatedBy(kelPosition(0, bounds.max.y - r.max.y));
    return r;
}

void InfoView::mousePressed(const kelPosition& p, bool, bool)
{
    // Kept in global coordinates because the view moves under the pointer during a drag, which
    // would shift local ones.
    pressPosition_ = mapToGlobalPoint(p);
    if (dragOnClickSelf_) {
        dragStart_ = getScreenRect();
        dragging_ = true;
    }
}

void InfoView::mouseMoved(const kelPosition& p, bool, bool)
{
    if (!dragging_)
        return;
    const kelPosition global = mapToGlobalPoint(p);
    const kelPosition offset(global.x - pressPosition_.x, global.y - pressPosition_.y);
    // The offset is applied to the rectangle at the press, not to the current one, so movement cut
    // off at the parent's edge does not add up.
    setScreenRect(keptInsideParent(dragStart_.translatedBy(offset)));
}

void InfoView::mouseReleased(const kelPosition& p, bool, bool)
{
    dragging_ = false;
    const kelPosition global = mapToGlobalPoint(p);
    // A release counts as a click only at exactly the pressed point; one pixel of movement makes
    // it a drag and the view stays.
    if (deleteOnClickSelf_ && global.x == pressPosition_.x && global.y == pressPosition_.y)
        hide();
}

} // namespace nuvelo
