/*
 * Checks how a simulation site creates, queries, changes and resets its environment layers. The
 * fixture builds a fresh site for each test with one discrete grid, one quantitative grid and one
 * object layer, and keeps a further environment without a layer to drive the fallback paths. Calls
 * go through the site, and results are read back either from the site or directly from the layers'
 * grids. The site's time step links the tests of change: a setter stamps the environment with the
 * current step, and later queries compare that stamp with the step then set.
 */
#include "engine/core/simulationsiteimp.h"

#include "tests/engine/support/site_doubles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace EngineDoubles;

namespace {

// A 10 x 10 site with a discrete grid environment "Soil" (states Sand, Clay),
// a quantitative grid environment "Water" and a discrete object environment
// "Walls", each with a layer of 5 x 5 cells where it has one.
class SiteLayersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The defaults must be set before the layers are made, because creation fills the cells
        // from them. State 1 is "Clay"; a non-zero default also tells a filled grid from a merely
        // zeroed one.
        soil.defaultState = 1;
        water.defaultValue = 0.25f;
        ASSERT_TRUE(site.createGridEnvLayer(2.0f, &soil, 5, 5));
        ASSERT_TRUE(site.createGridEnvLayer(2.0f, &water, 5, 5));
        ASSERT_TRUE(site.createObjectEnvLayer(&walls));
    }

    // Looks the layer up again on each call and casts it to the test type to expose its current
    // and initial grids. The cast is unchecked, so it holds only while the site under test makes
    // its discrete layers of that type.
    TestDiscreteGridLayer* soilLayer()
    {
        return static_cast<TestDiscreteGridLayer*>(site.getDiscreteGridLayer(&soil));
    }

    // Members are constructed in this order and destroyed in reverse, so the model site and the
    // environments exist before the site that is given their addresses and outlive it.
    TestModelSite modelSite{"Meadow", kelRect(0.0f, 10.0f, 0.0f, 10.0f, true)};
    TestEnvironment soil{"Soil", VARIABLE_DISCRETE, LAYER_GRID, {"Sand", "Clay"}};
    TestEnvironment water{"Water", VARIABLE_QUANTITATIVE, LAYER_GRID};
    TestEnvironment walls{"Walls", VARIABLE_DISCRETE, LAYER_OBJECT, {"Wall"}};
    TestEnvironment absent{"Absent", VARIABLE_DISCRETE, LAYER_GRID};
    TestSimulationSite site{2.0f, &modelSite, 5, 5, EDGE_REFLECTING};
};

} // namespace

// A second request for an existing layer returns false and leaves the first in place. Point (3, 3)
// lies in row 1, column 1 with cells of size 2, and the default index 1 reads back as "Clay". The
// initial grid gets the default too, not just the current one.
TEST_F(SiteLayersTest, LayersAreMadeOnceAndFilledWithTheDefault)
{
    EXPECT_FALSE(site.createGridEnvLayer(2.0f, &soil, 5, 5));
    EXPECT_FALSE(site.createObjectEnvLayer(&walls));
    EXPECT_EQ(site.getDiscreteEnvironmentValueAtPoint(&soil, 3.0f, 3.0f), kelString("Clay"));
    EXPECT_EQ(soilLayer()->initial[4][4], 1);
    EXPECT_FLOAT_EQ(site.getQuantGridLayer(&water)->getCurrentGrid()[2][3], 0.25f);
    EXPECT_NE(site.getObjectLayer(&walls), nullptr);
    EXPECT_EQ(site.getObjectLayer(&soil), nullptr);
}

