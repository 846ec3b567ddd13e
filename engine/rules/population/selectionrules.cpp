/*
 * Rules that change which genes, states or individuals a species carries in a site, by resampling,
 * selection or killing. All but the last fill mAll through siteListOf and leave the list passed to
 * doRule unread, and they run their body inside asSimulationError. Three of them keep the
 * individuals and rewrite their sequence, alleles or state; cloning by fitness replaces the whole
 * generation; killing by discrete trait removes members of the list it is given. Where individuals
 * are both read and changed, the values needed are copied first or the deletions are left to the
 * end.
 */
#include "engine/rules/population/selectionrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/individualimp.h"
#include "engine/population/locusimp.h"
#include "engine/population/sequenceimp.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitkinds.h"
#include "engine/rules/population/lifecyclesupport.h"
#include "engine/rules/population/populationcull.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

constexpr float kRefused = 1e37f;

// A refused point is recognised by its size: both x and y must reach the mark, so one huge
// coordinate alone does not count. Test each random position before using it to move or place an
// individual.
bool refused(const kelPosition& position)
{
    return position.x >= kRefused && position.y >= kRefused;
}

} // namespace

// ---- Generation Redistribute Sequence ----

GenerationRedistributeSeqRule::GenerationRedistributeSeqRule(kelString name, kelString nickname,
                                                             VisibleModel* model,
                                                             Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mSequence(addText("Sequence name")),
      mDistance(addFloatParameter("Offspring distance", false, 0.0f, 0.0f, 1.0f))
{
}

// Resamples one generation without making or deleting anyone: each individual takes the mutated
// sequence of a randomly drawn parent and moves near that parent's old place. An empty list or an
// unknown sequence name changes nothing.
bool GenerationRedistributeSeqRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        siteListOf(site, getSpecies(), mAll);
        const size_t n = mAll.size();
        if (n == 0)
            return true;
        auto* sequence = dynamic_cast<SequenceImp*>(getSpecies()->getSequence(mSequence->getString()));
        if (!sequence)
            return true;
        SimulationSiteImp* imp = runningSiteOf(site);
        // A negative length would turn into a huge number when cast to size_t, so it is held at 0
        // first.
        const size_t length = size_t(std::max(0, sequence->getLength()));
        // One block holds all the sequences, individual i starting at i * length: with 3
        // individuals of length 4, the third starts at 8. The letters must be saved before the
        // loop below, which overwrites individuals that may still be drawn as parents. An
        // individual with no copy, or a short one, keeps 'A' in the places not filled.
        mSnapshot.assign(n * length, 'A');
        mPositions.clear();
        for (size_t i = 0; i < n; ++i) {
            if (const std::vector<char>* copy = mAll[i]->getSequenceCopy(sequence))
                std::copy_n(copy->begin(), std::min(length, copy->size()),
                            mSnapshot.begin() + std::ptrdiff_t(i * length));
            // Saved for the same reason as the letters: a parent may already have moved when a
            // later individual draws it.
            mPositions.push_back(mAll[i]->getPosition());
        }
        const float distance = mDistance->getFloat();
        for (IndividualImp* individual : mAll) {
            // Drawn with replacement from the whole generation, so one parent may serve several
            // individuals, another none, and an individual may draw itself.
            const size_t parent = randomPickIndex(n);
            const auto start = mSnapshot.begin() + std::ptrdiff_t(parent * length);
            mCopy.assign(start, start + std::ptrdiff_t(length));
            // Mutation works on the copy. The snapshot stays as it was, so each child of the same
            // parent starts from the same letters and mutates on its own.
            sequence->mutate(mCopy);
            individual->setSequence1(sequence, mCopy);
            // A point the site's edge refuses leaves the individual where it is.
            const kelPosition to = imp->getRandomPositionAtDistance(distance, mPositions[parent]);
            if (!refused(to))
                imp->moveIndividualTo(individual, to);
        }
        return true;
    });
}

