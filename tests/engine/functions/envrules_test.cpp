/*
 * Runs the environment rules against the layers of a Coast and reads the result back from its
 * grids and object lists. A rule is built directly, by the factory or from XML, then focused on an
 * environment and site, given its roles and run. The environment's kind decides where a patch ends
 * up: as cells in a discrete grid or as an object in an object layer. Tests driven by a table
 * build a new Coast per row, so that one row's drawing cannot reach the next.
 */
#include "engine/functions/patchenvrules.h"

#include "engine/core/model.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantenvironmentimp.h"
#include "engine/environment/quantspatialobject.h"
#include "engine/environment/spatialobject.h"
#include "engine/functions/functionhelpers.h"
#include "engine/parameters/loadcontext.h"
#include "tests/engine/functions/env_fixtures.h"
#include "toolkit/base/alert.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Vantor;
using namespace EngineDoubles;
using namespace RuleFixtures;
using namespace EnvFixtures;

namespace {

// Collects alerts as "title|message" while it lives and puts the former handler back at the end of
// its scope. The handler holds a pointer to this object, so a log must stay where it was built and
// must not be copied.
struct AlertLog {
    AlertLog()
        : previous(kelTools::setAlertHandler(
              [this](const kelString& title, const kelString& message) { said.push_back(title + "|" + message); }))
    {
    }
    ~AlertLog() { kelTools::setAlertHandler(previous); }
    // Declared before previous, so the list already exists when the initializer of previous
    // installs the handler that writes to it.
    std::vector<kelString> said;
    kelTools::AlertHandler previous;
};

} // namespace

TEST(EnvironmentRules, TheFactoryMatchesDisplayNamesWithoutCase)
{
    struct Case {
        const char* name;
        const char* made; // the rule's name, or null for a refusal
    };
    // The whole name must match apart from case: "tIDeS" is found but "Tide", a mere beginning, is
    // refused. The made rule reports its own spelling, not the one it was asked for by.
    const Case cases[] = {
        {"Tides", "Tides"},
        {"tIDeS", "Tides"},
        {"Tide", nullptr},
        {"set initial from current", "Set Initial from Current"},
        {"Create Ring of Round Patches", "Create Ring of Round Patches"},
        {"transects", "Transects"},
        {"create random non-overlapping circles", "Create Random Non-overlapping Circles"},
        {"No Such Rule", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new log per row, so the count of one below belongs to this name alone.
        AlertLog log;
        std::unique_ptr<EnvironmentRuleMF> rule(EnvironmentRuleMF::makeEnvironmentRule(c.name, nullptr));
        if (!c.made) {
            EXPECT_EQ(rule, nullptr);
            ASSERT_EQ(log.said.size(), 1u);
            EXPECT_EQ(log.said[0],
                      kelString("MODEL ERROR|Environment Rule '") + c.name + "' is not a known rule.");
            continue;
        }
        ASSERT_NE(rule, nullptr);
        EXPECT_TRUE(log.said.empty());
        EXPECT_EQ(rule->getName(), kelString(c.made));
    }
    std::unique_ptr<EnvironmentRuleMF> tides(EnvironmentRuleMF::makeEnvironmentRule("TIDES", nullptr));
    // The name alone would not prove the class, so the cast checks that the factory picked the
    // right type.
    EXPECT_NE(dynamic_cast<TidesEnvRuleMF*>(tides.get()), nullptr);
}

TEST(EnvironmentRules, TheLoaderWantsATypeAndReadsTheParameters)
{
    Model model;
    OwnedLoadContext owned(&model);
    // An element without a Type gives null and raises no alert, unlike an unknown name given to
    // the factory.
    std::unique_ptr<kelXMLElement> none(kelXMLElement::fromText(
        "<SimulationRuleMF><SiteName>Coast</SiteName></SimulationRuleMF>", false, false));
    AlertLog log;
    EXPECT_EQ(EnvironmentRuleMF::loadEnvironmentRule(none.get(), owned.context), nullptr);
    EXPECT_TRUE(log.said.empty());

    // An area of about 3.14 is a circle of radius 1 around (5, 5). The point (5.5, 5.5) is about
    // 0.71 away and turns to water, while (5.5, 7.5) is about 2.55 away and stays sand.
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
        "<SimulationRuleMF><Type>create round patch</Type><SiteName>Coast</SiteName>"
        "<Parameter><ParameterName>discrete patch value</ParameterName><ParameterValue>water</ParameterValue></Parameter>"
        "<Parameter><ParameterName>patch area</ParameterName><ParameterValue>3.1415926538</ParameterValue></Parameter>"
        "<Parameter><ParameterName>patch x</ParameterName><ParameterValue>5</ParameterValue></Parameter>"
        "<Parameter><ParameterName>patch y</ParameterName><ParameterValue>5</ParameterValue></Parameter>"
        "</SimulationRuleMF>",
        false, false));
    std::unique_ptr<EnvironmentRuleMF> rule(EnvironmentRuleMF::loadEnvironmentRule(element.get(), owned.context));
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->getName(), kelString("Create Round Patch"));
    Coast coast;
    coast.focus(*rule, &coast.shore);
    EXPECT_TRUE(coast.run(*rule));
    EXPECT_EQ(coast.shoreAt(5.5f, 5.5f), kelString("water"));
    EXPECT_EQ(coast.shoreAt(5.5f, 7.5f), kelString("sand"));
    std::unique_ptr<kelXMLElement> written(rule->makeXMLRepresentation());
    ASSERT_NE(written, nullptr);
    // The type is written in lower case although getName gives the display spelling; the loader
    // accepts that form, as the element above shows.
    EXPECT_EQ(written->getChildText("Type"), kelString("create round patch"));
}

