/*
 * Google Test cases that run foraging rules through evaluate() and check what they write to a
 * forager's traits, to spatial objects and to values registered in the model. The model text is
 * built and edited as a string, then loaded by the Forage world, which places one forager in the
 * middle of the site. A test adds objects to that world, creates a rule by its type name, binds
 * the rule's roles, sets the starting state, evaluates and reads the results back from the world.
 * Roles and world state persist between evaluations, so the tests that evaluate in a loop put back
 * whatever an earlier round could have left behind.
 */
#include "engine/functions/foragingrules.h"

#include "engine/core/environment.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantspatialobject.h"
#include "engine/environment/spatialobject.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "tests/engine/functions/rule_fixtures.h"
#include "tests/engine/rules/rules_fixture.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <memory>
#include <string>

using namespace Vantor;
using RuleFixtures::setRole;
using RulesFixture::discreteTrait;
using RulesFixture::quantTrait;

namespace {

// Returns the XML of a list trait declared with size 0. The tests store up to three numbers in
// such traits, so the declared size is a starting size and no upper limit.
std::string list(const char* name)
{
    return "<Trait><TraitName>" + std::string(name) +
           "</TraitName><QuantitativeListTrait><ListSize>0</ListSize></QuantitativeListTrait></Trait>";
}

// A 100 x 100 site "A" with the object environment "Patches" (states
// "empty", "chosen"); foragers of "Fish" with trip statistics, lists of
// objects, a choice flag, a hiding place and a status.
std::string forageText()
{
    // The trait names declared here are the ones trait(), q(), setQ() and listOf() look up as
    // plain strings, so a renamed trait must be renamed in the tests too.
    std::string text = RulesFixture::modelText(
        "", quantTrait("Harvest") + quantTrait("Distance") + quantTrait("Trips") + quantTrait("Average") +
                quantTrait("Benefit") + quantTrait("Cost") + quantTrait("Mean") + quantTrait("Deviation") +
                list("Chosen") + list("Visited") + discreteTrait("Flag", {"no", "yes"}) +
                discreteTrait("Status", {"away", "home"}) +
                "<Trait><TraitName>Hide</TraitName><PositionTrait><DefaultValue><X>0</X><Y>0</Y>"
                "</DefaultValue></PositionTrait></Trait>");
    // Only the first match is enlarged. If the base text stops containing this corner, find()
    // returns npos and replace() throws std::out_of_range, so the mismatch shows at once instead
    // of leaving a 10 x 10 site that the forager at (50, 50) would not fit.
    const std::string corner = "<X>10</X><Y>10</Y>";
    text.replace(text.find(corner), corner.size(), "<X>100</X><Y>100</Y>");
    // Searching from the end finds the closing tag of the root, which makes the environment its
    // last child. Further environments can be added to the returned text in the same way.
    text.insert(text.rfind("</FenwoldModel>"),
                "<Environment><EnvironmentName>Patches</EnvironmentName><VariableType>discrete"
                "</VariableType><LayerType>object</LayerType><State>chosen</State>"
                "<DefaultState>empty</DefaultState></Environment>");
    return text;
}

// A loaded model with one forager, plus shorthands for adding objects, binding roles and reading
// traits. Tests make a fresh one per case when objects or trait values must not carry over. The
// two raw pointers are set in the constructor and are not deleted here.
struct Forage : RulesFixture::TextModel
{
    // The text is a parameter so that a test can load an extended model, such as one with a second
    // environment.
    explicit Forage(const std::string& text = forageText()) : TextModel(text)
    {
        // An ASSERT macro returns from its function and cannot be used in a constructor, so a
        // failed load is reported with the loader's messages and construction still goes on to the
        // lines below.
        EXPECT_TRUE(loaded) << RulesFixture::joined(errors);
        patches = model.getEnvironment("Patches");
        // The choice tests count their distances from this position: a circle centred at (60, 50)
        // is 10 away. The cast is unchecked and relies on createIndividual() yielding an
        // IndividualImp.
        forager = static_cast<IndividualImp*>(
            running()->createIndividual(fish(), kelPosition(50.0f, 50.0f), false));
    }
    ObjectEnvLayer* layer() { return running()->getObjectLayer(patches); }
    // The object starts in state "empty", so a later "chosen" must have been written by a rule.
    // Ids are digits in text form because the rules also store them as numbers in list traits. No
    // pointer is kept: tests reach the object again through its id.
    void circle(const char* id, float x, float y, float radius = 1.0f)
    {
        layer()->addSpatialObject(new DiscreteSpatialObject(
            new kelMovingCircle(radius, 1.0f, kelPosition(x, y), bounds), id, "empty"));
    }
    // Takes both x limits first and then both y limits, not two corners: -1, 1, 29, 31 is a 2 x 2
    // square centred at (0, 30).
    void rect(const char* id, float x0, float x1, float y0, float y1)
    {
        layer()->addSpatialObject(new DiscreteSpatialObject(
            new kelMovingRect(x0, x1, y0, y1, 1.0f, bounds), id, "empty"));
    }
    // The lookup result is cast and dereferenced unchecked, so the id must name an object already
    // added to the "Patches" layer, where circle() and rect() put discrete objects only.
    kelString valueOf(const char* id)
    {
        return static_cast<DiscreteSpatialObject*>(layer()->getSpatialObject(id))->getValue();
    }
    // The rule comes back tied to this model, the forager and site "A". Its roles still have to be
    // bound before evaluate() can show the effect a test looks for.
    std::unique_ptr<BehaviorRuleMF> make(const char* type)
    {
        return RuleFixtures::focusedRule(type, &model, forager, model.getModelSite("A"));
    }
    // Binds a role to a trait of the forager's species. The rule gets the trait and not its value,
    // so a later setQ() is seen by the next evaluate() without binding again.
    void trait(BehaviorRuleMF& rule, const char* role, const char* name)
    {
        setRole(rule, role, SpeciesTraitPair(fish(), fish()->getTrait(name)), "species trait");
    }
    float q(const char* name) { return forager->getQuantTraitValue(fish()->getTrait(name)); }
    void setQ(const char* name, float v) { forager->setQuantTraitValue(fish()->getTrait(name), v); }
    std::vector<float> listOf(const char* name)
    {
        return forager->getQuantListTraitValue(fish()->getTrait(name));
    }

