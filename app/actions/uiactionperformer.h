// UIActionPerformer: the actions on the lab window (views, controls, tabs,
// drawers, windows, landscapes, sequence views, graphs, charts, tables,
// images, speech, sound and prompts).
//
// It exists only in the graphical application: the manager makes it and
// registers its names only then, and outside it every action answers 1. The
// handlers keep no state: each finds its targets afresh through the
// process-wide registries (views by ViewId, renderers by RendererId, smart
// images, steppers, drawers) and tests a view's kind by its type names. A few
// names are routed to a model's queue (modelFor), so that they wait while
// that model steps.
//
// The handlers live in small groups, one source file each: views
// (uiviewactions.cpp), controls (uicontrolactions.cpp), containers and
// windows (uiwindowactions.cpp), graphs and data displays
// (uigraphactions.cpp), landscapes and sequences (uilandscapeactions.cpp),
// images, speech, sound and prompts (uimediaactions.cpp). A handler that
// needs a view kind this program does not have yet finds no target and
// answers 1.
//
// Its Broadcaster base sends the events some handlers announce
// ("MouseModeChanged", "IndividualEvent", "PenColorChanged"); its Listener
// base accepts every event and ignores it. Owned by the action manager; main
// thread only.
#pragma once

#include "app/actions/actionperformer.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/events/listener.h"

namespace nuvelo {

class UIActionPerformer : public ActionPerformer, public Broadcaster, public Listener
{
public:
    UIActionPerformer();
    ~UIActionPerformer() override;

    int perform(Action& action) override;
    Vantor::VisibleModel* modelFor(Action& action, Vantor::VisibleModel* defaultModel) override;
    kelStringVector actionNames() const override;
    const Capability* capabilityOf(const kelString& name) const override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;

    static const ActionTable<UIActionPerformer>& actionTable();

    // The status-bar time of "statusmessage": whole seconds of "time" in
    // milliseconds, 5000 when it is empty.
    static int statusMessageMillis(const kelString& time);

private:
    // Actions without a family.
    int doNothing(Action& action);
    int notHandled(Action& action);
    int openCalculator(Action& action);
    int checkForUpdates(Action& action);
    int hideFloatingWindows(Action& action);

    // Views.
    int showView(Action& action);
    int raiseView(Action& action);
    int maximizeView(Action& action);
    int moveViewable(Action& action);
    int setViewRect(Action& action);
    int deleteView(Action& action);
    int findOverlappingViews(Action& action);
    int setBackgroundColor(Action& action);
    int sendMessageToView(Action& action);
    int copyView(Action& action);
    int printView(Action& action);
    int statusMessage(Action& action);
    int showMessage(Action& action);
    int createInfoView(Action& action);

    // Controls.
    int enableControl(Action& action);
    int setButtonImages(Action& action);
    int setToggleButtonState(Action& action);
    int simulateButton(Action& action);
    int addButtonAction(Action& action);
    int setChoiceSelection(Action& action);
    int configureChoiceButtonItems(Action& action);
    int setSliderValue(Action& action);
    int setTextEdit(Action& action);
    int showTextEdit(Action& action);
    int updateParameterEdit(Action& action);
    int updateDoSteppers(Action& action);
    int enableMenuItem(Action& action);
    int performActionFromInput(Action& action);

    // Tabs, notes, drawers and windows.
    int activateTab(Action& action);
    int addTab(Action& action);
    int removeTab(Action& action);
    int addLabel(Action& action);
    int saveTabs(Action& action);
    int loadTabs(Action& action);
    int createNote(Action& action);
    int addShelfAction(Action& action);
    int showDrawer(Action& action);
    int setDrawerRect(Action& action);
    int closeWindow(Action& action);
    int closeActiveWindow(Action& action);
    int openWindowAtCenter(Action& action);
    int openChiSquare(Action& action);
    int toggleLoupe(Action& action);
    int openWebInspector(Action& action);
    int showVersionInfo(Action& action);

    // Landscapes and sequences.
    int landscapeAction(Action& action);
    int createZuveREroro(Action& action);
    int addLandscapeImage(Action& action);
    int sequenceComparatorAction(Action& action);
    int setInfoWindowConfig(Action& action);
    int deleteInfoWindow(Action& action);
    int setMouseMode(Action& action);
    int setScribbleColor(Action& action);
    int configureNucleotides(Action& action);
    int showSiteTraitValue(Action& action);

    // Graphs.
    int setGraphBounds(Action& action);
    int resetGraph(Action& action);
    int configureGraphRenderer(Action& action);
    int enableRenderer(Action& action);
    int clearGraphRendererData(Action& action);
    int setGraphFunctionValues(Action& action);
    int playbackGraph(Action& action);
    int makeLinearFit(Action& action);
    int clearLinearFit(Action& action);
    int accessMenu(Action& action);
    int clearInteractiveGraph(Action& action);
    int showGraphScroller(Action& action);
    int editDataSet(Action& action);

    // Charts, tables and concept diagrams.
    int configureChart(Action& action);
    int configureTable(Action& action);
    int exportData(Action& action);
    int loadBoxArrow(Action& action);
    int evaluateBoxArrow(Action& action);

    // Images, speech, sound, video and prompts.
    int addViewImage(Action& action);
    int clearViewImages(Action& action);
    int advanceSmartImage(Action& action);
    int runSmartImageTimer(Action& action);
    int speakText(Action& action);
    int speakViewText(Action& action);
    int pauseSpeaking(Action& action);
    int playSound(Action& action);
    int videoPlayback(Action& action);
    int promptUser(Action& action);
};

} // namespace nuvelo
