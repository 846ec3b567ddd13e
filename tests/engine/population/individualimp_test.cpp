#include "engine/population/individualimp.h"

#include "engine/core/vantorexception.h"
#include "engine/population/gamete.h"
#include "engine/population/indivchromosome.h"
#include "engine/population/indivlocus.h"

#include <gtest/gtest.h>

using namespace Vantor;

namespace {

// The copy maps key on definition identity only, so distinct addresses stand
// in for loci and chromosomes here; they are never dereferenced.
char gIdentities[4];
Locus* const kLocus = reinterpret_cast<Locus*>(&gIdentities[0]);
Chromosome* const kChromosome = reinterpret_cast<Chromosome*>(&gIdentities[1]);
Sequence* const kSequence = reinterpret_cast<Sequence*>(&gIdentities[2]);
Sequence* const kOtherSequence = reinterpret_cast<Sequence*>(&gIdentities[3]);

class HaploidSpecies : public SpeciesImp
{
public:
    HaploidSpecies() : SpeciesImp("Yeast") { setGeneticMultiplicity(1); }
};

// Enters locus copies directly, as the species' genome set-up does through the
// locus definitions.
class GenomeIndividual : public IndividualImp
{
public:
    using IndividualImp::IndividualImp;
    void putDiploid(Locus* locus, char a1, char a2) { enterLocusCopy(locus, new DiploidIndivLocus(a1, a2)); }
    void putHaploid(Locus* locus, char a1) { enterLocusCopy(locus, new IndivLocus(a1)); }
};

class DeathRecorder : public IndividualListener
{
public:
    void individualDied(Individual* dead) override { deaths.push_back(dead); }
    bool isIndividual() override { return false; }
    std::vector<Individual*> deaths;
};

} // namespace

TEST(IndividualImpTest, NewIndividualIsUnplacedAliveWithoutSlotOrGender)
{
    SpeciesImp species("Vole");
    IndividualImp individual(&species);
    EXPECT_EQ(individual.getPosition().x, 1e37f);
    EXPECT_EQ(individual.getPosition().y, 1e37f);
    EXPECT_EQ(individual.getActionIndex(), -1);
    EXPECT_TRUE(individual.isAlive());
    EXPECT_FALSE(individual.isGamete());
    EXPECT_EQ(individual.getGender(), GENDER_NONE);
    EXPECT_TRUE(individual.getSequence1(nullptr).empty());
}

TEST(IndividualImpTest, DiploidGenotypeAcceptsEitherOrderOnly)
{
    SpeciesImp species("Vole");
    GenomeIndividual individual(&species);
    individual.putDiploid(kLocus, 'a', 'A');
    EXPECT_EQ(individual.getGenotype(kLocus), kelString("aA"));
    EXPECT_TRUE(individual.isGenotype("aA", kLocus));
    EXPECT_TRUE(individual.isGenotype("Aa", kLocus));
    EXPECT_FALSE(individual.isGenotype("AA", kLocus));
    EXPECT_FALSE(individual.isGenotype("aa", kLocus));
    EXPECT_EQ(individual.getAllele2(kLocus), 'A');
    EXPECT_NE(individual.getDiploidLocusCopy(kLocus), nullptr);
}

TEST(IndividualImpTest, HaploidSpeciesHasOneCopy)
{
    HaploidSpecies species;
    GenomeIndividual individual(&species);
    individual.putHaploid(kLocus, 'b');
    individual.addChromosomeCopy(kChromosome);
    EXPECT_EQ(individual.getGenotype(kLocus), kelString("b"));
    EXPECT_TRUE(individual.getCopy2isX(kChromosome));
    EXPECT_TRUE(individual.getCopy2AllelesOnChromosome(kChromosome).empty());
    EXPECT_EQ(individual.getDiploidLocusCopy(kLocus), nullptr);
}

TEST(IndividualImpTest, GenotypeOverLociConcatenatesInOrder)
{
    char more[1];
    Locus* second = reinterpret_cast<Locus*>(&more[0]);
    SpeciesImp species("Vole");
    GenomeIndividual individual(&species);
    individual.putDiploid(kLocus, 'a', 'A');
    individual.putDiploid(second, 'B', 'b');
    EXPECT_EQ(individual.getGenotype(std::vector<Locus*>{second, kLocus}), kelString("BbaA"));
}

