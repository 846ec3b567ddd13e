/*
 * Decides for one individual at a time whether it dies now, from a fixed chance, a trait, its age
 * or energy, its species' density, its place or a site trait. Constructors declare the parameters,
 * and doRule reads them at every call, so a changed setting counts from the next call on. A
 * missing trait or an unset value leaves the individual alive. A death goes through the inherited
 * kill, which records it, removes the individual and answers false. Offspring and replacements are
 * made before that, while the individual can still be read.
 */
#include "engine/rules/behavior/deathrules.h"

#include "engine/core/environment.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

using RuleActs::guarded;
using RuleActs::isUnset;

namespace {

// The parameter every chance rule declares, in [0, 1].
FloatParameter* addProbability(ParameterOwnerImp& owner, const char* name)
{
    return owner.addFloatParameter(name, true, 0.0f, 1.0f, 0.0f);
}

FloatParameter* addUnbounded(ParameterOwnerImp& owner, const char* name, float value = 0.0f)
{
    // The false switches the limits off, so the two zeros after it are not bounds; a default of
    // 100, as for "Maximum age", is accepted.
    return owner.addFloatParameter(name, false, 0.0f, 0.0f, value);
}

// The trait of the parameter when it names a species, a trait, and the kind.
Trait* traitOfKind(SpeciesTraitParameter* parameter, VariableType kind)
{
    if (!parameter->getSpecies())
        return nullptr;
    Trait* trait = parameter->getTrait();
    // A trait of another kind counts as no trait, so callers can read the value by kind after a
    // single null test.
    return trait && trait->getTraitType() == kind ? trait : nullptr;
}

bool chance(float probability)
{
    // A draw equal to the probability counts as a hit. The argument may lie outside 0 to 1, since
    // the linear rules pass their result unclamped.
    return kelTools::randomFloat() <= probability;
}

} // namespace

// By the time this body runs, the DeathRule constructor has declared the two shared parameters, so
// a rule's own always follow them. The qualified call needs an initParameters in every class, even
// an empty one: without it the name would resolve to the base version and declare the shared
// parameters twice.
#define VANTOR_DEATH_CONSTRUCTOR(Class)                                                            \
    Class::Class(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species)     \
        : DeathRule(std::move(name), std::move(nickname), model, species)                          \
    {                                                                                              \
        Class::initParameters();                                                                   \
    }

// ---- Probabilistic Death ----

VANTOR_DEATH_CONSTRUCTOR(ChanceDeathBehRule)

void ChanceDeathBehRule::initParameters()
{
    mProbability = addProbability(*this, "Probability of death");
}

bool ChanceDeathBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        if (chance(mProbability->getFloat()))
            return kill(individual, site);
        return true;
    });
}

// ---- Probabilistic Death and Regeneration ----

VANTOR_DEATH_CONSTRUCTOR(DeathRegenerationBehRule)

void DeathRegenerationBehRule::initParameters()
{
    mProbability = addProbability(*this, "Probability of death");
    mOffspring = addIntParameter("Number of offspring", true, 0, RuleActs::kMaxCount, 1);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
}

bool DeathRegenerationBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        // The test is turned round to leave early, and agrees with chance: only a draw above the
        // probability spares the individual.
        if (kelTools::randomFloat() > mProbability->getFloat())
            return true;
        // The value is clamped again although the parameter declares the same range, because a
        // negative count turned into size_t below would ask for an enormous vector.
        const int count = std::max(0, std::min(mOffspring->getInt(), RuleActs::kMaxCount));
        // One copy of the parent's position per offspring, so all of them start where the parent
        // stood. The member vector is refilled at each death and keeps its storage in between.
        mPositions.assign(size_t(count), individual->getPosition());
        const std::vector<IndividualImp*> clones = site->cloneIndividualAtPositions(
            individual, count, mPositions, mCopyTraits->getBool());
        // Age is reset whether or not trait values were copied; offspring that kept an old
        // parent's age could fall to an age rule at once.
        if (Trait* age = individual->getSpecies()->getAgeTrait()) {
            for (IndividualImp* clone : clones)
                clone->setQuantTraitValue(age, 0.0f);
        }
        // The parent goes last, because cloning and the species lookup above still read it.
        return kill(individual, site);
    });
}

// ---- Probabilistic Death by Discrete Trait ----

VANTOR_DEATH_CONSTRUCTOR(ChanceDeathDiscreteTraitBehRule)

void ChanceDeathDiscreteTraitBehRule::initParameters()
{
    mProbability = addProbability(*this, "Probability of death");
    mTrait = addSpeciesTraitParameter("Discrete trait");
    mStates = addStringVectorParameter("Allowed trait states");
}

bool ChanceDeathDiscreteTraitBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* trait = traitOfKind(mTrait, VARIABLE_DISCRETE);
    if (!trait)
        return true;
    // The state names are matched against this trait's states, so the test below compares indices
    // and not text.
    const DiscreteStateMatch& allowed = mAllowed.matchFor(trait, mStates->getStrings());
    const int state = individual->getDiscreteStateIndex(trait);
    // An unset state is turned away on its own, before the allowed list is consulted.
    if (state == allowed.unsetIndex() || !allowed.holds(state))
        return true;
    if (chance(mProbability->getFloat()))
        return kill(individual, site);
    return true;
}

// ---- Probabilistic Death by Quantitative Trait ----

VANTOR_DEATH_CONSTRUCTOR(ChanceDeathQuantTraitBehRule)

void ChanceDeathQuantTraitBehRule::initParameters()
{
    mTrait = addSpeciesTraitParameter("Trait");
    mSlope = addUnbounded(*this, "Slope");
    mIntercept = addUnbounded(*this, "Intercept");
    mUseRange = addBoolParameter("Use range", false);
    mMin = addUnbounded(*this, "Min trait value");
    mMax = addUnbounded(*this, "Max trait value");
}

bool ChanceDeathQuantTraitBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* trait = traitOfKind(mTrait, VARIABLE_QUANTITATIVE);
    if (!trait)
        return true;
    const float x = individual->getQuantTraitValue(trait);
    if (isUnset(x))
        return true;
    // Both ends belong to the range: with 2 and 5, values of 2 and 5 still face the chance and 5.1
    // does not. With "Use range" off the two limits are ignored.
    if (mUseRange->getBool() && (x < mMin->getFloat() || x > mMax->getFloat()))
        return true;
    // The chance is a straight line in the trait: slope 0.1 and intercept 0.05 give 0.35 at x = 3.
    // A result of 1 or more is passed on as it is, and so is a negative one, which no draw from 0
    // upwards can meet.
    if (chance(mSlope->getFloat() * x + mIntercept->getFloat()))
        return kill(individual, site);
    return true;
}

// ---- Probabilistic Death by Parasite ----

VANTOR_DEATH_CONSTRUCTOR(ChanceDeathParasiteBehRule)

void ChanceDeathParasiteBehRule::initParameters()
{
    mTrait = addSpeciesTraitParameter("Parasite trait");
    mInfected = addProbability(*this, "Infected death probability");
    mUninfected = addProbability(*this, "Uninfected death probability");
}

bool ChanceDeathParasiteBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* trait = traitOfKind(mTrait, VARIABLE_INDIVIDUAL);
    if (!trait)
        return true;
    // The list is copied, not referenced, because it is needed after the host has been killed.
    const std::vector<Individual*> parasites = individual->getIndividualTraitValue(trait);
    const float p = parasites.empty() ? mUninfected->getFloat() : mInfected->getFloat();
    if (!chance(p))
        return true;
    // The answer of kill is dropped here, since the parasites must still be removed before the
    // rule returns its own false.
    kill(individual, site);
    for (Individual* parasite : parasites) {
        // recordDeath may already have removed it as one of the host's
        // "Parasite traits".
        if (parasite->isAlive())
            site->deleteIndividual(parasite);
    }
    return false;
}

// ---- Energy Death ----

VANTOR_DEATH_CONSTRUCTOR(EnergyDeathBehRule)

void EnergyDeathBehRule::initParameters() {}

bool EnergyDeathBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        Trait* energy = individual->getSpecies()->getEnergyTrait();
        if (!energy)
            return true;
        const float value = individual->getQuantTraitValue(energy);
        // Energy of exactly 0 is already fatal. The unset test comes first so that an individual
        // whose energy was never set is not judged by the marker value.
        if (!isUnset(value) && value <= 0.0f)
            return kill(individual, site);
        return true;
    });
}

// ---- Age Death ----

VANTOR_DEATH_CONSTRUCTOR(AgeDeathBehRule)

void AgeDeathBehRule::initParameters()
{
    mMaxAge = addUnbounded(*this, "Maximum age", 100.0f);
}

bool AgeDeathBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        Trait* age = individual->getSpecies()->getAgeTrait();
        if (!age)
            return true;
        const float value = individual->getQuantTraitValue(age);
        // The maximum itself is survived: with 100, an individual dies at 101 but not at 100.
        if (!isUnset(value) && value > mMaxAge->getFloat())
            return kill(individual, site);
        return true;
    });
}

// ---- Density Dependent Death ----

VANTOR_DEATH_CONSTRUCTOR(DensityDepChanceDeathBehRule)

