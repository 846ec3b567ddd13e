// The action manager: routing codes, requirements, queues worked off by
// passes, the vocabulary of the five performers and the developer log.
#include "app/actions/actionmanager.h"
#include "app/actions/kelcomboaction.h"

#include "app/core/action.h"
#include "app/core/labsession.h"
#include "app/actions/actionperformer.h"
#include "app/actions/actionqueue.h"
#include "tests/app/actions/action_fixtures.h"
#include "engine/core/model.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/usage/kelinstrumentationlog.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using nuvelo::Action;
using nuvelo::ActionManager;
using nuvelo::ActionQueue;
using nuvelo::LabSession;

// A performer registered under "probe": records the "id" of what it performs.
class ProbePerformer : public nuvelo::ActionPerformer
{
public:
    // Ids are joined in the order of performing, so "nowt1" means that "now" ran before "t1". The
    // callback runs inside perform, which lets a test queue more actions or set a holder while a
    // queue is being worked off.
    int perform(Action& action) override
    {
        performed += action.getParam("id").toStdString();
        if (onPerform)
            onPerform(action);
        return result;
    }
    kelStringVector actionNames() const override { return {"probe"}; }

    std::string performed;
    int result = 0;
    std::function<void(Action&)> onPerform;
};

// A queue that says when it is deleted.
class WatchedQueue : public ActionQueue
{
public:
    // The queue has neither key nor model. The flag belongs to the test and must outlive the
    // queue, since the destructor writes through the pointer.
    explicit WatchedQueue(bool* deleted) : ActionQueue(nullptr, nullptr), deleted_(deleted) {}
    ~WatchedQueue() override { *deleted_ = true; }

private:
    bool* deleted_;
};

class ActionManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The mode has to be set before instance(), because the manager picks its performers by it
        // when it is made.
        kelTools::setGuiMode(false);
        manager = ActionManager::instance();
        manager->registerAction("probe", &probe);
    }
    void TearDown() override
    {
        // The manager holds a bare pointer to probe, a member of this fixture. Releasing it here,
        // before the fixture's members are destroyed, keeps that pointer from outliving its
        // target.
        ActionManager::release();
        kelTools::setGuiMode(false);
    }

    // Returns the routing code. In these tests 0 means performed, 1 failed or dropped, 2 waiting
    // for the model, 8 unknown name, 16 requirement not met, 64 held during a load, 128 queued and
    // 256 no action in the text.
    int perform(const char* text) { return manager->performAction(text, nullptr, false); }

    ActionManager* manager = nullptr;
    ProbePerformer probe;
};

struct RouteCase {
    const char* text;
    int result;
    const char* performedAtOnce;
    const char* performedAtNextPass;
};

TEST_F(ActionManagerTest, RoutesEachTextToItsCode)
{
    kelDataHolder::setDataHolderValue("ReqA", "y");
    kelDataHolder::setDataHolderValue("ReqB", "");
    // "#" joins requirements and "+" joins the values one holder may have. ReqA is "y" and fits
    // "x+y" in both rows, so ReqB decides: it is empty, which "!" (not empty) refuses with 16 and
    // an empty value list accepts.
    const RouteCase cases[] = {
        {"action=probe*id=1", 0, "1", ""},
        {"action=probe*id=1*queue=true", 128, "", "1"},
        {"action=probe*id=1*queue=false", 0, "1", ""},
        {"action=nosuchname*id=1", 8, "", ""},
        {"nothing=here", 256, "", ""},
        {"", 256, "", ""},
        {"action=probe*id=1*reqdataholdervalue=ReqA,x+y#ReqB,!", 16, "", ""},
        {"action=probe*id=1*reqdataholdervalue=ReqA,x+y#ReqB,", 0, "1", ""},
        {"action=probe*id=1*timestep=2", 0, "1", ""}, // no model: nothing waits
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.text);
        probe.performed.clear();
        EXPECT_EQ(perform(c.text), c.result);
        EXPECT_EQ(probe.performed, c.performedAtOnce);
        probe.performed.clear();
        // An empty expected text starts with its terminating null, so a pass must report work only
        // for the queue=true row. For the others it must find nothing left behind.
        EXPECT_EQ(manager->processAllQueues(), *c.performedAtNextPass != 0);
        EXPECT_EQ(probe.performed, c.performedAtNextPass);
    }
}

