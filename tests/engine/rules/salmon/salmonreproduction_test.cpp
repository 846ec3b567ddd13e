/*
 * Checks salmon spawning from the hatch-time arithmetic up to a whole spawning run on a site.
 * SpawnWorld loads a reproduction rule from XML and supplies parents at one spot with an
 * identifier and an age; doRuleForSite then pairs them, lets them die or live, and adds the young.
 * Results are read from the number of living fish, the traits of the young and the egg sums kept
 * on parents and site. The last test skips the pairing and hands doRule a chosen pair.
 */
#include "engine/parameters/loadcontext.h"
#include "engine/rules/salmon/salmonpopulationrules.h"
#include "tests/engine/rules/salmon/salmon_fixture.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/values/kelfloatvalue.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SalmonTests;

namespace {

struct HatchCase {
    const char* what;
    std::vector<float> temperatures;
    uint32_t t;
    float frac;
    float degreeDays;
    bool made;
    float h;
};

// Fish with identifiers, parent identifiers and an egg time; site A with
// egg sums, a variance scaler and a temperature list.
struct SpawnWorld : SalmonModel {
    SpawnWorld()
        : SalmonModel(siteTrait("EggSum", 0) + siteTrait("EggSq", 0) + siteTrait("AgeSum", 0) +
                          "<Trait><TraitName>Temps</TraitName><QuantitativeListTrait>"
                          "</QuantitativeListTrait></Trait>",
                      twoTraitBlock(),
                      quantTrait("FishID") + quantTrait("Parent1ID") + quantTrait("Parent2ID") +
                          quantTrait("Hatch"))
    {
    }

    std::unique_ptr<PopulationRule> load(const std::string& parameters)
    {
        const std::string text =
            "<PopulationRule><RuleName>Salmon Reproduction</RuleName>" + parameters +
            "<SiteName>A</SiteName></PopulationRule>";
        std::unique_ptr<kelXMLElement> element(
            kelXMLElement::fromText(kelString(text.c_str()), false, false));
        OwnedLoadContext owned(&model);
        std::unique_ptr<PopulationRule> rule(
            PopulationRule::loadPopulationRule(element.get(), fish(), owned.context));
        // EXPECT, not ASSERT, as a function that returns a value cannot use gtest's fatal checks;
        // callers test the pointer themselves.
        EXPECT_TRUE(owned.errors.empty()) << joined(owned.errors);
        return rule;
    }
    IndividualImp* spawner(float id, float age)
    {
        // The parents share the point (5, 5), from which the offspring test measures how far the
        // young are placed.
        IndividualImp* one = addOne(5.0f, 5.0f);
        put(one, "FishID", id);
        put(one, "Age", age);
        return one;
    }
    std::vector<IndividualImp*> living()
    {
        std::vector<IndividualImp*> out;
        for (Individual* one : *running()->getIndividuals(fish()))
            out.push_back(static_cast<IndividualImp*>(one));
        return out;
    }
};

std::string fixedBrood(const char* mean)
{
    return parameter("Offspring per mating type", "fixed") + parameter("Offspring per mating", mean);
}

} // namespace

TEST(SalmonReproduction, HatchTimeCountsDegreeDaysFromTheCurrentStep)
{
    // The first step counts for half: 0.5 * 5 = 2.5, then 5 makes 7.5 after 1.5 steps, and the
    // missing 4.5 / 5 = 0.9 gives 2.4. Past the list, 8 holds for step 9: 2 / 8 = 0.25. With {4,
    // 4} the list ends at 6 degree days after 1.5 steps, and the last entry covers the other 94 in
    // 23.5 more, so 25. With {0, 0} no such division is possible and 1.5 stands.
    const HatchCase cases[] = {
        {"frac 0.5, 12 degree days at 5 a step", {5, 5, 5, 5, 5, 5}, 0, 0.5f, 12.0f, true, 2.4f},
        {"starts at the current step", {100, 100, 5, 5, 5, 5}, 2, 0.5f, 12.0f, true, 2.4f},
        {"a step past the list uses its last entry", {5, 8}, 9, 0.5f, 2.0f, true, 0.25f},
        {"the list runs out before the degree days", {4, 4}, 0, 0.5f, 100.0f, true,
         1.5f - (6.0f - 100.0f) / 4.0f},
        {"an empty list gives no time", {}, 0, 0.5f, 12.0f, false, 0.0f},
        {"a last entry of 0 takes nothing back", {0, 0}, 0, 0.5f, 12.0f, true, 1.5f},
    };
    for (const HatchCase& c : cases) {
        float h = 0.0f;
        EXPECT_EQ(SalmonReproductionPopRule::hatchTime(c.temperatures, c.t, c.frac, c.degreeDays, h),
                  c.made)
            << c.what;
        // h is left unjudged when no time was made. An infinite value would come from dividing by
        // a last entry of 0.
        if (c.made) {
            EXPECT_TRUE(std::isfinite(h)) << c.what;
            EXPECT_NEAR(h, c.h, 1e-5) << c.what;
        }
    }
}

