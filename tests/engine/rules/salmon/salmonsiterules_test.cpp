/*
 * Runs the salmon site rules on a small model and compares the site traits they write with values
 * worked out by hand. The usual path is to build a SiteWorld, get a rule by its display name
 * through make, bind the rule's parameters to traits, fill the input traits and call doRule with
 * chosen timesteps. Results come back through the site's traits, so binding and filling must come
 * before doRule. The arithmetic of the egg window is tested without a model, through a static
 * function that takes the whole temperature series.
 */
#include "engine/rules/salmon/salmonsiterules.h"
#include "tests/engine/rules/salmon/salmon_fixture.h"
#include "tests/support/alert_capture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SalmonTests;

namespace {

std::string listTrait(const char* name)
{
    return std::string("<Trait><TraitName>") + name +
           "</TraitName><QuantitativeListTrait></QuantitativeListTrait></Trait>";
}

// The three scalar traits start at 0, so a test can read 0 as "nothing written yet"; the three
// list traits start without values.
struct SiteWorld : SalmonModel {
    SiteWorld()
        : SalmonModel(siteTrait("Climate", 0) + siteTrait("Env", 0) + siteTrait("Out", 0) +
                      listTrait("E1") + listTrait("E2") + listTrait("C1"))
    {
    }
    std::unique_ptr<SiteRule> make(const char* name)
    {
        // EXPECT is used because this method returns a value, and gtest's ASSERT macros work only
        // in functions returning void.
        std::unique_ptr<SiteRule> rule(SiteRule::makeSiteRule(name, name, &model, site()));
        EXPECT_TRUE(rule) << name;
        return rule;
    }
    Trait* t(const char* name) { return siteTraitNamed(name); }
    std::vector<float> list(const char* name) { return running()->getQuantListTraitValue(t(name)); }
};

} // namespace

TEST(SalmonSiteRules, ClimateTrendRisesOncePerYear)
{
    SiteWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.make("Set Climate Change Trait");
    world.setSiteTraitParameter(*rule, "Trait", "Climate");
    setFloat(*rule, "Rate of change", 0.5f);
    world.setInt(*rule, "Timesteps per year", 12);
    struct Case {
        uint32_t t;
        float expected;
    };
    // The trend counts whole years: step 13 is still in year 1 (13 / 12 = 1), giving 1 * 0.5, and
    // step 24 opens year 2, giving 1.0.
    const Case cases[] = {{0, 0.0f}, {5, 0.0f}, {12, 0.5f}, {13, 0.5f}, {24, 1.0f}};
    for (const Case& c : cases) {
        rule->doRule(c.t);
        EXPECT_FLOAT_EQ(world.value("Climate"), c.expected) << c.t;
    }
}

TEST(SalmonSiteRules, ClimateNoiseMovesWithTheEnvironmentAtCorrelationOne)
{
    SiteWorld world;
    auto rule = world.make("Set Climate Change Trait");
    world.setSiteTraitParameter(*rule, "Trait", "Climate");
    world.setSiteTraitParameter(*rule, "Environment Trait", "Env");
    // Standard deviations are the roots of these variances, 1 and 2. At correlation 1 both traits
    // share one random draw, so Env must be exactly twice Climate whatever number was drawn.
    setFloat(*rule, "Variance", 1.0f);
    setFloat(*rule, "Environmental variance", 4.0f);
    setFloat(*rule, "Correlation", 1.0f);
    // One timestep per year makes each of the five steps a new year.
    world.setInt(*rule, "Timesteps per year", 1);
    for (uint32_t t = 0; t < 5; ++t) {
        rule->doRule(t);
        EXPECT_NEAR(world.value("Env"), 2.0f * world.value("Climate"), 1e-4) << t;
    }
}

