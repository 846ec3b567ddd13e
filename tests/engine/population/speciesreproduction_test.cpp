/*
 * Follows genomes through a species: setting up new individuals and gametes, crossing, making and
 * fusing gametes, copying and mutating. Most checks are statistical: a fixed seed, kDraws
 * repetitions and a share compared within kTolerance. Others build a parent with known alleles and
 * trace each copy into the result. Copy order matters throughout, since copy 1 comes from the
 * first parent or gamete and copy 2 from the second. The individuals and gametes that the species
 * returns belong to the caller, so the tests hold them in Owned or delete them. The haploid tests
 * at the end check which operations answer null, which answer empty and which throw.
 */
#include "engine/core/vantorexception.h"
#include "engine/parameters/loadcontext.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "engine/population/gamete.h"
#include "engine/population/indivchromosome.h"
#include "engine/population/individualimp.h"
#include "tests/engine/support/species_fixtures.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Vantor;
using namespace SpeciesFixtures;

namespace {

// The standard error of a share near one half is sqrt(0.25 / 4000), about 0.008.
const int kDraws = 4000;
// About four standard errors of a proportion near one half over kDraws.
const double kTolerance = 0.035;

using Owned = std::unique_ptr<Individual>;

// Gives each test a fresh diploid species with an unlinked-looking Coat locus, an Eye locus that
// travels with the sex chromosome XY, and a sequence. The locus, chromosome and sequence pointers
// are views into the species and are valid as long as it lives.
class ReproductionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelTools::sRandomState = -271828;
        // The genome comes first, since the lookups below find their parts by name.
        addDiploidGenome(species);
        coat = species.getLocus("Coat");
        eye = species.getLocus("Eye");
        xy = species.getChromosome("XY");
        gene = species.getSequence("Gene");
    }

    // Leaves the genome to the species, so alleles are drawn; with() is the counterpart for chosen
    // alleles. The caller owns the result.
    IndividualImp* born(GenderType gender)
    {
        Individual* individual = new IndividualImp(&species);
        species.initializeGenome(individual, gender, nullptr);
        return static_cast<IndividualImp*>(individual);
    }

    // An individual with the given alleles; a male's copy 2 of XY is the Y.
    IndividualImp* with(const char coatAlleles[2], char eye1, char eye2, bool male)
    {
        // Each part of the genome has to be added by hand here, because initializeGenome is not
        // called. The trait values come last: Sex is genetic and is worked out from the copies
        // added before.
        auto* individual = new IndividualImp(&species);
        individual->addSequenceCopy(gene, species.getSequence("Gene")->getInitialSequence());
        individual->addLocusCopy(coat, coatAlleles[0], coatAlleles[1]);
        individual->addDiploidChromosomeCopy(xy);
        // The flag sits in the chromosome copy, so the copy has to be added before it can be
        // fetched and marked.
        individual->getDiploidChromosomeCopy(xy)->copy2isX = !male;
        // The Y has no Eye allele, and 'N' stands in its place. For a male the eye2 argument is
        // therefore ignored.
        individual->addLocusCopy(eye, eye1, male ? 'N' : eye2);
        for (Trait* trait : species.getAllTraits())
            individual->addTraitValue(trait);
        individual->initializeTraitValues(individual, nullptr);
        return individual;
    }

    // Looks at both copies, because the Y is not in a fixed place: a newly set up male has it in
    // copy 2, a son from a cross in copy 1.
    static bool hasY(Individual* individual, Chromosome* chromosome)
    {
        return !individual->getCopy1isX(chromosome) || !individual->getCopy2isX(chromosome);
    }

    TestableSpecies species{"Vole"};
    Locus* coat = nullptr;
    Locus* eye = nullptr;
    Chromosome* xy = nullptr;
    Sequence* gene = nullptr;
};

} // namespace