// ---- Population Genetics Selection by Site ----

PopGenSelectBySiteRule::PopGenSelectBySiteRule(kelString name, kelString nickname,
                                               VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mTrait(addSpeciesTraitParameter("Selection trait")),
      mSelection(addText("Selection value site trait name")),
      mFrequency(addText("Frequency site trait name")),
      mLast(addText("Last calculation site trait name"))
{
}

// Carries the share p through the given number of generations. A negative s is handled by
// mirroring: p = 0.3 with s = -0.1 runs as x = 0.7 with a = 0.1, and the result is turned back at
// the end. Zero generations give back p, apart from rounding.
float PopGenSelectBySiteRule::selectedShare(float p, float s, long long generations)
{
    // Selection against the low allele runs as selection for the high one.
    const bool against = s < 0.0f;
    const float a = against ? -s : s;
    float x = against ? 1.0f - p : p;
    for (long long i = 0; i < generations; ++i) {
        // The sum of the three genotype shares under random mating, weighted 1 + a, 1 and 1 - a.
        // With x = 0.5 and a = 0.1 it is 0.275 + 0.5 + 0.225 = 1; with a = 0 it is 1 for any x.
        const float w = x * x * (1.0f + a) + 2.0f * x * (1.0f - x) + (1.0f - x) * (1.0f - x) * (1.0f - a);
        x = (1.0f - a) * (x * x * (1.0f + a) + x * (1.0f - x)) / w;
    }
    return against ? 1.0f - x : x;
}

// The state between runs lives in two site traits, the share and the step it was last worked out
// for, so the rule need not fire in every step. It catches up on the steps gone by, then draws new
// alleles for the whole list from the new share.
bool PopGenSelectBySiteRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        siteListOf(site, getSpecies(), mAll);
        Trait* trait = mTrait->getTrait();
        // Only a quantitative trait that is initialised genetically has alleles to draw and a
        // value to work out from them; for anything else the site traits are left untouched too.
        if (mAll.empty() || !trait || trait->getTraitType() != VARIABLE_QUANTITATIVE ||
            trait->getInitType() != TRAIT_INIT_GENETIC)
            return true;
        const std::vector<Locus*> loci = trait->getLoci();
        Trait* selection = siteTraitNamed(site, mSelection->getString());
        Trait* frequency = siteTraitNamed(site, mFrequency->getString());
        Trait* last = siteTraitNamed(site, mLast->getString());
        if (loci.empty() || !selection || !frequency || !last)
            return true;
        SimulationSiteImp* imp = runningSiteOf(site);
        const float s = site->getQuantTraitValue(selection);
        float p = site->getQuantTraitValue(frequency);
        // The stored step is held to the range of a time step before it is
        // taken as one.
        const float stored = site->getQuantTraitValue(last);
        // NaN needs its own test because each comparison with it is false. The upper bound,
        // 4294967040, is the largest float below 2^32, so the cast to uint32_t stays in range.
        const uint32_t t0 = stored <= 0.0f || std::isnan(stored) ? 0u
                            : stored >= 4294967040.0f        ? 4294967040u
                                                              : uint32_t(stored);
        const uint32_t t = site->getTimestep();
        // Subtracted as signed 64-bit numbers, so a stored step later than the present one gives a
        // negative count, not a huge one: step 3 with 10 stored gives -7, which is then raised to
        // 0. Step 50 with 40 stored gives 10 generations.
        const long long generations = (long long)t - (long long)t0;
        if (s < 0.0f || generations > 0)
            p = selectedShare(p, s, std::max(0LL, generations));
        imp->setQuantTraitValue(frequency, p);
        // Must be stored together with the share: were the step left old, the next run would apply
        // the same generations again.
        imp->setQuantTraitValue(last, float(t));
        const bool diploid = getSpecies()->getGeneticMultiplicity() == 2;
        for (IndividualImp* individual : mAll) {
            for (Locus* locus : loci) {
                auto* imp2 = static_cast<LocusImp*>(locus);
                const char low = imp2->getLowestAlleleValue();
                const char high = imp2->getHighestAlleleValue();
                // p is the share of the low allele: at 0.3 about three draws in ten give low. The
                // same p serves each locus, and each allele has its own draw.
                individual->setAllele1(locus, p >= kelTools::randomFloat() ? low : high);
                // A gamete carries a single copy, so it gets no second allele even in a diploid
                // species.
                if (diploid && !individual->isGamete())
                    individual->setAllele2(locus, p >= kelTools::randomFloat() ? low : high);
            }
            // Done after all loci are set, so that the trait's value is worked out from the new
            // alleles and not from a mixture.
            individual->initializeTraitValue(trait, individual, site);
        }
        return true;
    });
}

