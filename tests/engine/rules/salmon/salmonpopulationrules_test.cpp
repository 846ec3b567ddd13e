/*
 * Checks density-dependent thinning in two ways: the survival formula by itself, and the rule
 * loaded from XML and run on a site. The loaded rule counts the fish of one stage, gives them a
 * chance to survive from that count, and acts on its step of the year alone. load() also hands
 * back the load errors, so a bad year length can be checked where it is reported.
 */
#include "engine/rules/salmon/salmonpopulationrules.h"
#include "engine/parameters/loadcontext.h"
#include "tests/engine/rules/salmon/salmon_fixture.h"

#include <gtest/gtest.h>

using namespace SalmonTests;

namespace {

std::string densityRule(const std::string& parameters)
{
    return "<PopulationRule><RuleName>Density Dependent Survival Filter</RuleName>" + parameters +
           "<SiteName>A</SiteName></PopulationRule>";
}

struct LoadedRule {
    std::unique_ptr<PopulationRule> rule;
    kelStringVector errors;
};

LoadedRule load(SalmonModel& world, const std::string& text)
{
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(kelString(text.c_str()), false, false));
    OwnedLoadContext owned(&world.model);
    LoadedRule loaded;
    loaded.rule.reset(PopulationRule::loadPopulationRule(element.get(), world.fish(), owned.context));
    loaded.errors = owned.errors;
    return loaded;
}

} // namespace

TEST(DensityDependentSurvival, BevertonHoltSurvivalPerFish)
{
    struct Case {
        int n;
        int capacity;
        float productivity;
        float expected;
    };
    // The expected values fit p / (1 + p * n / K): 2 / (1 + 2 * 100 / 100) = 2/3, and 1 / (1 + 30
    // / 10) = 0.25.
    const Case cases[] = {{10, 10, 1.0f, 0.5f}, {100, 100, 2.0f, 2.0f / 3.0f}, {1, 1, 1.0f, 0.5f},
                          {30, 10, 1.0f, 0.25f}};
    for (const Case& c : cases)
        EXPECT_NEAR(DensityDependentSurvivalPopRule::survival(c.n, c.capacity, c.productivity),
                    c.expected, 1e-6)
            << c.n;
}

TEST(DensityDependentSurvival, ThinsTheStageAboutByHalfOnItsStepOnly)
{
    SalmonModel world;
    LoadedRule loaded =
        load(world, densityRule(parameter("Timestep", "2") + parameter("Timesteps per year", "12") +
                                speciesTraitParameter("Stage trait", "Stage") +
                                parameter("Stage", "Juvenile")));
    PopulationRule* rule = loaded.rule.get();
    ASSERT_TRUE(rule);
    EXPECT_TRUE(loaded.errors.empty()) << joined(loaded.errors);
    std::vector<IndividualImp*> juveniles;
    for (int i = 0; i < 400; ++i) {
        IndividualImp* fish = world.addOne();
        if (i < 200) {
            fish->setDiscreteTraitValue(world.fish()->getTrait("Stage"), "Juvenile");
            juveniles.push_back(fish);
        }
    }
    world.running()->setTimestep(3);
    rule->doRuleForSite(world.site());
    EXPECT_EQ(world.count(), 400u);
    // 14 is 12 + 2, the rule's step in the second year; step 3 above had to leave all 400.
    world.running()->setTimestep(14);
    // K 10 and 200 fish: s = 200 / (20 + 1) / 200.
    rule->doRuleForSite(world.site());
    int survivors = 0;
    for (IndividualImp* fish : juveniles)
        survivors += fish->isAlive() ? 1 : 0;
    // The chance is 1/21, about 9.5 of 200, with a standard deviation near 3, so the tolerance of
    // 8 allows for a random count.
    EXPECT_NEAR(survivors, 200.0 / 21.0, 8.0);
    EXPECT_EQ(world.count(), size_t(200 + survivors));
}

TEST(DensityDependentSurvival, AYearBelowOneIsReportedOnceAndDoesNothing)
{
    SalmonModel world;
    LoadedRule loaded = load(world, densityRule(speciesTraitParameter("Stage trait", "Stage") +
                                                parameter("Stage", "Egg")));
    PopulationRule* rule = loaded.rule.get();
    ASSERT_TRUE(rule);
    // The year length is left out of the XML, so the default falls below 1. The report is made at
    // loading, before the rule runs, and other errors are not counted.
    int reports = 0;
    for (const kelString& error : loaded.errors)
        reports += QString(error).contains("Timesteps per year") ? 1 : 0;
    EXPECT_EQ(reports, 1) << joined(loaded.errors);
    world.addFish(20);
    rule->doRuleForSite(world.site());
    EXPECT_EQ(world.count(), 20u);
}
