/*
 * Runs the salmon behavior rules on one fish at a time and checks what a call leaves behind: its
 * answer, the list of moving individuals, and the traits of the fish and its site. A test sets the
 * rule's parameters by name, then the fish's traits and, for timed rules, the global timestep,
 * before it calls the rule. The year has 52 steps unless a test changes it. Conditionals are
 * judged by whether their subrule wrote to the fish.
 */
#include "engine/core/model.h"
#include "engine/core/simulationdata.h"
#include "engine/rules/salmon/salmonlifecyclerules.h"
#include "tests/engine/rules/salmon/salmon_fixture.h"

#include <gtest/gtest.h>

using namespace SalmonTests;

namespace {

// A failed ASSERT returns from this helper alone, so the calling test runs on with the parameter
// unset; the streamed name tells which one it was.
void setSite(ParameterOwnerImp& owner, const char* parameter, const char* site)
{
    const kelString text(site);
    ASSERT_TRUE(owner.getParameter(parameter)) << parameter;
    ASSERT_TRUE(owner.getParameter(parameter)->setValue(&text, "string")) << parameter;
}

// "Migrate At Time" from A to A at the step of the fish's "Mig", with the
// chance of death, giving the "Stage" trait.
std::unique_ptr<BehaviorRule> migrateRule(SalmonModel& world, float death)
{
    std::unique_ptr<BehaviorRule> rule = world.rule("Migrate At Time");
    if (!rule)
        return rule;
    world.setTraitParameter(*rule, "Realized Trait", "Mig");
    setSite(*rule, "Migrate from", "A");
    setSite(*rule, "Migrate to", "A");
    setFloat(*rule, "Probability of death", death);
    world.setTraitParameter(*rule, "Stage trait", "Stage");
    return rule;
}

} // namespace

TEST(MigrateAtTime, ActsAtTheFishsRoundedStepOfEveryYear)
{
    struct Case {
        uint32_t t;
        bool moves;
    };
    // 11.5 rounds up to 12, so step 11 does nothing and 12 moves. Later years repeat at 52 steps:
    // 64 = 52 + 12 and 116 = 2 * 52 + 12 move, while 115 leaves 11 and does not.
    const Case cases[] = {{11, false}, {12, true}, {13, false}, {64, true}, {116, true}, {115, false}};
    for (const Case& c : cases) {
        SalmonModel world;
        auto rule = migrateRule(world, 0.0f);
        ASSERT_TRUE(rule);
        world.setText(*rule, "Migrate stage trait value", "Adult");
        IndividualImp* fish = world.addOne();
        world.put(fish, "Mig", 11.5f);
        world.whole().getSimulationData()->setGlobalTimestep(c.t);
        world.whole().getSimulationData()->clearMovingIndividuals();
        // The answer is true on idle steps as well; false goes with a fish the rule has killed, as
        // the certain-death test shows.
        EXPECT_TRUE(rule->doRule(fish, world.running()));
        EXPECT_EQ(world.whole().getSimulationData()->getMovingIndividuals().size(), c.moves ? 1u : 0u)
            << c.t;
        EXPECT_EQ(world.stage(fish), kelString(c.moves ? "Adult" : "Egg")) << c.t;
    }
}

TEST(MigrateAtTime, CertainDeathKillsEveryMigrantAndMovesNone)
{
    SalmonModel world;
    auto rule = migrateRule(world, 1.0f);
    ASSERT_TRUE(rule);
    world.whole().getSimulationData()->setGlobalTimestep(64);
    // Cleared once, before the loop, so one migrant among the five would still show in the check
    // at the end. Step 64 is 52 + 12, when these fish would otherwise move.
    world.whole().getSimulationData()->clearMovingIndividuals();
    for (int i = 0; i < 5; ++i) {
        IndividualImp* fish = world.addOne();
        world.put(fish, "Mig", 11.5f);
        EXPECT_FALSE(rule->doRule(fish, world.running()));
        EXPECT_FALSE(fish->isAlive());
    }
    EXPECT_TRUE(world.whole().getSimulationData()->getMovingIndividuals().empty());
}