    Environment* patches = nullptr;
    IndividualImp* forager = nullptr;
    // Matches the enlarged site of forageText(); the two sizes have to be changed together.
    kelRect bounds{0.0f, 100.0f, 0.0f, 100.0f, true};
};

// The averages are weighted by the trips already counted. Trip one nets 10 - 4 = 6. Trip two nets
// 2 - 0 = 2, giving (2 + 1 * 6) / 2 = 4 for the net harvest, (2 + 10) / 2 = 6 for the benefit and
// (0 + 4) / 2 = 2 for the cost.
TEST(AverageNetHarvestPerTrip, FoldsEachTripIntoTheRunningAverages)
{
    Forage world;
    auto rule = world.make("Average Net Harvest Per Trip");
    world.trait(*rule, "harvest trait", "Harvest");
    world.trait(*rule, "distance trait", "Distance");
    world.trait(*rule, "trips trait", "Trips");
    world.trait(*rule, "average net harvest trait", "Average");
    world.trait(*rule, "average benefit trait", "Benefit");
    world.trait(*rule, "average cost trait", "Cost");

    world.setQ("Harvest", 10.0f);
    world.setQ("Distance", 4.0f);
    rule->evaluate();
    EXPECT_FLOAT_EQ(world.q("Average"), 6.0f);
    EXPECT_FLOAT_EQ(world.q("Trips"), 1.0f);
    EXPECT_FLOAT_EQ(world.q("Benefit"), 10.0f);
    EXPECT_FLOAT_EQ(world.q("Cost"), 4.0f);
    EXPECT_FLOAT_EQ(world.q("Harvest"), 0.0f) << "cleared for the next trip";
    EXPECT_FLOAT_EQ(world.q("Distance"), 0.0f);

    // Distance is left alone on purpose: the first evaluation cleared it to 0, and the expected
    // cost of 2 depends on that.
    world.setQ("Harvest", 2.0f);
    rule->evaluate();
    EXPECT_FLOAT_EQ(world.q("Average"), 4.0f) << "(2 + 6) / 2";
    EXPECT_FLOAT_EQ(world.q("Trips"), 2.0f);
    EXPECT_FLOAT_EQ(world.q("Benefit"), 6.0f);
    EXPECT_FLOAT_EQ(world.q("Cost"), 2.0f);

    // A missing trait leaves everything as it is.
    setRole(*rule, "trips trait", SpeciesTraitPair(world.fish(), world.fish()->getTrait("Flag")),
            "species trait");
    // "Flag" is a discrete trait and cannot hold the trip count. Harvest staying at 8 shows that
    // the rule stops before clearing anything; had the trip been counted, the average would have
    // become (8 + 2 * 4) / 3, about 5.33.
    world.setQ("Harvest", 8.0f);
    rule->evaluate();
    EXPECT_FLOAT_EQ(world.q("Harvest"), 8.0f);
    EXPECT_FLOAT_EQ(world.q("Average"), 4.0f);
}

// The cases rest on an optimal distance of 10 that no role bound here sets, so a change of the
// rule's default distances would change the expected counts.
TEST(ChooseObjectByDistance, AcceptsByZoneOfTheOptimalDistance)
{
    // From (50, 50): object 1 at 10 (always), 2 at 11.5 (zone 2, one half),
    // 3 at 20 (never).
    struct Case {
        const char* what;
        std::vector<int> objects;
        int tries;
        int chosen1, chosen2, chosen3;
    };
    const Case cases[] = {
        {"only the far one: never chosen", {3}, 200, 0, 0, 0},
        {"only the zone-2 one: about half the time", {2}, 2000, 0, 1000, 0},
        {"only the near one: always", {1}, 200, 200, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ids 1 to 3 index the counters and the coordinates directly, and slot 0 is only padding.
        // Object 2 at (50, 61.5) is 11.5 from the forager, object 3 at (50, 30) is 20 away.
        int counts[4] = {0, 0, 0, 0};
        Forage world;
        const float x[4] = {0.0f, 60.0f, 50.0f, 50.0f};
        const float y[4] = {0.0f, 50.0f, 61.5f, 30.0f};
        for (int id : c.objects)
            world.circle(std::to_string(id).c_str(), x[id], y[id]);
        auto rule = world.make("Choose Object By Distance");
        setRole(*rule, "object environment", world.patches, "environment");
        setRole(*rule, "object value", kelString("chosen"), "string");
        // A fixed random state makes the counts repeatable. It is set inside the loop, after the
        // world is built, so a case does not depend on the draws of the case before it.
        kelTools::sRandomState = 99;
        // The objects are put back to "empty" before each try. Without that, one success would
        // leave "chosen" in place and be counted again in the tries that follow.
        for (int t = 0; t < c.tries; ++t) {
            for (int id : c.objects)
                static_cast<DiscreteSpatialObject*>(
                    world.layer()->getSpatialObject(std::to_string(id).c_str()))
                    ->setValue("empty");
            rule->evaluate();
            for (int id : c.objects)
                counts[id] += world.valueOf(std::to_string(id).c_str()) == "chosen";
        }
        EXPECT_EQ(counts[1], c.chosen1);
        // The tolerance is a tenth of the expected count: 900 to 1100 for the zone-2 case. The
        // standard deviation of 2000 even draws is about 22, so chance alone hardly reaches the
        // limit. Where 0 is expected the tolerance is 0 as well, and the match must be exact.
        EXPECT_NEAR(counts[2], c.chosen2, c.chosen2 * 0.1);
        EXPECT_EQ(counts[3], c.chosen3);
    }
}

// Both circles are 10 away from the forager, so distance favours neither and only the list of
// chosen ids can decide between them. The seven-digit id checks that ids survive the trip through
// a float, which holds whole numbers exactly up to 16777216.
TEST(ChooseObjectByDistance, WithoutRepeatsAChosenIdIsSkippedAndTheChoiceIsRecorded)
{
    Forage world;
    world.circle("3", 60.0f, 50.0f);
    world.circle("2000001", 50.0f, 60.0f);
    const float x = 0.0f, y = 0.0f;
    auto* xValue = new FloatParameter("x", x);
    auto* yValue = new FloatParameter("y", y);
    // The test owns the two parameters and deletes them; the model is only handed the bare
    // pointers under their ids.
    std::unique_ptr<kelValue> ownX(xValue), ownY(yValue);
    world.model.addValueForId("PatchX", xValue);
    world.model.addValueForId("PatchY", yValue);

    auto rule = world.make("Choose Object By Distance");
    setRole(*rule, "object environment", world.patches, "environment");
    setRole(*rule, "object value", kelString("chosen"), "string");
    setRole(*rule, "can choose an object multiple times?", false, "bool");
    setRole(*rule, "object x value name", kelString("PatchX"), "string");
    setRole(*rule, "object y value name", kelString("PatchY"), "string");
    world.trait(*rule, "chosen objects trait", "Chosen");
    world.trait(*rule, "choice indicated trait", "Flag");
    setRole(*rule, "choice indicated value", kelString("yes"), "string");
    // Object 3 counts as chosen from the start, although its own state is still "empty": the list
    // is what excludes an object, not its state.
    world.forager->setQuantListTraitValue(world.fish()->getTrait("Chosen"), {3.0f});

    rule->evaluate();
    EXPECT_EQ(world.valueOf("3"), "empty") << "already chosen";
    EXPECT_EQ(world.valueOf("2000001"), "chosen");
    EXPECT_EQ(world.listOf("Chosen"), (std::vector<float>{3.0f, 2000001.0f}));
    EXPECT_EQ(world.forager->getDiscreteTraitValue(world.fish()->getTrait("Flag")), "yes");
    // The recorded position is the centre of the chosen circle at (50, 60), not that of the
    // skipped one at (60, 50).
    EXPECT_FLOAT_EQ(xValue->getFloat(), 50.0f);
    EXPECT_FLOAT_EQ(yValue->getFloat(), 60.0f);

    // Both are in the list now: nothing more is chosen.
    static_cast<DiscreteSpatialObject*>(world.layer()->getSpatialObject("2000001"))->setValue("empty");
    // The object was set back to "empty" just before, so finding it "empty" afterwards proves that
    // this evaluation wrote nothing to it.
    rule->evaluate();
    EXPECT_EQ(world.valueOf("2000001"), "empty");
    EXPECT_EQ(world.listOf("Chosen").size(), 2u);
}

// The chosen object's centre goes to the values its ids name at the time of
// each choice: a value registered under the id later, or another id, takes
// the next one.
TEST(ChooseObjectByDistance, TheCentreGoesToTheValuesTheIdsNameAtEachChoice)
{
    Forage world;
    world.circle("1", 60.0f, 50.0f); // at the optimal distance: chosen every time
    std::vector<std::unique_ptr<FloatParameter>> values;
    for (const char* name : {"first x", "first y", "second x", "other x"})
        values.emplace_back(new FloatParameter(name, 0.0f));
    FloatParameter* firstX = values[0].get();
    FloatParameter* firstY = values[1].get();
    FloatParameter* secondX = values[2].get();
    FloatParameter* otherX = values[3].get();
    // secondX stays unregistered for now. One of the steps below registers it under "PatchX",
    // replacing firstX as the value that id names.
    world.model.addValueForId("PatchX", firstX);
    world.model.addValueForId("PatchY", firstY);
    world.model.addValueForId("OtherX", otherX);

    auto rule = world.make("Choose Object By Distance");
    setRole(*rule, "object environment", world.patches, "environment");
    setRole(*rule, "object value", kelString("chosen"), "string");
    setRole(*rule, "object y value name", kelString("PatchY"), "string");
    // The steps run in order on one rule and one model, and each starts from the ids left by the
    // one before. That is why the last step expects secondX: "PatchX" was registered anew in the
    // third step and keeps that value while the role points elsewhere.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        // Null means that no x value may change in this step, since the id resolves to nothing.
        FloatParameter* takesX;
    };
    const Step steps[] = {
        {"the first values", [&] { setRole(*rule, "object x value name", kelString("PatchX"), "string"); }, firstX},
        {"the same again", [] {}, firstX},
        {"a newer value under the id", [&] { world.model.addValueForId("PatchX", secondX); }, secondX},
        {"another id", [&] { setRole(*rule, "object x value name", kelString("OtherX"), "string"); }, otherX},
        {"an id naming nothing", [&] { setRole(*rule, "object x value name", kelString("Nowhere"), "string"); },
         nullptr},
        {"back to the first id", [&] { setRole(*rule, "object x value name", kelString("PatchX"), "string"); },
         secondX},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Zeroing the values first means that a 60 or 50 found afterwards was written in this
        // step. The object itself is not reset: it stays "chosen" from the first step on and is
        // still picked again.
        for (auto& value : values)
            value->set<float>(0.0f);
        step.change();
        rule->evaluate();
        for (auto& value : values) {
            // The y value is expected to get 50 in every step, even when the x id names nothing,
            // so the two coordinates are written independently.
            const float expected = value.get() == step.takesX ? 60.0f : value.get() == firstY ? 50.0f : 0.0f;
            EXPECT_FLOAT_EQ(value->getFloat(), expected) << value->getName().constData();
        }
    }
}

// The chosen object flags the forager with the indicated value's state; an
// edit of the value counts from the next choice, and a value that is no
// state of the trait leaves the flag as it was.
TEST(ChooseObjectByDistance, TheChoiceFlagFollowsEveryEditOfItsValue)
{
    Forage world;
    world.circle("1", 60.0f, 50.0f); // at the optimal distance: chosen every time
    auto rule = world.make("Choose Object By Distance");
    setRole(*rule, "object environment", world.patches, "environment");
    setRole(*rule, "object value", kelString("chosen"), "string");
    world.trait(*rule, "choice indicated trait", "Flag");
    Trait* flag = world.fish()->getTrait("Flag");
    // "maybe" is tried from both states of the trait. The flag keeps "yes" in one run and "no" in
    // the other, which rules out a fixed fallback state. The "yes" that follows shows that a
    // refused value does not block later ones.
    const RulesFixture::StateEdit edits[] = {
        {"yes", "no", "yes"},  {"no", "yes", "no"},  {"maybe", "yes", "yes"},
        {"maybe", "no", "no"}, {"yes", "no", "yes"}, {"", "no", "no"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.text);
        setRole(*rule, "choice indicated value", kelString(e.text), "string");
        // Stops the test if the starting state was refused, because the comparison after the
        // choice would then mean nothing.
        ASSERT_TRUE(world.forager->setDiscreteTraitValue(flag, e.before));
        rule->evaluate();
        // The object is marked as chosen even in the runs where the flag's value is no state of
        // the trait.
        EXPECT_EQ(world.valueOf("1"), "chosen");
        EXPECT_EQ(world.forager->getDiscreteTraitValue(flag), e.after);
    }
}

// In a quantitative environment the chosen object takes the number of the
// value's text, which follows every edit of that text between choices.
TEST(ChooseObjectByDistance, AQuantitativeObjectTakesTheEditedValue)
{
    // Extends the usual text with a second object environment before loading, so "Patches" still
    // exists but takes no part in this test.
    std::string text = forageText();
    text.insert(text.rfind("</FenwoldModel>"),
                "<Environment><EnvironmentName>Depths</EnvironmentName><VariableType>"
                "quantitative</VariableType><LayerType>object</LayerType></Environment>");
    Forage world(text);
    Environment* depths = world.model.getEnvironment("Depths");
    ASSERT_TRUE(depths);
    ObjectEnvLayer* layer = world.running()->getObjectLayer(depths);
    ASSERT_TRUE(layer);
    // At the optimal distance of 10: chosen at every try.
    auto* pool = new QuantSpatialObject(
        new kelMovingCircle(1.0f, 1.0f, kelPosition(60.0f, 50.0f), world.bounds), "12", 0.0f);
    // The object is read through this pointer after it is handed over, so the test stops here if
    // the layer refuses it.
    ASSERT_TRUE(layer->addSpatialObject(pool));
    // The rule is bound to this parameter itself, so the edits below go through the parameter and
    // the role is set only once. It is declared before the rule and therefore outlives it.
    StringParameter value("Value", "");
    auto rule = world.make("Choose Object By Distance");
    setRole(*rule, "object environment", depths, "environment");
    ASSERT_TRUE(rule->setValueForRole("object value", &value, false));
    setRole(*rule, "can choose an object multiple times?", false, "bool");
    world.trait(*rule, "chosen objects trait", "Chosen");
    // "7.5" comes twice to cover an edit that changes nothing. "none" is not a number and gives 0;
    // because the value before it is -2, the 0 must have been written and is not a leftover.
    const struct {
        const char* text;
        float number;
    } edits[] = {{"3", 3.0f}, {"7.5", 7.5f}, {"7.5", 7.5f}, {"-2", -2.0f}, {"none", 0.0f}};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.text);
        // Repeats are switched off, so the list has to be emptied in each round. Otherwise id 12
        // would still be in it and the object would be skipped from the second edit on.
        world.forager->setQuantListTraitValue(world.fish()->getTrait("Chosen"), {});
        const kelString edited(e.text);
        ASSERT_TRUE(value.setValue(&edited, "string"));
        rule->evaluate();
        EXPECT_FLOAT_EQ(pool->getValue(), e.number);
        EXPECT_EQ(world.listOf("Chosen"), std::vector<float>{12.0f}) << "the id, as a number";
    }
}

