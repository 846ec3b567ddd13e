#include "app/actions/applicationactionperformer.h"

#include "app/core/action.h"
#include "app/core/actionguard.h"
#include "app/actions/appactionsupport.h"
#include "app/actions/modelactionreadings.h"
#include "app/actions/actionmanager.h"
#include "app/actions/kelcomboaction.h"
#include "app/actions/script.h"
#include "app/core/contentfolders.h"
#include "app/core/looprounds.h"
#include "app/web/localmodules.h"
#include "app/core/nuveloapp.h"
#include "app/core/quitdecision.h"
#include "app/ui/scenes.h"
#include "app/ui/population/infowindow.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/kelprogramevents.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace nuvelo {

namespace {

// The values of a loop, made one at a time as its rounds use them: the items
// of "loopvals", or the range from "loopmin" while not above "loopmax"
// (times 1.001, so that float steps still reach the end).
class LoopValues
{
public:
    explicit LoopValues(const Action& action)
    {
        const kelString list = action.getParam("loopvals");
        if (!list.isEmpty()) {
            const kelString delimiter = action.getParam("loopdelim");
            items_ = kelString::splitAt(list, delimiter.isEmpty() ? kelString(",") : delimiter);
            return;
        }
        const kelString minText = action.getParam("loopmin");
        const kelString maxText = action.getParam("loopmax");
        if (!minText.isNumber() || !maxText.isNumber())
            return;
        value_ = float(minText.toDouble());
        end_ = float(maxText.toDouble()) * 1.001f;
        const kelString incrText = action.getParam("loopincr");
        increment_ = incrText.isNumber() ? float(incrText.toDouble()) : 1.0f;
        // A step that does not move forward would never reach the end.
        refused_ = !(increment_ > 0.0f);
        const kelString figuresText = action.getParam("loopsigfigs");
        figures_ = modelaction::figures(figuresText, 0, "loop loopsigfigs");
        ranged_ = !refused_;
    }

    bool refused() const { return refused_; }

    bool next(kelString* value)
    {
        if (!ranged_) {
            if (at_ >= items_.size())
                return false;
            *value = items_[at_++];
            return true;
        }
        if (!(value_ <= end_))
            return false;
        *value = kelTools::formatSignificant(value_, figures_);
        // A step too small to change the value ends the range after it.
        const float following = value_ + increment_;
        ranged_ = following != value_;
        value_ = following;
        return true;
    }

private:
    kelStringVector items_;
    size_t at_ = 0;
    bool ranged_ = false;
    bool refused_ = false;
    float value_ = 0.0f;
    float end_ = 0.0f;
    float increment_ = 1.0f;
    int figures_ = 0;
};

} // namespace

int truncatedNumber(const kelString& text, int fallback)
{
    return kelWholeRange::anyInt().otherwise(fallback).of(text);
}

int performFollowUp(const kelString& text, const Action& from)
{
    ActionManager* manager = ActionManager::existing();
    return manager ? manager->performAction(text, nullptr, false, from.getOrigin()) : 1;
}

ApplicationActionPerformer::ApplicationActionPerformer() : Broadcaster(3) {}