// A migrant takes the migrant stage as last edited; a stage the trait does
// not have leaves the fish in its own.
TEST(MigrateAtTime, TheMigrantStageFollowsEveryEdit)
{
    SalmonModel world;
    auto rule = migrateRule(world, 0.0f);
    ASSERT_TRUE(rule);
    IndividualImp* fish = world.addOne();
    world.put(fish, "Mig", 12.0f);
    world.whole().getSimulationData()->setGlobalTimestep(12);
    Trait* stage = world.fish()->getTrait("Stage");
    // "Smolt" and "adult" are not states of the trait, the second because case counts, so the fish
    // keeps its stage yet still moves. Rule and fish serve all six runs: a stage looked up once
    // and kept would fail at the second, which expects Juvenile after Adult.
    const StateEdit runs[] = {
        {"Adult", "Egg", "Adult"}, {"Juvenile", "Adult", "Juvenile"}, {"Smolt", "Adult", "Adult"},
        {"Smolt", "Egg", "Egg"},   {"Egg", "Juvenile", "Egg"},        {"adult", "Egg", "Egg"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.text);
        world.setText(*rule, "Migrate stage trait value", r.text);
        ASSERT_TRUE(fish->setDiscreteTraitValue(stage, r.before));
        world.whole().getSimulationData()->clearMovingIndividuals();
        EXPECT_TRUE(rule->doRule(fish, world.running()));
        EXPECT_EQ(world.whole().getSimulationData()->getMovingIndividuals().size(), 1u);
        EXPECT_EQ(world.stage(fish), kelString(r.after));
    }
}

TEST(ChangeStageAtTime, ChangesOnlyTheNamedStageAtTheNamedStep)
{
    struct Case {
        const char* stage;
        uint32_t t;
        const char* expected;
    };
    // Step 55 is 52 + 3, the same step a year later; step 4 misses by one, and an Adult is not in
    // the from stage even at step 3.
    const Case cases[] = {{"Egg", 3, "Juvenile"}, {"Egg", 55, "Juvenile"}, {"Egg", 4, "Egg"},
                          {"Adult", 3, "Adult"}};
    for (const Case& c : cases) {
        SalmonModel world;
        auto rule = world.rule("Change Stage At Time");
        world.setTraitParameter(*rule, "Stage trait", "Stage");
        world.setText(*rule, "From stage", "Egg");
        world.setText(*rule, "To stage", "Juvenile");
        world.setInt(*rule, "Timestep", 3);
        world.setBool(*rule, "Reset age", true);
        IndividualImp* fish = world.addOne();
        ASSERT_TRUE(fish->setDiscreteTraitValue(world.fish()->getTrait("Stage"), c.stage));
        world.put(fish, "Age", 7.0f);
        world.whole().getSimulationData()->setGlobalTimestep(c.t);
        EXPECT_TRUE(rule->doRule(fish, world.running()));
        EXPECT_EQ(world.stage(fish), kelString(c.expected)) << c.stage << " " << c.t;
        const bool changed = kelString(c.stage) != kelString(c.expected);
        EXPECT_FLOAT_EQ(world.get(fish, "Age"), changed ? 0.0f : 7.0f);
    }
    SalmonModel world;
    auto unset = world.rule("Change Stage At Time");
    EXPECT_FALSE(unset->doRule(world.addOne(), world.running()));
}

TEST(ChangeStageAtTime, AYearShorterThanOneStepDoesNothing)
{
    SalmonModel world;
    auto rule = world.rule("Change Stage At Time");
    world.setTraitParameter(*rule, "Stage trait", "Stage");
    world.setText(*rule, "From stage", "Egg");
    world.setText(*rule, "To stage", "Juvenile");
    world.setInt(*rule, "Timestep", 0);
    // A step within the year can't be taken as a remainder by 0, which C++ leaves undefined for
    // integers, so this year length has to end in an early true with the Egg untouched.
    world.setInt(*rule, "Timesteps per year", 0);
    IndividualImp* fish = world.addOne();
    EXPECT_TRUE(rule->doRule(fish, world.running()));
    EXPECT_EQ(world.stage(fish), kelString("Egg"));
}

