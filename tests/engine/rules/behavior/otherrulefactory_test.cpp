/*
 * Checks the table returned by otherRuleTable() in three ways: the order of its names, the rules
 * its entries build, and how strictly a key is looked up. Rules are built by two routes, directly
 * with makeFromTable and through BehaviorRule::makeBehaviorRule, and both must give a rule that
 * reports the table key as its rule name. An entry may have no make function, so the listed names
 * and the keys that can be built need not be the same set. Each test that builds rules uses its
 * own Pond as the model.
 */
#include "engine/rules/behavior/behaviorrulefactory.h"

#include "tests/engine/rules/behavior/otherrules_fixture.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace OtherRulesFixture;

namespace {

// Whole vectors are compared, so a key added, dropped, moved or respelled fails here, and this
// list has to change in step with the table. Case counts too: "Set Trait from Population Density"
// has a small "from".
TEST(OtherRuleFactory, ListsTheFamilysKeysInMenuOrder)
{
    const kelStringVector expected = {"Cost of Living",
                                      "Boost Energy",
                                      "Custom Increment Trait",
                                      "Constant Trait Change",
                                      "Change Site Trait Value",
                                      "Limit Trait",
                                      "Flap",
                                      "Nutrient Uptake",
                                      "Multi Nutrient Uptake",
                                      "Enforce Stoichiometry",
                                      "Grow With Sunlight",
                                      "Animate",
                                      "Proportional Trait Change",
                                      "Set Trait From Other Trait",
                                      "Set Trait from Population Density",
                                      "Change Species",
                                      "Trait Threshold Change Species",
                                      "Disease Spread",
                                      "Trait Spread to Neighbors",
                                      "Calculate Individual Distance",
                                      "Find Unoccupied Nest",
                                      "Set Discrete Trait To",
                                      "Set Quantitative Trait To",
                                      "Set Slider Trait",
                                      "Set Trait From Distribution",
                                      "Set Trait Ratio",
                                      "Fire Spread",
                                      "Set Position Trait",
                                      "Set Position Trait To",
                                      "Correlate Traits",
                                      "Probabilistic Change Stage",
                                      "Set Encounter Rate",
                                      "Infect With Parasite",
                                      "Parasite Reproduction",
                                      "Set Boundary Layer Velocity",
                                      "Acclimate Trait"};
    EXPECT_EQ(otherRuleTable().names(), expected);
}

TEST(OtherRuleFactory, EveryBuiltKeyMakesARuleNamedByTheKey)
{
    Pond pond;
    int built = 0;
    for (const auto& entry : otherRuleTable().entries()) {
        // Such an entry still takes its place in names(), but there is nothing to build, so it is
        // not a failure.
        if (!entry.make)
            continue;
        ++built;
        // The display name differs from the key on purpose: if the two were swapped, the
        // getRuleName and getName checks would both fail.
        std::unique_ptr<BehaviorRule> rule(
            makeFromTable(otherRuleTable(), entry.name, "My rule", &pond.model, pond.fishImp()));
        ASSERT_TRUE(rule) << entry.name;
        EXPECT_EQ(rule->getRuleName(), entry.name);
        EXPECT_EQ(rule->getName(), "My rule");
        EXPECT_EQ(rule->getSpecies(), pond.fishImp());
        // Through the whole chain as well: no earlier family claims the key.
        kelStringVector errors;
        std::unique_ptr<BehaviorRule> chained(BehaviorRule::makeBehaviorRule(
            entry.name, entry.name, &pond.model, pond.fishImp(), errors));
        ASSERT_TRUE(chained) << entry.name;
        EXPECT_EQ(chained->getRuleName(), entry.name);
        EXPECT_TRUE(errors.empty());
    }
    // Guards against an empty pass: if no entry had a make function, the loop would check nothing
    // and the test would still succeed.
    EXPECT_GT(built, 0);
}

TEST(OtherRuleFactory, KeysMatchExactly)
{
    Pond pond;
    // The first three miss a real key by the case of one letter, by a trailing blank and by case
    // throughout, so a lookup that folded case or trimmed text would wrongly find them.
    const char* misses[] = {"Set Trait From Population Density", "Cost of Living ",
                            "set slider trait", "Energy Death", ""};
    for (const char* name : misses) {
        EXPECT_EQ(makeFromTable(otherRuleTable(), name, name, &pond.model, pond.fishImp()),
                  nullptr)
            << name;
    }
    // One key is the beginning of the other, so a lookup by prefix could give the same rule twice.
    // The parameter names checked below tell the two rules apart.
    std::unique_ptr<BehaviorRule> position(makeFromTable(
        otherRuleTable(), "Set Position Trait", "p", &pond.model, pond.fishImp()));
    std::unique_ptr<BehaviorRule> positionTo(makeFromTable(
        otherRuleTable(), "Set Position Trait To", "p", &pond.model, pond.fishImp()));
    ASSERT_TRUE(position);
    ASSERT_TRUE(positionTo);
    EXPECT_TRUE(position->getParameter("X position trait"));
    EXPECT_TRUE(positionTo->getParameter("Position trait"));
}

} // namespace