TEST(IndividualImpTest, NewDiploidChromosomeCopyHasTwoXCopiesAndEmptyMaps)
{
    SpeciesImp species("Vole");
    IndividualImp individual(&species);
    individual.addDiploidChromosomeCopy(kChromosome);
    DiploidIndivChromosome* copy = individual.getDiploidChromosomeCopy(kChromosome);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(individual.getCopy1isX(kChromosome));
    EXPECT_TRUE(individual.getCopy2isX(kChromosome));
    EXPECT_TRUE(copy->copy1Alleles.empty());
    EXPECT_TRUE(copy->copy2Alleles.empty());
}

TEST(IndividualImpTest, SequenceCopiesAreCopiedInAndOut)
{
    SpeciesImp species("Vole");
    IndividualImp individual(&species);
    std::vector<char> bases{'A', 'C', 'G'};
    individual.addSequenceCopy(kSequence, bases);
    bases[0] = 'T';
    EXPECT_EQ(individual.getSequence1(kSequence), (std::vector<char>{'A', 'C', 'G'}));
    individual.setSequence1(kSequence, {'G', 'G', 'U'});
    EXPECT_EQ(individual.getSequence1(nullptr), (std::vector<char>{'G', 'G', 'U'}));
    individual.setSequence1(kOtherSequence, {'A'});
    EXPECT_EQ(individual.getSequenceCopy(kOtherSequence), nullptr);
    EXPECT_THROW(individual.addSequenceCopy(kSequence, bases), VantorException);
}

TEST(IndividualImpTest, CopiesMissingOrAddedTwiceAreGeneticCodeErrors)
{
    SpeciesImp species("Vole");
    IndividualImp individual(&species);
    individual.addChromosomeCopy(kChromosome);
    try {
        individual.addDiploidChromosomeCopy(kChromosome);
        FAIL() << "a second copy of the chromosome was accepted";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Error implementing genetic code"));
    }
    EXPECT_THROW(individual.getAllele1(kLocus), VantorException);
    EXPECT_EQ(individual.getLocusCopy(kLocus), nullptr);
}

TEST(IndividualImpTest, ListenersAreToldOnceInOrderAndForgotten)
{
    SpeciesImp species("Vole");
    IndividualImp individual(&species);
    IndividualImp dead(&species);
    dead.setAlive(false);
    DeathRecorder first, second;
    individual.addListener(&first);
    individual.addListener(&second);
    individual.addListener(&first);
    individual.addListener(&individual);
    individual.addListener(&dead);
    individual.setAlive(false);
    ASSERT_EQ(first.deaths.size(), 1u);
    EXPECT_EQ(first.deaths[0], &individual);
    EXPECT_EQ(second.deaths.size(), 1u);
    individual.setAlive(true);
    individual.setAlive(false);
    EXPECT_EQ(first.deaths.size(), 1u);
}

TEST(IndividualImpTest, MembershipScansTheVector)
{
    SpeciesImp species("Vole");
    IndividualImp a(&species), b(&species);
    EXPECT_TRUE(a.isInVector({&b, &a}));
    EXPECT_FALSE(a.isInVector({&b}));
    EXPECT_FALSE(a.isInVector({}));
}

TEST(GameteTest, DiploidSpeciesGameteIsHaploid)
{
    SpeciesImp species("Vole");
    Gamete gamete(&species);
    gamete.addChromosomeCopy(kChromosome);
    EXPECT_TRUE(gamete.isGamete());
    EXPECT_TRUE(gamete.getCopy2isX(kChromosome));
    EXPECT_TRUE(gamete.getCopy2AllelesOnChromosome(kChromosome).empty());
    EXPECT_EQ(gamete.getDiploidChromosomeCopy(kChromosome), nullptr);
    EXPECT_THROW(gamete.addDiploidChromosomeCopy(kChromosome), VantorException);
    try {
        gamete.getAllele2(kLocus);
        FAIL() << "a gamete answered a second allele";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Error implementing genetic code"));
    }
}

#include "engine/population/alleleimp.h"
#include "engine/population/chromosomeimp.h"
#include "engine/population/locusimp.h"

