/*
 * Holds a plot's visible data range and its pixel borders, and converts between the two.
 * Configuration reads borders, scrollers, bounds and log bases first, then builds the renderers,
 * which lay themselves out against that state as they are added. Later changes to the range,
 * borders or size lay the listed renderers out again, and scroller movement feeds back into the
 * visible range. A timestep updates the renderers' data, gathers their combined range and lets the
 * rescaler act on it. Mouse drags keep a click point that the renderers can use during layout.
 */
#include "toolkit/views/graph/kelgraph.h"

#include "toolkit/base/alert.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/qtevents/keltimer.h"
#include "toolkit/views/kelpixel.h"
#include "toolkit/views/graph/keldatasetrenderer.h"
#include "toolkit/views/graph/kelbarrenderer.h"
#include "toolkit/views/graph/kelframerenderers.h"
#include "toolkit/views/graph/kelfunctionrenderer.h"
#include "toolkit/views/graph/kelrescalerenderer.h"
#include "toolkit/views/graph/kelvectorfieldrenderer.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr float kNoDistance = 1e7f;
constexpr const char* kPlaybackEvent = "PlaybackStepTimerExpired";

using TypeMaker = kelGraphRendererKind;

// Pairs a constructor call with the same class's key list, so a table row cannot build one class
// and report the keys of another.
template <typename Renderer>
TypeMaker maker()
{
    return {[](kelGraph* graph, kelXMLElement* element) -> kelGraphRenderer* { return new Renderer(graph, element); },
            &Renderer::readKeys};
}

// The types the toolkit graph builds itself; "rescale" is kept apart and
// every other type goes to createRenderer. "action" is a graph type too, but
// its renderer performs actions, which only the application can: the row
// without a maker sends it on to createRenderer.
const kelKindTable<TypeMaker>& typeTable()
{
    static const kelKindTable<TypeMaker> table(
        {
            {"axes", maker<kelAxisRenderer>()},
            {"title", maker<kelTitleRenderer>()},
            {"axislabel", maker<kelAxisLabelRenderer>()},
            {"tickmarks", maker<kelTickMarkRenderer>()},
            {"function", maker<kelFunctionRenderer>()},
            {"line", {&kelLineRenderer::create, &kelLineRenderer::readKeys}},
            {"vectorfield", maker<kelVectorFieldRenderer>()},
            {"bar", maker<kelBarRenderer>()},
            {"bar-stat", {[](kelGraph* graph, kelXMLElement* element) -> kelGraphRenderer* {
                              // This constructor takes the graph's stat loader as a third
                              // argument, which maker() does not supply.
                              return new kelStatBarGraphRenderer(graph, element, graph->getStatLoader());
                          },
                          &kelStatBarGraphRenderer::readKeys}},
            {"action", {}},
        },
        "Graph renderer type '%1' is not a toolkit type.");
    return table;
}

kelRect ordered(float a0, float a1, float b0, float b1) { return kelRect(a0, a1, b0, b1, false); }

// Precomputes one axis so that mapping a point needs no division. A zero span gets an inverse of 0
// instead of dividing by zero. The log scale applies only when the base is positive and not 1 and
// both ends are positive; otherwise the axis is linear. For 1 to 1000 with base 10, logMin is 0
// and logInvSpan is 1/3.
void fillAxis(kelGraphMapping::Axis& axis, float vMin, float vMax, float logBase, float pMin, float pMax)
{
    axis.min = double(vMin);
    const double span = double(vMax) - double(vMin);
    axis.invSpan = span != 0.0 ? 1.0 / span : 0.0;
    axis.log = logBase > 0.f && vMin > 0.f && vMax > 0.f && logBase != 1.f;
    if (axis.log) {
        axis.logScale = 1.0 / std::log10(double(logBase));
        axis.logMin = std::log10(double(vMin)) * axis.logScale;
        const double logSpan = std::log10(double(vMax)) * axis.logScale - axis.logMin;
        axis.logInvSpan = logSpan != 0.0 ? 1.0 / logSpan : 0.0;
    }
    axis.pixelMin = double(pMin);
    axis.pixelSpan = double(pMax) - double(pMin);
}

