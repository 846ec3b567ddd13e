/*
 * Runs one plant rule on one plant in a small body of water and compares the amounts held by plant
 * and site afterwards. A case builds a fresh Water, adds a plant, makes the rule by its name, sets
 * parameters by name, calls doRules once and reads both sides. What leaves or enters the site is
 * divided by the bound volume, here 4. The expected numbers rest on the amounts set in Water's
 * constructor, so changing one there shifts results in several tests.
 */
#include "engine/rules/behavior/plantrules.h"

#include "engine/parameters/sitetraitparameter.h"
#include "tests/engine/rules/behavior/otherrules_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantor;
using namespace OtherRulesFixture;
using RulesFixture::siteTrait;

namespace {

// The site "A" with the water's amounts and light.
struct Water : Pond
{
    // With Atten at 0 the light keeps its full strength at any depth, and with Carbon at 0
    // whatever a test finds there came from the plant.
    Water()
        : Pond(siteTrait("Carbon", 0) + siteTrait("Nitrogen", 10) + siteTrait("Volume", 4) +
               siteTrait("Sun", 2) + siteTrait("Atten", 0) + siteTrait("Uptake", 2))
    {
    }
    // A failing ASSERT_TRUE leaves only bind, not the calling test, which then runs on with the
    // trait unbound; the name in the message tells which binding failed.
    void bind(ParameterOwnerImp& rule, const char* name, const char* trait)
    {
        SiteTraitPair pair(site(), siteTraitNamed(trait));
        ASSERT_TRUE(rule.getParameter(name)->setValue(&pair, "site trait")) << name;
    }
    float of(IndividualImp* plant, const char* trait)
    {
        return plant->getQuantTraitValue(fish()->getTrait(trait));
    }
};

// The plant gains the full uptake in both runs, 1 + 2 = 3. The site loses 2 / 4 with the volume
// bound, giving 9.5, and the whole 2 without it, giving 8.
TEST(NutrientUptake, MovesTheUptakeFromTheSiteByVolume)
{
    for (bool withVolume : {true, false}) {
        Water water;
        IndividualImp* plant = water.addOne();
        plant->setQuantTraitValue(water.trait("Nitrogen"), 1.0f);
        auto rule = water.make("Nutrient Uptake");
        setText(*rule, "Nutrient name", "Nitrogen");
        water.bind(*rule, "Nutrient uptake trait", "Uptake");
        if (withVolume)
            water.bind(*rule, "Site volume trait", "Volume");
        EXPECT_TRUE(rule->doRules(plant, water.running()));
        EXPECT_FLOAT_EQ(water.of(plant, "Nitrogen"), 3.0f);
        EXPECT_FLOAT_EQ(water.value("Nitrogen"), withVolume ? 9.5f : 8.0f);
    }
}

// The name matches no trait, so nothing moves although an uptake is bound, and doRules still
// returns true.
TEST(NutrientUptake, AMissingNameChangesNothing)
{
    Water water;
    IndividualImp* plant = water.addOne();
    auto rule = water.make("Nutrient Uptake");
    setText(*rule, "Nutrient name", "Nitrgen");
    water.bind(*rule, "Nutrient uptake trait", "Uptake");
    EXPECT_TRUE(rule->doRules(plant, water.running()));
    EXPECT_FLOAT_EQ(water.of(plant, "Nitrogen"), 0.0f);
    EXPECT_FLOAT_EQ(water.value("Nitrogen"), 10.0f);
}

TEST(GrowWithSunlight, GrowthByDepth)
{
    struct Row {
        float y, surface, attenuation, rate, maximum, expected;
    };
    // Growth is sunlight × rate × exp(-attenuation × depth), held to the maximum: 2 × 3 = 6, or 4
    // under a maximum of 4. Depth uses y without its fraction: 2.9 counts as 2, so the depth is 5
    // - 2 = 3 and the exponent 0.5 × 3 = 1.5. A maximum of 0 stops growth; it does not mean
    // unlimited.
    const Row rows[] = {
        {2.9f, 5.0f, 0.0f, 3.0f, 100.0f, 6.0f},
        {2.9f, 5.0f, 0.0f, 3.0f, 4.0f, 4.0f},
        {2.9f, 5.0f, 0.5f, 3.0f, 100.0f, 6.0f * std::exp(-1.5f)},
        {2.9f, 5.0f, 0.5f, 3.0f, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        Water water;
        water.set("Atten", row.attenuation);
        IndividualImp* plant = water.addOne(1.0f, row.y);
        auto rule = water.make("Grow With Sunlight");
        water.bind(*rule, "Sunlight trait", "Sun");
        water.bind(*rule, "Attenuation coeff trait", "Atten");
        setFloat(*rule, "Water surface position", row.surface);
        setFloat(*rule, "Carbon growth rate", row.rate);
        setFloat(*rule, "Max Carbon growth rate", row.maximum);
        EXPECT_TRUE(rule->doRules(plant, water.running()));
        EXPECT_FLOAT_EQ(water.of(plant, "Carbon"), row.expected) << row.attenuation;
    }
}

TEST(EnforceStoichiometry, CutsReleasesAndFixes)
{
    struct Row {
        float reference, nitrogen, ratio, luxury, maxFixation, cost;
        float reference2, nitrogen2, siteCarbon, siteNitrogen;
    };
    // In the first row 2 nitrogen support 2 × 10 = 20 carbon, and the other 30 go to the site. In
    // the second, 10 carbon need 1 nitrogen, luxury raises that to 1.5, and the remaining 1.5 is
    // released. In the third, 3 nitrogen after fixing support 30 carbon; site nitrogen stays at 10
    // because fixing takes none from it.
    const Row rows[] = {
        // The reference is cut to what the nutrient supports.
        {50, 2, 10, 0, 0, 0, 20, 2, 30.0f / 4, 10},
        // The nutrient above its allowance is released.
        {10, 3, 10, 0.5f, 0, 0, 10, 1.5f, 0, 10 + 1.5f / 4},
        // Fixing: min(F × N1, surplus / (c + r1)) = min(1, 30 / 11).
        {50, 2, 10, 0, 0.5f, 1, 30, 3, 20.0f / 4, 10},
        // A ratio of 0 cuts the reference to 0.
        {5, 1, 0, 0, 0, 0, 0, 1, 5.0f / 4, 10},
    };
    for (const Row& row : rows) {
        Water water;
        IndividualImp* plant = water.addOne();
        plant->setQuantTraitValue(water.trait("Carbon"), row.reference);
        plant->setQuantTraitValue(water.trait("Nitrogen"), row.nitrogen);
        auto rule = water.make("Enforce Stoichiometry");
        setText(*rule, "Nutrient 1 name", "Nitrogen");
        setFloat(*rule, "Nutrient 1 ratio", row.ratio);
        setFloat(*rule, "Nutrient 1 luxury proportion", row.luxury);
        setFloat(*rule, "Max fixation rate", row.maxFixation);
        setFloat(*rule, "Fixation cost", row.cost);
        water.bind(*rule, "Site volume trait", "Volume");
        EXPECT_TRUE(rule->doRules(plant, water.running()));
        EXPECT_FLOAT_EQ(water.of(plant, "Carbon"), row.reference2) << row.reference;
        EXPECT_FLOAT_EQ(water.of(plant, "Nitrogen"), row.nitrogen2) << row.reference;
        EXPECT_FLOAT_EQ(water.value("Carbon"), row.siteCarbon) << row.reference;
        EXPECT_FLOAT_EQ(water.value("Nitrogen"), row.siteNitrogen) << row.reference;
    }
}

// Carbon grows by 20 × 1 to 25 and nitrogen by 1 to 2. At ratio 10 that nitrogen matches only 20
// carbon, yet nothing is cut, with the carbon luxury proportion at 0.5.
TEST(MultiNutrientUptake, BalancesCarbonAndNutrient)
{
    Water water;
    water.set("Sun", 20.0f);
    water.set("Uptake", 1.0f);
    IndividualImp* plant = water.addOne(1.0f, 0.0f);
    plant->setQuantTraitValue(water.trait("Carbon"), 5.0f);
    plant->setQuantTraitValue(water.trait("Nitrogen"), 1.0f);
    auto rule = water.make("Multi Nutrient Uptake");
    setText(*rule, "Nutrient 1 name", "Nitrogen");
    water.bind(*rule, "Nutrient 1 uptake trait", "Uptake");
    water.bind(*rule, "Sunlight trait", "Sun");
    water.bind(*rule, "Attenuation coeff trait", "Atten");
    water.bind(*rule, "Site volume trait", "Volume");
    setFloat(*rule, "Carbon growth rate", 1.0f);
    setFloat(*rule, "Max Carbon growth rate", 100.0f);
    setFloat(*rule, "Carbon luxury proportion", 0.5f);
    setFloat(*rule, "Nutrient 1 ratio", 10.0f);
    EXPECT_TRUE(rule->doRules(plant, water.running()));
    EXPECT_FLOAT_EQ(water.of(plant, "Nitrogen"), 2.0f);
    EXPECT_FLOAT_EQ(water.of(plant, "Carbon"), 25.0f);
    EXPECT_FLOAT_EQ(water.value("Nitrogen"), 10.0f - 1.0f / 4);
}

// With no nutrient named, no ratio limits the carbon: 5 + 2 × 1.5 = 8.
TEST(MultiNutrientUptake, WithoutNutrientsOnlyTheGrowthIsAdded)
{
    Water water;
    IndividualImp* plant = water.addOne(1.0f, 0.0f);
    plant->setQuantTraitValue(water.trait("Carbon"), 5.0f);
    auto rule = water.make("Multi Nutrient Uptake");
    water.bind(*rule, "Sunlight trait", "Sun");
    water.bind(*rule, "Attenuation coeff trait", "Atten");
    setFloat(*rule, "Carbon growth rate", 1.5f);
    setFloat(*rule, "Max Carbon growth rate", 100.0f);
    EXPECT_TRUE(rule->doRules(plant, water.running()));
    EXPECT_FLOAT_EQ(water.of(plant, "Carbon"), 8.0f);
    EXPECT_FLOAT_EQ(water.value("Nitrogen"), 10.0f);
}

} // namespace