namespace {

// A diploid genome with one locus on the X part of a sex chromosome and one
// locus on no chromosome.
class SexLinkedGenomeTest : public ::testing::Test
{
protected:
    SexLinkedGenomeTest()
        : alleles{AlleleImp('A', "wild", 0.5f, "ACGT"), AlleleImp('a', "pale", 0.5f, "")},
          xLocus("X1", MUTATION_NONE, alleles, {}, false),
          freeLocus("F1", MUTATION_NONE, alleles, {}, false),
          sex("XY", 10.0f, 5.0f, {LocusLocation{&xLocus, 2.0f}}, true, 4.0f)
    {
        xLocus.setChromosome(&sex);
    }

    // Copy 1 an X, copy 2 a Y with the null allele at the X-only locus.
    void buildMale(IndividualImp& individual)
    {
        individual.addDiploidChromosomeCopy(&sex);
        individual.getDiploidChromosomeCopy(&sex)->copy2isX = false;
        individual.addLocusCopy(&xLocus, 'A', 'N');
        individual.addLocusCopy(&freeLocus, 'a', 'A');
    }

    std::vector<AlleleImp> alleles;
    LocusImp xLocus;
    LocusImp freeLocus;
    ChromosomeImp sex;
    SpeciesImp species{"Vole"};
};

} // namespace

TEST_F(SexLinkedGenomeTest, LocusCopiesFillTheChromosomeMapsWithAllelesOnly)
{
    IndividualImp individual(&species);
    buildMale(individual);
    EXPECT_EQ(individual.getCopy1AllelesOnChromosome(&sex), (std::map<Locus*, char>{{&xLocus, 'A'}}));
    EXPECT_TRUE(individual.getCopy2AllelesOnChromosome(&sex).empty());
    EXPECT_EQ(individual.getAllele2(&xLocus), 'N');
    EXPECT_FALSE(individual.getCopy2isX(&sex));
}

TEST_F(SexLinkedGenomeTest, YCopyKeepsItsNullAllele)
{
    IndividualImp individual(&species);
    buildMale(individual);
    individual.setAllele2(&xLocus, 'a');
    EXPECT_EQ(individual.getAllele2(&xLocus), 'N');
    EXPECT_TRUE(individual.getCopy2AllelesOnChromosome(&sex).empty());
    individual.setAllele1(&xLocus, 'a');
    EXPECT_EQ(individual.getAllele1(&xLocus), 'a');
    EXPECT_EQ(individual.getCopy1AllelesOnChromosome(&sex).at(&xLocus), 'a');
}

TEST_F(SexLinkedGenomeTest, CharacterThatIsNoAlleleChangesNothing)
{
    IndividualImp individual(&species);
    buildMale(individual);
    individual.setAllele1(&xLocus, 'z');
    individual.setAllele1(&freeLocus, 'z');
    EXPECT_EQ(individual.getAllele1(&xLocus), 'A');
    EXPECT_EQ(individual.getCopy1AllelesOnChromosome(&sex).at(&xLocus), 'A');
    EXPECT_EQ(individual.getAllele1(&freeLocus), 'a');
}

TEST_F(SexLinkedGenomeTest, LinkedLocusNeedsItsChromosomeCopyFirst)
{
    IndividualImp individual(&species);
    EXPECT_THROW(individual.addLocusCopy(&xLocus, 'A', 'a'), VantorException);
    EXPECT_EQ(individual.getLocusCopy(&xLocus), nullptr);
}

TEST_F(SexLinkedGenomeTest, DNAOfCarriedAllelesSkipsEmptyOnes)
{
    IndividualImp individual(&species);
    buildMale(individual);
    // Alleles carried: X1 'A','N' and F1 'a','A'; only 'A' has DNA.
    const auto dna = individual.getDNAFromAlleles();
    ASSERT_EQ(dna.size(), 2u);
    EXPECT_EQ(dna[0], (std::vector<char>{'A', 'C', 'G', 'T'}));
    Gamete gamete(&species);
    gamete.addChromosomeCopy(&sex);
    gamete.addLocusCopy(&xLocus, 'a');
    gamete.addLocusCopy(&freeLocus, 'A');
    EXPECT_EQ(gamete.getDNAFromAlleles().size(), 1u);
    EXPECT_EQ(gamete.getGenotype(std::vector<Locus*>{&xLocus, &freeLocus}), kelString("aA"));
    EXPECT_THROW(gamete.setAllele2(&xLocus, 'A'), VantorException);
}
