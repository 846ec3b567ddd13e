/*
 * Checks the salmon survival filters by sending fresh fish through a rule and counting those that
 * live. Where the survival probability is 0 or 1 the count is exact; in between it is compared
 * with the expected share and a tolerance of 80 in 2000 fish. The wrapping of the juvenile
 * emergence time is a static function and is checked directly, without a model.
 */
#include "engine/core/simulationdata.h"
#include "engine/rules/salmon/salmonsurvivalfilters.h"
#include "tests/engine/rules/salmon/salmon_fixture.h"

#include <gtest/gtest.h>

using namespace SalmonTests;

namespace {

// How many of n fish the rule lets pass.
int survivors(SalmonModel& world, BehaviorRule& rule, int n, float z = 0.0f)
{
    int alive = 0;
    for (int i = 0; i < n; ++i) {
        // Each round needs a new fish, because one that fails the filter is dead. The check below
        // ties the two signs of the outcome together: the value returned by doRule and the state
        // of the fish.
        IndividualImp* fish = world.addOne();
        world.put(fish, "Len_Z", z);
        const bool passed = rule.doRule(fish, world.running());
        EXPECT_EQ(passed, fish->isAlive());
        alive += passed ? 1 : 0;
    }
    return alive;
}

} // namespace

TEST(SalmonSurvivalFilters, LinearFilterPassesItsBaseShare)
{
    SalmonModel world;
    auto rule = world.rule("Linear Survival Filter");
    world.setTraitParameter(*rule, "Trait", "Len_Z");
    // With the base and slope not yet set, survival is 0 and nobody passes.
    EXPECT_EQ(survivors(world, *rule, 50), 0);
    setFloat(*rule, "Base probability of survival", 0.6f);
    // The expected count is 0.6 * 2000 = 1200 with a standard deviation of about 22, so the
    // tolerance of 80 leaves over three and a half deviations for chance.
    EXPECT_NEAR(survivors(world, *rule, 2000), 1200, 80);
    // The slope on the fish's trait: 0 + 0.1 * 10 = 1.
    setFloat(*rule, "Base probability of survival", 0.0f);
    setFloat(*rule, "Slope", 0.1f);
    EXPECT_EQ(survivors(world, *rule, 50, 10.0f), 50);
}

TEST(SalmonSurvivalFilters, SiteVariantsWithoutEntriesUseTheirMissingValues)
{
    struct Case {
        const char* rule;
        float z;
        int expected;
    };
    // Linear: 1 + 1 * z; stabilizing: base 1, optimum 0, width 1.
    const Case cases[] = {{"Site Linear Survival Filter", 0.0f, 40},
                          {"Site Linear Survival Filter", -1.0f, 0},
                          {"Site Stabilizing Selection Filter", 0.0f, 40},
                          {"Site Exponential Survival Filter", 3.0f, 40}};
    for (const Case& c : cases) {
        SalmonModel world;
        auto rule = world.rule(c.rule);
        world.setTraitParameter(*rule, "Trait", "Len_Z");
        EXPECT_EQ(survivors(world, *rule, 40, c.z), c.expected) << c.rule;
    }
}

TEST(SalmonSurvivalFilters, StabilizingFilterKeepsFishAtTheShiftedOptimum)
{
    SalmonModel world(siteTrait("Shift", 2.0f));
    auto rule = world.rule("Stabilizing Selection Filter");
    world.setTraitParameter(*rule, "Trait", "Len_Z");
    setFloat(*rule, "Base probability of survival", 1.0f);
    world.setText(*rule, "Environmental modifier trait name", "Shift");
    // The shift of 2 read from the site trait is part of the optimum, which is why fish at 12 are
    // the ones that all live.
    EXPECT_EQ(survivors(world, *rule, 100, 12.0f), 100);
    // Far from the optimum nearly nobody lives.
    EXPECT_LT(survivors(world, *rule, 100, 80.0f), 2);
}

TEST(SalmonSurvivalFilters, JuvenileEmergenceWrapsIntoTheYear)
{
    struct Case {
        uint32_t t;
        float d, z, expected;
    };
    // The result is t + d - z brought into the range above 0 and up to 52. The first case gives
    // 105 - 104 = 1; the second gives 104, which becomes 52 and not 0, so a year's last step keeps
    // its own number.
    const Case cases[] = {{100, 10, 5, 1}, {100, 10, 6, 52}, {3, 1, 0, 4}, {0, 200, 0, 44}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(StabilizingSelectionJuvenileFilterRule::emergence(c.t, 52, c.d, c.z), c.expected)
            << c.t << " " << c.d << " " << c.z;
    // A missing development time ends in the year too, without a long loop.
    const float huge = StabilizingSelectionJuvenileFilterRule::emergence(0, 52, 1e37f, 0);
    EXPECT_GT(huge, 0.0f);
    EXPECT_LE(huge, 52.0f);
}

TEST(SalmonSurvivalFilters, ExponentialFiltersFollowTheirFormulas)
{
    SalmonModel world;
    auto rule = world.rule("Exponential Survival Filter");
    world.setTraitParameter(*rule, "Trait", "Len_Z");
    setFloat(*rule, "Exponent", -0.7f);
    // exp(-0.7) is about 0.5.
    EXPECT_NEAR(survivors(world, *rule, 2000, 1.0f), 993, 80);
    auto inverse = world.rule("Inverse Exponential Survival Filter");
    world.setTraitParameter(*inverse, "Trait", "Len_Z");
    setFloat(*inverse, "Base value", 1.0f);
    setFloat(*inverse, "Exponent", 0.0f);
    // Base 1 with exponent 0 is a case of certain death, so the count is exact.
    EXPECT_EQ(survivors(world, *inverse, 30, 1.0f), 0);
    auto quadratic = world.rule("Quadratic Survival Filter");
    world.setTraitParameter(*quadratic, "Trait", "Len_Z");
    // 1 - 1 * 2 + 1 * 4 = 3.
    EXPECT_EQ(survivors(world, *quadratic, 30, 2.0f), 30);
}

TEST(SalmonSurvivalFilters, DensityDeathWithTargetZeroKillsAtTheMaximum)
{
    SalmonModel world;
    auto rule = world.rule("Density Dependent Death Filter");
    setFloat(*rule, "Maximum probability of death", 0.25f);
    // A quarter die, leaving 0.75 * 2000 = 1500 on average.
    EXPECT_NEAR(survivors(world, *rule, 2000), 1500, 80);
    setFloat(*rule, "Maximum probability of death", 0.0f);
    // u is never 0, so q = 0 kills nobody.
    EXPECT_EQ(survivors(world, *rule, 50), 50);
}