TEST(SalmonReproduction, OffspringCarryParentsAgeFractionRiverAndHatchTime)
{
    SpawnWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    // 0.5 families for each of 2 fish make one mating.
    auto rule = world.load(fixedBrood("2.5") + parameter("Number of families per fish", "0.5") +
                           speciesTraitParameter("Birth river trait", "River") +
                           speciesTraitParameter("Egg development time trait", "Hatch") +
                           parameter("Degree days to hatch", "12") +
                           parameter("Temperature list name", "Temps") +
                           speciesTraitParameter("Num eggs produced trait", "Eggs") +
                           speciesTraitParameter("Total age trait", "Total") +
                           siteTraitParameter("Num eggs accum trait", "EggSum") +
                           parameter("Num eggs sq accum trait name", "EggSq") +
                           parameter("Sum reproductive age trait name", "AgeSum"));
    ASSERT_TRUE(rule);
    // The step is 3, so counting starts at the first 5; the three 9s in front would give a shorter
    // time if they were read.
    world.running()->setQuantListTraitValue(kelString("Temps"), {9, 9, 9, 5, 5, 5, 5, 5});
    world.running()->setTimestep(3);
    IndividualImp* first = world.spawner(7.0f, 3.2f);
    IndividualImp* second = world.spawner(8.0f, 4.0f);
    world.put(first, "Total", 3.0f);
    world.put(second, "Total", 4.0f);
    rule->doRuleForSite(world.site());

    EXPECT_FALSE(first->isAlive());
    EXPECT_FALSE(second->isAlive());
    const std::vector<IndividualImp*> young = world.living();
    ASSERT_EQ(young.size(), 3u); // "fixed" 2.5 rounds to 3
    for (IndividualImp* child : young) {
        const float p1 = world.get(child, "Parent1ID");
        const float p2 = world.get(child, "Parent2ID");
        // Which fish becomes the first parent is left open, so both orders pass.
        EXPECT_TRUE((p1 == 7.0f && p2 == 8.0f) || (p1 == 8.0f && p2 == 7.0f));
        // 0.6 is the fraction of the parents' mean age, (3.2 + 4.0) / 2 = 3.6.
        EXPECT_NEAR(world.get(child, "Age"), 0.6f, 1e-5);
        EXPECT_EQ(world.stage(child, "River"), kelString("A"));
        EXPECT_NEAR(world.get(child, "Hatch"), 2.4f, 1e-5);
        // The direction is open; the distance from the parents has to be 1.
        const float dx = child->getPosition().x - 5.0f;
        const float dy = child->getPosition().y - 5.0f;
        EXPECT_NEAR(dx * dx + dy * dy, 1.0f, 1e-4);
    }
    // Each parent laid 3 eggs.
    EXPECT_FLOAT_EQ(world.value("EggSum"), 6.0f);
    // 3 * 3 for two parents is 18. The ages below are weighted by eggs and come from Total, 3 and
    // 4, not from Age.
    EXPECT_FLOAT_EQ(world.value("EggSq"), 18.0f);
    EXPECT_FLOAT_EQ(world.value("AgeSum"), 3.0f * 3.0f + 4.0f * 3.0f);
}

TEST(SalmonReproduction, MatingsAreFamiliesPerFishRoundedAwayFromZero)
{
    SpawnWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    // 10 * 0.25 = 2.5; cutting it off or rounding to even would give 2 matings and leave 8 fish
    // instead of 7.
    auto rule = world.load(fixedBrood("1") + parameter("Number of families per fish", "0.25"));
    ASSERT_TRUE(rule);
    for (int i = 0; i < 10; ++i)
        world.spawner(float(i), 1.0f);
    rule->doRuleForSite(world.site());
    // 2.5 matings become 3: six parents die, three young are born.
    EXPECT_EQ(world.count(), 10u - 6u + 3u);
}

TEST(SalmonReproduction, NoPartnerNoOffspring)
{
    struct Case {
        const char* what;
        std::string parameters;
        int fish;
    };
    // Parents die unless told otherwise, so an unchanged count also shows that no parent was
    // spent. The last case keeps its parents, so there the count speaks for the young alone.
    const Case cases[] = {
        {"a single fish", "", 1},
        {"all fish of one gender, not hermaphrodite", parameter("Hermaphrodites?", "false"), 6},
        {"sexual selection", parameter("Sexual selection?", "true"), 6},
        {"size dependent without a function (parents kept)",
         parameter("Offspring per mating type", "size_dependent") + parameter("Parents die?", "false"),
         6},
    };
    for (const Case& c : cases) {
        SpawnWorld world;
        ASSERT_TRUE(world.loaded) << joined(world.errors);
        auto rule = world.load(c.parameters.empty() ? fixedBrood("2") : c.parameters);
        ASSERT_TRUE(rule) << c.what;
        for (int i = 0; i < c.fish; ++i)
            world.spawner(float(i), 1.0f);
        rule->doRuleForSite(world.site());
        EXPECT_EQ(world.count(), size_t(c.fish)) << c.what;
    }
}