TEST_F(ActionManagerTest, AFailingPerformerGivesOne)
{
    // A performer's own number is not passed on: 1, 2 and -5 all come back as 1, so callers cannot
    // tell failures apart by the code.
    for (int answer : {1, 2, -5}) {
        probe.result = answer;
        EXPECT_EQ(perform("action=probe"), 1) << answer;
    }
}

TEST_F(ActionManagerTest, ANonActionChangesNothing)
{
    // The counts are taken first to show that refused text leaves no Action object alive and adds
    // no name to the vocabulary. Model, step and queue parameters do not matter when the action
    // pair is missing.
    const int live = Action::liveCount();
    const size_t names = manager->getVocabulary().size();
    EXPECT_EQ(perform("model=Default*timestep=3*queue=true"), 256);
    EXPECT_EQ(manager->queueAction("x=1", manager->ownQueue(), false), 256);
    EXPECT_TRUE(manager->ownQueue()->empty());
    EXPECT_EQ(Action::liveCount(), live);
    EXPECT_EQ(manager->getVocabulary().size(), names);
    EXPECT_FALSE(manager->processAllQueues());
}

struct RequirementCase {
    const char* parameter;
    const char* name;
    const char* value;
    int result;
};

TEST_F(ActionManagerTest, RequirementsOnDataHoldersAndConditions)
{
    kelDataHolder::setDataHolderValue("ReqStep", "1");
    // "!" negates and "~" asks for a part of the value: "xabcx" contains "abc" and passes "~abc",
    // while "ab" fails it and passes "!~abc". Comparison is case-sensitive. An entry without a
    // comma is never met, but an empty requirement asks for nothing and passes.
    const RequirementCase cases[] = {
        {"reqdataholdervalue=ReqMode,a+b", "ReqMode", "b", 0},
        {"reqdataholdervalue=ReqMode,a+b", "ReqMode", "c", 16},
        {"reqdataholdervalue=ReqMode,!a", "ReqMode", "a", 16},
        {"reqdataholdervalue=ReqMode,!a", "ReqMode", "c", 0},
        {"reqdataholdervalue=ReqMode,~abc#ReqStep,!", "ReqMode", "xabcx", 0},
        {"reqdataholdervalue=ReqMode,~abc", "ReqMode", "ab", 16},
        {"reqdataholdervalue=ReqMode,!~abc", "ReqMode", "ab", 0},
        {"reqdataholdervalue=ReqMode,A", "ReqMode", "a", 16},
        {"reqdataholdervalue=NoComma", "ReqMode", "", 16},
        {"reqdataholdervalue=", "ReqMode", "", 0},
        {"conditions=1<2", "ReqMode", "", 0},
        {"conditions=2<1", "ReqMode", "", 16},
        // Outside the graphical application the mouse mode is not asked.
        {"requiredmousemode=draw+erase", "ReqMode", "", 0},
    };
    for (const RequirementCase& c : cases) {
        SCOPED_TRACE(c.parameter);
        // Set anew for each row, because the holder would otherwise keep the value of the row
        // before.
        kelDataHolder::setDataHolderValue(c.name, c.value);
        probe.performed.clear();
        const std::string text = std::string("action=probe*id=1*") + c.parameter;
        EXPECT_EQ(perform(text.c_str()), c.result);
        EXPECT_EQ(probe.performed, c.result == 0 ? "1" : "");
    }
}

TEST_F(ActionManagerTest, MouseModeRequirementInTheGraphicalApplication)
{
    // The manager was made in SetUp outside the graphical mode and keeps those performers; the
    // switch here matters because the mode is asked again when an action is performed.
    kelTools::setGuiMode(true);
    struct Case {
        const char* mode;
        const char* text;
        int result;
    };
    // Unlike holder values, mode names match without regard to case. Either "," or "+" separates
    // them, but in "select+draw,erase", which mixes both, select is not found.
    const Case cases[] = {
        {"select", "action=probe*requiredmousemode=draw,Select", 0},
        {"select", "action=probe*requiredmousemode=draw+select", 0},
        {"select", "action=probe*requiredmousemode=draw+erase", 16},
        {"select", "action=probe*requiredmousemode=select+draw,erase", 16},
        // The current mode is the one the user chose, its argument aside.
        {"pencil:red", "action=probe*requiredmousemode=draw,pencil", 0},
        {"pencil:red", "action=probe*requiredmousemode=select", 16},
        {"trash", "action=probe*requiredmousemode=tree+trash", 0},
        {"trash", "action=probe*requiredmousemode=Select", 16},
    };
    for (const Case& c : cases) {
        kelTools::setMouseMode(c.mode);
        EXPECT_EQ(perform(c.text), c.result) << c.mode << " " << c.text;
    }
    // The mouse mode is static and TearDown does not reset it.
    kelTools::setMouseMode("select");
}

