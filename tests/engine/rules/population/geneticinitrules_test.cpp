/*
 * Checks rules that change the genetic starting values of a species or write traits into existing
 * fish. Some tests read the result from the species itself, meaning allele frequencies, mutation
 * odds, a trait's distribution or its genetic map; the others read it from the fish. Extra loci
 * and traits come in as XML text through Options, before the World is built. Many cases are about
 * refusal: a rule given unusable values must leave the earlier ones in place, so the starting
 * values are chosen to differ from those the rule would set.
 */
#include "engine/rules/population/geneticinitrules.h"

#include "engine/population/alleletotraitmap.h"
#include "engine/population/discretetraitimp.h"
#include "engine/population/locusimp.h"
#include "engine/population/quanttraitimp.h"
#include "engine/population/traitinitializers.h"
#include "toolkit/maths/kelnormalprobdist.h"
#include "tests/engine/rules/population/lifecycle_world.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantor;
using namespace LifeCycleWorld;

// Frequencies of the locus "L" of "Fish" by allele.
std::map<char, float> frequencies(World& w)
{
    std::map<char, float> out;
    // The cast is unchecked and relies on "L" being present in the species; the locus is read anew
    // on each call, so the map shows the values after the latest run.
    for (const AlleleImp& allele : static_cast<LocusImp*>(w.fish()->getLocus("L"))->alleles())
        out[allele.value()] = allele.getInitialFrequency();
    return out;
}

} // namespace

TEST(GeneticInitRules, SetInitialAlleleFrequenciesNormalises)
{
    struct Case {
        const char* alleles;
        const char* values;
        float a;
        float b;
    };
    // The values are divided by their sum: 0.2 and 0.6 add up to 0.8 and become 0.25 and 0.75. In
    // the last case A ends at 0.3, and B, which has no value left in the list, keeps its 0.5;
    // divided by 0.8 that gives 0.375 and 0.625.
    const Case cases[] = {
        {"A,B", "0.2,0.6", 0.25f, 0.75f},
        // 1.5 is no frequency: A keeps its 0.5 before the normalisation.
        {"A,B", "1.5,0.5", 0.5f, 0.5f},
        // A listed twice keeps its later frequency; the longer list is cut.
        {"A,A,B", "0.1,0.3", 0.375f, 0.625f},
    };
    for (const Case& c : cases) {
        World w;
        std::unique_ptr<PopulationRule> rule = w.make("Set Initial Allele Frequencies");
        set(*rule, "Locus", "L");
        set(*rule, "Alleles", c.alleles);
        set(*rule, "Initial frequencies", c.values);
        w.run(*rule);
        const std::map<char, float> f = frequencies(w);
        EXPECT_NEAR(f.at('A'), c.a, 1e-6) << c.values;
        EXPECT_NEAR(f.at('B'), c.b, 1e-6) << c.values;
    }
}

TEST(GeneticInitRules, MutateAllelesSpecifiedAndRandomTargets)
{
    struct Case {
        const char* from;
        const char* specify;
        const char* to;
        std::map<std::string, int> genotypes;
    };
    // At probability 1 the outcome is certain even for a random target: the locus has just two
    // alleles, and a target other than A can only be B. Every fish starts as AB, so changing one
    // allele makes it homozygous.
    const Case cases[] = {
        {"A", "true", "B", {{"BB", 4}}},
        {"A", "false", "", {{"BB", 4}}},
        {"", "true", "B", {{"AB", 4}}},
        {"B", "true", "A", {{"AA", 4}}},
    };
    for (const Case& c : cases) {
        World w;
        w.addFish(4, "adult", 'A', 'B');
        std::unique_ptr<PopulationRule> rule = w.make("Mutate Alleles");
        set(*rule, "Locus", "L");
        set(*rule, "From allele", c.from);
        set(*rule, "Specify to allele", c.specify);
        set(*rule, "To allele", c.to);
        set(*rule, "Mutation probability", "1");
        // doRule gets the list directly, so the fish that may mutate are exactly those in it.
        PopulationRule::IndividualVector all = w.live(w.fish());
        rule->doRule(all, w.running());
        EXPECT_EQ(w.genotypes(), c.genotypes) << c.from << c.specify << c.to;
    }
}

