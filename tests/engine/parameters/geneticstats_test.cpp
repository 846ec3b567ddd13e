/*
 * Checks the statistics computed from individuals' genes, and the messages given when a
 * statistic's species cannot be found. GeneWorld supplies a species with one locus and one
 * four-base sequence, and makes and owns the individuals, so the raw pointers handed to a
 * statistic last as long as the world does. Allele and base statistics take a set of individuals,
 * while the distance statistic takes a pair through its own setter. The last two tests build
 * statistics from element text with loadStat and judge them by the error list.
 */
#include "engine/parameters/allelefrequencystat.h"
#include "engine/parameters/baseproportionsstat.h"
#include "engine/parameters/geneticdistancestat.h"
#include "tests/engine/parameters/gene_world.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace StatTests;

TEST(GeneticStats, AlleleFrequencyCountsBothCopiesExceptInGametes)
{
    GeneWorld g;
    auto stat = g.stat("ALLELE_FREQUENCY");
    EXPECT_TRUE(stat->acceptsLinkType("float"));
    setText(*stat, "Locus", "Coat");
    setText(*stat, "Allele", "a");
    // The result is the copies of the allele divided by all copies at the locus: 2 + 1 + 0 of 6
    // here.
    stat->setIndividualsForCalculation(
        std::vector<Individual*>{g.carrier('a', 'a'), g.carrier('a', 'b'), g.carrier('b', 'b')});
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 0.5f);

    // A gamete counts its one copy: 4 of 7.
    stat->setIndividualsForCalculation(std::vector<Individual*>{
        g.carrier('a', 'a'), g.carrier('a', 'b'), g.carrier('b', 'b'), g.carrier('a', 0, true)});
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 4.0f / 7.0f);
    setParameter(*stat, "Scaling factor", 7.0f, "float");
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 4.0f);

    // No allele asked for looks for the grave accent.
    setText(*stat, "Allele", "");
    // None of the individuals carries that character, so an unset allele ends in a frequency of 0
    // rather than an error.
    EXPECT_EQ(static_cast<AlleleFrequencyStat*>(stat.get())->getAlleleValue(), '`');
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 0.0f);
    // An unknown locus, or no species, gives 0.
    setText(*stat, "Allele", "a");
    // The allele is put back to "a" first, so the 0 below is due to the locus and not to the
    // allele.
    setText(*stat, "Locus", "Tail");
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 0.0f);
    stat->setSpecies(nullptr);
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 0.0f);
}

TEST(GeneticStats, BaseProportionsAtOnePosition)
{
    GeneWorld g;
    auto stat = g.stat("BASE_PROPORTION");
    setText(*stat, "Sequence", "Gene");
    // Positions count from 0, so 2 is the third base.
    setParameter(*stat, "Base position", int32_t(2), "int");
    stat->setIndividualsForCalculation(std::vector<Individual*>{
        g.withGene("ACAT"), g.withGene("GGAA"), g.withGene("TTCC"), g.withGene("AANA")});
    // The third bases are A, A, C and N. N has no slot of its own but its carrier still counts in
    // the total, so the proportions are 2 / 4 and 1 / 4 and add up to 0.75, not 1.
    EXPECT_EQ(valuesOf(*stat).getFloats(), (std::vector<float>{0.5f, 0.25f, 0.0f, 0.0f}));

    // Lower case counts nothing; T and U both count as T/U.
    stat->setIndividualsForCalculation(
        std::vector<Individual*>{g.withGene("aata"), g.withGene("AAUA"), g.withGene("AATA"), g.withGene("AAtA")});
    // The third bases are t, U, T and t. The two lower-case ones fill no slot yet stay in the
    // total, which leaves 2 / 4 for T/U.
    EXPECT_EQ(valuesOf(*stat).getFloats(), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.5f}));

    // The position at the sequence's length gives four zeros; so does a copy
    // too short for the position.
    setParameter(*stat, "Base position", int32_t(4), "int");
    EXPECT_EQ(valuesOf(*stat).getFloats(), std::vector<float>(4, 0.0f));
    setParameter(*stat, "Base position", int32_t(3), "int");
    stat->setIndividualsForCalculation(std::vector<Individual*>{g.withGene("AC"), g.withGene("ACGT")});
    // "AC" has no base at position 3 but its carrier is still part of the total, so the single T
    // gives 1 / 2 and not 1.
    EXPECT_EQ(valuesOf(*stat).getFloats(), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.5f}));

    kelDataPacket labels;
    stat->getSuggestedDataLabels(labels);
    // The labels have to follow the order of the four values, since position is all that connects
    // a number to its base.
    EXPECT_EQ(labels.getStrings(),
              (kelStringVector{"Proportion_A", "Proportion_C", "Proportion_G", "Proportion_T/U"}));
    // The common "Species" is the one species parameter.
    int species = 0;
    // Counting by name catches a statistic that adds a "Species" parameter of its own beside the
    // common one.
    for (kelValue* parameter : stat->getParameters())
        species += parameter->getName() == "Species" ? 1 : 0;
    EXPECT_EQ(species, 1);
}