// Data value of a plot fraction along one axis (the inverse of fillAxis).
double valueAt(double fraction, float vMin, float vMax, float logBase)
{
    // This condition must match the one in fillAxis, or screenToData would stop inverting the
    // mapping. Halfway along a base 10 axis from 1 to 100 the result is 10, where a linear axis
    // would give 50.5.
    if (logBase > 0.f && logBase != 1.f && vMin > 0.f && vMax > 0.f) {
        const double scale = 1.0 / std::log10(double(logBase));
        const double lo = std::log10(double(vMin)) * scale;
        const double hi = std::log10(double(vMax)) * scale;
        return std::pow(10.0, std::log10(double(logBase)) * (lo + (hi - lo) * fraction));
    }
    return double(vMin) + fraction * (double(vMax) - double(vMin));
}

} // namespace

kelGraph::kelGraph(kelViewable* parent, kelGraphicsTool* tool)
    : kelView(parent, tool, true), kelDataHolder(kelString(), kelString(), false)
{
    addType("kelGraph");
    timer_ = std::make_unique<kelTimer>(this, kPlaybackEvent);
    timer_->timer().setInterval(100);
    configureWithXML(nullptr);
    for (const char* item : {"Copy View", "Print", "Export Data to Clipboard", "Enlarged View"})
        addContextMenuItem(item, this);
}

kelGraph::~kelGraph()
{
    // The timer holds a pointer to this graph, so it goes first and cannot fire into a
    // half-destroyed object.
    timer_.reset();
    // This broadcasts globally, so it runs while the scrollers and renderers still exist for any
    // listener that looks at the graph.
    clearClickPoint();
    // rescaler_ is a plain pointer that may refer to the object rescale_ owns, so it is cleared
    // before that object is deleted.
    rescaler_ = nullptr;
    rescale_.reset();
    xScroller_.reset();
    yScroller_.reset();
    // The renderers refer to the graph: they go while it is still whole.
    renderers_.clear();
    claimant_ = nullptr;
    deleteRenderers();
}

const kelStringVector& kelGraph::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith(
        {&kelView::readKeys(), &kelViewRenderer::readKeys()},
        {"PlotBorders", "ShowXScroller", "ShowYScroller", "PlotBounds", "DisplayScale", "LogScaleBase",
         "PlaybackStepsPerSecond", "XScrollerRelativeOffset", "XScrollerPixelOffset", "YScrollerRelativeOffset",
         "YScrollerPixelOffset"});
    return keys;
}

const kelStringVector& kelGraph::rendererElementKeys()
{
    static const kelStringVector keys = {"Type", "InfoPanel"};
    return keys;
}

// Gives null for a type the graph does not build itself, which includes "action", whose row has
// neither maker nor keys. "rescale" is tested by hand because it has no row in the table.
const kelStringVector* kelGraph::ownRendererKeys(const kelXMLElement* element)
{
    if (!element)
        return nullptr;
    const kelString type = element->getChildText("Type").toLower();
    if (type == "rescale")
        return &kelRescaleRenderer::readKeys();
    const kelKindTable<TypeMaker>::Entry* row = typeTable().find(type);
    return row && row->make && row->make.keys ? &row->make.keys() : nullptr;
}

