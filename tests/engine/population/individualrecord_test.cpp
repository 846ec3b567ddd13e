#include "engine/population/alleleimp.h"
#include "engine/population/gamete.h"
#include "engine/population/indivchromosome.h"
#include "engine/population/individualimp.h"
#include "engine/population/sequence.h"
#include "toolkit/io/kelbinaryobject.h"

#include <gtest/gtest.h>

using namespace Vantor;

namespace {

// Trait values have their own record tests; here they write nothing.
template <typename Base>
class WithoutTraitValues : public Base
{
public:
    using Base::Base;
    void storeTraitValues(kelStreamable*) override {}
    bool loadTraitValues(kelStreamable*) override { return false; }
};

using RecordIndividual = WithoutTraitValues<IndividualImp>;
using RecordGamete = WithoutTraitValues<Gamete>;

class GenomeSpecies : public SpeciesImp
{
public:
    GenomeSpecies() : SpeciesImp("Vole")
    {
        const std::vector<AlleleImp> alleles{AlleleImp('A', "wild", 0.5f, ""),
                                             AlleleImp('a', "pale", 0.5f, "")};
        addUnlinkedLocus("F1", MUTATION_NONE, alleles, 0.0f, {}, false);
        addUnlinkedLocus("Y1", MUTATION_NONE, alleles, 0.0f, {}, true);
        const kelString bases("ACGU");
        genome().addSequence("S1", MUTATION_NONE, 4, nullptr, &bases, true, 0.0f);
        LocusImp* x = genome().addLocus("X1", MUTATION_NONE, alleles, 0.0f, {}, false);
        genome().addChromosome("XY", 10.0f, 2.0f, {LocusLocation{x, 6.0f}}, true, 3.0f);
    }
};

class IndividualRecordTest : public ::testing::Test
{
protected:
    void fill(IndividualImp& individual, bool gamete)
    {
        individual.addSequenceCopy(species.getSequence("S1"), {'A', 'C', 'G', 'U'});
        Chromosome* xy = species.getChromosome("XY");
        Locus* x = species.getLocus("X1");
        if (gamete) {
            individual.addChromosomeCopy(xy);
            individual.addLocusCopy(x, 'a');
            individual.addLocusCopy(species.getLocus("F1"), 'A');
        } else {
            individual.addDiploidChromosomeCopy(xy);
            individual.getDiploidChromosomeCopy(xy)->copy2isX = false;
            individual.addLocusCopy(x, 'a', 'N');
            individual.addLocusCopy(species.getLocus("F1"), 'A', 'a');
            individual.addLocusCopy(species.getLocus("Y1"), 'A', 'a');
        }
    }

    GenomeSpecies species;
    std::map<int, IndividualImp*> ids;
};

} // namespace

TEST_F(IndividualRecordTest, DiploidIndividualReadsBackItsGenome)
{
    ASSERT_NE(species.getChromosome("XY"), nullptr);
    RecordIndividual written(&species);
    fill(written, false);
    written.setActionIndex(6);
    kelBinaryObject stream("record");
    written.storeToStream(&stream);
    ASSERT_TRUE(stream.load(""));

    RecordIndividual read(&species);
    fill(read, false);
    read.setSequence1(species.getSequence("S1"), {'U', 'U', 'U', 'U'});
    read.setAllele1(species.getLocus("F1"), 'a');
    read.getDiploidChromosomeCopy(species.getChromosome("XY"))->copy2isX = true;
    ASSERT_TRUE(read.loadFromStream(&stream, ids));
    EXPECT_EQ(ids.at(7), &read);
    EXPECT_EQ(read.getSequence1(nullptr), (std::vector<char>{'A', 'C', 'G', 'U'}));
    EXPECT_EQ(read.getGenotype(species.getLocus("F1")), kelString("Aa"));
    EXPECT_EQ(read.getGenotype(species.getLocus("X1")), kelString("aN"));
    EXPECT_FALSE(read.getCopy2isX(species.getChromosome("XY")));
    EXPECT_EQ(read.getCopy1AllelesOnChromosome(species.getChromosome("XY")),
              written.getCopy1AllelesOnChromosome(species.getChromosome("XY")));
}

TEST_F(IndividualRecordTest, GameteOfDiploidSpeciesReadsBackInHaploidForm)
{
    RecordGamete written(&species);
    fill(written, true);
    kelBinaryObject stream("record");
    written.storeToStream(&stream);
    ASSERT_TRUE(stream.load(""));

    RecordGamete read(&species);
    fill(read, true);
    read.setAllele1(species.getLocus("X1"), 'A');
    ASSERT_TRUE(read.loadFromStream(&stream, ids));
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(read.getGenotype(species.getLocus("X1")), kelString("a"));
    EXPECT_EQ(read.getCopy1AllelesOnChromosome(species.getChromosome("XY")).size(), 1u);
}

TEST_F(IndividualRecordTest, BadRecordsFailAndUnknownTagsAreSkipped)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool ok;
    };
    const QByteArray seq = QByteArray("s") + QByteArray("S1", 3);
    const std::vector<Case> cases{
        {"nucleotide N", seq + "ACNU" + "e", false},
        {"unknown tag skipped", QByteArray("z") + seq + "ACGT" + "e", true},
        {"no end tag", seq + "ACGT", false},
        {"unknown sequence", QByteArray("s") + QByteArray("S9", 3) + "ACGTe", false},
        {"no allele", QByteArray("l") + QByteArray("F1", 3) + "Aqe", false},
        {"null allele at a locus on the Y", QByteArray("l") + QByteArray("Y1", 3) + "ANe", false},
        {"null allele at a locus not on the Y", QByteArray("l") + QByteArray("F1", 3) + "aNe", true},
    };
    for (const Case& c : cases) {
        RecordIndividual individual(&species);
        fill(individual, false);
        kelBinaryObject stream("record");
        stream.writeCharData(c.bytes.constData(), c.bytes.size());
        ASSERT_TRUE(stream.load(""));
        EXPECT_EQ(individual.loadFromStream(&stream, ids), c.ok) << c.what;
    }
}
