/*
 * Checks two genotype statistics: one gives the share of a single wanted genotype as a float, the
 * other lists all genotypes of a locus with their shares. Most tests build a GenotypeWorld, make
 * the statistic by its id, name the locus in a text parameter, hand over an explicit set of
 * individuals and read the result packet. The last test loads statistics from elements instead and
 * looks at the parameters that loading filled in. Shares are taken over the whole set, so an
 * individual without the locus lowers them.
 */
#include "engine/parameters/genotypefrequenciesstat.h"
#include "engine/parameters/genotypefrequencystat.h"
#include "tests/engine/parameters/gene_world.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace StatTests;

namespace {

// The vole world with the locus "Size" (alleles A and a) and the locus
// "Hue" (alleles A, B and C).
struct GenotypeWorld : GeneWorld
{
    GenotypeWorld()
    {
        size = addLocus("Size", "Aa");
        hue = addLocus("Hue", "ABC");
    }
    // Individuals carrying the two-letter genotypes, at "Size" unless told.
    std::vector<Individual*> carriers(std::initializer_list<const char*> genotypes, Locus* at = nullptr)
    {
        // A default argument cannot name a member, so a null locus stands for "Size". The two
        // letters are passed on in the order written, which keeps "aA" and "Aa" apart as input;
        // each string needs two letters.
        std::vector<Individual*> out;
        for (const char* genotype : genotypes)
            out.push_back(carrierAt(at ? at : size, genotype[0], genotype[1]));
        return out;
    }
    Locus* size = nullptr;
    Locus* hue = nullptr;
};

// The statistic is asked anew on each call, so a test can change a parameter or the set between
// two calls and see the effect.
float frequencyOf(ModelStat& stat) { return valuesOf(stat).getFloat(); }

} // namespace

// With AA, Aa, aA and aa, both mixed individuals match whichever order is asked for, 2 / 4 = 0.5,
// while "AA" matches one, 1 / 4 = 0.25. A wanted text that is empty or one letter long matches
// nobody.
TEST(GenotypeStats, OneGenotypeMatchesEitherAlleleOrderButKeepsCase)
{
    const struct {
        std::initializer_list<const char*> individuals;
        const char* wanted;
        float expected;
    } cases[] = {
        {{"AA", "Aa", "aA", "aa"}, "Aa", 0.5f},
        {{"AA", "Aa", "aA", "aa"}, "aA", 0.5f},
        {{"AA", "Aa", "aA", "aa"}, "AA", 0.25f},
        {{"AA", "AA"}, "aa", 0.0f},
        {{"aa", "aa", "Aa"}, "AA", 0.0f},
        {{"aa", "aa", "Aa"}, "aa", 2.0f / 3.0f},
        {{"AA", "aa"}, "", 0.0f},
        {{"AA", "aa"}, "A", 0.0f},
    };
    for (const auto& c : cases) {
        // A new world for each case keeps the individuals and settings of one case out of the
        // next.
        GenotypeWorld g;
        auto stat = g.stat("GENOTYPE_FREQUENCY");
        setText(*stat, "Locus", "Size");
        setText(*stat, "Genotype", c.wanted);
        stat->setIndividualsForCalculation(g.carriers(c.individuals));
        EXPECT_FLOAT_EQ(frequencyOf(*stat), c.expected) << "wanted " << c.wanted;
    }
}

