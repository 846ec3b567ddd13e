#include "engine/rules/population/geneticinitrules.h"

#include "engine/population/locusimp.h"
#include "tests/engine/rules/population/lifecycle_world.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantor;
using namespace LifeCycleWorld;

// Frequencies of the locus "L" of "Fish" by allele.
std::map<char, float> frequencies(World& w)
{
    std::map<char, float> out;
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
            for (size_t i = 0; i < 8; ++i)
                first += all[i]->getDiscreteTraitValue(mark) == "b" ? 1 : 0;
            EXPECT_EQ(first, c.firstEight) << c.mean;
        }
    }
}
