/*
 * Checks the two environment rules that write a value into spatial objects already lying in a
 * layer: one counts individuals inside each object, the other assigns a given value to chosen
 * objects. Each test adds objects to the layer of a Coast environment, points the rule at that
 * environment with focus, fills its roles by name and runs it. The result is then read back from
 * the objects, because run itself returns only success or refusal.
 */
#include "engine/functions/objectvalueenvrules.h"

#include "engine/environment/quantspatialobject.h"
#include "engine/environment/spatialobject.h"
#include "tests/engine/functions/env_fixtures.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingrect.h"

#include <gtest/gtest.h>

#include <memory>

using namespace EnvFixtures;

namespace {

// The factory hands back a raw pointer, which the unique_ptr owns from here on.
std::unique_ptr<EnvironmentRuleMF> makeRule(const char* name)
{
    return std::unique_ptr<EnvironmentRuleMF>(EnvironmentRuleMF::makeEnvironmentRule(name, nullptr));
}

float quantValue(SpatialObject* object) { return static_cast<QuantSpatialObject*>(object)->getValue(); }

TEST(SetObjectValueToPopulationSize, CountsTheListedSpeciesInsideEachCircleAndRectangle)
{
    Coast coast;
    TestSpecies snail{"Snail"}, crab{"Crab"};
    coast.site.addSpecies(&snail);
    coast.site.addSpecies(&crab);
    ObjectEnvLayer* layer = coast.site.getObjectLayer(&coast.food);
    // Both objects start at 9, a value no count here reaches, so an object the rule skipped would
    // fail the check for 2.
    layer->addSpatialObject(new QuantSpatialObject(
        new kelMovingCircle(5.0f, 1.0f, kelPosition(20.0f, 20.0f), kLand), "1", 9.0f));
    layer->addSpatialObject(new QuantSpatialObject(
        new kelMovingRect(50.0f, 60.0f, 50.0f, 60.0f, 1.0f, kLand), "2", 9.0f));
    // The circle holds (20, 20) and (23, 21), the latter about 3.2 from its centre. The rectangle
    // holds (55, 55) and (60, 60), which is exactly its corner. The last point lies in neither.
    const float snails[][2] = {{20, 20}, {23, 21}, {26, 20}, {55, 55}, {60, 60}, {80, 80}};
    for (const auto& at : snails)
        coast.site.createNewIndividual(&snail, kelPosition(at[0], at[1]), GENDER_NONE, false);
    // Stands inside the circle but is not listed, so counting every species would give 3.
    coast.site.createNewIndividual(&crab, kelPosition(21.0f, 20.0f), GENDER_NONE, false);

    auto rule = makeRule("Set Object Value to Population Size");
    coast.focus(*rule, &coast.food);
    setRole(*rule, "species", std::vector<Species*>{&snail}, "species vector");
    EXPECT_TRUE(coast.run(*rule));
    EXPECT_FLOAT_EQ(quantValue(layer->getSpatialObject("1")), 2.0f) << "26 lies outside r = 5";
    EXPECT_FLOAT_EQ(quantValue(layer->getSpatialObject("2")), 2.0f) << "the rectangle is closed";

    // Refused: a discrete environment, or no species listed.
    auto onNests = makeRule("Set Object Value to Population Size");
    coast.focus(*onNests, &coast.nests);
    setRole(*onNests, "species", std::vector<Species*>{&snail}, "species vector");
    EXPECT_FALSE(coast.run(*onNests));
    // The rule still has the food environment that succeeded above, so the empty list alone causes
    // the refusal.
    setRole(*rule, "species", std::vector<Species*>{}, "species vector");
    EXPECT_FALSE(coast.run(*rule));
}

TEST(SetObjectValue, NearestCentreOrAllObjectsTakeTheValue)
{
    struct Case {
        const char* mode;
        bool outcome;
        const char* first;
        const char* second;
    };
    // The point (4, 0) is 4 from the first centre and 6 from the second, so the nearest mode
    // changes the first object only. An unknown mode changes nothing, yet still reports success.
    const Case cases[] = {
        {"nearest center", true, "nest", "empty"},
        {"ALL", true, "nest", "nest"},
        {"none", true, "empty", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Coast coast;
        coast.nests.addState("empty");
        ObjectEnvLayer* layer = coast.site.getObjectLayer(&coast.nests);
        layer->addSpatialObject(new DiscreteSpatialObject(
            new kelMovingCircle(1.0f, 1.0f, kelPosition(0.0f, 0.0f), kLand), "1", "empty"));
        layer->addSpatialObject(new DiscreteSpatialObject(
            new kelMovingCircle(1.0f, 1.0f, kelPosition(10.0f, 0.0f), kLand), "2", "empty"));
        auto rule = makeRule("Set Object Value");
        coast.focus(*rule, &coast.nests);
        setRole(*rule, "discrete value", kelString("nest"), "string");
        setRole(*rule, "object select mode", kelString(c.mode), "string");
        setRole(*rule, "object x", 4.0f, "float");
        setRole(*rule, "object y", 0.0f, "float");
        EXPECT_EQ(coast.run(*rule), c.outcome);
        EXPECT_EQ(static_cast<DiscreteSpatialObject*>(layer->getSpatialObject("1"))->getValue(), c.first);
        EXPECT_EQ(static_cast<DiscreteSpatialObject*>(layer->getSpatialObject("2"))->getValue(), c.second);
    }
}

TEST(SetObjectValue, AnEmptyLayerOrAGridGivesFalse)
{
    Coast coast;
    auto rule = makeRule("Set Object Value");
    coast.focus(*rule, &coast.food);
    setRole(*rule, "object select mode", kelString("all"), "string");
    EXPECT_FALSE(coast.run(*rule)) << "no objects";
    // The same rule moves to another environment and keeps its other roles.
    coast.focus(*rule, &coast.shore);
    EXPECT_FALSE(coast.run(*rule)) << "a grid layer";
}

} // namespace
