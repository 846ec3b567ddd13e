/*
 * Turns parameter values into deaths for one species at one site in one time step. A rule declares
 * its parameters in its constructor and reads them again whenever doRule runs, so a changed value
 * takes effect at the next step. It works out either a number of deaths or a chance for an
 * individual, then kills through a PopulationCull built over the list it was given. Rules with a
 * death count add their kills after the culling is done, and doRule returns true even when there
 * was nothing to do.
 */
#include "engine/rules/population/cullingrules.h"

#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/quanttraitimp.h"
#include "engine/rules/deathcount.h"
#include "engine/rules/population/populationcull.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

// Upper bound for parameters that need no practical ceiling; it still fits in a float, whose
// largest value is about 3.4e38.
constexpr float kNoLimit = 1e37f;

// The quantitative trait a species-trait parameter names, or null.
Trait* quantitativeTrait(SpeciesTraitParameter* parameter)
{
    Trait* trait = parameter->getTrait();
    // A missing trait and one of another kind both give null, so callers need a single test.
    return trait && trait->getTraitType() == VARIABLE_QUANTITATIVE ? trait : nullptr;
}

} // namespace

CullingRule::~CullingRule()
{
    // The derived rules hold plain pointers to these parameters and must not delete them as well.
    deleteOwnParameters();
}

CullRandomPopRule::CullRandomPopRule(kelString name, kelString nickname, VisibleModel* model,
                                     Species* species)
    : CullingRule(std::move(name), std::move(nickname), model, species)
{
    mMaxSize = addFloatParameter("Max population size", false, 0.0f, 0.0f, 100.0f);
}

bool CullRandomPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    return asSimulationError([&] {
        const int most = stochasticRound(mMaxSize->getFloat());
        // The sign is tested before the cast, because a negative int would become a huge size_t.
        if (most < 0 || individuals.size() <= size_t(most))
            return true;
        PopulationCull cull(individuals, site);
        // The excess is at least 1 here: 25 individuals with a ceiling of 10 lose 15.
        cull.killRandom(int(individuals.size()) - most);
        return true;
    });
}

CullRandomProportionPopRule::CullRandomProportionPopRule(kelString name, kelString nickname,
                                                         VisibleModel* model, Species* species)
    : CullingRule(std::move(name), std::move(nickname), model, species)
{
    mProportion = addFloatParameter("Cull proportion", true, 0.0f, 1.0f, 0.0f);
}

bool CullRandomProportionPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    return asSimulationError([&] {
        // 30 individuals at a proportion of 0.25 give 7.5, so 7 or 8 die, the fraction being
        // settled by chance.
        const float share = float(individuals.size()) * mProportion->getFloat();
        const int count = stochasticRound(share);
        if (count > 0) {
            PopulationCull cull(individuals, site);
            cull.killRandom(count);
        }
        return true;
    });
}

KillRandomPopRule::KillRandomPopRule(kelString name, kelString nickname, VisibleModel* model,
                                     Species* species)
    : CullingRule(std::move(name), std::move(nickname), model, species)
{
    mNumber = addFloatParameter("Number to kill", true, 0.0f, kNoLimit, 0.0f);
}

bool KillRandomPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    return asSimulationError([&] {
        const float x = mNumber->getFloat();
        int count = 0;
        // From 1 upwards the fraction is dropped, so 2.9 kills two. Below 1 the value is a chance:
        // 0.3 kills one individual in about three steps out of ten, and 0 kills none.
        if (x >= 1.0f)
            count = wholePart(x);
        else if (x > kelTools::randomFloat())
            count = 1;
        else
            return true;
        PopulationCull cull(individuals, site);
        // A count equal to or above the list's length goes to killAll, so killRandom is asked only
        // for fewer than are present.
        if (individuals.size() > size_t(count))
            cull.killRandom(count);
        else
            cull.killAll();
        return true;
    });
}

RandomDeathRatePopRule::RandomDeathRatePopRule(kelString name, kelString nickname,
                                               VisibleModel* model, Species* species)
    : CullingRule(std::move(name), std::move(nickname), model, species)
{
    mRate = addFloatParameter("Death rate", true, 0.0f, kNoLimit, 0.0f);
    mPerNumber = addIntParameter("Per number of individuals", true, 0, 32767, 1);
    mTimestepFactor = addFloatParameter("Timestep factor", true, 0.0f, kNoLimit, 1.0f);
    mDeathCount = addSiteTraitParameter("Death count site trait");
    mVariance = addFloatParameter("Death rate variance", true, 0.0f, kNoLimit, 0.0f);
}

bool RandomDeathRatePopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    float rate = mRate->getFloat();
    const float variance = mVariance->getFloat();
    // A variance at or close to zero skips the draw and leaves the rate exactly as entered.
    if (variance > 1e-7f)
        rate = kelTools::randomGaussian(rate, variance);
    const float factor = mTimestepFactor->getFloat();
    const int32_t perNumber = mPerNumber->getInt();
    // A unit or a factor of 0 leaves no finite number of deaths: the rule
    // does nothing then.
    if (factor == 0.0f || perNumber == 0)
        return true;
    rate = rate / factor;
    const size_t n = individuals.size();
    // 200 individuals at a rate of 5 per 100 with a factor of 1 give 10 deaths. The Gaussian draw
    // can make the rate negative; the count is then not positive and nobody is killed.
    const int count = stochasticRound(float(n) * rate / float(perNumber));
    int killed = 0;
    if (count > 0 && n > 0) {
        PopulationCull cull(individuals, site);
        if (size_t(count) < n)
            cull.killRandom(count);
        else
            cull.killAll();
        killed = cull.killed();
    }
    // Reached with 0 when nobody died, but not after the early return for a zero factor or unit.
    addToDeathCount(SiteTraitRef::of(mDeathCount), killed);
    return true;
}