void kelGraph::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    // The graph keeps its own copy because the scroller rectangles read their offsets from it at
    // every resize, long after this call.
    configuration_.reset(element->clone());
    kelView::configureWithXML(element);
    loadFromXML(element);
    readPlotBorders(element);

    // Scrollers are made on the first real configuration and reused by later ones. Until then both
    // pointers are null, which is why other methods test xScroller_; the two are made together, so
    // one test covers both.
    if (!xScroller_) {
        xScroller_ = std::make_unique<kelScroller>(this, true);
        yScroller_ = std::make_unique<kelScroller>(this, false);
        xScroller_->setDelegate(this);
        yScroller_->setDelegate(this);
    }
    // Needs both configuration_ and the scrollers, so it cannot move above either.
    layoutScrollers();
    xScroller_->setVisible(element->getChildBool("ShowXScroller", false));
    yScroller_->setVisible(element->getChildBool("ShowYScroller", false));

    if (const kelXMLElement* bounds = element->getChild("PlotBounds")) {
        plotBounds_ = kelRect(bounds, false);
        applyPlotBounds();
    }
    if (const kelXMLElement* scale = element->getChild("DisplayScale")) {
        displayScaleX_ = float(scale->getChildFloat("X", -1.f));
        displayScaleY_ = float(scale->getChildFloat("Y", -1.f));
    }
    // An axis left out of the element gets -1, which fillAxis treats as linear.
    if (const kelXMLElement* base = element->getChild("LogScaleBase")) {
        logBaseX_ = float(base->getChildFloat("X", -1.f));
        logBaseY_ = float(base->getChildFloat("Y", -1.f));
    }
    // Renderers come after the borders, bounds and log bases because each one added to the graph
    // is laid out at once and would otherwise use the old mapping.
    kelXMLElementVector renderers;
    element->getChildrenWithTags(renderers, "Renderer$", false, true);
    for (kelXMLElement* r : renderers)
        makeRenderer(r);
    // The present rate is the default, so an element without this key leaves it unchanged.
    stepsPerSecond_ = float(element->getChildFloat("PlaybackStepsPerSecond", stepsPerSecond_));
}

void kelGraph::readPlotBorders(kelXMLElement* element)
{
    const kelXMLElement* borders = element->getChild("PlotBorders");
    if (!borders)
        return;
    // In this form the rectangle's four numbers are border widths, not coordinates: MinX is the
    // left border, MaxX the right, MinY the top and MaxY the bottom.
    if (borders->getChild("MinX")) {
        const kelRect r(borders, false);
        setPlotBorders(r.min.x, r.max.x, r.min.y, r.max.y);
        return;
    }
    float values[4] = {10.f, 10.f, 10.f, 10.f};
    const char* names[4] = {"Left", "Right", "Top", "Bottom"};
    kelStringVector missing;
    // Each side falls back to 10 on its own, so giving only "Left" as 60 yields 60, 10, 10, 10 and
    // one alert naming the other three.
    for (int i = 0; i < 4; ++i) {
        if (const kelXMLElement* child = borders->getChild(names[i]))
            values[i] = float(child->getFloatValue());
        else
            missing.push_back(names[i]);
    }
    if (!missing.empty())
        kelTools::alert("Interface Warning",
                        "Graph '" + getViewId() + "': PlotBorders lacks " +
                            kelString::joinWithCommaSpace(missing) + "; 10 pixels are used instead.");
    setPlotBorders(values[0], values[1], values[2], values[3]);
}

void kelGraph::makeRenderer(kelXMLElement* element)
{
    const kelString type = element->getChildText("Type").toLower();
    // The rescaler never enters renderers_, so it takes no part in layouts or data ranges;
    // updateToTimestep calls it separately.
    if (type == "rescale") {
        // A second one replaces the first, which goes with it.
        rescale_ = std::make_unique<kelRescaleRenderer>(this, element);
        rescaler_ = rescale_.get();
        return;
    }
    kelGraphRenderer* renderer = nullptr;
    if (const TypeMaker* make = typeTable().makerFor(type))
        renderer = (*make)(this, element);
    else
        renderer = createRenderer(type, element);
    // A maker can decline, as kelLineRenderer::create does for an incomplete element; nothing is
    // added then.
    if (!renderer)
        return;
    addRenderer(renderer);
    // The cast relies on the table, which maps this type name to kelAxisLabelRenderer and nothing
    // else. With several labels for one axis, the last text is kept.
    if (type == "axislabel") {
        auto* label = static_cast<kelAxisLabelRenderer*>(renderer);
        (label->isYAxis() ? yAxisLabel_ : xAxisLabel_) = label->getText();
    }
    if (kelXMLElement* panel = element->getChild("InfoPanel"))
        renderer->setInfoPanel(createInfoPanel(panel));
}

