// The death rules that read a discrete environment, on a site whose left half
// is "Land" and right half "Water".
#include "engine/core/environment.h"
#include "engine/parameters/stringvectorparameter.h"
#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/engine/rules/behavior/ground_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Vantor;
using namespace FamilyWorld;

TEST(ChanceDeathInDiscreteEnvironment, KillsOnlyInTheListedStates)
{
    Ground world;
    ASSERT_TRUE(world.loaded) << RulesFixture::joined(world.errors);
    ASSERT_NE(world.ground, nullptr);
    auto rule = world.deathIn({"Water"}, "1");
    ASSERT_TRUE(rule);
    IndividualImp* onLand = world.addFish(5.0f, 5.0f);
    IndividualImp* inWater = world.addFish(15.0f, 5.0f);
    EXPECT_TRUE(world.run(*rule, onLand));
    EXPECT_FALSE(world.run(*rule, inWater));
    EXPECT_TRUE(onLand->isAlive());
    EXPECT_FALSE(inWater->isAlive());
}

TEST(ChanceDeathInDiscreteEnvironment, WithoutEnvironmentOrAtChanceZeroNobodyDies)
{
    Ground world;
    ASSERT_TRUE(world.loaded) << RulesFixture::joined(world.errors);
    auto never = world.deathIn({"Land", "Water"}, "0");
    ASSERT_TRUE(never);
    auto unset = world.make("Chance Death in Discrete Environment");
    ASSERT_TRUE(unset);
    set(*unset, "Probability of death", "1");
    for (float x : {5.0f, 15.0f}) {
        IndividualImp* fish = world.addFish(x, 5.0f);
        EXPECT_TRUE(world.run(*never, fish)) << x;
        EXPECT_TRUE(world.run(*unset, fish)) << x;
        EXPECT_TRUE(fish->isAlive()) << x;
    }
}

// What the rule kills follows its states and its ground as they change
// between steps: a student's new list, a cell that changed state, a list
// that names the empty state and a ground that is gone.
TEST(ChanceDeathInDiscreteEnvironment, FollowsItsStatesAndTheGroundAsTheyChange)
{
    Ground world;
    ASSERT_TRUE(world.loaded) << RulesFixture::joined(world.errors);
    auto rule = world.deathIn({"Water"}, "1");
    ASSERT_TRUE(rule);
    auto survivesAt = [&](float x) {
        IndividualImp* fish = world.addFish(x, 5.0f);
        world.run(*rule, fish);
        return fish->isAlive();
    };
    EXPECT_TRUE(survivesAt(5.0f));
    EXPECT_FALSE(survivesAt(15.0f));

    world.setStatesAndGround(*rule, {"Land"});
    EXPECT_FALSE(survivesAt(5.0f));
    EXPECT_TRUE(survivesAt(15.0f));

    // The same list written again in place, one item changed.
    kelStringVector states{"Water"};
    rule->getParameter("Death states")->setValue(&states, "string vector");
    EXPECT_TRUE(survivesAt(5.0f));
    EXPECT_FALSE(survivesAt(15.0f));

    // The land under x = 5 floods.
    world.running()->setDiscreteEnvValueForRect(world.ground, kelRect(4.0f, 6.0f, 4.0f, 6.0f, true),
                                                1, false);
    EXPECT_FALSE(survivesAt(5.0f));
    EXPECT_TRUE(survivesAt(8.0f));

    // A cell without a state has the empty name.
    world.running()->setDiscreteEnvValueForRect(world.ground, kelRect(7.0f, 9.0f, 4.0f, 6.0f, true),
                                                -1, false);
    EXPECT_TRUE(survivesAt(8.0f));
    world.setStatesAndGround(*rule, {"Water", ""});
    EXPECT_FALSE(survivesAt(8.0f));
    EXPECT_TRUE(survivesAt(2.0f));

    // The site loses its ground: nobody is in a death state any more.
    world.running()->removeEnvironmentLayers(world.ground);
    EXPECT_TRUE(survivesAt(15.0f));
}

// Selection towards the nearest optimum: far from it in a death state the
// individual dies at once (p1 = 1 - e^(-s d^2) is 1 in float); at the optimum
// it dies only through better-adapted neighbours.
TEST(EnvironmentDependentTraitDeath, SelectsTowardTheNearestOptimumInDeathStates)
{
    struct Case {
        const char* what;
        float x;              // the individual's position
        float fat;            // its trait value
        const char* optima;
        const char* strength;
        std::vector<float> neighbourFat;
        const char* scale; // "Neighbor scale factor"
        bool lives;
    };
    const Case cases[] = {
        {"far from every optimum, in water", 15.0f, 5.0f, "0,20", "100", {}, "1", false},
        {"far from the optimum, on land", 5.0f, 5.0f, "0", "100", {}, "1", true},
        {"at the nearer optimum, no neighbours", 15.0f, 20.0f, "0,20", "100", {}, "1", true},
        {"no optima", 15.0f, 5.0f, "", "100", {}, "1", true},
        {"strength below 1e-7", 15.0f, 5.0f, "0", "0.00000001", {}, "1", true},
        // 0.5 from optimum 6 with s = 2e-7: p1 is about 5e-8. Two neighbours
        // nearer to 6 than 0.5 make p2 = 1 - e^(-s k 4) certain for a large
        // k; neighbours farther away count for nothing.
        {"better neighbours", 15.0f, 6.5f, "6", "0.0000002", {6.0f, 6.1f}, "1000000000", false},
        {"worse neighbours", 15.0f, 6.5f, "6", "0.0000002", {8.0f, 9.0f}, "1000000000", true},
    };
    for (const Case& c : cases) {
        Ground world;
        ASSERT_TRUE(world.loaded) << RulesFixture::joined(world.errors);
        std::unique_ptr<BehaviorRule> rule = world.make("Environment Dependent Trait Death");
        ASSERT_TRUE(rule);
        std::vector<Individual*> neighbours;
        for (float fat : c.neighbourFat) {
            IndividualImp* other = world.addFish(15.0f, 2.0f);
            world.setTrait(other, "Fat", fat);
            neighbours.push_back(other);
        }
        BehaviorDoubles::FixedCrowd getter("N", neighbours);
        kelStringVector errors;
        rule->setInfoGetter("Neighbor getter", &getter, errors);
        ASSERT_TRUE(errors.empty()) << c.what;
        FamilyWorld::set(*rule, "Trait", "Fish.Fat");
        FamilyWorld::set(*rule, "Selection strength", c.strength);
        FamilyWorld::set(*rule, "Neighbor scale factor", c.scale);
        if (*c.optima)
            FamilyWorld::set(*rule, "Optimal values", c.optima);
        world.setStatesAndGround(*rule, {"Water"});
        IndividualImp* fish = world.addFish(c.x, 5.0f);
        world.setTrait(fish, "Fat", c.fat);
        EXPECT_EQ(world.run(*rule, fish), c.lives) << c.what;
        EXPECT_EQ(fish->isAlive(), c.lives) << c.what;
    }
}

} // namespace
