// The getters that read the state of a discrete environment through the
// published site, on the site whose left half is "Land" and right half
// "Water": what they answer follows their states and the ground as these
// change between steps, the same getter asked again each time.
#include "engine/core/environment.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/areasearchgetters.h"
#include "engine/population/positiongetters.h"
#include "tests/engine/rules/behavior/ground_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace Vantor;
using namespace FamilyWorld;

// One getter, made once: whether it takes the cell at (x, 5) for one of
// its states.
struct StateReader {
    const char* what;
    std::function<bool(Ground&, float x)> listed;
    ParameterOwnerImp* owner = nullptr;
    const char* statesParameter;
    // Whether a site without the ground passes every place.
    bool passesWithoutGround;

    void setStates(kelStringVector states)
    {
        owner->getParameter(statesParameter)->setValue(&states, "string vector");
    }
};

TEST(DiscreteEnvironmentReaders, FollowTheirStatesAndTheGroundAsTheyChange)
{
    Ground world;
    ASSERT_TRUE(world.loaded) << RulesFixture::joined(world.errors);
    ASSERT_NE(world.ground, nullptr);
    Environment* ground = world.ground;

    ClosestDiscreteEnvPosGetter closest("Closest Position in Discrete Environment Search", "c",
                                        &world.model);
    {
        const float distance = 0.4f; // no other cell's corner is this near
        closest.getParameter("Maximum search distance")->setValue(&distance, "float");
        closest.getParameter("Environment")->setValue(&ground, "environment");
    }
    CircularSingleSpecIndivGetter search("Circular Search", "s", &world.model);
    {
        Species* fish = world.fish();
        const float distance = 0.3f;
        search.getParameter("Species to search for")->setValue(&fish, "species");
        search.getParameter("Search distance")->setValue(&distance, "float");
        search.getParameter("Environment")->setValue(&ground, "environment");
    }
    std::vector<StateReader> readers = {
        {"closest position",
         [&](Ground& w, float x) {
             std::vector<kelPosition> found;
             closest.searchPositions(w.running(), found, kelPosition(x, 5.0f));
             return !found.empty();
         },
         &closest, "Environment states to search for", false},
        {"individuals in reach",
         [&](Ground& w, float x) {
             IndividualImp* fish = w.addFish(x, 5.0f);
             search.resetGetter();
             const auto found = search.getIndividuals(w.running(), {kelPosition(x, 5.0f)}, nullptr);
             const bool seen = std::find(found.begin(), found.end(), fish) != found.end();
             w.running()->killIndividual(fish);
             return seen;
         },
         &search, "Allowed environment states", true},
    };

    for (StateReader& reader : readers) {
        SCOPED_TRACE(reader.what);
        reader.setStates({"Water"});
        EXPECT_FALSE(reader.listed(world, 5.0f));
        EXPECT_TRUE(reader.listed(world, 15.0f));

        reader.setStates({"Land"});
        EXPECT_TRUE(reader.listed(world, 5.0f));
        EXPECT_FALSE(reader.listed(world, 15.0f));

        // The same list written again: new texts, the same names.
        reader.setStates({"Water"});
        EXPECT_FALSE(reader.listed(world, 5.0f));
        EXPECT_TRUE(reader.listed(world, 15.0f));
    }

    // The land under x = 5 floods; the cell under x = 8 loses its state.
    world.running()->setDiscreteEnvValueForRect(ground, kelRect(4.0f, 6.0f, 4.0f, 6.0f, true), 1,
                                                false);
    world.running()->setDiscreteEnvValueForRect(ground, kelRect(7.0f, 9.0f, 4.0f, 6.0f, true), -1,
                                                false);
    for (StateReader& reader : readers) {
        SCOPED_TRACE(reader.what);
        EXPECT_TRUE(reader.listed(world, 5.0f));
        EXPECT_FALSE(reader.listed(world, 8.0f));
        // A cell without a state has the empty name.
        reader.setStates({"Water", ""});
        EXPECT_TRUE(reader.listed(world, 8.0f));
        EXPECT_FALSE(reader.listed(world, 2.0f));
    }

    // The site loses its ground.
    world.running()->removeEnvironmentLayers(ground);
    for (StateReader& reader : readers) {
        SCOPED_TRACE(reader.what);
        EXPECT_EQ(reader.listed(world, 15.0f), reader.passesWithoutGround);
        reader.setStates({"MODEL ERROR"});
        EXPECT_TRUE(reader.listed(world, 15.0f));
    }
}

} // namespace