TEST(GeneticInitRules, SetTraitFromDistributionByType)
{
    struct Case {
        const char* type;
        const char* value1;
        float low;
        float high;
    };
    // Only "Value 1" is set and the other value keeps its default. The normal draw then has no
    // spread and gives exactly 3, and the positive form lifts -100 to 0. For the uniform type
    // "Value 1" is the lower end.
    const Case cases[] = {
        {"Normal", "3", 3.0f, 3.0f},
        {"normalpositive", "-100", 0.0f, 0.0f},
        {"uniform", "2", 2.0f, 10.0f},
    };
    for (const Case& c : cases) {
        World w;
        w.addFish(10, "adult");
        std::unique_ptr<PopulationRule> rule = w.make("Set Trait From Distribution");
        set(*rule, "Trait", "Fish.Size");
        set(*rule, "Distribution type", c.type);
        set(*rule, "Value 1", c.value1);
        PopulationRule::IndividualVector all = w.live(w.fish());
        rule->doRule(all, w.running());
        for (IndividualImp* fish : all) {
            const float v = fish->getQuantTraitValue(w.fish()->getTrait("Size"));
            EXPECT_GE(v, c.low) << c.type;
            EXPECT_LE(v, c.high) << c.type;
        }
    }
}

TEST(GeneticInitRules, SetLocusMutationProbabilityNeedsAName)
{
    World w;
    for (const char* locus : {"", "Q", "L"}) {
        std::unique_ptr<PopulationRule> rule = w.make("Set Locus Mutation Probability");
        set(*rule, "Locus", locus);
        set(*rule, "Mutation probability", "0.3");
        w.run(*rule);
    }
    // "L" holds no mutation matrix, so nothing changes.
    EXPECT_FLOAT_EQ(static_cast<LocusImp*>(w.fish()->getLocus("L"))->getMutationOdds(0, 1), 0.0f);
}

TEST(GeneticInitRules, SetProportionToDiscreteTraitByMeanShare)
{
    // firstEight is the number of marked fish expected among the first eight of the list; -1 skips
    // that check where only the total is fixed.
    struct Case {
        const char* mean;
        int firstEight;
        int marked;
    };
    // With "Variance" 0: 0.8 of 10 marks the first 8, 0.3 marks 3 of them.
    const Case cases[] = {{"0.8", 8, 8}, {"0.3", -1, 3}, {"0", 0, 0}};
    for (const Case& c : cases) {
        World w;
        w.addFish(10, "adult");
        std::unique_ptr<PopulationRule> rule = w.make("Set Proportion To Discrete Trait");
        set(*rule, "Trait", "Fish.Mark");
        set(*rule, "Trait state", "b");
        set(*rule, "Mean proportion", c.mean);
        PopulationRule::IndividualVector all = w.live(w.fish());
        rule->doRule(all, w.running());
        Trait* mark = w.fish()->getTrait("Mark");
        EXPECT_EQ(w.states(w.fish(), mark)["b"], c.marked) << c.mean;
        if (c.firstEight >= 0) {
            int first = 0;
            // Goes through the same vector that the rule was given, because "the first 8" refers
            // to its order.
            for (size_t i = 0; i < 8; ++i)
                first += all[i]->getDiscreteTraitValue(mark) == "b" ? 1 : 0;
            EXPECT_EQ(first, c.firstEight) << c.mean;
        }
    }
}

// With "Mean proportion" 1 every individual takes the state the rule holds
// at that run; a text that is no state leaves each its stage.
TEST(GeneticInitRules, SetProportionToDiscreteTraitSetsTheStateNamedAtEachRun)
{
    // The order of the runs matters. "larva" comes after "zygote" and expects "zygote" because the
    // fish still hold it from the run before, not because the rule falls back on it.
    const std::pair<const char*, const char*> runs[] = {
        {"juvenile", "juvenile"}, {"zygote", "zygote"}, {"larva", "zygote"}, {"adult", "adult"}};
    // World, fish and rule are shared by all the runs, so each run starts from the state that the
    // last one left.
    World w;
    w.addFish(4, "adult");
    std::unique_ptr<PopulationRule> rule = w.make("Set Proportion To Discrete Trait");
    set(*rule, "Trait", "Fish.Stage");
    set(*rule, "Mean proportion", "1");
    for (const auto& r : runs) {
        set(*rule, "Trait state", r.first);
        PopulationRule::IndividualVector all = w.live(w.fish());
        rule->doRule(all, w.running());
        EXPECT_EQ(w.states(w.fish(), w.stage()), (std::map<std::string, int>{{r.second, 4}}))
            << r.first;
    }
}