const ActionTable<ApplicationActionPerformer>& ApplicationActionPerformer::actionTable()
{
    static const ActionTable<ApplicationActionPerformer> table(
        {
            // Holders, values, calculations, combos, timers, logs and the
            // lab's navigation are the lab's own work, for pages and downloaded
            // modules alike; what runs programs, writes, moves or deletes files,
            // reaches the cloud store or resets the installation is for nobody
            // outside it.
            {"runsimulation", {&ApplicationActionPerformer::runSimulation, grant::both}},
            // answers inside the readable folders
            {"fileexists", {&ApplicationActionPerformer::fileExists, grant::both}},
            {"editwithcodeblocks", {&ApplicationActionPerformer::doNothing, grant::nobody}}, // an authoring tool
            // what it causes is narrowed to the origin that asked, and checked again
            {"comboaction", {&ApplicationActionPerformer::comboAction, grant::both}},
            {"setdataholdervalue", {&ApplicationActionPerformer::setValue, grant::both}},
            {"setdataholder", {&ApplicationActionPerformer::setValue, grant::both}},
            {"setdh", {&ApplicationActionPerformer::setValue, grant::both}},
            // ordinary properties; the security keys never
            {"setproperty", {&ApplicationActionPerformer::setValue, {Grant::Both, &ActionGuard::setsSecurityProperty}}},
            // ordinary settings; the security keys never
            {"setapplicationsetting",
             {&ApplicationActionPerformer::setValue, {Grant::Both, &ActionGuard::setsSecuritySetting}}},
            {"dataholdermath", {&ApplicationActionPerformer::dataHolderMath, grant::both}},
            // between the lab's own data sources and receivers
            {"senddata", {&ApplicationActionPerformer::sendData, grant::both}},
            {"configuretimer", {&ApplicationActionPerformer::configureTimer, grant::both}},
            {"quit", {&ApplicationActionPerformer::quit, grant::both}},
            {"docalc", {&ApplicationActionPerformer::doCalc, grant::both}},
            // writes the lab's configured log files
            {"enableoutputlog", {&ApplicationActionPerformer::enableOutputLog, grant::both}},
            {"writeoutputlog", {&ApplicationActionPerformer::writeOutputLog, grant::both}},
            {"addlogmessage", {&ApplicationActionPerformer::addLogMessage, grant::both}},
            {"clearoutputlog", {&ApplicationActionPerformer::clearOutputLog, grant::both}},
            {"deleteoutputlog", {&ApplicationActionPerformer::deleteOutputLog, grant::both}},
            // the module's own combos; a page does not remove them
            {"deletecomboaction", {&ApplicationActionPerformer::deleteComboAction, grant::module}},
            {"deletefile", {&ApplicationActionPerformer::deleteFile, grant::nobody}}, // deletes files
            {"createdir", {&ApplicationActionPerformer::createDir, grant::nobody}}, // makes folders
            {"deletemodule", {&ApplicationActionPerformer::deleteModule, grant::nobody}}, // deletes a lab
            {"runscriptfromfile", {&ApplicationActionPerformer::runScriptFromFile, grant::nobody}}, // runs a script
            {"killactivescript", {&ApplicationActionPerformer::killActiveScript, grant::both}},
            // what it raises runs with the origin that asked
            {"broadcastmessage", {&ApplicationActionPerformer::broadcastMessage, grant::both}},
            {"openfile", {&ApplicationActionPerformer::openFile, grant::nobody}}, // opens any file with its program
            {"gotoscene", {&ApplicationActionPerformer::gotoScene, grant::both}},
            {"sendtoclipboard", {&ApplicationActionPerformer::sendToClipboard, grant::both}},
            {"setcombolifespan", {&ApplicationActionPerformer::setComboLifespan, grant::module}}, // the same
            {"setsimvalue", {&ApplicationActionPerformer::setSimValue, grant::both}},
            {"blockmainthread", {&ApplicationActionPerformer::blockMainThread, grant::nobody}}, // a developer tool
            {"test", {&ApplicationActionPerformer::answerNotDone, grant::both}},
            {"xslt", {&ApplicationActionPerformer::xslt, grant::nobody}}, // reads and writes files through a sheet
            // reads inside the readable folders; writing is the user's own files service's
            {"textfile", {&ApplicationActionPerformer::textFile, {Grant::Both, &ActionGuard::writesText}}},
            {"copy", {&ApplicationActionPerformer::copy, grant::both}},
            {"cut", {&ApplicationActionPerformer::cut, grant::both}},
            {"paste", {&ApplicationActionPerformer::paste, grant::both}},
            {"zip", {&ApplicationActionPerformer::zip, grant::nobody}}, // writes archives anywhere
            // reaches the cloud store with the program's account
            {"clouddata", {&ApplicationActionPerformer::cloudData, grant::nobody}},
            // module and experiment names are checked by the loader
            {"loadexperiment", {&ApplicationActionPerformer::loadExperiment, grant::both}},
            {"selectdata", {&ApplicationActionPerformer::selectData, grant::both}},
            {"setsplashmessage", {&ApplicationActionPerformer::setSplashMessage, grant::both}},
            // clears only the asking user's
            {"clearwebstorage", {&ApplicationActionPerformer::clearWebStorage, grant::both}},
            // reaches the cloud store with the program's account
            {"downloadrackspacecontainer", {&ApplicationActionPerformer::downloadRackspaceContainer, grant::nobody}},
            {"regexp", {&ApplicationActionPerformer::regularExpression, grant::both}},
            // its file is read inside the readable folders
            {"xmlvalue", {&ApplicationActionPerformer::xmlValue, grant::both}},
            {"runprocess", {&ApplicationActionPerformer::runProcess, grant::nobody}}, // runs a program
            {"loop", {&ApplicationActionPerformer::loop, grant::both}}, // the same
            // resets the installation
            {"reinitializeapplication", {&ApplicationActionPerformer::reinitializeApplication, grant::nobody}},
            // resets the installation
            {"clearapplicationsettings", {&ApplicationActionPerformer::clearApplicationSettings, grant::nobody}},
            {"debugprint", {&ApplicationActionPerformer::doNothing, grant::both}},
            // checks the configured hosts only
            {"networkcheck", {&ApplicationActionPerformer::networkCheck, grant::both}},
        },
        kUnknownActionFormat);
    return table;
}

