/*
 * Drives the two HIV transmission rules against a small world of sites and checks when they move
 * an individual to an empty site. Parameters are set first, the run at step 0 then draws the plan,
 * and a run at a planned step carries it out. The plan is one next time plus a list of later ones,
 * and it depends on how many sites are empty at step 0. Runs jump straight from step 0 to the step
 * of interest, without the steps in between. The last test takes the plan through a binary stream
 * and a reset.
 */
#include "engine/core/transmissionrules.h"

#include "tests/engine/support/modelrule_doubles.h"
#include "toolkit/io/kelbinaryobject.h"

#include <gtest/gtest.h>

#include <list>

namespace {

using namespace Vantor;
using namespace ModelRuleDoubles;
using Times = std::list<TransmissionRule::Time>;

// One setup serves both rules: the rule type is a parameter and supplies its own name through
// kRuleName. Both fish start in the site A, so every other site named by a test is empty and can
// receive one.
template <typename Kind>
struct Transmission {
    explicit Transmission(std::vector<std::string> sites)
        : world(std::move(sites)), rule(Kind::kRuleName, "hiv", &world.model)
    {
        world.addFish("A");
        world.addFish("A");
        EXPECT_TRUE(setText(rule, "Species", "Fish"));
    }
    // The world's step must be set before doRule, because the rule acts on the data's current
    // step.
    void runAt(uint32_t timestep)
    {
        world.at(timestep);
        rule.doRule(world.data());
    }

