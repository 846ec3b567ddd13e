// Graph: the graph that lab interfaces use, the toolkit graph bound to the
// model of its "ModelId". As a stepper it refreshes its renderers after each
// model step its timestep filter accepts; on "SimulationLoaded" its data-set
// renderers learn that the run was replaced; on "SimulationReset" it posts
// "action=resetgraph*graph=<ViewId>", so the reset runs through the action
// system between model steps. It lays out child views placed inside it, makes
// the application's renderers through the renderer factory's tables, and
// builds another Graph as the detail panel of a renderer's "InfoPanel".
//
// ActionRenderer performs an action string when the graph reaches a given
// time step (after a model step or during playback); it draws nothing.
//
// Ownership: a Graph belongs to its parent widget (or, made from a view's
// "Renderer" element, to that view's render group); a panel graph belongs to
// its host's render group. Main thread only.
#pragma once

#include "app/core/dostepper.h"
#include "app/ui/abstractinterfacepanel.h"
#include "app/ui/graphs/viewstatloader.h"
#include "app/ui/infoviewparent.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/graph/kelgraphrenderer.h"

#include <map>

namespace nuvelo {

class Graph : public kelGraph, public AbstractInterfacePanel, public DoStepper, public InfoViewParent
{
    Q_OBJECT
public:
    Graph(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~Graph() override;

    void configureWithXML(kelXMLElement* element) override;
    // The children of a lab graph's element that it reads: the toolkit
    // graph's, its model's and stepper's, and the renderer elements by tag.
    static const kelStringVector& readKeys();
    kelGraphRenderer* createRenderer(const kelString& typeName, kelXMLElement* element) override;
    kelInfoPanel* createInfoPanel(kelXMLElement* element) override;
    kelStatLoader* getStatLoader() override;
    kelValueManager* getValueManager() override;
    kelString getTypeName() override { return "Graph"; }

    void handleEvent(kelEvent event, Broadcaster* sender) override;
    // The next step after last that the timestep filter accepts is t.
    bool isNextTimestep(int last, int t) const override;
    void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;

    // DoStepper.
    void doStep() override;
    void afterStep() override { kelView::update(); }

    // Plot bounds again, renderer data cleared (except "IgnoreGraphReset"),
    // fits removed, step 0 shown when the filter accepts it. Skipped while
    // the model is in a step.
    void resetGraph();

private:
    // What its renderers load their statistics through (null while the
    // graph has no model).
    ViewStatLoader statLoader_;
};

class ActionRenderer : public kelGraphRenderer
{
public:
    ActionRenderer(kelGraph* graph, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void render() override {}
    void layout() override {}
    void updateForTimestep(int t) override;
    void resetData() override {}

    const std::map<int, kelString>& getStepActions() const { return actions_; }

private:
    std::map<int, kelString> actions_;
};

} // namespace nuvelo