int ApplicationActionPerformer::perform(Action& action)
{
    return dispatchAction(actionTable(), *this, action, action.getParam("action", true), 0);
}

Vantor::VisibleModel* ApplicationActionPerformer::modelFor(Action& action,
                                                           Vantor::VisibleModel* defaultModel)
{
    // A run belongs to its model's queue, a combo to its actions' model.
    const kelString name = action.getParam("action", true);
    if (name == "runsimulation") {
        const kelString id = action.getParam("model", true);
        return id.isEmpty() ? defaultModel : findModel(id);
    }
    if (name != "comboaction")
        return nullptr;
    kelComboAction* combo = kelComboAction::find(action.getParam("id", true));
    ActionManager* manager = ActionManager::existing();
    if (!combo || !manager)
        return nullptr;
    // A combo among whose actions the search already is (one that starts
    // itself, or a ring of them) adds no model, and the search goes no
    // deeper than combos may start one another.
    static std::vector<const kelComboAction*> searching;
    if (std::find(searching.begin(), searching.end(), combo) != searching.end() ||
        searching.size() >= size_t(ActionManager::kMaxComboNesting))
        return nullptr;
    searching.push_back(combo);
    std::vector<Action*> actions = combo->getActions();
    Vantor::VisibleModel* model = manager->findModelForActions(actions, defaultModel);
    for (Action* copy : actions)
        delete copy;
    searching.pop_back();
    return model;
}

kelStringVector ApplicationActionPerformer::actionNames() const
{
    return actionTable().names();
}

const Capability* ApplicationActionPerformer::capabilityOf(const kelString& name) const
{
    return capabilityInTable(actionTable(), name);
}

