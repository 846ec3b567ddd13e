/*
 * Runs the cloning rules on small fish models and checks how many fish there are afterwards, where
 * the clones stand and what their traits hold. A test builds a model, sets the rule's parameters
 * by name and runs it with an empty list, since these rules take the fish from the site. Tests
 * that depend on random draws first set the global random state, so that their results repeat. New
 * fish come after the older ones in the site's list, and several tests find the clones that way.
 */
#include "engine/rules/population/cloningrules.h"

#include "engine/parameters/boolparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "tests/engine/rules/behavior/ground_world.h"
#include "tests/engine/rules/rules_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>
#include <utility>

namespace {

using namespace Vantor;
using namespace RulesFixture;

// The value goes in through a pointer together with the name of its type, so the two must agree. A
// failed ASSERT leaves only this helper, and the calling test goes on with the parameter unset.
void setInt(ParameterOwnerImp& owner, const char* name, int value)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, "int");
}

void setBoolCloningrules(ParameterOwnerImp& owner, const char* name, bool value)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, "bool");
}

// Runs the rule once on a model of start fish; the fish count after.
size_t runOn(TextModel& m, PopulationRule& rule, int start)
{
    // The x positions repeat from 0 to 9, so with more than 10 fish several share an x.
    m.addFish(start, [](int i) { return float(i % 10); });
    // Cloning rules use the site's list, not the list they are handed.
    PopulationRule::IndividualVector none;
    rule.doRule(none, m.running());
    return m.count();
}

} // namespace

TEST(CloningRules, FactoryBuildsEachRule)
{
    TextModel m(modelText(""));
    // Each row pairs a factory name with the class it should make. The nest rule is not in this
    // table; its own tests below make it through the factory.
    expectFactoryBuilds<PopulationRule>(m, {
        {CloneAllPopRule::kName, &typeid(CloneAllPopRule)},
        {CloneAllTraitIncDecPopRule::kName, &typeid(CloneAllTraitIncDecPopRule)},
        {CloneDensDep1PopRule::kName, &typeid(CloneDensDep1PopRule)},
        {DensDepClonePopRule::kName, &typeid(DensDepClonePopRule)},
    });
}

TEST(CloningRules, DensityDependentCloneSteps)
{
    struct Case {
        float rate;
        int capacity;
        int start;
        size_t end;
    };
    // The ends fit N + r N (1 - N / K): 20 + 0.5 * 20 * 0.8 is 28, a population at capacity stays,
    // and 150 falls to 112.5, which ends as 112 with this seed. A capacity of 0 cannot go through
    // that division: with rate 1 all fish go, and with rate 0 all 10 stay.
    const Case cases[] = {
        {0.5f, 100, 20, 28}, {0.5f, 100, 100, 100}, {0.5f, 100, 150, 112},
        {1.0f, 0, 10, 0},    {0.0f, 0, 10, 10},     {0.0f, 100, 0, 0},
    };
    for (const Case& c : cases) {
        TextModel m(modelText(""));
        // The random state is shared by the whole program, so it is set again for each case.
        // Otherwise the draws would depend on the cases run before.
        kelTools::sRandomState = -9;
        DensDepClonePopRule rule("r", "r", &m.model, m.fish());
        setFloat(rule, "Growth rate", c.rate);
        setInt(rule, "Carrying capacity", c.capacity);
        EXPECT_EQ(runOn(m, rule, c.start), c.end)
            << "r " << c.rate << " K " << c.capacity << " from " << c.start;
    }
}

TEST(CloningRules, DensityDependent1DoublesBelowTargetAndReplacesAbove)
{
    // The target decides between doubling and replacing but does not cap the result: 60 is below
    // 100 and becomes 120. Above the target each parent leaves one clone, so 150 stays 150.
    const std::pair<int, size_t> cases[] = {{60, 120}, {150, 150}, {0, 0}};
    for (const auto& c : cases) {
        TextModel m(modelText(""));
        kelTools::sRandomState = -2;
        CloneDensDep1PopRule rule("r", "r", &m.model, m.fish());
        setInt(rule, "Target population size", 100);
        m.addFish(c.first);
        // The parents are copied out because the rule changes the site's list. That is also why
        // this test does not use runOn, which adds the fish and runs the rule in one go.
        std::vector<IndividualImp*> before(m.running()->getIndividuals(m.fish())->begin(),
                                           m.running()->getIndividuals(m.fish())->end());
        PopulationRule::IndividualVector none;
        rule.doRule(none, m.running());
        EXPECT_EQ(m.count(), c.second) << c.first;
        // The old pointers are only compared, not followed, because the parents may no longer
        // exist after the run.
        for (IndividualImp* parent : before)
            EXPECT_TRUE(std::find(m.running()->getIndividuals(m.fish())->begin(),
                                  m.running()->getIndividuals(m.fish())->end(),
                                  parent) == m.running()->getIndividuals(m.fish())->end())
                << "no parent survives";
    }
}

