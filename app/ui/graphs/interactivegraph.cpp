/*
 * Lets a student enter points and bar values with the mouse. Scatter points exist as draggable
 * handles, and their pixel positions are the source from which updateDataSet rebuilds the
 * renderer's columns, so code that adds, moves or removes handles has to call it afterwards. Bars
 * have no handles; a click writes their value straight into the renderer. Because handles live in
 * pixels, a change of the visible bounds carries them through data coordinates. A removed handle
 * is first parked and freed later, since it may be removed from inside its own mouse handler.
 */
#include "app/ui/graphs/interactivegraph.h"

#include "toolkit/base/alert.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/views/graph/kelbarrenderer.h"
#include "toolkit/views/graph/kelscattergraphrenderer.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nuvelo {

namespace {

// The mouse mode is this text alone, or this text followed by a dash and the beginning of a data
// set's id.
constexpr const char* kAddMode = "add_data_point";

class InteractiveScatter : public kelScatterGraphRenderer
{
public:
    InteractiveScatter(kelGraph* graph, kelXMLElement* element) : kelScatterGraphRenderer(graph, element)
    {
        addKind(kInteractiveRenderer);
    }
    // The student's points stay whatever run the model shows.
    bool followsRun() const override { return false; }
};

// Unlike the scatter class above, this one leaves followsRun as the bar renderer defines it.
class InteractiveBars : public kelBarRenderer
{
public:
    InteractiveBars(kelGraph* graph, kelXMLElement* element) : kelBarRenderer(graph, element)
    {
        addKind(kInteractiveRenderer);
    }
};

// Presses on a handle stay with the entry mode: the view must not switch to
// selecting smart images.
kelXMLElement* withoutAutoSelect(kelXMLElement* element)
{
    // The key goes into the caller's own element, and a value already there wins. The constructor
    // calls this while passing the element to Graph, which reads it at once.
    if (element && !element->getChild("AllowAutoSelectMode"))
        element->addChild(new kelXMLElement("AllowAutoSelectMode", "false"));
    return element;
}

QImage* circleImage(int radius, const kelColor& color)
{
    // A radius of 0 still gives a 2 by 2 image. Radius 5 gives 10 by 10 with the ellipse from 0.5
    // to 9.5; the half-pixel inset keeps the one-pixel pen inside the image.
    const int size = std::max(2, 2 * radius);
    auto* image = new QImage(size, size, QImage::Format_ARGB32);
    // A new QImage of this kind holds undefined pixels, so it is cleared before anything is drawn.
    image->fill(Qt::transparent);
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.toQColor(), 1.0));
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    return image;
}

// Rounds to the nearest multiple of step, a tie going away from zero; a step of 0 or less turns
// snapping off. With step 5, 7 lies between 5 and 10 and gives 5, 7.5 gives 10, and -8 lies
// between -5 and -10 and gives -10. The sign s lets one comparison serve both directions.
float snapped(float v, float step)
{
    if (step <= 0.f)
        return v;
    const float q = std::trunc(v / step);
    const float s = v >= 0.f ? 1.f : -1.f;
    const float a = q * step, b = (q + s) * step;
    return (b - v) * s > (v - a) * s ? a : b;
}

} // namespace

// ---------------------------------------------------------------- handles

DataPointSmartImage::DataPointSmartImage(InteractiveGraph* graph, const kelString& dataSet, int radius,
                                         const kelColor& color, const kelColor& activeColor)
    : kelSmartImage(graph, kelString(), false), graph_(graph), dataSet_(dataSet)
{
    // The order matters: setActivePoint takes the first image name as the normal look and the
    // second as the active one.
    addImage(getId() + "_normal", kelString(), circleImage(radius, color));
    addImage(getId() + "_active", kelString(), circleImage(radius, activeColor));
    // A student drags a point anywhere in the plot.
    setDragMode(kFree);
}

void DataPointSmartImage::onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    const kelString mode = kelTools::getMouseMode();
    // Shift-press in an entry mode, or a plain press in "trash" mode, removes the point. The
    // handle is still alive after removeDataPoint, so this function can return, and the columns
    // are rebuilt without it.
    if ((mode.indexOf(kAddMode) >= 0 && shift) || mode == "trash") {
        const kelString name = dataSet_;
        graph_->removeDataPoint(this);
        graph_->updateDataSet(name);
        return;
    }
    graph_->setActivePoint(this);
    // Press and drag positions are snapped alike, so a handle on the snap
    // grid moves from grid point to grid point.
    kelSmartImage::onMouseDown(graph_->snapToGrid(p), shift, control, view);
}