namespace {

// "Fish" with a locus "M" of four alleles whose mutation matrix comes from a
// single rate of 0.3 (0.1 to each other allele).
Options withMutatingLocus()
{
    Options options;
    options.extraFish = "<Locus><LocusName>M</LocusName><MutationType>singlerate</MutationType>"
                        "<MutationRate>0.3</MutationRate>"
                        "<Allele><AlleleValue>A</AlleleValue></Allele>"
                        "<Allele><AlleleValue>B</AlleleValue></Allele>"
                        "<Allele><AlleleValue>C</AlleleValue></Allele>"
                        "<Allele><AlleleValue>D</AlleleValue></Allele></Locus>";
    return options;
}

// "Fish" with "Colour" drawn from a distribution (red only) and two genetic
// traits on "L": "Horn" with a normal random effect, "Plain" without one.
Options withInitialisedTraits()
{
    // The map element is left open so that each trait can finish it: "Horn" adds a random effect
    // before the closing tag, "Plain" closes it straight away. The baseline of 7 is the value that
    // must survive when the rule refuses.
    const std::string polygenic =
        "<AlleleToTraitMap><MapType>SimplePolygenicMap</MapType>"
        "<LocusUsed><LocusName>L</LocusName><NegativeAllele>B</NegativeAllele>"
        "<PositiveAllele>A</PositiveAllele></LocusUsed>"
        "<AdditiveEffect>0.5</AdditiveEffect><MeanLocusValue>1</MeanLocusValue>"
        "<BaselineValue>7</BaselineValue>";
    Options options;
    options.extraFish =
        "<Trait><TraitName>Colour</TraitName><DiscreteTrait><TraitState>red</TraitState>"
        "<TraitState>blue</TraitState><TraitState>green</TraitState><DiscreteDistribution>"
        "<DiscreteProbability><DiscreteValue>red</DiscreteValue><Probability>1</Probability>"
        "</DiscreteProbability></DiscreteDistribution></DiscreteTrait></Trait>"
        "<Trait><TraitName>Horn</TraitName><QuantitativeTrait>" + polygenic +
        "<RandomEffect><ContinuousDistribution><DistributionType>normal</DistributionType>"
        "<Mean>0</Mean><Variance>1</Variance></ContinuousDistribution></RandomEffect>"
        "</AlleleToTraitMap></QuantitativeTrait></Trait>"
        "<Trait><TraitName>Plain</TraitName><QuantitativeTrait>" + polygenic +
        "</AlleleToTraitMap></QuantitativeTrait></Trait>";
    return options;
}

// Gives the distribution of "Colour" as a map from state to probability. If the trait has no such
// initializer the test is marked as failed and the map comes back empty, rather than a null
// pointer being used. Entries for the same state are added together.
std::map<std::string, float> colourOdds(World& w)
{
    auto* trait = dynamic_cast<DiscreteTraitImp*>(w.fish()->getTrait("Colour"));
    auto* initializer =
        trait ? dynamic_cast<ProbabilisticDiscreteInitializer*>(trait->getInitializer()) : nullptr;
    std::map<std::string, float> out;
    EXPECT_TRUE(initializer);
    if (initializer) {
        for (const auto& entry : initializer->getDistribution().getEntries())
            out[entry.first.constData()] += entry.second;
    }
    return out;
}

// Returns null when the trait is not quantitative or its values do not come from a genetic map, so
// callers have to check before use. The pointer leads into the World's own trait, and the test
// uses it only while that World exists.
AlleleToQuantTraitMap* geneticMap(World& w, const char* name)
{
    auto* trait = dynamic_cast<QuantTraitImp*>(w.fish()->getTrait(name));
    auto* initializer =
        trait ? dynamic_cast<GeneticQuantInitializer*>(trait->getInitializer()) : nullptr;
    return initializer ? initializer->getMap() : nullptr;
}

} // namespace