// The base group gets the renderer for drawing, while renderers_ drives layout, timesteps, data
// ranges and overlays. The layout comes last, once the renderer is in both.
void kelGraph::addRenderer(kelGraphRenderer* renderer)
{
    if (!renderer)
        return;
    kelViewRendererGroup::addRenderer(renderer);
    renderers_.push_back(renderer);
    renderer->layout();
}

// Replaces the rescaler that timesteps use without taking ownership. The renderer must therefore
// outlive its use here; one built from XML stays in rescale_ but is no longer called.
void kelGraph::useDrawnRescaleRenderer(kelRescaleRenderer* renderer)
{
    if (renderer)
        rescaler_ = renderer;
}

// Joins the drawing group only: the graph does not lay this renderer out, pass it timesteps or
// count its data in the range.
void kelGraph::addDrawnRenderer(kelGraphRenderer* renderer)
{
    kelViewRendererGroup::addRenderer(renderer);
}

// If several renderers share an id, the one added first is found.
kelGraphRenderer* kelGraph::findRenderer(const kelString& name) const
{
    for (kelGraphRenderer* r : renderers_)
        if (r->getRendererId() == name)
            return r;
    return nullptr;
}

void kelGraph::layoutRenderers()
{
    for (kelGraphRenderer* r : renderers_)
        r->layout();
}

// ---------------------------------------------------------------- geometry

void kelGraph::setPlotBorders(float left, float right, float top, float bottom)
{
    left_ = left;
    right_ = right;
    top_ = top;
    bottom_ = bottom;
    layoutRenderers();
}

void kelGraph::setPlotRect(const kelRect& rect)
{
    // The rectangle is stored as distances from the view's edges, so the plot later grows and
    // shrinks with the view. In a view spanning 0 to 400, a rectangle from 50 to 380 gives a left
    // border of 50 and a right border of 20.
    const kelRect b = getBounds();
    left_ = rect.min.x - b.min.x;
    right_ = b.max.x - rect.max.x;
    top_ = rect.min.y - b.min.y;
    bottom_ = b.max.y - rect.max.y;
    layoutRenderers();
}

kelRect kelGraph::getPlotRect() const
{
    return ordered(left_, float(width()) - right_, top_, float(height()) - bottom_);
}

kelRect kelGraph::getScrollExtent() const
{
    if (!xScroller_)
        return visible_;
    return ordered(xScroller_->getMin(), xScroller_->getMax(), yScroller_->getMin(),
                   yScroller_->getMax());
}

// The mapping is a snapshot built from the current bounds, borders, size and log bases. Fetch a
// new one after any of them changes.
kelGraphMapping kelGraph::getMapping() const
{
    const kelRect p = getPlotRect();
    kelGraphMapping m;
    fillAxis(m.x, visible_.min.x, visible_.max.x, logBaseX_, p.min.x, p.max.x);
    fillAxis(m.y, visible_.min.y, visible_.max.y, logBaseY_, p.min.y, p.max.y);
    return m;
}

bool kelGraph::dataToScreen(const kelPosition& point, kelPosition& pixel, int& xOutside,
                            int& yOutside) const
{
    return getMapping().map(point.x, point.y, pixel.x, pixel.y, xOutside, yOutside);
}