void DataPointSmartImage::onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view)
{
    kelSmartImage::onMouseDrag(graph_->snapToGrid(p), shift, control, view);
    // Rebuilding on each move makes the drawn curve follow the handle during the drag.
    graph_->updateDataSet(dataSet_);
}

void DataPointSmartImage::onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view)
{
    const kelPosition at = graph_->snapToGrid(p);
    kelSmartImage::onMouseUp(at, shift, control, view);
    // The graph and the name are copied first, so that nothing after a removal reads the handle's
    // own members.
    InteractiveGraph* graph = graph_;
    const kelString name = dataSet_;
    if (graph->getActivePoint() == this)
        graph->setActivePoint(nullptr);
    // Dropping a point outside the plot, beyond the click radius, removes it. The update below
    // runs in both cases.
    if (!graph->acceptsHandleAt(at))
        graph->removeDataPoint(this);
    graph->updateDataSet(name);
}

// ---------------------------------------------------------------- graph

InteractiveGraph::InteractiveGraph(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : Graph(parent, tool, withoutAutoSelect(element))
{
    addType("InteractiveGraph");
    // Without an element no data set is made, and addDataPoint then refuses any name.
    if (!element)
        return;
    using namespace kelGraphXML;
    if (element->getChild("DefaultRendererType"))
        defaultType_ = element->getChildText("DefaultRendererType");
    maxPoints_ = intOr(element, "MaxPoints", maxPoints_);
    readColor(element, "ActivePointColor", activeColor_);
    snapX_ = float(element->getChildFloat("SnapX", snapX_));
    snapY_ = float(element->getChildFloat("SnapY", snapY_));
    showWarnings_ = element->getChildBool("ShowWarnings");
    clickRadius_ = float(element->getChildFloat("InteractiveClickRadius", clickRadius_));
    // This has to follow the settings above, because each data set copies the point limit and the
    // active colour when it is made.
    makeDataSets(element);
}

const kelStringVector& InteractiveGraph::readKeys()
{
    static const kelStringVector keys =
        kelGraphXML::keysWith({&Graph::readKeys()}, {"DefaultRendererType", "MaxPoints", "ActivePointColor", "SnapX",
                                                     "SnapY", "ShowWarnings", "InteractiveClickRadius"});
    return keys;
}

// Null means that the child is not a data set of this graph. "MaxPoints" is added to the
// renderers' own keys because makeDataSets reads it from the child.
const kelStringVector* InteractiveGraph::dataSetKeysOf(const kelXMLElement* child)
{
    static const kelStringVector scatter =
        kelGraphXML::keysWith({&kelScatterGraphRenderer::readKeys()}, {"MaxPoints"});
    static const kelStringVector bars = kelGraphXML::keysWith({&kelBarRenderer::readKeys()}, {"MaxPoints"});
    if (!child)
        return nullptr;
    if (child->getName() == "InteractiveScatterGraphRenderer")
        return &scatter;
    return child->getName() == "InteractiveBarGraphRenderer" ? &bars : nullptr;
}

InteractiveGraph::~InteractiveGraph()
{
    active_ = nullptr;
    for (auto& entry : sets_) {
        // Copied because removeDataPoint erases from the very vector being walked.
        const std::vector<DataPointSmartImage*> handles = entry.second->handles;
        for (DataPointSmartImage* handle : handles)
            removeDataPoint(handle);
    }
    // The parked handles are freed here, while the graph they refer to still exists in full.
    deleteRemovedHandles();
}

void InteractiveGraph::makeDataSets(kelXMLElement* element)
{
    kelXMLElementVector children;
    element->getChildren(children, {"InteractiveScatterGraphRenderer", "InteractiveBarGraphRenderer"});
    for (kelXMLElement* child : children) {
        const bool bar = child->getName() == "InteractiveBarGraphRenderer";
        // The default type is written only where the author gave none, and before the renderer is
        // built from the child.
        if (!child->getChild("Type"))
            child->addChild(new kelXMLElement("Type", bar ? "InteractiveBar" : "InteractiveScatter"));
        auto set = std::make_unique<InteractiveDataSet>();
        set->isBar = bar;
        set->renderer = bar ? static_cast<kelDataSetRenderer*>(new InteractiveBars(this, child))
                            : static_cast<kelDataSetRenderer*>(new InteractiveScatter(this, child));
        addRenderer(set->renderer);
        set->maxPoints = child->getChildInt("MaxPoints", maxPoints_);
        // Colour and radius are read back from the renderer, which has taken them from the child
        // by now, so the handles match what it draws.
        set->color = set->renderer->getColor();
        set->activeColor = activeColor_;
        set->pointRadius = set->renderer->getPointRadius();
        // Ids are stored in lower case; onMouseDown lowers the name in the mouse mode to match
        // them.
        sets_[child->getChildText("Id").toLower()] = std::move(set);
    }
    if (!children.empty())
        return;
    // Without data set children the graph gets a single set under the empty name, the one setData
    // fills. It is a bar set when "bar" occurs anywhere in the default type, whatever the case, so
    // "InteractiveBar" qualifies.
    auto set = std::make_unique<InteractiveDataSet>();
    set->isBar = defaultType_.toLower().indexOf("bar") >= 0;
    set->renderer = set->isBar ? static_cast<kelDataSetRenderer*>(new InteractiveBars(this, nullptr))
                               : static_cast<kelDataSetRenderer*>(new InteractiveScatter(this, nullptr));
    set->maxPoints = maxPoints_;
    set->activeColor = activeColor_;
    addRenderer(set->renderer);
    sets_[kelString()] = std::move(set);
}

// The grid is defined in data units, so the pixel is converted, rounded on each axis and converted
// back. With SnapX 0.5 a data x of 1.3 becomes 1.5; an axis with step 0 is not rounded.
kelPosition InteractiveGraph::snapToGrid(const kelPosition& pixel) const
{
    kelPosition data;
    screenToData(pixel, data);
    data.x = snapped(data.x, snapX_);
    data.y = snapped(data.y, snapY_);
    kelPosition out;
    int xo = 0, yo = 0;
    dataToScreen(data, out, xo, yo);
    return out;
}

DataPointSmartImage* InteractiveGraph::findNearestPoint(const kelPosition& pixel) const
{
    DataPointSmartImage* best = nullptr;
    float bestDistance = 0.f;
    for (const auto& entry : sets_)
        for (DataPointSmartImage* handle : entry.second->handles) {
            const kelPosition h = handle->getPosition();
            const float d = std::hypot(h.x - pixel.x, h.y - pixel.y);
            // The distance is cut to whole pixels before the test: with a radius of 5, a handle
            // 5.9 pixels away still counts and one 6 pixels away does not.
            if (float(int(d)) > clickRadius_)
                continue;
            // The strict comparison keeps the handle found first when two are equally near.
            if (!best || d < bestDistance) {
                best = handle;
                bestDistance = d;
            }
        }
    return best;
}

void InteractiveGraph::setActivePoint(DataPointSmartImage* handle)
{
    // The former handle gets its normal image back before the new one is marked, so no two look
    // active. Passing null only clears the mark.
    if (active_)
        active_->showImage(active_->getImageNames().front(), false);
    active_ = handle;
    if (active_ && active_->getImageNames().size() > 1)
        active_->showImage(active_->getImageNames()[1], false);
}

bool InteractiveGraph::acceptsHandleAt(const kelPosition& pixel) const
{
    const kelRect plot = getPlotRect();
    return pixel.x >= plot.min.x - clickRadius_ && pixel.x <= plot.max.x + clickRadius_ &&
           pixel.y >= plot.min.y - clickRadius_ && pixel.y <= plot.max.y + clickRadius_;
}

bool InteractiveGraph::addDataPoint(const kelPosition& pixel, const kelString& name)
{
    // The name must be a stored key in full; the matching by prefix happens in onMouseDown.
    const auto found = sets_.find(name);
    if (found == sets_.end()) {
        if (showWarnings_)
            kelTools::alert("Error", "Unable to add new data point to interactive data set: " + name);
        return false;
    }
    InteractiveDataSet& set = *found->second;
    if (set.isBar) {
        auto* bars = static_cast<kelBarRenderer*>(set.renderer);
        kelPosition data;
        screenToData(pixel, data);
        const kelRect b = getVisibleBounds();
        const int n = bars->getBarCount();
        // A click outside the visible bounds sets no bar, and without bars there is no width to
        // divide by.
        if (n == 0 || data.x < b.min.x || data.x > b.max.x || data.y < b.min.y || data.y > b.max.y)
            return false;
        const bool vertical = bars->isVertical();
        const float span = vertical ? b.max.x - b.min.x : b.max.y - b.min.y;
        const float from = vertical ? data.x - b.min.x : data.y - b.min.y;
        if (span <= 0.f)
            return false;
        // The visible span is shared equally among the bars: with 5 bars over 0 to 10 each covers
        // 2, so a click at 7.3 gives 3.65 and picks index 3. The other coordinate becomes the
        // bar's value.
        const int index = int(from / (span / float(n)));
        return bars->setBarValue(vertical ? data.y : data.x, index);
    }
    // A negative limit means no limit, while 0 refuses any point.
    if (set.maxPoints >= 0 && int(set.handles.size()) >= set.maxPoints) {
        if (showWarnings_)
            kelTools::alert("Point Limit Exceeded",
                            "Number of data points limited to " + kelString::fromInt(set.maxPoints));
        return false;
    }
    auto* handle = new DataPointSmartImage(this, name, set.pointRadius, set.color, kelColor(0.8f, 0.f, 0.f, 1.f));
    handle->moveTo(pixel);
    // The handle is in the list before its press handler runs, since removeDataPoint finds handles
    // only there.
    set.handles.push_back(handle);
    // The press makes the new handle active, so the mouse movement that follows drags it. Shift is
    // passed as false because a shift-press in an entry mode would remove the point again.
    handle->onMouseDown(pixel, false, false, this);
    return true;
}

bool InteractiveGraph::removeDataPoint(DataPointSmartImage* handle)
{
    // A null handle looks up the empty name and is turned away on the next line. A handle already
    // removed is no longer in the list, so a second call returns false.
    const auto found = sets_.find(handle ? handle->getDataSetName() : kelString());
    if (!handle || found == sets_.end())
        return false;
    std::vector<DataPointSmartImage*>& handles = found->second->handles;
    const auto at = std::find(handles.begin(), handles.end(), handle);
    if (at == handles.end())
        return false;
    handles.erase(at);
    if (active_ == handle)
        active_ = nullptr;
    removeSmartImage(handle);
    handle->clearViewLink();
    // Parked, not deleted: the caller may be this handle's own onMouseDown or onMouseUp, which
    // still has to return.
    removed_.emplace_back(handle);
    return true;
}

// Must not run from inside a handle's mouse handler, as that handle may be among those freed.
void InteractiveGraph::deleteRemovedHandles()
{
    removed_.clear();
}

bool InteractiveGraph::clearPoints(const kelString& name)
{
    // "all" clears each set; another name must match a key exactly, and an unknown one returns
    // false with nothing changed.
    const bool all = name == "all";
    if (!all && !sets_.count(name))
        return false;
    for (auto& entry : sets_) {
        if (!all && entry.first != name)
            continue;
        const std::vector<DataPointSmartImage*> handles = entry.second->handles;
        for (DataPointSmartImage* handle : handles)
            removeDataPoint(handle);
    }
    deleteRemovedHandles();
    updateDataSet("all");
    return true;
}

void InteractiveGraph::updateDataSet(const kelString& name)
{
    for (auto& entry : sets_) {
        if (name != "all" && entry.first != name)
            continue;
        InteractiveDataSet& set = *entry.second;
        // A bar set is only laid out again below, because addDataPoint has already stored its
        // values in the renderer.
        if (!set.isBar) {
            kelFloatDataSet* data = set.renderer->getDataSet(0, true);
            kelFloatData* xs = data->getColumn(0, true);
            kelFloatData* ys = data->getColumn(1, true);
            xs->clear();
            ys->clear();
            // The copy is sorted by x so that the data run from left to right, while the set keeps
            // its handles in the order of entry. The stable sort leaves points with equal x in
            // that order too.
            std::vector<DataPointSmartImage*> sorted = set.handles;
            std::stable_sort(sorted.begin(), sorted.end(), [](DataPointSmartImage* a, DataPointSmartImage* b) {
                return a->getPosition().x < b->getPosition().x;
            });
            for (DataPointSmartImage* handle : sorted) {
                const kelPosition at = handle->getPosition();
                // A handle can lie outside the plot, for instance after the bounds changed. It
                // stays in the set but adds no data until it is back within the margin.
                if (!acceptsHandleAt(at))
                    continue;
                kelPosition point;
                screenToData(at, point);
                xs->append(point.x, 0.f);
                ys->append(point.y, 0.f);
            }
        }
        set.renderer->layout();
    }
    kelView::update();
}

void InteractiveGraph::setVisibleBounds(const kelRect& bounds)
{
    // The data positions must be taken before the base class changes the bounds. If 0 to 10 spans
    // 100 pixels from 0, a handle at pixel 50 stands for 5, and after a change to 0 to 20 it
    // belongs at pixel 25; read afterwards, it would be taken for 10.
    std::vector<std::pair<DataPointSmartImage*, kelPosition>> points;
    for (const auto& entry : sets_)
        for (DataPointSmartImage* handle : entry.second->handles) {
            kelPosition data;
            screenToData(handle->getPosition(), data);
            points.emplace_back(handle, data);
        }
    Graph::setVisibleBounds(bounds);
    for (const auto& point : points) {
        kelPosition pixel;
        int xo = 0, yo = 0;
        dataToScreen(point.second, pixel, xo, yo);
        point.first->moveTo(pixel);
    }
    kelView::update();
}

void InteractiveGraph::setData(const kelString& text)
{
    clearPoints(kelString());
    const QStringList parts = text.toQString().split(',', Qt::SkipEmptyParts);
    // Numbers are taken in pairs: "1,2,3,4" gives the points (1, 2) and (3, 4), and a fifth number
    // without a partner is dropped. Text that is not a number reads as 0, as QString::toFloat
    // returns on failure.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const kelPosition data(parts[i].trimmed().toFloat(), parts[i + 1].trimmed().toFloat());
        kelPosition pixel;
        int xo = 0, yo = 0;
        dataToScreen(data, pixel, xo, yo);
        addDataPoint(pixel, kelString());
    }
    // Adding a point presses its handle, which leaves the last one active; without this the next
    // mouse movement would drag it.
    setActivePoint(nullptr);
    updateDataSet(kelString());
}