TEST(CloneAll, SharedDrawAndParentDeath)
{
    // 1.25 offspring: all 10 parents make 2 clones in about a quarter of the
    // steps and 1 in the rest (one draw for the step).
    std::map<size_t, int> seen;
    const int runs = 400;
    // Each run gets its own seed. With a single seed all 400 runs would give the same total and
    // there would be no share to measure.
    for (int run = 0; run < runs; ++run) {
        TextModel m(modelText(""));
        kelTools::sRandomState = -(100 + run);
        CloneAllPopRule rule("r", "r", &m.model, m.fish());
        setFloat(rule, "Number of offspring per parent", 1.25f);
        ++seen[runOn(m, rule, 10)];
    }
    // The parents stay, so the totals are 10 + 10 or 10 + 20. Separate draws for each parent would
    // also give totals in between. This check has to come before the lookups below, because
    // operator[] adds a missing key to the map.
    EXPECT_EQ(seen.size(), 2u);
    // Over 400 runs the share has a standard deviation of about 0.022, so 0.07 is a little more
    // than three of them.
    EXPECT_NEAR(double(seen[30]) / runs, 0.25, 0.07);
    EXPECT_NEAR(double(seen[20]) / runs, 0.75, 0.07);

    struct Case {
        float offspring;
        bool dies;
        size_t end;
    };
    // When the parents die only the clones count: 2 each gives 20 and 0 each leaves nobody. When
    // they live, 10 parents and 30 clones make 40.
    for (const Case& c : {Case{2.0f, true, 20}, Case{0.0f, true, 0}, Case{3.0f, false, 40}}) {
        TextModel m(modelText(""));
        kelTools::sRandomState = -4;
        CloneAllPopRule rule("r", "r", &m.model, m.fish());
        setFloat(rule, "Number of offspring per parent", c.offspring);
        setBoolCloningrules(rule, "Parent dies?", c.dies);
        EXPECT_EQ(runOn(m, rule, 10), c.end) << c.offspring << " " << c.dies;
    }
}

TEST(CloneAll, ClonesAtTheOffspringDistance)
{
    TextModel m(modelText(""));
    kelTools::sRandomState = -6;
    m.running()->createIndividual(m.fish(), kelPosition(5.0f, 5.0f), false);
    CloneAllPopRule rule("r", "r", &m.model, m.fish());
    setFloat(rule, "Number of offspring per parent", 3.0f);
    setFloat(rule, "Offspring distance", 2.0f);
    PopulationRule::IndividualVector none;
    rule.doRule(none, m.running());
    ASSERT_EQ(m.count(), 4u);
    auto it = m.running()->getIndividuals(m.fish())->begin();
    // The first fish in the list is the parent at (5, 5), so the loop starts after it. The
    // direction of a clone is left open and only its distance of 2 is checked.
    for (++it; it != m.running()->getIndividuals(m.fish())->end(); ++it) {
        const kelPosition p = (*it)->getPosition();
        EXPECT_NEAR(std::hypot(p.x - 5.0f, p.y - 5.0f), 2.0f, 1e-4);
    }
}