TEST(GenotypeStats, OneGenotypeIsScaledAndZeroWithoutLocusOrIndividuals)
{
    GenotypeWorld g;
    auto stat = g.stat("GENOTYPE_FREQUENCY");
    EXPECT_EQ(stat->getStatResultType(), SRT_FLOAT);
    EXPECT_TRUE(stat->acceptsLinkType("float"));
    setText(*stat, "Locus", "Size");
    setText(*stat, "Genotype", "Aa");
    setParameter(*stat, "Scaling factor", 10.0f, "float");
    stat->setIndividualsForCalculation(g.carriers({"AA", "Aa", "aA", "aa"}));
    // Two of four match and the share is multiplied by the factor: 0.5 * 10 = 5.
    EXPECT_FLOAT_EQ(frequencyOf(*stat), 5.0f);

    // An individual without a copy of the locus matches nothing but counts.
    auto withCoatOnly = g.carriers({"Aa", "Aa"});
    withCoatOnly.push_back(g.carrier('a', 'b'));
    withCoatOnly.push_back(g.carrier('a', 'a'));
    stat->setIndividualsForCalculation(withCoatOnly);
    // Two matches among four individuals give 5 again; if the two without the locus were left out
    // of the count, it would be 10.
    EXPECT_FLOAT_EQ(frequencyOf(*stat), 5.0f);

    // With nobody in the set there is no count to divide by, and the answer is plain 0.
    stat->setIndividualsForCalculation(std::vector<Individual*>{});
    EXPECT_FLOAT_EQ(frequencyOf(*stat), 0.0f);
    // A matching individual is put back first, so the zeros below come from the unknown locus and
    // the absent species, not from an empty set.
    stat->setIndividualsForCalculation(g.carriers({"Aa"}));
    setText(*stat, "Locus", "Tail");
    EXPECT_FLOAT_EQ(frequencyOf(*stat), 0.0f);
    setText(*stat, "Locus", "Size");
    stat->setSpecies(nullptr);
    EXPECT_FLOAT_EQ(frequencyOf(*stat), 0.0f);
}