TEST_F(ActionManagerTest, PausedQueuesHoldEverythingWithoutNopause)
{
    manager->queuesPaused = true;
    // The pause turns an ordinary action into a queued one, code 128, although nothing in its text
    // asks for a queue; nopause=true goes past it and runs at once.
    EXPECT_EQ(perform("action=probe*id=q"), 128);
    EXPECT_EQ(perform("action=probe*id=n*nopause=true"), 0);
    EXPECT_EQ(probe.performed, "n");
    EXPECT_FALSE(manager->processAllQueues()); // paused: nothing is worked off
    EXPECT_EQ(probe.performed, "n");
    manager->queuesPaused = false;
    // The pause only delayed "q": it was kept through the refused pass and now runs after "n".
    EXPECT_TRUE(manager->processAllQueues());
    EXPECT_EQ(probe.performed, "nq");
}

TEST_F(ActionManagerTest, LoadingHoldsActionsAndALoadWaitsForTheLoadToEnd)
{
    // The lab session's load mark, as the loader holds it for a load.
    auto load = std::make_unique<LabSession::Load>();
    // Both get 64 and go into the manager's own queue. The difference shows at the next pass,
    // which performs the probe while the load still lasts but leaves loadexperiment waiting.
    EXPECT_EQ(perform("action=probe*id=h"), 64);
    EXPECT_EQ(perform("action=loadexperiment*lab=x"), 64);
    EXPECT_EQ(probe.performed, "");
    manager->processAllQueues();
    EXPECT_EQ(probe.performed, "h");
    ASSERT_EQ(manager->ownQueue()->size(), 1u);
    EXPECT_EQ((*manager->ownQueue())[0]->getName(), "loadexperiment");
    // Destroying the object ends the load, and the next pass then takes the waiting loadexperiment
    // off the queue.
    load.reset();
    manager->processAllQueues();
    EXPECT_TRUE(manager->ownQueue()->empty());
}

TEST_F(ActionManagerTest, WithoutAManagerNothingIsPerformed)
{
    ActionManager::release();
    // existing() only looks and makes no manager, whereas instance() would create one and spoil
    // the check.
    EXPECT_EQ(ActionManager::existing(), nullptr);
    EXPECT_EQ(nuvelo::ActionSink::instance(), nullptr);
    // Without a manager the static call answers 1, the same code as a failed action.
    EXPECT_EQ(ActionManager::performActionStatic("action=debugprint"), 1);
    // Stored in the fixture again, as the old pointer is no longer valid. The new manager does not
    // know the probe, so a built-in action is used below.
    manager = ActionManager::instance();
    EXPECT_EQ(nuvelo::ActionSink::instance(), manager);
    EXPECT_EQ(ActionManager::performActionStatic("action=debugprint"), 0);
}

