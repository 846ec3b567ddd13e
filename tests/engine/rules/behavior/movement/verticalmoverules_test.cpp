// "Sink" and "Vertical Circulation" step by step.
#include "engine/rules/behavior/movement/verticalmoverules.h"

#include "engine/parameters/speciestraitparameter.h"
#include "tests/engine/rules/rules_fixture.h"

#include <vector>

namespace {

using namespace Vantor;
using namespace RulesFixture;

const char* const kAngle =
    "<Trait><TraitName>Angle</TraitName><QuantitativeTrait><DefaultValue>0</DefaultValue>"
    "</QuantitativeTrait></Trait>";

// Creation goes through the site, which keeps the individual, so callers must not delete the
// pointer.
IndividualImp* addAt(TextModel& world, float x, float y)
{
    return static_cast<IndividualImp*>(
        world.running()->createIndividual(world.fish(), kelPosition(x, y), false));
}

// Sinking lowers y by the speed in each run: 5, 3, 1. The third step would lead to -1 and is held
// at the floor, 0, where the fourth leaves it. x never changes.
TEST(SinkBehRule, SinksToTheLandscapeFloorAndStopsThere)
{
    TextModel world(modelText(""));
    ASSERT_TRUE(world.loaded);
    SinkBehRule rule("Sink", "s", &world.model, dynamic_cast<SpeciesImp*>(world.fish()));
    setFloat(rule, "Speed", 2.0f);
    IndividualImp* individual = addAt(world, 4.0f, 5.0f);
    const std::vector<float> expected{3.0f, 1.0f, 0.0f, 0.0f};
    for (float y : expected) {
        EXPECT_TRUE(rule.doRule(individual, world.running()));
        EXPECT_FLOAT_EQ(individual->getPosition().y, y);
        EXPECT_FLOAT_EQ(individual->getPosition().x, 4.0f);
    }
    // A negative speed rises to a given stop line.
    setFloat(rule, "Speed", -3.0f);
    // The individual starts this part on the floor. With speed -3 the first run lifts it to 3, and
    // the second would reach 6 but is cut at the stop line, 4.
    bool stopAt = true;
    rule.getParameter("Stop at specified y position?")->setValue(&stopAt, "bool");
    setFloat(rule, "Y position to stop", 4.0f);
    rule.doRule(individual, world.running());
    rule.doRule(individual, world.running());
    EXPECT_FLOAT_EQ(individual->getPosition().y, 4.0f);
}

// The band from 0 to 10 has its middle at 5 and a radius of 5. The angle starts at 0 and grows by
// a quarter turn per run, and y is the middle plus the radius times its sine: 10, 5, 0, 5. The
// start at y 5 fits angle 0.
TEST(VerticalCirculationBehRule, CirclesBetweenMinAndMaxY)
{
    TextModel world(modelText("", kAngle));
    ASSERT_TRUE(world.loaded);
    VerticalCirculationBehRule rule("Vertical Circulation", "v", &world.model,
                                    dynamic_cast<SpeciesImp*>(world.fish()));
    SpeciesTraitPair pair(world.fish(), world.fish()->getTrait("Angle"));
    ASSERT_TRUE(rule.getParameter("Angle trait")->setValue(&pair, "species trait"));
    setFloat(rule, "Min Y", 0.0f);
    setFloat(rule, "Max Y", 10.0f);
    setFloat(rule, "Radial speed", 1.5707963269f);
    IndividualImp* individual = addAt(world, 2.0f, 5.0f);
    for (float y : {10.0f, 5.0f, 0.0f, 5.0f}) {
        EXPECT_TRUE(rule.doRule(individual, world.running()));
        EXPECT_NEAR(individual->getPosition().y, y, 1e-4);
        EXPECT_FLOAT_EQ(individual->getPosition().x, 2.0f);
    }
    // Outside the band nothing moves.
    IndividualImp* outside = addAt(world, 2.0f, 5.0f);
    // With the upper end lowered to 4, the individual at y 5 lies above the band. It is a new one,
    // so its angle is still at the default.
    setFloat(rule, "Max Y", 4.0f);
    rule.doRule(outside, world.running());
    EXPECT_EQ(outside->getPosition(), kelPosition(2.0f, 5.0f));
}

} // namespace
