/*
 * Ties a toolkit graph to a lab model. Configuration reads the element for one base class after
 * another and then subscribes to the model's run events. From then on doStep brings the renderers
 * to the model's current step, while a reset event is posted as an action instead of being carried
 * out in the handler. Both doStep and resetGraph return early while the model is processing a
 * step. ActionRenderer hangs on the same per-step update but performs stored action strings.
 */
#include "app/ui/graphs/graph.h"

#include "app/core/modelmanager.h"
#include "app/ui/graphs/rendererfactory.h"
#include "app/ui/interfaceloader.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "toolkit/base/actionqueuekey.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/kelstatloader.h"
#include "toolkit/values/kelvaluemanager.h"
#include "toolkit/views/graph/keldatasetrenderer.h"
#include "toolkit/views/graph/kelscattergraphrenderer.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/modeluser.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

// The statistics loader gets its description as a function, so the view id is read when a message
// needs it; at this point the element has not been read yet.
Graph::Graph(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelGraph(parent, tool), AbstractInterfacePanel(this, nullptr), DoStepper(this),
      statLoader_(*this, [this] { return "The graph '" + getViewId() + "'"; })
{
    addType("Graph");
    addType("InfoViewParent");
    // The qualified call runs this class's version, since a derived part does not exist yet. A
    // derived class reads its own keys in its own constructor, as InteractiveGraph does.
    Graph::configureWithXML(element);
}

Graph::~Graph()
{
    deleteInfoViewTemplates();
}

const kelStringVector& Graph::readKeys()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Names that occur in more than one source are not merged.
    static const kelStringVector keys = [] {
        kelStringVector all = kelGraph::readKeys();
        const kelStringVector tags = RendererFactory::tagTable().names();
        all.insert(all.end(), tags.begin(), tags.end());
        all.insert(all.end(), DoStepper::readKeys().begin(), DoStepper::readKeys().end());
        return all;
    }();
    return keys;
}

void Graph::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    // The toolkit graph reads the element first because the stepper below is configured under the
    // view id.
    kelGraph::configureWithXML(element);
    loadLayoutAndChildren(element);
    DoStepper::configure(getViewId(), element);
    loadInfoViewTemplates(element);
    // A model named that the lab does not have (a misspelt "ModelId") is the
    // author's to mend; one whose file failed was reported with the file.
    const kelString named = element->getChild("ModelId") ? element->getChildText("ModelId")
                                                          : element->getChildText("Model");
    const ModelManager* manager = ModelManager::instance();
    // The message needs a name, no model found for it and no failed model file. A missing manager
    // counts as no failure, so the message still appears.
    if (!named.isEmpty() && !getModel() && !(manager && manager->anyModelFailedToLoad()))
        InterfaceLoader::say("The graph '" + getViewId() + "' names the model '" + named +
                             "', which this lab does not have: it draws nothing.");
    // The subscriptions go by model name and so wait until the element has been read. handleEvent
    // acts on IndividualEvent, SimulationLoaded and SimulationReset itself; the other three reach
    // only the toolkit graph's handler.
    const kelString model = ModelUser::getModelName();
    for (const char* event :
         {"IndividualEvent", "ModelEvent", "SimulationLoaded", "SimulationReset", "SimulationStarted",
          "SimulationStopped"})
        listenTo(event, model);
}

kelGraphRenderer* Graph::createRenderer(const kelString& typeName, kelXMLElement* element)
{
    kelGraphRenderer* renderer = RendererFactory::createGraphRenderer(this, typeName, element);
    const kelString type = typeName.toLower();
    const bool byType = type == "scatter" || type == "scatter-stat";
    // Applies to a scatter renderer chosen by its type name, in any letter case, whose element tag
    // is not in the factory's table. The kind test is what makes the static_cast below valid.
    if (renderer && byType && renderer->isKind(kelGraphRenderer::kScatterRenderer) &&
        !RendererFactory::tagTable().contains(element->getName())) {
        auto* scatter = static_cast<kelScatterGraphRenderer*>(renderer);
        for (const char* event : {"SimulationLoaded", "SimulationStarted", "SimulationStopped"})
            scatter->listenTo(event, ModelUser::getModelName());
    }
    return renderer;
}

kelInfoPanel* Graph::createInfoPanel(kelXMLElement* element)
{
    kelXMLElement* inner = element ? element->getChild("Graph") : nullptr;
    if (!inner)
        return nullptr;
    // Only an element with a "Graph" child gets a panel. The new graph joins this one's render
    // group, listens to it and stays hidden until something shows it.
    auto* panel = new Graph(this, getGraphicsTool(), inner);
    kelViewRendererGroup::addRenderer(panel);
    addListener(panel);
    panel->hide();
    return panel;
}

// The model is checked on each call, so the answer changes as soon as the graph gains or loses
// one.
kelStatLoader* Graph::getStatLoader() { return statLoader_.modelLoader() ? &statLoader_ : nullptr; }