TEST_F(ReproductionTest, NewIndividualsFollowTheAlleleFrequencies)
{
    // The counter bB takes the genotype bb; heterozygotes go to hetero.
    int bb = 0, bB = 0, hetero = 0, males = 0;
    for (int i = 0; i < kDraws; ++i) {
        Owned individual(born(GENDER_NONE));
        if (individual->isGenotype("BB", coat))
            ++bb;
        else if (individual->isGenotype("bb", coat))
            ++bB;
        else if (individual->isGenotype("Bb", coat))
            ++hetero;
        if (hasY(individual.get(), xy))
            ++males;
    }
    // The three shares fit allele frequencies of 0.7 for B and 0.3 for b: 0.7 squared is 0.49,
    // twice 0.7 times 0.3 is 0.42, and 0.3 squared is 0.09.
    EXPECT_NEAR(bb / double(kDraws), 0.49, kTolerance);
    EXPECT_NEAR(hetero / double(kDraws), 0.42, kTolerance);
    EXPECT_NEAR(bB / double(kDraws), 0.09, kTolerance);
    EXPECT_NEAR(males / double(kDraws), 0.5, kTolerance);
}

TEST_F(ReproductionTest, SexChromosomeGivesAGeneticGenderTrait)
{
    Trait* sex = species.getGenderTrait();
    ASSERT_NE(sex, nullptr);
    EXPECT_EQ(sex->getName(), kelString("Sex"));
    EXPECT_EQ(sex->getInitType(), TRAIT_INIT_GENETIC);
    int agreeing = 0;
    for (int i = 0; i < 200; ++i) {
        Owned individual(born(GENDER_NONE));
        // Adds 1 when gender and chromosomes tell the same story, male with a Y or not male
        // without one. Nothing is left to chance here, so all 200 must agree.
        agreeing += (individual->getGender() == GENDER_MALE) == hasY(individual.get(), xy);
    }
    EXPECT_EQ(agreeing, 200);
    Owned female(born(GENDER_FEMALE));
    Owned male(born(GENDER_MALE));
    EXPECT_EQ(female->getDiscreteTraitValue(sex), kelString("Female"));
    EXPECT_EQ(male->getDiscreteTraitValue(sex), kelString("Male"));
    // A gamete tells its parent's gender, whatever chromosome it carries.
    Owned egg(species.makeGamete(female.get(), false));
    Owned sperm(species.makeGamete(male.get(), false));
    EXPECT_EQ(egg->getDiscreteTraitValue(sex), kelString("Female"));
    EXPECT_EQ(sperm->getDiscreteTraitValue(sex), kelString("Male"));
    // A haploid species gets no genetic gender from a sex chromosome.
    TestableSpecies haploid("Moss", 1);
    addDiploidGenome(haploid);
    // The same genome that gave the diploid species its Sex trait adds none at multiplicity 1.
    EXPECT_EQ(haploid.getGenderTrait(), nullptr);
}

TEST_F(ReproductionTest, GameteGenomeFromNothingFollowsTheParentsGender)
{
    int y = 0;
    for (int i = 0; i < kDraws; ++i) {
        Individual* gamete = new Gamete(&species);
        // There is no parent individual to take copies from, only a gender. A female parent can
        // pass on nothing but an X, whereas a male one passes on a Y half the time.
        species.initializeGameteGenome(gamete, GENDER_FEMALE, nullptr);
        EXPECT_TRUE(gamete->getCopy1isX(xy));
        EXPECT_EQ(gamete->getDiscreteTraitValue("Sex"), kelString("Female"));
        delete gamete;
        gamete = new Gamete(&species);
        species.initializeGameteGenome(gamete, GENDER_MALE, nullptr);
        if (!gamete->getCopy1isX(xy)) {
            ++y;
            // The Eye allele has to agree with the chromosome drawn, so a Y always comes with 'N'.
            EXPECT_EQ(gamete->getAllele1(eye), 'N');
        }
        EXPECT_EQ(gamete->getDiscreteTraitValue("Sex"), kelString("Male"));
        delete gamete;
    }
    EXPECT_NEAR(y / double(kDraws), 0.5, kTolerance);
}

TEST_F(ReproductionTest, GenderDecidesTheSecondSexChromosomeCopy)
{
    Owned female(born(GENDER_FEMALE));
    EXPECT_TRUE(female->getCopy1isX(xy));
    EXPECT_TRUE(female->getCopy2isX(xy));
    EXPECT_NE(female->getAllele2(eye), 'N');
    // Eye is listed among the alleles of a second X, while the same question about a male's Y
    // gives an empty answer.
    EXPECT_EQ(female->getCopy2AllelesOnChromosome(xy).count(eye), 1u);

    Owned male(born(GENDER_MALE));
    EXPECT_TRUE(male->getCopy1isX(xy));
    EXPECT_FALSE(male->getCopy2isX(xy));
    EXPECT_EQ(male->getAllele2(eye), 'N');
    EXPECT_TRUE(male->getCopy2AllelesOnChromosome(xy).empty());
    // A sequence starts out in an individual as the species' initial sequence.
    EXPECT_EQ(male->getSequence1(gene), gene->getInitialSequence());
}

