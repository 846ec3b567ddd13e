#include "app/actions/actionmanager.h"

#include "app/core/labsession.h"
#include "app/core/modelmanager.h"
#include "app/core/actionguard.h"
#include "toolkit/base/boundedlog.h"
#include "app/actions/actionperformer.h"
#include "app/actions/actionqueue.h"
#include "app/actions/applicationactionperformer.h"
#include "app/actions/htmlactionperformer.h"
#include "app/actions/kelcomboaction.h"
#include "app/actions/modelactionperformer.h"
#include "app/actions/plinovaactionperformer.h"
#include "app/actions/uiactionperformer.h"
#include "app/core/nuveloapp.h"
#include "app/ui/mainframe.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/time/keltimestamp.h"
#include "toolkit/usage/kelinstrumentationlog.h"
#include "toolkit/usage/kelrecordableaction.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/modeluser.h"

#include <QFile>

#include <algorithm>

namespace nuvelo {

namespace {

// The manager as the floors below it see it (ActionManagerLink).
class ManagerLink final : public ActionManagerLink::Manager
{
public:
    explicit ManagerLink(ActionManager& manager) : manager_(manager) {}

    int perform(const kelString& action, ActionQueueKey* model, Action::Origin origin) override
    {
        return manager_.performAction(action, model, false, origin);
    }
    void fileQueue(Vantor::VisibleModel* model) override
    {
        manager_.fileQueue(new ActionQueue(model, model));
    }
    void retireQueue(const kelString& id, Vantor::VisibleModel* model) override
    {
        manager_.killActiveScript(id);
        manager_.releaseQueue(manager_.queueFor(model));
    }
    bool processQueues() override { return manager_.processAllQueues(); }
    void queue(const kelString& action) override
    {
        manager_.queueAction(action, manager_.ownQueue(), false);
    }
    void holdQueues(bool hold) override { manager_.queuesPaused = hold; }

private:
    ActionManager& manager_;
};

} // namespace

namespace {

ActionManager* sManager = nullptr;
bool sComboRunning = false;
// The title of the alert that names a mistake in a lab's action.
const char* const kActionErrorTitle = "Action Error";
kelStringVector sLogFolders;

// A queue re-run for actions that arrived during its run ends after this
// many rounds; what arrives later waits for the next pass, so an action that
// queues itself again cannot hold the main thread.
constexpr int kMaxRunsPerPass = 64;

// What the usage recorder reads of an action, with secrets masked.
class MaskedRecord : public kelRecordableAction
{
public:
    explicit MaskedRecord(const Action& action) : action_(action) {}
    kelStringVector getParamKeys() const override { return action_.getParamKeys(); }
    kelString getParam(const kelString& key, bool evaluate) const override
    {
        return Action::isSecretKey(key) ? kelString("***") : action_.getParam(key, evaluate);
    }

private:
    const Action& action_;
};

Vantor::VisibleModel* asModel(ActionQueueKey* key)
{
    return dynamic_cast<Vantor::VisibleModel*>(key);
}

int currentTimestep(Vantor::VisibleModel* model)
{
    Vantor::VisibleSimulationData* data = model->getVisibleSimulationData();
    return data ? int(data->getGlobalTimestep()) : -1;
}

// «Holder,alt1+alt2#Holder2,!alt» : every item must have one alternative
// that holds; "!" negates, "~" tests containment.
bool dataHolderRequirementHolds(const kelString& text)
{
    if (text.isEmpty())
        return true;
    for (const kelString& item : kelString::split(text, '#')) {
        const int comma = item.indexOf(',');
        if (comma < 0)
            return false;
        const kelString value = kelDataHolder::getDataHolderValue(item.left(comma), kelString());
        bool holds = false;
        for (kelString alternative : kelString::split(item.mid(comma + 1), '+')) {
            const bool negated = alternative.startsWith('!');
            if (negated)
                alternative = alternative.mid(1);
            const bool matches = alternative.startsWith('~')
                                     ? value.QByteArray::contains(alternative.mid(1))
                                     : alternative == value;
            if (matches != negated) {
                holds = true;
                break;
            }
        }
        if (!holds)
            return false;
    }
    return true;
}

} // namespace

ActionManager* ActionManager::instance()
{
    if (!sManager)
        sManager = new ActionManager();
    return sManager;
}

ActionManager* ActionManager::existing()
{
    return sManager;
}

void ActionManager::release()
{
    delete sManager;
    sManager = nullptr;
}

ActionManager::ActionManager()
{
    deleteDeadQueues_ = !kelProperty::getBoolProperty("disable.queue.deletion");
    fileQueue(new ActionQueue(nullptr, this));
    openActionLog();
    // What the lab queued for its time steps and its models goes with it, and
    // so do the queues of its retired models: left for an idle pass, every
    // later lab change would find them still there.
    LabSession::instance().add(this, [this] {
        removeTimestepActions();
        // What the lab held and never saw run does not run in the next one; a
        // queue being worked off (the lab change is one of its actions)
        // finishes its pass.
        if (ActionQueue* own = ownQueue(); own && !own->running)
            own->clear();
        removeDeadQueues();
        deleteDeadQueues();
    }, LabSession::Stage::Actions);
    listenTo("comboactionstarted", "ALL_MODELS");
    listenTo("comboactionfinished", "ALL_MODELS");
    createPerformers();
    ActionSink::setInstance(this);
    link_ = std::make_unique<ManagerLink>(*this);
    ActionManagerLink::install(link_.get());
    previousListenerPerformer_ = Listener::setActionPerformer(
        [this](const kelString& text, Action::Origin origin) { performAction(text, nullptr, false, origin); });
}

ActionManager::~ActionManager()
{
    LabSession::instance().remove(this);
    Listener::setActionPerformer(std::move(previousListenerPerformer_));
    if (ActionSink::instance() == this)
        ActionSink::setInstance(nullptr);
    // Another manager's link stays where it is.
    ActionManagerLink::Manager* installedLink = ActionManagerLink::install(nullptr);
    if (installedLink != link_.get())
        ActionManagerLink::install(installedLink);
    if (sManager == this)
        sManager = nullptr;
    for (nuvelo::ActionPerformer* performer : performers_)
        delete performer;
    performers_.clear();
    vocabulary_.clear();
    for (auto& filed : queues_)
        filed.second->alive = false;
    removeDeadQueues();
    passDepth_ = 0;
    deleteDeadQueues();
    stopListening(kelString());
}

void ActionManager::createPerformers()
{
    // The order in which the names are registered: HTML, content, interface,
    // application, model. The HTML and interface names exist only in the
    // graphical application.
    const bool gui = kelTools::isGuiMode();
    auto add = [this](nuvelo::ActionPerformer* performer, bool registerNames) {
        performers_.push_back(performer);
        if (!registerNames)
            return;
        for (const kelString& name : performer->actionNames())
            registerAction(name, performer);
    };
    add(new HtmlActionPerformer(), gui);
    add(new PlinovaActionPerformer(), true);
    if (gui)
        add(new UIActionPerformer(), true);
    add(new ApplicationActionPerformer(), true);
    add(new ModelActionPerformer(), true);
}

int ActionManager::performAction(const kelString& text, ActionQueueKey* defaultModel,
                                 bool replaceChars, Action::Origin origin)
{
    kelString working = text;
    if (replaceChars && working.indexOf("*replacechars=true") < 0)
        working.append("*replacechars=true");
    std::unique_ptr<Action> action(Action::fromText(working, origin));
    if (performDepth_ == 0)
        lastFailure_.clear();
    if (!action) {
        reportNotAnAction(text, origin);
        return kNotAnAction;
    }
    // Its cause (the action being performed now) takes part in its origin,
    // and a queue keeps that for later; doPerform narrows it to the values
    // it reaches when it runs.
    action->narrowOrigin(PerformingOrigin::current());
    const PerformingOrigin performing(action->getOrigin());

    const int step = action->getTimestep();
    const bool nopause = action->getParam("nopause", true).toBool();
    const bool queue = action->getParam("queue", true).toBool() || (!nopause && queuesPaused);

    Vantor::VisibleModel* fallback = asModel(defaultModel);
    Vantor::VisibleModel* model = nullptr;
    if (ModelDirectory::instance()) {
        model = nuvelo::ActionPerformer::findModel(action->getParam("model", true));
        if (!fallback)
            fallback = nuvelo::ActionPerformer::findModel(kelString());
    }
    if (!model)
        model = findModelForAction(*action, fallback);

    if (model) {
        ActionQueue* modelQueue = queueFor(model);
        if (!modelQueue)
            return kFailed;
        if (model->isProcessingStep() || step >= 0) {
            modelQueue->insert(action.release());
            pending_ = true;
            return kQueuedOnModel;
        }
    }
    const bool loading = LabSession::instance().isLoading();
    if (loading || queue) {
        ActionQueue* own = ownQueue();
        if (!own)
            return kFailed;
        own->insert(action.release());
        pending_ = true;
        return loading ? kHeld : kQueued;
    }
    return doPerform(*action);
}

int ActionManager::performActionStatic(const kelString& text, ActionQueueKey* defaultModel,
                                       bool replaceChars)
{
    return sManager ? sManager->performAction(text, defaultModel, replaceChars) : kFailed;
}

int ActionManager::queueAction(const kelString& text, ActionQueue* queue, bool replaceChars,
                               Action::Origin origin)
{
    if (!queue)
        return kFailed;
    kelString working = text;
    if (replaceChars && working.indexOf("*replacechars=true") < 0)
        working.append("*replacechars=true");
    Action* action = Action::fromText(working, origin);
    if (!action) {
        reportNotAnAction(text, origin);
        return kNotAnAction;
    }
    action->narrowOrigin(PerformingOrigin::current());
    queue->insert(action);
    pending_ = true;
    return kPerformed;
}

int ActionManager::doPerform(Action& action)
{
    // Any performed or attempted action is activity: the idle timeout waits.
    if (NuveloApp* app = NuveloApp::instance()) {
        if (app->idleTimer().isActive())
            app->idleTimer().start();
    }
    // What made the action decides what it may do, before anything reads its
    // text: every read from here on (its name, its requirements, the combo's
    // arguments, the handler's parameters) is read with that origin, and
    // what it writes or raises carries it.
    action.narrowToWhatMadeIt();
    const PerformingOrigin performing(action.getOrigin());
    const kelDataHolder::DerivationScope derived(action.getOrigin());
    // Pages and downloaded modules use only what their table grants.
    if (refusedForOrigin(action))
        return kFailed;
    // A combo's arguments may name the action itself ("action=#what#"); what
    // they paste is asked for again.
    if (const kelComboAction* combo = action.getComboAction()) {
        combo->substituteArguments(action);
        action.narrowToWhatMadeIt();
        if (refusedForOrigin(action))
            return kFailed;
    }
    const kelString name = action.getParam("action", true);
    if (LabSession::instance().isLoading() && name == "loadexperiment")
        return kHeld;
    if (!requirementsHold(action) || !checkMouseMode(action))
        return kRequirementFailed;
    logAction(action.toMaskedText());
    recordAction(action);
    ++performDepth_;
    struct Depth
    {
        int& depth;
        ~Depth() { --depth; }
    } depth{performDepth_};
    nuvelo::ActionPerformer* performer = performerFor(name);
    if (!performer) {
        // The interface's names exist only in the graphical application.
        const bool interfaceName = !kelTools::isGuiMode() && (HtmlActionPerformer::actionTable().find(name) ||
                                                              UIActionPerformer::actionTable().find(name));
        action.fail(kelString(), interfaceName ? "an interface action, performed only in the graphical application"
                                               : "unknown action name");
        return reportFailure(action, kNoPerformer);
    }
    reportUnknownKeys(action, *performer);
    // A value read later that has a narrower origin still narrows what the
    // action writes and reads (the derivation scope), but the grant was
    // decided above on everything the parameters reach.
    if (performer->perform(action) == 0)
        return kPerformed;
    return reportFailure(action, kFailed);
}

bool ActionManager::refusedForOrigin(Action& action)
{
    if (!ActionGuard::isOutsideOrigin(action.getOrigin()))
        return false;
    // The grant is its performer's row's; a name no performer takes runs
    // nothing and is answered below as unknown.
    const kelString name = action.getParam("action", true);
    const nuvelo::ActionPerformer* performer = performerFor(name);
    if (!performer || !ActionGuard::refuses(action, performer->capabilityOf(name)))
        return false;
    action.failShown(kelString(), kelString("refused for ") + ActionGuard::originName(action.getOrigin()) +
                                      ": it is not allowed for outside content");
    ++performDepth_;
    reportFailure(action, kFailed);
    --performDepth_;
    return true;
}

int ActionManager::reportFailure(const Action& action, int result)
{
    if (!action.hasFailure())
        return result;
    const kelString line = action.describeFailure();
    if (performDepth_ == 1)
        lastFailure_ = line;
    const Action::Failure& failure = action.getFailure();
    // The line is on record before a box holds the window.
    const bool inWindow = !failure.alerted && showsInWindow(action.getOrigin());
    reportProblem(line, failure.shown || inWindow);
    if (inWindow)
        tellInWindow(line);
    return result;
}

void ActionManager::reportNotAnAction(const kelString& text, Action::Origin origin)
{
    const kelString reason = "no \"action=\" in the text, so it names no action";
    if (performDepth_ == 0)
        lastFailure_ = reason;
    // An empty text (an element left blank) is no mistake to show.
    if (text.trimmed().isEmpty())
        return;
    const kelString line = "Action text \"" + text + "\": " + reason;
    const bool inWindow = showsInWindow(origin);
    reportProblem(line, inWindow);
    if (inWindow)
        tellInWindow(line);
}

bool ActionManager::showsInWindow(Action::Origin origin)
{
    // A mistake in the lab's own content is its author's to mend, and the
    // window is where a lab is tried; outside content (a page, a downloaded
    // module) is answered on the console only, so it cannot raise boxes.
    // When a model of the lab failed to load, that was said as the lab
    // opened; what fails for want of it (its views, its actions) is not
    // said again in the window, only on the console and in the log.
    const ModelManager* models = ModelManager::instance();
    return !ActionGuard::isOutsideOrigin(origin) && kelTools::isGuiMode() && MainFrame::instance() &&
           !(models && models->anyModelFailedToLoad());
}

void ActionManager::tellInWindow(const kelString& line)
{
    // A line repeated (an action of every step) is shown once a session.
    if (toldInWindow_.insert(line).second)
        kelTools::alert(kActionErrorTitle, line);
}

bool ActionManager::isGeneralKey(const kelString& key)
{
    // Read by the manager, the queues and the action string itself; the
    // empty key is what a trailing "*" leaves. The program adds some keys
    // itself to actions it passes on: a listener names the event that
    // started the action ("listenerevent"), and a loop passes its own
    // settings on into every round.
    static const char* const general[] = {"action", "model", "timestep", "queue", "nopause",
                                          "reqdataholdervalue", "conditions", "requiredmousemode",
                                          "record", "replacechars", "usequotes", "quotestring",
                                          "listenerevent", "loopsigfigs", "loopdelim", "loopvalmacro", ""};
    for (const char* name : general) {
        if (key == name)
            return true;
    }
    return false;
}

void ActionManager::reportUnknownKeys(const Action& action, const nuvelo::ActionPerformer& performer)
{
    kelStringVector known;
    if (!performer.readsKeys(action, known))
        return;
    for (const kelString& key : action.getParamKeys()) {
        if (isGeneralKey(key) || std::find(known.begin(), known.end(), key) != known.end())
            continue;
        reportProblem(action.describe(key, "unknown parameter, not read (" + action.getName() + " reads " +
                                               kelString::joinWithCommaSpace(known) + ")"));
    }
}

void ActionManager::reportProblem(const kelString& line, bool shown)
{
    if (!shown && kelTools::isGuiMode())
        logActionFailure(line);
    logAction(line);
}

bool ActionManager::requirementsHold(const Action& action) const
{
    if (!dataHolderRequirementHolds(action.getParam("reqdataholdervalue", true)))
        return false;
    // Evaluated once, as written: a value that spells a macro stays text.
    const kelString conditions = action.getParam("conditions", false);
    return conditions.isEmpty() ||
           kelString::parseEvalString("BOOL[" + conditions + "]") == "true";
}

bool ActionManager::checkMouseMode(const Action& action) const
{
    const kelString required = action.getParam("requiredmousemode", true);
    if (!kelTools::isGuiMode() || required.isEmpty())
        return true;
    const char separator = required.indexOf(',') < 0 && required.indexOf('+') >= 0 ? '+' : ',';
    const kelString mode = kelTools::getMouseMode();
    for (const kelString& part : kelString::split(required, separator)) {
        if (part.toLower() == mode)
            return true;
    }
    return false;
}

void ActionManager::recordAction(const Action& action) const
{
    if (!action.getParam("record", true).toBool())
        return;
    if (kelProperty::getBoolProperty("instrumentation.disabled") ||
        kelProperty::getBoolProperty("disable.instrumentation"))
        return;
    kelInstrumentationLog::instance().recordAction(MaskedRecord(action));
}

bool ActionManager::processAllQueues()
{
    if (!pending_) {
        deleteDeadQueues();
        return false;
    }
    pending_ = false;
    ++passDepth_;
    const std::multimap<int, ActionQueue*> snapshot = queues_;
    bool performed = false;
    bool anyDied = false;
    for (const auto& filed : snapshot) {
        ActionQueue* queue = filed.second;
        if (!queue->alive)
            continue;
        performed |= runQueue(queue);
        if (!queue->empty()) {
            pending_ = true;
        } else if (!queue->getKey()) {
            queue->alive = false;
            anyDied = true;
            if (activeScriptQueue == queue)
                activeScriptQueue = nullptr;
        }
    }
    --passDepth_;
    if (anyDied)
        removeDeadQueues();
    return performed;
}

bool ActionManager::runQueue(ActionQueue* queue)
{
    if (!queue || queue->running || !queue->alive)
        return false;
    Vantor::VisibleModel* model = queue->getModel();
    if (model && model->isProcessingStep())
        return true;

    bool performed = false;
    for (int run = 0; run < kMaxRunsPerPass; ++run) {
        queue->running = true;
        const size_t count = queue->size();
        int index = 0;
        if (!queue->killHolderName.isEmpty())
            kelDataHolder::setDataHolderValue(queue->killHolderName, kelString(), kelString());
        for (size_t i = 0; i < count && !queuesPaused; ++i) {
            if (!queue->killHolderName.isEmpty() &&
                kelDataHolder::getDataHolderValue(queue->killHolderName, kelString())
                    .toBool(BoolReading::LowerStartsWithT)) {
                queue->clear();
                break;
            }
            const int result = processQueue(queue, index);
            if (result == kModelInStep || result == kHeld)
                break;
            if (result == kNotDue) {
                if (queue->sequential)
                    break;
                ++index;
                continue;
            }
            performed |= result == kPerformed;
        }
        queue->running = false;
        if (!queue->releaseHeldActions())
            break;
        if (run + 1 == kMaxRunsPerPass)
            pending_ = true;
    }
    return performed;
}

int ActionManager::processQueue(ActionQueue* queue, int index)
{
    if (queue->empty())
        return kQueueEmpty;
    if (index < 0 || size_t(index) >= queue->size())
        return kIndexBeyondEnd;
    Action* action = (*queue)[size_t(index)];
    if (Vantor::VisibleModel* model = queue->getModel()) {
        if (model->isProcessingStep())
            return kModelInStep;
        if (currentTimestep(model) < action->getTimestep())
            return kNotDue;
    }
    const int result = doPerform(*action);
    if (result == kHeld)
        return result;
    // The action may have changed the queue (a kill or a clear): find it again.
    for (size_t i = 0; i < queue->size(); ++i) {
        if ((*queue)[i] == action) {
            delete queue->take(i);
            break;
        }
    }
    return result;
}

void ActionManager::runScript(kelComboAction* combo, const Action& arguments)
{
    if (!combo)
        return;
    const kelString id = combo->getId();
    // Refusals come before the arguments are taken, so that a combo or script
    // that goes on running keeps its own.
    if (combo->isScript() && activeScriptQueue) {
        kelTools::alert("Script in Progress", "Script already running - script aborted");
        return;
    }
    if (std::find(playing_.begin(), playing_.end(), combo) != playing_.end()) {
        logActionFailure("Combo action \"" + id + "\" is already running - combo action aborted");
        return;
    }
    if (playing_.size() >= size_t(kMaxComboNesting)) {
        logActionFailure("Combo action \"" + id + "\" aborted: combo actions started inside " +
                         kelString::fromInt(kMaxComboNesting) + " others");
        return;
    }
    combo->setArguments(arguments);
    std::vector<Action*> actions = combo->getActions();
    // The arguments are pasted into the combo's actions: they run with the
    // limits of whoever asked for the combo.
    for (Action* action : actions)
        action->narrowOrigin(arguments.getOrigin());
    Vantor::VisibleModel* defaultModel = nullptr;
    if (ModelDirectory::instance())
        defaultModel = nuvelo::ActionPerformer::findModel(kelString());
    Vantor::VisibleModel* model = findModelForActions(actions, defaultModel);

    auto* queue = new ActionQueue(model, nullptr);
    queue->sequential = combo->isScript();
    if (combo->isScript()) {
        activeScriptQueue = queue;
        kelDataHolder::setDataHolderValue("LastActiveScript", id, kelString());
        Broadcaster::broadcastGlobal("ScriptStarted", Broadcaster::kAllModels);
    }
    fileQueue(queue);
    auto frame = [&](const char* event) {
        Action* action = Action::fromText(kelString("action=broadcastmessage*eventid=") + event +
                                          "*ComboId=" + kelTools::escapeForAction(id),
                                          arguments.getOrigin());
        action->setComboAction(combo);
        queue->insert(action);
    };
    frame("comboactionstarted");
    for (Action* action : actions)
        queue->insert(action);
    frame("comboactionfinished");
    pending_ = true;
    queue->killHolderName = id + "-Kill";
    playing_.push_back(combo);
    runQueue(queue);
    playing_.pop_back();
    // A script that ended itself in this run leaves its queue dead.
    removeDeadQueues();
}

bool ActionManager::killActiveScript(const kelString& modelName)
{
    if (!activeScriptQueue)
        return false;
    Vantor::VisibleModel* model = nuvelo::ActionPerformer::findModel(modelName);
    if (NuveloApp* app = NuveloApp::instance())
        app->stopSimulation(model);
    releaseQueue(activeScriptQueue);
    activeScriptQueue = nullptr;
    sComboRunning = false;
    performAction("action=broadcastmessage*eventid=ScriptFinished", model, false);
    return true;
}

void ActionManager::forgetComboAction(kelComboAction* combo)
{
    auto forget = [combo](Action* action) {
        if (action->getComboAction() == combo)
            action->setComboAction(nullptr);
    };
    for (auto& filed : queues_) {
        for (Action* action : *filed.second)
            forget(action);
        for (Action* action : filed.second->getHeldActions())
            forget(action);
    }
    for (ActionQueue* queue : deadQueues_) {
        for (Action* action : *queue)
            forget(action);
    }
}

Vantor::VisibleModel* ActionManager::findModelForAction(Action& action,
                                                        Vantor::VisibleModel* defaultModel)
{
    if (Vantor::VisibleModel* named =
            nuvelo::ActionPerformer::findModel(action.getParam("model", true)))
        return named;
    if (nuvelo::ActionPerformer* performer = performerFor(action.getParam("action", true))) {
        if (Vantor::VisibleModel* model = performer->modelFor(action, defaultModel))
            return model;
    }
    if (!action.getParam("timestep", true).isEmpty())
        return defaultModel;
    return findModelForActions(action.getSubActions(), defaultModel);
}

Vantor::VisibleModel* ActionManager::findModelForActions(const std::vector<Action*>& actions,
                                                         Vantor::VisibleModel* defaultModel)
{
    for (Action* action : actions) {
        if (Vantor::VisibleModel* model = findModelForAction(*action, defaultModel))
            return model;
    }
    return nullptr;
}

nuvelo::ActionPerformer* ActionManager::performerFor(const kelString& name) const
{
    const auto found = vocabulary_.find(name);
    return found == vocabulary_.end() ? nullptr : found->second;
}

void ActionManager::registerAction(const kelString& name, nuvelo::ActionPerformer* performer)
{
    vocabulary_[name] = performer;
}

void ActionManager::fileQueue(ActionQueue* queue)
{
    if (!queue)
        return;
    queues_.emplace(queue->getKey() ? queue->getKey()->id : 0, queue);
    pending_ = pending_ || !queue->empty();
}

ActionQueue* ActionManager::queueFor(const ActionQueueKey* key) const
{
    if (!key)
        return nullptr;
    // The first of the queues filed under the id (find may give any of them).
    const auto found = queues_.lower_bound(key->id);
    return found == queues_.end() || found->first != key->id ? nullptr : found->second;
}

void ActionManager::removeTimestepActions()
{
    for (auto& filed : queues_) {
        ActionQueue* queue = filed.second;
        for (size_t i = queue->size(); i-- > 0;) {
            if ((*queue)[i]->getTimestep() >= 0)
                delete queue->take(i);
        }
    }
}

void ActionManager::releaseQueue(ActionQueue* queue)
{
    for (auto& filed : queues_) {
        if (filed.second == queue)
            queue->alive = false;
    }
}

void ActionManager::removeDeadQueues()
{
    for (auto at = queues_.begin(); at != queues_.end();) {
        if (at->second->alive) {
            ++at;
            continue;
        }
        if (activeScriptQueue == at->second)
            activeScriptQueue = nullptr;
        // A dead queue hears no more broadcasts while it waits to be deleted.
        at->second->stopListening(kelString());
        deadQueues_.push_back(at->second);
        at = queues_.erase(at);
    }
}

void ActionManager::deleteDeadQueues()
{
    if (!deleteDeadQueues_ || passDepth_ > 0)
        return;
    // A queue still being worked off (a combo one of whose actions changed
    // the lab) is deleted once its run is over.
    const auto kept = std::stable_partition(deadQueues_.begin(), deadQueues_.end(),
                                            [](const ActionQueue* queue) { return queue->running; });
    for (auto at = kept; at != deadQueues_.end(); ++at)
        delete *at;
    deadQueues_.erase(kept, deadQueues_.end());
}

void ActionManager::setActionLogFolders(const kelStringVector& folders)
{
    sLogFolders = folders;
    // A manager made before the folders were known (the command-line runner)
    // opens its log now; one that has a log keeps it.
    if (sManager)
        sManager->openActionLog();
}

bool ActionManager::openActionLog()
{
    if (!kelProperty::getBoolProperty("dev.mode"))
        return false;
    if (!actionLogPath_.isEmpty())
        return true;
    kelStringVector folders = sLogFolders;
    folders.push_back(kelFileUtils::tempPath());
    for (const kelString& folder : folders) {
        if (folder.isEmpty() || !kelFileUtils::isFolder(folder))
            continue;
        const kelString path = folder + "/actions.log";
        QFile::remove(path.toQString());
        QFile file(path.toQString());
        if (!file.open(QIODevice::Append))
            return false;
        file.write("Action Log\n\n");
        actionLogPath_ = path;
        return true;
    }
    return false;
}

bool ActionManager::logAction(const kelString& text)
{
    if (actionLogPath_.isEmpty())
        return false;
    QFile file(actionLogPath_.toQString());
    if (!file.open(QIODevice::Append))
        return false;
    const kelString line = "[" + kelTimestamp::now(false).getText() + "] " + text + "\n";
    file.write(line.toQString().toLatin1());
    return true;
}

void ActionManager::handleEvent(kelEvent event, Broadcaster*)
{
    if (event.isEvent("comboactionstarted"))
        sComboRunning = true;
    else if (event.isEvent("comboactionfinished"))
        sComboRunning = false;
}

bool ActionManager::isComboRunning()
{
    return sComboRunning;
}

void ActionManager::doSlotAction()
{
    kelStringVector texts;
    texts.swap(slotActions);
    for (const kelString& text : texts)
        performAction(text, nullptr, false);
}

} // namespace nuvelo