DeathRateByQuantTraitPopRule::DeathRateByQuantTraitPopRule(kelString name, kelString nickname,
                                                           VisibleModel* model, Species* species)
    : CullingRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Trait");
    mSlope = addFloatParameter("Slope", false, 0.0f, 0.0f, 0.0f);
    mIntercept = addFloatParameter("Intercept", false, 0.0f, 0.0f, 0.0f);
    mUseRange = addBoolParameter("Use range", false);
    mMin = addFloatParameter("Min trait value", false, 0.0f, 0.0f, 0.0f);
    mMax = addFloatParameter("Max trait value", false, 0.0f, 0.0f, 0.0f);
    mDeathCount = addSiteTraitParameter("Death count site trait");
}

bool DeathRateByQuantTraitPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    Trait* trait = quantitativeTrait(mTrait);
    // Without a quantitative trait the step ends here, before the death count is touched.
    if (!trait)
        return true;
    const float slope = mSlope->getFloat();
    const float intercept = mIntercept->getFloat();
    const bool useRange = mUseRange->getBool();
    const float low = mMin->getFloat();
    const float high = mMax->getFloat();
    int killed = 0;
    if (!individuals.empty()) {
        PopulationCull cull(individuals, site);
        for (IndividualImp* individual : individuals) {
            const float value = individual->getQuantTraitValue(trait);
            // Both ends of the range are included; individuals outside it are spared without a
            // random draw.
            if (useRange && (value < low || value > high))
                continue;
            // A trait value of 4 with slope 0.1 and intercept 0.2 gives a chance of 0.6. The
            // result is not clamped, so a negative one spares the individual.
            const float chance = value * slope + intercept;
            if (!(chance < kelTools::randomFloat()))
                cull.kill(individual);
        }
        killed = cull.killed();
    }
    addToDeathCount(SiteTraitRef::of(mDeathCount), killed);
    return true;
}

SelectiveCullingPopRule::SelectiveCullingPopRule(kelString name, kelString nickname,
                                                 VisibleModel* model, Species* species)
    : CullingRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Trait");
    mFraction = addFloatParameter("Fraction to cull", true, 0.0f, 1.0f, 0.5f);
    mSelectivity = addFloatParameter("Predator selectivity", false, 0.0f, 0.0f, 0.0f);
    mMinEat = addFloatParameter("Minimum eat probability", true, 0.0f, 1.0f, 0.0f);
    mMaxEat = addFloatParameter("Maximum eat probability", true, 0.0f, 1.0f, 1.0f);
    mInvert = addBoolParameter("Invert", false);
    mDeathCount = addSiteTraitParameter("Death count site trait");
}

bool SelectiveCullingPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    Trait* trait = quantitativeTrait(mTrait);
    auto* bounded = dynamic_cast<QuantTraitImp*>(trait);
    // dynamic_cast of a null pointer gives null, so this one test covers a missing trait, a wrong
    // kind and a trait without effective bounds.
    if (!bounded)
        return true;
    // The fraction is cut off, not rounded by chance: half of 15 individuals makes a target of 7.
    const int target = wholePart(float(individuals.size()) * mFraction->getFloat());
    if (target <= 0)
        return true;
    const float lo = bounded->getEffectiveMinValue();
    const float hi = bounded->getEffectiveMaxValue();
    const float selectivity = mSelectivity->getFloat();
    const float minEat = mMinEat->getFloat();
    const float maxEat = mMaxEat->getFloat();
    const bool invert = mInvert->getBool();
    PopulationCull cull(individuals, site);
    long attempts = 0;
    // The attempt limit ends the loop when low eat probabilities would keep the target out of
    // reach. An individual that was spared stays in the list and can be picked again.
    while (cull.killed() < target && !individuals.empty()
           && attempts < 1000L * long(individuals.size())) {
        const size_t index = randomPickIndex(individuals.size());
        const float value = individuals[index]->getQuantTraitValue(trait);
        float place = 0.0f;
        // In a range of 2 to 12, a value of 4 lies at 0.2, or at 0.8 when inverted. A range of
        // zero width keeps place at 0 and avoids dividing by zero.
        if (hi != lo)
            place = invert ? (hi - value) / (hi - lo) : (value - lo) / (hi - lo);
        // Selectivity is the exponent: 0 gives a chance of 1 everywhere in the range, 1 keeps the
        // place itself, and 2 turns 0.2 into 0.04.
        float chance = std::pow(place, selectivity);
        // The maximum is applied last, so it wins if the minimum is set above it.
        chance = std::min(std::max(chance, minEat), maxEat);
        if (!(chance < kelTools::randomFloat()))
            cull.killAt(index);
        ++attempts;
    }
    addToDeathCount(SiteTraitRef::of(mDeathCount), cull.killed());
    return true;
}

} // namespace Vantor