// ---- Nucleotide Select ----

int StateOfLetter::indexFor(Trait* trait, char letter)
{
    DiscreteTrait* discrete = trait ? trait->asDiscreteTrait() : nullptr;
    const int count = discrete ? discrete->stateCount() : 0;
    // The lookup is kept between calls and rebuilt when the trait or its number of states differs
    // from the last one. mBuilt forces the first build, even when the trait is null.
    if (!mBuilt || trait != mTrait || count != mStateCount)
        build(trait, count);
    // char may be signed; without the step through unsigned char, a letter above 127 would become
    // a negative number and then a huge index.
    return mIndices[size_t(static_cast<unsigned char>(letter))];
}

void StateOfLetter::build(Trait* trait, int count)
{
    mBuilt = true;
    mTrait = trait;
    mStateCount = count;
    // Letters that no state bears keep this value, so they answer kNoValue.
    mIndices.fill(DiscreteTrait::kNoValue);
    DiscreteTrait* discrete = trait ? trait->asDiscreteTrait() : nullptr;
    // From the last state back, so that a letter listed twice keeps its
    // first place, as the search among the states finds it.
    for (int index = count - 1; discrete && index >= 0; --index) {
        // With the states "A", "C", "A", the walk writes A = 2, C = 1, then A = 0, and A ends at
        // 0. States whose text is not exactly one character are passed over.
        const kelString state = discrete->stateText(index);
        if (state.size() == 1)
            mIndices[size_t(static_cast<unsigned char>(state[0]))] = index;
    }
}

