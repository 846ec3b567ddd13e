/*
 * Runs salmon rules on a single fish and compares the traits they write with values worked out by
 * hand. A test binds the rule's parameters to fixture traits where it needs to, puts starting
 * values on the fish, sets the site's Level if the rule reads it, calls doRule and reads the
 * result. The inputs behind the expected numbers are set by hand, so no sampling tolerance is
 * needed. Tests with a table of cases mostly build a new world for each one, while those that edit
 * a rule or block between steps keep the same fish, so there the order of steps matters. The last
 * test covers looking a rule up by name.
 */
#include "engine/rules/salmon/salmongrowthrules.h"
#include "tests/engine/rules/salmon/salmon_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SalmonTests;

namespace {

// The length traits, with their parts for "Level", that the realized
// value tests start from.
void putLength(SalmonModel& world, IndividualImp* fish)
{
    // The base parts add up to 1 + 0.5 = 1.5 and the slope parts to 1.5 + 0.5 = 2, the two numbers
    // that the expected lengths are built from.
    world.put(fish, "Len_A", 1.0f);
    world.put(fish, "Len_R", 0.5f);
    world.put(fish, "Len_A_Level_SA", 1.5f);
    world.put(fish, "Len_A_Level_SR", 0.5f);
}

} // namespace

TEST(CalcRealizedTraitVals, TruncatedLinearHoldsTheEnvironmentToItsRange)
{
    struct Case {
        float level;
        float contribution; // slope 2 times the held value
    };
    // The block holds Level to 5 through 15. Level 2 counts as 5 and gives 2 * 5 = 10, level 10
    // passes unchanged, and level 20 counts as 15 and gives 30.
    const Case cases[] = {{2.0f, 10.0f}, {10.0f, 20.0f}, {20.0f, 30.0f}};
    for (const Case& c : cases) {
        SalmonModel world;
        auto rule = world.rule("Calc Realized Trait Vals");
        IndividualImp* fish = world.addOne();
        putLength(world, fish);
        world.put(fish, "Wt_A", 3.0f);
        world.put(fish, "Wt_R", -1.0f);
        world.set("Level", c.level);
        EXPECT_TRUE(rule->doRule(fish, world.running()));
        // For level 2 the whole sum is 1.5 + 10 = 11.5.
        EXPECT_FLOAT_EQ(world.get(fish, "Len_Z"), 1.5f + c.contribution) << c.level;
        // No influencers: Z = A + R.
        EXPECT_FLOAT_EQ(world.get(fish, "Wt_Z"), 2.0f);
    }
}

TEST(CalcRealizedTraitVals, FunctionTextsChooseTheResponse)
{
    struct Case {
        const char* function;
        float e;
        float expected;
    };
    // "Linear" ignores the bounds, so 2 * 20 = 40. The match is exact: an empty text or a
    // lower-case "linear" gives no response at all.
    const Case cases[] = {{"Linear", 20.0f, 40.0f},          {"Truncated_Linear", 2.0f, 10.0f},
                          {"Truncated_Linear", 10.0f, 20.0f}, {"Truncated_Linear", 20.0f, 30.0f},
                          {"", 20.0f, 0.0f},                  {"linear", 20.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CalcRealizedTraitValsBehRule::plasticResponse(c.function, 2.0f, c.e, 5.0f, 15.0f),
                        c.expected)
            << c.function << " " << c.e;
}

// The block's function is read for every fish at every step; an edit
// between steps counts from the next one.
TEST(CalcRealizedTraitVals, AFunctionEditedBetweenStepsCountsFromTheNext)
{
    SalmonModel world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    SalmonMetaParameter* block = world.block();
    ASSERT_TRUE(block);
    // Belongs to the Level influencer of Len, the only one in the fixture's block.
    kelValue* function = block->getParameter("Function_0_0");
    ASSERT_TRUE(function);
    // One rule object serves the whole sequence, so a function remembered from an earlier step
    // would show up as a wrong length.
    auto rule = world.rule("Calc Realized Trait Vals");
    IndividualImp* fish = world.addOne();
    putLength(world, fish);
    world.set("Level", 20.0f);
    // Slope 2; held to [5, 15] the level 20 counts as 15.
    const struct {
        // Null leaves the block as it was loaded, with "Truncated_Linear".
        const char* function;
        float contribution;
    } steps[] = {{nullptr, 30.0f},
                 {"Linear", 40.0f},
                 {"Linear", 40.0f},
                 {"Truncated_Linear", 30.0f},
                 {"Linear", 40.0f}};
    // The sequence repeats "Linear" and also goes back and forth, so it covers an edit to the same
    // text as well as a return to an earlier one.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.function ? step.function : "as loaded");
        if (step.function) {
            const kelString text(step.function);
            ASSERT_TRUE(function->setValue(&text, "string"));
        }
        EXPECT_TRUE(rule->doRule(fish, world.running()));
        // The length is worked out afresh from its parts: two "Linear" steps in a row both give
        // 1.5 + 40 = 41.5, with nothing added to the earlier result.
        EXPECT_FLOAT_EQ(world.get(fish, "Len_Z"), 1.5f + step.contribution);
    }
}

