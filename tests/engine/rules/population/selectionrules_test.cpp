/*
 * Tests the rules that change the make-up of a population: selection on allele shares, copying a
 * base into a trait, cloning by fitness, killing by state, resampling sequences and mutation.
 * World builds the fish, make creates a rule from its registered name, set fills a parameter from
 * text and run applies the rule. Most cases use weights or probabilities of 0 and 1, so that the
 * outcome is certain although the rules draw at random. Only the test of proportional cloning
 * relies on an average over many rounds.
 */
#include "engine/rules/population/mutationrules.h"
#include "engine/rules/population/selectionrules.h"

#include "engine/population/sequence.h"
#include "tests/engine/rules/population/lifecycle_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace Vantor;
using namespace LifeCycleWorld;

// "Gen" is genetic on "L"; "Kind" has a state that contains another; "S" is
// a sequence of six bases; "Nuc" holds one base.
Options selectionOptions()
{
    // "xy" contains "x", so a rule that matched part of a state name would hit both; the kill test
    // depends on this. Counted from 0, the bases of "ACGTAC" are A, C, G, T, A, C.
    Options options;
    options.extraFish =
        "<Sequence><SequenceName>S</SequenceName><SequenceLength>6</SequenceLength>"
        "<InitialSequence>ACGTAC</InitialSequence></Sequence>"
        "<Trait><TraitName>Gen</TraitName><QuantitativeTrait><AlleleToTraitMap>"
        "<MapType>SimplePolygenicMap</MapType><LocusUsed><LocusName>L</LocusName></LocusUsed>"
        "<AdditiveEffect>1</AdditiveEffect><MeanLocusValue>1</MeanLocusValue>"
        "<BaselineValue>0</BaselineValue></AlleleToTraitMap></QuantitativeTrait></Trait>" +
        discreteTrait("Kind", {"x", "xy"}) + discreteTrait("Nuc", {"A", "C", "G", "T"});
    return options;
}

std::string sequenceOf(IndividualImp* individual)
{
    const std::vector<char> bases = individual->getSequence1(kelString("S"));
    return std::string(bases.begin(), bases.end());
}

} // namespace

TEST(SelectionRules, SelectedShareRecursion)
{
    struct Case {
        float p;
        // A positive s lowers p, and a negative one lowers q. With p = 0 and s = -0.2, q falls
        // from 1 to 0.8, so p rises to 0.2. With s = 0 or no generations the share stays as it
        // was.
        float s;
        long long generations;
        float expected;
    };
    const Case cases[] = {
        {1.0f, 0.2f, 1, 0.8f},
        {0.5f, 0.0f, 3, 0.5f},
        {0.3f, 0.2f, 0, 0.3f},
        // Selection against the low allele runs on q = 1 - p.
        {0.0f, -0.2f, 1, 0.2f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PopGenSelectBySiteRule::selectedShare(c.p, c.s, c.generations), c.expected,
                    1e-6)
            << c.p << " " << c.s;
}

// Three site traits carry the rule's state: "Other" the share p, "Level" the selection value and
// "Dead" the step of the last calculation. The generations to apply are the current step 5 minus
// that step: a stored 4 gives one generation and 1.0 falls to 0.8. The rule then stores 5, so a
// second run in the same step finds no generation left to apply.
TEST(SelectionRules, PopGenSelectionWritesTheShareAndRedrawsAlleles)
{
    struct Case {
        float p;
        float s;
        float last;
        float share;
        // The fish start with alleles A and B, so 20 times AA or BB proves that the alleles were
        // redrawn from the share. It is null where the share lies between 0 and 1, because the
        // draw is then random.
        const char* genotype;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 3.0f, 1.0f, "AA"},
        {0.0f, 0.0f, 3.0f, 0.0f, "BB"},
        {1.0f, 0.2f, 4.0f, 0.8f, nullptr},
        // A last step after the current one leaves p as it is.
        {1.0f, 0.2f, 9.0f, 1.0f, "AA"},
        // A negative stored step counts from step 0.
        {1.0f, 0.2f, -3.0f, PopGenSelectBySiteRule::selectedShare(1.0f, 0.2f, 5), nullptr},
    };
    for (const Case& c : cases) {
        World w(selectionOptions());
        w.addFish(20, "adult", 'A', 'B');
        w.running()->setTimestep(5);
        w.set("Other", c.p);
        w.set("Level", c.s);
        w.set("Dead", c.last);
        std::unique_ptr<PopulationRule> rule = w.make("Population Genetics Selection by Site");
        set(*rule, "Selection trait", "Fish.Gen");
        set(*rule, "Selection value site trait name", "Level");
        set(*rule, "Frequency site trait name", "Other");
        set(*rule, "Last calculation site trait name", "Dead");
        w.run(*rule);
        EXPECT_NEAR(w.value("Other"), c.share, 1e-6) << c.last;
        EXPECT_FLOAT_EQ(w.value("Dead"), 5.0f);
        if (c.genotype) {
            EXPECT_EQ(w.genotypes(), (std::map<std::string, int>{{c.genotype, 20}})) << c.last;
            // The first fish serves as the reference: equal genotypes must give equal trait
            // values, whatever that value is.
            const float value = w.live(w.fish()).front()->getQuantTraitValue(w.fish()->getTrait("Gen"));
            for (IndividualImp* individual : w.live(w.fish()))
                EXPECT_FLOAT_EQ(individual->getQuantTraitValue(w.fish()->getTrait("Gen")), value);
        }
        // Again in the same step: no further generation.
        w.run(*rule);
        EXPECT_NEAR(w.value("Other"), c.share, 1e-6) << c.last;
    }
}