TEST_F(ReproductionTest, DrawnGenderFollowsTheSexRatioUnlessTheCallerChooses)
{
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
        "<Species><GenderTrait>true</GenderTrait><MaleToFemaleSexRatio>3</MaleToFemaleSexRatio>"
        "</Species>",
        false, false));
    TestableSpecies drawn("Mole");
    std::vector<TempLinkedParamValue> links;
    kelStringVector unreported;
    LoadContext context(nullptr, links, unreported);
    // A null trait list means that no traits are declared; the flags in the element alone create
    // them. This species has no sex chromosome, so gender comes from the ratio, 3 / (3 + 1) = 0.75
    // males.
    ASSERT_TRUE(drawn.loadTraitsFromXML(nullptr, element.get(), context));
    int males = 0;
    for (int i = 0; i < kDraws; ++i) {
        Individual* individual = new IndividualImp(&drawn);
        drawn.initializeGenome(individual, GENDER_NONE, nullptr);
        males += individual->getGender() == GENDER_MALE;
        delete individual;
    }
    EXPECT_NEAR(males / double(kDraws), 0.75, kTolerance);
    // A gender given by the caller overrides the ratio. If it were ignored, fifty females in a row
    // at a chance of one in four each would be all but impossible.
    for (int i = 0; i < 50; ++i) {
        Individual* individual = new IndividualImp(&drawn);
        drawn.initializeGenome(individual, GENDER_FEMALE, nullptr);
        EXPECT_EQ(individual->getDiscreteTraitValue("Sex"), kelString("Female"));
        delete individual;
    }
}

TEST_F(ReproductionTest, CrossingGivesMendelianRatios)
{
    // Exactly two characters without a terminating zero; with() reads the first as copy 1 and the
    // second as copy 2.
    const char hetero[2] = {'B', 'b'};
    // The father has R on his X and nothing on his Y; the mother carries R and r. A son's Eye
    // allele can therefore come from his mother alone.
    Owned father(with(hetero, 'R', 'N', true));
    Owned mother(with(hetero, 'R', 'r', false));
    std::vector<Individual*> offspring = species.crossIndividuals(father.get(), mother.get(), kDraws);
    ASSERT_EQ(int(offspring.size()), kDraws);
    int bb = 0, heterozygous = 0, sons = 0, whiteSons = 0;
    for (Individual* child : offspring) {
        bb += child->isGenotype("BB", coat);
        heterozygous += child->isGenotype("Bb", coat);
        // The father's copy comes first: a son carries the father's Y in
        // copy 1 and the mother's X in copy 2.
        if (!child->getCopy1isX(xy)) {
            ++sons;
            EXPECT_EQ(child->getAllele1(eye), 'N');
            whiteSons += child->getAllele2(eye) == 'r';
        } else {
            // A daughter's copy 1 is the father's X, which carries R in every case.
            EXPECT_EQ(child->getAllele1(eye), 'R');
        }
        // Copy 2 comes from the mother, who has no Y to give.
        EXPECT_TRUE(child->getCopy2isX(xy));
        delete child;
    }
    // Two Bb parents give a quarter BB and a half Bb.
    EXPECT_NEAR(bb / double(kDraws), 0.25, kTolerance);
    EXPECT_NEAR(heterozygous / double(kDraws), 0.5, kTolerance);
    EXPECT_NEAR(sons / double(kDraws), 0.5, kTolerance);
    // The share is taken among about 2000 sons and not all 4000 children, so its standard error is
    // larger, near 0.011, and the tolerance is doubled.
    EXPECT_NEAR(whiteSons / double(sons), 0.5, 2 * kTolerance);
}