// The deviation divides by the number of objects found, not by one less. For distances 10 and 20
// the mean is 15 and the deviation is the root of (25 + 25) / 2, which is 5. Ids without an object
// do not count in the divisor: {5, 8, 3} gives (30 + 10) / 2 = 20, not 40 / 3.
TEST(AverageDistancePerTrip, MeanAndDeviationOfTheVisitedObjectsFromHome)
{
    struct Case {
        const char* what;
        std::vector<float> visited;
        float mean, deviation;
    };
    // From home (0, 0): object 3 at 10, object 2000001 (a seven-digit id)
    // at 20, object 5 (a rectangle centred at (0, 30)) at 30.
    const Case cases[] = {
        {"empty list: only the mean, to 0", {}, 0.0f, 7.0f},
        {"ids that name no object: both 0", {8.0f, 9.0f}, 0.0f, 0.0f},
        {"two objects", {3.0f, 2000001.0f}, 15.0f, 5.0f},
        {"the same object twice: no root of a negative", {3.0f, 3.0f, 3.0f}, 10.0f, 0.0f},
        {"a rectangle by its centre; unknown ids skipped", {5.0f, 8.0f, 3.0f}, 20.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Forage world;
        world.circle("3", 6.0f, 8.0f);
        world.circle("2000001", 12.0f, 16.0f);
        world.rect("5", -1.0f, 1.0f, 29.0f, 31.0f);
        auto rule = world.make("Average Distance Per Trip");
        world.trait(*rule, "average distance trait", "Mean");
        world.trait(*rule, "standard deviation of distance trait", "Deviation");
        world.trait(*rule, "trips trait", "Trips");
        world.trait(*rule, "recently visited objects trait", "Visited");
        setRole(*rule, "home base x", 0.0f, "float");
        setRole(*rule, "home base y", 0.0f, "float");
        setRole(*rule, "object environment", world.patches, "environment");
        // Both starting values differ from the results that the rule is expected to write. In the
        // empty-list case the deviation must still be 7 afterwards, which shows that the rule left
        // it alone while setting the mean to 0.
        world.setQ("Mean", 3.0f);
        world.setQ("Deviation", 7.0f);
        world.forager->setQuantListTraitValue(world.fish()->getTrait("Visited"), c.visited);
        rule->evaluate();
        EXPECT_NEAR(world.q("Mean"), c.mean, 1e-4);
        // The tolerance is wider than for the mean because a square root magnifies rounding near
        // zero: a variance off by 1e-6 becomes a deviation of 1e-3.
        EXPECT_NEAR(world.q("Deviation"), c.deviation, 1e-3);
    }
}

// The edge distance is the centre distance less the radius: 10 - 1 = 9 for the small circle and 15
// - 8 = 7 for the large one, so "use edge?" reverses the choice. The hiding position is the
// circle's centre in both modes. The status is "home" when the home base lies within the chosen
// circle: (30, 50) is 5 from the large one's centre, (60, 50) is 25 away.
TEST(ChooseHidingPlace, NearestCircleByCentreOrEdgeAndTheHomeStatus)
{
    struct Case {
        const char* what;
        bool useEdge;
        float homeX, homeY;
        kelPosition hide;
        const char* status;
    };
    // From (50, 50): a small circle centred 10 away (radius 1) and a large
    // one centred 15 away (radius 8, its edge 7 away).
    const Case cases[] = {
        {"by centre: the small one", false, 60.0f, 50.0f, kelPosition(60.0f, 50.0f), "home"},
        {"by edge: the large one", true, 60.0f, 50.0f, kelPosition(35.0f, 50.0f), "away"},
        {"home inside the large one", true, 30.0f, 50.0f, kelPosition(35.0f, 50.0f), "home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Forage world;
        world.circle("1", 60.0f, 50.0f, 1.0f);
        world.circle("2", 35.0f, 50.0f, 8.0f);
        // This rectangle is centred on the forager and so is nearer than either circle, yet the
        // expected places are those of the circles: a rectangle does not compete with them.
        world.rect("3", 49.0f, 51.0f, 49.0f, 51.0f);
        auto rule = world.make("Choose Hiding Place");
        world.trait(*rule, "hiding position trait", "Hide");
        world.trait(*rule, "status trait", "Status");
        setRole(*rule, "home status", kelString("home"), "string");
        setRole(*rule, "other status", kelString("away"), "string");
        setRole(*rule, "object environment", world.patches, "environment");
        setRole(*rule, "home base x", c.homeX, "float");
        setRole(*rule, "home base y", c.homeY, "float");
        setRole(*rule, "use edge?", c.useEdge, "bool");
        // Start from the other status, so that the rule must write it.
        world.forager->setDiscreteTraitValue(world.fish()->getTrait("Status"),
                                             std::string(c.status) == "home" ? "away" : "home");
        rule->evaluate();
        const kelPosition hide = world.forager->getPositionTraitValue(world.fish()->getTrait("Hide"));
        EXPECT_FLOAT_EQ(hide.x, c.hide.x);
        EXPECT_FLOAT_EQ(hide.y, c.hide.y);
        EXPECT_EQ(world.forager->getDiscreteTraitValue(world.fish()->getTrait("Status")), c.status);
    }
}

// With no circle to choose, the rectangle's low corner (10, 30) becomes the hiding place. The home
// base at (15, 35) lies inside the rectangle, and still the other status is written: the inside
// test that yields "home" applies to circles.
TEST(ChooseHidingPlace, ASingleRectangleHidesAtItsLowCornerWithTheOtherStatus)
{
    Forage world;
    world.rect("1", 10.0f, 20.0f, 30.0f, 40.0f);
    auto rule = world.make("Choose Hiding Place");
    world.trait(*rule, "hiding position trait", "Hide");
    world.trait(*rule, "status trait", "Status");
    setRole(*rule, "home status", kelString("home"), "string");
    setRole(*rule, "other status", kelString("away"), "string");
    setRole(*rule, "object environment", world.patches, "environment");
    setRole(*rule, "home base x", 15.0f, "float");
    setRole(*rule, "home base y", 35.0f, "float");
    // Starting from "home" means that the expected "away" has to come from the rule.
    world.forager->setDiscreteTraitValue(world.fish()->getTrait("Status"), "home");
    rule->evaluate();
    const kelPosition hide = world.forager->getPositionTraitValue(world.fish()->getTrait("Hide"));
    EXPECT_FLOAT_EQ(hide.x, 10.0f);
    EXPECT_FLOAT_EQ(hide.y, 30.0f);
    EXPECT_EQ(world.forager->getDiscreteTraitValue(world.fish()->getTrait("Status")), "away");
}

// The status follows every edit of the home and the other status, from the
// next choice on; a status that is no state of the trait is refused, leaving
// the trait as it was.
TEST(ChooseHidingPlace, EditedStatusesCountFromTheNextChoice)
{
    Forage world;
    world.circle("1", 60.0f, 50.0f, 2.0f);
    auto rule = world.make("Choose Hiding Place");
    world.trait(*rule, "hiding position trait", "Hide");
    world.trait(*rule, "status trait", "Status");
    setRole(*rule, "object environment", world.patches, "environment");
    setRole(*rule, "home base y", 50.0f, "float");
    Trait* status = world.fish()->getTrait("Status");
    // homeInside decides which of the two texts is used, and only that one has to be a state of
    // the trait. With "gone" as home status the trait keeps its value when home is inside, but
    // "home" is written from the other status when it is outside. The last run shows that valid
    // texts work again after refused ones.
    const struct {
        const char* home;
        const char* other;
        bool homeInside;
        const char* before;
        const char* after;
    } runs[] = {
        {"home", "away", true, "away", "home"},
        {"away", "home", true, "home", "away"},
        {"gone", "home", true, "home", "home"},
        {"gone", "home", false, "away", "home"},
        {"gone", "roam", false, "away", "away"},
        {"home", "away", false, "home", "away"},
        {"home", "away", true, "away", "home"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(std::string(r.home) + "/" + r.other + (r.homeInside ? " inside" : " outside"));
        setRole(*rule, "home status", kelString(r.home), "string");
        setRole(*rule, "other status", kelString(r.other), "string");
        // The circle is centred at (60, 50) with radius 2, so x = 61 puts the home base 1 from the
        // centre and inside, while x = 10 puts it 50 away.
        setRole(*rule, "home base x", r.homeInside ? 61.0f : 10.0f, "float");
        // The trait is set again in each run, so the result cannot be carried over from the run
        // before.
        ASSERT_TRUE(world.forager->setDiscreteTraitValue(status, r.before));
        rule->evaluate();
        EXPECT_EQ(world.forager->getDiscreteTraitValue(status), r.after);
    }
}

} // namespace