TEST_F(ActionManagerTest, ActionsOfAStepWaitForTheModel)
{
    TestDirectory directory;
    Vantor::Model pond;
    Vantor::Model lake;
    loadPond(pond, "Pond");
    loadPond(lake, "Lake");
    directory.models = {{"Pond", &pond}, {"Lake", &lake}};
    // The directory answers an empty id with this one, so actions that name no model are judged by
    // the Pond.
    directory.defaultId = "Pond";
    // Actions that wait for a model need a queue filed for it. The Lake has none, so its action
    // below is dropped with 1.
    manager->fileQueue(new ActionQueue(&pond, &pond)); // the lake has none
    pond.setTimestep(3);

    EXPECT_EQ(perform("action=probe*id=now"), 0); // the default model is idle
    // Queued at step 3, t5 stays through the passes at steps 3 and 4 and runs at 5. The action for
    // step 1 is already past, yet it too is queued with code 2 and runs at the first pass.
    EXPECT_EQ(perform("action=probe*id=t5*timestep=5*model=Pond"), 2);
    EXPECT_EQ(perform("action=probe*id=t1*timestep=1"), 2);
    EXPECT_EQ(perform("action=probe*id=lake*model=Lake"), 1); // dropped
    manager->processAllQueues();
    EXPECT_EQ(probe.performed, "nowt1");
    pond.setTimestep(4);
    manager->processAllQueues();
    EXPECT_EQ(probe.performed, "nowt1");
    pond.setTimestep(5);
    manager->processAllQueues();
    EXPECT_EQ(probe.performed, "nowt1t5");
    pond.setTimestep(7); // already past the step: still queued, run at the next pass
    EXPECT_EQ(perform("action=probe*id=late*timestep=5"), 2);
    EXPECT_EQ(probe.performed, "nowt1t5");
    manager->processAllQueues();
    EXPECT_EQ(probe.performed, "nowt1t5late");

    // While the model is in the middle of a step, even an action without a timestep waits, and
    // passes leave it in the queue until the mark is taken away.
    pond.setIsProcessingStep(true);
    EXPECT_EQ(perform("action=probe*id=busy*model=default"), 2);
    manager->processAllQueues();
    EXPECT_EQ(probe.performed, "nowt1t5late");
    pond.setIsProcessingStep(false);
    manager->processAllQueues();
    EXPECT_EQ(probe.performed, "nowt1t5latebusy");
    EXPECT_TRUE(manager->queueFor(&pond)->empty());
}

TEST_F(ActionManagerTest, ActionsArrivingDuringARunRunInTheSamePassButNotForever)
{
    auto* queue = new ActionQueue(nullptr, nullptr);
    manager->fileQueue(queue);
    bool again = true;
    // By the time anything runs, again is false, so only id 1 queues a follow-up. Id 2 queues
    // nothing, and the pass ends with "12".
    probe.onPerform = [&](Action& action) {
        if (action.getParam("id") == "1" || again)
            manager->queueAction("action=probe*id=2", queue, false);
    };
    again = false;
    manager->queueAction("action=probe*id=1", queue, false);
    EXPECT_TRUE(manager->processAllQueues());
    EXPECT_EQ(probe.performed, "12");

    // An action that queues itself again each time ends the pass all the
    // same; the rest waits for the next pass.
    auto* selfish = new ActionQueue(nullptr, nullptr);
    // A fresh queue is used because the first has been worked off and, having no key, counts as
    // finished.
    manager->fileQueue(selfish);
    probe.performed.clear();
    probe.onPerform = [&](Action&) { manager->queueAction("action=probe*id=s", selfish, false); };
    manager->queueAction("action=probe*id=s", selfish, false);
    EXPECT_TRUE(manager->processAllQueues());
    EXPECT_FALSE(probe.performed.empty());
    // Each run queues exactly one successor, so one action is left wherever the manager ends the
    // pass. The test does not fix how many runs a pass allows, only that it stops.
    EXPECT_EQ(selfish->size(), 1u);
    const size_t afterFirst = probe.performed.size();
    EXPECT_TRUE(manager->processAllQueues());
    EXPECT_GT(probe.performed.size(), afterFirst);
}

TEST_F(ActionManagerTest, KillHolderEmptiesTheQueueBetweenActions)
{
    auto* queue = new ActionQueue(nullptr, nullptr);
    queue->killHolderName = "Story-Kill";
    manager->fileQueue(queue);
    // A value left from an earlier run must not kill this one: the start of the run resets it, so
    // actions 1 and 2 are still performed.
    kelDataHolder::setDataHolderValue("Story-Kill", "true"); // reset when the run starts
    for (const char* text : {"action=probe*id=1", "action=probe*id=2", "action=probe*id=3"})
        manager->queueAction(text, queue, false);
    // The holder is looked at between actions. Action 2 sets it and finishes normally, and action
    // 3 is then thrown away unperformed. "True" with a capital counts as well.
    probe.onPerform = [](Action& action) {
        if (action.getParam("id") == "2")
            kelDataHolder::setDataHolderValue("Story-Kill", "True");
    };
    const int live = Action::liveCount();
    manager->processAllQueues();
    EXPECT_EQ(probe.performed, "12");
    EXPECT_TRUE(queue->empty()); // dead now, deleted at the next idle pass
    // The count was taken with three actions queued, and all three are gone: two performed, one
    // discarded.
    EXPECT_EQ(Action::liveCount(), live - 3);
}

