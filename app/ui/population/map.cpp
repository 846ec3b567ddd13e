/*
 * Shows sites as rectangles over a background image and turns clicks and drops on them into action
 * strings. The regions are read from XML, and one hit test, regionAt, serves both clicks and drops
 * in view coordinates. Configuration, clicks and SiteSelected events all pass through selectSite,
 * which keeps a copy of the chosen region for render to outline. Events for removed and renamed
 * sites edit the region list in place.
 */
#include "app/ui/population/map.h"

#include "app/ui/population/dragsource.h"
#include "toolkit/events/listener.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {

// The lower-case key first, then the capitalised one.
bool boundValue(const kelXMLElement* bounds, const char* lower, const char* upper, float& value)
{
    const kelXMLElement* child = bounds->getChild(lower);
    if (!child)
        child = bounds->getChild(upper);
    // When neither spelling is present the value is left untouched, so the region keeps its
    // default for that bound.
    if (!child)
        return false;
    value = float(child->getFloatValue());
    return true;
}

// Tries the key as written, then in lower case. An empty argument counts as a missing one.
kelString argumentMap(const kelEvent& event, const char* key)
{
    const kelString exact = event.getArgument(key);
    return exact.isEmpty() ? event.getArgument(kelString(key).toLower()) : exact;
}

} // namespace

Map::Map(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelView(parent, tool, true)
{
    addType("Map");
    addContextMenuItem("Copy View", this);
    addContextMenuItem("Print", this);
    setAcceptDrops(true);
    configureWithXML(element);
}

void Map::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelView::configureWithXML(element);
    backgroundImage_ = element->getChildText("BackgroundImage");
    for (const char* name : {"SiteRemoved", "SiteSelected", "SiteNameChanged"})
        listenTo(name, getModelName());
    // Cleared first, so configuring again replaces the regions instead of adding to them.
    regions_.clear();
    kelXMLElementVector children;
    element->getChildrenWithTags(children, "MapRegion");
    for (const kelXMLElement* child : children) {
        MapRegion region;
        region.site = child->getChildText("SiteName");
        const kelXMLElement* bounds = child->getChild("ScreenBounds");
        // A region without a site name or bounds could not be selected or hit, so it is skipped.
        if (region.site.isEmpty() || !bounds)
            continue;
        boundValue(bounds, "minX", "MinX", region.minX);
        boundValue(bounds, "minY", "MinY", region.minY);
        boundValue(bounds, "maxX", "MaxX", region.maxX);
        boundValue(bounds, "maxY", "MaxY", region.maxY);
        // Width and Height win over the maximum bounds and are applied after the minimums they
        // build on: minX 20 with Width 50 gives maxX 70, whatever maxX said.
        if (const kelXMLElement* w = bounds->getChild("Width"))
            region.maxX = region.minX + float(w->getFloatValue());
        if (const kelXMLElement* h = bounds->getChild("Height"))
            region.maxY = region.minY + float(h->getFloatValue());
        regions_.push_back(region);
    }
    const kelString start = element->getChildText("StartSite");
    if (!start.isEmpty()) {
        // The broadcast tells the listeners; the direct call below sets the map's own highlight
        // without relying on the event coming back.
        broadcast("SiteSelected", getModelName(), 0, {{"Site", start}});
        selectSite(start);
    }
    update();
}

// An unknown site leaves the earlier highlight in place. If several regions name the same site,
// the last one is highlighted.
void Map::selectSite(const kelString& site)
{
    for (const MapRegion& region : regions_) {
        if (region.site != site)
            continue;
        selectedSite_ = site;
        highlight_ = region;
        hasHighlight_ = true;
    }
    update();
}

// Edges are inclusive, so a point on a shared border matches both regions and the earlier one in
// the list wins. The answer is -1 when no region is hit.
int Map::regionAt(float x, float y) const
{
    for (size_t i = 0; i < regions_.size(); ++i) {
        const MapRegion& r = regions_[i];
        if (x >= r.minX && x <= r.maxX && y >= r.minY && y <= r.maxY)
            return int(i);
    }
    return -1;
}

void Map::render()
{
    kelView::render();
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    if (!backgroundImage_.isEmpty())
        tool->drawImage(backgroundImage_, this, true, 0.f,
                        kelPosition(float(width()) / 2.f, float(height()) / 2.f));
    if (!hasHighlight_)
        return;
    // The previous colour and pen width are kept and put back after the outline, because the
    // graphics tool is not this view's alone to change.
    const kelColor previous = tool->setColor(1.f, 0.f, 0.f, 1.f);
    const int pen = tool->setPenWidth(2.f);
    tool->drawRect(kelRect(highlight_.minX, highlight_.maxX, highlight_.minY, highlight_.maxY,
                           false));
    tool->setPenWidth(float(pen));
    tool->setColor(previous);
}

void Map::onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    kelView::onMouseDown(p, shift, control, view);
    const int index = regionAt(p.x, p.y);
    if (index >= 0) {
        const kelString site = regions_[size_t(index)].site;
        selectSite(site);
        performAction("action=broadcastmessage*eventid=SiteSelected*Site=" +
                      kelTools::escapeForAction(site));
    }
    update();
}

bool Map::canAcceptDrag()
{
    DragSource* source = DragSource::active();
    return source && source->getKind() == "individual";
}

bool Map::acceptsDragAt(const kelPosition&)
{
    return canAcceptDrag();
}

// The drag source is taken before any check, so a refused drop uses it up too.
bool Map::dropAt(const kelPosition& p)
{
    DragSource* source = DragSource::take();
    if (!source || source->getKind() != "individual")
        return false;
    const int index = regionAt(p.x, p.y);
    // The action names the source landscape by its view id, so a source that is not a viewable
    // cannot be served.
    auto* from = dynamic_cast<kelViewable*>(source);
    if (index < 0 || !from)
        return false;
    performAction("action=transplanttosite*landscape=" + kelTools::escapeForAction(from->getViewId()) +
                  "*tosite=" + kelTools::escapeForAction(regions_[size_t(index)].site) +
                  "*map=" + kelTools::escapeForAction(getViewId()));
    return true;
}

// The base class handles the event first. Removal rebuilds the list without the site, and renaming
// changes each region that carried the old name.
void Map::handleEvent(kelEvent event, Broadcaster* sender)
{
    kelView::handleEvent(event, sender);
    if (event.isEvent("SiteRemoved")) {
        const kelString site = argumentMap(event, "Site");
        std::vector<MapRegion> kept;
        for (const MapRegion& region : regions_) {
            if (region.site != site)
                kept.push_back(region);
        }
        regions_.swap(kept);
    } else if (event.isEvent("SiteSelected")) {
        selectSite(argumentMap(event, "Site"));
        update();
    } else if (event.isEvent("SiteNameChanged")) {
        const kelString from = argumentMap(event, "OldSite");
        const kelString to = argumentMap(event, "NewSite");
        for (MapRegion& region : regions_) {
            if (region.site == from)
                region.site = to;
        }
    }
}

} // namespace nuvelo