bool ApplicationActionPerformer::readsKeys(const Action& action, kelStringVector& keys) const
{
    const kelString name = action.getParam("action", true);
    if (name == "comboaction") {
        // The combo's arguments are its keys; an unknown id is the
        // handler's to report.
        const kelComboAction* combo = kelComboAction::find(action.getParam("id", true));
        if (!combo)
            return false;
        keys = {"id"};
        for (const auto& argument : combo->getArguments())
            keys.push_back(argument.first);
        return true;
    }
    static const kelStringVector holderKeys = {"idvalue", "dataholder", "dh", "group", "value",
                                               "replacein", "replaceout", "sigfigs"};
    static const ActionKeyTable table = {
        {"runsimulation", {"mode", "untilstep", "untildiv", "startstep", "stepcount", "forcestop"}},
        {"setdataholdervalue", holderKeys},
        {"setdataholder", holderKeys},
        {"setdh", holderKeys},
        {"setproperty", {"idvalue", "property", "value", "replacein", "replaceout", "sigfigs"}},
        {"setapplicationsetting", {"idvalue", "setting", "value", "replacein", "replaceout", "sigfigs"}},
        {"fileexists", {"file", "resultdh"}},
        {"createdir", {"dir", "deleteexisting"}},
        {"deletefile", {"file", "feedback", "prompt"}},
        {"textfile", {"path", "writetext", "appendtext", "appendText", "readdataholder", "readdh"}},
    };
    return keysFromTable(table, name, keys);
}

int ApplicationActionPerformer::doNothing(Action&)
{
    return 0;
}

// "test" is a probe that always reports "not carried out".
int ApplicationActionPerformer::answerNotDone(Action& action)
{
    return action.fail(kelString(), "a probe that is never carried out: it always answers 1");
}

int ApplicationActionPerformer::runSimulation(Action& action)
{
    const kelString mode = action.getParam("mode");
    // Info windows show individuals that do not change under them: any run
    // request closes them all.
    if (mode != "stop")
        InfoWindow::deleteAll();
    if (mode != "run" && mode != "stop" && mode != "step" && mode != "reset")
        return action.fail("mode", mode.isEmpty() ? "not given (run, stop, step or reset)"
                                                  : "unknown mode (run, stop, step or reset)");
    NuveloApp* app = NuveloApp::instance();
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    if (!app)
        return action.fail(kelString(), "no lab is loaded, so there is no simulation to run");
    if (!model)
        return failNoModel(action, "model");
    if (mode == "run") {
        Vantor::VisibleSimulationData* data = model->getVisibleSimulationData();
        const int t = data ? int(data->getGlobalTimestep()) : 0;
        const kelString untilStep = action.getParam("untilstep");
        const kelString untilDiv = action.getParam("untildiv");
        if (!untilStep.isEmpty()) {
            const int n = truncatedNumber(untilStep, 0);
            if (n <= t)
                return action.fail("untilstep", "the model is at step " + kelString::fromInt(t) +
                                                    " already");
            app->setStopStep(model, n);
        } else if (!untilDiv.isEmpty()) {
            // Only a positive divisor and a remainder below it name a step.
            const int d = truncatedNumber(untilDiv, 0);
            const int start = truncatedNumber(action.getParam("startstep"), 0);
            if (d <= 0)
                return action.fail("untildiv", "not a whole number above 0");
            if (start < 0 || start >= d)
                return action.fail("startstep", "not a whole number from 0 to below untildiv");
            const long long first = (long long)t + 1;
            const long long h = first + ((start - first % d) % d + d) % d;
            app->setStopStep(model, int(h));
        }
        app->startSimulation(model);
        return 0;
    }
    if (mode == "stop") {
        app->stopSimulation(model);
        return 0;
    }
    if (mode == "step") {
        const kelString count = action.getParam("stepcount");
        const kelString force = action.getParam("forcestop");
        app->startSimulationSteps(model, count.isEmpty() ? 1 : truncatedNumber(count, 0),
                                  force.isEmpty() || force.toBool(BoolReading::LowerStartsWithT));
        return 0;
    }
    app->resetSimulation(model);
    return 0;
}

int ApplicationActionPerformer::setSplashMessage(Action& action)
{
    if (NuveloApp* app = NuveloApp::instance())
        app->setSplashMessage(action.getParam("message"));
    return 0;
}

int ApplicationActionPerformer::comboAction(Action& action)
{
    kelComboAction* combo = kelComboAction::find(action.getParam("id"));
    if (!combo)
        return action.fail("id", "no combo action or script has this id");
    if (ActionManager* manager = ActionManager::existing())
        manager->runScript(combo, action);
    return 0;
}

