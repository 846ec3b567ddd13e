/*
 * Tests the population rules that steer how many fish a species has (a fixed count, a density on
 * chosen ground, a share of a habitat or of another species) and the rule that shifts the
 * population to the centre of the site. A test builds a model from text, adds fish, sets
 * parameters by display name, calls doRule and then reads the running site. The list given to
 * doRule and the fish on the site are separate inputs, and several tests pass an empty list to
 * tell them apart.
 */
#include "engine/rules/population/popsizerules.h"

#include "engine/core/environment.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/parameters/stringvectorparameter.h"
#include "tests/engine/rules/rules_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace {

using namespace Vantor;
using namespace RulesFixture;

// Site "A" widened to 20 x 10 with a discrete grid environment "Ground":
// "Land" on x below 10 (area 100), "Water" beyond (area 100).
std::string groundModel()
{
    // Both searches must succeed: for a missing text find returns npos and replace then throws
    // std::out_of_range. The corner and the closing tag have to match the output of modelText
    // exactly.
    std::string text = modelText("");
    const std::string corner = "<X>10</X><Y>10</Y>";
    text.replace(text.find(corner), corner.size(), "<X>20</X><Y>10</Y>");
    const std::string end = "</FenwoldModel>";
    text.replace(text.find(end), end.size(),
                 "<Environment><EnvironmentName>Ground</EnvironmentName><VariableType>discrete"
                 "</VariableType><LayerType>grid</LayerType><CellSize>1</CellSize>"
                 "<State>Land</State><State>Water</State><DefaultState>Land</DefaultState>"
                 "</Environment>" +
                     end);
    return text;
}

// ground stays null if the model has no such environment, so a test has to look at it before use.
struct Ground {
    TextModel m{groundModel()};
    Environment* ground = nullptr;

    Ground()
    {
        kelTools::sRandomState = -77;
        ground = m.model.getEnvironment("Ground");
        // Value 1 is the second state listed, Water. The cells start as Land, so painting x 10 to
        // 20 over the full height leaves 100 of each.
        if (ground)
            m.running()->setDiscreteEnvValueForRect(ground, kelRect(10.0f, 20.0f, 0.0f, 10.0f, true),
                                                    1, true);
    }
    void addAt(int n, float x)
    {
        for (int i = 0; i < n; ++i)
            m.running()->createIndividual(m.fish(), kelPosition(x, 5.0f), false);
    }
    PopulationRule::IndividualVector all()
    {
        return {m.running()->getIndividuals(m.fish())->begin(),
                m.running()->getIndividuals(m.fish())->end()};
    }
    int countWhere(bool onLand)
    {
        int n = 0;
        for (IndividualImp* individual : all())
            n += (individual->getPosition().x < 10.0f) == onLand ? 1 : 0;
        return n;
    }
    void run(PopulationRule& rule)
    {
        PopulationRule::IndividualVector list = all();
        rule.doRule(list, m.running());
    }
};

// The value goes in as an address plus a type name, and the two must agree. ASSERT_TRUE returns
// from this helper only: a missing parameter fails the test and the null pointer is not followed,
// but the calling test goes on.
void setStates(ParameterOwnerImp& owner, const char* name, kelStringVector states)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&states, "string vector");
}

void setEnvironment(ParameterOwnerImp& owner, Environment* environment)
{
    ASSERT_TRUE(owner.getParameter("Environment"));
    owner.getParameter("Environment")->setValue(&environment, "environment");
}

void setBool(ParameterOwnerImp& owner, const char* name, bool value)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, "bool");
}

void setText(ParameterOwnerImp& owner, const char* name, kelString value)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, "string");
}

} // namespace

TEST(PopSizeRules, FactoryBuildsEachRule)
{
    TextModel m(modelText(""));
    expectFactoryBuilds<PopulationRule>(m, {
        {ConstantPopSizeRule::kName, &typeid(ConstantPopSizeRule)},
        {ConstantPopDensityRule::kName, &typeid(ConstantPopDensityRule)},
        {HabitatDependentPopSizeRule::kName, &typeid(HabitatDependentPopSizeRule)},
    });
}

