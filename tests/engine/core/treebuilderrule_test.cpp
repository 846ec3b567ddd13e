/*
 * Exercises a rule that grows a tree of populations: fish are split off into empty sites and their
 * traits change between splits. Each test sets the parameters, runs step 0 to make the plan, and
 * then runs single later steps or reads the planned times directly. The plan holds split times,
 * change times, pairs of sister sites and the traits already changed or not yet changed. Unless a
 * test says otherwise the tree lasts 1000 steps with a buffer of 20, which is where bounds such as
 * 980 and 960 come from. The last test lets a model step the rule itself instead of calling it
 * directly.
 */
#include "engine/core/treebuilderrule.h"

#include "engine/core/fentree.h"
#include "tests/engine/support/modelrule_doubles.h"
#include "toolkit/io/kelbinaryobject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>

namespace {

using namespace Vantor;
using namespace ModelRuleDoubles;
using Times = std::list<TreeBuilderRule::Time>;

// Two fish start in A, so B and C are empty and at most two splits can take place. Two are needed
// so that one stays behind when the other is moved.
struct TreeTest : ::testing::Test {
    explicit TreeTest(std::vector<std::string> sites = {"A", "B", "C"})
        : world(sites), rule("Tree Builder", "tree", &world.model)
    {
        world.addFish("A");
        world.addFish("A");
    }
    // The text is a species, a colon and its traits separated by commas. Colour is discrete and
    // Marks is a number. ASSERT_TRUE returns only from this helper, so a failure here is reported
    // but does not stop the calling test.
    void evolve(const char* text = "Fish:Colour,Marks")
    {
        ASSERT_TRUE(setText(rule, "Evolving species and traits", text));
    }
    // Sets the step before running the rule, which reads it from the world's data.
    void runAt(uint32_t timestep)
    {
        world.at(timestep);
        rule.doRule(world.data());
    }