TEST_F(SiteLayersTest, MissingLayersGiveTheFixedAnswers)
{
    EXPECT_EQ(site.getDiscreteEnvironmentValueAtPoint(&absent, 1.0f, 1.0f),
              kelString("MODEL ERROR"));
    // The text answer covers more than a missing layer: "Water" has a layer of the wrong kind, and
    // row 5 is just past the valid rows 0 to 4.
    EXPECT_EQ(site.getDiscreteEnvironmentValueAtRowCol(&water, 0, 0), kelString("MODEL ERROR"));
    EXPECT_EQ(site.getDiscreteEnvironmentValueAtRowCol(&soil, 5, 0), kelString("MODEL ERROR"));
    // The area of a missing layer is the large value 1e37 and not 0, so a caller can't read it as
    // an empty area.
    EXPECT_EQ(site.getDiscreteEnvironmentArea(&absent, "Sand"), 1e37f);
    // Starting values other than the expected ones show which outputs are written: width and
    // height are set to 0, while the state string is left as the caller had it.
    float width = 7.0f, height = 7.0f;
    kelString state = "kept";
    site.getExtentOfContiguousArea(&absent, 1.0f, 1.0f, width, height, state);
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 0.0f);
    EXPECT_EQ(state, kelString("kept"));
    kelPosition end1, end2;
    EXPECT_EQ(site.getLengthOfEdge(&absent, 1.0f, 1.0f, end1, end2), 0.0f);
    EXPECT_TRUE(site.getEnvSpatialObjects(&soil).empty());
    EXPECT_EQ(site.getEnvSpatialObject(&soil, "1"), nullptr);
    const GridSpatialInfo none = site.getEnvironmentGridSpatialInfo(&absent);
    EXPECT_EQ(none.rowCount, 0);
    EXPECT_EQ(none.columnCount, 0);
    EXPECT_EQ(none.cellSize, 0.0f);
    const GridSpatialInfo info = site.getEnvironmentGridSpatialInfo(&soil);
    EXPECT_EQ(info.rowCount, 5);
    EXPECT_EQ(info.cellSize, 2.0f);
    try {
        // The lookup has two ways to fail: it throws for an environment the site has no entry for,
        // and returns null for one whose entry is of another kind. Callers need to handle both.
        site.getDiscreteGridLayer(&absent);
        FAIL() << "no exception";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Error implementing environment"));
    }
    EXPECT_EQ(site.getDiscreteGridLayer(&water), nullptr); // an entry, but not discrete
}

// "Soil" has a layer, so this query gets past the fallback that answers 1e37 for "Absent". The
// failure then has to reach the caller as a VantorException with the general environment message.
TEST_F(SiteLayersTest, FailuresInsideAStateQueryAreEnvironmentErrors)
{
    try {
        site.getDiscreteEnvironmentArea(&soil, "Sand");
        FAIL() << "no exception";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Error implementing environment"));
    }
}

TEST_F(SiteLayersTest, QuantitativeValueQueriesAreNotTheSitesToAnswer)
{
    using Query = void (*)(SimulationSite&, Environment*);
    const Query queries[] = {
        [](SimulationSite& s, Environment* e) { s.getQuantEnvironmentValueAtPoint(e, 1, 1); },
        [](SimulationSite& s, Environment* e) { s.getQuantEnvironmentValueAtRowCol(e, 0, 0); }};
    for (Query query : queries) {
        try {
            query(site, &water);
            // Records the failure without leaving the function, unlike FAIL, so the second query
            // is still tried when the first one doesn't throw.
            ADD_FAILURE() << "no exception";
        } catch (const VantorException& e) {
            EXPECT_EQ(e.getMessage(), kelString("Illegal call of interface method"));
        }
    }
}