// The size is cut to a whole number, not rounded: from 40 fish, 49.9 gives 49 and a stored change
// of 49 - 40 = 9. The change is signed, so going from 60 to 50 stores -10.
TEST(PopSizeRules, ConstantSizeAddsOrKillsAndStoresTheChange)
{
    struct Case {
        int start;
        float size;
        bool cloning;
        int end;
        float change;
    };
    const Case cases[] = {
        {45, 50.0f, false, 50, 5.0f}, {45, 50.0f, true, 50, 5.0f}, {60, 50.0f, false, 50, -10.0f},
        {50, 50.0f, false, 50, 0.0f}, {40, 49.9f, true, 49, 9.0f},
    };
    for (const Case& c : cases) {
        TextModel m(modelText(""));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        kelTools::sRandomState = -11;
        m.addFish(c.start, [](int i) { return float(i % 10); });
        // No case expects a change of 99, so the case from 50 to 50 shows that a change of 0 is
        // written too.
        m.set("Level", 99.0f);
        ConstantPopSizeRule rule("r", "r", &m.model, m.fish());
        setFloat(rule, "Population size", c.size);
        setBool(rule, "Use cloning", c.cloning);
        setBool(rule, "Copy parent trait values", true);
        setText(rule, "Store pop change trait name", "Level");
        PopulationRule::IndividualVector all(m.running()->getIndividuals(m.fish())->begin(),
                                             m.running()->getIndividuals(m.fish())->end());
        rule.doRule(all, m.running());
        EXPECT_EQ(m.count(), size_t(c.end)) << c.start << " to " << c.size;
        EXPECT_EQ(m.value("Level"), c.change) << c.start << " to " << c.size;
    }
}

TEST(PopSizeRules, ConstantSizeCountsOnlyItsListButStopsOnlyForAnEmptySite)
{
    TextModel m(modelText(""));
    kelTools::sRandomState = -5;
    ConstantPopSizeRule rule("r", "r", &m.model, m.fish());
    setFloat(rule, "Population size", 10.0f);
    PopulationRule::IndividualVector none;
    rule.doRule(none, m.running());
    EXPECT_EQ(m.count(), 0u) << "an absent species is not started";
    m.addFish(4);
    // Four fish are on the site now, but the list is still empty. The shortfall is taken from the
    // list, 10 - 0 = 10, so the result is 4 + 10 = 14 and not 10.
    rule.doRule(none, m.running());
    EXPECT_EQ(m.count(), 14u) << "a filtered-out population still counts as present";
}

// The target is density times habitat area, 0.5 x 100 = 50, and only fish on Land count towards
// it. From 30 the rule adds 20, which must stand on Land with or without cloning; from 70 it kills
// 20. The 5 on Water are neither counted nor killed.
TEST(PopSizeRules, DensityAddsOnAllowedCellsAndCullsOnlyTheHabitat)
{
    struct Case {
        int onLand;
        int onWater;
        bool cloning;
        int landAfter;
        int waterAfter;
    };
    const Case cases[] = {
        {30, 5, false, 50, 5}, {30, 5, true, 50, 5}, {70, 5, false, 50, 5}, {50, 5, false, 50, 5},
    };
    for (const Case& c : cases) {
        Ground g;
        ASSERT_TRUE(g.ground) << joined(g.m.errors);
        ASSERT_FLOAT_EQ(g.m.running()->getDiscreteGridLayer(g.ground)->getAreaOfValue("Land"),
                        100.0f);
        g.addAt(c.onLand, 3.0f);
        g.addAt(c.onWater, 15.0f);
        ConstantPopDensityRule rule("r", "r", &g.m.model, g.m.fish());
        setFloat(rule, "Population density", 0.5f);
        setBool(rule, "Use cloning", c.cloning);
        setEnvironment(rule, g.ground);
        setStates(rule, "Allowed environment states", {"Land"});
        g.run(rule);
        EXPECT_EQ(g.countWhere(true), c.landAfter) << c.onLand;
        EXPECT_EQ(g.countWhere(false), c.waterAfter) << c.onLand;
    }
}

TEST(PopSizeRules, DensityWithNoHabitatAreaOrNoReachableCellChangesLittle)
{
    Ground g;
    g.addAt(10, 3.0f);
    ConstantPopDensityRule rule("r", "r", &g.m.model, g.m.fish());
    setEnvironment(rule, g.ground);
    // Sand is not a state of Ground, so its area is 0. That must mean no change, not a target of 0
    // that would kill the 10 fish.
    setStates(rule, "Allowed environment states", {"Sand"});
    g.run(rule);
    EXPECT_EQ(g.m.count(), 10u) << "a state of area 0";

    // A listed state counts its area once per listing: Water twice is 200.
    setStates(rule, "Allowed environment states", {"Water", "Water"});
    setFloat(rule, "Population density", 0.1f);
    // The target is 0.1 x 200 = 20. No fish stands on Water yet, so 20 are added there and the 10
    // on Land stay.
    g.run(rule);
    EXPECT_EQ(g.countWhere(false), 20);
    EXPECT_EQ(g.countWhere(true), 10);
}