TEST(SalmonSiteRules, ValuesArrayBuildsYearlyBlocks)
{
    SiteWorld world;
    auto rule = world.make("Set Climate Change Values Array");
    world.setSiteTraitParameter(*rule, "Environment 1 list trait", "E1");
    world.setSiteTraitParameter(*rule, "Climate 1 list trait", "C1");
    setFloat(*rule, "Rate of change 1", 2.0f);
    world.setInt(*rule, "Timesteps per year", 12);
    // The length of this list sets how many years are built: 25 values hold two whole years of 12,
    // and the odd value is dropped, which leaves 24.
    world.running()->setQuantListTraitValue(world.t("E1"), std::vector<float>(25, 1.0f));
    // The arrays are built at step 0 only, so a run at step 1 must leave the 25 values alone.
    rule->doRule(1);
    EXPECT_EQ(world.list("E1").size(), 25u);
    rule->doRule(0);
    const std::vector<float> climate = world.list("C1");
    const std::vector<float> env = world.list("E1");
    ASSERT_EQ(climate.size(), 24u);
    ASSERT_EQ(env.size(), 24u);
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_FLOAT_EQ(climate[i], i < 12 ? 0.0f : 2.0f) << i;
        // The noise is random, so its value can't be predicted; what is fixed is that every step
        // of a year repeats the value of that year's first step.
        EXPECT_FLOAT_EQ(env[i], env[i < 12 ? 0 : 12]) << i;
    }
    // A one-value list leaves every list empty.
    world.running()->setQuantListTraitValue(world.t("E1"), {3.0f});
    rule->doRule(0);
    EXPECT_TRUE(world.list("E1").empty());
    EXPECT_TRUE(world.list("C1").empty());
}

TEST(SalmonSiteRules, TraitFromListKeepsTheLastElement)
{
    SiteWorld world;
    auto rule = world.make("Set Trait From List By Time");
    world.setSiteTraitParameter(*rule, "Trait", "Out");
    world.setSiteTraitParameter(*rule, "List trait", "C1");
    // The list is still empty here, and the rule must leave the trait at 0 rather than index into
    // it.
    rule->doRule(3);
    EXPECT_FLOAT_EQ(world.value("Out"), 0.0f);
    world.running()->setQuantListTraitValue(world.t("C1"), {4.0f, 5.0f, 6.0f});
    // Step 2 is the last valid index of the three values; step 9 lies past the end and gets the
    // last one, 6.
    const std::pair<uint32_t, float> cases[] = {{0, 4.0f}, {2, 6.0f}, {9, 6.0f}};
    for (const auto& c : cases) {
        rule->doRule(c.first);
        EXPECT_FLOAT_EQ(world.value("Out"), c.second) << c.first;
    }
}

TEST(SalmonSiteRules, AverageOverAWindowAcrossTheYearsEnd)
{
    SiteWorld world;
    auto rule = world.make("Average Trait Timeperiod");
    world.setSiteTraitParameter(*rule, "Input trait", "Env");
    world.setSiteTraitParameter(*rule, "Output trait", "Out");
    world.setInt(*rule, "Start time", 10);
    world.setInt(*rule, "End time", 2);
    world.setInt(*rule, "Timesteps per year", 12);
    // Steps 10, 11 of one year and 0, 1, 2 of the next; nothing written before.
    for (uint32_t t = 5; t <= 14; ++t) {
        world.set("Env", float(t));
        rule->doRule(t);
        // The output appears only when the window closes, at step 14 (14 % 12 = 2, the end time).
        // Steps 5 to 9 must not leak into the mean, which is 60 / 5 = 12.
        if (t < 14) {
            EXPECT_FLOAT_EQ(world.value("Out"), 0.0f) << t;
        }
    }
    EXPECT_FLOAT_EQ(world.value("Out"), (10.0f + 11 + 12 + 13 + 14) / 5.0f);
}

TEST(SalmonSiteRules, AddTraitValuesAddsEachStep)
{
    SiteWorld world;
    auto rule = world.make("Add Trait Values");
    world.setSiteTraitParameter(*rule, "Increment trait", "Env");
    world.setSiteTraitParameter(*rule, "Add to trait", "Out");
    world.set("Env", 2.0f);
    world.set("Out", 5.0f);
    for (float expected : {7.0f, 9.0f, 11.0f}) {
        rule->doRule(0);
        EXPECT_FLOAT_EQ(world.value("Out"), expected);
    }
}