TEST(CloneAllTraitIncDec, ProbabilityOneMovesEveryCloneByOne)
{
    TextModel m(modelText(""));
    kelTools::sRandomState = -8;
    m.addFish(200);
    CloneAllTraitIncDecPopRule rule("r", "r", &m.model, m.fish());
    // The fraction is dropped here and not drawn as in CloneAll: 1.9 gives one clone per parent,
    // so 200 fish become 400.
    setFloat(rule, "Number of offspring per parent", 1.9f);
    setFloat(rule, "Increment/decrement trait probability", 1.0f);
    setBoolCloningrules(rule, "Increment/decrement trait", true);
    Trait* size = m.fish()->getTrait("Size");
    ASSERT_TRUE(rule.getParameter("Trait to increment/decrement"));
    const SpeciesTraitPair pair(m.fish(), size);
    rule.getParameter("Trait to increment/decrement")->setValue(&pair, "species trait");
    PopulationRule::IndividualVector none;
    rule.doRule(none, m.running());
    ASSERT_EQ(m.count(), 400u) << "the whole number of clones";
    // Clones start at the trait's default of 1.
    std::map<float, int> values;
    auto it = m.running()->getIndividuals(m.fish())->begin();
    // The first 200 in the list are the parents, whose trait the rule leaves alone, so they are
    // skipped.
    std::advance(it, 200);
    for (; it != m.running()->getIndividuals(m.fish())->end(); ++it)
        ++values[(*it)->getQuantTraitValue(size)];
    // With probability 1 each clone moves from 1 to 0 or to 2, and none stays at 1. Over 200
    // clones a share of one half has a standard deviation of about 0.035, so 0.12 is more than
    // three of them.
    EXPECT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0.0f] / 200.0, 0.5, 0.12);
    EXPECT_NEAR(values[2.0f] / 200.0, 0.5, 0.12);
}

TEST(CloningRules, CloneInNestClonesAtTheNestAndRecordsIt)
{
    // The fish get their nest at (7, 8) from the trait's default. "Natal" starts at (0, 0), so a 7
    // found there later must have been written by the rule. "Mother" is left without a nest owner.
    const std::string traits =
        "<Trait><TraitName>Nest</TraitName><PositionTrait><DefaultValue><X>7</X><Y>8</Y>"
        "</DefaultValue></PositionTrait></Trait>"
        "<Trait><TraitName>Natal</TraitName><PositionTrait><DefaultValue><X>0</X><Y>0</Y>"
        "</DefaultValue></PositionTrait></Trait>"
        "<Trait><TraitName>Mother</TraitName><IndividualTrait><Description>nest owner"
        "</Description></IndividualTrait></Trait>" +
        discreteTrait("Stage", {"adult", "egg"});
    struct Case {
        const char* nestTrait;
        float offspring;
        bool dies;
        size_t end;
    };
    // Two parents with 2 clones each make 6, or 4 when the parents die. A nest trait that links to
    // nobody gives no clones, yet the parents still die if told to, which leaves 0. A discrete
    // trait such as "Stage" names no place, so nothing is cloned there either.
    const Case cases[] = {{"Nest", 2.0f, false, 6}, {"Nest", 2.0f, true, 4},
                          {"Mother", 2.0f, false, 2}, {"Mother", 2.0f, true, 0},
                          {"Stage", 2.0f, false, 2}};
    for (const Case& c : cases) {
        TextModel m(modelText("", traits));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        m.addFish(2);
        std::unique_ptr<PopulationRule> rule(
            PopulationRule::makePopulationRule(CloneInNestPopRule::kName, "n", &m.model, m.fish()));
        ASSERT_TRUE(rule);
        setFloat(*rule, "Number of offspring per parent", c.offspring);
        setBoolCloningrules(*rule, "Parent dies?", c.dies);
        for (const char* name : {"Nest trait", "Natal nest trait", "Life stage trait"}) {
            // "Ne" picks out "Nest trait", which varies by case. The other name with an N is
            // "Natal nest trait", and what remains is the life stage.
            const char* trait = name[0] == 'N' && name[1] == 'e' ? c.nestTrait
                                : name[0] == 'N'                 ? "Natal"
                                                                 : "Stage";
            const SpeciesTraitPair pair(m.fish(), m.fish()->getTrait(trait));
            rule->getParameter(name)->setValue(&pair, "species trait");
        }
        const kelString egg("egg");
        rule->getParameter("Offspring life stage")->setValue(&egg, "string");
        PopulationRule::IndividualVector none;
        rule->doRule(none, m.running());
        ASSERT_EQ(m.count(), c.end) << c.nestTrait << c.dies;
        // Without a nest position there are no clones, and the last fish in the list would be a
        // parent or not exist at all.
        if (c.end == 0 || std::string(c.nestTrait) != "Nest")
            continue;
        IndividualImp* clone = m.running()->getIndividuals(m.fish())->back();
        EXPECT_FLOAT_EQ(clone->getPosition().x, 7.0f);
        EXPECT_FLOAT_EQ(clone->getPosition().y, 8.0f);
        EXPECT_FLOAT_EQ(clone->getPositionTraitValue(m.fish()->getTrait("Natal")).x, 7.0f);
        EXPECT_EQ(clone->getDiscreteTraitValue(m.fish()->getTrait("Stage")), egg);
    }
}