TEST(SelectionRules, NucleotideSelectCopiesOneBase)
{
    // Positions count from 0, so 1 picks C and 2 picks G. The positions -1 and 6 lie outside the
    // six bases, and the fish must then show A.
    const std::pair<int, const char*> cases[] = {{2, "G"}, {1, "C"}, {-1, "A"}, {6, "A"}};
    for (const auto& c : cases) {
        World w(selectionOptions());
        w.addFish(3, "adult");
        std::unique_ptr<PopulationRule> rule = w.make("Nucleotide Select");
        set(*rule, "Nucleotide trait", "Fish.Nuc");
        set(*rule, "Nucleotide index", std::to_string(c.first));
        set(*rule, "Sequence name", "S");
        w.run(*rule);
        EXPECT_EQ(w.states(w.fish(), w.fish()->getTrait("Nuc")),
                  (std::map<std::string, int>{{c.second, 3}}))
            << c.first;
    }
}

// The same rule pointed at traits whose states list the bases in other
// orders, or lack some: each run sets the state of the base's letter in the
// trait it names at that run, and a base that is no state of it is refused.
TEST(SelectionRules, NucleotideSelectSetsTheBaseInTheTraitNamedAtEachRun)
{
    struct Run {
        const char* trait;
        int position; // of "ACGTAC"
        const char* after;
    };
    // The order matters, because the same fish keep their states from run to run. "Pur" has no C,
    // so position 1 must leave its starting state "-", which is only visible before the next run
    // sets G. G is the third state of "Nuc" but the second of "Rev", so a state number carried
    // over from one trait would set the wrong letter in the other.
    const Run runs[] = {
        {"Fish.Nuc", 2, "G"}, {"Fish.Rev", 2, "G"}, {"Fish.Rev", 1, "C"},
        {"Fish.Pur", 1, "-"}, {"Fish.Pur", 2, "G"}, {"Fish.Nuc", 3, "T"},
    };
    Options options = selectionOptions();
    options.extraFish += discreteTrait("Rev", {"T", "G", "C", "A"}) + discreteTrait("Pur", {"-", "A", "G"});
    World w(options);
    w.addFish(3, "adult");
    std::unique_ptr<PopulationRule> rule = w.make("Nucleotide Select");
    set(*rule, "Sequence name", "S");
    for (const Run& r : runs) {
        set(*rule, "Nucleotide trait", r.trait);
        set(*rule, "Nucleotide index", std::to_string(r.position));
        w.run(*rule);
        // Drops the five characters of "Fish." to get the bare trait name.
        Trait* trait = w.fish()->getTrait(std::string(r.trait).substr(5).c_str());
        EXPECT_EQ(w.states(w.fish(), trait), (std::map<std::string, int>{{r.after, 3}}))
            << r.trait << " " << r.position;
    }
}

