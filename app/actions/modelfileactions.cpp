// The model performer's handlers that move a model's definition and its
// run-time state between the model, files and named snapshots, and set the
// model-wide time step, reset mode and selected site.
#include "app/actions/modelactionperformer.h"

#include "app/core/action.h"
#include "app/actions/actionmanager.h"
#include "app/actions/modelactionreadings.h"
#include "app/core/contentfolders.h"
#include "app/core/modelmanager.h"
#include "app/core/nuveloapp.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/modelaccess.h"
#include "engine/core/visiblesimulationdata.h"
#include "toolkit/base/alert.h"
#include "toolkit/views/keldialogfolder.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/xml/kelxmlelement.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <QDir>

#include <algorithm>
#include <memory>

namespace nuvelo {

namespace {

const char* const kErrorTitleModelfileactions = "Error";
const char* const kUpdateSteppers = "action=updatedosteppers";
const char* const kSimulationLoaded = "SimulationLoaded";
const char* const kIndividualListChangedEvent = "IndividualListChanged";

const char* const kSimulationDataFile = "Simulation data";
const char* const kModelFile = "Model file";

using ContentFolders::Use;

// The one line that tells why a model-file action did not use its file:
// what the file is, its path and the reason (the system's words for a
// failed write, the folders it may use for a refused path). It goes to the
// user through the alert (the console without a window) and becomes the
// action's failure, which the manager writes to the console and the action
// log (the console only when no refusal line stands there already); the
// handler's result is 1.
int reportFileFailure(const Action& action, const char* parameter, const char* what, Use use,
                      const kelString& path, const kelString& reason, bool refusalLogged = false)
{
    const kelString line = kelString(what) + (use == Use::Write ? " could not be written: " : " could not be read: ") +
                           path + " (" + reason + ")";
    kelTools::alert(kErrorTitleModelfileactions, line);
    return action.failAlerted(parameter, line, refusalLogged);
}

// Why a path outside the folders was refused, naming the folders the action
// may use.
kelString outsideReason(const kelStringVector& folders, Use use)
{
    kelStringVector named;
    for (const kelString& folder : folders)
        if (!folder.isEmpty())
            named.push_back(folder);
    const kelString verb = use == Use::Write ? "write" : "read";
    if (named.empty())
        return "this action may " + verb + " no folder here";
    return "it lies outside the folders this action may " + verb + ": " + kelString::joinWithCommaSpace(named);
}

kelString cleaned(const kelString& path)
{
    return kelString::fromQString(QDir::cleanPath(path.toQString()));
}

// A model or run file is written where the action's origin may save a lab's
// files (ContentFolders, Use::LabWrite: the running lab or the download
// folder for installed content, the user's files folder for a page or a
// downloaded module). The cleaned path; "" when it is refused, after the
// line that says so (`what` names the file).
kelString writablePlace(const kelString& path, const Action& action, const char* parameter, const char* what)
{
    const kelString place = ContentFolders::allowedPath(action, path, Use::LabWrite);
    if (place.isEmpty())
        reportFileFailure(action, parameter, what, Use::Write, cleaned(path),
                          outsideReason(ContentFolders::rootsFor(Use::LabWrite, action.getOrigin()), Use::Write), true);
    return place;
}

// A model or run file is read where the action's origin may read a lab's
// files (ContentFolders, Use::LabRead: the running lab, the labs and the
// download folder for installed content, anywhere for the command line's
// or the user's own path, the lab, its user's files and the shared assets
// for a page or a downloaded module; a relative name from the lab). The
// cleaned absolute path; "" when it is refused, after the line that says so.
kelString readablePlace(const kelString& path, const Action& action, const char* parameter, const char* what)
{
    const kelString place =
        ContentFolders::allowedPath(action, path, Use::LabRead, NuveloApp::currentModulePath());
    if (place.isEmpty())
        reportFileFailure(action, parameter, what, Use::LabRead, cleaned(path),
                          outsideReason(ContentFolders::rootsFor(Use::LabRead, action.getOrigin()), Use::LabRead), true);
    return place;
}

// "tomodel" empty or "true" in any case: the snapshot actions act.
bool snapshotsTheModel(Action& action)
{
    const kelString target = action.getParam("tomodel");
    return target.isEmpty() || target.toBool(BoolReading::LowerEqualsTrue);
}

} // namespace

// After the run was replaced (or kept): the individuals changed, and the
// step the run stands at goes with the event for views that show it.
void ModelActionPerformer::broadcastRunChanged(const kelString& id, Vantor::VisibleModel* model)
{
    Vantor::VisibleSimulationData* data = model->getVisibleSimulationData();
    const kelString step = data ? kelString::number(qlonglong(data->getGlobalTimestep())) : kelString("0");
    broadcast(kIndividualListChangedEvent, id, 0, {{"Timestep", step}});
}

int ModelActionPerformer::loadSimFile(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    kelString file = action.getParam("simfile");
    if (!file.isEmpty()) {
        file = readablePlace(file, action, "simfile", kSimulationDataFile);
        if (file.isEmpty())
            return 1;
    } else {
        file = kelTools::promptFile(false, "Select sim data file", kelTools::dialogStartFolder(), kelString(),
                                    false, false);
    }
    if (file.isEmpty())
        return 1;
    const kelString id = action.getParam("model");
    kelStringVector messages;
    broadcast(kSimulationLoaded, id);
    const bool loaded = model->loadSimulationData(file, &messages);
    broadcastRunChanged(id, model);
    if (!loaded) {
        // A failed load leaves the run as it was (the model keeps it).
        const kelString message = "Error(s) loading simulation data from " + file + ":\n" +
                                  kelString::joinWithCommaSpace(messages) + "\nThe run was left as it was.";
        kelTools::alert(kErrorTitleModelfileactions, message);
        return action.failAlerted("simfile", message);
    }
    ActionManager::performActionStatic(kUpdateSteppers);
    return 0;
}

int ModelActionPerformer::saveSimFile(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    const kelString savePath = action.getParam("savepath");
    kelString path;
    if (!savePath.isEmpty()) {
        // Named relative to the lab; a page's or a downloaded module's file
        // goes below its user's files folder instead.
        const kelString folder = ContentFolders::rootsFor(Use::LabWrite, action.getOrigin()).front();
        path = writablePlace(folder + "/" + savePath, action, "savepath", kSimulationDataFile);
        if (path.isEmpty())
            return 1;
    } else {
        path = kelTools::promptFile(true, "Specify save file", kelTools::dialogStartFolder(), kelString(), false,
                                    false);
    }
    if (path.isEmpty())
        return 1;
    // A failed save changes nothing in the run: the user can save it again
    // elsewhere.
    Vantor::TweakableSimulationData* data = model->getTweakableSimulationData();
    if (!data)
        return reportFileFailure(action, "savepath", kSimulationDataFile, Use::Write, path,
                                 "the model holds no run to save");
    kelString why;
    if (!data->saveSimulationData(path, &why))
        return reportFileFailure(action, "savepath", kSimulationDataFile, Use::Write, path, why);
    return 0;
}

int ModelActionPerformer::storeSimData(Action& action)
{
    if (!snapshotsTheModel(action))
        return 1;
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    kelStringVector messages;
    const bool stored = model->storeSimulationData(action.getParam("name"), &messages);
    if (!messages.empty())
        kelTools::alert(kErrorTitleModelfileactions,
                        "Error(s) storing data:\n" + kelString::joinWithCommaSpace(messages));
    return stored ? 0 : 1;
}

int ModelActionPerformer::restoreSimData(Action& action)
{
    if (!snapshotsTheModel(action))
        return 1;
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    const kelString id = action.getParam("model");
    kelStringVector messages;
    broadcast(kSimulationLoaded, id);
    const bool restored = model->loadStoredSimulationData(action.getParam("name"), &messages);
    broadcastRunChanged(id, model);
    if (restored)
        ActionManager::performActionStatic(kUpdateSteppers);
    if (!messages.empty())
        kelTools::alert(kErrorTitleModelfileactions,
                        "Error(s) loading data:\n" + kelString::joinWithCommaSpace(messages));
    return restored ? 0 : 1;
}

int ModelActionPerformer::loadModelXml(Action& action)
{
    const kelString module = NuveloApp::currentModulePath();
    kelString path = action.getParam("path");
    if (!path.isEmpty()) {
        if (!path.startsWith('/') && path.indexOf(':') < 0)
            path = module + "/" + path;
        path = readablePlace(path, action, "path", kModelFile);
        if (path.isEmpty())
            return 1;
    } else {
        path = kelTools::promptFile(false, action.getParam("message"), kelTools::dialogStartFolder(), "*.xml",
                                    false, false);
    }
    // No file chosen (or none could be, without a window): nothing done.
    if (path.isEmpty())
        return 1;

    ModelManager* manager = ModelManager::instance();
    Vantor::VisibleModel* old = findModel(action.getParam("model"));
    if (!manager || !old)
        return 1;
    std::unique_ptr<Vantor::ConstructableModel> fresh = Vantor::makeModel();
    kelStringVector messages;
    if (!fresh->loadModel(path, &messages)) {
        // One alert for the file: its path, then what the engine found
        // (for a file that does not read, the parser's reason and place).
        if (messages.empty())
            messages.push_back("Error loading model file");
        const kelString message = modelLoadMessage(path, messages);
        kelTools::alert(kErrorTitleModelfileactions, message);
        return action.failAlerted("path", message);
    }
    // The old model is retired by the manager, not deleted here: views,
    // queues and steppers may still hold it during this event.
    if (NuveloApp* app = NuveloApp::instance())
        app->stopSimulation(old);
    const kelString id = manager->getModelId(old);
    const bool wasDefault = manager->getDefaultModel() == old;
    manager->addModel(id, fresh.release(), wasDefault);
    return 0;
}

int ModelActionPerformer::saveModelXml(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    kelString path = action.getParam("path");
    if (!path.isEmpty()) {
        path = writablePlace(path, action, "path", kModelFile);
        if (path.isEmpty())
            return 1;
    } else {
        path = kelTools::promptFile(true, action.getParam("message"), kelTools::dialogStartFolder(), "*.xml",
                                    false, false);
    }
    // No file chosen (or none could be, without a window): nothing done.
    if (path.isEmpty())
        return 1;
    auto* saver = dynamic_cast<kelXMLSaver*>(model);
    std::unique_ptr<kelXMLElement> element(saver ? saver->makeXMLRepresentation() : nullptr);
    if (!element)
        return reportFileFailure(action, "path", kModelFile, Use::Write, path, "the model has no definition to write");
    kelString why;
    if (!element->write(path, kelString(), &why))
        return reportFileFailure(action, "path", kModelFile, Use::Write, path, why);
    return 0;
}

int ModelActionPerformer::setModelTimestep(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    model->setTimestep(unsigned(std::max(0, modelaction::index(action.getParam("modeltimestep")))));
    return 0;
}

int ModelActionPerformer::setModelResetMode(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    const kelString word = action.getParam("mode").toLower();
    Vantor::ResetMode mode;
    if (word == "selectedsite")
        mode = Vantor::RESET_SELECTED_SITE;
    else if (word == "allsites")
        mode = Vantor::RESET_ALL_SITES;
    else if (word == "reloadsimfile" || word == "reloadsimdata")
        mode = Vantor::RESET_RELOAD_SIM_DATA;
    else
        return action.fail("mode", "unknown mode (selectedsite, allsites, reloadsimfile or reloadsimdata)");
    if (!model)
        return 1;
    model->setResetMode(mode);
    return 0;
}

int ModelActionPerformer::setSelectedSite(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    return model && model->setSelectedSite(action.getParam("site")) ? 0 : 1;
}

} // namespace nuvelo