void DensityDepChanceDeathBehRule::initParameters()
{
    mMaxProbability = addProbability(*this, "Maximum probability of death");
    mTarget = addUnbounded(*this, "Target density");
    mThreshold = addUnbounded(*this, "Threshold density");
}

bool DensityDepChanceDeathBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        const kelRect bounds = site->getLandscapeBounds();
        const float area = (bounds.max.x - bounds.min.x) * (bounds.max.y - bounds.min.y);
        // No list for the species counts as zero individuals rather than as an error.
        SimulationSite::IndividualList* list = site->getIndividuals(individual->getSpecies());
        const float n = list ? float(list->size()) : 0.0f;
        const float density = n / area;
        // Below the threshold no random number is drawn; a density equal to it already carries a
        // risk.
        if (density < mThreshold->getFloat())
            return true;
        const float target = mTarget->getFloat();
        const float maximum = mMaxProbability->getFloat();
        // The chance rises in proportion to density up to the target, then stays flat. With
        // maximum 0.8 and target 2, density 1 gives 0.8 / 2 * 1 = 0.4 and density 3 gives 0.8. For
        // a density of 0 or more, a target of 0 takes the flat branch, so the division never sees
        // it.
        const float p = density >= target ? maximum : maximum / target * density;
        if (chance(p))
            return kill(individual, site);
        return true;
    });
}

// ---- Trait Threshold Death ----

VANTOR_DEATH_CONSTRUCTOR(TraitThresholdDeathBehRule)

void TraitThresholdDeathBehRule::initParameters()
{
    mTrait = addSpeciesTraitParameter("Death trait");
    mValue = addUnbounded(*this, "Trait value");
    mAbove = addBoolParameter("Above Max?", true);
}

bool TraitThresholdDeathBehRule::beyondThreshold(IndividualImp* individual) const
{
    // Shared by the certain and the probabilistic threshold rule, so both agree on what counts as
    // beyond; an unset value never does.
    const float x = RuleActs::quantValue(individual, mTrait->getTrait());
    if (isUnset(x))
        return false;
    // The threshold itself counts in both directions.
    return mAbove->getBool() ? x >= mValue->getFloat() : x <= mValue->getFloat();
}

bool TraitThresholdDeathBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        if (beyondThreshold(individual))
            return kill(individual, site);
        return true;
    });
}

// ---- Trait Threshold Probabilistic Death ----

TraitThresholdProbDeathBehRule::TraitThresholdProbDeathBehRule(kelString name, kelString nickname,
                                                               VisibleModel* model,
                                                               SpeciesImp* species)
    : TraitThresholdDeathBehRule(std::move(name), std::move(nickname), model, species)
{
    // The base constructors have already declared the shared parameters and then the threshold
    // ones, so this call adds just the probability.
    TraitThresholdProbDeathBehRule::initParameters();
}

void TraitThresholdProbDeathBehRule::initParameters()
{
    mProbability = addProbability(*this, "Probability of death");
}

bool TraitThresholdProbDeathBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        // The draw happens only once the threshold is passed, so other individuals use up no
        // random number. The comparison is strict, unlike chance: a draw equal to the probability
        // spares the individual.
        if (beyondThreshold(individual) && kelTools::randomFloat() < mProbability->getFloat())
            return kill(individual, site);
        return true;
    });
}

// ---- Site Trait Dependent Death ----

VANTOR_DEATH_CONSTRUCTOR(SiteTraitDepDeathBehRule)

void SiteTraitDepDeathBehRule::initParameters()
{
    mTrait = addSiteTraitParameter("Death trait");
    mTraitName = addStringParameter("Death trait name", false, nullptr, "");
    mValueA = addUnbounded(*this, "Trait value A");
    mChanceA = addUnbounded(*this, "Value A chance death");
    mValueB = addUnbounded(*this, "Trait value B");
    mChanceB = addUnbounded(*this, "Value B chance death");
    mReplacement = addSpeciesParameter("Species");
}

