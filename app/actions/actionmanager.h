// ActionManager: the one path of every command.
//
// Buttons, menus, pages, interface and scene files, scripts, timers and the
// command-line action runner hand action strings here. The manager parses
// each into an Action and either performs it at once through the performer
// registered for its name, or files it in a queue: its model's queue (the
// model is in a step, or the action waits for a time step), or its own queue
// (held while a lab loads, marked "queue", or arriving while the queues are
// paused). The application's step timer works the queues off with
// processAllQueues before it starts any model step, so actions for a model run
// only between its steps.
//
// Ownership: the manager owns its performers and every queue filed in its
// map; a queue owns its actions, and an action leaves its queue when it is
// performed and is then deleted here. Dead queues leave the map at once and
// are deleted at the next idle pass or lab change, never during a pass nor
// while one is worked off, unless the setting "disable.queue.deletion" is
// true.
//
// Lifetime: one process-wide manager, made by instance() and deleted by
// release(). While it lives it is the toolkit's action sink and performs the
// actions that configured listeners raise.
//
// In developer mode ("dev.mode") every performed action is written to
// "actions.log" in the first existing folder of setActionLogFolders (the
// application's base and download folders), else the temporary folder. The
// values of keys that name secrets are written as "***", in the log and in
// usage records alike.
//
// An action that fails for a reason its author can mend (an unknown action
// or parameter name, an id that names nothing, a bad mode, a refused path)
// is reported in one line naming the action, the parameter and the reason:
// on the console (qWarning, bounded as the refusals are) in the graphical
// application, and in the action log in developer mode. The handler records
// the reason on the action (Action::fail); the manager writes it, once. The
// result codes stay what they are.
//
// Origin: an action runs with the weakest origin of what made it, decided by
// the manager before any handler runs, so no handler can widen it by
// reading a parameter late. Action::narrowToWhatMadeIt takes the less trusted
// of the text's stored origin, its cause (the action performed on this
// thread right now: the broadcast that raised a listener, the action that
// pressed a button or opened a menu) and the origin of every value the
// parameters' macros reach, nested values included, without running a
// function macro or reading a secret. performAction and queueAction narrow
// to the cause when the action is made (a queued action keeps its cause for
// later), and doPerform narrows to the values when it runs (narrowing never
// widens). doPerform then opens that origin (the performing
// origin and the derivation scope of toolkit/data/keldataholder.h) before
// anything interprets the text, asks the capability table first, pastes a
// combo's arguments and asks again, and only then reads the requirements
// ("reqdataholdervalue", then "conditions", evaluated once), writes the log
// and the usage record and hands the action to its performer. Every read
// while the origin is outside (a later read by name inside a handler too)
// answers for a secret, a function macro or a kept group what an absent
// holder answers, and every value written carries the origin.
//
// Main thread only; a model steps on a worker thread, and the manager reads
// nothing of it but its in-step flag and time step.
#pragma once

#include "app/core/action.h"
#include "app/core/actionmanagerlink.h"
#include "toolkit/base/actionqueuekey.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/events/listener.h"
#include "toolkit/text/kelstring.h"

#include <QObject>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Vantor {
class VisibleModel;
}

namespace nuvelo {

class ActionPerformer;
class ActionQueue;

class ActionManager : public QObject, public ActionQueueKey, public Listener, public ActionSink
{
    Q_OBJECT

public:
    // Results of performAction and doPerform.
    static constexpr int kPerformed = 0;
    static constexpr int kFailed = 1;
    static constexpr int kQueuedOnModel = 2;
    static constexpr int kNoPerformer = 8;
    static constexpr int kRequirementFailed = 16;
    static constexpr int kHeld = 64;
    static constexpr int kQueued = 128;
    static constexpr int kNotAnAction = 256;
    // Results of processQueue besides those of doPerform.
    static constexpr int kIndexBeyondEnd = 1;
    static constexpr int kModelInStep = 2;
    static constexpr int kNotDue = 4;
    static constexpr int kQueueEmpty = 32;

    // The manager, made when there is none.
    static ActionManager* instance();
    // The manager, or null; makes none.
    static ActionManager* existing();
    // Deletes the manager; nothing when there is none.
    static void release();

    ~ActionManager() override;

    // Parses and routes one action string; see the result constants. The
    // default model (null for none) is where an action without a model of
    // its own belongs when no model directory is installed.
    int performAction(const kelString& text, ActionQueueKey* defaultModel, bool replaceChars,
                      Action::Origin origin) override;
    using ActionSink::performAction;
    // performAction on the manager; 1 when there is none.
    static int performActionStatic(const kelString& text, ActionQueueKey* defaultModel = nullptr,
                                   bool replaceChars = false);
    // Files the action of the text in the queue: 0, 256 for a text that is
    // no action, 1 without a queue.
    int queueAction(const kelString& text, ActionQueue* queue, bool replaceChars,
                    Action::Origin origin = Action::Origin::InstalledContent);
    // The requirement checks, the log, the usage record and the performer.
    // The caller keeps the action.
    int doPerform(Action& action);

    // One pass over the queues; true when any action was performed with 0.
    bool processAllQueues();
    // Works one queue off; true when any of its actions was performed with 0.
    bool runQueue(ActionQueue* queue);
    // Performs the action at index when it is due; see the result constants.
    int processQueue(ActionQueue* queue, int index);

