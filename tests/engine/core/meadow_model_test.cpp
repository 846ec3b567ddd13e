// The demo lab's meadow model on the real engine: it loads without a word of
// complaint, and a seeded run shows what the lab is there to teach. Both
// populations rise and fall without dying out, and the grass grows back where
// it was bare.
#include "engine/core/model.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "tests/support/test_paths.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Vantor;

int countOf(SimulationSite* site, Species* species)
{
    SimulationSite::IndividualList* list = site->getIndividuals(species);
    return list ? int(list->size()) : 0;
}

struct MeadowRun {
    std::vector<int> rabbits, foxes;
    std::vector<kelString> corner, drought;
};

MeadowRun runMeadow(int32_t seed, int steps)
{
    MeadowRun run;
    Model model;
    if (kelTools::isNormalSparePending())
        kelTools::randomGaussian(0.f, 1.f);
    kelTools::sRandomState = seed;
    kelStringVector errors;
    EXPECT_TRUE(model.loadModel(kelTest::demoPath("/labs/meadow/Meadow/model.xml"), &errors));
    EXPECT_TRUE(errors.empty()) << kelString::joinWithCommaSpace(errors).constData();
    Species* rabbit = model.getSpecies("Rabbit");
    Species* fox = model.getSpecies("Fox");
    Environment* ground = model.getEnvironment("Ground");
    if (!rabbit || !fox || !ground || model.getSimulationData()->getAllSimulationSites().empty()) {
        ADD_FAILURE() << "the meadow lacks a species, its ground or its site";
        return run;
    }
    SimulationSiteImp* site = model.getSimulationData()->getAllSimulationSites().front();
    for (int step = 0; step <= steps; ++step) {
        run.rabbits.push_back(countOf(site, rabbit));
        run.foxes.push_back(countOf(site, fox));
        run.corner.push_back(site->getDiscreteEnvironmentValueAtPoint(ground, 10, 90));
        run.drought.push_back(site->getDiscreteEnvironmentValueAtPoint(ground, 80, 20));
        if (step < steps)
            model.doStep();
    }
    EXPECT_TRUE(model.getLastStepError().isEmpty()) << model.getLastStepError().constData();
    return run;
}

TEST(MeadowModel, BothPopulationsCycleWithoutDyingOutOverThreeHundredSteps)
{
    for (int32_t seed : {-77, -5, -1234}) {
        SCOPED_TRACE(seed);
        const MeadowRun run = runMeadow(seed, 300);
        ASSERT_EQ(run.rabbits.size(), 301u);
        EXPECT_EQ(run.rabbits.front(), 300);
        EXPECT_EQ(run.foxes.front(), 12);
        const auto [rabbitLow, rabbitHigh] = std::minmax_element(run.rabbits.begin(), run.rabbits.end());
        const auto [foxLow, foxHigh] = std::minmax_element(run.foxes.begin(), run.foxes.end());
        EXPECT_GT(*rabbitLow, 0);
        EXPECT_GT(*foxLow, 0);
        // The foxes thrive on the rabbits and then crash for the lack of them.
        EXPECT_GT(*foxHigh, 10 * run.foxes.front());
        EXPECT_LT(*rabbitLow * 2, *rabbitHigh);
        EXPECT_GT(std::find(run.foxes.begin(), run.foxes.end(), *foxHigh), run.foxes.begin() + 20);
    }
}

TEST(MeadowModel, GrassGrowsBackWhereItWasBare)
{
    const MeadowRun run = runMeadow(-77, 100);
    // The grazed corner from the start, grass again after time step 30; the
    // drought patch of time step 60, rained on at time step 90. A rule of time
    // step t has acted once t + 1 steps are done.
    for (int done : {0, 30})
        EXPECT_EQ(run.corner[done], kelString("Bare")) << done;
    for (int done : {31, 100})
        EXPECT_EQ(run.corner[done], kelString("Grass")) << done;
    for (int done : {60, 91})
        EXPECT_EQ(run.drought[done], kelString("Grass")) << done;
    for (int done : {61, 90})
        EXPECT_EQ(run.drought[done], kelString("Bare")) << done;
}

} // namespace
