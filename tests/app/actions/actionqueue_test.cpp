// Action queues: ordering, loop expansion, ownership, holding during a run and
// the reaction to a deleted model.
#include "app/actions/actionqueue.h"
#include "app/actions/kelcomboaction.h"

#include "app/core/action.h"
#include "engine/core/model.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using nuvelo::Action;
using nuvelo::ActionQueue;

// The caller owns the result until it hands it to a queue. A text that does not parse is reported
// without stopping the test and null is returned, since gtest's fatal assertions cannot be used in
// a function that returns a value.
Action* make(const char* text)
{
    Action* action = Action::fromText(text);
    EXPECT_TRUE(action) << text;
    return action;
}

// The "id" of each queued action, joined by ",".
std::string ids(const std::vector<Action*>& actions)
{
    std::string out;
    for (const Action* action : actions) {
        if (!out.empty())
            out += ",";
        out += action->getParam("id").toStdString();
    }
    return out;
}

// The queue only compares an action's combo; an empty one serves.
kelComboAction* someCombo()
{
    // Static, so the pointer stays valid for as long as any action or queue holds it.
    static kelComboAction combo;
    return &combo;
}

TEST(ActionQueueOrder, SortsByTimestepKeepingArrivalOrderOfEqualSteps)
{
    ActionQueue queue(nullptr, nullptr);
    for (const char* text : {"action=x*id=a*timestep=5", "action=x*id=b*timestep=3",
                             "action=x*id=c", "action=x*id=d*timestep=3"})
        EXPECT_TRUE(queue.insert(make(text)));
    // c has no timestep and goes ahead of the steps at 3; b and d share step 3 and stay in the
    // order they came; a at 5 is last.
    EXPECT_EQ(ids(queue), "c,b,d,a");
}

TEST(ActionQueueOrder, ComboActionsKeepArrivalOrder)
{
    ActionQueue queue(nullptr, nullptr);
    queue.insert(make("action=x*id=late*timestep=9"));
    Action* combo = make("action=x*id=combo*timestep=1");
    combo->setComboAction(someCombo());
    queue.insert(combo);
    queue.insert(make("action=x*id=plain*timestep=0"));
    // The combo action has step 1 but stays behind "late" at step 9, because it is appended and
    // not sorted. The plain action at step 0 is still sorted, and goes in front of both.
    EXPECT_EQ(ids(queue), "plain,late,combo");
}

TEST(ActionQueueLoops, CompositeFilesCopiesForEveryRoundAndEachIsDeletedOnce)
{
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
        "<Action><Loops>2</Loops><Action>action=x*id=A</Action>"
        "<Action>action=x*id=B</Action></Action>",
        false, false));
    ASSERT_TRUE(element);
    const int before = Action::liveCount();
    {
        ActionQueue queue(nullptr, nullptr);
        auto* composite = new Action(element.get());
        // Kept only to compare addresses: insert deletes the composite together with its
        // sub-actions, so this pointer must not be followed afterwards.
        const Action* firstSub = composite->getSubActions()[0];
        EXPECT_FALSE(queue.insert(composite)); // not filed itself, and deleted
        EXPECT_EQ(ids(queue), "A,B,A,B");
        EXPECT_NE(queue[0], firstSub);
        EXPECT_NE(queue[0], queue[2]);
        // Two rounds of two sub-actions leave four copies alive; the composite and its two
        // originals no longer count.
        EXPECT_EQ(Action::liveCount(), before + 4);
    }
    // Leaving the block destroys the queue, which deletes the four copies it owns, so the count
    // returns to its start.
    EXPECT_EQ(Action::liveCount(), before);
}

TEST(ActionQueueLoops, CopiesKeepTheirParentsStepAfterTheParentIsGone)
{
    const int before = Action::liveCount();
    ActionQueue queue(nullptr, nullptr);
    Action* parent = make("action=x*id=P*timestep=10");
    // The plus sign makes the step relative to the parent: 10 + 5 = 15. D's step has no sign and
    // stands as it is, so the order is D at 2, P at 10, C at 15.
    parent->addSubAction(make("action=x*id=C*timestep=+5"));
    parent->addSubAction(make("action=x*id=D*timestep=2"));
    EXPECT_TRUE(queue.insert(parent));
    EXPECT_EQ(ids(queue), "D,P,C");
    // take hands the action over without deleting it, so the caller must. Afterwards index 1 is C,
    // whose link to the parent has to be cleared while its step stays 15.
    delete queue.take(1); // the parent runs first and is deleted
    EXPECT_EQ(queue[1]->getParent(), nullptr);
    EXPECT_EQ(queue[1]->getTimestep(), 15);
    queue.clear();
    EXPECT_EQ(Action::liveCount(), before);
}

TEST(ActionQueueLoops, NoRoundsForZeroOrNegativeCounts)
{
    for (const char* loops : {"0", "-2"}) {
        const std::string xml = std::string("<Action><Loops>") + loops +
                                "</Loops><Action>action=x*id=A</Action></Action>";
        std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(xml.c_str(), false, false));
        ActionQueue queue(nullptr, nullptr);
        queue.insert(new Action(element.get()));
        // A count of 0 or -2 files nothing, and the composite itself is not filed either.
        EXPECT_TRUE(queue.empty()) << loops;
    }
}

TEST(ActionQueueRun, InsertionsDuringARunWaitUntilItEnds)
{
    ActionQueue queue(nullptr, nullptr);
    queue.insert(make("action=x*id=a*timestep=4"));
    queue.running = true;
    // insert answers true although the action is only held: the visible queue still reads "a".
    // Releasing sorts it in by its step, so b at 1 lands before a at 4.
    EXPECT_TRUE(queue.insert(make("action=x*id=b*timestep=1")));
    EXPECT_EQ(ids(queue), "a");
    EXPECT_FALSE(queue.releaseHeldActions()); // still running
    queue.running = false;
    EXPECT_TRUE(queue.releaseHeldActions());
    EXPECT_EQ(ids(queue), "b,a");
    EXPECT_TRUE(queue.getHeldActions().empty());
    // False also means that there was nothing left to release, not only that a run is going on.
    EXPECT_FALSE(queue.releaseHeldActions());
}

TEST(ActionQueueModel, ForgetsOnlyItsOwnDeletedModel)
{
    Vantor::Model model;
    ASSERT_TRUE(model.setModelName("Pond"));
    ActionQueue queue(&model, &model);
    queue.insert(make("action=x*id=a"));
    // The name must match exactly, including case, so "pond" leaves the model in place. The
    // matching name comes last because the queue has no model to keep after it.
    const std::pair<const char*, bool> events[] = {{"Lake", true}, {"pond", true}, {"Pond", false}};
    for (const auto& e : events) {
        Broadcaster::broadcastGlobal("ModelDeleted", "ALL_MODELS", {{"model", e.first}});
        EXPECT_EQ(queue.getModel() != nullptr, e.second) << e.first;
    }
    // The key still holds the old address after the model is forgotten, and the queued actions
    // stay as well.
    EXPECT_EQ(queue.getKey(), &model);
    EXPECT_EQ(ids(queue), "a");
}

} // namespace