bool kelGraph::screenToData(const kelPosition& pixel, kelPosition& point) const
{
    const kelRect p = getPlotRect();
    const double w = double(p.max.x) - double(p.min.x);
    const double h = double(p.max.y) - double(p.min.y);
    // A plot without width or height yields fraction 0, hence the low x or the high y value,
    // instead of a division by zero.
    const double e = w != 0.0 ? (double(pixel.x) - double(p.min.x)) / w : 0.0;
    const double f = h != 0.0 ? (double(pixel.y) - double(p.min.y)) / h : 0.0;
    point.x = float(valueAt(e, visible_.min.x, visible_.max.x, logBaseX_));
    // Screen y grows downwards while data y grows upwards, so the top of the plot, where f is 0,
    // maps to the largest visible y.
    point.y = float(valueAt(1.0 - f, visible_.min.y, visible_.max.y, logBaseY_));
    // The point is filled in even when the result is false. The margin is a thousandth of the
    // plot, or 0.4 pixels on a plot 400 wide, so that rounding does not reject its edges.
    return e >= -0.001 && e <= 1.001 && f >= -0.001 && f <= 1.001;
}

void kelGraph::setVisibleBounds(const kelRect& bounds)
{
    visible_ = bounds;
    if (xScroller_) {
        // While the flag is set, onScrollerMoved ignores the scrollers, so positioning them here
        // cannot write back into visible_ or start another layout.
        movingScrollers_ = true;
        xScroller_->setValue(bounds.min.x, bounds.max.x);
        // The x scroller shows only when there is more to scroll to: with an extent of 0 to 100
        // and a window of 20 to 40 it appears, with a window of 0 to 100 it does not.
        const bool hidden = xScroller_->getMax() - xScroller_->getMin() > bounds.max.x - bounds.min.x;
        xScroller_->setVisible(hidden);
        yScroller_->setValue(bounds.min.y, bounds.max.y);
        yScroller_->setVisible(false);
        movingScrollers_ = false;
    }
    layoutRenderers();
    update();
}

void kelGraph::applyPlotBounds()
{
    if (!plotBounds_)
        return;
    const kelRect b = *plotBounds_;
    setVisibleBounds(b);
    if (xScroller_) {
        movingScrollers_ = true;
        xScroller_->setDataRange(b.min.x, b.max.x);
        yScroller_->setDataRange(b.min.y, b.max.y);
        xScroller_->setVisible(false);
        yScroller_->setVisible(false);
        movingScrollers_ = false;
    }
    // The first call positioned the scrollers against their old data range. This one repeats it
    // now that the range equals the bounds, and settles again whether the x scroller shows.
    setVisibleBounds(b);
}

void kelGraph::onScrollerMoved(kelScroller* scroller)
{
    if (movingScrollers_)
        return;
    float start = 0.f, end = 0.f;
    scroller->getVisibleRange(start, end);
    // Writes visible_ directly, because setVisibleBounds would set the scrollers again while the
    // user is moving one of them.
    if (scroller == xScroller_.get()) {
        visible_.min.x = start;
        visible_.max.x = end;
    } else if (scroller == yScroller_.get()) {
        visible_.min.y = start;
        visible_.max.y = end;
    }
    layoutRenderers();
    repaint();
}

// The horizontal bar's preferred height serves as the thickness of both scrollers, and is 0 until
// they exist.
float kelGraph::scrollerThickness() const
{
    return xScroller_ ? float(xScroller_->getBar()->sizeHint().height()) : 0.f;
}

// "lower" is the scroller's bottom edge. The relative offset wins over the pixel offset and runs
// from 0, touching the plot, to 1, at the bottom of the view. With height 300, bottom border 50
// and thickness 15, offset 0 gives 250 to 265 and offset 1 gives 285 to 300; a pixel offset of 5
// gives 255 to 270. With neither, the scroller ends 4 pixels above the view's bottom.
kelRect kelGraph::getXAxisRect() const
{
    const kelXMLElement* c = configuration_.get();
    const kelRect p = getPlotRect();
    const float g = scrollerThickness();
    const float bottom = float(height());
    float lower = bottom - 4.f;
    if (const auto r = c ? kelGraphXML::optionalFloat(c, "XScrollerRelativeOffset") : std::nullopt)
        lower = bottom - (1.f - std::clamp(*r, 0.f, 1.f)) * (bottom_ - g);
    else if (c && c->getChild("XScrollerPixelOffset"))
        lower = bottom - (bottom_ - g) + float(c->getChildInt("XScrollerPixelOffset", 0));
    return ordered(float(kelPixel(p.min.x)), float(kelPixel(p.min.x) + kelPixel(p.max.x - p.min.x)),
                   float(kelPixel(lower - g)), float(kelPixel(lower - g) + kelPixel(g)));
}

