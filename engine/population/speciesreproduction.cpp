// The genome set-up and reproduction operations of SpeciesImp: whole
// chromosomes are inherited (no crossing-over), unlinked loci assort
// independently, alleles and nucleotides mutate as gametes and offspring are
// made. Every draw comes from the process-wide uniform generator, in the
// order the operations below make them.
#include "engine/population/speciesimp.h"

#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/population/chromosomeimp.h"
#include "engine/population/gamete.h"
#include "engine/population/indivchromosome.h"
#include "engine/population/individualimp.h"
#include "engine/population/locusimp.h"
#include "engine/population/sequenceimp.h"
#include "toolkit/maths/random.h"

#include <memory>

namespace Vantor {

namespace {

const char* const kGeneticCodeErrorSpeciesreproduction = "Error implementing genetic code";
// The allele of a locus missing from a Y copy.
const char kNullAlleleSpeciesreproduction = 'N';

// Never returns, so a branch that ends in this call needs no value or return after it.
[[noreturn]] void failGeneticCode()
{
    throw VantorException(kGeneticCodeErrorSpeciesreproduction);
}

// A draw of exactly 0.5 answers false here and true in firstHalfOrMiddle. Exchanging the two would
// change the outcome of that one draw and so the course of a repeated run.
bool firstHalf()
{
    return kelTools::randomFloat() < 0.5f;
}

bool firstHalfOrMiddle()
{
    return kelTools::randomFloat() <= 0.5f;
}

// The cast is unchecked: every locus handed in must really be a LocusImp.
LocusImp* locusImp(Locus* locus)
{
    return static_cast<LocusImp*>(locus);
}

// The allele a chromosome copy carries at the locus; a copy without one (a Y
// at a locus not on the Y) carries the null allele.
char alleleOnCopy(const std::map<Locus*, char>& alleles, Locus* locus)
{
    const auto found = alleles.find(locus);
    return found == alleles.end() ? kNullAlleleSpeciesreproduction : found->second;
}

// The allele is taken by value, so the mutation changes this copy and the parent keeps its own
// allele.
char mutated(Locus* locus, char allele)
{
    locusImp(locus)->mutateAllele(allele);
    return allele;
}

// True for traits set from a default or a distribution. Gametes are given values for these traits
// and for the gender trait only.
bool setByValue(Trait* trait)
{
    const TraitInitType init = trait->getInitType();
    return init == TRAIT_INIT_DEFAULT_VALUE || init == TRAIT_INIT_DISTRIBUTION;
}

// These texts must match the state names of the gender trait, which setGenderState looks up when
// it has no index to use.
const char* genderState(bool female)
{
    return female ? "Female" : "Male";
}

// Individuals made so far by an operation that failed half-way belong to
// no one else: they are deleted before the failure passes on.
template <typename Made, typename Action>
std::vector<Individual*> collecting(Made& made, Action action)
{
    // The list is taken by reference because action fills that same list through its capture;
    // after a failure the loop below therefore sees everything entered so far.
    try {
        action();
    } catch (const std::exception&) {
        for (Individual* individual : made)
            delete individual;
        // A bare throw passes on the original exception with its own type and message.
        throw;
    }
    return made;
}

} // namespace

// Raises the genetic code error for null and for an individual that is not an IndividualImp. The
// species is not compared here; makeGametes, fuseGametes and crossIndividuals do that before they
// start.
inline IndividualImp* SpeciesImp::asOwnIndividual(Individual* individual) const
{
    IndividualImp* imp = individual ? individual->asIndividualImp() : nullptr;
    if (!imp)
        failGeneticCode();
    return imp;
}

// Only makes room for each trait's value; setUpGenome and makeOffspring follow it with
// initializeTraitValues, which fills them.
void SpeciesImp::addTraitValues(IndividualImp* individual)
{
    for (Trait* trait : traitList())
        individual->addTraitValue(trait);
}

// The value is added before its state is set, since the state is written into that value. Needs a
// gender trait, which the callers here test for first.
void SpeciesImp::addGenderValue(IndividualImp* gamete, bool female)
{
    gamete->addTraitValue(mGenderTrait);
    setGenderState(gamete, female);
}

void SpeciesImp::setGenderState(IndividualImp* individual, bool female)
{
    // Every birth of a species with genders gives one: by the index found
    // when the trait was set up, without comparing texts. A state missing
    // from the trait is no index, and the setter refuses it as it refuses
    // the text.
    if (mGenderTrait && mGenderTrait == mMaleIndexTrait)
        individual->setDiscreteStateIndex(mGenderTrait, female ? mFemaleIndex : mMaleIndex);
    else
        individual->setDiscreteTraitValue(mGenderTrait, genderState(female));
}

void SpeciesImp::initializeGenome(Individual*& individual, GenderType gender,
                                  SimulationSite* site)
{
    // A species without genome or traits gives its individuals nothing to
    // set up: the many made in a step of such a model skip the walk below.
    if (mGenome.sequences().empty() && mUnlinkedLoci.empty() && mGenome.chromosomes().empty() &&
        traitList().empty() && !mGenderTrait) {
        // Called for its check alone: a null individual raises the error on this short path too.
        asOwnIndividual(individual);
        return;
    }
    // Apart, so that the test above is all such a birth runs of it.
    setUpGenome(individual, gender, site);
}

void SpeciesImp::setUpGenome(Individual*& individual, GenderType gender, SimulationSite* site)
{
    asSimulationError([&]() {
        IndividualImp* imp = asOwnIndividual(individual);
        // Each sequence gets one copy whatever the multiplicity; only loci and chromosomes are
        // doubled in a diploid species.
        const short multiplicity = mGeneticMultiplicity;
        for (const auto& entry : mGenome.sequences())
            imp->addSequenceCopy(entry.second, entry.second->getInitialSequence());
        for (Locus* locus : mUnlinkedLoci) {
            if (multiplicity == 1) {
                imp->addLocusCopy(locus, locusImp(locus)->pickRandomAllele());
            } else if (multiplicity == 2) {
                // Two named draws rather than two calls inside the argument list, because C++
                // leaves the evaluation order of arguments open. Copy 1 is thus drawn before copy
                // 2, and a seeded run repeats.
                const char a1 = locusImp(locus)->pickRandomAllele();
                const char a2 = locusImp(locus)->pickRandomAllele();
                imp->addLocusCopy(locus, a1, a2);
            } else {
                // A multiplicity other than 1 or 2 has no rule for how many alleles to draw, so
                // set-up stops.
                failGeneticCode();
            }
        }
        for (const auto& entry : mGenome.chromosomes()) {
            ChromosomeImp* chromosome = entry.second;
            if (multiplicity == 1) {
                // One copy with one drawn allele per locus; no X or Y is chosen in a haploid
                // species.
                imp->addChromosomeCopy(chromosome);
                for (const LocusLocation& place : chromosome->getLoci())
                    imp->addLocusCopy(place.locus, locusImp(place.locus)->pickRandomAllele());
                continue;
            }
            if (multiplicity != 2)
                failGeneticCode();
            imp->addDiploidChromosomeCopy(chromosome);
            bool secondIsY = false;
            if (chromosome->isSexChromosome()) {
                DiploidIndivChromosome* copy = imp->getDiploidChromosomeCopy(chromosome);
                // Copy 1 is X in both genders and copy 2 decides: X gives a female, Y a male. For
                // GENDER_MALE copy2isX becomes false, secondIsY true, and a locus not on the Y
                // gets 'N' as its second allele.
                copy->copy1isX = true;
                if (gender == GENDER_NONE)
                    copy->copy2isX = firstHalf();
                else
                    copy->copy2isX = gender == GENDER_FEMALE;
                secondIsY = !copy->copy2isX;
            }
            for (const LocusLocation& place : chromosome->getLoci()) {
                LocusImp* locus = locusImp(place.locus);
                // The draw for copy 2 is skipped where the null allele applies, so an XY
                // individual uses fewer random numbers than an XX one when some locus is not on
                // the Y.
                const char a1 = locus->pickRandomAllele();
                const char a2 =
                    secondIsY && !locus->getOnY() ? kNullAlleleSpeciesreproduction : locus->pickRandomAllele();
                imp->addLocusCopy(locus, a1, a2);
            }
        }
        // A species without traits leaves its individuals no values to add,
        // set or choose a gender in.
        if (traitList().empty() && !mGenderTrait)
            return;
        // Trait values come after the whole genome, so that genetic traits find the alleles and
        // sex chromosomes they follow.
        addTraitValues(imp);
        imp->initializeTraitValues(imp, site);
        // A gender the caller chose replaces the drawn one; a genetic gender
        // already follows the X and Y copies.
        if (mGenderTrait && mGenderTrait->getInitType() != TRAIT_INIT_GENETIC
            && gender != GENDER_NONE)
            setGenderState(imp, gender == GENDER_FEMALE);
    });
}

// Fills a gamete from the species' own allele frequencies, without a parent: one copy of each
// sequence, locus and chromosome. Compare makeGameteWithCopies, which takes the copies from a
// parent.
void SpeciesImp::initializeGameteGenome(Individual*& gamete, GenderType gender,
                                        SimulationSite* site)
{
    asSimulationError([&]() {
        IndividualImp* imp = asOwnIndividual(gamete);
        for (const auto& entry : mGenome.sequences())
            imp->addSequenceCopy(entry.second, entry.second->getInitialSequence());
        for (Locus* locus : mUnlinkedLoci)
            imp->addLocusCopy(locus, locusImp(locus)->pickRandomAllele());
        // Settled before the chromosomes because it decides the X below. With a gender left open
        // the gamete carries an X with chance 0.5 + 0.5 * 0.5 = 0.75: always from a mother, half
        // the time from a father.
        if (mGenderTrait && gender == GENDER_NONE)
            gender = firstHalf() ? GENDER_FEMALE : GENDER_MALE;
        for (const auto& entry : mGenome.chromosomes()) {
            ChromosomeImp* chromosome = entry.second;
            imp->addChromosomeCopy(chromosome);
            bool isY = false;
            if (chromosome->isSexChromosome()) {
                // A mother's X uses no draw, since the test stops at its first half.
                IndivChromosome* copy = imp->getChromosomeCopy(chromosome);
                // A mother passes an X; anyone else an X or a Y at even odds.
                copy->copy1isX = gender == GENDER_FEMALE || firstHalf();
                isY = !copy->copy1isX;
            }
            for (const LocusLocation& place : chromosome->getLoci()) {
                LocusImp* locus = locusImp(place.locus);
                imp->addLocusCopy(locus, isY && !locus->getOnY() ? kNullAlleleSpeciesreproduction
                                                                 : locus->pickRandomAllele());
            }
        }
        // Records the gender of the parent the gamete stands for, not its own X or Y: a gamete
        // marked male may carry either.
        if (mGenderTrait)
            addGenderValue(imp, gender == GENDER_FEMALE);
        // Traits set in other ways, such as genetic ones, get no value on a gamete, and the gender
        // value was added just above.
        for (Trait* trait : traitList()) {
            if (trait == mGenderTrait || !setByValue(trait))
                continue;
            imp->addTraitValue(trait);
            imp->initializeTraitValue(trait, imp, site);
        }
    });
}

// Rebuilds the parent's genome in an empty child, then gives it trait values. The child must be
// newly made, since the copies are added to it rather than replacing others.
void SpeciesImp::copyGenome(Individual* parent, Individual* child, bool mutate,
                            bool copyTraitValues, SimulationSite* site)
{
    IndividualImp* from = asOwnIndividual(parent);
    IndividualImp* to = asOwnIndividual(child);
    to->setPosition(from->getPosition());
    for (const auto& entry : mGenome.sequences()) {
        // A separate copy of the bases, so that mutating them leaves the parent's sequence as it
        // was.
        std::vector<char> bases = from->getSequence1(entry.second);
        if (mutate)
            entry.second->mutate(bases);
        to->addSequenceCopy(entry.second, bases);
    }
    // A gamete has a single copy of everything even in a diploid species, so it is copied the
    // haploid way.
    const bool haploid = mGeneticMultiplicity == 1 || from->isGamete();
    // Without mutation no mutation call is made, and the alleles pass unchanged.
    auto copied = [mutate](Locus* locus, char allele) {
        return mutate ? mutated(locus, allele) : allele;
    };
    for (Locus* locus : mUnlinkedLoci) {
        if (haploid) {
            to->addLocusCopy(locus, copied(locus, from->getAllele1(locus)));
        } else {
            const char a1 = copied(locus, from->getAllele1(locus));
            const char a2 = copied(locus, from->getAllele2(locus));
            to->addLocusCopy(locus, a1, a2);
        }
    }
    for (const auto& entry : mGenome.chromosomes()) {
        ChromosomeImp* chromosome = entry.second;
        if (haploid) {
            to->addChromosomeCopy(chromosome);
            if (chromosome->isSexChromosome())
                to->getChromosomeCopy(chromosome)->copy1isX = from->getCopy1isX(chromosome);
            for (const LocusLocation& place : chromosome->getLoci())
                to->addLocusCopy(place.locus, copied(place.locus, from->getAllele1(place.locus)));
            continue;
        }
        to->addDiploidChromosomeCopy(chromosome);
        if (chromosome->isSexChromosome()) {
            // The X and Y flags are copied as they are, so the clone keeps the parent's genetic
            // sex even when its alleles mutate.
            DiploidIndivChromosome* source = from->getDiploidChromosomeCopy(chromosome);
            DiploidIndivChromosome* copy = to->getDiploidChromosomeCopy(chromosome);
            if (!source || !copy)
                failGeneticCode();
            copy->copy1isX = source->copy1isX;
            copy->copy2isX = source->copy2isX;
        }
        for (const LocusLocation& place : chromosome->getLoci()) {
            const char a1 = copied(place.locus, from->getAllele1(place.locus));
            const char a2 = copied(place.locus, from->getAllele2(place.locus));
            to->addLocusCopy(place.locus, a1, a2);
        }
    }
    // Runs after the genome is complete. A value is taken over only when the caller asks for it
    // and the trait permits it; otherwise it is initialised anew from the child itself, mutated
    // alleles included.
    for (Trait* trait : traitList()) {
        to->addTraitValue(trait);
        if (copyTraitValues && trait->getCopyParentValue())
            to->copyTraitValue(trait, from);
        else
            to->initializeTraitValue(trait, to, site);
    }
}

Individual* SpeciesImp::copyIndividual(Individual* parent, bool mutate, bool copyTraitValues,
                                       SimulationSite* site)
{
    // The smart pointer deletes the half-made child if copyGenome throws; release then hands the
    // finished one to the caller.
    std::unique_ptr<IndividualImp> child(makeIndividual());
    copyGenome(parent, child.get(), mutate, copyTraitValues, site);
    return child.release();
}

// Builds a gamete from one copy of each locus and chromosome of a diploid parent. Both maps are
// given or both are null, as specific looks at the locus map only.
Individual* SpeciesImp::makeGameteWithCopies(IndividualImp* parent,
                                             std::map<Locus*, int>* locusCopies,
                                             std::map<Chromosome*, int>* chromosomeCopies,
                                             bool copyTraitValues)
{
    // With the caller's choices an entry decides (1 copy 1, anything else
    // copy 2) and a missing one is drawn; a free gamete draws every copy,
    // unlinked loci taking copy 1 also at exactly one half.
    const bool specific = locusCopies != nullptr;
    // An entry in the map uses no random number. Fixing one choice therefore also shifts the draws
    // that follow it in a seeded run.
    auto takesCopy1 = [](auto* choices, auto* key, bool (*draw)()) {
        if (choices) {
            const auto found = choices->find(key);
            if (found != choices->end())
                return found->second == 1;
        }
        return draw();
    };
    std::unique_ptr<Gamete> gamete(makeGamete());
    for (const auto& entry : mGenome.sequences()) {
        std::vector<char> bases = parent->getSequence1(entry.second);
        entry.second->mutate(bases);
        gamete->addSequenceCopy(entry.second, bases);
    }
    for (Locus* locus : mUnlinkedLoci) {
        // The conditional picks the function to draw with; it is called only if the locus has no
        // entry.
        const bool first =
            takesCopy1(locusCopies, locus, specific ? firstHalf : firstHalfOrMiddle);
        const char allele = first ? parent->getAllele1(locus) : parent->getAllele2(locus);
        gamete->addLocusCopy(locus, mutated(locus, allele));
    }
    for (const auto& entry : mGenome.chromosomes()) {
        ChromosomeImp* chromosome = entry.second;
        gamete->addChromosomeCopy(chromosome);
        Chromosome* key = chromosome;
        // One choice serves the whole chromosome, so alleles that lie on the same copy are passed
        // on together.
        const bool first = takesCopy1(chromosomeCopies, key, firstHalf);
        DiploidIndivChromosome* source = parent->getDiploidChromosomeCopy(chromosome);
        if (!source)
            failGeneticCode();
        // The flag goes with the copy that was passed. From a father with copy1isX true and
        // copy2isX false, taking copy 2 gives a gamete with copy1isX false, a Y.
        if (chromosome->isSexChromosome())
            gamete->getChromosomeCopy(chromosome)->copy1isX =
                first ? source->copy1isX : source->copy2isX;
        // Refers to the parent's own map without copying it; the parent is not changed while the
        // gamete is built.
        const std::map<Locus*, char>& alleles = first ? source->copy1Alleles : source->copy2Alleles;
        // Every locus of the chromosome gets its copy, also those a Y copy
        // carries no allele for, so that the gamete's genome is complete.
        for (const LocusLocation& place : chromosome->getLoci())
            gamete->addLocusCopy(place.locus,
                                 mutated(place.locus, alleleOnCopy(alleles, place.locus)));
    }
    for (Trait* trait : traitList()) {
        if (trait == mGenderTrait || !setByValue(trait))
            continue;
        gamete->addTraitValue(trait);
        // Without copying, the value stays as addTraitValue made it; no initialisation runs for a
        // gamete made from a parent.
        if (copyTraitValues && trait->getCopyParentValue())
            gamete->copyTraitValue(trait, parent);
    }
    // As in initializeGameteGenome, this is the parent's gender, whichever sex chromosome was
    // passed.
    if (mGenderTrait)
        addGenderValue(gamete.get(), parent->getGender() == GENDER_FEMALE);
    return gamete.release();
}

Individual* SpeciesImp::makeGamete(Individual* parent, bool copyTraitValues)
{
    return asSimulationError([&]() -> Individual* {
        // A haploid species answers null, while a null parent raises the error in asOwnIndividual.
        if (mGeneticMultiplicity == 1)
            return nullptr;
        return makeGameteWithCopies(asOwnIndividual(parent), nullptr, nullptr, copyTraitValues);
    });
}

Individual* SpeciesImp::makeSpecificGamete(Individual* parent, std::map<Locus*, int> locusCopies,
                                           std::map<Chromosome*, int> chromosomeCopies,
                                           bool copyTraitValues)
{
    return asSimulationError([&]() -> Individual* {
        // Here a null parent or a gamete as parent also answers null instead of raising an error.
        if (mGeneticMultiplicity == 1 || !parent || parent->isGamete())
            return nullptr;
        // The maps were passed by value, so these addresses stay valid for the whole call and the
        // caller's maps are untouched.
        return makeGameteWithCopies(asOwnIndividual(parent), &locusCopies, &chromosomeCopies,
                                    copyTraitValues);
    });
}

std::vector<Individual*> SpeciesImp::makeGametes(Individual* parent, int count)
{
    std::vector<Individual*> gametes;
    // An unsuitable parent gives an empty list, as does a count of zero or less.
    if (!parent || parent->getSpecies() != this || parent->isGamete())
        return gametes;
    return asSimulationError([&]() {
        // Cleaning up happens inside the error wrapper, so the gametes made so far are gone before
        // the failure leaves this method.
        return collecting(gametes, [&]() {
            for (int i = 0; i < count; ++i) {
                // A haploid species yields null each time, so nothing is entered and the list
                // stays empty.
                if (Individual* gamete = makeGamete(parent, false))
                    gametes.push_back(gamete);
            }
        });
    });
}

Individual* SpeciesImp::makeIndividualFromGametes(Individual* gamete1, Individual* gamete2,
                                                  bool copyTraitValues, SimulationSite* site)
{
    return asSimulationError([&]() -> Individual* {
        // Both arguments must be gametes of a diploid species, else the answer is null. Their
        // species is not compared here; fuseGametes does so.
        if (!gamete1 || !gamete2 || !gamete1->isGamete() || !gamete2->isGamete()
            || mGeneticMultiplicity == 1)
            return nullptr;
        IndividualImp* first = asOwnIndividual(gamete1);
        IndividualImp* second = asOwnIndividual(gamete2);
        std::unique_ptr<IndividualImp> child(makeIndividual());
        // Each sequence comes whole from one gamete at even odds. Nothing mutates at this stage:
        // makeGameteWithCopies already mutated what it passed on.
        for (const auto& entry : mGenome.sequences())
            child->addSequenceCopy(entry.second, (firstHalf() ? first : second)
                                                     ->getSequence1(entry.second));
        // The first gamete supplies copy 1 and the second copy 2, for unlinked loci and
        // chromosomes alike.
        for (Locus* locus : mUnlinkedLoci)
            child->addLocusCopy(locus, first->getAllele1(locus), second->getAllele1(locus));
        for (const auto& entry : mGenome.chromosomes()) {
            ChromosomeImp* chromosome = entry.second;
            child->addDiploidChromosomeCopy(chromosome);
            IndivChromosome* copy1 = first->getChromosomeCopy(chromosome);
            IndivChromosome* copy2 = second->getChromosomeCopy(chromosome);
            if (!copy1 || !copy2)
                failGeneticCode();
            if (chromosome->isSexChromosome()) {
                DiploidIndivChromosome* copy = child->getDiploidChromosomeCopy(chromosome);
                // Each gamete has a single flag, so both reads are of copy1isX. An X gamete first
                // and a Y gamete second give copy1isX true and copy2isX false, a male.
                copy->copy1isX = copy1->copy1isX;
                copy->copy2isX = copy2->copy1isX;
            }
            for (const LocusLocation& place : chromosome->getLoci())
                child->addLocusCopy(place.locus, alleleOnCopy(copy1->copy1Alleles, place.locus),
                                    alleleOnCopy(copy2->copy1Alleles, place.locus));
        }
        // The traits follow the genome because those not copied are initialised from the child's
        // own alleles. Copying needs setByValue as well, since a gamete holds no values for other
        // kinds of trait, and each copied trait draws its source gamete separately.
        for (Trait* trait : traitList()) {
            child->addTraitValue(trait);
            // Quantitative lists are copied like the other kinds.
            if (copyTraitValues && trait->getCopyParentValue() && setByValue(trait))
                child->copyTraitValue(trait, firstHalf() ? first : second);
            else
                child->initializeTraitValue(trait, child.get(), site);
        }
        return child.release();
    });
}

Individual* SpeciesImp::fuseGametes(Individual* gamete1, Individual* gamete2)
{
    if (!gamete1 || !gamete2 || gamete1->getSpecies() != this || gamete2->getSpecies() != this)
        return nullptr;
    // No parental trait values are taken over, and no site is given for initialising them.
    return makeIndividualFromGametes(gamete1, gamete2, false, nullptr);
}

void SpeciesImp::makeOffspring(Individual* parent1, Individual* parent2, Individual*& child,
                               SimulationSite* site)
{
    asSimulationError([&]() {
        // Unsuitable parents raise the error here instead of giving null, because the caller
        // already holds a child that would be left unfilled.
        if (mGeneticMultiplicity == 1 || !parent1 || !parent2 || parent1->isGamete()
            || parent2->isGamete())
            failGeneticCode();
        IndividualImp* p1 = asOwnIndividual(parent1);
        IndividualImp* p2 = asOwnIndividual(parent2);
        IndividualImp* imp = asOwnIndividual(child);
        // Goes straight from the parents to the child without making gametes, so the mutation a
        // gamete would have undergone is done here.
        for (const auto& entry : mGenome.sequences()) {
            std::vector<char> bases = (firstHalfOrMiddle() ? p1 : p2)->getSequence1(entry.second);
            entry.second->mutate(bases);
            imp->addSequenceCopy(entry.second, bases);
        }
        // Draws which of the parent's two copies to pass, then mutates it. Parent 1 finishes both
        // steps before parent 2 begins, which fixes the order of the draws.
        auto passed = [](IndividualImp* parent, Locus* locus) {
            const char allele =
                firstHalfOrMiddle() ? parent->getAllele1(locus) : parent->getAllele2(locus);
            return mutated(locus, allele);
        };
        for (Locus* locus : mUnlinkedLoci) {
            const char a1 = passed(p1, locus);
            const char a2 = passed(p2, locus);
            imp->addLocusCopy(locus, a1, a2);
        }
        for (const auto& entry : mGenome.chromosomes()) {
            ChromosomeImp* chromosome = entry.second;
            imp->addDiploidChromosomeCopy(chromosome);
            DiploidIndivChromosome* from1 = p1->getDiploidChromosomeCopy(chromosome);
            DiploidIndivChromosome* from2 = p2->getDiploidChromosomeCopy(chromosome);
            if (!from1 || !from2)
                failGeneticCode();
            // One draw per parent for each chromosome, made whether or not it is a sex chromosome.
            // The same two choices then select both the X or Y flags and the alleles, so they
            // cannot disagree.
            const bool first1 = firstHalf();
            const bool first2 = firstHalf();
            if (chromosome->isSexChromosome()) {
                DiploidIndivChromosome* copy = imp->getDiploidChromosomeCopy(chromosome);
                // With an XY father as parent 2 and first2 false, copy2isX takes the father's
                // copy2isX, false. Given an X from parent 1, the child is a male.
                copy->copy1isX = first1 ? from1->copy1isX : from1->copy2isX;
                copy->copy2isX = first2 ? from2->copy1isX : from2->copy2isX;
            }
            const std::map<Locus*, char>& map1 = first1 ? from1->copy1Alleles : from1->copy2Alleles;
            const std::map<Locus*, char>& map2 = first2 ? from2->copy1Alleles : from2->copy2Alleles;
            for (const LocusLocation& place : chromosome->getLoci()) {
                // A passed Y has no allele for a locus not on it, so alleleOnCopy supplies the
                // null allele.
                const char a1 = mutated(place.locus, alleleOnCopy(map1, place.locus));
                const char a2 = mutated(place.locus, alleleOnCopy(map2, place.locus));
                imp->addLocusCopy(place.locus, a1, a2);
            }
        }
        // All trait values are initialised for the child itself, after its genome; none is copied
        // from a parent.
        addTraitValues(imp);
        imp->initializeTraitValues(imp, site);
    });
}

std::vector<Individual*> SpeciesImp::crossIndividuals(Individual* parent1, Individual* parent2,
                                                      int count)
{
    std::vector<Individual*> offspring;
    // Null parents, parents of another species and gametes give an empty list; only a failure
    // during the cross itself raises an error.
    if (!parent1 || !parent2 || parent1->getSpecies() != this || parent2->getSpecies() != this
        || parent1->isGamete() || parent2->isGamete())
        return offspring;
    return asSimulationError([&]() {
        return collecting(offspring, [&]() {
            for (int i = 0; i < count; ++i) {
                Individual* child = makeIndividual();
                // Entered in the list before it is filled, so that collecting deletes this child
                // too when makeOffspring throws. In a haploid species that happens at the first
                // child.
                offspring.push_back(child);
                makeOffspring(parent1, parent2, child, nullptr);
            }
        });
    });
}

std::vector<Individual*> SpeciesImp::crossIndividuals(Individual* parent1, Individual* parent2)
{
    // The count is settled before the other overload checks the parents.
    return crossIndividuals(parent1, parent2, drawOffspringCount());
}

} // namespace Vantor