    // Plays a combo action or a script with the arguments of the action that
    // asked: its actions, framed by "comboactionstarted" and
    // "comboactionfinished", go into a queue of their own, which is worked
    // off at once. A second script while one runs is refused with an alert.
    // A combo that is being worked off (one of its own actions, or of a combo
    // it started, asks for it again) is not started again, and no combo
    // starts inside kMaxComboNesting others; each refusal prints one line.
    void runScript(kelComboAction* combo, const Action& arguments);
    static constexpr int kMaxComboNesting = 16;
    // Ends the running script: stops the named model, drops the script's
    // queue and broadcasts "ScriptFinished". False when no script runs.
    bool killActiveScript(const kelString& modelName);
    // Queued actions of a combo that is going away forget it.
    void forgetComboAction(kelComboAction* combo);

    Vantor::VisibleModel* findModelForAction(Action& action, Vantor::VisibleModel* defaultModel);
    Vantor::VisibleModel* findModelForActions(const std::vector<Action*>& actions,
                                              Vantor::VisibleModel* defaultModel);

    // (Qualified: Listener names its action callback ActionPerformer too.)
    nuvelo::ActionPerformer* performerFor(const kelString& name) const;
    void registerAction(const kelString& name, nuvelo::ActionPerformer* performer);
    const std::map<kelString, nuvelo::ActionPerformer*>& getVocabulary() const
    {
        return vocabulary_;
    }
    const std::vector<nuvelo::ActionPerformer*>& getPerformers() const { return performers_; }

    // Files a queue (taking ownership) under its key's id, 0 for none.
    void fileQueue(ActionQueue* queue);
    // The first queue filed under the key's id; null for a null key or none.
    ActionQueue* queueFor(const ActionQueueKey* key) const;
    // The manager's own queue.
    ActionQueue* ownQueue() const { return queueFor(this); }
    // Removes from every queue every action that waits for a time step.
    void removeTimestepActions();
    // Marks a filed queue dead (a view that owns one calls it when it goes).
    void releaseQueue(ActionQueue* queue);
    void removeDeadQueues();
    void deleteDeadQueues();
    // The queues the manager holds, filed or dead and not yet deleted.
    size_t queueCount() const { return queues_.size() + deadQueues_.size(); }

    // The folders the action log may go in, first existing one wins; the
    // temporary folder comes last. Set by the application at start-up; a
    // manager without a log opens it then.
    static void setActionLogFolders(const kelStringVector& folders);
    bool openActionLog();
    bool logAction(const kelString& text);
    // Writes the line about an action the author can mend, as the header
    // says; a line already on the console (shown) goes only to the log.
    void reportProblem(const kelString& line, bool shown = false);
    // The reason the outermost action performed last failed ("" when it did
    // not, or gave none): what the command-line runner prints beside the code.
    const kelString& lastFailure() const { return lastFailure_; }
    // The keys the manager and the queues read of every action.
    static bool isGeneralKey(const kelString& key);
    const kelString& getActionLogPath() const { return actionLogPath_; }

    void handleEvent(kelEvent event, Broadcaster* sender) override;

    // Set while a combo action runs ("comboactionstarted" to "comboactionfinished").
    static bool isComboRunning();

    // While set, no queue is worked off past its current action and actions
    // without "nopause" go to the manager's own queue.
    bool queuesPaused = false;
    ActionQueue* activeScriptQueue = nullptr;
    // The texts doSlotAction performs.
    kelStringVector slotActions;

public slots:
    void doSlotAction();

private:
    ActionManager();

    void createPerformers();
    bool requirementsHold(const Action& action) const;
    bool checkMouseMode(const Action& action) const;
    void recordAction(const Action& action) const;
    // One line for each parameter key the action's handler does not read.
    void reportUnknownKeys(const Action& action, const nuvelo::ActionPerformer& performer);
    int reportFailure(const Action& action, int result);
    // True, after the refusal's line and failure, when the capability table
    // refuses the action for its origin.
    bool refusedForOrigin(Action& action);
    // A text performed or queued that names no action.
    void reportNotAnAction(const kelString& text, Action::Origin origin);
    // Whether a mistake of an action of this origin is shown in the
    // program's window (the lab's own content, in the graphical program);
    // tellInWindow shows the line there, each line once.
    static bool showsInWindow(Action::Origin origin);
    void tellInWindow(const kelString& line);

    std::map<kelString, nuvelo::ActionPerformer*> vocabulary_;
    std::vector<nuvelo::ActionPerformer*> performers_;
    kelString actionLogPath_;
    bool pending_ = false;
    bool deleteDeadQueues_ = true;
    std::multimap<int, ActionQueue*> queues_;
    std::vector<ActionQueue*> deadQueues_;
    // Passes under way (an action may start another); dead queues wait.
    int passDepth_ = 0;
    // doPerform calls under way (an action may perform others).
    int performDepth_ = 0;
    kelString lastFailure_;
    std::set<kelString> toldInWindow_;
    // The combos runScript is working off, outermost first.
    std::vector<const kelComboAction*> playing_;
    Listener::ActionPerformer previousListenerPerformer_;
    // What the floors below reach the manager through while it lives.
    std::unique_ptr<ActionManagerLink::Manager> link_;
};

} // namespace nuvelo