TEST(GeneticInitRules, SetLocusMutationProbabilityRefusesRowsAboveOne)
{
    struct Case {
        const char* probability;
        float offDiagonal;
        float diagonal;
    };
    // Each row has three other alleles and must add up to 1, so the diagonal is 1 minus three
    // times the probability: 0.1 for 0.3, and 1 for 0. For 0.4 it would be -0.2, so the old row of
    // 0.1 and 0.7 stays.
    const Case cases[] = {
        {"0.4", 0.1f, 0.7f},  // 3 x 0.4 > 1: refused
        {"0.3", 0.3f, 0.1f},
        {"0", 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        World w(withMutatingLocus());
        auto* locus = static_cast<LocusImp*>(w.fish()->getLocus("M"));
        ASSERT_TRUE(locus);
        ASSERT_EQ(locus->alleles().size(), 4u);
        // Confirms the starting odds of 0.3 / 3 = 0.1. Without this the refused case could pass on
        // a matrix that had never been set up.
        ASSERT_FLOAT_EQ(locus->getMutationOdds(0, 1), 0.1f);
        std::unique_ptr<PopulationRule> rule = w.make("Set Locus Mutation Probability");
        set(*rule, "Locus", "M");
        set(*rule, "Mutation probability", c.probability);
        w.run(*rule);
        // Reads all 16 entries, since a rule that changed one row or forgot the diagonal would
        // pass a check of a single pair.
        for (int from = 0; from < 4; ++from) {
            for (int to = 0; to < 4; ++to)
                EXPECT_NEAR(locus->getMutationOdds(from, to),
                            from == to ? c.diagonal : c.offDiagonal, 1e-6)
                    << c.probability << " " << from << to;
        }
    }
}

TEST(GeneticInitRules, SetInitialProbabilitiesForDiscreteTrait)
{
    // odds is what "Colour" must hold afterwards, even in the case that names another trait.
    struct Case {
        const char* trait;
        const char* states;
        const char* probabilities;
        std::map<std::string, float> odds;
    };
    // Weights of 1 and 3 become 1/4 and 3/4. With "purple" dropped, its 5 must not enter the sum,
    // or red would get 1/9. The last two cases keep the starting distribution, red alone at 1.
    const Case cases[] = {
        {"Fish.Colour", "red,blue", "1,3", {{"red", 0.25f}, {"blue", 0.75f}}},
        // A state the trait lacks is dropped, the rest renormalised.
        {"Fish.Colour", "red,purple,blue", "1,5,3", {{"red", 0.25f}, {"blue", 0.75f}}},
        // Lists of different lengths change nothing.
        {"Fish.Colour", "red,blue", "1", {{"red", 1.0f}}},
        // A trait that is not drawn from a distribution is left alone.
        {"Fish.Mark", "a,b", "1,1", {{"red", 1.0f}}},
    };
    for (const Case& c : cases) {
        World w(withInitialisedTraits());
        std::unique_ptr<PopulationRule> rule = w.make("Set Initial Probabilities for Discrete Trait");
        set(*rule, "Trait", c.trait);
        set(*rule, "States", c.states);
        set(*rule, "Probabilities", c.probabilities);
        w.run(*rule);
        const std::map<std::string, float> odds = colourOdds(w);
        // Compares the sizes first: a state left over from the old distribution would go unnoticed
        // in the loop, which only visits the expected ones.
        ASSERT_EQ(odds.size(), c.odds.size()) << c.states;
        for (const auto& entry : c.odds)
            EXPECT_NEAR(odds.at(entry.first), entry.second, 1e-6) << c.states << entry.first;
    }
}

TEST(GeneticInitRules, SetGeneticTraitInitializerOnlyWithANormalRandomEffect)
{
    // Both traits get the same parameters and differ only in the random effect, so that alone
    // decides whether the rule acts.
    for (const char* name : {"Horn", "Plain"}) {
        World w(withInitialisedTraits());
        std::unique_ptr<PopulationRule> rule = w.make("Set Genetic Trait Initializer");
        set(*rule, "Trait", std::string("Fish.") + name);
        set(*rule, "Baseline value", "2");
        set(*rule, "Genetic multiplier", "0.5");
        set(*rule, "Random effect multiplier", "3");
        set(*rule, "Mean", "4");
        set(*rule, "Variance", "9");
        w.run(*rule);
        AlleleToQuantTraitMap* map = geneticMap(w, name);
        ASSERT_TRUE(map) << name;
        // The rule changes everything or nothing. "Plain" keeps its baseline of 7 and its
        // multipliers of 1, although a baseline could be set without any random effect.
        const bool changes = std::string(name) == "Horn";
        EXPECT_FLOAT_EQ(map->getBaselineValue(), changes ? 2.0f : 7.0f) << name;
        EXPECT_FLOAT_EQ(map->getGeneticMultiplier(), changes ? 0.5f : 1.0f) << name;
        EXPECT_FLOAT_EQ(map->getRandomEffectMultiplier(), changes ? 3.0f : 1.0f) << name;
        if (changes) {
            // The effect must still be a normal distribution, now with mean 4 and variance 9 in
            // place of the 0 and 1 from the XML.
            auto* normal = dynamic_cast<kelNormalProbDist*>(map->getRandomEffect());
            ASSERT_TRUE(normal);
            EXPECT_FLOAT_EQ(normal->getMean(), 4.0f);
            EXPECT_FLOAT_EQ(normal->getVariance(), 9.0f);
        } else {
            // The mean and variance given to the rule must not create a random effect where the
            // map had none.
            EXPECT_FALSE(map->getRandomEffect());
        }
    }
}
