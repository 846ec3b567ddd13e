// "Chance Death in Discrete Environment" on a site whose left half is "Land"
// and right half "Water".
#include "engine/core/environment.h"
#include "engine/parameters/stringvectorparameter.h"
#include "tests/engine/rules/behavior/family_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Vantor;
using namespace FamilyWorld;

std::string groundWorld()
{
    std::string text = worldText();
    const std::string corner = "<X>10</X><Y>10</Y>";
    text.replace(text.find(corner), corner.size(), "<X>20</X><Y>10</Y>");
    const std::string end = "</FenwoldModel>";
    text.replace(text.rfind(end), end.size(),
                 "<Environment><EnvironmentName>Ground</EnvironmentName><VariableType>discrete"
                 "</VariableType><LayerType>grid</LayerType><CellSize>1</CellSize>"
                 "<State>Land</State><State>Water</State><DefaultState>Land</DefaultState>"
                 "</Environment>" +
                     end);
    return text;
}

struct Ground : World {
    Environment* ground = nullptr;

    Ground() : World(groundWorld())
    {
        ground = model.getEnvironment("Ground");
        if (ground)
            running()->setDiscreteEnvValueForRect(ground, kelRect(10.0f, 20.0f, 0.0f, 10.0f, true),
                                                  1, true);
    }
    std::unique_ptr<BehaviorRule> deathIn(kelStringVector states, const char* probability)
    {
        std::unique_ptr<BehaviorRule> rule = make("Chance Death in Discrete Environment");
        if (!rule)
            return rule;
        FamilyWorld::set(*rule, "Probability of death", probability);
        rule->getParameter("Death states")->setValue(&states, "string vector");
        Environment* environment = ground;
        rule->getParameter("Environment")->setValue(&environment, "environment");
        return rule;
    }
};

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

} // namespace
