// ApplicationActionPerformer: the application-level actions (running and
// resetting models, loading labs and scenes, data holders and settings, data
// packets and output logs, scripts, combo actions and loops, files,
// processes, transformations, archives, the clipboard, the cloud store and
// the network).
//
// Made and registered in every mode, command-line tools included. It keeps
// no state: every handler reads its parameters and finds its objects afresh.
// Its Broadcaster (mode 3) sends the events that actions broadcast. Owned by
// the action manager; main thread only.
//
// Paths and names from outside are checked here (see ContentFolders for the
// folders actions may read and write): a lab name must be one folder name
// and an experiment a child folder of it; scripts load only from the current
// module or the downloaded labs, never for a page; settings that steer the
// server, updates, proxy or developer mode cannot be set by a page or a
// downloaded module.
#pragma once

#include "app/actions/actionperformer.h"
#include "toolkit/events/broadcaster.h"

namespace nuvelo {

class ApplicationActionPerformer : public ActionPerformer, public Broadcaster
{
public:
    ApplicationActionPerformer();

    int perform(Action& action) override;
    Vantor::VisibleModel* modelFor(Action& action, Vantor::VisibleModel* defaultModel) override;
    kelStringVector actionNames() const override;
    const Capability* capabilityOf(const kelString& name) const override;
    bool readsKeys(const Action& action, kelStringVector& keys) const override;

    static const ActionTable<ApplicationActionPerformer>& actionTable();

private:
    int doNothing(Action& action);
    int answerNotDone(Action& action);
    int runSimulation(Action& action);
    int setSplashMessage(Action& action);
    int comboAction(Action& action);
    int configureTimer(Action& action);
    int setValue(Action& action);
    int loop(Action& action);
    int quit(Action& action);
    int deleteComboAction(Action& action);
    int runScriptFromFile(Action& action);
    int killActiveScript(Action& action);
    int broadcastMessage(Action& action);
    int gotoScene(Action& action);
    int setComboLifespan(Action& action);
    int blockMainThread(Action& action);
    int loadExperiment(Action& action);
    int reinitializeApplication(Action& action);
    int clearApplicationSettings(Action& action);

    // Values (appvalueactions.cpp).
    int dataHolderMath(Action& action);
    int regularExpression(Action& action);
    int xmlValue(Action& action);
    int setSimValue(Action& action);
    // Data packets, calculators, chart selections and output logs.
    int sendData(Action& action);
    int selectData(Action& action);
    int doCalc(Action& action);
    int enableOutputLog(Action& action);
    int writeOutputLog(Action& action);
    int addLogMessage(Action& action);
    int clearOutputLog(Action& action);
    int deleteOutputLog(Action& action);

    // Files, processes, transformations, archives, the clipboard
    // (appfileactions.cpp).
    int fileExists(Action& action);
    int createDir(Action& action);
    int deleteFile(Action& action);
    int textFile(Action& action);
    int openFile(Action& action);
    int zip(Action& action);
    int runProcess(Action& action);
    int xslt(Action& action);
    int copy(Action& action);
    int cut(Action& action);
    int paste(Action& action);
    int sendToClipboard(Action& action);

    // The network, web storage and downloaded modules (appmoduleactions.cpp).
    int clearWebStorage(Action& action);
    int networkCheck(Action& action);
    int deleteModule(Action& action);
    // The cloud store (appcloudactions.cpp).
    int cloudData(Action& action);
    int downloadRackspaceContainer(Action& action);

public:
    // Objects each download worker takes for a container of that many
    // objects and the "threads" asked for (-1 when none).
    static int objectsPerWorker(int objects, int threads);
};

} // namespace nuvelo