TEST_F(ActionManagerTest, ASequentialQueueStopsAtTheFirstActionNotDue)
{
    Vantor::Model pond;
    loadPond(pond, "Pond");
    // Combo actions keep their arrival order in a queue.
    kelComboAction combo;
    // Action b waits for step 5. A sequential queue stops there and holds back c, although c is
    // due, giving "a"; the other kind passes over b and gives "ac".
    for (bool sequential : {true, false}) {
        SCOPED_TRACE(sequential);
        probe.performed.clear();
        auto* queue = new ActionQueue(&pond, nullptr);
        queue->sequential = sequential;
        for (const char* text : {"action=probe*id=a", "action=probe*id=b*timestep=5",
                                 "action=probe*id=c"}) {
            Action* action = Action::fromText(text);
            // Has to be set before insert, which places the action by it. The combo action is
            // declared outside the loop and so outlives the actions that point to it.
            action->setComboAction(&combo);
            queue->insert(action);
        }
        manager->fileQueue(queue);
        manager->processAllQueues();
        EXPECT_EQ(probe.performed, sequential ? "a" : "ac");
        // b is still waiting, so the queue is released before the next round files its own.
        manager->releaseQueue(queue);
    }
}

TEST_F(ActionManagerTest, RemovesOnlyActionsThatWaitForAStep)
{
    Vantor::Model pond;
    loadPond(pond, "Pond");
    auto* queue = new ActionQueue(&pond, &pond);
    manager->fileQueue(queue);
    // Step 0 is a real step and c goes with the others; only an action with no timestep at all,
    // like b, stays.
    for (const char* text : {"action=probe*id=a*timestep=5", "action=probe*id=b",
                             "action=probe*id=c*timestep=0"})
        manager->queueAction(text, queue, false);
    // The manager's own queue is searched too, so the three removed are a, c and d.
    manager->queueAction("action=probe*id=d*timestep=2", manager->ownQueue(), false);
    const int live = Action::liveCount();
    manager->removeTimestepActions();
    ASSERT_EQ(queue->size(), 1u);
    EXPECT_EQ((*queue)[0]->getParam("id"), "b");
    EXPECT_TRUE(manager->ownQueue()->empty());
    EXPECT_EQ(Action::liveCount(), live - 3);
}

TEST(ActionManagerQueues, FinishedKeylessQueuesAreDeletedUnlessDisabled)
{
    for (const char* disabled : {"false", "true"}) {
        SCOPED_TRACE(disabled);
        // This test makes its own manager in each round, once the property has its value, and does
        // not use the fixture.
        kelProperty::setProperty("disable.queue.deletion", disabled);
        ActionManager* manager = ActionManager::instance();
        bool deleted = false;
        auto* queue = new WatchedQueue(&deleted);
        manager->fileQueue(queue);
        manager->queueAction("action=debugprint", queue, false);
        // Emptying a keyless queue only marks it dead. Deletion waits for a pass that finds no
        // work, so the flag must still be false after this one.
        EXPECT_TRUE(manager->processAllQueues()); // performed; the queue dies
        EXPECT_FALSE(deleted);
        // The manager serves as the key of its own queue.
        EXPECT_EQ(manager->queueFor(manager), manager->ownQueue());
        EXPECT_FALSE(manager->processAllQueues()); // an idle pass deletes the dead
        EXPECT_EQ(deleted, std::string(disabled) == "false");
        ActionManager::release();
        // Asked only after release(), so a queue freed by then has set the flag and is not deleted
        // twice.
        if (!deleted)
            delete queue; // what the disabled setting leaves behind
    }
    kelProperty::setProperty("disable.queue.deletion", "false");
}