int ApplicationActionPerformer::configureTimer(Action& action)
{
    const kelString seconds = action.getParam("stepinterval");
    NuveloApp* app = NuveloApp::instance();
    if (!seconds.isEmpty() && app) {
        const int ms = NuveloApp::stepIntervalMillis(seconds.toDouble());
        app->setStepTiming(ms, ms);
    }
    return 0;
}

// One handler for a data holder, a module property and an application
// setting. Values are expanded once, when they are read: text that a holder
// or a page supplied is stored as it is, never run as a macro again.
int ApplicationActionPerformer::setValue(Action& action)
{
    const kelString name = action.getParam("action");
    const bool setting = name == "setapplicationsetting";
    const bool property = name == "setproperty";
    kelString key;
    kelString value;
    const kelString idValue = action.getParam("idvalue");
    if (!idValue.isEmpty()) {
        if (idValue.indexOf(':') >= 0) {
            key = idValue.beforeChar(':', true);
            value = idValue.afterChar(':', true);
        }
    } else {
        key = action.getParam(setting ? "setting" : property ? "property" : "dataholder");
        if (key.isEmpty() && !setting && !property)
            key = action.getParam("dh");
        value = action.getParam("value");
    }
    const kelString in = action.getParam("replacein");
    if (!in.isEmpty())
        value.replace(in, action.getParam("replaceout"));
    const kelString figures = action.getParam("sigfigs");
    if (!figures.isEmpty())
        value = kelTools::formatSignificant(float(value.toDouble()),
                                            modelaction::figures(figures, 0, "setdh sigfigs"));

    // Settings that steer the server, updates or usage records are not for
    // content to change.
    if ((setting || property) && ActionGuard::isSecurityKey(key) &&
        !ActionGuard::maySetSecurityKey(action.getOrigin())) {
        ActionGuard::logRefusal("Refused to set \"" + key + "\": it is set only from the settings file, the command line or in developer mode.");
        return 1;
    }
    // What a page or a downloaded module sets stays outside text: read back,
    // it reaches no secret and no function macro. The settings file keeps no
    // such mark, so a setting of theirs holding a macro is refused.
    const Action::Origin origin = lessTrusted(action.getOrigin(), kelDataHolder::readingOrigin());
    const bool outside = ActionGuard::isOutsideOrigin(origin);
    if (setting && outside && value.indexOf(kelString("$$_")) >= 0) {
        ActionGuard::logRefusal("Refused to set \"" + key + "\" to a macro from outside content.");
        return 1;
    }
    // Outside content sets only the settings granted to it; a folder's name
    // is a plain name for everyone. The store refuses the rest with a line.
    if ((setting || property) && kelProperty::refusesWrite(key, value, outside))
        return 1;
    if (setting) {
        kelProperty::setApplicationSetting(key, value, outside);
    } else if (property) {
        kelProperty::setProperty(key, value, outside);
        if (kelDataHolder* holder = kelDataHolder::getDataHolder(key, kelDataHolder::kPropertiesGroup))
            holder->setOrigin(origin);
    } else if (kelDataHolder* holder = kelDataHolder::getDataHolder(key, action.getParam("group"), true)) {
        if (holder->isProgramHolder()) {
            ActionGuard::logRefusal("Refused to set \"" + key + "\": the program sets it.");
            return 1;
        }
        holder->setData(value);
        holder->setOrigin(origin);
    }
    return 0;
}

