// "Turn": the heading changes by the amount and wraps once into range.
#include "engine/rules/behavior/movement/turnbehrule.h"

#include "engine/parameters/speciestraitparameter.h"
#include "tests/engine/rules/rules_fixture.h"

namespace {

using namespace Vantor;
using namespace RulesFixture;

const char* const kHeading =
    "<Trait><TraitName>Heading</TraitName><QuantitativeTrait><DefaultValue>0</DefaultValue>"
    "</QuantitativeTrait></Trait>";

struct TurnCase {
    const char* direction;
    float start;
    float expected;
};

// The heading stays between minus pi and pi. Left from 3.0 gives 4.5708, and one full turn less is
// -1.7124. Right from 0.5 gives -1.0708, which needs no wrap. Right from -2.0 gives -3.5708, and
// one full turn more is 2.7124.
TEST(TurnBehRule, TurnsByTheAmountAndWrapsOnce)
{
    // The tests set no amount on the rule, so this is the turn it makes by default. The sum is
    // formed in float and the wrap in double, then rounded back to float.
    const float amount = 1.5707950592041016f;
    const TurnCase cases[] = {
        {"left", 3.0f, float(double(3.0f + amount) - 6.2831853076)},
        {"right", 0.5f, 0.5f - amount},
        {"right", -2.0f, float(double(-2.0f - amount) + 6.2831853076)},
    };
    for (const TurnCase& c : cases) {
        TextModel world(modelText("", kHeading));
        ASSERT_TRUE(world.loaded) << joined(world.errors);
        TurnBehRule rule("Turn", "turn", &world.model, dynamic_cast<SpeciesImp*>(world.fish()));
        Trait* heading = world.fish()->getTrait("Heading");
        SpeciesTraitPair pair(world.fish(), heading);
        ASSERT_TRUE(rule.getParameter("Heading trait")->setValue(&pair, "species trait"));
        kelString direction(c.direction);
        rule.getParameter("Turn direction")->setValue(&direction, "string");
        auto* individual = static_cast<IndividualImp*>(
            world.running()->createIndividual(world.fish(), kelPosition(5.0f, 5.0f), false));
        individual->setQuantTraitValue(heading, c.start);
        EXPECT_TRUE(rule.doRule(individual, world.running()));
        EXPECT_FLOAT_EQ(individual->getQuantTraitValue(heading), c.expected) << c.direction;
        // Turning changes the heading alone; moving is left to other rules.
        EXPECT_EQ(individual->getPosition(), kelPosition(5.0f, 5.0f));
    }
}

TEST(TurnBehRule, RandomDirectionTurnsLeftBelowOneHalf)
{
    TextModel world(modelText("", kHeading));
    ASSERT_TRUE(world.loaded);
    TurnBehRule rule("Turn", "turn", &world.model, dynamic_cast<SpeciesImp*>(world.fish()));
    Trait* heading = world.fish()->getTrait("Heading");
    SpeciesTraitPair pair(world.fish(), heading);
    ASSERT_TRUE(rule.getParameter("Heading trait")->setValue(&pair, "species trait"));
    kelString random("random");
    ASSERT_TRUE(rule.getParameter("Turn direction")->setValue(&random, "string"));
    auto* individual = static_cast<IndividualImp*>(
        world.running()->createIndividual(world.fish(), kelPosition(5.0f, 5.0f), false));
    for (int seed = 1; seed <= 6; ++seed) {
        // The state is set twice to the same value: once to see the number the generator will
        // give, and again so that the rule draws that same number. Without the second line the
        // rule would get the next one.
        kelTools::sRandomState = -seed;
        const float u = kelTools::randomFloat();
        kelTools::sRandomState = -seed;
        individual->setQuantTraitValue(heading, 0.25f);
        rule.doRule(individual, world.running());
        const float amount = 1.5707950592041016f;
        // From 0.25 the two results are 1.8208 and -1.3208. Both lie within range, so no wrap
        // hides which way the rule turned.
        EXPECT_FLOAT_EQ(individual->getQuantTraitValue(heading),
                        u < 0.5f ? 0.25f + amount : 0.25f - amount)
            << seed;
    }
}

} // namespace