// Mirrors the x version, with offsets growing leftwards from the plot. With a left border of 60
// and thickness 15, relative offset 0 gives 45 to 60 and 1 gives 0 to 15, while a pixel offset of
// 5 gives 40 to 55.
kelRect kelGraph::getYAxisRect() const
{
    const kelXMLElement* c = configuration_.get();
    const kelRect p = getPlotRect();
    const float g = scrollerThickness();
    float leftEdge = 4.f;
    if (const auto r = c ? kelGraphXML::optionalFloat(c, "YScrollerRelativeOffset") : std::nullopt)
        leftEdge = (1.f - std::clamp(*r, 0.f, 1.f)) * (left_ - g);
    else if (c && c->getChild("YScrollerPixelOffset"))
        leftEdge = left_ - g - float(c->getChildInt("YScrollerPixelOffset", 0));
    return ordered(float(kelPixel(leftEdge)), float(kelPixel(leftEdge) + kelPixel(g)), float(kelPixel(p.min.y)),
                   float(kelPixel(p.min.y) + kelPixel(p.max.y - p.min.y)));
}

void kelGraph::layoutScrollers()
{
    if (!configuration_ || !xScroller_)
        return;
    auto place = [](kelScroller& scroller, const kelRect& r) {
        scroller.getBar()->setGeometry(kelPixel(r.min.x), kelPixel(r.min.y), kelPixel(r.max.x - r.min.x),
                                       kelPixel(r.max.y - r.min.y));
    };
    place(*xScroller_, getXAxisRect());
    place(*yScroller_, getYAxisRect());
}

void kelGraph::onResize()
{
    kelView::onResize();
    // The borders stay fixed, so a new size changes the plot rectangle and every pixel position
    // computed from it. Before the first configuration there is nothing to place.
    if (xScroller_) {
        layoutScrollers();
        layoutRenderers();
    }
    update();
}

// ---------------------------------------------------------------- data range

bool kelGraph::computeDataRange(int axis)
{
    // Axis 1 is x and any other value is y. With no renderers the previous range and its valid
    // flag are left untouched.
    if (renderers_.empty())
        return false;
    bool& valid = axis == 1 ? xRangeValid_ : yRangeValid_;
    float& lo = axis == 1 ? dataMinX_ : dataMinY_;
    float& hi = axis == 1 ? dataMaxX_ : dataMaxY_;
    // If no renderer reports a range the flag stays false, but lo and hi keep their old numbers,
    // so check the flag before using them. Otherwise the result is the union: 0 to 5 and 3 to 9
    // give 0 to 9.
    valid = false;
    for (kelGraphRenderer* r : renderers_) {
        if (!r->isEnabled() || r->isExcludedFromRescale())
            continue;
        float mn = 0.f, mx = 0.f;
        if (!r->getDataRange(axis, mn, mx))
            continue;
        if (!valid) {
            lo = mn;
            hi = mx;
            valid = true;
        } else {
            lo = std::min(lo, mn);
            hi = std::max(hi, mx);
        }
    }
    return valid;
}

// The order matters: renderers take in the step's data, then both ranges are computed from it, and
// only then are the axes rescaled. lastTimestep_ changes last, so during the pass it still holds
// the previous step.
void kelGraph::updateToTimestep(int t)
{
    for (kelGraphRenderer* r : renderers_)
        r->updateForTimestep(t);
    if (rescaler_) {
        computeDataRange(1);
        computeDataRange(2);
        rescaler_->rescale(1);
        rescaler_->rescale(2);
    }
    update();
    lastTimestep_ = t;
}