int ApplicationActionPerformer::loop(Action& action)
{
    LoopValues values(action);
    if (values.refused())
        return action.fail("loopincr", "not above 0, so the values would never reach loopmax");

    kelString text;
    for (const kelString& key : action.getParamKeys()) {
        if (key == "action" || key == "loopvals" || key == "loopmin" || key == "loopmax" ||
            key == "loopincr" || key == "loopvaldelim")
            continue;
        if (!text.isEmpty() && !text.endsWith("*"))
            text += "*";
        text += (key == "loopaction" ? kelString("action") : key) + "=" + action.getParam(key);
    }
    kelString macro = action.getParam("loopvalmacro");
    if (macro.isEmpty())
        macro = "LOOP_VAL";
    LoopRounds rounds;
    kelString value;
    while (values.next(&value)) {
        if (!rounds.take("Loop"))
            break;
        kelString round = text;
        round.replace(macro, value);
        performFollowUp(round, action);
    }
    return 0;
}

// The teardown runs from the event loop: it deletes the action manager, which
// is performing this very action.
int ApplicationActionPerformer::quit(Action&)
{
    if (!QuitDecision::ask())
        return 0;
    if (NuveloApp* app = NuveloApp::instance())
        QMetaObject::invokeMethod(app, [app]() { app->quitApplication(); }, Qt::QueuedConnection);
    return 0;
}

int ApplicationActionPerformer::deleteComboAction(Action& action)
{
    delete kelComboAction::find(action.getParam("id"));
    return 0;
}

int ApplicationActionPerformer::runScriptFromFile(Action& action)
{
    const bool alerts = !action.getParam("noalerts").toBool();
    if (ActionManager::isComboRunning() && alerts) {
        kelTools::alert("Script in Progress", "Please wait until the current script is finished before starting a new one");
        return 1;
    }
    if (action.getOrigin() == Action::Origin::Page)
        return 1;
    kelString file = action.getParam("file");
    // One dialog: a user who cancels it has answered. It opens in the
    // running lab's folder, where a script may be chosen, not in the last
    // folder used (which may be one scripts are refused from).
    if (file.isEmpty() && kelTools::isGuiMode())
        file = kelTools::promptFile(false, "Open Script File", NuveloApp::currentModulePath(), kelString(), false,
                                    false);
    if (file.isEmpty())
        return 1;
    // Scripts come from the lab that runs or from the downloaded labs.
    NuveloApp* app = NuveloApp::instance();
    const kelString module = NuveloApp::currentModulePath();
    const kelString labs = app ? app->getLabsDir(false) : kelString();
    const bool inModule = ContentFolders::liesIn(file, module);
    const bool inLabs = ContentFolders::liesIn(file, labs);
    if (!inModule && !inLabs) {
        const kelString why = "The script " + file +
                              " was not run: scripts run only from the running lab's folder" +
                              (module.isEmpty() ? kelString() : " (" + module + ")") + " or the labs folder" +
                              (labs.isEmpty() ? kelString() : " (" + labs + ")") + ".";
        if (alerts)
            kelTools::alert("Script Not Run", why);
        else
            ActionGuard::logRefusal("runscriptfromfile: " + why);
        return 1;
    }
    const bool quitWhenDone = action.getParam("quitwhendone").toBool(BoolReading::LowerStartsWithT);

    kelString error;
    std::unique_ptr<kelXMLElement> root(kelXMLDocument::loadRootElement(file, &error));
    if (!root) {
        if (alerts)
            kelTools::alert("Script Load Error", "Not a valid script file: " + file + " (" + error + ")");
        return 0;
    }
    const kelXMLElement* element = nullptr;
    if (root->getName() == "Script" || root->getName() == "ComboAction")
        element = root.get();
    else if (!(element = root->getChild("Script")))
        element = root->getChild("ComboAction");
    if (!element)
        return 0;
    // A script of a downloaded module may do only what its module may.
    const bool chosen = action.getParam("file").isEmpty();
    auto* script = new Script();
    script->init(element, !chosen && ContentFolders::isDownloadedContent(file) ? Action::Origin::DownloadedModule
                                                                            : Action::Origin::InstalledContent);
    if (quitWhenDone)
        script->appendAction(Action::fromText("action=quit", action.getOrigin()));
    if (ActionManager* manager = ActionManager::existing())
        manager->runScript(script, action);
    return 0;
}