TEST(SalmonSpawnerAgeDeath, OldSpawnersAddTheirWholeEggsAndDie)
{
    struct Case {
        float age;
        bool dies;
    };
    // No age limit is set here, and a fish of 100 lives while one of 101 dies. The 3.7 eggs are
    // cut to 3, not rounded to 4: EggSum goes from 1 to 1 + 3 = 4, EggSq gains 3 * 3 = 9 and
    // AgeSum gains 4 * 3 = 12, with Total as the age.
    const Case cases[] = {{100.0f, false}, {101.0f, true}};
    for (const Case& c : cases) {
        SalmonModel world(siteTrait("EggSum", 1.0f) + siteTrait("EggSq", 0.0f) + siteTrait("AgeSum", 0.0f));
        auto rule = world.rule("Salmon Spawner Age Death");
        world.setTraitParameter(*rule, "Num eggs produced trait", "Eggs");
        world.setSiteTraitParameter(*rule, "Num eggs accum trait", "EggSum");
        world.setText(*rule, "Num eggs sq accum trait name", "EggSq");
        world.setText(*rule, "Sum reproductive age trait name", "AgeSum");
        world.setTraitParameter(*rule, "Total age trait", "Total");
        IndividualImp* fish = world.addOne();
        world.put(fish, "Age", c.age);
        world.put(fish, "Eggs", 3.7f);
        world.put(fish, "Total", 4.0f);
        EXPECT_EQ(rule->doRule(fish, world.running()), !c.dies) << c.age;
        EXPECT_EQ(fish->isAlive(), !c.dies);
        EXPECT_FLOAT_EQ(world.value("EggSum"), c.dies ? 4.0f : 1.0f);
        EXPECT_FLOAT_EQ(world.value("EggSq"), c.dies ? 9.0f : 0.0f);
        EXPECT_FLOAT_EQ(world.value("AgeSum"), c.dies ? 12.0f : 0.0f);
    }
}

TEST(ReturnSalmonToRiver, WithoutStrayingFishReturnToTheirBirthRiver)
{
    SalmonModel world;
    auto rule = world.rule("Return Salmon To River");
    setSite(*rule, "River A", "A");
    world.setTraitParameter(*rule, "Birth river trait", "River");
    world.setTraitParameter(*rule, "Temperature tracker trait", "Time");
    world.setTraitParameter(*rule, "Flow tracker trait", "Degree");
    world.setText(*rule, "Temperature trait name", "Level");
    world.setText(*rule, "Flow trait name", "Other");
    world.set("Level", 7.0f);
    world.set("Other", 2.0f);
    SimulationData* data = world.whole().getSimulationData();
    data->clearMovingIndividuals();
    IndividualImp* native = world.addOne();
    ASSERT_TRUE(native->setDiscreteTraitValue(world.fish()->getTrait("River"), "A"));
    world.put(native, "Age", 3.0f);
    EXPECT_TRUE(rule->doRule(native, world.running()));
    ASSERT_EQ(data->getMovingIndividuals().size(), 1u);
    EXPECT_EQ(data->getMovingIndividuals()[0].individual, native);
    // Level is stored as it stands, 7; the 6 in Degree matches Other 2 times Age 3.
    EXPECT_FLOAT_EQ(world.get(native, "Time"), 7.0f);
    EXPECT_FLOAT_EQ(world.get(native, "Degree"), 6.0f);
    // Born elsewhere, it goes to River B, which names no site here.
    IndividualImp* stranger = world.addOne();
    EXPECT_TRUE(rule->doRule(stranger, world.running()));
    // The list is not cleared after the first fish, so a size of 1 means the stranger added
    // nothing, though the rule still answered true.
    EXPECT_EQ(data->getMovingIndividuals().size(), 1u);
}

