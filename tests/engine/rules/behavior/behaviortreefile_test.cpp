// Behaviour trees read from a model file: species' initialisation and
// simulation trees and an event's tree, nested three levels deep.
#include "engine/core/model.h"
#include "engine/core/modeleventkinds.h"
#include "engine/population/infogetter.h"
#include "engine/population/quanttraitimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/comparison.h"
#include "engine/rules/behavior/condition.h"
#include "engine/rules/behavior/initializingbehaviorrule.h"
#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/support/test_paths.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace BehaviorDoubles;

namespace {

kelString fixture(const char* name)
{
    return kelTest::dataPath("/engine/behavior/") + name;
}

// The getter bound under the use name, or null.
InfoGetter* boundTo(BehaviorRule* rule, const char* useName)
{
    for (const auto& binding : rule->getInfoGetterUseNames()) {
        if (binding.first == useName)
            return binding.second;
    }
    return nullptr;
}

InfoGetter* ownGetter(BehaviorRule* rule, const char* id)
{
    for (InfoGetter* getter : rule->getInfoGetters()) {
        if (getter->getID() == id)
            return getter;
    }
    return nullptr;
}

void expectTrees(Model& model)
{
    auto* rabbit = dynamic_cast<SpeciesImp*>(model.getSpecies("Rabbit"));
    ASSERT_NE(rabbit, nullptr);

    BehaviorRule* settle = rabbit->getInitBehaviorRule();
    ASSERT_NE(settle, nullptr);
    EXPECT_EQ(settle->getNickname(), "Settle");
    ASSERT_EQ(settle->getSubRuleCount(), 1);
    EXPECT_EQ(settle->getSubrule(0)->getNickname(), "First day");

    BehaviorRule* day = rabbit->getSimBehaviorRule();
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->getSpecies(), rabbit);
    EXPECT_EQ(day->getNickname(), "Day");
    // The unknown rule between the two is left out.
    ASSERT_EQ(day->getSubRuleCount(), 2);
    BehaviorRule* forage = day->getSubrule(0);
    BehaviorRule* rest = day->getSubrule(1);
    EXPECT_EQ(forage->getNickname(), "Forage");
    EXPECT_EQ(rest->getNickname(), "Rest");

    InfoGetter* hunger = ownGetter(day, "hunger");
    InfoGetter* grass = ownGetter(forage, "grass");
    ASSERT_NE(hunger, nullptr);
    ASSERT_NE(grass, nullptr);
    // A grandchild binds its grandparent's getter and its parent's.
    ASSERT_EQ(forage->getSubRuleCount(), 1);
    BehaviorRule* graze = forage->getSubrule(0);
    EXPECT_EQ(boundTo(graze, "Hunger"), hunger);
    EXPECT_EQ(boundTo(graze, "Grass"), grass);
    // A sibling's getter is out of reach.
    ASSERT_EQ(rest->getSubRuleCount(), 2);
    BehaviorRule* dream = rest->getSubrule(0);
    EXPECT_EQ(boundTo(dream, "Hunger"), hunger);
    EXPECT_EQ(boundTo(dream, "Grass"), nullptr);

    // The case under the condition sees the getters of the rules above it.
    auto* hungry = dynamic_cast<Condition*>(rest->getSubrule(1));
    ASSERT_NE(hungry, nullptr);
    EXPECT_EQ(hungry->getNickname(), "Hungry?");
    ASSERT_EQ(hungry->getComparisons().size(), 1u);
    EXPECT_TRUE(hungry->getComparisons()[0]->getBoolean(nullptr, nullptr));
    ASSERT_EQ(hungry->getSubRuleCount(), 1);
    EXPECT_EQ(boundTo(hungry->getSubrule(0), "Hunger"), hunger);

    // A trait's initialising rule is a tree of the species too.
    auto* burrow = dynamic_cast<QuantTraitImp*>(rabbit->getTrait("Burrow"));
    ASSERT_NE(burrow, nullptr);
    auto* dig = dynamic_cast<InitializingBehaviorRule*>(burrow->getInitializingRule());
    ASSERT_NE(dig, nullptr);
    ASSERT_NE(dig->getRule(), nullptr);
    EXPECT_EQ(dig->getRule()->getNickname(), "Dig");
    EXPECT_EQ(dig->getRule()->getSpecies(), rabbit);
    ASSERT_EQ(dig->getRule()->getSubRuleCount(), 1);
    EXPECT_EQ(dig->getRule()->getSubrule(0)->getNickname(), "Deeper");

    auto* scare = dynamic_cast<ModelBehaviorEvent*>(model.getEvent("Scare"));
    ASSERT_NE(scare, nullptr);
    ASSERT_NE(scare->getRule(), nullptr);
    EXPECT_EQ(scare->getRule()->getSpecies(), rabbit);
    ASSERT_EQ(scare->getRule()->getSubRuleCount(), 1);
    EXPECT_EQ(scare->getRule()->getSubrule(0)->getNickname(), "Run");
}

TEST(BehaviorTreeFile, ThreeLevelTreesBindUpwardLeaveOutTheUnknownAndSaveStably)
{
    Model first;
    kelStringVector errors;
    first.loadModel(fixture("three_level_trees.xml"), &errors);
    ASSERT_EQ(errors.size(), 2u) << joined(errors);
    // Read from a model file, each message says in which species it arose.
    EXPECT_EQ(errors[0], "Behavior Rule 'Fly To The Moon' is not a known rule. [species 'Rabbit']");
    EXPECT_EQ(errors[1], "Could not find info getter grass for rule  [species 'Rabbit']");
    expectTrees(first);

    std::unique_ptr<kelXMLElement> saved(first.makeXMLRepresentation());
    Model second;
    kelStringVector secondErrors;
    second.loadModel(saved.get(), "", &secondErrors);
    EXPECT_TRUE(secondErrors.empty()) << joined(secondErrors);
    expectTrees(second);

    std::unique_ptr<kelXMLElement> savedAgain(second.makeXMLRepresentation());
    const kelString text = saved->toXMLString();
    EXPECT_EQ(text, savedAgain->toXMLString());
    // What the trees read is in the file: getters, bindings and the case.
    for (const char* part : {"<InfoGetterID>hunger</InfoGetterID>", "<UseName>Grass</UseName>",
                             "<Case>", "<ComparisonType>more</ComparisonType>",
                             "<Nickname>First day</Nickname>", "<Nickname>Run</Nickname>",
                             "<InitializingBehaviorRule>", "<Nickname>Deeper</Nickname>"})
        EXPECT_NE(text.indexOf(part), -1) << part;
}

} // namespace