void InteractiveGraph::onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    const kelString mode = kelTools::getMouseMode();
    if (!mode.startsWith(kAddMode)) {
        Graph::onMouseDown(p, shift, control, view);
        return;
    }
    // A press near an existing handle, of whichever data set, picks that handle up instead of
    // adding a point on top of it.
    if (DataPointSmartImage* nearest = findNearestPoint(p)) {
        setActivePoint(nearest);
        nearest->beginDrag(snapToGrid(p));
        return;
    }
    kelPosition at = snapToGrid(p);
    kelString wanted;
    // For "add_data_point-Ser" the wanted name is "ser", and the first set whose key starts with
    // it is used, such as "series1". Without a dash the wanted name is empty and the first set
    // matches.
    const int dash = mode.indexOf("-", int(strlen(kAddMode)));
    if (dash >= 0)
        wanted = mode.mid(dash + 1).toLower();
    const auto found = std::find_if(sets_.begin(), sets_.end(),
                                    [&](const auto& entry) { return entry.first.startsWith(wanted); });
    if (found == sets_.end())
        return;
    // Along the axis that picks the bar the unsnapped position is used, or snapping could move the
    // click onto a neighbouring bar. The value axis stays snapped.
    if (found->second->isBar) {
        if (static_cast<kelBarRenderer*>(found->second->renderer)->isVertical())
            at.x = p.x;
        else
            at.y = p.y;
    }
    // After a successful entry the press goes to the plain view handler, because Graph's handler
    // would turn it into a drag. If nothing was added it is an ordinary press on the graph.
    if (addDataPoint(at, found->first)) {
        updateDataSet(found->first);
        kelView::onMouseDown(p, shift, control, view);
    } else {
        Graph::onMouseDown(p, shift, control, view);
    }
}

void InteractiveGraph::onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view)
{
    // The active handle receives the movement even when the pointer has left it, so a fast drag
    // does not lose the point.
    if (active_)
        active_->onMouseDrag(p, shift, control, view);
    else
        kelGraph::onMouseDrag(p, shift, control, view);
}

void InteractiveGraph::onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (active_) {
        // The handle may clear active_ and remove itself during this call, so active_ is not used
        // again before it is reset below.
        active_->onMouseUp(p, shift, control, view);
        kelView::onMouseUp(p, shift, control, view);
    } else {
        kelGraph::onMouseUp(p, shift, control, view);
    }
    setActivePoint(nullptr);
}

} // namespace nuvelo
