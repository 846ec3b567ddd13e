/*
 * Checks random placement of points in the cells of a grid layer that hold an allowed state. The
 * fixture lays 5 by 5 cells of 2 units over the site and marks one as land. The tests then ask for
 * points by state name and check the returned count, the positions and the message left when
 * nothing can be placed.
 */
#include "engine/population/speciesimp.h"

#include "tests/engine/support/site_doubles.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace EngineDoubles;

namespace {

class PlacingSite : public TestModelSite
{
public:
    using TestModelSite::TestModelSite;
    SimulationSite* getSimulationSite() override { return simulation; }
    SimulationSite* simulation = nullptr;
};

// A 10 x 10 site of water with one cell of land at (0..2, 0..2).
class EnvironmentPositionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelTools::sRandomState = -5150;
        site.simulation = &simulation;
        ASSERT_TRUE(simulation.createGridEnvLayer(2.0f, &ground, 5, 5));
        static_cast<TestDiscreteGridLayer*>(simulation.getDiscreteGridLayer(&ground))->current[0][0] = 1;
    }

    TestEnvironment ground{"Ground", VARIABLE_DISCRETE, LAYER_GRID, {"water", "land"}};
    PlacingSite site{"Shore", kelRect(0.0f, 10.0f, 0.0f, 10.0f, true)};
    TestSimulationSite simulation{2.0f, &site, 5, 5, EDGE_REFLECTING};
};

} // namespace

TEST_F(EnvironmentPositionsTest, PointsLandOnlyInAllowedStates)
{
    // The count asked for is the total wanted, not the number to add: with one point already
    // present, five are added and the result is 6. The loop below skips that first point, which
    // lies in water.
    std::vector<kelPosition> positions{kelPosition(9.0f, 9.0f)};
    EXPECT_EQ(addRandomPositionsInEnvironmentStates(positions, 6, &site, &ground, {"land"}), 6);
    ASSERT_EQ(positions.size(), 6u);
    for (size_t i = 1; i < positions.size(); ++i) {
        EXPECT_LT(positions[i].x, 2.0f);
        EXPECT_LT(positions[i].y, 2.0f);
    }
}

TEST_F(EnvironmentPositionsTest, NoAllowedStateStopsWithAMessage)
{
    std::vector<kelPosition> positions;
    kelStringVector messages;
    EXPECT_EQ(addRandomPositionsInEnvironmentStates(positions, 2, &site, &ground, {"rock"}, &messages),
              0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].endsWith("Shore"));
    EXPECT_EQ(addRandomPositionsInEnvironmentStates(positions, 2, nullptr, &ground, {"land"}), 0);
}