TEST_F(ReproductionTest, GametesCarryOneCopyOfEachChromosomeAndLocus)
{
    const char hetero[2] = {'B', 'b'};
    Owned father(with(hetero, 'r', 'N', true));
    std::vector<Individual*> gametes = species.makeGametes(father.get(), kDraws);
    ASSERT_EQ(int(gametes.size()), kDraws);
    int b = 0, y = 0;
    for (Individual* gamete : gametes) {
        ASSERT_TRUE(gamete->isGamete());
        // One of the father's two Coat alleles is drawn, so B turns up in half of the gametes.
        b += gamete->getAllele1(coat) == 'B';
        if (!gamete->getCopy1isX(xy)) {
            ++y;
            EXPECT_EQ(gamete->getAllele1(eye), 'N');
        } else {
            // Eye is not drawn separately: it comes along with the X that carries it, and the
            // father's X has r.
            EXPECT_EQ(gamete->getAllele1(eye), 'r');
        }
        // One letter per locus shows that a gamete holds a single copy, where an individual of
        // this species would give two.
        EXPECT_EQ(gamete->getGenotype(coat).size(), 1);
        delete gamete;
    }
    EXPECT_NEAR(b / double(kDraws), 0.5, kTolerance);
    EXPECT_NEAR(y / double(kDraws), 0.5, kTolerance);
}

TEST_F(ReproductionTest, SpecificGameteTakesTheChosenCopiesWithoutDrawing)
{
    const char hetero[2] = {'B', 'b'};
    Owned father(with(hetero, 'R', 'N', true));
    // Set after the father is built, so that any draw made by the first gamete shows up as a
    // changed state.
    kelTools::sRandomState = -99;
    // The maps go from a locus or chromosome to the copy to take, 1 or 2. Eye is named in neither;
    // it follows the chosen copy of XY, giving R with copy 1 and 'N' with copy 2.
    Owned first(species.makeSpecificGamete(father.get(), {{coat, 1}}, {{xy, 1}}, false));
    const int32_t afterChosen = kelTools::sRandomState;
    Owned second(species.makeSpecificGamete(father.get(), {{coat, 2}}, {{xy, 2}}, false));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getAllele1(coat), 'B');
    EXPECT_TRUE(first->getCopy1isX(xy));
    EXPECT_EQ(first->getAllele1(eye), 'R');
    EXPECT_EQ(second->getAllele1(coat), 'b');
    EXPECT_FALSE(second->getCopy1isX(xy));
    EXPECT_EQ(second->getAllele1(eye), 'N');
    // Without mutation nothing was drawn for the chosen copies.
    EXPECT_EQ(afterChosen, -99);
    // A gamete can't be the parent of another gamete, so the answer is null.
    EXPECT_EQ(species.makeSpecificGamete(first.get(), {}, {}, false), nullptr);
}

TEST_F(ReproductionTest, FusedGametesGiveCopy1FromTheFirstAndCopy2FromTheSecond)
{
    const char mixed[2] = {'B', 'b'};
    Owned father(with(mixed, 'R', 'N', true));
    Owned mother(with(mixed, 'r', 'r', false));
    // The sperm takes copy 2 of both, which is b and the Y with 'N'; the egg takes copy 1, which
    // is B and an X with r. Each value is different on the two sides, so swapped copies in the
    // child would be noticed.
    Owned sperm(species.makeSpecificGamete(father.get(), {{coat, 2}}, {{xy, 2}}, false));
    Owned egg(species.makeSpecificGamete(mother.get(), {{coat, 1}}, {{xy, 1}}, false));
    Owned child(species.fuseGametes(sperm.get(), egg.get()));
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->isGamete());
    EXPECT_EQ(child->getAllele1(coat), 'b');
    EXPECT_EQ(child->getAllele2(coat), 'B');
    EXPECT_FALSE(child->getCopy1isX(xy));
    EXPECT_TRUE(child->getCopy2isX(xy));
    EXPECT_EQ(child->getAllele1(eye), 'N');
    EXPECT_EQ(child->getAllele2(eye), 'r');
    // Both arguments have to be gametes of this species: a full individual or a gamete of another
    // species gives null.
    EXPECT_EQ(species.fuseGametes(father.get(), egg.get()), nullptr);
    TestableSpecies other("Shrew");
    Gamete stranger(&other);
    EXPECT_EQ(species.fuseGametes(&stranger, egg.get()), nullptr);
}

