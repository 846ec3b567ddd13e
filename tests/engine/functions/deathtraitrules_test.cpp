/*
 * Checks that the rules which set a discrete trait follow changes to their value role between
 * runs. A Tank loads a small model, adds fish and builds a rule by its type name with the trait
 * role already bound. Both tests then walk the same table of edits on one rule object, writing the
 * value, evaluating and reading the colours back. The rows depend on their order, since a refused
 * value must leave the colour set by an earlier row.
 */
#include "engine/functions/deathtraitrules.h"

#include "engine/population/individualimp.h"
#include "tests/engine/functions/rule_fixtures.h"
#include "tests/engine/rules/rules_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantor;
using RuleFixtures::setRole;

namespace {

// Site "A" of "Fish" with a discrete "Colour" (red, green, blue).
struct Tank : RulesFixture::TextModel {
    Tank()
        : TextModel(RulesFixture::modelText(
              "", RulesFixture::discreteTrait("Colour", {"red", "green", "blue"})))
    {
        EXPECT_TRUE(loaded) << RulesFixture::joined(errors);
        colour = fish()->getTrait("Colour");
    }
    IndividualImp* add()
    {
        return static_cast<IndividualImp*>(
            running()->createIndividual(fish(), kelPosition(5.0f, 5.0f), false));
    }
    // The focal fish and the model site are bound when the rule is made, and the trait role here;
    // the value is left to the test. If the type gives no rule, the null pointer is returned as it
    // is.
    std::unique_ptr<BehaviorRuleMF> make(const char* type, IndividualImp* focal)
    {
        auto rule = RuleFixtures::focusedRule(type, &model, focal, model.getModelSite("A"));
        if (rule)
            setRole(*rule, "trait", SpeciesTraitPair(fish(), colour), "species trait");
        return rule;
    }
    kelString colourOf(IndividualImp* one) { return one->getDiscreteTraitValue(colour); }

    Trait* colour = nullptr;
};

// The values given one after another to the same rule, and the colour each
// leaves: an edit counts from the next run, and a value that is no state
// (or no text at all) is refused, the colour staying as it was.
struct Edit {
    const char* value;
    const char* colour;
};
// State names are matched with case: "Green" is refused and the fish stays red. The last two rows
// give the same value twice, which must leave the colour alone.
const Edit kEdits[] = {
    {"green", "green"}, {"blue", "blue"}, {"purple", "blue"}, {"red", "red"},
    {"Green", "red"},   {"", "red"},      {"green", "green"}, {"green", "green"},
};

TEST(SetDiscreteTraitRuleMF, TheStateFollowsEveryEditOfTheValue)
{
    Tank tank;
    IndividualImp* fish = tank.add();
    // A new fish starts red, so the first edit to green is a visible change.
    ASSERT_EQ(tank.colourOf(fish), kelString("red"));
    auto rule = tank.make("Set Discrete Trait To", fish);
    for (const Edit& e : kEdits) {
        SCOPED_TRACE(e.value);
        setRole(*rule, "value", kelString(e.value), "string");
        rule->evaluate();
        // The outcome is true for a refused value as well, so it does not tell whether the colour
        // changed.
        EXPECT_TRUE(rule->getOutcome());
        EXPECT_EQ(tank.colourOf(fish), kelString(e.colour));
    }
}

TEST(SetNeighborTraitRuleMF, EveryNeighbourTakesTheEditedState)
{
    Tank tank;
    IndividualImp* focal = tank.add();
    const std::vector<IndividualImp*> neighbours = {tank.add(), tank.add(), tank.add()};
    auto rule = tank.make("Set Neighbor Trait", focal);
    // The role takes a vector of Individual pointers, so the list is copied into that type.
    setRole(*rule, "neighbors", std::vector<Individual*>(neighbours.begin(), neighbours.end()),
            "individual vector");
    // A probability of 1 takes chance out of the test: all three neighbours must change on a run.
    setRole(*rule, "probability", 1.0f, "float");
    for (const Edit& e : kEdits) {
        SCOPED_TRACE(e.value);
        setRole(*rule, "discrete value", kelString(e.value), "string");
        rule->evaluate();
        for (IndividualImp* one : neighbours)
            EXPECT_EQ(tank.colourOf(one), kelString(e.colour));
        EXPECT_EQ(tank.colourOf(focal), kelString("red")) << "not a neighbour of its own";
    }
}

} // namespace