bool SiteTraitDepDeathBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        Trait* trait = mTrait->getTrait();
        // The trait parameter takes precedence; the name is looked up in the model site only when
        // that parameter gives no trait.
        if (!trait)
            trait = mNamedTrait.in(site->getModelSite(), mTraitName->getString());
        // Using kUnset for a missing trait lets one test cover both no trait and no value.
        const float x = trait ? site->getQuantTraitValue(trait) : RuleActs::kUnset;
        if (isUnset(x))
            return true;
        // The chance follows the line through (A, chance A) and (B, chance B). With A = 0 at 0.1
        // and B = 10 at 0.5, a site value of 5 gives 0.4 / 10 * 5 + 0.1 = 0.3.
        const float a = mValueA->getFloat();
        const float b = mValueB->getFloat();
        const float chanceA = mChanceA->getFloat();
        // Two equal points give no line; the chance at A holds throughout.
        const float p = a == b ? chanceA : (mChanceB->getFloat() - chanceA) / (b - a) * (x - a) + chanceA;
        // The line runs on past both points without clamping: in that example 30 gives 1.3 and -5
        // gives -0.1. The negated form also spares the individual when the result is not a number,
        // because such a comparison is false.
        if (!(kelTools::randomFloat() < p))
            return true;
        // The replacement is created before the kill because it takes its position from the dying
        // individual. The cast relies on the chosen species really being a SpeciesImp. Without a
        // species the death simply leaves no successor.
        if (Species* replacement = mReplacement->getSpecies())
            site->createNewIndividual(static_cast<SpeciesImp*>(replacement),
                                      individual->getPosition(), GENDER_NONE, false);
        return kill(individual, site);
    });
}

// ---- Chance Death in Rect ----

VANTOR_DEATH_CONSTRUCTOR(ChanceDeathInRectBehRule)

void ChanceDeathInRectBehRule::initParameters()
{
    mMinX = addUnbounded(*this, "Min X");
    mMaxX = addUnbounded(*this, "Max X");
    mMinY = addUnbounded(*this, "Min Y");
    mMaxY = addUnbounded(*this, "Max Y");
    mProbability = addProbability(*this, "Probability of death");
}

bool ChanceDeathInRectBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    // The arguments go in as both x limits, then both y limits, not as two corners. Building the
    // rectangle at each call keeps it in step with the parameters.
    const kelRect rect(mMinX->getFloat(), mMaxX->getFloat(), mMinY->getFloat(), mMaxY->getFloat(),
                       true);
    if (!rect.contains(individual->getPosition()))
        return true;
    if (chance(mProbability->getFloat()))
        return kill(individual, site);
    return true;
}

// ---- Chance Death in Discrete Environment ----

VANTOR_DEATH_CONSTRUCTOR(ChanceDeathInDiscreteEnvBehRule)

void ChanceDeathInDiscreteEnvBehRule::initParameters()
{
    mProbability = addProbability(*this, "Probability of death");
    mEnvironment = addEnvironmentParameter("Environment");
    mStates = addStringVectorParameter("Death states");
}

bool ChanceDeathInDiscreteEnvBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Environment* environment = mEnvironment->getEnvironment();
    // Only a discrete environment has states to compare, so one of another kind never kills.
    if (!environment || environment->getEnvVariableType() != VARIABLE_DISCRETE)
        return true;
    // The state is looked up at the individual's own coordinates, so the risk changes as it moves.
    if (!mDeathStates.holdsAt(site, environment, mStates->getStrings(), individual->getX(),
                              individual->getY()))
        return true;
    if (chance(mProbability->getFloat()))
        return kill(individual, site);
    return true;
}

// ---- Age-Specific Death Chance ----

VANTOR_DEATH_CONSTRUCTOR(AgeSpecificDeathChanceBehRule)

void AgeSpecificDeathChanceBehRule::initParameters()
{
    mProbabilities = addDoubleVectorParameter("Death probabilities", true, 10, 0.0, 1.0);
    mClassSize = addIntParameter("Age class size", true, 1, RuleActs::kMaxCount, 1);
    mTimestepFactor = addFloatParameter("Timestep factor", true, 0.0f, 1e37f, 1.0f);
}

bool AgeSpecificDeathChanceBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        Trait* age = individual->getSpecies()->getAgeTrait();
        const float factor = mTimestepFactor->getFloat();
        // The factor is a divisor further down, so 0 must stop here; written this way, the test
        // also rejects a value that is not a number.
        if (!age || !(factor > 0.0f))
            return true;
        const float value = individual->getQuantTraitValue(age);
        if (isUnset(value))
            return true;
        // Age is cut into classes of equal width: age 7 with class size 3 gives 2.33, truncated to
        // class 2, which is the third probability.
        const double index = std::trunc(double(value) / double(mClassSize->getInt()));
        const std::vector<double>& probabilities = mProbabilities->getValues();
        // The index stays a double until it has passed this test, because converting a negative,
        // oversized or non-numeric value to size_t would be undefined. Ages past the last class
        // carry no risk from this rule.
        if (!(index >= 0.0) || index >= double(probabilities.size()))
            return true;
        // Dividing spreads a class's risk over several steps: 0.2 with a factor of 4 gives 0.05
        // per call. A factor below 1 raises the chance instead, so 0.2 with 0.5 gives 0.4.
        const float p = float(probabilities[size_t(index)]) / factor;
        if (chance(p))
            return kill(individual, site);
        return true;
    });
}

} // namespace Vantor