TEST_F(ReproductionTest, OffspringCountFollowsTheRange)
{
    const char hetero[2] = {'B', 'b'};
    Owned father(with(hetero, 'R', 'N', true));
    Owned mother(with(hetero, 'R', 'r', false));
    auto count = [&]() {
        // Called without a number, so the species draws the count from its range.
        std::vector<Individual*> made = species.crossIndividuals(father.get(), mother.get());
        for (Individual* child : made)
            delete child;
        // The objects are deleted by now, but the vector still knows how many there were.
        return int(made.size());
    };
    EXPECT_EQ(count(), 10);
    species.setOffspringRange(0, 0);
    EXPECT_EQ(count(), 0);
    // The upper end is left out, so litters have 2, 3 or 4 offspring.
    species.setOffspringRange(2, 5);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(count());
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    // A gamete as one of the parents gives no offspring, even with an explicit count of 3.
    Owned gamete(species.makeGamete(father.get(), false));
    EXPECT_TRUE(species.crossIndividuals(father.get(), gamete.get(), 3).empty());
}

TEST_F(ReproductionTest, CopyWithoutMutationKeepsGenomePositionAndCopiedTraits)
{
    // Size is copied from the parent and Mood is not; both default to 1. They are added before
    // with() runs, because it gives the parent a slot for each trait that the species has at that
    // moment.
    Trait* size = addQuantTrait(species, "Size", 1.0f, true);
    Trait* mood = addQuantTrait(species, "Mood", 1.0f, false);
    const char hetero[2] = {'B', 'b'};
    Owned parent(with(hetero, 'R', 'r', false));
    auto* imp = static_cast<IndividualImp*>(parent.get());
    imp->setPosition(kelPosition(2.0f, 3.0f));
    imp->setQuantTraitValue(size, 7.0f);
    imp->setQuantTraitValue(mood, 9.0f);
    Owned clone(species.copyIndividual(parent.get(), false, true, nullptr));
    EXPECT_EQ(clone->getGenotype(std::vector<Locus*>{coat, eye}), kelString("BbRr"));
    EXPECT_EQ(clone->getSequence1(gene), parent->getSequence1(gene));
    EXPECT_EQ(clone->getPosition().x, 2.0f);
    EXPECT_EQ(clone->getPosition().y, 3.0f);
    EXPECT_EQ(clone->getQuantTraitValue(size), 7.0f);
    // Not copied, so the clone starts at the default 1 and not at the parent's 9.
    EXPECT_EQ(clone->getQuantTraitValue(mood), 1.0f);
    // The general clone() interface has to give a complete individual too, with its genome and its
    // trait values.
    std::unique_ptr<kelCloneableObject> copy(imp->clone());
    auto* same = dynamic_cast<IndividualImp*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->getQuantTraitValue(size), 7.0f);
    EXPECT_EQ(same->getGenotype(coat), kelString("Bb"));
}

TEST_F(ReproductionTest, GameteCopiesParentValuesOnlyWhenAsked)
{
    addQuantTrait(species, "Size", 5.0f, true);
    const char hetero[2] = {'B', 'b'};
    Owned parent(with(hetero, 'R', 'r', false));
    static_cast<IndividualImp*>(parent.get())->setQuantTraitValue("Size", 8.0f);
    // Without copying, the trait is left unset in the gamete; it does not even get the default of
    // 5.
    Owned blank(species.makeGamete(parent.get(), false));
    Owned copied(species.makeGamete(parent.get(), true));
    // A blank quantitative value is the engine's "not set".
    EXPECT_EQ(blank->getQuantTraitValue("Size"), 1e37f);
    EXPECT_EQ(copied->getQuantTraitValue("Size"), 8.0f);
}

TEST_F(ReproductionTest, MutationChangesAllelesOfGametes)
{
    TestableSpecies mutating("Rat");
    // The extra argument gives this species a genome in which alleles mutate.
    addDiploidGenome(mutating, true);
    Locus* locus = mutating.getLocus("Coat");
    auto* parent = new IndividualImp(&mutating);
    Individual* handle = parent;
    mutating.initializeGenome(handle, GENDER_FEMALE, nullptr);
    Owned owner(parent);
    // With both copies set to B, a gamete that carries b can have got it through mutation alone.
    // The expected share is 0.1.
    parent->setAllele1(locus, 'B');
    parent->setAllele2(locus, 'B');
    int changed = 0;
    std::vector<Individual*> gametes = mutating.makeGametes(parent, kDraws);
    for (Individual* gamete : gametes) {
        changed += gamete->getAllele1(locus) == 'b';
        delete gamete;
    }
    EXPECT_NEAR(changed / double(kDraws), 0.1, kTolerance);
}

