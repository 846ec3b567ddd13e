/*
 * Seven life-cycle rules share one shape here: the constructor registers the parameters and keeps
 * their pointers, and doRule reads them afresh on each call, so a changed parameter takes effect
 * at the next call. Three of them walk the list of individuals they are handed and write trait
 * values or alleles. The other four ignore that list and write to a locus, a genetic map or an
 * initializer of the species. A missing locus or trait, or settings that do not fit, end a rule
 * early without a change, and doRule still returns true.
 */
#include "engine/rules/population/geneticinitrules.h"

#include "engine/core/simulationsite.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/alleletotraitmap.h"
#include "engine/population/discretetraitimp.h"
#include "engine/population/individualimp.h"
#include "engine/population/locusimp.h"
#include "engine/population/quanttraitimp.h"
#include "engine/population/traitinitializers.h"
#include "engine/rules/functionvalue.h"
#include "engine/rules/population/lifecyclesupport.h"
#include "engine/rules/population/populationcull.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Vantor {

// ---- Set Trait From Distribution ----

SetTraitFromDistributionPopRule::SetTraitFromDistributionPopRule(kelString name,
                                                                 kelString nickname,
                                                                 VisibleModel* model,
                                                                 Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mParameters(SetTraitFromDistributionBehRule::initParameters(*this))
{
}

// Reuses the behaviour rule's parameter set and its static drawValue, so both rules draw in the
// same way. drawValue is called inside the loop, which gives each individual its own draw.
bool SetTraitFromDistributionPopRule::doRule(IndividualVector& individuals, SimulationSite*)
{
    Trait* trait = mParameters.trait->getTrait();
    if (!trait)
        return true;
    for (IndividualImp* individual : individuals)
        individual->setQuantTraitValue(trait, SetTraitFromDistributionBehRule::drawValue(mParameters));
    return true;
}

// ---- Mutate Alleles ----

MutateAllelesPopRule::MutateAllelesPopRule(kelString name, kelString nickname, VisibleModel* model,
                                           Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mLocus(addText("Locus")),
      mFrom(addText("From allele")),
      mSpecified(addBoolParameter("Specify to allele", true)),
      mTo(addText("To allele")),
      mProbability(addRate("Mutation probability", 0.0f))
{
}

// Treats the two allele copies of an individual as separate trials, so one, both or neither may
// mutate in a call. The second copy is read only when the species' genetic multiplicity is above
// 1. There are two ways through: a fixed target allele, or a target picked among the locus's other
// alleles.
bool MutateAllelesPopRule::doRule(IndividualVector& individuals, SimulationSite*)
{
    LocusImp* locus = locusNamed(getSpecies(), mLocus->getString());
    const float p = mProbability->getFloat();
    // A probability under 1e-7 counts as zero, which skips the walk over the population and uses
    // up no random numbers.
    if (!locus || p < 1e-7f)
        return true;
    const char from = alleleOfText(mFrom->getString());
    const bool diploid = getSpecies()->getGeneticMultiplicity() > 1;
    if (mSpecified->getBool()) {
        const char to = alleleOfText(mTo->getString());
        for (IndividualImp* individual : individuals) {
            // The allele test stands before the draw, so a random number is used only for copies
            // that hold the from-allele. Swapping the two operands would keep the odds but shift
            // the random sequence of everything that follows.
            if (individual->getAllele1(locus) == from && p > kelTools::randomFloat())
                individual->setAllele1(locus, to);
            if (diploid && individual->getAllele2(locus) == from && p > kelTools::randomFloat())
                individual->setAllele2(locus, to);
        }
        return true;
    }
    mTargets.clear();
    bool dropped = false;
    // Collects the candidate targets in the locus's own order, leaving out the first entry equal
    // to the from-allele. If the locus does not list that allele, all its alleles stay candidates.
    for (Allele* allele : locus->getAlleles()) {
        if (!dropped && allele->getAlleleValue() == from)
            dropped = true;
        else
            mTargets.push_back(allele->getAlleleValue());
    }
    const size_t c = mTargets.size();
    // With no other allele there is nothing to mutate into, and the lambda below would divide by a
    // zero count.
    if (c == 0)
        return true;
    // The draw that decides the mutation also picks the new allele.
    auto target = [&](float u) {
        // A mutation happens only for u below p, so [0, p) is cut into c equal slices, one for
        // each target. With p = 0.3 and c = 3 a slice is 0.1 wide: u = 0.05 gives target 0 and u =
        // 0.25 gives target 2. The min holds the index at c - 1 when float rounding pushes a u
        // just under p up to c.
        return mTargets[std::min(c - 1, size_t(u / (p / float(c))))];
    };
    for (IndividualImp* individual : individuals) {
        // Drawn before the allele test because the same u is handed to target(). Unlike the
        // fixed-target branch, this uses one number for each copy looked at, whether or not it
        // holds the from-allele.
        float u = kelTools::randomFloat();
        if (individual->getAllele1(locus) == from && p > u)
            individual->setAllele1(locus, target(u));
        if (diploid) {
            u = kelTools::randomFloat();
            if (individual->getAllele2(locus) == from && p > u)
                individual->setAllele2(locus, target(u));
        }
    }
    return true;
}

// ---- Set Initial Allele Frequencies ----

SetInitAlleleFreqsPopRule::SetInitAlleleFreqsPopRule(kelString name, kelString nickname,
                                                     VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mLocus(addText("Locus")),
      mAlleles(addStringVectorParameter("Alleles")),
      mFrequencies(addDoubleVectorParameter("Initial frequencies", false, 1, 0.0, 0.0))
{
}

// Pairs the two lists by position and hands the locus one map from allele character to frequency.
// The values go over as entered; nothing here checks that they add up to 1.
bool SetInitAlleleFreqsPopRule::doRule(IndividualVector&, SimulationSite*)
{
    LocusImp* locus = locusNamed(getSpecies(), mLocus->getString());
    if (!locus)
        return true;
    const kelStringVector& alleles = mAlleles->getStrings();
    const std::vector<double>& frequencies = mFrequencies->getValues();
    std::map<char, float> map;
    // Entries beyond the shorter list are ignored: three alleles with two frequencies set only the
    // first two.
    const size_t n = std::min(alleles.size(), frequencies.size());
    // The key is the first character of the text, so "A1" and "A2" share the key 'A' and the later
    // frequency replaces the earlier one.
    for (size_t i = 0; i < n; ++i)
        map[alleleOfText(alleles[i])] = float(frequencies[i]);
    // An empty list leaves the locus's present frequencies in place instead of replacing them with
    // nothing.
    if (!map.empty())
        locus->setInitialFrequencies(map);
    return true;
}

// ---- Set Genetic Trait Initializer ----

SetGeneticTraitInitPopRule::SetGeneticTraitInitPopRule(kelString name, kelString nickname,
                                                       VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mTrait(addSpeciesTraitParameter("Trait")),
      mVariance(addFloatParameter("Variance", false, 0.0f, 0.0f, 10.0f)),
      mMean(addFloatParameter("Mean", false, 0.0f, 0.0f, 0.0f)),
      mGenetic(addFloatParameter("Genetic multiplier", false, 0.0f, 0.0f, 1.0f)),
      mRandom(addFloatParameter("Random effect multiplier", false, 0.0f, 0.0f, 1.0f)),
      mBaseline(addFloatParameter("Baseline value", false, 0.0f, 0.0f, 0.0f))
{
}

// Goes from the trait to its initializer and on to the allele map, and writes only when each step
// has the expected kind. The checks all come before the first setter, so the map is either updated
// in full or left untouched.
bool SetGeneticTraitInitPopRule::doRule(IndividualVector&, SimulationSite*)
{
    if (mTrait->getSpecies() != getSpecies())
        return true;
    auto* trait = dynamic_cast<QuantTraitImp*>(mTrait->getTrait());
    if (!trait || trait->getInitType() != TRAIT_INIT_GENETIC)
        return true;
    auto* initializer = dynamic_cast<GeneticQuantInitializer*>(trait->getInitializer());
    AlleleToQuantTraitMap* map = initializer ? initializer->getMap() : nullptr;
    // Only a map that already has random effect type 1 is changed; the rule sets the coefficients
    // of that effect but does not switch a map over from another type.
    if (!map || map->getRandomEffectType() != 1)
        return true;
    map->setBaselineValue(mBaseline->getFloat());
    map->setGeneticMultiplier(mGenetic->getFloat());
    map->setRandomEffectMultiplier(mRandom->getFloat());
    map->setRandomEffect(1, mMean->getFloat(), mVariance->getFloat(), 0.0f, 0.0f);
    return true;
}

// ---- Set Initial Probabilities for Discrete Trait ----

SetInitProbsForDiscreteTraitPopRule::SetInitProbsForDiscreteTraitPopRule(kelString name,
                                                                         kelString nickname,
                                                                         VisibleModel* model,
                                                                         Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mTrait(addSpeciesTraitParameter("Trait")),
      mStates(addStringVectorParameter("States")),
      mProbabilities(addDoubleVectorParameter("Probabilities", false, 1, 0.0, 0.0))
{
}

// Builds a new distribution from the paired lists and puts it in place of the initializer's old
// one, so states left out of the lists do not keep their former probability.
bool SetInitProbsForDiscreteTraitPopRule::doRule(IndividualVector&, SimulationSite*)
{
    if (mTrait->getSpecies() != getSpecies())
        return true;
    auto* trait = dynamic_cast<DiscreteTraitImp*>(mTrait->getTrait());
    const kelStringVector& states = mStates->getStrings();
    const std::vector<double>& probabilities = mProbabilities->getValues();
    // Unlike the allele frequencies above, lists of unequal length are refused as a whole rather
    // than cut to the shorter one.
    if (!trait || trait->getInitType() != TRAIT_INIT_DISTRIBUTION ||
        states.size() != probabilities.size())
        return true;
    auto* initializer = dynamic_cast<ProbabilisticDiscreteInitializer*>(trait->getInitializer());
    if (!initializer)
        return true;
    std::vector<kelDiscreteProbDist::Entry> entries;
    // States the trait does not know are dropped before normalize() runs, so it works on the
    // weights of the known states alone.
    for (size_t i = 0; i < states.size(); ++i)
        if (trait->hasState(states[i]))
            entries.emplace_back(states[i], float(probabilities[i]));
    initializer->getDistribution() = kelDiscreteProbDist(entries);
    initializer->getDistribution().normalize();
    return true;
}

// ---- Set Locus Mutation Probability ----

SetLocusMutationProbPopRule::SetLocusMutationProbPopRule(kelString name, kelString nickname,
                                                         VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mLocus(addText("Locus")),
      mProbability(addRate("Mutation probability", 0.0f))
{
}

bool SetLocusMutationProbPopRule::doRule(IndividualVector&, SimulationSite*)
{
    const kelString name = mLocus->getString();
    // An empty name skips the lookup and gives a null locus, so a rule whose locus is not filled
    // in changes nothing.
    if (LocusImp* locus = name.isEmpty() ? nullptr : locusNamed(getSpecies(), name))
        locus->setMutationRate(mProbability->getFloat());
    return true;
}

// ---- Set Proportion To Discrete Trait ----

SetProportionToDiscreteTraitPopRule::SetProportionToDiscreteTraitPopRule(kelString name,
                                                                         kelString nickname,
                                                                         VisibleModel* model,
                                                                         Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mSite1(addText("Site trait 1 name")),
      mSite2(addText("Site trait 2 name")),
      mTrait(addSpeciesTraitParameter("Trait")),
      mState(addText("Trait state")),
      mVariance(addFloatParameter("Variance", true, 0.0f, 1e37f, 0.0f)),
      mMean(addRate("Mean proportion", 0.0f))
{
}

// Keeps its own pointer to the function for doRule and still passes every function on to the base
// class, whatever its use name.
void SetProportionToDiscreteTraitPopRule::setFunction(kelString useName, kelFunction* function)
{
    if (useName == kelString("Proportion function"))
        mProportion = function;
    RuleBaseOld::setFunction(useName, function);
}

// Turns a mean share into a random head count k, then puts k individuals into the state. Those
// already in the state are not set apart: they can be among the k, so the number that really
// changes may be smaller.
bool SetProportionToDiscreteTraitPopRule::doRule(IndividualVector& individuals,
                                                 SimulationSite* site)
{
    float q = mMean->getFloat();
    if (mProportion) {
        // Both roles must be set before the function is evaluated, as they carry this site's
        // current trait values. A bound function replaces the mean proportion read above, and only
        // this branch uses the site.
        setFunctionRole(mProportion, "x", site->getQuantTraitValue(mSite1->getString()));
        setFunctionRole(mProportion, "y", site->getQuantTraitValue(mSite2->getString()));
        q = evaluateToFloat(mProportion);
    }
    const size_t n = individuals.size();
    // The distribution is centred on the expected head count, not on the share: 40 individuals
    // with q = 0.25 give a mean of 10.
    const float d = kelTools::randomGaussian(float(n) * q, mVariance->getFloat());
    // Half away from zero, held to the range of int.
    const float magnitude = std::floor(std::fabs(d) + 0.5f);
    // The sign is put back after rounding the magnitude, so 10.5 becomes 11 and -2.5 becomes -3.
    // The next line turns zero and negative counts into 0 and holds the rest to n.
    const int rounded = wholePart(d < 0.0f ? -magnitude : magnitude);
    const size_t k = rounded <= 0 ? 0 : std::min(n, size_t(rounded));
    Trait* trait = mTrait->getTrait();
    if (k == 0 || !trait)
        return true;
    const int state = mStateIndex.indexFor(trait, mState->getString());
    // Above half, the first k in list order are taken without drawing. With n = 10, k = 6 goes
    // this way while k = 5 goes to the random picks below.
    if (float(k) > float(n) * 0.5f) {
        for (size_t i = 0; i < k; ++i)
            individuals[i]->setDiscreteStateIndex(trait, state);
        return true;
    }
    // One flag for each list position, reset on each call because the buffer is a member that
    // outlives it.
    mChosenAt.assign(n, 0);
    for (size_t chosen = 0; chosen < k;) {
        const size_t index = randomPickIndex(n);
        // A position picked before is drawn again without counting, so exactly k different
        // individuals are set. As k is at most half of n here, more than half of the positions are
        // still free at each pick, which keeps repeats few.
        if (mChosenAt[index])
            continue;
        mChosenAt[index] = 1;
        individuals[index]->setDiscreteStateIndex(trait, state);
        ++chosen;
    }
    return true;
}

} // namespace Vantor