TEST(ActionManagerVocabulary, FivePerformersRegisterTheirNamesByMode)
{
    struct Owner {
        const char* name;
        size_t performer; // index in creation order
    };
    // Creation order: HTML, content, interface, application, model.
    const Owner owners[] = {
        {"loadhtmlpage", 0},   {"kelhtmlobject", 0},  {"splitcontent", 1}, {"restlogs", 1},
        {"maximizeview", 2},   {"accessmenu", 2},     {"runsimulation", 3}, {"networkcheck", 3},
        {"debugprint", 3},     {"enableimmigrationrules", 4}, {"restoresimdata", 4},
    };
    // Names per performer in creation order. They add up to 10 + 12 + 112 + 53 + 54 = 241 in the
    // graphical mode; without HTML and interface, 12 + 53 + 54 = 119 remain. A new action name
    // changes its performer's number and the totals it is part of.
    const size_t sizes[] = {10, 12, 112, 53, 54};
    for (bool gui : {true, false}) {
        SCOPED_TRACE(gui);
        kelTools::setGuiMode(gui);
        ActionManager* manager = ActionManager::instance();
        const auto& performers = manager->getPerformers();
        // Must hold before the loops below index the list.
        ASSERT_EQ(performers.size(), gui ? 5u : 4u);
        EXPECT_EQ(manager->getVocabulary().size(), gui ? 241u : 119u);
        for (const Owner& owner : owners) {
            // Outside it the HTML performer is made but registers nothing,
            // and there is no interface performer.
            const bool guiOnly = owner.performer == 0 || owner.performer == 2;
            nuvelo::ActionPerformer* expected = nullptr;
            if (gui)
                expected = performers[owner.performer];
            else if (!guiOnly)
                expected = performers[owner.performer - (owner.performer > 2 ? 1 : 0)];
            // Without the interface performer the later ones move down a place, application from 3
            // to 2 and model from 4 to 3, while content stays at 1. A name that is not registered
            // gives null.
            EXPECT_EQ(manager->performerFor(owner.name), expected) << owner.name;
        }
        if (gui) {
            for (size_t i = 0; i < 5; ++i)
                EXPECT_EQ(performers[i]->actionNames().size(), sizes[i]) << i;
        }
        // The next round needs a new manager, since performers are chosen when it is made.
        ActionManager::release();
    }
}

TEST(ActionManagerVocabulary, AnswersOfNamesWithAndWithoutHandlers)
{
    kelTools::setGuiMode(false);
    ActionManager* manager = ActionManager::instance();
    // 8 means that no performer knows the name, 1 that one was found but did not succeed. Names
    // are case-sensitive, so "Debugprint" is unknown. showview gives 8 here and 1 further down,
    // where the graphical mode adds its performer.
    const std::pair<const char*, int> cases[] = {
        {"action=debugprint", 0},     {"action=editwithcodeblocks", 0},
        {"action=test", 1},           {"action=copyfile", 1},
        {"action=preparechapter", 0}, {"action=setparameter", 1},
        {"action=showview", 8},       {"action=loadhtmlpage", 8},
        {"action=Debugprint", 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager->performAction(c.first, nullptr, false), c.second) << c.first;
    ActionManager::release();
    kelTools::setGuiMode(true);
    manager = ActionManager::instance();
    EXPECT_EQ(manager->performAction("action=showview", nullptr, false), 1);
    EXPECT_EQ(manager->performAction("action=loadflash", nullptr, false), 0);
    ActionManager::release();
    kelTools::setGuiMode(false);
}

TEST(ActionManagerLog, DeveloperModeLogsEachPerformedActionWithSecretsMasked)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const kelString path = kelString::fromQString(folder.path()) + "/actions.log";
    QFile stale(path.toQString());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Old content that must be gone afterwards: the first line read back is the header of the new
    // log.
    stale.write("old run\n");
    stale.close();

    kelProperty::setProperty("dev.mode", "true");
    // The first folder does not exist, so the log must land in the second. Mode and folders are
    // set before the manager is made, and its log path is checked right after that.
    ActionManager::setActionLogFolders({"/no/such/folder", kelString::fromQString(folder.path())});
    ActionManager* manager = ActionManager::instance();
    EXPECT_EQ(manager->getActionLogPath(), path);
    manager->performAction("action=debugprint*password=hunter2*model=Default", nullptr, false);
    manager->performAction("action=nosuchname", nullptr, false); // logged, then 8
    // Its requirement has no comma and is never met, so the action is not performed and leaves no
    // line in the log.
    manager->performAction("action=debugprint*reqdataholdervalue=NoComma", nullptr, false);
    // Ends the manager before the file is read back.
    ActionManager::release();
    kelProperty::setProperty("dev.mode", "false");
    ActionManager::setActionLogFolders({});

    QFile log(path.toQString());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(log.readAll()).split('\n');
    // Header, empty line, the performed action, the unknown one, its reason, and the empty piece
    // after the last line break: six.
    ASSERT_EQ(lines.size(), 6) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "Action Log");
    EXPECT_EQ(lines[1], "");
    const QRegularExpression stamp(R"(^\[\d{4}-\d\d-\d\d_\d\d\.\d\d\.\d\d\] )");
    EXPECT_TRUE(stamp.match(lines[2]).hasMatch()) << lines[2].toStdString();
    // The stamp takes 22 characters: two brackets, ten for the date, an underscore, eight for the
    // time and a space. The parameters follow in key order, which puts model before password.
    EXPECT_EQ(lines[2].mid(22), "action=debugprint*model=Default*password=***");
    EXPECT_EQ(lines[3].mid(22), "action=nosuchname");
    // and why it did nothing
    EXPECT_EQ(lines[4].mid(22), "Action \"nosuchname\": unknown action name");
    EXPECT_EQ(lines[5], "");
}