// Null both without a model and with a model that is not a value manager.
kelValueManager* Graph::getValueManager() { return dynamic_cast<kelValueManager*>(getModel()); }

void Graph::handleEvent(kelEvent event, Broadcaster* sender)
{
    kelGraph::handleEvent(event, sender);
    if (event.isEvent("SimulationLoaded")) {
        runReplaced();
    } else if (event.isEvent("SimulationReset")) {
        if (ActionSink* sink = ActionSink::instance())
            sink->performAction("action=resetgraph*graph=" + kelTools::escapeForAction(getViewId()),
                                getModel(), false);
    } else if (event.isEvent("clickpointcleared")) {
        setPanelVisible(false);
    } else if (event.isEvent("SiteSelected") || event.isEvent("IndividualEvent")) {
        DoStepper::updateSteppersByName(getViewId(), false);
    }
}

// With a filter that accepts every tenth step and last = 10, t = 20 is the next step because 11 to
// 19 are all refused; t = 30 is not, because 20 lies between. A t equal to last or before it never
// counts.
bool Graph::isNextTimestep(int last, int t) const
{
    // A step a million or more past the last is not taken for the next one:
    // the search stays short.
    constexpr int kLongestSearch = 1000000;
    // A distance of exactly 1000000 still passes this test and is searched.
    if (t <= last || t - last > kLongestSearch || !acceptsTimestep(t))
        return false;
    for (int step = last + 1; step < t; ++step)
        if (acceptsTimestep(step))
            return false;
    return true;
}

void Graph::onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    // Outside "copyprint" mode a press is handled as a drag, so the graph responds at the pressed
    // position without waiting for the mouse to move.
    if (kelTools::getMouseMode() == "copyprint")
        kelView::onMouseDown(p, shift, control, view);
    else
        onMouseDrag(p, shift, control, view);
}

void Graph::doStep()
{
    Vantor::VisibleModel* model = getStepperModel();
    if (!model || model->isProcessingStep())
        return;
    // The step comes from the model's visible data and not from the caller, so calling this again
    // between steps refreshes the same step.
    updateToTimestep(int(model->getVisibleSimulationData()->getGlobalTimestep()));
}

void Graph::resetGraph()
{
    Vantor::VisibleModel* model = getStepperModel();
    // Unlike doStep, a reset goes ahead without a model; only a model in the middle of a step
    // stops it.
    if (model && model->isProcessingStep())
        return;
    applyPlotBounds();
    for (kelGraphRenderer* r : getRendererList())
        if (!r->ignoresGraphReset())
            r->resetData();
    clearLinearFits();
    // The filter is asked about step 0, but doStep shows whichever step the model reports. It has
    // to follow the clearing above, which would otherwise wipe what it adds.
    if (acceptsTimestep(0))
        doStep();
    // The ranges are computed after the refill, or they would describe the emptied renderers. The
    // visible bounds are then set again to their own value, so that what depends on them is worked
    // out with the new ranges.
    computeDataRange(1);
    computeDataRange(2);
    setVisibleBounds(getVisibleBounds());
    kelView::update();
}

ActionRenderer::ActionRenderer(kelGraph* graph, kelXMLElement* element) : kelGraphRenderer(graph, nullptr)
{
    addKind(kActionRenderer);
    // The base constructor got no element; this call reads it for both classes.
    ActionRenderer::configureWithXML(element);
}

const kelStringVector& ActionRenderer::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith({&kelGraphRenderer::readKeys()}, {"StepAction"});
    return keys;
}

void ActionRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelGraphRenderer::configureWithXML(element);
    kelXMLElementVector entries;
    element->getChildrenWithTags(entries, "StepAction");
    for (const kelXMLElement* entry : entries) {
        const kelXMLElement* step = entry->getChild("Step");
        const kelXMLElement* action = entry->getChild("Action");
        if (!step || !action || step->getText().isEmpty()) {
            kelTools::alert("Graph Error",
                            "A StepAction needs a Step and an Action; this one is skipped.");
            continue;
        }
        // One action is kept per step: of two entries for step 5 the later one wins. An empty
        // Action text is stored like any other.
        actions_[step->getIntValue()] = action->getText();
    }
}

void ActionRenderer::updateForTimestep(int t)
{
    if (!isEnabled())
        return;
    // The step must match exactly. An action for step 5 does not run when the updates come at 0,
    // 10 and 20, and it runs again whenever step 5 is reached again.
    const auto found = actions_.find(t);
    if (found == actions_.end())
        return;
    ActionSink* sink = ActionSink::instance();
    auto* user = dynamic_cast<ModelUser*>(getGraph());
    // A graph that is not a model user sends the action without a model. The action carries the
    // content origin of its graph, and LabContentOrigin::get() supplies one when there is no
    // graph.
    if (sink)
        sink->performAction(found->second, user ? user->getModel() : nullptr, false,
                            getGraph() ? getGraph()->getContentOrigin() : LabContentOrigin::get());
}

} // namespace nuvelo