TEST(EnvironmentRules, AFalseConditionDoesNothingAndSucceeds)
{
    Coast coast;
    CreateRectanglePatchEnvRuleMF rule("Create Rectangle Patch", nullptr);
    coast.focus(rule, &coast.shore);
    setRole(rule, "discrete patch value", kelString("water"), "string");
    setRole(rule, "max x", 10.0f, "float");
    setRole(rule, "max y", 10.0f, "float");
    setRole(rule, "condition", false, "bool");
    // A false condition counts as success, so the outcome does not tell whether anything was
    // drawn; the shore has to be read.
    EXPECT_TRUE(coast.run(rule));
    EXPECT_EQ(coast.shoreAt(5.0f, 5.0f), kelString("sand"));
    // The same rule runs again with just this role changed, which shows that the condition is what
    // held the patch back.
    setRole(rule, "condition", true, "bool");
    EXPECT_TRUE(coast.run(rule));
    EXPECT_EQ(coast.shoreAt(5.0f, 5.0f), kelString("water"));
}

TEST(EnvironmentRules, PatchRulesCheckTheirEnvironmentSiteAndState)
{
    struct Case {
        const char* what;
        bool site;
        bool quantitativeGrid;
        const char* state;
        bool outcome;
    };
    // A missing site or an unknown state makes the rule fail. A quantitative grid is different:
    // the rule succeeds, draws nothing and does not mind the empty state.
    const Case cases[] = {
        {"a known state", true, false, "water", true},
        {"an unknown state", true, false, "lava", false},
        {"no site", false, false, "water", false},
        {"a quantitative grid is left alone", true, true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Coast coast;
        CreateRectanglePatchEnvRuleMF rule("Create Rectangle Patch", nullptr);
        // The cast gives both branches the common type Environment*, without which the conditional
        // would not compile.
        coast.focus(rule, c.quantitativeGrid ? static_cast<Environment*>(&coast.depth) : &coast.shore);
        if (!c.site)
            coast.modelSite.runtime = nullptr;
        setRole(rule, "discrete patch value", kelString(c.state), "string");
        setRole(rule, "quantitative patch value", 7.0f, "float");
        setRole(rule, "max x", 10.0f, "float");
        setRole(rule, "max y", 10.0f, "float");
        EXPECT_EQ(coast.run(rule), c.outcome);
        const bool drawn = c.outcome && !c.quantitativeGrid;
        EXPECT_EQ(coast.shoreAt(5.0f, 5.0f), kelString(drawn ? "water" : "sand"));
        // The rule is given 7 as its quantitative value in all rows, so a depth still at 0 shows
        // that the value did not reach the grid.
        EXPECT_FLOAT_EQ(coast.site.getQuantGridLayer(&coast.depth)->getCurrentGrid()[5][5], 0.0f);
    }
}

TEST(EnvironmentRules, ARingOfPatchesLiesOnTheRing)
{
    struct Case {
        const char* what;
        float ringX, ringY;
        bool centreX, centreY;
        int count;
        std::vector<kelPosition> centres;
    };
    // Patches are spread evenly from the positive x side of the ring: with radius 10 around (50,
    // 50), four lie at (60, 50), (50, 60), (40, 50) and (50, 40). Centring replaces a given
    // coordinate by the middle of the 100 x 100 landscape, so ring x 5 becomes 50. It works on
    // each axis by itself, as the third row keeps y at 20.
    const Case cases[] = {
        {"four around (50, 50)", 50, 50, false, false, 4, {{60, 50}, {50, 60}, {40, 50}, {50, 40}}},
        {"centred in the landscape", 5, 7, true, true, 4, {{60, 50}, {50, 60}, {40, 50}, {50, 40}}},
        {"centred across only", 5, 20, true, false, 2, {{60, 20}, {40, 20}}},
        {"one patch", 30, 30, false, false, 1, {{40, 30}}},
        {"no patches", 50, 50, false, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Coast coast;
        CreateRingOfRoundPatchesEnvRuleMF rule("Create Ring of Round Patches", nullptr);
        coast.focus(rule, &coast.food);
        setRole(rule, "quantitative patch value", 2.5f, "float");
        // The area is 4 times pi, which gives the radius of 2 checked below.
        setRole(rule, "patch area", 12.566370615f, "float");
        setRole(rule, "number of patches", int32_t(c.count), "int");
        setRole(rule, "center horizontally", c.centreX, "bool");
        setRole(rule, "center vertically", c.centreY, "bool");
        setRole(rule, "ring x", c.ringX, "float");
        setRole(rule, "ring y", c.ringY, "float");
        setRole(rule, "ring radius", 10.0f, "float");
        // A count of 0 is also a success and leaves the layer empty.
        EXPECT_TRUE(coast.run(rule));
        const std::vector<SpatialObject*> objects = coast.objects(&coast.food);
        ASSERT_EQ(objects.size(), c.centres.size());
        // Centres are compared by position in the layer's list, so the patches must come back in
        // the order in which the ring lays them out.
        for (size_t i = 0; i < objects.size(); ++i) {
            kelPosition centre;
            ASSERT_TRUE(FunctionHelpers::centreOf(objects[i], centre));
            EXPECT_NEAR(centre.x, c.centres[i].x, 1e-4) << i;
            EXPECT_NEAR(centre.y, c.centres[i].y, 1e-4) << i;
            ASSERT_NE(FunctionHelpers::circleOf(objects[i]), nullptr);
            EXPECT_NEAR(FunctionHelpers::circleOf(objects[i])->getRadius(), 2.0f, 1e-4);
            auto* quant = dynamic_cast<QuantSpatialObject*>(objects[i]);
            ASSERT_NE(quant, nullptr);
            EXPECT_FLOAT_EQ(quant->getValue(), 2.5f);
        }
    }
}

TEST(EnvironmentRules, RoundAndRectanglePatchesFillTheirCells)
{
    Coast coast;
    CreateRoundPatchEnvRuleMF round("Create Round Patch", nullptr);
    coast.focus(round, &coast.shore);
    setRole(round, "discrete patch value", kelString("water"), "string");
    setRole(round, "patch area", 3.1415926538f, "float");
    setRole(round, "patch x", 5.0f, "float");
    setRole(round, "patch y", 5.0f, "float");
    // This role makes the patch go into the initial grid as well as the current one. The rectangle
    // in LayerMaintenance leaves it unset and changes just the current grid.
    setRole(round, "Set values in initial grid?", true, "bool");
    EXPECT_TRUE(coast.run(round));
    DiscreteGridEnvLayer* grid = coast.site.getDiscreteGridLayer(&coast.shore);
    const short water = short(coast.shore.getStateIndex("water"));
    EXPECT_EQ(grid->getCurrentGrid()[5][5], water);
    EXPECT_EQ(grid->getInitialGrid()[5][5], water);
    EXPECT_NE(grid->getCurrentGrid()[8][8], water);

    // Reversed bounds are swapped.
    CreateRectanglePatchEnvRuleMF rect("Create Rectangle Patch", nullptr);
    coast.focus(rect, &coast.nests);
    setRole(rect, "discrete patch value", kelString("nest"), "string");
    // With x given as 10 to 5, the swapped range is 5 to 10 and its middle 7.5. The lower y bound
    // is left unset and counts as 0, so the middle of 0 to 3 is 1.5.
    setRole(rect, "min x", 10.0f, "float");
    setRole(rect, "max x", 5.0f, "float");
    setRole(rect, "max y", 3.0f, "float");
    EXPECT_TRUE(coast.run(rect));
    const std::vector<SpatialObject*> objects = coast.objects(&coast.nests);
    ASSERT_EQ(objects.size(), 1u);
    kelPosition centre;
    ASSERT_TRUE(FunctionHelpers::centreOf(objects[0], centre));
    EXPECT_FLOAT_EQ(centre.x, 7.5f);
    EXPECT_FLOAT_EQ(centre.y, 1.5f);
    // On an object layer the rectangle becomes one object that carries the state, where a grid
    // would have had its cells painted.
    auto* nest = dynamic_cast<DiscreteSpatialObject*>(objects[0]);
    ASSERT_NE(nest, nullptr);
    EXPECT_EQ(nest->getValue(), kelString("nest"));
}

TEST(EnvironmentRules, TheTidesRiseAndFallInAlternateSteps)
{
    struct Case {
        uint32_t timestep;
        float waterLine;
        const char* tide;
    };
    // The water line is the midline plus or minus the displacement: 20 + 5 = 25 in even steps and
    // 20 - 5 = 15 in odd ones. The names repeat after four steps, so step 4 is "High1" again and
    // step 7, with 7 mod 4 = 3, is "Low2".
    const Case cases[] = {{0, 25, "High1"}, {1, 15, "Low1"}, {2, 25, "High2"},
                          {3, 15, "Low2"},  {4, 25, "High1"}, {7, 15, "Low2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timestep);
        Coast coast;
        KindTrait tide("Tide", VARIABLE_DISCRETE);
        KindTrait height("Height", VARIABLE_QUANTITATIVE);
        TidesEnvRuleMF rule("Tides", nullptr);
        coast.focus(rule, &coast.shore);
        setRole(rule, "discrete tidal value", kelString("water"), "string");
        setRole(rule, "midline y value", 20.0f, "float");
        setRole(rule, "tidal displacement", 5.0f, "float");
        ModelSite* self = &coast.modelSite;
        setRole(rule, "tide site trait", SiteTraitPair(self, &tide), "site trait");
        setRole(rule, "tide height trait", SiteTraitPair(self, &height), "site trait");
        // The step is set on the running site before the run, since it decides between high and
        // low water.
        coast.site.setTimestep(c.timestep);
        EXPECT_TRUE(coast.run(rule));
        EXPECT_EQ(coast.site.states["Tide"], kelString(c.tide));
        EXPECT_FLOAT_EQ(coast.site.numbers["Height"], c.waterLine);
        // Half a unit to either side of the line falls in the two cells next to it: for a line at
        // 25, y = 24.5 is under water and y = 25.5 is dry.
        EXPECT_EQ(coast.shoreAt(50.0f, c.waterLine - 0.5f), kelString("water"));
        EXPECT_EQ(coast.shoreAt(50.0f, c.waterLine + 0.5f), kelString("sand"));
    }
}

TEST(EnvironmentRules, TheTidesNeedAStateAndReportOnlyForTheirOwnSite)
{
    Coast coast;
    RunModelSite other{"Other", kLand};
    KindTrait tide("Tide", VARIABLE_DISCRETE);
    TidesEnvRuleMF rule("Tides", nullptr);
    coast.focus(rule, &coast.shore);
    // A state the shore does not know makes the tides fail, as it does for the patch rules.
    setRole(rule, "discrete tidal value", kelString("lava"), "string");
    EXPECT_FALSE(coast.run(rule));
    setRole(rule, "discrete tidal value", kelString("water"), "string");
    // The trait pair names another site, so the run itself succeeds but nothing is recorded on the
    // coast.
    setRole(rule, "tide site trait", SiteTraitPair(&other, &tide), "site trait");
    EXPECT_TRUE(coast.run(rule));
    EXPECT_TRUE(coast.site.states.empty());
    // Food is a quantitative object environment, and the tides report failure for it rather than
    // passing over it.
    coast.focus(rule, &coast.food);
    EXPECT_FALSE(coast.run(rule));
}

TEST(EnvironmentRules, LayerMaintenance)
{
    Coast coast;
    CreateRectanglePatchEnvRuleMF patch("Create Rectangle Patch", nullptr);
    coast.focus(patch, &coast.shore);
    setRole(patch, "discrete patch value", kelString("water"), "string");
    setRole(patch, "max x", 10.0f, "float");
    setRole(patch, "max y", 10.0f, "float");
    EXPECT_TRUE(coast.run(patch));
    DiscreteGridEnvLayer* grid = coast.site.getDiscreteGridLayer(&coast.shore);
    const short water = short(coast.shore.getStateIndex("water"));
    // The patch went into the current grid only, so a reset at this point would bring the sand
    // back.
    EXPECT_NE(grid->getInitialGrid()[5][5], water);

    // Set Initial from Current keeps the patch through a reset to the initial grid.
    SetInitialFromCurrentEnvRuleMF keep("Set Initial from Current", nullptr);
    coast.focus(keep, &coast.shore);
    // This must run before resetToInitial: it copies the patch into the initial grid, and the
    // reset then restores water instead of wiping it.
    EXPECT_TRUE(coast.run(keep));
    grid->resetToInitial();
    EXPECT_EQ(grid->getCurrentGrid()[5][5], water);

    // Reset to the default: the shore has no default state, so index -1.
    ResetToDiscreteDefaultEnvRuleMF reset("Reset to Discrete Default Value", nullptr);
    coast.focus(reset, &coast.shore);
    EXPECT_TRUE(coast.run(reset));
    EXPECT_EQ(grid->getCurrentGrid()[5][5], -1);
    // The reset to the default touches the current grid alone; the initial grid still holds the
    // patch saved above.
    EXPECT_EQ(grid->getInitialGrid()[5][5], water);

    // Clear Objects empties an object layer and leaves a grid alone.
    coast.site.getObjectLayer(&coast.nests)->addSpatialObject(new DiscreteSpatialObject(
        new kelMovingCircle(1.0f, 1.0f, kelPosition(3.0f, 3.0f), kLand), "1", "nest"));
    ClearObjectsEnvRuleMF clear("Clear Objects", nullptr);
    coast.focus(clear, &coast.shore);
    EXPECT_TRUE(coast.run(clear));
    // The rule was focused on the shore, so the nest in the other environment's layer must
    // survive.
    EXPECT_EQ(coast.objects(&coast.nests).size(), 1u);
    coast.focus(clear, &coast.nests);
    EXPECT_TRUE(coast.run(clear));
    EXPECT_TRUE(coast.objects(&coast.nests).empty());

    // Set Initial from Current without a site fails; on an object layer it succeeds.
    coast.focus(keep, &coast.nests);
    EXPECT_TRUE(coast.run(keep));
    // Cutting the link to the running site comes last, because the rules reach the layers through
    // it.
    coast.modelSite.runtime = nullptr;
    EXPECT_FALSE(coast.run(keep));
}