int ApplicationActionPerformer::killActiveScript(Action& action)
{
    if (ActionManager* manager = ActionManager::existing())
        manager->killActiveScript(action.getParam("model"));
    return 0;
}

int ApplicationActionPerformer::broadcastMessage(Action& action)
{
    const kelString eventId = action.getParam("eventid");
    // Listeners trust the program's own events (a setting changed, a lab
    // about to load, the program about to quit): outside content does not
    // raise them.
    if (ActionGuard::isOutsideOrigin(action.getOrigin()) && kelProgramEvents::isProgramEvent(eventId)) {
        ActionGuard::logRefusal("Refused to broadcast \"" + eventId + "\" for " +
                                (action.getOrigin() == Action::Origin::Page ? "a page" : "a downloaded module") +
                                ": only the program raises its own events.");
        return 1;
    }
    kelEvent::ArgumentMap arguments;
    for (const kelString& key : action.getParamKeys()) {
        if (key != "eventid")
            arguments[key] = action.getParam(key);
    }
    kelString model = action.getParam("model");
    if (model.isEmpty())
        model = Broadcaster::kAllModels;
    broadcast(eventId, model, 0, arguments);
    return 0;
}

int ApplicationActionPerformer::gotoScene(Action& action)
{
    // A word that moves past the first or last scene goes nowhere, as it
    // always has; an id that names no scene is a mistake.
    const kelString scene = action.getParam("scene");
    if (!nuvelo::gotoScene(scene) && !isSceneTargetWord(scene) && findSceneEntry(scene).position == -1)
        return action.fail("scene", hasScenes() ? "no scene has this id" : "the lab has no scenes");
    return 0;
}

int ApplicationActionPerformer::setComboLifespan(Action& action)
{
    const kelString lifespan = action.getParam("lifespan");
    if (!lifespan.isEmpty())
        kelComboAction::setLifespan(truncatedNumber(lifespan, kelComboAction::getLifespan()));
    return 0;
}

// Blocks the main thread: a developer's tool, and never for long.
int ApplicationActionPerformer::blockMainThread(Action& action)
{
    if (!kelProperty::getBoolProperty("dev.mode"))
        return 1;
    const double seconds = action.getParam("seconds").toDouble();
    const qint64 wait = qint64(std::min(std::max(seconds, 0.0), 10.0) * 1000.0);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < wait)
        QThread::msleep(std::max<qint64>(1, std::min<qint64>(50, wait - clock.elapsed())));
    return 0;
}

int ApplicationActionPerformer::loadExperiment(Action& action)
{
    const kelString lab = action.getParam("lab");
    const kelString experiment = action.getParam("experiment");
    NuveloApp* app = NuveloApp::instance();
    if (!isValidModuleName(lab) || !isValidExperimentName(experiment)) {
        const bool labNamed = isValidModuleName(lab);
        kelTools::alert("Lab Not Found", "Cannot locate lab: " + (labNamed ? experiment : lab));
        return action.failAlerted(labNamed ? "experiment" : "lab",
                                  "not the name of one folder (it holds \"/\", \"\\\" or \"..\")");
    }
    if (!app)
        return action.fail(kelString(), "labs are opened by the program's window only; this run has none");
    app->loadModule(lab, experiment, action.getParam("scene"), action.getParam("reloadwarning").toBool());
    return 0;
}

int ApplicationActionPerformer::reinitializeApplication(Action&)
{
    if (NuveloApp* app = NuveloApp::instance())
        app->reinitializeApplication();
    return 0;
}

int ApplicationActionPerformer::clearApplicationSettings(Action&)
{
    kelDataHolder::deleteGroup(kelDataHolder::kAppSettingsGroup);
    const kelString path = kelProperty::getAppSettingsPath();
    if (!path.isEmpty())
        kelFileUtils::removePath(path);
    return 0;
}

} // namespace nuvelo
