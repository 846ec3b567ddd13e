/*
 * Checks the cloning rules of a small simulated world by running them on individuals and counting
 * who is alive afterwards. A test builds a World, makes a rule in it by its key, sets parameters
 * as text, adds individuals and then runs the rule or calls the reproduction base class directly.
 * The outcome is read back from the same World, so its population count is state shared by the
 * steps of a test, and the order of adding and running matters. Random outcomes are pinned by
 * probabilities of 0 and 1, or checked over many draws.
 */
#include "engine/rules/behavior/clonerules.h"

#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/population/locus.h"
#include "engine/rules/behavior/behaviorrulefactory.h"
#include "tests/engine/rules/behavior/family_world.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantor;
using namespace FamilyWorld;

// The cast is unchecked, so the rule must come from a key whose class derives from
// ReproductionBehRule. The reference lives only as long as the unique_ptr keeps the rule.
ReproductionBehRule& asReproduction(std::unique_ptr<BehaviorRule>& rule)
{
    return *static_cast<ReproductionBehRule*>(rule.get());
}

// Unchecked as well: the name must belong to a float parameter of this rule, since a parameter of
// another type would be misread without a warning.
FloatParameter* floatParameter(BehaviorRule& rule, const char* name)
{
    return static_cast<FloatParameter*>(rule.getParameter(name));
}

BoolParameter* boolParameter(BehaviorRule& rule, const char* name)
{
    return static_cast<BoolParameter*>(rule.getParameter(name));
}

TEST(ReproductionRuleFactory, CloneKeysMakeTheirRulesAfterTheThirteenCommonParameters)
{
    World w;
    const char* const keys[] = {"Simple Clone", "Probabilistic Clone", "Density Dependent Clone",
                                "Age-Specific Clone", "Trait Threshold Clone"};
    for (const char* key : keys) {
        std::unique_ptr<BehaviorRule> rule = w.make(key);
        ASSERT_TRUE(rule);
        const kelStringVector names = parameterNames(*rule);
        // More than 13 names means that the rule adds at least one parameter of its own to the
        // common ones. The assertion also keeps index 12 below in range.
        ASSERT_GT(names.size(), 13u);
        EXPECT_EQ(names[0], kelString("Minimum age for reproduction"));
        EXPECT_EQ(names[3], kelString("Fraction parental energy to offspring"));
        EXPECT_EQ(names[12], kelString("Mutation probability"));
    }
    // Keys are matched by exact case, so the lower-case spelling yields no rule.
    EXPECT_EQ(makeFromTable(reproductionRuleTable(), "simple clone", "", &w.model, w.fishImp()),
              nullptr);
}

TEST(ReproductionRule, EnergySplitGivesEachOffspringItsShare)
{
    // Fraction 0.5, energy 10, four offspring: 1.25 each, the parent keeps 5.
    struct Case { const char* fraction; float parentAfter; float each; };
    // With fraction 0 nothing is handed over, so the offspring keep the 7 they had. With fraction
    // 2 each of the four gets 10 * 2 / 4 = 5, while the parent stays at the full 10 and does not
    // go negative.
    for (const Case& c : {Case{"0.5", 5.0f, 1.25f}, Case{"0", 10.0f, 7.0f}, Case{"2", 10.0f, 5.0f}}) {
        World w;
        std::unique_ptr<BehaviorRule> rule = w.make("Simple Clone");
        set(*rule, "Fraction parental energy to offspring", c.fraction);
        IndividualImp* parent = w.addFish(5.0f, 5.0f);
        std::vector<IndividualImp*> offspring;
        for (int i = 0; i < 4; ++i) {
            offspring.push_back(w.addFish());
            // 7 matches no computed share, so an offspring the split leaves untouched can be told
            // from one it wrote to.
            w.setTrait(offspring.back(), "Energy", 7.0f);
        }
        asReproduction(rule).splitTraitValue(10.0f, offspring, w.fish()->getTrait("Energy"),
                                             w.running(), parent);
        EXPECT_FLOAT_EQ(w.trait(parent, "Energy"), c.parentAfter) << c.fraction;
        for (IndividualImp* child : offspring)
            EXPECT_FLOAT_EQ(w.trait(child, "Energy"), c.each) << c.fraction;
    }
}