TEST(SalmonSiteRules, EggWindowIsComputedAheadOfItsStart)
{
    std::vector<float> series(36);
    for (size_t i = 0; i < series.size(); ++i)
        series[i] = float(i);
    for (uint32_t t = 0; t < 30; ++t) {
        float value = 0.0f;
        // The arguments after the series and step are the year length 12, window start 3, window
        // end 5, a lead of 1, then A and B. The rule therefore acts at step 3 - 1 = 2 of each
        // year.
        const bool acts = CalculateEggDevelopmentTimeSiteRule::valueAt(series, t, 12, 3, 5, 1, 2.0f,
                                                                       1.0f, value);
        EXPECT_EQ(acts, t == 2 || t == 14 || t == 26) << t;
    }
    // A x B ^ mean(series[15..17]) at step 14.
    float value = 0.0f;
    ASSERT_TRUE(CalculateEggDevelopmentTimeSiteRule::valueAt(series, 14, 12, 3, 5, 1, 2.0f, 1.5f, value));
    EXPECT_FLOAT_EQ(value, 2.0f * std::pow(1.5f, 16.0f));
    // Start 10, end 1: the window runs into the next year (10..13).
    ASSERT_TRUE(CalculateEggDevelopmentTimeSiteRule::valueAt(series, 10, 12, 10, 1, 0, 1.0f, 2.0f, value));
    EXPECT_FLOAT_EQ(value, std::pow(2.0f, 11.5f));
    // A year length of 0 must be refused before it is used as a divisor.
    EXPECT_FALSE(CalculateEggDevelopmentTimeSiteRule::valueAt(series, 10, 0, 10, 1, 0, 1.0f, 2.0f, value));
}

TEST(SalmonSiteRules, AnUnreadableTemperatureFileIsReportedOnceAndWritesNothing)
{
    SiteWorld world;
    auto rule = world.make("Calculate Egg Development Time");
    world.setText(*rule, "Filename", "../outside.txt");
    world.setSiteTraitParameter(*rule, "Output trait", "Out");
    world.setInt(*rule, "Timesteps per year", 12);
    world.set("Out", 9.0f);
    AlertCapture capture;
    // Three steps against one expected alert show that the failure is remembered and not reported
    // again at every step.
    for (uint32_t t = 0; t < 3; ++t)
        rule->doRule(t);
    EXPECT_EQ(capture.alerts.size(), 1u);
    EXPECT_FLOAT_EQ(world.value("Out"), 9.0f);
}

TEST(SalmonSiteRules, DensityDependenceAndStoredDensityCountTheExactStage)
{
    SiteWorld world;
    auto rule = world.make("Calculate Salmon Density Dependence");
    world.setTraitParameter(*rule, "Stage trait", "Stage");
    world.setSiteTraitParameter(*rule, "Output trait", "Out");
    // Expected result: 100 juveniles at capacity 100 and productivity 2 give 2 / (1 + 2 * 100 /
    // 100) = 2/3, whose logarithm is spread over the 10 - 4 = 6 steps between emergence and
    // migration. The three adults must not count; 103 fish would miss the tolerance.
    world.setInt(*rule, "Carrying capacity", 100);
    setFloat(*rule, "Productivity", 2.0f);
    world.setInt(*rule, "Migration base time", 10);
    setFloat(*rule, "Egg emergence time", 4.0f);
    world.setInt(*rule, "Timesteps per year", 52);
    for (int i = 0; i < 103; ++i) {
        IndividualImp* fish = world.addOne();
        fish->setDiscreteTraitValue(world.fish()->getTrait("Stage"), i < 100 ? "Juvenile" : "Adult");
    }
    rule->doRule(2);
    EXPECT_FLOAT_EQ(world.value("Out"), 0.0f);
    // Step 53 is step 1 of the second 52-step year, while step 2 above leaves the trait at 0.
    rule->doRule(53);
    EXPECT_NEAR(world.value("Out"), std::log(2.0f / 3.0f) / 6.0f, 1e-6);

    auto store = world.make("Store Salmon Density");
    world.setTraitParameter(*store, "Stage trait", "Stage");
    world.setSiteTraitParameter(*store, "Output trait", "Out");
    store->doRule(0);
    EXPECT_FLOAT_EQ(world.value("Out"), 100.0f);
    // Stage names are compared with case, so "juvenile" matches no fish and the earlier 100 is
    // overwritten with 0.
    world.setText(*store, "Stage", "juvenile");
    store->doRule(1);
    EXPECT_FLOAT_EQ(world.value("Out"), 0.0f);
}

TEST(SalmonSiteRules, SpawningNeDeclaresItsTraitsAndDoesNothing)
{
    SiteWorld world;
    auto rule = world.make("Calculate Spawning Ne");
    for (const char* name : {"Ne trait", "Num spawners trait", "Change variance scaler", "Ne equals Nb"})
        EXPECT_TRUE(rule->getParameter(name)) << name;
    EXPECT_NO_THROW(rule->doRule(0));
}
