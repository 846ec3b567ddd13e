// The interface actions on graphs and the other data displays.
#include "app/actions/uiactionperformer.h"

#include "app/core/action.h"
#include "app/actions/uiactionsupport.h"
#include "app/ui/charts/chart.h"
#include "app/ui/charts/chartdataexport.h"
#include "app/ui/charts/table.h"
#include "app/ui/diagram/boxarrowdiagram.h"
#include "app/ui/graphs/graph.h"
#include "app/ui/graphs/interactivegraph.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelfloatdatasetgroup.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/views/graph/keldatasetrenderer.h"
#include "toolkit/views/graph/kelframerenderers.h"
#include "toolkit/views/graph/kelfunctionrenderer.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/graph/kelrescalerenderer.h"
#include "toolkit/views/graph/kelscattergraphrenderer.h"
#include "toolkit/views/kelscroller.h"
#include "toolkit/views/kelviewable.h"

#include <QScrollBar>

#include <optional>

namespace nuvelo {

using namespace UiReadings;

namespace {

// Used by setGraphBounds and showGraphScroller; the other graph actions here ask kelViewable
// directly. A null result must be handled by the caller, and the two do so differently: the first
// returns 1, the second 0.
kelGraph* graphOf(const Action& action)
{
    return UiReadings::viewNamed<kelGraph>(action, "graph", "kelView");
}

// A limit of a renderer: none for an empty text or "none".
std::optional<float> limitOf(const Action& action, const char* key)
{
    // The optional keeps a limit of 0 apart from no limit at all: "0" gives the number 0, while
    // "None" in any mix of cases gives no value.
    const kelString text = action.getParam(key, true);
    if (text.isEmpty() || text.toLower() == "none")
        return std::nullopt;
    return number(text);
}

// Redraws a renderer's graph after its drawing data changed.
void refresh(kelGraphRenderer& renderer)
{
    // The layout comes first so that the repaint shows the changed data. A renderer that belongs
    // to no graph is only laid out.
    renderer.layout();
    if (kelGraph* graph = renderer.getGraph())
        graph->update();
}

// The scatter renderers of the graph named name (all for an empty name).
std::vector<kelScatterGraphRenderer*> scattersOf(kelGraph& graph, const kelString& name)
{
    // Renderers of other kinds fail the cast and are passed over. The result keeps the graph's own
    // order, holds every scatter renderer sharing the name, and is empty when none matches, so the
    // callers' loops then do nothing.
    std::vector<kelScatterGraphRenderer*> found;
    for (kelGraphRenderer* renderer : graph.getRendererList())
        if (auto* scatter = dynamic_cast<kelScatterGraphRenderer*>(renderer))
            if (name.isEmpty() || scatter->getRendererId() == name)
                found.push_back(scatter);
    return found;
}

// The data set named name of the renderer, its current one for an empty name.
kelFloatDataSet* dataSetOf(kelDataSetRenderer& renderer, const kelString& name)
{
    // A name that is not found does not fall back to the current set; the lookup's own result goes
    // back, and editDataSet stops on a null.
    if (!name.isEmpty())
        return renderer.findDataSet(name);
    kelFloatDataSetGroup* group = renderer.getCurrentDataSetGroup();
    return group ? group->getCurrentDataSet() : nullptr;
}

// Acts on the renderer's current group only, and does nothing when there is no such group. Whether
// the set belongs to that group is not checked here.
void makeCurrent(kelDataSetRenderer& renderer, kelFloatDataSet* set)
{
    if (kelFloatDataSetGroup* group = renderer.getCurrentDataSetGroup())
        group->setCurrentDataSet(set);
}

// A graph's data changed: its ranges again, a rescale when asked, a repaint.
void redrawData(kelGraph& graph, kelGraphRenderer& renderer, bool rescale)
{
    // The order matters: the renderer is laid out and both ranges are computed before a rescale,
    // so that the rescale follows the changed data. The ranges are computed even when no rescale
    // is asked, and a graph without a rescaler skips that step silently.
    renderer.layout();
    graph.computeDataRange(1);
    graph.computeDataRange(2);
    kelRescaleRenderer* rescaler = graph.getRescaleRenderer();
    if (rescale && rescaler) {
        rescaler->rescale(1);
        rescaler->rescale(2);
    }
    graph.update();
}

} // namespace

// Resolves a graph, a scatter renderer in it and a data set of that renderer; a failure at any of
// the three returns 1 before anything has changed. The edit text then picks one operation. An
// unknown edit alters no values, yet still reaches the makeactive step and the redraw, and returns
// 0.
int UIActionPerformer::editDataSet(Action& action)
{
    auto* graph = kelViewable::findViewableAs<kelGraph>(action.getParam("graph", true));
    auto* renderer = graph ? dynamic_cast<kelScatterGraphRenderer*>(
                                 graph->findRenderer(action.getParam("renderer", true)))
                           : nullptr;
    kelFloatDataSet* set = renderer ? dataSetOf(*renderer, action.getParam("dataset", true)) : nullptr;
    if (!set)
        return 1;
    // Shared by scale, addconstant, normalize and add. A clone copies from the whole set and does
    // not use it.
    const int column = truncated(action.getParam("dataindex", true));
    const bool rescale = action.getParam("rescale", true).toBool();
    const kelString edit = action.getParam("edit", true).toLower();
    if (edit == "scale") {
        set->scale(column, number(action.getParam("scale", true)));
    } else if (edit == "addconstant") {
        set->addConstant(column, number(action.getParam("constant", true)));
    } else if (edit == "normalize") {
        // Only the upper end has a default here: with lower "0" and no upper, the set is
        // normalized with the ends 0 and 1.
        const kelString upper = action.getParam("upper", true);
        set->normalize(number(action.getParam("lower", true)), upper.isEmpty() ? 1.f : number(upper),
                       column);
    } else if (edit == "add" || edit == "clone") {
        // The second set; "graphB" is a view id read as it stands.
        auto* graphB = kelViewable::findViewableAs<kelGraph>(action.getParam("graphB", false));
        // A graphB that is missing or not found means the first graph, so add and clone can work
        // within one plot without naming it twice.
        if (!graphB)
            graphB = graph;
        // The second renderer may be of any data set kind, while the first must be a scatter
        // renderer. If none is found, the first renderer serves.
        auto* rendererB =
            dynamic_cast<kelDataSetRenderer*>(graphB->findRenderer(action.getParam("rendererB", true)));
        if (!rendererB)
            rendererB = renderer;
        const kelString nameB = action.getParam("datasetB", true);
        if (edit == "add") {
            // The name goes straight to findDataSet, without the fallback to the current set that
            // dataSetOf gives. If no second set is found, nothing is added and the action still
            // succeeds.
            kelFloatDataSet* setB = rendererB->findDataSet(nameB);
            const kelString columnB = action.getParam("dataindexB", true);
            const kelString factor = action.getParam("mult2", true);
            // Missing texts take defaults: with dataindex 2, no dataindexB and mult2 "-1", column
            // 2 is used on both sides with the factor -1. An absent mult2 gives the factor 1.
            if (setB)
                set->addScaledDataSet(column, setB, columnB.isEmpty() ? column : truncated(columnB),
                                      factor.isEmpty() ? 1.f : number(factor));
        } else {
            if (action.getParam("overwrite", true).toBool())
                if (kelFloatDataSet* old = rendererB->findDataSet(nameB))
                    rendererB->removeDataSet(old);
            kelFloatDataSet* copy = set->clone(nameB);
            rendererB->addDataSet(copy, nameB);
            // When both renderers are the same and makeactive is set too, the later makeCurrent
            // call puts the original set back as the current one, so the copy stays current only
            // without makeactive.
            if (action.getParam("makeactiveB", true).toBool())
                makeCurrent(*rendererB, copy);
        }
        // The second graph may be a different one, which the final redraw of the first graph would
        // not reach.
        redrawData(*graphB, *rendererB, rescale);
    }
    if (action.getParam("makeactive", true).toBool())
        makeCurrent(*renderer, set);
    redrawData(*graph, *renderer, rescale);
    return 0;
}

int UIActionPerformer::setGraphBounds(Action& action)
{
    kelGraph* graph = graphOf(action);
    if (!graph)
        return 1;
    // Starting from the visible bounds lets an action change one side alone, since every side that
    // is not given keeps its present value.
    kelRect bounds = graph->getVisibleBounds();
    // Sets the two ends of one axis through the references. With xmin "0" and no xmax the texts
    // differ, so the low end becomes 0 and the high end stays. Two empty texts are equal, so an
    // axis that is not mentioned is left alone. Texts are compared, not numbers.
    auto pair = [&](const char* lowKey, const char* highKey, float& low, float& high) {
        const kelString lowText = action.getParam(lowKey, true);
        const kelString highText = action.getParam(highKey, true);
        // The same text twice (0 and 0 as well) leaves the range as it was.
        if (lowText == highText)
            return;
        if (!lowText.isEmpty())
            low = number(lowText);
        if (!highText.isEmpty())
            high = number(highText);
    };
    pair("xmin", "xmax", bounds.min.x, bounds.max.x);
    pair("ymin", "ymax", bounds.min.y, bounds.max.y);
    graph->setVisibleBounds(bounds);
    graph->update();
    return 0;
}

int UIActionPerformer::configureGraphRenderer(Action& action)
{
    // The renderer is looked up by its id alone, without naming a graph; a renderer that is no
    // kelGraphRenderer counts as not found.
    auto* renderer =
        dynamic_cast<kelGraphRenderer*>(kelViewRenderer::findRenderer(action.getParam("renderer", true)));
    if (!renderer)
        return 1;
    const kelString r = action.getParam("r", true), g = action.getParam("g", true),
                    b = action.getParam("b", true);
    // A colour needs all three parts; with one missing the old colour stays. The fourth component
    // is fixed at 1.
    if (!r.isEmpty() && !g.isEmpty() && !b.isEmpty())
        renderer->setColor(kelColor(number(r), number(g), number(b), 1.f));
    const kelString thickness = action.getParam("thickness", true);
    if (!thickness.isEmpty())
        renderer->setThickness(number(thickness));
    const kelString font = action.getParam("font", true);
    if (!font.isEmpty())
        renderer->setProperty("font", font);
    const kelString enabled = action.getParam("enabled", true);
    if (!enabled.isEmpty())
        renderer->setEnabled(enabled.toBool());
    // Unlike the other settings, the limits are passed on every call. An action that only changes
    // the colour therefore passes no value for all four, so limits that should last must be given
    // again each time.
    renderer->setLimits(limitOf(action, "xmin"), limitOf(action, "xmax"), limitOf(action, "ymin"),
                        limitOf(action, "ymax"));
    if (renderer->isKind(kelGraphRenderer::kLineRenderer)) {
        const kelString value = action.getParam("linevalue", true);
        if (!value.isEmpty())
            renderer->setProperty("Value", value);
        const kelString orientation = action.getParam("lineorientation", true);
        // Only the first letter counts: "horizontal" gives "h", and whatever starts otherwise
        // gives "v". A missing text leaves the orientation alone.
        if (!orientation.isEmpty())
            renderer->setProperty("Orientation", firstLower(orientation) == 'h' ? "h" : "v");
    }
    refresh(*renderer);
    return 0;
}

int UIActionPerformer::enableRenderer(Action& action)
{
    // Any view renderer can be switched here, not only one on a graph; the cast below singles out
    // the graph ones for the extra layout.
    kelViewRenderer* renderer = kelViewRenderer::findRenderer(action.getParam("renderer", true));
    if (!renderer)
        return 1;
    // Only a lower-case f disables, as labs have always written it.
    const kelString enabled = action.getParam("enabled", true);
    // So "false" switches off, but "False" leaves the renderer on. The enabled parameter of
    // configureGraphRenderer is read by the plain toBool rule instead.
    const bool on = enabled.toBool(BoolReading::NotStartingWithLowerF);
    renderer->setEnabled(on);
    if (auto* graphRenderer = dynamic_cast<kelGraphRenderer*>(renderer))
        if (on)
            refresh(*graphRenderer);
    return 0;
}

int UIActionPerformer::clearGraphRendererData(Action& action)
{
    auto* renderer =
        dynamic_cast<kelDataSetRenderer*>(kelViewRenderer::findRenderer(action.getParam("renderer", true)));
    if (!renderer)
        return 1;
    // The sets are emptied in place and walked by index, so the loop relies on getDataSet giving
    // null past the last one; that null is its only way out.
    for (int i = 0;; ++i) {
        kelFloatDataSet* set = renderer->getDataSet(i, false);
        if (!set)
            break;
        set->clearData();
    }
    // A fitted line would otherwise stay on display after the points it was computed from are
    // gone.
    if (auto* scatter = dynamic_cast<kelScatterGraphRenderer*>(renderer))
        scatter->hideLinearFit();
    refresh(*renderer);
    return 0;
}

int UIActionPerformer::setGraphFunctionValues(Action& action)
{
    // A function named directly wins; the renderer's own function is looked for only when that
    // lookup finds none.
    kelFunction* function = kelFunction::findFunction(action.getParam("function", true));
    if (!function)
        if (auto* renderer = dynamic_cast<kelFunctionRenderer*>(
                kelViewRenderer::findRenderer(action.getParam("renderer", true))))
            function = renderer->getFunction();
    if (!function)
        return 1;
    // The whole action text is the data, so the function takes its values from the action's
    // parameters, with macros expanded beforehand.
    function->setDataAndNotify(kelDataHolder::expandMacros(action.toText()));
    return 0;
}

int UIActionPerformer::playbackGraph(Action& action)
{
    auto* graph = kelViewable::findViewableAs<kelGraph>(action.getParam("graph", true));
    if (!graph)
        return 1;
    // Read before the speed parameter is applied, because relspeed multiplies the old speed. At
    // speed 4, an action with speed 10 and relspeed 0.5 first sets 10 and then 0.5 * 4 = 2, so
    // relspeed has the last word.
    const float before = graph->getPlaybackSpeed();
    const kelString speed = action.getParam("speed", true);
    if (!speed.isEmpty())
        graph->setPlaybackSpeed(float(truncated(speed)));
    const kelString relative = action.getParam("relspeed", true);
    if (!relative.isEmpty())
        graph->setPlaybackSpeed(number(relative) * before);
    bool playing = graph->isPlaying();
    const kelString play = action.getParam("play", true);
    if (!play.isEmpty())
        playing = play.toLower() == "toggle" ? !playing : play.toBool();
    // An absolute step wins over a relative one. Only the relative one is held at 0 or above: from
    // step 3, relstep "-5" gives max(0, -2) = 0. With neither given, the present step is passed
    // again.
    int step = graph->getPlaybackStep();
    const kelString stepText = action.getParam("step", true);
    const kelString relStep = action.getParam("relstep", true);
    if (!stepText.isEmpty())
        step = truncated(stepText);
    else if (!relStep.isEmpty())
        step = std::max(0, step + truncated(relStep));
    graph->setPlaying(step, playing);
    // Sending the timer's event by hand makes the graph handle the new step at once, also when
    // playback is not running.
    graph->handleEvent(kelEvent("PlaybackStepTimerExpired"), this);
    return 0;
}

int UIActionPerformer::makeLinearFit(Action& action)
{
    kelGraph* graph = kelViewable::findViewableAs<kelGraph>(action.getParam("graph", true));
    if (!graph)
        return 1;
    // Statistics are shown unless showstats is given and reads as false. A renderer name that
    // matches nothing still ends in success.
    const kelString stats = action.getParam("showstats", true);
    for (kelScatterGraphRenderer* scatter : scattersOf(*graph, action.getParam("renderer", true)))
        scatter->computeLinearFit(stats.isEmpty() || stats.toBool());
    graph->update();
    return 0;
}

int UIActionPerformer::clearLinearFit(Action& action)
{
    kelGraph* graph = kelViewable::findViewableAs<kelGraph>(action.getParam("graph", true));
    // Having no graph means having no fit to clear, so this succeeds where makeLinearFit returns
    // 1.
    if (!graph)
        return 0;
    for (kelScatterGraphRenderer* scatter : scattersOf(*graph, action.getParam("renderer", true)))
        scatter->hideLinearFit();
    graph->update();
    return 0;
}

int UIActionPerformer::resetGraph(Action& action)
{
    auto* graph = kelViewable::findViewableAs<Graph>(action.getParam("graph", true));
    if (!graph)
        return 1;
    graph->resetGraph();
    return 0;
}

int UIActionPerformer::clearInteractiveGraph(Action& action)
{
    auto* graph = kelViewable::findViewableAs<InteractiveGraph>(action.getParam("graph", true));
    if (!graph)
        return 1;
    const kelString dataset = action.getParam("dataset", true);
    // The keys are gathered first and cleared afterwards, so clearPoints can change the graph's
    // data sets without disturbing the loop over them. The dataset parameter is matched against
    // the renderer's id, while clearPoints takes the entry's key.
    kelStringVector names;
    for (const auto& entry : graph->getDataSets())
        if (dataset.isEmpty() || entry.second->renderer->getRendererId() == dataset)
            names.push_back(entry.first);
    for (const kelString& name : names)
        graph->clearPoints(name);
    // The same text then names the renderer for clearGraphRendererData. It is escaped because it
    // is placed inside an action text, where "*" separates the parameters. Without an action sink
    // this second step is left out.
    if (ActionSink* sink = ActionSink::instance())
        sink->performAction(
            "action=cleargraphrendererdata*renderer=" + kelTools::escapeForAction(dataset),
            nullptr, false);
    return 0;
}

int UIActionPerformer::showGraphScroller(Action& action)
{
    kelGraph* graph = graphOf(action);
    if (!graph)
        return 0;
    // Every text other than "x" or "X", an empty one included, means the y axis.
    const bool x = action.getParam("axis", true).toLower() == "x";
    kelScroller* scroller = x ? graph->getXScroller() : graph->getYScroller();
    if (!scroller)
        return 1;
    // Hidden means moved outside every view, where it cannot be seen or hit.
    const kelRect r = action.getParam("visible", true).toBool()
                          ? (x ? graph->getXAxisRect() : graph->getYAxisRect())
                          : kelRect(9999.f, 10000.f, 9999.f, 10000.f, false);
    // The rectangle holds corners but setGeometry wants a position and a size, hence the
    // differences. Casting drops fractions: from 10.6 to 50.2 the bar starts at 10 and is
    // int(39.6) = 39 wide.
    scroller->getBar()->setGeometry(int(r.min.x), int(r.min.y), int(r.max.x - r.min.x), int(r.max.y - r.min.y));
    return 0;
}

int UIActionPerformer::configureChart(Action& action)
{
    // Chart does the work and its return value becomes the action's result, as with the table,
    // export and diagram actions below. The arguments are mostly plain texts, so a swapped pair
    // would still compile.
    return Chart::configureChartAction(action.getParam("chart", true), action.getParam("target", true),
                                       action.getParam("config", true), action.getParam("newtype", true),
                                       action.getParam("delete", true).toBool());
}

int UIActionPerformer::configureTable(Action& action)
{
    // The action's origin goes along with the texts, which the neighbouring forwarding actions do
    // not pass.
    return Table::configureTableAction(action.getParam("table", true), action.getParam("config", true),
                                       action.getOrigin());
}

int UIActionPerformer::exportData(Action& action)
{
    return ChartDataExport::exportData(action.getParam("table", true), action.getParam("chart", true),
                                       action.getParam("format", true), action.getParam("savefile", true),
                                       action.getParam("series", true));
}

int UIActionPerformer::loadBoxArrow(Action& action)
{
    // Boxes and connections have separate flags, so either can be cleared without the other.
    return BoxArrowDiagram::loadBoxArrowAction(action.getParam("diagram", true), action.getParam("file", true),
                                               action.getParam("clearboxes", true).toBool(),
                                               action.getParam("clearconnections", true).toBool());
}

int UIActionPerformer::evaluateBoxArrow(Action& action)
{
    return BoxArrowDiagram::evaluateBoxArrowAction(action.getParam("diagram", true),
                                                   action.getParam("dhbase", true),
                                                   action.getParam("solution", true));
}

} // namespace nuvelo