// There are as many offspring as there were parents, and the parents go. With fitness 0, 0 and 2
// all three offspring come from the third fish. If all weights are 0 nobody can be drawn, and the
// population ends empty.
TEST(SelectionRules, CloneByFitnessReplacesTheParents)
{
    struct Case {
        std::vector<float> fitness;
        std::multiset<float> offspringAt;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 2.0f}, {3.0f, 3.0f, 3.0f}},
        {{0.0f, 0.0f, 0.0f}, {}},
        {{1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        World w;
        Trait* size = w.fish()->getTrait("Size");
        std::set<IndividualImp*> parents;
        for (size_t i = 0; i < c.fitness.size(); ++i) {
            IndividualImp* parent = static_cast<IndividualImp*>(w.running()->createIndividual(
                w.fish(), kelPosition(float(i + 1), 5.0f), false));
            parent->setQuantTraitValue(size, c.fitness[i]);
            parents.insert(parent);
        }
        std::unique_ptr<PopulationRule> rule = w.make("Clone By Fitness");
        set(*rule, "Fitness trait", "Fish.Size");
        set(*rule, "Offspring distance", "0");
        w.run(*rule);
        std::multiset<float> at;
        for (IndividualImp* offspring : w.live(w.fish())) {
            // The parents may be dead by now, so their pointers are only compared and not
            // followed. With an offspring distance of 0, x tells which parent an offspring came
            // from.
            EXPECT_EQ(parents.count(offspring), 0u);
            at.insert(offspring->getPosition().x);
        }
        EXPECT_EQ(at, c.offspringAt);
    }
}

TEST(SelectionRules, CloneByFitnessDrawsParentsInProportion)
{
    World w;
    Trait* size = w.fish()->getTrait("Size");
    int fromThird = 0;
    const int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 3; ++i) {
            IndividualImp* parent = static_cast<IndividualImp*>(w.running()->createIndividual(
                w.fish(), kelPosition(float(i + 1), 5.0f), false));
            parent->setQuantTraitValue(size, i == 2 ? 2.0f : 1.0f);
        }
        std::unique_ptr<PopulationRule> rule = w.make("Clone By Fitness");
        set(*rule, "Fitness trait", "Fish.Size");
        set(*rule, "Offspring distance", "0");
        w.run(*rule);
        for (IndividualImp* offspring : w.live(w.fish()))
            fromThird += offspring->getPosition().x == 3.0f ? 1 : 0;
        ASSERT_EQ(w.count(), 3u);
        // Clears the offspring, so that the next round starts again from exactly three parents.
        w.running()->killAllIndividuals();
    }
    EXPECT_NEAR(double(fromThird) / (3.0 * rounds), 0.5, 0.07);
}

// Four fish are "x" and two are "xy". The first "x" is taken off the list, so three are killed and
// recorded, and the one left out survives along with both "xy".
TEST(SelectionRules, KillByDiscreteTraitKillsExactStatesOfTheFilteredList)
{
    World w(selectionOptions());
    Trait* kind = w.fish()->getTrait("Kind");
    for (int i = 0; i < 6; ++i)
        w.addFish("adult")->setDiscreteTraitValue(kind, i < 4 ? "x" : "xy");
    std::unique_ptr<PopulationRule> rule = w.make("Kill By Discrete Trait");
    set(*rule, "Fitness trait", "Fish.Kind");
    set(*rule, "Trait value", "x");
    set(*rule, "Record deaths trait", "A.Dead");
    PopulationRule::IndividualVector some = w.live(w.fish());
    some.erase(some.begin());
    rule->doRule(some, w.running());
    EXPECT_EQ(w.states(w.fish(), kind), (std::map<std::string, int>{{"x", 1}, {"xy", 2}}));
    EXPECT_FLOAT_EQ(w.value("Dead"), 3.0f);
    // A run with nothing to kill must overwrite the 3 recorded before with 0, so the trait holds
    // the deaths of the last run and not a total.
    PopulationRule::IndividualVector none;
    rule->doRule(none, w.running());
    EXPECT_FLOAT_EQ(w.value("Dead"), 0.0f);
}

// The four sequences consist of one repeated base each, so a sequence put together from two
// parents would be in none of them. The offspring must carry whole copies, though the same one may
// turn up more than once. They lie 1.5 away from (2, 3).
TEST(SelectionRules, GenerationRedistributeResamplesSequences)
{
    World w(selectionOptions());
    Sequence* sequence = w.fish()->getSequence("S");
    const char* texts[] = {"AAAAAA", "CCCCCC", "GGGGGG", "TTTTTT"};
    std::set<std::string> before;
    for (int i = 0; i < 4; ++i) {
        IndividualImp* fish = w.addFish("adult");
        fish->setSequence1(sequence, std::vector<char>(texts[i], texts[i] + 6));
        before.insert(texts[i]);
    }
    std::unique_ptr<PopulationRule> rule = w.make("Generation Redistribute Sequence");
    set(*rule, "Sequence name", "S");
    set(*rule, "Offspring distance", "1.5");
    w.run(*rule);
    ASSERT_EQ(w.count(), 4u);
    for (IndividualImp* fish : w.live(w.fish())) {
        EXPECT_EQ(before.count(sequenceOf(fish)), 1u) << sequenceOf(fish);
        const kelPosition p = fish->getPosition();
        EXPECT_NEAR(std::hypot(p.x - 2.0f, p.y - 3.0f), 1.5f, 1e-4);
    }
}