TEST(GeneticStats, GeneticDistanceListsTheDifferingPositions)
{
    GeneWorld g;
    auto stat = g.stat("GENETIC_DISTANCE");
    auto* distance = static_cast<GeneticDistanceStat*>(stat.get());
    setText(*stat, "Sequence", "Gene");
    EXPECT_TRUE(valuesOf(*stat).getInts().empty()); // nobody handed in
    distance->setIndividuals(g.withGene("ACGT"), g.withGene("AGGA"));
    g.world.setTimestep(1);
    // ACGT and AGGA differ at C/G and T/A, positions 1 and 3 counted from 0. The result lists
    // where they differ, not how many differences there are.
    EXPECT_EQ(valuesOf(*stat).getInts(), (std::vector<int32_t>{1, 3}));
    std::vector<int32_t> read;
    EXPECT_TRUE(stat->getValue(&read, "int vector", 4));
    EXPECT_EQ(read, (std::vector<int32_t>{1, 3}));

    // Sequences of unequal length are not compared. The result is empty, just as for identical
    // ones, and the missing fourth base is not listed as a difference.
    distance->setIndividuals(g.withGene("ACGT"), g.withGene("ACG"));
    EXPECT_TRUE(valuesOf(*stat).getInts().empty());

    // Individuals of another species give nothing.
    IndividualImp frog(g.world.frog);
    // The frog carries the vole's own gene with bases that differ from ACGT at positions 0, 1 and
    // 2. The empty result can therefore only come from its species.
    frog.addSequenceCopy(g.gene, letters("TTTT"));
    distance->setIndividuals(g.withGene("ACGT"), &frog);
    EXPECT_TRUE(valuesOf(*stat).getInts().empty());

    // One that dies is let go.
    IndividualImp* first = g.withGene("ACGT");
    distance->setIndividuals(first, g.withGene("ACGA"));
    EXPECT_EQ(valuesOf(*stat).getInts(), std::vector<int32_t>{3});
    // The statistic holds plain pointers, so it has to drop an individual at its death. With one
    // of the pair gone there is nothing left to compare.
    first->setAlive(false);
    EXPECT_EQ(distance->getFirstIndividual(), nullptr);
    EXPECT_TRUE(valuesOf(*stat).getInts().empty());
}