    // Must stay above the rule, whose constructor is given the address of this world's model.
    RuleWorld world;
    TreeBuilderRule rule;
};

// The only site is occupied, so no split can be planned and trait changes can be checked on their
// own.
struct OneSiteTree : TreeTest {
    OneSiteTree() : TreeTest({"A"}) {}
};

// The species text is left unset, so the run at step 0 makes no plan: no traits, no active site
// and a split time of 0.
TEST_F(TreeTest, DoesNothingWithoutAnEvolvingSpecies)
{
    runAt(0);
    EXPECT_TRUE(rule.getUnchangedTraits().empty());
    EXPECT_EQ(rule.getActiveSite(), nullptr);
    EXPECT_EQ(rule.getNextSplitTime(), 0u);
}

TEST_F(OneSiteTree, WithoutEmptySitesNoSplitIsPlannedAndTheIntervalIsTheBuffer)
{
    evolve();
    // span 40, interval = buffer 20: every change time is 20 + an offset
    // below 40 - 2 * 20 = 0, so only one of the two wanted times exists and
    // the draw ends with it.
    ASSERT_TRUE(setInt(rule, "Total timesteps for tree", 60));
    runAt(0);
    EXPECT_TRUE(rule.getPlannedSplitTimes().empty());
    EXPECT_EQ(rule.getNextSplitTime(), 0u);
    // The active site is the one that holds the evolving species, here the only site there is.
    EXPECT_EQ(rule.getActiveSite(), world.site("A"));
    EXPECT_EQ(rule.getNextChangeTime(), 20u);
    EXPECT_TRUE(rule.getChangeTimes().empty());
    // Only the discrete trait may change.
    ASSERT_EQ(rule.getUnchangedTraits().size(), 1u);
    EXPECT_EQ(rule.getUnchangedTraits().front(), world.colour);
}

// The fraction is cut off, not rounded, so 10.9 becomes 10. The times are also sorted: 5 comes
// second in the text but is the next split, and 10 waits in the list. Given times replace the
// planned ones, which stay empty.
TEST_F(TreeTest, GivenSplitTimesAreTruncatedAndTakenInOrder)
{
    evolve();
    ASSERT_TRUE(setText(rule, "Split times", "10.9,5"));
    runAt(0);
    EXPECT_EQ(rule.getNextSplitTime(), 5u);
    EXPECT_EQ(rule.getGivenSplitTimes(), (Times{10}));
    EXPECT_TRUE(rule.getPlannedSplitTimes().empty());
}

TEST_F(TreeTest, PlannedSplitsFallInTheirIntervals)
{
    evolve();
    // Two empty sites: span 980, interval 490. With the whole interval
    // excluded the split falls on its upper bound.
    ASSERT_TRUE(setFloat(rule, "No-split fraction", 1.0f));
    runAt(0);
    EXPECT_EQ(rule.getNextSplitTime(), 490u);
    EXPECT_EQ(rule.getPlannedSplitTimes(), (Times{980}));

    // With none excluded it falls anywhere in the first interval, later
    // steps more likely.
    for (int32_t s = 1; s <= 20; ++s) {
        seed(s);
        // A fresh rule for each seed makes its own plan. The world still stands at step 0 from the
        // run above, so doRule can be called directly.
        TreeBuilderRule free("Tree Builder", "free", &world.model);
        ASSERT_TRUE(setText(free, "Evolving species and traits", "Fish:Colour"));
        free.doRule(world.data());
        EXPECT_LT(free.getNextSplitTime(), 490u) << s;
        EXPECT_EQ(free.getPlannedSplitTimes(), (Times{980})) << s;
    }
}

// The offset is drawn below 980 - 2 * 20 = 940 and 20 is added, which gives 20 to 959. Of the two
// times the earlier is the next change, and the list holds the other.
TEST_F(OneSiteTree, RandomChangeTimesLieTheBufferApart)
{
    // No empty site and one discrete trait: two change times in 20 .. 959.
    for (int32_t s = 1; s <= 10; ++s) {
        seed(s);
        TreeBuilderRule tree("Tree Builder", "t", &world.model);
        ASSERT_TRUE(setText(tree, "Evolving species and traits", "Fish:Colour"));
        tree.doRule(world.data());
        ASSERT_EQ(tree.getChangeTimes().size(), 1u) << s;
        const uint32_t first = tree.getNextChangeTime();
        const uint32_t second = tree.getChangeTimes().front();
        EXPECT_GE(first, 20u);
        EXPECT_GE(second, first + 20u) << s;
        EXPECT_LT(second, 960u);
    }
}

// Both traits could change, but a maximum of 0 leaves the next change time at 0 and the list
// empty.
TEST_F(OneSiteTree, NoRandomChangeWhenNoneIsAllowed)
{
    evolve();
    ASSERT_TRUE(setInt(rule, "Max number of random trait changes", 0));
    runAt(0);
    EXPECT_EQ(rule.getNextChangeTime(), 0u);
    EXPECT_TRUE(rule.getChangeTimes().empty());
}

// Split and change times are given, not drawn, so the split is known to be at 100. With the buffer
// of 20 the guarded stretch begins at 80, and the five steps after the split end at 105. The
// change at 500 and the missing change after the split keep other times out of the way.
TEST_F(TreeTest, ACandidateBeforeTheSplitMovesOutOfTheBuffer)
{
    evolve();
    ASSERT_TRUE(setText(rule, "Split times", "100"));
    ASSERT_TRUE(setText(rule, "Trait change times", "500"));
    runAt(0);
    ASSERT_EQ(rule.getNextSplitTime(), 100u);
    ASSERT_EQ(rule.getPostSplitChangeTime(), 0u);

    struct Case { uint32_t candidate; uint32_t now; uint32_t expected; };
    const Case cases[] = {
        {90, 10, 80},   // room before the buffer: moved to its start
        {90, 85, 105},  // too late for that: after the split
        {102, 10, 105}, // inside the split's own five steps
        {50, 10, 50},   // clear of everything
        {3, 10, 3},     // already past
        {200, 10, 200}, // after the split
    };
    for (const Case& c : cases) {
        // settleChangeTime changes its argument in place, so it works on a copy of the candidate.
        TreeBuilderRule::Time time = c.candidate;
        EXPECT_TRUE(rule.settleChangeTime(time, c.now)) << c.candidate;
        EXPECT_EQ(time, c.expected) << c.candidate << " at " << c.now;
    }
}

// Pushing from 105 makes 105 + 20 = 125 the earliest place for the first later change, so 120
// moves there. The change at 400 is already more than 20 beyond 125 and stays. The split at 1000
// is too far away to matter.
TEST_F(TreeTest, PushingLaterChangesKeepsThemTheBufferApart)
{
    evolve();
    ASSERT_TRUE(setText(rule, "Split times", "1000"));
    ASSERT_TRUE(setText(rule, "Trait change times", "110,120,400"));
    runAt(0);
    // 110 became the next change; 120 and 400 remain.
    ASSERT_EQ(rule.getNextChangeTime(), 110u);
    ASSERT_EQ(rule.getChangeTimes(), (Times{120, 400}));
    rule.pushLaterChanges(105);
    EXPECT_EQ(rule.getChangeTimes(), (Times{125, 400}));
}

// A total of 60 fixes the change at step 20, as worked out above, so no seed is needed. Once
// changed, the trait passes from the unchanged list to the changed one, and with nothing left to
// change the next time is 0.
TEST_F(OneSiteTree, ATraitWithTwoStatesChangesToTheOther)
{
    evolve();
    ASSERT_TRUE(setInt(rule, "Total timesteps for tree", 60));
    runAt(0);
    ASSERT_EQ(rule.getNextChangeTime(), 20u);
    runAt(20);
    IndividualImp* first = world.site("A")->getIndividuals(world.species)->front();
    EXPECT_EQ(first->getDiscreteTraitValue(world.colour), "B");
    EXPECT_TRUE(rule.getUnchangedTraits().empty());
    EXPECT_EQ(rule.getChangedTraits(), std::vector<Trait*>{world.colour});
    EXPECT_EQ(rule.getNextChangeTime(), 0u);
}

// The model is told to refuse, and its count of 1 shows that the change was really attempted. A
// trait moves to the changed list only when the model accepts, so Colour stays where it was.
TEST_F(OneSiteTree, ARefusedChangeLeavesTheTraitUnchanged)
{
    evolve();
    ASSERT_TRUE(setInt(rule, "Total timesteps for tree", 60));
    world.model.refuseTraitChanges = true;
    runAt(0);
    runAt(20);
    EXPECT_EQ(world.model.discreteSets, 1);
    EXPECT_EQ(rule.getUnchangedTraits().size(), 1u);
    EXPECT_TRUE(rule.getChangedTraits().empty());
}

// The first list names the sites and the second gives the trait its states, here a single one.
struct OneStateTree : ::testing::Test {
    RuleWorld world{{"A"}, {"A"}};
};

// The fish already holds the only state, so there is nothing to change to. Unlike the refused
// change above, the model is not even asked: its count stays 0 while the trait remains unchanged.
TEST_F(OneStateTree, AOneStateTraitThatHoldsItsStateNeverChanges)
{
    world.addFish("A");
    TreeBuilderRule rule("Tree Builder", "tree", &world.model);
    ASSERT_TRUE(setText(rule, "Evolving species and traits", "Fish:Colour"));
    ASSERT_TRUE(setInt(rule, "Total timesteps for tree", 60));
    world.at(0);
    rule.doRule(world.data());
    world.at(20);
    rule.doRule(world.data());
    EXPECT_EQ(world.model.discreteSets, 0);
    EXPECT_EQ(rule.getUnchangedTraits().size(), 1u);
}

// The split moves the front fish of A into B or C, whichever is drawn. The pair records the source
// first and the new site second. With the only given split used up, the next split time returns to
// 0.
TEST_F(TreeTest, ASplitMovesTheFirstIndividualIntoAnEmptySite)
{
    evolve();
    ASSERT_TRUE(setText(rule, "Split times", "5"));
    runAt(0);
    IndividualImp* first = world.site("A")->getIndividuals(world.species)->front();
    runAt(5);
    EXPECT_EQ(world.count("A"), 1u);
    ASSERT_EQ(world.count("B") + world.count("C"), 1u);
    SimulationSiteImp* destination = world.count("B") ? world.site("B") : world.site("C");
    EXPECT_EQ(destination->getIndividuals(world.species)->front(), first);
    ASSERT_EQ(rule.getSisterPairs().size(), 1u);
    EXPECT_EQ(rule.getSisterPairs().front(),
              TreeBuilderRule::SisterPair(world.site("A"), destination));
    EXPECT_EQ(rule.getNextSplitTime(), 0u);
}

// B and C are filled after the plan is made, so this shows that empty sites are looked for when
// the split is due and not just when it is planned.
TEST_F(TreeTest, ASplitWithoutAnEmptySiteDoesNotHappen)
{
    evolve();
    ASSERT_TRUE(setText(rule, "Split times", "5,9"));
    runAt(0);
    world.addFish("B");
    world.addFish("C");
    runAt(5);
    EXPECT_EQ(world.count("A"), 2u);
    EXPECT_TRUE(rule.getSisterPairs().empty());
    // The missed split stays in the past: no later split is drawn.
    EXPECT_EQ(rule.getNextSplitTime(), 5u);
}

// After the split at 5 only the one at 10 remains, and a change is planned that will tell the
// sister sites apart. It falls at least five steps after that split, from 15 on, and ends a buffer
// before the total, below 1000 - 20 = 980. Each entry holds a time and the site it applies to.
TEST_F(TreeTest, TheLastSplitPlansAChangeThatMakesSistersDiffer)
{
    evolve();
    ASSERT_TRUE(setBool(rule, "Unique final populations", true));
    ASSERT_TRUE(setText(rule, "Split times", "5,10"));
    runAt(0);
    runAt(5);
    ASSERT_EQ(rule.getNextSplitTime(), 10u);
    ASSERT_EQ(rule.getUniqueChanges().size(), 1u);
    const TreeBuilderRule::UniqueChange change = rule.getUniqueChanges().front();
    EXPECT_EQ(change.second, rule.getActiveSite());
    EXPECT_GE(change.first, 15u);
    EXPECT_LT(change.first, 1000u - 20u);
    EXPECT_EQ(rule.getNextUniqueChangeTime(), change.first);
    EXPECT_TRUE(rule.getSisterPairs().empty());
}

// Fish stand in two sites when the total of 50 is reached, so the marking is seen to cover more
// than the active site.
TEST_F(TreeTest, FinishingMarksEveryIndividualOfTheSpecies)
{
    evolve();
    ASSERT_TRUE(setText(rule, "Tree finished trait", "Fish.Marks"));
    ASSERT_TRUE(setInt(rule, "Total timesteps for tree", 50));
    world.addFish("C");
    runAt(0);
    runAt(50);
    for (const char* name : {"A", "C"}) {
        for (IndividualImp* fish : *world.site(name)->getIndividuals(world.species))
            EXPECT_FLOAT_EQ(fish->getQuantTraitValue(world.marks), 1.f) << name;
    }
}

// Both rules plan from the same world at step 0 with the same seed, so any draw caused by the two
// extra parameters would make the plans differ. The seed has to be set again right before the
// second run, because the first run uses up draws.
TEST_F(TreeTest, ReversalsAndConvergencesAreKeptButChangeNothing)
{
    evolve();
    ASSERT_TRUE(setInt(rule, "Max number of reversals", 3));
    ASSERT_TRUE(setInt(rule, "Max number of convergences", 4));
    seed(7);
    runAt(0);
    TreeBuilderRule plain("Tree Builder", "plain", &world.model);
    ASSERT_TRUE(setText(plain, "Evolving species and traits", "Fish:Colour,Marks"));
    seed(7);
    plain.doRule(world.data());
    EXPECT_EQ(rule.getNextSplitTime(), plain.getNextSplitTime());
    EXPECT_EQ(rule.getChangeTimes(), plain.getChangeTimes());
    EXPECT_EQ(rule.getNextChangeTime(), plain.getNextChangeTime());
    int32_t reversals = 0;
    ASSERT_TRUE(rule.getParameter("Max number of reversals")->getValue(&reversals, "int", 0));
    EXPECT_EQ(reversals, 3);
}

// Running past the split at 5 fills the plan before it is stored: a split at 10 and a unique
// change are pending, so the comparison is not just between empty fields.
TEST_F(TreeTest, ThePlanSurvivesStoringAndLoading)
{
    evolve();
    ASSERT_TRUE(setBool(rule, "Unique final populations", true));
    ASSERT_TRUE(setText(rule, "Split times", "5,10"));
    runAt(0);
    runAt(5);
    kelBinaryObject stream("tree");
    ASSERT_TRUE(rule.storeState(&stream));
    ASSERT_TRUE(stream.load(""));

    TreeBuilderRule restored("Tree Builder", "tree", &world.model);
    ASSERT_TRUE(setText(restored, "Evolving species and traits", "Fish:Colour,Marks"));
    ASSERT_TRUE(restored.loadState(&stream));
    EXPECT_EQ(restored.getPostSplitChangeTime(), rule.getPostSplitChangeTime());
    EXPECT_EQ(restored.getNextChangeTime(), rule.getNextChangeTime());
    EXPECT_EQ(restored.getNextUniqueChangeTime(), rule.getNextUniqueChangeTime());
    EXPECT_EQ(restored.getNextSplitTime(), rule.getNextSplitTime());
    EXPECT_EQ(restored.getPlannedSplitTimes(), rule.getPlannedSplitTimes());
    EXPECT_EQ(restored.getChangeTimes(), rule.getChangeTimes());
    EXPECT_EQ(restored.getUniqueChanges(), rule.getUniqueChanges());
    EXPECT_EQ(restored.getActiveSite(), rule.getActiveSite());
    EXPECT_EQ(restored.getPostSplitChangeSite(), rule.getPostSplitChangeSite());
    EXPECT_EQ(restored.getSisterPairs(), rule.getSisterPairs());
    EXPECT_EQ(restored.getUnchangedTraits(), rule.getUnchangedTraits());
    EXPECT_EQ(restored.getChangedTraits(), rule.getChangedTraits());
    // The explicit times still to come are not part of the stored state.
    EXPECT_TRUE(restored.getGivenSplitTimes().empty());
}

// Two numbers are fewer than a stored plan holds, so the load has to return false.
TEST_F(TreeTest, ATruncatedStateFailsToLoad)
{
    kelBinaryObject stream("short");
    const uint32_t times[] = {1, 2};
    stream.writeUnsignedInts(times, 2);
    ASSERT_TRUE(stream.load(""));
    EXPECT_FALSE(rule.loadState(&stream));
}

// After step 5 the rule still has a split ahead at 10 and an active site, which gives the reset
// something to clear.
TEST_F(TreeTest, ResetEmptiesThePlan)
{
    evolve();
    ASSERT_TRUE(setText(rule, "Split times", "5,10"));
    runAt(0);
    runAt(5);
    rule.resetRule();
    EXPECT_EQ(rule.getNextSplitTime(), 0u);
    EXPECT_EQ(rule.getActiveSite(), nullptr);
    EXPECT_TRUE(rule.getSisterPairs().empty());
    EXPECT_TRUE(rule.getUnchangedTraits().empty());
    EXPECT_TRUE(rule.getGivenSplitTimes().empty());
}

TEST(TreeBuilderInAModel, TheModelsStepSplitsAndItsTreeRecordsTheSplit)
{
    RuleWorld world({"A", "B"}, {"A", "B"}, true);
    world.addFish("A");
    world.addFish("A");
    // Created with new because it is handed to the model below; the test does not delete it
    // itself.
    auto* rule = new TreeBuilderRule("Tree Builder", "tree", &world.model);
    ASSERT_TRUE(setText(*rule, "Evolving species and traits", "Fish:Colour"));
    ASSERT_TRUE(setText(*rule, "Split times", "2"));
    world.model.addSimulationModelRule(rule);
    // The root is set before the first step so that the tree can record the split when it happens.
    world.data()->setTreeRoot();
    for (int step = 0; step < 3; ++step)
        world.model.doStep();
    EXPECT_EQ(world.count("A"), 1u);
    EXPECT_EQ(world.count("B"), 1u);
    // The order of the leaves is not part of what is tested, so they are sorted before the
    // comparison.
    std::vector<kelString> leaves = world.data()->getTree()->getLeafNames();
    std::sort(leaves.begin(), leaves.end());
    EXPECT_EQ(leaves, (std::vector<kelString>{"A", "B"}));
}

} // namespace