// The result is the relative change and not the factor itself: "-20%" gives -0.2. A text that is
// not one of the choices, such as "20%" without its sign, gives 0 and so no change.
TEST(MutationRules, FitnessMultiplierChoices)
{
    const std::pair<const char*, float> cases[] = {
        {"+20%", 0.2f},  {"+10%", 0.1f}, {"+5%", 0.05f},   {"+1%", 0.01f}, {"0%", 0.0f},
        {"-1%", -0.01f}, {"-5%", -0.05f}, {"-10%", -0.1f}, {"-20%", -0.2f}, {"20%", 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SequenceMutationPopRule::getFitnessMultiplier(c.first), c.second)
            << c.first;
}

// With probability 1 each fish must differ from the start in exactly one base, so the new base can
// never equal the old one. Fitness is multiplied by 1 plus the choice: 5 x (1 - 0.2) = 4. Without
// a mutation both sequence and fitness stay as they were.
TEST(MutationRules, SequenceMutationChangesOneBaseAndTheFitness)
{
    struct Case {
        const char* probability;
        const char* choice;
        int changed;
        float fitness;
    };
    const Case cases[] = {
        {"1", "-20%", 1, 4.0f},
        {"1", "0%", 1, 5.0f},
        {"0", "-20%", 0, 5.0f},
    };
    for (const Case& c : cases) {
        World w(selectionOptions());
        w.addFish(5, "adult");
        for (IndividualImp* fish : w.live(w.fish()))
            fish->setQuantTraitValue(w.fish()->getTrait("Size"), 5.0f);
        std::unique_ptr<PopulationRule> rule = w.make("Sequence Mutation");
        set(*rule, "Sequence name", "S");
        set(*rule, "Mutant probability", c.probability);
        set(*rule, "Fitness multiplier choice", c.choice);
        set(*rule, "Fitness trait", "Fish.Size");
        w.run(*rule);
        for (IndividualImp* fish : w.live(w.fish())) {
            const std::string now = sequenceOf(fish);
            int differences = 0;
            for (size_t i = 0; i < now.size(); ++i)
                differences += now[i] != "ACGTAC"[i] ? 1 : 0;
            EXPECT_EQ(differences, c.changed) << now;
            EXPECT_FLOAT_EQ(fish->getQuantTraitValue(w.fish()->getTrait("Size")), c.fitness);
        }
    }
}

TEST(MutationRules, TraitMutationDrawsBetweenTheLimits)
{
    struct Case {
        const char* probability;
        const char* minimum;
        const char* maximum;
        // low and high bound the value after the run, both included. Limits given the wrong way
        // round, 4 and 2, still mean 2 to 4. With probability 0 the fish keep their starting size
        // of 1, even though it lies outside 4 to 6.
        float low;
        float high;
    };
    const Case cases[] = {
        {"1", "3", "3", 3.0f, 3.0f},
        {"1", "4", "2", 2.0f, 4.0f},
        {"0", "4", "6", 1.0f, 1.0f},
        {"1", "-2", "-1", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        World w;
        w.addFish(10, "adult");
        std::unique_ptr<PopulationRule> rule = w.make("Trait Mutation");
        set(*rule, "Trait", "Fish.Size");
        set(*rule, "Mutant probability", c.probability);
        // Negative limits are held at 0.
        RulesFixture::setFloat(*rule, "Minimum value", std::stof(c.minimum));
        RulesFixture::setFloat(*rule, "Maximum value", std::stof(c.maximum));
        w.run(*rule);
        for (IndividualImp* fish : w.live(w.fish())) {
            const float v = fish->getQuantTraitValue(w.fish()->getTrait("Size"));
            EXPECT_GE(v, c.low) << c.minimum;
            EXPECT_LE(v, c.high) << c.maximum;
        }
    }
}