// A species named that the model lacks (a misspelt "SpeciesName") is named
// once, with the statistic, whatever the statistic reads of that species;
// the species spelt right raises no word.
TEST(GeneticStats, AMisspeltSpeciesIsNamedOnce)
{
    GeneWorld g;
    const char* const stats[] = {
        "<StatisticID>POP_SIZE</StatisticID>",
        "<StatisticID>MEAN_TRAIT</StatisticID><TraitName>Size</TraitName>",
        "<StatisticID>TRAIT_HISTOGRAM</StatisticID><TraitName>Size</TraitName>",
        "<StatisticID>ALLELE_FREQUENCY</StatisticID><AlleleValue>b</AlleleValue><LocusName>Coat</LocusName>",
        "<StatisticID>GENOTYPE_FREQUENCY</StatisticID><LocusName>Coat</LocusName>",
        "<StatisticID>GENOTYPE_FREQUENCIES</StatisticID><LocusName>Coat</LocusName>",
        "<StatisticID>BASE_PROPORTION</StatisticID><SequenceName>Gene</SequenceName>",
        "<StatisticID>GENETIC_DISTANCE</StatisticID><SequenceName>Gene</SequenceName>",
    };
    for (const char* children : stats) {
        kelStringVector errors;
        // "SpeciesName" comes after the children that depend on it, so loading must not rely on
        // the species being read first.
        auto right = loadStat(kelString("<Stat>") + children + "<SpeciesName>Vole</SpeciesName></Stat>",
                              &g.world.model, errors);
        ASSERT_TRUE(right) << children;
        const bool readsTrait = kelString(children).indexOf("TraitName") >= 0;
        // The vole has no trait "Size": a trait statistic says so, the others
        // say nothing.
        EXPECT_EQ(errors.size(), readsTrait ? 1u : 0u) << children;

        // The list is reused, so the expected message from a trait statistic has to be cleared
        // before the second load.
        errors.clear();
        auto misspelt = loadStat(kelString("<Stat>") + children + "<SpeciesName>Volle</SpeciesName></Stat>",
                                 &g.world.model, errors);
        ASSERT_TRUE(misspelt) << children;
        // Comparing the whole list also rules out follow-up messages: the trait, locus or sequence
        // that cannot be found without the species must not be reported as well. The statistic
        // itself is still made.
        EXPECT_EQ(errors, kelStringVector{"The species 'Volle' was not found when trying to make the '" +
                                          misspelt->getStatIDString() + "' statistic."})
            << children;
    }
}

TEST(GeneticStats, LegacyChildrenNeedTheSpecies)
{
    GeneWorld g;
    // Each element must contain the vole's "SpeciesName" exactly as withoutSpecies() spells it,
    // because that helper removes it by plain text replacement.
    const struct {
        const char* element;
        const char* parameter;
        const char* value;
    } cases[] = {
        {"<Stat><StatisticID>ALLELE_FREQUENCY</StatisticID><SpeciesName>Vole</SpeciesName>"
         "<AlleleValue>b</AlleleValue><LocusName>Coat</LocusName></Stat>",
         "Locus", "Coat"},
        {"<Stat><StatisticID>BASE_PROPORTION</StatisticID><SpeciesName>Vole</SpeciesName>"
         "<SequenceName>Gene</SequenceName><BasePosition>3</BasePosition></Stat>",
         "Sequence", "Gene"},
        {"<Stat><StatisticID>GENETIC_DISTANCE</StatisticID><SpeciesName>Vole</SpeciesName>"
         "<SequenceName>Gene</SequenceName></Stat>",
         "Sequence", "Gene"},
    };
    for (const auto& c : cases) {
        kelStringVector errors;
        auto stat = loadStat(c.element, &g.world.model, errors);
        ASSERT_TRUE(stat) << c.element;
        EXPECT_TRUE(errors.empty()) << c.element;
        EXPECT_EQ(textOf(*stat, c.parameter), kelString(c.value)) << c.element;

        // Without the species: the message, and nothing more is read.
        auto orphan = loadStat(withoutSpecies(c.element), &g.world.model, errors);
        ASSERT_EQ(errors.size(), 1u) << c.element;
        // An element that names no species gets this message without a name, unlike the misspelt
        // case, which quotes the name it was given.
        EXPECT_EQ(errors[0], "Species was not found when trying to make the '" + orphan->getStatIDString() +
                                 "' statistic.");
        // The locus or sequence named in the element is dropped, so the parameter stays empty
        // instead of holding a name that has no species to belong to.
        EXPECT_TRUE(textOf(*orphan, c.parameter).isEmpty()) << c.element;
    }
}