NucleotideSelectPopRule::NucleotideSelectPopRule(kelString name, kelString nickname,
                                                 VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mTrait(addSpeciesTraitParameter("Nucleotide trait")),
      mIndex(addIntParameter("Nucleotide index", false, 0, 0, 0)),
      mSequence(addText("Sequence name"))
{
}

// Sets a discrete trait from the letter at one place in each individual's sequence. The index
// counts from 0: index 2 in "GATTACA" reads T.
bool NucleotideSelectPopRule::doRule(IndividualVector&, SimulationSite*site)
{
    return asSimulationError([&] {
        siteListOf(site, getSpecies(), mAll);
        if (mAll.empty())
            return true;
        const int index = mIndex->getInt();
        Sequence* sequence = getSpecies()->getSequence(mSequence->getString());
        Trait* trait = mTrait->getTrait();
        if (!trait || trait->getTraitType() != VARIABLE_DISCRETE || !sequence || index < 0 ||
            index >= sequence->getLength())
            return true;
        for (IndividualImp* individual : mAll) {
            const std::vector<char>* copy = individual->getSequenceCopy(sequence);
            // The index was checked against the sequence's length, but an individual's own copy
            // may be missing or shorter; such an individual keeps its state.
            if (copy && size_t(index) < copy->size())
                individual->setDiscreteStateIndex(trait,
                                                  mStates.indexFor(trait, (*copy)[size_t(index)]));
        }
        return true;
    });
}

// ---- Clone By Fitness ----

CloneByFitnessPopRule::CloneByFitnessPopRule(kelString name, kelString nickname,
                                             VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mFitness(addSpeciesTraitParameter("Fitness trait")),
      mDistance(addFloatParameter("Offspring distance", false, 0.0f, 0.0f, 1.0f)),
      mCopyTraits(addBoolParameter("Copy parent trait values", false))
{
}

// Draws as many times as there are parents, each draw picking a parent with a chance in proportion
// to its fitness, then deletes the old generation. Draws that find no parent or no place make no
// offspring, so the new generation may be smaller than the old.
bool CloneByFitnessPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        siteListOf(site, getSpecies(), mAll);
        Trait* fitness = mFitness->getTrait();
        // Without a quantitative fitness there is nothing to select by: the
        // generation stays as it is.
        if (mAll.empty() || !fitness || fitness->getTraitType() != VARIABLE_QUANTITATIVE)
            return true;
        SimulationSiteImp* imp = runningSiteOf(site);
        const size_t n = mAll.size();
        mValues.clear();
        float total = 0.0f;
        for (IndividualImp* individual : mAll) {
            // mValues runs in step with mAll, so index i means the same individual in both.
            mValues.push_back(individual->getQuantTraitValue(fitness));
            total += mValues.back();
        }
        const float distance = mDistance->getFloat();
        const bool copy = mCopyTraits->getBool();
        mPosition.resize(1);
        for (size_t r = 0; r < n; ++r) {
            const float u = kelTools::randomFloat();
            float sum = 0.0f;
            IndividualImp* parent = nullptr;
            // Walks the running sum until its share of the total reaches u. With values 1, 3 and 6
            // and u = 0.35, the shares are 0.1 and then 0.4, so the second is the parent.
            for (size_t i = 0; i < n && !parent; ++i) {
                sum += mValues[i];
                if (sum / total >= u)
                    parent = mAll[i];
            }
            // No parent is found when the share never reaches u, as when all values are 0 and the
            // division gives NaN, which fails the comparison.
            if (!parent)
                continue;
            mPosition[0] = imp->getRandomPositionAtDistance(distance, parent->getPosition());
            // No offspring at a point the site's edge refuses.
            if (!refused(mPosition[0]))
                imp->cloneIndividualAtPositions(parent, 1, mPosition, copy);
        }
        // The parents go only after the last draw, since one may be drawn many times. The clones
        // are not in mAll and so survive.
        for (IndividualImp* parent : mAll)
            site->deleteIndividual(parent);
        return true;
    });
}

// ---- Kill By Discrete Trait ----

KillByDiscreteTraitPopRule::KillByDiscreteTraitPopRule(kelString name, kelString nickname,
                                                       VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mTrait(addSpeciesTraitParameter("Fitness trait")),
      mState(addText("Trait value")),
      mProbability(addRate("Probability of death", 1.0f)),
      mRecord(addSiteTraitParameter("Record deaths trait"))
{
}

// Works on the filtered list it is given, so the rule's trait filters decide who is at risk.
bool KillByDiscreteTraitPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    Trait* trait = mTrait->getTrait();
    const int state = heldStateIndex(trait, mState->getString());
    const float probability = mProbability->getFloat();
    // Starts at 0 in each run and is written even if nobody died, so the record holds this run's
    // deaths, not a running total.
    int killed = 0;
    for (IndividualImp* individual : individuals) {
        if (individual->getDiscreteStateIndex(trait) != state)
            continue;
        // The comparison is strict, so a probability of 0 kills nobody, even on a draw of 0. At
        // 0.25 about a quarter of the members in the chosen state die, each by its own draw.
        if (probability > kelTools::randomFloat()) {
            site->deleteIndividual(individual);
            ++killed;
        }
    }
    // The count goes to the site the rule runs in, whichever site is named.
    if (Trait* record = mRecord->getTrait())
        runningSiteOf(site)->setQuantTraitValue(record, float(killed));
    return true;
}

} // namespace Vantor