void kelGraph::runReplaced()
{
    // The kind test is what permits the static_cast, as renderers_ mixes data-set renderers with
    // frame renderers.
    for (kelGraphRenderer* r : renderers_)
        if (r->isKind(kelGraphRenderer::kDataSetRenderer))
            static_cast<kelDataSetRenderer*>(r)->runReplaced();
}

// ---------------------------------------------------------------- painting and mouse

void kelGraph::render()
{
    kelViewRendererGroup::render();
    // Overlays get a second pass after the whole group is drawn, so that no renderer added later
    // covers them.
    for (kelGraphRenderer* r : renderers_)
        if (r->hasOverlay())
            r->renderOverlay();
}

bool kelGraph::acceptsPoint(const kelPosition& p) const
{
    // All four edges count as inside. A view of zero width accepts nothing, not even its own
    // origin.
    return width() > 0 && p.x >= 0.f && p.y >= 0.f && p.x <= float(width()) && p.y <= float(height());
}

void kelGraph::resetInfoBoxClaim()
{
    claimant_ = nullptr;
    bestDistance_ = kNoDistance;
}

// Stores the claim without comparing distances: a later call replaces an earlier one even if it is
// farther away, so the caller has to compare first.
void kelGraph::claimInfoBox(kelGraphRenderer* renderer, float distance)
{
    claimant_ = renderer;
    bestDistance_ = distance;
}

void kelGraph::onMouseDrag(const kelPosition& p, bool, bool, kelView*)
{
    if (getPlotRect().contains(p))
        setClickPoint(p);
    else
        clearClickPoint();
    // Reset before the layout, so that claims made during it are not measured against the distance
    // from the previous mouse position.
    resetInfoBoxClaim();
    layoutRenderers();
    repaint();
}

void kelGraph::onMouseUp(const kelPosition&, bool, bool, kelView*)
{
    clearClickPoint();
    // bestDistance_ keeps its old value here; the next drag resets both before laying out.
    claimant_ = nullptr;
    update();
}

void kelGraph::setClickPoint(const kelPosition& pixel) { clickPoint_ = pixel; }

void kelGraph::clearClickPoint()
{
    // The point is gone before listeners hear of it. The broadcast goes out even when no point was
    // set, for example on each drag outside the plot.
    clickPoint_.reset();
    Broadcaster::broadcastGlobal("clickpointcleared", Broadcaster::kAllModels);
}

// ---------------------------------------------------------------- info-panel role

bool kelGraph::selectDataIndex(const kelDataPacket& packet)
{
    bool ok = false;
    const int index = packet.getInt("dataIndex", &ok);
    if (!ok || index == kelDataPacket::kBadInt)
        return false;
    for (kelGraphRenderer* r : renderers_) {
        if (!r->isKind(kelGraphRenderer::kDataSetRenderer))
            continue;
        auto* data = static_cast<kelDataSetRenderer*>(r);
        // An index past the end becomes -1, so renderers with fewer groups do not keep an
        // unrelated one current: index 3 with two groups selects -1. The result is true for any
        // readable index, whether or not a renderer had that group.
        data->setCurrentGroupIndex(index < data->getGroupCount() ? index : -1);
        data->layout();
    }
    update();
    return true;
}

void kelGraph::setPanelVisible(bool show)
{
    kelViewable* parent = getParentViewable();
    // When the parent already has an exclusive child, showing goes through the parent so that it
    // can swap the two. Hiding always acts on this widget directly.
    if (show && parent && parent->getExclusiveChild() != nullptr)
        parent->showExclusiveChild(this);
    else
        QWidget::setVisible(show);
}

void kelGraph::placePanelAt(float x, float y)
{
    // The panel moves only if a place was found; otherwise it stays where it was.
    kelRect out;
    if (placeBesideTarget(x, y, out, true, x, y + 1.f, "rltb"))
        setScreenRect(out);
}