// An environment counts as changed if its last change was in the current or the previous step. A
// change at step 2 is therefore still reported at step 3 but no longer at step 4.
TEST_F(SiteLayersTest, ChangesAreRecordedAtTheSiteTimeStep)
{
    // Never changed: counts as changed.
    EXPECT_TRUE(site.environmentHasChangedSinceLastStep(&water));
    EXPECT_EQ(site.getTimestepOfLastEnvChange(&water), 0u);
    // A new discrete layer counts as changed at the step it was made.
    site.setTimestep(1);
    EXPECT_TRUE(site.environmentHasChangedSinceLastStep(&soil));
    site.setTimestep(2);
    EXPECT_FALSE(site.environmentHasChangedSinceLastStep(&soil));

    // With cells of size 2, x = 9.9 falls in column 4 and y = 0.5 in row 0. The false flag limits
    // the change to the current grid, so the initial grid keeps state 1.
    site.setDiscreteEnvValueAtPoint(&soil, 0, false, 9.9f, 0.5f);
    EXPECT_EQ(soilLayer()->current[0][4], 0);
    EXPECT_EQ(soilLayer()->initial[0][4], 1);
    EXPECT_EQ(site.getTimestepOfLastEnvChange(&soil), 2u);
    site.setTimestep(3);
    EXPECT_TRUE(site.environmentHasChangedSinceLastStep(&soil)); // changed in the previous step
    site.setTimestep(4);
    EXPECT_FALSE(site.environmentHasChangedSinceLastStep(&soil));

    // The rectangle, circle and whole-grid setters each run at a step not recorded before (4, 6
    // and 7), so the stamp read afterwards can only come from the call just made.
    site.setDiscreteEnvValueForRect(&soil, kelRect(0.0f, 1.0f, 0.0f, 1.0f, true), 0, true);
    EXPECT_EQ(site.getTimestepOfLastEnvChange(&soil), 4u);
    site.setTimestep(6);
    site.setDiscreteEnvValueForCircle(&soil, 1.0f, kelPosition(1.0f, 1.0f), 0, false);
    EXPECT_EQ(site.getTimestepOfLastEnvChange(&soil), 6u);
    site.setTimestep(7);
    site.setDiscreteEnvValueEverywhere(&soil, 0, true);
    EXPECT_EQ(site.getTimestepOfLastEnvChange(&soil), 7u);
    EXPECT_EQ(soilLayer()->initial[3][3], 0);

    // A setter for an environment without a layer of its kind does nothing.
    site.setDiscreteEnvValueEverywhere(&water, 0, true);
    EXPECT_EQ(site.getTimestepOfLastEnvChange(&water), 0u);
}

// The second object reuses the id "1" and is refused, so the stamp stays at 5 although the site is
// at step 8. An environment without an object layer refuses the line as well.
TEST_F(SiteLayersTest, LineObjectsRecordAChangeOnlyWhenAccepted)
{
    site.setTimestep(5);
    EXPECT_TRUE(site.addEnvLineObject(&walls, "1", "Wall", kelPosition(0, 0), kelPosition(1, 1),
                                      1.0f, false, false, kelRect()));
    EXPECT_EQ(site.getTimestepOfLastEnvChange(&walls), 5u);
    site.setTimestep(8);
    EXPECT_FALSE(site.addEnvLineObject(&walls, "1", "Wall", kelPosition(0, 0), kelPosition(1, 1),
                                       1.0f, false, false, kelRect()));
    EXPECT_EQ(site.getTimestepOfLastEnvChange(&walls), 5u);
    EXPECT_FALSE(site.addEnvLineObject(&soil, "2", "Wall", kelPosition(0, 0), kelPosition(1, 1),
                                       1.0f, false, false, kelRect()));
}

// Reset puts the discrete grid back to its initial state, which the change above it left at 1 by
// passing false. The quantitative grid keeps its 8, the object layer is emptied, and the change
// stamp returns to 0.
TEST_F(SiteLayersTest, ResetRestoresDiscreteGridsOnly)
{
    site.setTimestep(9);
    site.setDiscreteEnvValueAtPoint(&soil, 0, false, 1.0f, 1.0f);
    site.getQuantGridLayer(&water)->getCurrentGrid()[1][1] = 8.0f;
    site.addEnvLineObject(&walls, "1", "Wall", kelPosition(0, 0), kelPosition(1, 1), 1.0f, false,
                          false, kelRect());
    site.reset();
    EXPECT_EQ(soilLayer()->current[0][0], 1);
    EXPECT_FLOAT_EQ(site.getQuantGridLayer(&water)->getCurrentGrid()[1][1], 8.0f);
    EXPECT_TRUE(static_cast<TestObjectLayer*>(site.getObjectLayer(&walls))->objects.empty());
    EXPECT_EQ(site.getTimestepOfLastEnvChange(&soil), 0u);
    EXPECT_TRUE(site.environmentHasChangedSinceLastStep(&soil));
}
