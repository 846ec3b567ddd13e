// A model file whose site and species carry population rules, site rules
// and site functions steps headless, and saved and read again steps the same.
#include "engine/rules/population/populationrule.h"
#include "engine/rules/site/siterule.h"

#include "engine/core/model.h"
#include "engine/core/modeltimer.h"
#include "engine/population/speciesimp.h"
#include "tests/engine/rules/rules_fixture.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantor;
using namespace RulesFixture;

const char* const kTraits[] = {"Level", "Counter", "Pool", "Out", "Flow", "Dead"};

struct StepRecord {
    std::vector<std::vector<float>> traits; // per step, in kTraits order
    std::vector<size_t> fish;               // per step
};

// Twenty fish, a fixed seed, six steps.
StepRecord stepSix(Model& model)
{
    model.initialize();
    auto* site = dynamic_cast<ModelSiteImp*>(model.getModelSite("Pond"));
    SimulationSiteImp* running = site->getSimulationSiteImp();
    Species* fish = model.getSpecies("Fish");
    for (int i = 0; i < 20; ++i)
        running->createIndividual(fish, kelPosition(float(i % 10), 2.0f), false);
    kelTools::sRandomState = -2024;
    StepRecord run;
    for (int step = 0; step < 6; ++step) {
        model.doStep();
        std::vector<float> values;
        for (const char* trait : kTraits)
            values.push_back(running->getQuantTraitValue(kelString(trait)));
        run.traits.push_back(values);
        run.fish.push_back(running->getIndividuals(fish)->size());
    }
    return run;
}

kelString fixturePath()
{
    return kelTest::dataPath("/engine/population_and_site_rules.xml");
}

TEST(RulesModelFile, StepsHeadlessAndReloadsToTheSameRun)
{
    Model first;
    kelStringVector errors;
    ASSERT_TRUE(first.loadModel(fixturePath(), &errors)) << joined(errors);
    EXPECT_TRUE(errors.empty()) << joined(errors);
    const StepRecord run = stepSix(first);

    // Culls: the ceiling of 12 at once, then deaths at steps 1 and 4, counted.
    EXPECT_EQ(run.fish[0], 12u);
    EXPECT_EQ(run.fish[1], 9u);
    EXPECT_EQ(run.traits[1][5], 3.0f);
    EXPECT_LT(run.fish[5], run.fish[1]);
    EXPECT_EQ(run.traits[5][5], float(20 - 8 - int(run.fish[5])));
    // Site-trait writes: "Level" from step 2, "Counter" at steps 1, 3, 5.
    EXPECT_EQ(run.traits[1][0], 0.0f);
    EXPECT_EQ(run.traits[2][0], 5.0f);
    EXPECT_EQ(run.traits[5][1], 3.0f);
    // Integrated flows: the pool decays into "Out" while it is fed; "Flow"
    // counts what moved.
    EXPECT_GT(run.traits[0][3], 0.9f);
    EXPECT_NEAR(run.traits[0][3], run.traits[0][4], 1e-4f);
    EXPECT_NEAR(run.traits[5][2] + run.traits[5][3], 10.0f + 6 * 0.5f, 1e-3f);

    std::unique_ptr<kelXMLElement> saved(first.makeXMLRepresentation());
    Model second;
    kelStringVector secondErrors;
    ASSERT_TRUE(second.loadModel(saved.get(), "", &secondErrors)) << joined(secondErrors);
    EXPECT_TRUE(secondErrors.empty()) << joined(secondErrors);
    // Timers and function bindings came back.
    auto* site = dynamic_cast<ModelSiteImp*>(second.getModelSite("Pond"));
    ASSERT_EQ(site->getAllSiteRules().size(), 2u);
    EXPECT_EQ(site->getAllSiteRules()[0]->getNickname(), "Flood");
    EXPECT_TRUE(site->getAllSiteRules()[1]->getTimer());
    EXPECT_EQ(site->getAllSiteFunctions().size(), 2u);
    const auto rules = static_cast<SpeciesImp*>(second.getSpecies("Fish"))->getSimPopRules(site);
    ASSERT_EQ(rules.size(), 2u);
    auto* deathRate = dynamic_cast<PopulationRule*>(rules[1]);
    ASSERT_TRUE(deathRate);
    EXPECT_TRUE(deathRate->getTimer());
    EXPECT_TRUE(deathRate->getFunction("Rate"));

    const StepRecord again = stepSix(second);
    EXPECT_EQ(again.fish, run.fish);
    EXPECT_EQ(again.traits, run.traits);

    std::unique_ptr<kelXMLElement> savedAgain(second.makeXMLRepresentation());
    EXPECT_EQ(savedAgain->toXMLString(), saved->toXMLString());
}

} // namespace