TEST(PopSizeRules, HabitatFromAnotherSpeciesOrFromAreas)
{
    // Scaling 0.1 of 200 individuals of the named species: 20.
    {
        TextModel m(modelText(""));
        kelTools::sRandomState = -3;
        m.addFish(200);
        HabitatDependentPopSizeRule rule("r", "r", &m.model, m.fish());
        setSpecies(rule, "Species", m.fish());
        PopulationRule::IndividualVector none;
        rule.doRule(none, m.running());
        EXPECT_EQ(m.count(), 220u) << "an empty list with cloning off: 20 new ones";
    }
    {
        Ground g;
        g.addAt(3, 3.0f);
        HabitatDependentPopSizeRule rule("r", "r", &g.m.model, g.m.fish());
        setEnvironment(rule, g.ground);
        setStates(rule, "Environment states for placement", {"Water"});
        setBool(rule, "Use cloning", true);
        // The habitat sets the target: the default scaling of 0.1 times the 100 of Water gives 10.
        // The 3 fish count although they stand on Land, so 7 clones are made.
        g.run(rule);
        EXPECT_EQ(g.m.count(), 10u);
        setFloat(rule, "Scaling", 0.05f);
        g.run(rule);
        EXPECT_EQ(g.m.count(), 5u);
        // Cloning from an empty list makes new individuals.
        PopulationRule::IndividualVector none;
        rule.doRule(none, g.m.running());
        EXPECT_EQ(g.m.count(), 10u);
    }
}

TEST(PopSizeRules, CenterOfMassMovesTheMeanToTheCentreAlongTheChosenAxes)
{
    struct Case {
        bool x;
        bool y;
        // Where the first fish must end. The shift on an axis is centre minus mean: 5 - 2 = 3 in x
        // takes 1 to 4, and 5 - 3 = 2 in y takes 2 to 4. An axis that is off keeps its value.
        float firstX;
        float firstY;
    };
    // Fish at (1, 2) and (3, 4): mean (2, 3), centre (5, 5).
    const Case cases[] = {{true, false, 4.0f, 2.0f}, {false, true, 1.0f, 4.0f},
                          {true, true, 4.0f, 4.0f},  {false, false, 1.0f, 2.0f}};
    for (const Case& c : cases) {
        TextModel m(modelText(""));
        m.running()->createIndividual(m.fish(), kelPosition(1.0f, 2.0f), false);
        m.running()->createIndividual(m.fish(), kelPosition(3.0f, 4.0f), false);
        std::unique_ptr<PopulationRule> rule(PopulationRule::makePopulationRule(
            CenterOfMassPopRule::kName, "n", &m.model, m.fish()));
        ASSERT_TRUE(rule);
        setBool(*rule, "Adjust x direction", c.x);
        setBool(*rule, "Adjust y direction", c.y);
        // The fish move although the list is empty: the rule works on the fish of the species on
        // the site, not on its list.
        PopulationRule::IndividualVector none;
        rule->doRule(none, m.running());
        const kelPosition first = m.running()->getIndividuals(m.fish())->front()->getPosition();
        EXPECT_FLOAT_EQ(first.x, c.firstX) << c.x << c.y;
        EXPECT_FLOAT_EQ(first.y, c.firstY) << c.x << c.y;
    }
}

// The x values 1, 9.5 and 9.5 add up to 20, so the mean is about 6.67 and the shift to 5 about
// -1.67. The fish at 1 would land near -0.67, outside the site, and with absorbing edges it must
// end on the border at x 0.
TEST(PopSizeRules, CenterOfMassLeavesBorderCrossersToTheEdgeRule)
{
    TextModel m(modelText(""));
    m.running()->setEdgeType(EDGE_ABSORBING);
    // Mean x 7: everyone moves 2 to the left; the one at 1 stops at the border.
    m.running()->createIndividual(m.fish(), kelPosition(1.0f, 5.0f), false);
    m.running()->createIndividual(m.fish(), kelPosition(9.5f, 5.0f), false);
    m.running()->createIndividual(m.fish(), kelPosition(9.5f, 5.0f), false);
    CenterOfMassPopRule rule("r", "r", &m.model, m.fish());
    setBool(rule, "Adjust x direction", true);
    PopulationRule::IndividualVector none;
    rule.doRule(none, m.running());
    const kelPosition first = m.running()->getIndividuals(m.fish())->front()->getPosition();
    EXPECT_FLOAT_EQ(first.x, 0.0f);
    EXPECT_FLOAT_EQ(first.y, 5.0f);
}