TEST(HaploidReproductionTest, HaploidSpeciesCopiesButMakesNoGametesOrOffspring)
{
    kelTools::sRandomState = -4242;
    // The second argument is the genetic multiplicity; 1 makes the species haploid.
    TestableSpecies yeast("Yeast", 1);
    addDiploidGenome(yeast);
    Locus* coat = yeast.getLocus("Coat");
    Individual* individual = new IndividualImp(&yeast);
    yeast.initializeGenome(individual, GENDER_NONE, nullptr);
    Owned parent(individual);
    EXPECT_EQ(parent->getGenotype(coat).size(), 1);
    // Making or fusing gametes is refused quietly with null or an empty vector, whereas
    // makeOffspring and crossIndividuals below throw.
    EXPECT_EQ(yeast.makeGamete(parent.get(), false), nullptr);
    EXPECT_EQ(yeast.makeSpecificGamete(parent.get(), {}, {}, false), nullptr);
    EXPECT_TRUE(yeast.makeGametes(parent.get(), 4).empty());
    Gamete g1(&yeast), g2(&yeast);
    EXPECT_EQ(yeast.fuseGametes(&g1, &g2), nullptr);
    Individual* child = new IndividualImp(&yeast);
    // Written out instead of using EXPECT_THROW so that the message can be checked; ADD_FAILURE
    // catches the case in which nothing is thrown.
    try {
        yeast.makeOffspring(parent.get(), parent.get(), child, nullptr);
        ADD_FAILURE() << "a haploid species made offspring";
    } catch (const VantorException& error) {
        EXPECT_EQ(error.getMessage(), kelString("Error implementing genetic code"));
    }
    // The child stays with the caller when makeOffspring throws.
    delete child;
    EXPECT_THROW(yeast.crossIndividuals(parent.get(), parent.get(), 2), VantorException);
    // Copying needs no second parent or gamete, so it works for a haploid species and keeps its
    // single allele.
    Owned clone(yeast.copyIndividual(parent.get(), false, true, nullptr));
    EXPECT_EQ(clone->getAllele1(coat), parent->getAllele1(coat));
    EXPECT_EQ(clone->getGenotype(coat).size(), 1);
}

TEST(HaploidReproductionTest, NoIndividualGetsNoGenomeWithOrWithoutOneToSetUp)
{
    // A species with nothing to set up takes a shorter way; both refuse alike.
    TestableSpecies bare("Bare", 1);
    TestableSpecies coated("Coated", 1);
    ASSERT_TRUE(coated.addUnlinkedLocus("Coat", MUTATION_NONE, coatAlleles(), 0.0f, {}, false));
    // The first species has no loci at all and the second has one, so the null individual is tried
    // on both ways through initializeGenome.
    for (TestableSpecies* species : {&bare, &coated}) {
        Individual* none = nullptr;
        try {
            species->initializeGenome(none, GENDER_NONE, nullptr);
            ADD_FAILURE() << "no error for " << (species == &bare ? "bare" : "coated");
        } catch (const VantorException& error) {
            EXPECT_EQ(error.getMessage(), kelString("Error implementing genetic code"));
        }
        // With a real individual both species succeed, which shows that the exception above came
        // from the null pointer.
        Individual* made = new IndividualImp(species);
        species->initializeGenome(made, GENDER_NONE, nullptr);
        ASSERT_NE(made, nullptr);
        if (species == &coated) {
            EXPECT_EQ(made->getGenotype(coated.getLocus("Coat")).size(), 1);
        }
        delete made;
    }
}

TEST(HaploidReproductionTest, MultiplicityThreeCannotSetUpAGenome)
{
    TestableSpecies odd("Odd", 3);
    Individual* individual = new IndividualImp(&odd);
    // Without any genetic parts there is nothing to copy three times, so the odd multiplicity goes
    // unnoticed until a locus is added below.
    odd.initializeGenome(individual, GENDER_NONE, nullptr);
    // Asking for the copy of a null sequence gives an empty one and no error.
    EXPECT_EQ(individual->getSequence1(nullptr).size(), 0u);
    ASSERT_TRUE(odd.addUnlinkedLocus("Coat", MUTATION_NONE, coatAlleles(), 0.0f, {}, false));
    Individual* second = new IndividualImp(&odd);
    EXPECT_THROW(odd.initializeGenome(second, GENDER_NONE, nullptr), VantorException);
    // The exception leaves the individual with the test, which deletes it here.
    delete second;
    delete individual;
}