TEST(ReproductionRule, ExpectedNumbersAreMadeWholeByOneDraw)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Simple Clone");
    ReproductionBehRule& base = asReproduction(rule);
    IndividualImp* parent = w.addFish(5.0f, 5.0f);
    std::vector<IndividualImp*> out;
    int threes = 0;
    const int runs = 2000;
    // 2.25 becomes 2 plus one more with probability 0.25. Over 2000 runs the share of threes has a
    // standard deviation of about 0.01, so the tolerance of 0.04 is roughly four deviations wide.
    for (int i = 0; i < runs; ++i) {
        base.reproduceExpected(parent, w.running(), 2.25f, floatParameter(*rule, "Offspring distance"),
                               boolParameter(*rule, "Copy parent trait values"), out, nullptr);
        // The same vector is passed in each run, so this holds only if the call replaces its
        // contents instead of appending.
        ASSERT_TRUE(out.size() == 2 || out.size() == 3);
        threes += out.size() == 3 ? 1 : 0;
    }
    EXPECT_NEAR(double(threes) / runs, 0.25, 0.04);

    // A whole number leaves no fraction to draw for, so a single call is enough.
    base.reproduceExpected(parent, w.running(), 3.0f, floatParameter(*rule, "Offspring distance"),
                           boolParameter(*rule, "Copy parent trait values"), out, nullptr);
    EXPECT_EQ(out.size(), 3u);

    // A huge expected number is held to the largest count, a zero factor makes none.
    set(*rule, "Timestep factor", "0");
    base.reproduceExpected(parent, w.running(), 5.0f, floatParameter(*rule, "Offspring distance"),
                           boolParameter(*rule, "Copy parent trait values"), out,
                           floatParameter(*rule, "Timestep factor"));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(RuleActs::clampedCount(1e37f), RuleActs::kMaxCount);
}

TEST(ReproductionRule, ParentDiesEvenWithoutOffspringAndMortalityEmptiesTheCountedList)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Simple Clone");
    set(*rule, "Parent dies?", "true");
    IndividualImp* parent = w.addFish();
    // The run returns false when the individual itself has died, not when it had no offspring.
    EXPECT_FALSE(w.run(*rule, parent));
    EXPECT_FALSE(parent->isAlive());

    World m;
    std::unique_ptr<BehaviorRule> mortal = m.make("Simple Clone");
    set(*mortal, "Number of offspring", "4");
    set(*mortal, "Invoke offspring mortality", "true");
    set(*mortal, "Probability of offspring death", "1");
    set(*mortal, "Birth count site trait", "A.Other");
    IndividualImp* mother = m.addFish(5.0f, 5.0f);
    EXPECT_TRUE(m.run(*mortal, mother));
    EXPECT_EQ(m.count(), 1u);
    // The four births are counted although none survives, so the count is taken before mortality
    // empties the list.
    EXPECT_FLOAT_EQ(m.value("Other"), 4.0f);
}

TEST(ReproductionRule, AgeLimitsAndAgeZero)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Simple Clone");
    set(*rule, "Number of offspring", "1");
    set(*rule, "Minimum age for reproduction", "2");
    set(*rule, "Make offspring have age zero", "true");
    set(*rule, "Copy parent trait values", "true");
    IndividualImp* young = w.addFish(5.0f, 5.0f);
    w.setTrait(young, "Age", 1.0f);
    // Being too young is no failure: the run returns true and merely adds nobody.
    EXPECT_TRUE(w.run(*rule, young));
    EXPECT_EQ(w.count(), 1u);
    w.setTrait(young, "Age", 3.0f);
    EXPECT_TRUE(w.run(*rule, young));
    ASSERT_EQ(w.count(), 2u);
    // Copying the parent's traits alone would give the child age 3, so the age has to be zeroed
    // after the copy or left out of it.
    EXPECT_FLOAT_EQ(w.trait(w.running()->getIndividuals(w.fish())->back(), "Age"), 0.0f);

    // A species without an age trait: every individual may reproduce.
    std::unique_ptr<BehaviorRule> worms = w.make("Simple Clone", w.worm());
    EXPECT_TRUE(asReproduction(worms).checkAge(w.add(w.worm())));
}