namespace {

// Whether the conditional ran its subrule (which writes Wt_Z = Wt_A + Wt_R).
bool ranSubrules(SalmonModel& world, BehaviorRule& rule, IndividualImp* fish)
{
    // The 5 relies on Wt_R being 0 on the fish: 5 + 0 is exact in float, so == is enough. Zeroing
    // Wt_Z first keeps an earlier sum from counting as this run's.
    world.put(fish, "Wt_A", 5.0f);
    world.put(fish, "Wt_Z", 0.0f);
    // doRules, not doRule, is what takes the subrules along; it must answer true whether they ran
    // or not.
    EXPECT_TRUE(rule.doRules(fish, world.running()));
    return world.get(fish, "Wt_Z") == 5.0f;
}

} // namespace

TEST(SalmonConditionals, MigrateTimeRunsInTheFishsMigrationStep)
{
    struct Case {
        uint32_t t;
        bool runs;
    };
    const Case cases[] = {{10, false}, {17, true}, {18, false}};
    for (const Case& c : cases) {
        SalmonModel world;
        auto rule = world.rule("Salmon Migrate Time");
        // release() gives the subrule to the conditional; a unique_ptr still holding it would
        // delete it at the end of this statement and leave a dangling pointer.
        rule->addSubrule(world.rule("Calc Realized Trait Vals").release());
        world.setTraitParameter(*rule, "Migration time trait", "Mig");
        world.setTraitParameter(*rule, "Store migration age trait", "Total");
        IndividualImp* fish = world.addOne();
        world.put(fish, "Age", 60.0f);
        world.put(fish, "Mig", 0.4f);
        world.whole().getSimulationData()->setGlobalTimestep(c.t);
        EXPECT_EQ(ranSubrules(world, *rule, fish), c.runs) << c.t;
        EXPECT_NEAR(world.get(fish, "Total"), c.runs ? 0.6f : 0.0f, 1e-5) << c.t;
    }
}

TEST(SalmonConditionals, JuvenileGrowsInItsSeasonAcrossTheYearsEnd)
{
    struct Case {
        uint32_t r;
        bool grows;
    };
    // Growth restarts at step 40 and runs over the year's end: 45 is past the restart, 5 is early
    // in the next year, and 20 falls in the pause before 40.
    const Case cases[] = {{45, true}, {5, true}, {20, false}};
    for (const Case& c : cases) {
        SalmonModel world;
        auto rule = world.rule("Does Juvenile Grow");
        rule->addSubrule(world.rule("Calc Realized Trait Vals").release());
        world.setInt(*rule, "Restart growth time", 40);
        world.setTraitParameter(*rule, "Migration time trait", "Mig");
        IndividualImp* fish = world.addOne();
        world.put(fish, "Age", 120.0f);
        world.put(fish, "Mig", 0.4f);
        world.whole().getSimulationData()->setGlobalTimestep(52 * 3 + c.r);
        EXPECT_EQ(ranSubrules(world, *rule, fish), c.grows) << c.r;
    }
}

TEST(SalmonConditionals, DecideToMigrateAtTheThresholdIsACoinToss)
{
    SalmonModel world;
    auto rule = world.rule("Decide To Migrate");
    rule->addSubrule(world.rule("Calc Realized Trait Vals").release());
    world.setTraitParameter(*rule, "Migration threshold trait", "Threshold");
    world.setTraitParameter(*rule, "Size trait", "Grow");
    int migrants = 0;
    for (int i = 0; i < 2000; ++i) {
        IndividualImp* fish = world.addOne();
        world.put(fish, "Grow", 3.0f);
        world.put(fish, "Threshold", 3.0f);
        migrants += ranSubrules(world, *rule, fish) ? 1 : 0;
    }
    // 2000 draws at one half give 1000 on average with a standard deviation of sqrt(2000 * 0.25),
    // about 22, so 80 is some 3.6 deviations wide.
    EXPECT_NEAR(migrants, 1000, 80);
}