TEST(ActionManagerLog, UsageRecordsMaskSecretsAndHonourTheSwitches)
{
    kelInstrumentationLog& recorder = kelInstrumentationLog::instance();
    ActionManager* manager = ActionManager::instance();
    const std::pair<const char*, const char*> switches[] = {
        {"instrumentation.disabled", "false"}, {"instrumentation.disabled", "true"},
        {"disable.instrumentation", "true"}};
    for (const auto& setting : switches) {
        SCOPED_TRACE(std::string(setting.first) + "=" + setting.second);
        // Both switches go back to false first, so that the row's own setting alone decides and
        // nothing carries over from the row before.
        kelProperty::setProperty("instrumentation.disabled", "false");
        kelProperty::setProperty("disable.instrumentation", "false");
        kelProperty::setProperty(setting.first, setting.second);
        recorder.startSceneList("Intro");
        manager->performAction("action=debugprint*record=Yes*password=hunter2*user=ann", nullptr,
                               false);
        manager->performAction("action=debugprint*record=no*user=bob", nullptr, false);
        std::unique_ptr<kelXMLElement> block(
            recorder.buildEventDataBlock({}, {}, kelInstrumentationLog::kAllEvents));
        // Only the first row has the value "false"; either switch set to "true" stops recording,
        // and then there is no block at all.
        const bool recording = std::string(setting.second) == "false";
        ASSERT_EQ(block != nullptr, recording);
        if (!block)
            continue;
        const std::string xml = block->toXMLString().toStdString();
        // The masked parameter keeps its name and loses only its value, while user is recorded in
        // clear.
        EXPECT_NE(xml.find(R"("password"><![CDATA[***]]>)"), std::string::npos) << xml;
        EXPECT_NE(xml.find(R"("user"><![CDATA[ann]]>)"), std::string::npos) << xml;
        EXPECT_EQ(xml.find("hunter2"), std::string::npos) << xml;
        // The second action said record=no, so nothing of it may appear, even with recording on.
        EXPECT_EQ(xml.find("bob"), std::string::npos) << xml;
    }
    kelProperty::setProperty("instrumentation.disabled", "false");
    kelProperty::setProperty("disable.instrumentation", "false");
    // The recorder is shared by the whole process, so the scene list and both switches are reset
    // for later tests.
    recorder.startSceneList("");
    ActionManager::release();
}

TEST(ActionManagerLog, NoLogOutsideDeveloperMode)
{
    kelProperty::setProperty("dev.mode", "false");
    ActionManager* manager = ActionManager::instance();
    EXPECT_EQ(manager->getActionLogPath(), "");
    // Without a log file logAction writes nothing and says so by returning false.
    EXPECT_FALSE(manager->logAction("action=x"));
    ActionManager::release();
}

} // namespace