// Each pair of alleles appears once, in the order of the locus, so two alleles give three
// genotypes and three alleles give six. CA and AC both count for "AC": 2 / 4 = 0.5.
TEST(GenotypeStats, AllGenotypesOfTheLocusInAlleleOrder)
{
    const struct {
        const char* locus;
        std::initializer_list<const char*> individuals;
        // The two lists run side by side: expected[i] is the share of genotypes[i].
        kelStringVector genotypes;
        std::vector<float> expected;
    } cases[] = {
        {"Size", {"AA", "aA", "aA", "aa"}, {"AA", "Aa", "aa"}, {0.25f, 0.5f, 0.25f}},
        {"Hue", {"CA", "AC", "BB", "CC"}, {"AA", "AB", "AC", "BB", "BC", "CC"},
         {0.0f, 0.0f, 0.5f, 0.25f, 0.0f, 0.25f}},
        // Nobody: zeros over the full list.
        {"Size", {}, {"AA", "Aa", "aa"}, {0.0f, 0.0f, 0.0f}},
        // Lower-case letters of a locus whose alleles differ in case: aa is
        // its own genotype, AA is not matched by it.
        {"Size", {"aa", "aa"}, {"AA", "Aa", "aa"}, {0.0f, 0.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        GenotypeWorld g;
        auto stat = g.stat("GENOTYPE_FREQUENCIES");
        setText(*stat, "Locus", c.locus);
        // The letters must sit at the locus the statistic reads, or the individuals would count
        // without matching.
        Locus* locus = kelString(c.locus) == "Hue" ? g.hue : g.size;
        stat->setIndividualsForCalculation(g.carriers(c.individuals, locus));
        const kelDataPacket packet = valuesOf(*stat);
        EXPECT_EQ(packet.getStrings(), c.genotypes) << c.locus;
        const std::vector<float> got = packet.getFloats();
        // The loop below indexes the expected list by the size of the result, so a different size
        // has to end the test here.
        ASSERT_EQ(got.size(), c.expected.size()) << c.locus;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.locus << " " << i;
    }
}

TEST(GenotypeStats, AllGenotypesWithStrangersMissingLocusAndNoScaling)
{
    GenotypeWorld g;
    auto stat = g.stat("GENOTYPE_FREQUENCIES");
    EXPECT_EQ(stat->getStatResultType(), SRT_STRING_FLOAT_VECTOR);
    EXPECT_FALSE(stat->acceptsLinkType("float"));
    setText(*stat, "Locus", "Size");
    setParameter(*stat, "Scaling factor", 10.0f, "float");
    // The Coat carrier has no copy of Size: it matches nothing but counts,
    // so the shares sum to less than 1; the scaling factor is not applied.
    auto individuals = g.carriers({"AA", "Aa", "aa"});
    individuals.push_back(g.carrier('a', 'b'));
    stat->setIndividualsForCalculation(individuals);
    // Each genotype has one carrier among four individuals, 1 / 4 = 0.25. With the factor applied
    // it would be 2.5.
    EXPECT_EQ(valuesOf(*stat).getFloats(), (std::vector<float>{0.25f, 0.25f, 0.25f}));

    // Without a known locus or species there are no alleles to form genotypes from, so the names
    // are empty as well. An empty set of individuals differs: it keeps the names and gives zeros.
    setText(*stat, "Locus", "Tail");
    kelDataPacket packet = valuesOf(*stat);
    EXPECT_TRUE(packet.getFloats().empty());
    EXPECT_TRUE(packet.getStrings().empty());
    setText(*stat, "Locus", "Size");
    stat->setSpecies(nullptr);
    packet = valuesOf(*stat);
    EXPECT_TRUE(packet.getFloats().empty());
    EXPECT_TRUE(packet.getStrings().empty());
}

TEST(GenotypeStats, LegacyChildrenNeedTheSpecies)
{
    const struct {
        const char* element;
        const char* locus;
        const char* genotype; // null: the statistic has no "Genotype"
    } cases[] = {
        {"<Stat><StatisticID>GENOTYPE_FREQUENCY</StatisticID><SpeciesName>Vole</SpeciesName>"
         "<LocusName>Size</LocusName><GenotypeValue>aA</GenotypeValue></Stat>",
         "Size", "aA"},
        {"<Stat><StatisticID>GENOTYPE_FREQUENCY</StatisticID><SpeciesName>Vole</SpeciesName>"
         "<LocusName>Size</LocusName></Stat>",
         "Size", ""},
        // A locus the species does not have leaves "Locus" as it was.
        {"<Stat><StatisticID>GENOTYPE_FREQUENCY</StatisticID><SpeciesName>Vole</SpeciesName>"
         "<LocusName>Tail</LocusName><GenotypeValue>AA</GenotypeValue></Stat>",
         "", "AA"},
        {"<Stat><StatisticID>GENOTYPE_FREQUENCIES</StatisticID><SpeciesName>Vole</SpeciesName>"
         "<LocusName>Hue</LocusName></Stat>",
         "Hue", nullptr},
        {"<Stat><StatisticID>GENOTYPE_FREQUENCIES</StatisticID><SpeciesName>Vole</SpeciesName></Stat>",
         "", nullptr},
    };
    // Every element is loaded twice, first as written and then with the species taken out. The
    // locus name is looked up in the species, so the second load cannot fill it in.
    for (const auto& c : cases) {
        GenotypeWorld g;
        kelStringVector errors;
        auto stat = loadStat(c.element, &g.world.model, errors);
        ASSERT_TRUE(stat) << c.element;
        EXPECT_TRUE(errors.empty()) << c.element;
        EXPECT_EQ(stat->getSpecies(), g.vole);
        EXPECT_EQ(textOf(*stat, "Locus"), kelString(c.locus)) << c.element;
        // The statistic that lists all genotypes has no such parameter at all, so the lookup
        // itself must give null rather than an empty text.
        if (c.genotype)
            EXPECT_EQ(textOf(*stat, "Genotype"), kelString(c.genotype)) << c.element;
        else
            EXPECT_EQ(stat->getParameter("Genotype"), nullptr);

        // Without the species: the message, and nothing more is read.
        errors.clear();
        auto orphan = loadStat(withoutSpecies(c.element), &g.world.model, errors);
        // The statistic is made even so, which is why its id can be used in the expected message.
        // Exactly one message is required before errors[0] is read.
        ASSERT_EQ(errors.size(), 1u) << c.element;
        EXPECT_EQ(errors[0], "Species was not found when trying to make the '" + orphan->getStatIDString() +
                                 "' statistic.");
        EXPECT_TRUE(textOf(*orphan, "Locus").isEmpty()) << c.element;
        if (c.genotype) {
            EXPECT_TRUE(textOf(*orphan, "Genotype").isEmpty()) << c.element;
        }
    }
}
