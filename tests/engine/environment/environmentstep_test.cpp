// A model file with a discrete grid environment whose rules change cells at
// chosen steps, stepped through the model: the cells change in those steps
// only, each change is recorded for the site, and the saved model reloads
// equal and runs the same.
#include "engine/core/model.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "tests/support/test_paths.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

using namespace Vantor;

namespace {

kelString fixturePath()
{
    return kelTest::dataPath("/engine/environment/grid_rules_over_steps.xml");
}

// What the site shows of "Ground" after the initialisation and after each
// step.
struct Seen {
    kelString pool;  // the cell at (1, 1)
    kelString east;  // the cell at (7, 5)
    int water;
    int mud;
    bool changed;
    uint32_t lastChange;
    bool operator==(const Seen& other) const
    {
        return pool == other.pool && east == other.east && water == other.water &&
               mud == other.mud && changed == other.changed && lastChange == other.lastChange;
    }
};

std::vector<Seen> run(Model& model, int steps)
{
    model.initialize();
    Environment* ground = model.getEnvironment("Ground");
    SimulationSiteImp* site =
        static_cast<ModelSiteImp*>(model.getModelSite("Pond"))->getSimulationSiteImp();
    std::vector<Seen> seen;
    for (int step = 0; step <= steps; ++step) {
        if (step > 0)
            model.doStep();
        EXPECT_EQ(site->getTimestep(), uint32_t(step));
        seen.push_back({site->getDiscreteEnvironmentValueAtPoint(ground, 1.5f, 1.5f),
                        site->getDiscreteEnvironmentValueAtPoint(ground, 7.5f, 5.5f),
                        int(site->getDiscreteEnvironmentArea(ground, "Water")),
                        int(site->getDiscreteEnvironmentArea(ground, "Mud")),
                        site->environmentHasChangedSinceLastStep(ground),
                        site->getTimestepOfLastEnvChange(ground)});
    }
    return seen;
}

kelString joined(const kelStringVector& errors)
{
    return kelString::joinWithComma(errors);
}

TEST(EnvironmentStep, GridRulesChangeCellsInTheirStepsAndTheChangeIsRecorded)
{
    Model model;
    kelStringVector errors;
    ASSERT_TRUE(model.loadModel(fixturePath(), &errors)) << joined(errors).data();
    EXPECT_TRUE(errors.empty()) << joined(errors).data();

    // The flood rule acts in step 2, the reset rule in step 4; a change is
    // seen by the step it happens in and the next one.
    const Seen expected[] = {
        {"Water", "Land", 4, 0, true, 0},  // after the initialisation
        {"Water", "Land", 4, 0, true, 0},  // step 0 ran: nothing acts
        {"Water", "Land", 4, 0, false, 0}, // step 1 ran
        {"Water", "Mud", 4, 50, true, 2},  // step 2 ran: the flood
        {"Water", "Mud", 4, 50, false, 2}, // step 3 ran
        {"Land", "Land", 0, 0, true, 4},   // step 4 ran: back to the default
        {"Land", "Land", 0, 0, false, 4},  // step 5 ran
    };
    const std::vector<Seen> seen = run(model, 6);
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].pool, expected[i].pool) << "after " << i << " steps";
        EXPECT_EQ(seen[i].east, expected[i].east) << "after " << i << " steps";
        EXPECT_EQ(seen[i].water, expected[i].water) << "after " << i << " steps";
        EXPECT_EQ(seen[i].mud, expected[i].mud) << "after " << i << " steps";
        EXPECT_EQ(seen[i].changed, expected[i].changed) << "after " << i << " steps";
        EXPECT_EQ(seen[i].lastChange, expected[i].lastChange) << "after " << i << " steps";
    }

    // The reset changed the current grid only: the pool the initialisation
    // set in the initial grid is still there.
    auto* environment = dynamic_cast<DiscreteEnvironmentImp*>(model.getEnvironment("Ground"));
    ASSERT_NE(environment, nullptr);
    SimulationSiteImp* site =
        static_cast<ModelSiteImp*>(model.getModelSite("Pond"))->getSimulationSiteImp();
    DiscreteGridEnvLayer* layer = site->getDiscreteGridLayer(environment);
    EXPECT_EQ(layer->getInitialValueAtRowCol(1, 1), environment->getStateIndex("Water"));
    EXPECT_EQ(layer->getInitialValueAtRowCol(5, 7), environment->getStateIndex("Land"));
}

TEST(EnvironmentStep, SavedModelReloadsEqualAndStepsTheSame)
{
    Model first;
    kelStringVector errors;
    ASSERT_TRUE(first.loadModel(fixturePath(), &errors)) << joined(errors).data();
    std::unique_ptr<kelXMLElement> saved(first.makeXMLRepresentation());

    Model second;
    kelStringVector secondErrors;
    ASSERT_TRUE(second.loadModel(saved.get(), "", &secondErrors)) << joined(secondErrors).data();
    EXPECT_TRUE(secondErrors.empty()) << joined(secondErrors).data();
    std::unique_ptr<kelXMLElement> savedAgain(second.makeXMLRepresentation());
    EXPECT_EQ(saved->toXMLString(), savedAgain->toXMLString());

    auto* ground = dynamic_cast<DiscreteEnvironmentImp*>(second.getEnvironment("Ground"));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getStates(), (kelStringVector{"Land", "Water", "Mud"}));
    EXPECT_EQ(ground->getAllInitializationRules().size(), 1u);
    EXPECT_EQ(ground->getAllSimulationRules().size(), 2u);

    const std::vector<Seen> before = run(first, 6);
    const std::vector<Seen> after = run(second, 6);
    EXPECT_TRUE(before == after);
    ASSERT_EQ(after.size(), 7u);
    EXPECT_EQ(after[3].mud, 50);
    EXPECT_EQ(after[5].east, kelString("Land"));
}

} // namespace