TEST(JuvenileGrowth, GrowsByTheFactorToThePowerOfAge)
{
    struct Case {
        float age;
        float expected;
    };
    // r 0.5, k 0: factor 1.5.
    const Case cases[] = {{0.0f, 2.0f}, {1.0f, 3.0f}, {2.0f, 4.5f}};
    for (const Case& c : cases) {
        SalmonModel world;
        auto rule = world.rule("Juvenile Growth");
        world.setTraitParameter(*rule, "Degree days trait", "Degree");
        world.setTraitParameter(*rule, "Size trait", "Grow");
        setFloat(*rule, "Base growth rate", 0.5f);
        // With exponent 0 the factor stays at 1.5, though the test puts no value on the
        // degree-days trait.
        setFloat(*rule, "Temperature growth exponent", 0.0f);
        IndividualImp* fish = world.addOne();
        world.put(fish, "Grow", 2.0f);
        world.put(fish, "Age", c.age);
        EXPECT_TRUE(rule->doRule(fish, world.running()));
        EXPECT_FLOAT_EQ(world.get(fish, "Grow"), c.expected) << c.age;
    }
}

TEST(SalmonGrowth, ClampsTheRateAndAddsSiteTerms)
{
    SalmonModel world;
    auto rule = world.rule("Salmon Growth");
    // Eggs serves here as a spare trait that holds the growth rate.
    world.setTraitParameter(*rule, "Base growth rate trait", "Eggs");
    world.setTraitParameter(*rule, "Size trait", "Grow");
    world.setTraitParameter(*rule, "Size increase trait", "Gain");
    // "None" for both variables leaves the site terms out, so the first step shows the base rate
    // alone.
    world.setText(*rule, "Variable1 name", "None");
    world.setText(*rule, "Variable2 name", "None");
    IndividualImp* fish = world.addOne();
    world.put(fish, "Grow", 5.0f);
    world.put(fish, "Eggs", -2.0f);
    // A stale value: the rule must overwrite it with this step's gain of 0, not add to it or leave
    // it.
    world.put(fish, "Gain", 9.0f);
    EXPECT_TRUE(rule->doRule(fish, world.running()));
    // The rate -2 is raised to 0, so the fish does not shrink.
    EXPECT_FLOAT_EQ(world.get(fish, "Grow"), 5.0f);
    EXPECT_FLOAT_EQ(world.get(fish, "Gain"), 0.0f);

    // g 1, time 0.5, Level 4 ^ 0.5 * slope 3 * 0.5 = 3.
    world.put(fish, "Eggs", 1.0f);
    world.put(fish, "Time", 0.5f);
    world.setTraitParameter(*rule, "Time trait", "Time");
    world.setText(*rule, "Variable1 name", "Level");
    // Level 4 to the power 0.5 is 2; times slope 3 and time 0.5 that makes 3.
    setFloat(*rule, "Exponent 1", 0.5f);
    setFloat(*rule, "Slope 1", 3.0f);
    world.set("Level", 4.0f);
    EXPECT_TRUE(rule->doRule(fish, world.running()));
    // The base part is 1 * 0.5 = 0.5 and the site term 3, so the gain is 3.5 and the size goes
    // from 5 to 8.5.
    EXPECT_FLOAT_EQ(world.get(fish, "Gain"), 3.5f);
    EXPECT_FLOAT_EQ(world.get(fish, "Grow"), 8.5f);

    // Back to "None": the site term is left out again from the next step.
    world.setText(*rule, "Variable1 name", "None");
    EXPECT_TRUE(rule->doRule(fish, world.running()));
    // The time trait is still bound, so the gain is 1 * 0.5 = 0.5, added to the 8.5 of the step
    // before.
    EXPECT_FLOAT_EQ(world.get(fish, "Gain"), 0.5f);
    EXPECT_FLOAT_EQ(world.get(fish, "Grow"), 9.0f);
}

TEST(AdjustDegreeDays, TakesBackTheUnlivedPartOfTheStep)
{
    struct Case {
        float time;
        float expected; // D 100, V 8
    };
    // Time 2.25 has a quarter of its last step lived, so 0.75 * 8 = 6 is taken back. A whole
    // number such as 3 takes back the full 8, yet 0 takes back nothing, and -1.5 takes back half,
    // 4.
    const Case cases[] = {{2.25f, 94.0f}, {3.0f, 92.0f}, {0.0f, 100.0f}, {-1.5f, 96.0f}};
    for (const Case& c : cases) {
        SalmonModel world;
        auto rule = world.rule("Adjust Degree Days");
        world.setTraitParameter(*rule, "Dependent trait", "Degree");
        world.setTraitParameter(*rule, "Time trait", "Time");
        // The site trait is given by its bare name here, while the two fish traits need the
        // species prefix.
        world.setText(*rule, "Independent site trait name", "Level");
        world.set("Level", 8.0f);
        IndividualImp* fish = world.addOne();
        world.put(fish, "Degree", 100.0f);
        world.put(fish, "Time", c.time);
        EXPECT_TRUE(rule->doRule(fish, world.running()));
        EXPECT_FLOAT_EQ(world.get(fish, "Degree"), c.expected) << c.time;
    }
}

TEST(SalmonRuleFactory, NamesMatchExactly)
{
    SalmonModel world;
    kelStringVector errors;
    std::unique_ptr<BehaviorRule> made(
        BehaviorRule::makeBehaviorRule("Salmon Growth", "g", &world.model, world.fishImp(), errors));
    EXPECT_TRUE(dynamic_cast<SalmonGrowthRule*>(made.get()));
    std::unique_ptr<BehaviorRule> lower(
        BehaviorRule::makeBehaviorRule("salmon growth", "g", &world.model, world.fishImp(), errors));
    EXPECT_FALSE(lower);
    // Both calls share this list, so a count of 1 also shows that the good name added no error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], kelString("Behavior Rule 'salmon growth' is not a known rule."));
}