// Each clone's natal habitat is the state of "Ground" at its nest where the
// habitat trait has that state ("Land" is none of it; "Water" is listed at
// another place than in the environment), and its stage the offspring stage
// the rule holds at that run; a text that is no state leaves the clone's own
// value.
TEST(CloningRules, CloneInNestRecordsTheNestsHabitatAndTheStageOfEachRun)
{
    const std::string traits =
        "<Trait><TraitName>Nest</TraitName><PositionTrait><DefaultValue><X>0</X><Y>0</Y>"
        "</DefaultValue></PositionTrait></Trait>" +
        discreteTrait("Stage", {"adult", "egg", "fry"}) +
        discreteTrait("Habitat", {"Water", "Unknown"}, "Unknown");
    struct Run {
        const char* stage;
        const char* stageAfter;
    };
    // One rule object serves all four runs, so a stage kept from an earlier run would show.
    // "larva" is not a state of "Stage", so those clones keep "adult", and the "egg" after it
    // shows that the rule recovers.
    const Run runs[] = {{"egg", "egg"}, {"fry", "fry"}, {"larva", "adult"}, {"egg", "egg"}};
    FamilyWorld::Ground w(traits);
    ASSERT_TRUE(w.loaded) << joined(w.errors);
    std::unique_ptr<PopulationRule> rule(
        PopulationRule::makePopulationRule(CloneInNestPopRule::kName, "n", &w.model, w.fish()));
    ASSERT_TRUE(rule);
    FamilyWorld::set(*rule, "Number of offspring per parent", "1");
    FamilyWorld::set(*rule, "Nest trait", "Fish.Nest");
    FamilyWorld::set(*rule, "Life stage trait", "Fish.Stage");
    FamilyWorld::set(*rule, "Natal habitat trait", "Fish.Habitat");
    FamilyWorld::set(*rule, "Natal habitat environment", "Ground");
    Trait* nest = w.fish()->getTrait("Nest");
    Trait* stage = w.fish()->getTrait("Stage");
    Trait* habitat = w.fish()->getTrait("Habitat");
    // Nests in the water, on land, and in the water again.
    const float nestsAt[] = {15.0f, 5.0f, 16.0f};
    for (const Run& r : runs) {
        w.running()->killAllIndividuals();
        // Parents and clones share the site's list, so the parents are remembered by address to
        // tell them apart below.
        std::set<IndividualImp*> parents;
        for (float x : nestsAt) {
            IndividualImp* parent = w.addFish();
            // The three parents get different nests, so the habitat has to be looked up for each
            // clone and cannot be one value for the whole run.
            ASSERT_TRUE(parent->setPositionTraitValue(nest, kelPosition(x, 5.0f)));
            parents.insert(parent);
        }
        FamilyWorld::set(*rule, "Offspring life stage", r.stage);
        PopulationRule::IndividualVector none;
        rule->doRule(none, w.running());
        // Three parents and one clone each. The fish of the run before were killed first and do
        // not count.
        ASSERT_EQ(w.count(), 6u) << r.stage;
        for (IndividualImp* clone : *w.running()->getIndividuals(w.fish())) {
            if (parents.count(clone))
                continue;
            // A clone stands at its nest, so its own x tells which ground the nest is on: 15 and
            // 16 are water, 5 is land.
            const bool inWater = clone->getPosition().x > 10.0f;
            EXPECT_EQ(clone->getDiscreteTraitValue(habitat),
                      kelString(inWater ? "Water" : "Unknown"))
                << r.stage << " " << clone->getPosition().x;
            EXPECT_EQ(clone->getDiscreteTraitValue(stage), kelString(r.stageAfter)) << r.stage;
        }
    }
}