TEST(ReproductionRule, MutationSwitchesToTheOtherAllele)
{
    // Two alleles A and B, mutation probability 1.
    struct Case { bool diploid; char first, second; char wantFirst, wantSecond; };
    // In each diploid row both child alleles become the one that differs from the parent's first.
    // Were the second switched on its own, parent A B would give B A, not B B. The 0 in haploid
    // rows is a filler that is never set or read.
    const Case cases[] = {
        {false, 'A', 0, 'B', 0}, {false, 'B', 0, 'A', 0},
        {true, 'A', 'A', 'B', 'B'}, {true, 'A', 'B', 'B', 'B'}, {true, 'B', 'A', 'A', 'A'},
    };
    for (const Case& c : cases) {
        World w;
        SpeciesImp* species = c.diploid ? w.fishImp() : w.worm();
        Locus* locus = species->getLocus("L");
        ASSERT_TRUE(locus);
        std::unique_ptr<BehaviorRule> rule = w.make("Simple Clone", species);
        set(*rule, "Number of offspring", "1");
        set(*rule, "Locus", "L");
        set(*rule, "Mutation probability", "1");
        IndividualImp* parent = w.add(species, 5.0f, 5.0f);
        parent->setAllele1(locus, c.first);
        if (c.diploid)
            parent->setAllele2(locus, c.second);
        EXPECT_TRUE(w.run(*rule, parent));
        ASSERT_EQ(w.running()->getIndividuals(species)->size(), 2u);
        IndividualImp* child = w.running()->getIndividuals(species)->back();
        EXPECT_EQ(child->getAllele1(locus), c.wantFirst) << c.first << c.second;
        if (c.diploid) {
            EXPECT_EQ(child->getAllele2(locus), c.wantSecond) << c.first << c.second;
        }
    }
}

TEST(CloneRules, ProbabilisticCloneWithZeroNeverClones)
{
    World w;
    // The reproducing probability is left unset here, so this half of the test depends on its
    // default being zero.
    std::unique_ptr<BehaviorRule> never = w.make("Probabilistic Clone");
    set(*never, "Number of offspring", "1");
    std::unique_ptr<BehaviorRule> always = w.make("Probabilistic Clone");
    set(*always, "Number of offspring", "1");
    set(*always, "Probability of reproducing", "1");
    IndividualImp* fish = w.addFish(5.0f, 5.0f);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(w.run(*never, fish));
    EXPECT_EQ(w.count(), 1u);
    EXPECT_TRUE(w.run(*always, fish));
    EXPECT_EQ(w.count(), 2u);
}

TEST(CloneRules, AgeSpecificRatesByClass)
{
    // A timestep factor of 0 makes nothing, whatever the rate.
    struct Case { float age; const char* factor; size_t clones; };
    // The class is the age divided by the class size: 15 / 10 gives index 1, rate 2, and 25 gives
    // index 2, rate 1. Age 35 gives index 3, past the end of the list, and counts as rate 0. The
    // factor divides the rate, 2 / 0.5 = 4, so 0 needs its own branch.
    for (const Case& c : {Case{15.0f, "1", 2}, Case{35.0f, "1", 0}, Case{5.0f, "1", 0},
                          Case{25.0f, "1", 1}, Case{15.0f, "0", 0}, Case{15.0f, "0.5", 4}}) {
        World w;
        std::unique_ptr<BehaviorRule> rule = w.make("Age-Specific Clone");
        set(*rule, "Fertility rates", "0,2,1");
        set(*rule, "Age class size", "10");
        set(*rule, "Timestep factor", c.factor);
        IndividualImp* fish = w.addFish(5.0f, 5.0f);
        w.setTrait(fish, "Age", c.age);
        EXPECT_TRUE(w.run(*rule, fish));
        EXPECT_EQ(w.count() - 1, c.clones) << c.age << " / " << c.factor;
    }
}

