// The demo lab's meadow model on the real engine: it loads without a word of
// complaint, and a seeded run shows what the lab is there to teach. Both
// populations rise and fall without dying out, and the grass grows back where
// it was bare.
#include "engine/core/model.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "tests/support/test_paths.h"
#include "toolkit/maths/random.h"

#include <QFile>
#include <QTemporaryDir>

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

// Every animal of the site, species by species in their lists' order, with
// its place: the run as a student sees it on the meadow.
std::vector<std::string> animalsInOrder(Model& model)
{
    std::vector<std::string> animals;
    SimulationSiteImp* site = model.getSimulationData()->getAllSimulationSites().front();
    for (const char* name : {"Rabbit", "Fox"}) {
        SimulationSite::IndividualList* list = site->getIndividuals(model.getSpecies(name));
        if (!list)
            continue;
        for (Individual* individual : *list) {
            const kelPosition at = individual->getPosition();
            animals.push_back(std::string(name) + " " + std::to_string(at.x) + " " + std::to_string(at.y));
        }
    }
    return animals;
}

QByteArray meadowFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MeadowFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        kelTools::sRandomState = -77;
        kelStringVector errors;
        ASSERT_TRUE(model.loadModel(kelTest::demoPath("/labs/meadow/Meadow/model.xml"), &errors));
    }
    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            model.doStep();
    }
    kelString path(const char* name) const { return kelString::fromQString(dir.filePath(name)); }
    uint32_t timestep() { return model.getSimulationData()->getGlobalTimestep(); }

    QTemporaryDir dir;
    Model model;
};

// A run saved at a step comes back at that step with every animal where and
// in the order it was.
TEST_F(MeadowFiles, ALoadedRunHasItsAnimalsInTheirSavedOrder)
{
    steps(20);
    const std::vector<std::string> saved = animalsInOrder(model);
    ASSERT_GT(saved.size(), 100u);
    ASSERT_TRUE(model.getSimulationData()->saveSimulationData(path("step20.sim")));
    steps(10);
    ASSERT_NE(animalsInOrder(model), saved);
    kelStringVector errors;
    ASSERT_TRUE(model.loadSimulationData(path("step20.sim"), &errors)) << kelString::joinWithCommaSpace(errors).constData();
    EXPECT_EQ(timestep(), 20u);
    EXPECT_EQ(animalsInOrder(model), saved);
}

// A file that turns out damaged does not cost the user the run they had:
// the load fails with a reason and the run is the one before it.
TEST_F(MeadowFiles, ADamagedRunFileLeavesTheRunAsItWas)
{
    steps(20);
    ASSERT_TRUE(model.getSimulationData()->saveSimulationData(path("step20.sim")));
    const QByteArray whole = meadowFileBytes(dir.filePath("step20.sim"));
    ASSERT_GT(whole.size(), 1000);
    steps(10);
    ASSERT_TRUE(model.getSimulationData()->saveSimulationData(path("step30.sim")));
    const std::vector<std::string> atThirty = animalsInOrder(model);

    for (int keep : {whole.size() / 2, 9}) {
        SCOPED_TRACE(keep);
        QFile damaged(dir.filePath("damaged.sim"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(whole.left(keep));
        damaged.close();
        kelStringVector errors;
        EXPECT_FALSE(model.loadSimulationData(path("damaged.sim"), &errors));
        EXPECT_FALSE(errors.empty());
        EXPECT_EQ(timestep(), 30u);
        EXPECT_EQ(animalsInOrder(model), atThirty);
        // Saved again, it is as long as the run saved before (the individuals'
        // own numbers are new ones, as after every load).
        ASSERT_TRUE(model.getSimulationData()->saveSimulationData(path("again.sim")));
        EXPECT_EQ(meadowFileBytes(dir.filePath("again.sim")).size(), meadowFileBytes(dir.filePath("step30.sim")).size());
    }
    // It runs on from there.
    steps(1);
    EXPECT_EQ(timestep(), 31u);
}

} // namespace