    // Declared before the rule, since members are built in this order and the rule's constructor
    // takes the address of the model inside the world.
    RuleWorld world;
    Kind rule;
};

using First = Transmission<HIVTransmission1Rule>;
using Second = Transmission<HIVTransmission2Rule>;

TEST(HIVTransmission1Rule, WithNoRangeTheOnlyTimeIsTheTotal)
{
    // min 10, total 12: the range 12 - 10 - 2 is empty. With more empty
    // sites than distinct times the draw ends with the one it found.
    for (const std::vector<std::string>& sites :
         {std::vector<std::string>{"A", "B"}, std::vector<std::string>{"A", "B", "C", "D"}}) {
        First t(sites);
        ASSERT_TRUE(setInt(t.rule, "Minimum timestep for transmission", 10));
        ASSERT_TRUE(setInt(t.rule, "Total timesteps for transmission", 12));
        t.runAt(0);
        EXPECT_EQ(t.rule.getNextTransmissionTime(), 12u) << sites.size();
        EXPECT_TRUE(t.rule.getTransmissionTimes().empty()) << sites.size();
    }
}

// Four sites with fish only in A leave three empty, so three times are drawn: one becomes the next
// time and two stay in the list. With minimum 10 the earliest is 12.
TEST(HIVTransmission1Rule, OneDistinctTimePerEmptySiteInOrder)
{
    First t({"A", "B", "C", "D"});
    ASSERT_TRUE(setInt(t.rule, "Minimum timestep for transmission", 10));
    t.runAt(0);
    const uint32_t next = t.rule.getNextTransmissionTime();
    const Times& rest = t.rule.getTransmissionTimes();
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_GE(next, 12u);
    EXPECT_LT(next, rest.front());
    EXPECT_LT(rest.front(), rest.back());
    EXPECT_LT(rest.back(), 1000u);
}

// A next time of 0 together with an empty list is how a rule without a plan looks.
TEST(HIVTransmission1Rule, NoEmptySitePlansNothing)
{
    First t({"A"});
    t.runAt(0);
    EXPECT_EQ(t.rule.getNextTransmissionTime(), 0u);
    EXPECT_TRUE(t.rule.getTransmissionTimes().empty());
}

// Two empty sites give two planned times. The first move uses up one, so the second becomes the
// next time and the list ends empty.
TEST(HIVTransmission1Rule, ATransmissionMovesTheFirstIndividualAndTakesTheNextTime)
{
    First t({"A", "B", "C"});
    t.runAt(0);
    const uint32_t next = t.rule.getNextTransmissionTime();
    const uint32_t after = t.rule.getTransmissionTimes().front();
    // Taken before the move, because afterwards the front of A is a different fish.
    IndividualImp* first = t.world.site("A")->getIndividuals(t.world.species)->front();
    t.runAt(next);
    EXPECT_EQ(t.world.count("A"), 1u);
    // Either empty site may be drawn as destination, so the test looks for the one that was
    // filled.
    SimulationSiteImp* destination = t.world.count("B") ? t.world.site("B") : t.world.site("C");
    ASSERT_EQ(destination->getIndividuals(t.world.species)->size(), 1u);
    EXPECT_EQ(destination->getIndividuals(t.world.species)->front(), first);
    EXPECT_EQ(t.rule.getNextTransmissionTime(), after);
    EXPECT_TRUE(t.rule.getTransmissionTimes().empty());
}

// The only empty site is filled after the plan is made. When the planned step comes there is
// nowhere to go: both fish stay in A and the next time is not advanced.
TEST(HIVTransmission1Rule, ARefusedTransmissionKeepsTheSchedule)
{
    First t({"A", "B"});
    t.runAt(0);
    const uint32_t next = t.rule.getNextTransmissionTime();
    t.world.addFish("B");
    t.runAt(next);
    EXPECT_EQ(t.world.count("A"), 2u);
    EXPECT_EQ(t.rule.getNextTransmissionTime(), next);
}

// With a single site no transmission can interfere. At step 30, the total, the trait named as
// finished must read 1 on both fish.
TEST(HIVTransmission1Rule, TheTotalMarksEveryIndividual)
{
    First t({"A"});
    ASSERT_TRUE(setText(t.rule, "Finished trait", "Fish.Marks"));
    ASSERT_TRUE(setInt(t.rule, "Total timesteps for transmission", 30));
    t.runAt(0);
    t.runAt(30);
    for (IndividualImp* fish : *t.world.site("A")->getIndividuals(t.world.species))
        EXPECT_FLOAT_EQ(fish->getQuantTraitValue(t.world.marks), 1.f);
}

// The first time is drawn below nine tenths of the total: below 900 for 1000 steps and below 90
// for 100. Ten seeds are tried because a single draw could meet the bound by luck.
TEST(HIVTransmission2Rule, OneEmptySitePlansOnlyTheFirstTime)
{
    for (int32_t s = 1; s <= 10; ++s) {
        Second t({"A", "B"});
        seed(s);
        t.runAt(0);
        EXPECT_LT(t.rule.getNextTransmissionTime(), 900u);
        EXPECT_TRUE(t.rule.getTransmissionTimes().empty());
    }
    Second none({"A"});
    ASSERT_TRUE(setInt(none.rule, "Total timesteps for transmission", 100));
    seed(3);
    none.runAt(0);
    EXPECT_LT(none.rule.getNextTransmissionTime(), 90u);
    EXPECT_TRUE(none.rule.getTransmissionTimes().empty());
}

// Three empty sites mean two times after the first, and the rest of the span is divided by two in
// whole numbers. With a first time of 301 the step is 349, giving 650 and 999, so the last may
// fall one short of 1000.
TEST(HIVTransmission2Rule, FurtherTimesAreEvenlySpacedToTheTotal)
{
    Second t({"A", "B", "C", "D"});
    t.runAt(0);
    const uint32_t first = t.rule.getNextTransmissionTime();
    const uint32_t step = (1000 - first) / 2;
    EXPECT_EQ(t.rule.getTransmissionTimes(), (Times{first + step, first + 2 * step}));
}

TEST(HIVTransmission2Rule, ATransmissionPlannedForStepZeroNeverHappens)
{
    Second t({"A", "B"});
    // The first time is an offset below trunc(1 * 0.9) = 0.
    ASSERT_TRUE(setInt(t.rule, "Total timesteps for transmission", 1));
    // This run makes the plan, and steps 1 to 4 then pass without a move.
    t.runAt(0);
    ASSERT_EQ(t.rule.getNextTransmissionTime(), 0u);
    for (uint32_t step = 1; step < 5; ++step)
        t.runAt(step);
    EXPECT_EQ(t.world.count("A"), 2u);
    EXPECT_EQ(t.world.count("B"), 0u);
}

// A and B both hold fish, but A is the origin, so the lone fish of B must be the one that moves to
// C or D.
TEST(HIVTransmission2Rule, TheSourceIsNotTheOriginSiteWhenThereIsAnother)
{
    for (int32_t s = 1; s <= 10; ++s) {
        Second t({"A", "B", "C", "D"});
        seed(s);
        t.world.addFish("B");
        ASSERT_TRUE(setText(t.rule, "Origin site", "A"));
        t.runAt(0);
        const uint32_t first = t.rule.getNextTransmissionTime();
        // A time of 0 leads to no move, as the test above shows, so such a seed has nothing to
        // check here.
        if (first == 0)
            continue;
        t.runAt(first);
        EXPECT_EQ(t.world.count("A"), 2u) << s;
        EXPECT_EQ(t.world.count("B"), 0u) << s;
        // The next time lies between the move and the planned bound.
        EXPECT_GE(t.rule.getNextTransmissionTime(), first) << s;
        EXPECT_LE(t.rule.getNextTransmissionTime(), 1000u) << s;
        EXPECT_TRUE(t.rule.getTransmissionTimes().empty()) << s;
    }
}

// Two empty sites leave one later time in the list as the bound. A fraction of 1 excludes the
// whole interval before it, so the next time is exactly that bound.
TEST(HIVTransmission2Rule, ANoTransmissionFractionOfOneWaitsForTheBound)
{
    Second t({"A", "B", "C"});
    ASSERT_TRUE(setFloat(t.rule, "No-transmission fraction", 1.0f));
    seed(5);
    t.runAt(0);
    const uint32_t first = t.rule.getNextTransmissionTime();
    ASSERT_NE(first, 0u);
    // Copied before the run, because the move takes this entry off the list.
    const uint32_t bound = t.rule.getTransmissionTimes().front();
    t.runAt(first);
    EXPECT_EQ(t.rule.getNextTransmissionTime(), bound);
}

TEST(TransmissionRule, ThePlanSurvivesStoringAndLoadingAndResetEmptiesIt)
{
    First t({"A", "B", "C", "D"});
    t.runAt(0);
    kelBinaryObject stream("plan");
    ASSERT_TRUE(t.rule.storeState(&stream));
    ASSERT_TRUE(stream.load(""));
    HIVTransmission1Rule restored(HIVTransmission1Rule::kRuleName, "copy", &t.world.model);
    ASSERT_TRUE(restored.loadState(&stream));
    EXPECT_EQ(restored.getNextTransmissionTime(), t.rule.getNextTransmissionTime());
    EXPECT_EQ(restored.getTransmissionTimes(), t.rule.getTransmissionTimes());

    // The stream promises three later times but holds none, so loading has to report failure.
    kelBinaryObject shortStream("short");
    const uint32_t next = 4;
    const int32_t count = 3;
    shortStream.writeUnsignedInts(&next, 1);
    shortStream.writeLongs(&count, 1);
    ASSERT_TRUE(shortStream.load(""));
    EXPECT_FALSE(restored.loadState(&shortStream));

    t.rule.resetRule();
    EXPECT_EQ(t.rule.getNextTransmissionTime(), 0u);
    EXPECT_TRUE(t.rule.getTransmissionTimes().empty());
}

} // namespace