TEST(CloneRules, DensityDependentCloneAtAndBeyondCapacity)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Density Dependent Clone");
    set(*rule, "Number of offspring", "1");
    set(*rule, "Carrying capacity", "2");
    IndividualImp* first = w.addFish(5.0f, 5.0f);
    w.addFish(5.0f, 5.0f);
    EXPECT_TRUE(w.run(*rule, first)); // N = K: no offspring
    EXPECT_EQ(w.count(), 2u);
    w.addFish(5.0f, 5.0f);
    w.addFish(5.0f, 5.0f);
    // Four fish against a capacity of 2 give 1 - 4/2 = -1, and the negative growth acts as a
    // probability of dying. At N = K the same term is 0, so nothing happened above.
    EXPECT_FALSE(w.run(*rule, first)); // N = 2K: certain death
    EXPECT_FALSE(first->isAlive());

    set(*rule, "Carrying capacity", "0");
    // The first fish is dead by now, so a live one is needed to show that zero capacity neither
    // kills nor fails.
    IndividualImp* other = w.addFish(5.0f, 5.0f);
    EXPECT_TRUE(w.run(*rule, other));
    EXPECT_TRUE(other->isAlive());
}

TEST(CloneRules, ThresholdCloneHalvesTheParentsTraitAndGivesEachCloneAQuarter)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Trait Threshold Clone");
    set(*rule, "Clone trait", "Fish.Fat");
    set(*rule, "Number of offspring", "2");
    set(*rule, "Split trait 1", "Fish.Energy");
    IndividualImp* parent = w.addFish(5.0f, 5.0f);
    w.setTrait(parent, "Fat", 8.0f);
    EXPECT_TRUE(w.run(*rule, parent));
    ASSERT_EQ(w.count(), 3u);
    // The parental fraction is not set, so its default of one half applies: 8 splits into 4 for
    // the parent and 4 / 2 = 2 for each clone. The split trait follows the same proportions.
    EXPECT_FLOAT_EQ(w.trait(parent, "Fat"), 4.0f);
    EXPECT_FLOAT_EQ(w.trait(parent, "Energy"), 5.0f);
    for (IndividualImp* child : *w.running()->getIndividuals(w.fish())) {
        if (child != parent) {
            EXPECT_FLOAT_EQ(w.trait(child, "Fat"), 2.0f);
            EXPECT_FLOAT_EQ(w.trait(child, "Energy"), 2.5f);
        }
    }
    // A clone trait the individual holds no value of makes nothing.
    set(*rule, "Clone trait", "Worm.Size");
    EXPECT_TRUE(w.run(*rule, parent));
    EXPECT_EQ(w.count(), 3u);
}

} // namespace

namespace {

TEST(CloneRules, AnOffspringPlacedAtTheNoPositionMarkerIsNotAdded)
{
    // An absorbing edge refuses every point off the 10 x 10 site; the
    // distance from the corner makes most draws fall off it.
    struct Case { EdgeType edge; bool allPlaced; };
    for (const Case& c : {Case{EDGE_ABSORBING, false}, Case{EDGE_REFLECTING, true}}) {
        World w;
        ASSERT_TRUE(w.model.setEdgeType(c.edge));
        std::unique_ptr<BehaviorRule> rule = w.make("Simple Clone");
        set(*rule, "Number of offspring", "20");
        set(*rule, "Offspring distance", "9");
        // From (0.5, 0.5) a move of more than 0.5 towards lower x or y leaves the site. That all
        // 20 draws stay inside is so unlikely that the strict comparison below is dependable.
        IndividualImp* parent = w.addFish(0.5f, 0.5f);
        EXPECT_TRUE(w.run(*rule, parent));
        const size_t made = w.count() - 1;
        if (c.allPlaced) {
            EXPECT_EQ(made, 20u);
        } else {
            EXPECT_LT(made, 20u);
        }
        // The count alone would not show an individual added at a place off the site, so each
        // position is checked too, edges included.
        for (IndividualImp* fish : *w.running()->getIndividuals(w.fish())) {
            EXPECT_GE(fish->getPosition().x, 0.0f);
            EXPECT_LE(fish->getPosition().x, 10.0f);
            EXPECT_GE(fish->getPosition().y, 0.0f);
            EXPECT_LE(fish->getPosition().y, 10.0f);
        }
    }
}

} // namespace