TEST(SalmonReproduction, LivingParentsMaySpawnSeveralTimes)
{
    SpawnWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.load(fixedBrood("2") + parameter("Number of families per fish", "2") +
                           parameter("Parents die?", "false") +
                           speciesTraitParameter("Num eggs produced trait", "Eggs"));
    ASSERT_TRUE(rule);
    IndividualImp* first = world.spawner(1.0f, 1.0f);
    IndividualImp* second = world.spawner(2.0f, 1.0f);
    rule->doRuleForSite(world.site());
    // Four matings of the only pair, two eggs each.
    EXPECT_TRUE(first->isAlive());
    // Four matings of 2 eggs give 8, credited in full to both parents, while only 8 young are
    // born, not 16.
    EXPECT_FLOAT_EQ(world.get(first, "Eggs"), 8.0f);
    EXPECT_FLOAT_EQ(world.get(second, "Eggs"), 8.0f);
    EXPECT_EQ(world.count(), 2u + 8u);
}

TEST(SalmonReproduction, ANormalBroodAveragesItsMean)
{
    SpawnWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.load(parameter("Offspring per mating", "4") +
                           parameter("Offspring per mating variance", "1") +
                           parameter("Number of families per fish", "0.5"));
    ASSERT_TRUE(rule);
    for (int i = 0; i < 200; ++i)
        world.spawner(float(i), 1.0f);
    rule->doRuleForSite(world.site());
    // 100 matings, every fish a parent once at most (parents die).
    const double young = double(world.count()) - (200.0 - 2.0 * 100.0);
    // All 200 fish are used up as parents, so the bracket is 0 and the count is the young. The
    // mean of 100 broods with variance 1 has a deviation of about 0.1, so 0.4 leaves room for
    // four.
    EXPECT_NEAR(young / 100.0, 4.0, 0.4);
}

// The brood type and the brood-size function are asked for at every mating;
// an edit of the type, or a new value bound to the function's role, counts
// from the next mating.
TEST(SalmonReproduction, ABroodFollowsItsEditedTypeAndItsFunctionsRebindings)
{
    SpawnWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    // The brood size is the parents' mean "Size" (poly 1,0), drawn without spread.
    auto rule = world.load(
        "<Function><Type>poly</Type><Id>brood</Id><Poly.Coefficients>1,0</Poly.Coefficients>"
        "</Function><UseFunction><UseName>Num offspring function</UseName><FunctionID>brood"
        "</FunctionID></UseFunction>" +
        parameter("Offspring per mating type", "size_dependent") +
        parameter("Offspring per mating", "2") + parameter("Offspring per mating variance", "0") +
        parameter("Number of families per fish", "0.5") +
        speciesTraitParameter("Num eggs produced trait", "Eggs"));
    ASSERT_TRUE(rule);
    kelFunction* brood = kelFunction::findFunction("brood");
    ASSERT_TRUE(brood);
    auto edit = [&](const char* name, const char* text) {
        const kelString value(text);
        ASSERT_TRUE(rule->getParameter(name)->setValue(&value, "string")) << name;
    };
    // One mating of a pair of these sizes: the eggs each parent is given.
    auto eggs = [&](float size1, float size2) {
        // Two new fish for every call, as parents die at mating, and Eggs starts at 0 since the
        // rule adds to it.
        IndividualImp* first = world.spawner(1.0f, 1.0f);
        IndividualImp* second = world.spawner(2.0f, 1.0f);
        world.put(first, "Size", size1);
        world.put(second, "Size", size2);
        world.put(first, "Eggs", 0.0f);
        PopulationRule::IndividualVector pair{first, second};
        rule->doRule(pair, world.running());
        return world.get(first, "Eggs");
    };
    EXPECT_FLOAT_EQ(eggs(3.0f, 5.0f), 4.0f);
    // A value of its own for the role, holding 7: the rule sets it, not the
    // value it found first (which the rebinding freed).
    ASSERT_TRUE(brood->setValueForRole("x", new kelFloatValue(7.0f), true));
    // The mean is still (3 + 5) / 2 = 4 and not the held 7, which shows that the new value is
    // written before the function is evaluated.
    EXPECT_FLOAT_EQ(eggs(3.0f, 5.0f), 4.0f);
    EXPECT_FLOAT_EQ(eggs(6.0f, 8.0f), 7.0f);
    edit("Offspring per mating type", "fixed");
    // The fixed type takes the 2 from the parameter and ignores the sizes, whose mean is 7.
    EXPECT_FLOAT_EQ(eggs(6.0f, 8.0f), 2.0f);
    edit("Offspring per mating type", "size_dependent");
    // Back to the sizes: (2 + 4) / 2 = 3, still through the rebound value.
    EXPECT_FLOAT_EQ(eggs(2.0f, 4.0f), 3.0f);
}
