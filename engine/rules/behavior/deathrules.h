// The death rules that decide an individual's death from its own trait
// values, its age, its energy, the density of its species, the place where
// it stands or a site trait. Each declares its parameters after the two of
// DeathRule and overrides doRule: true while the individual lives; a death is
// DeathRule::kill (the death recorded, the individual killed, false).
//
// A random decision takes one fresh uniform draw U only at the point where
// the rule needs it, so a rule that lets the individual live before that
// point draws nothing. A trait value the individual (or site) holds no value
// of leaves the individual alive, as does a "Timestep factor" of 0.
#pragma once

#include "engine/rules/behavior/deathrule.h"
#include "engine/environment/discretestateset.h"
#include "engine/population/discretestatematch.h"

namespace Vantor {

class BoolParameter;
class DoubleVectorParameter;
class EnvironmentParameter;
class FloatParameter;
class IntParameter;
class SiteTraitParameter;
class SpeciesParameter;
class SpeciesTraitParameter;
class StringVectorParameter;

#define VANTOR_DEATH_RULE_BODY(Class)                                                              \
public:                                                                                            \
    Class(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);           \
    void initParameters() override;                                                                \
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

// "Probabilistic Death": dies when U <= "Probability of death".
class ChanceDeathBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(ChanceDeathBehRule)
private:
    FloatParameter* mProbability = nullptr;
};

// "Probabilistic Death and Regeneration": when U <= "Probability of death"
// the individual is replaced by "Number of offspring" clones at its place
// (their "Age" set to 0 when the species has one), then dies.
class DeathRegenerationBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(DeathRegenerationBehRule)
private:
    FloatParameter* mProbability = nullptr;
    IntParameter* mOffspring = nullptr;
    BoolParameter* mCopyTraits = nullptr;
    std::vector<kelPosition> mPositions;
};

// "Probabilistic Death by Discrete Trait": an individual whose state of the
// discrete trait is one of "Allowed trait states" dies when U <= p.
class ChanceDeathDiscreteTraitBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(ChanceDeathDiscreteTraitBehRule)
private:
    FloatParameter* mProbability = nullptr;
    SpeciesTraitParameter* mTrait = nullptr;
    StringVectorParameter* mStates = nullptr;
    DiscreteTraitStates mAllowed;
};

// "Probabilistic Death by Quantitative Trait": dies when U <= slope * x +
// intercept (not clamped), x the trait's value, optionally only for x in
// ["Min trait value", "Max trait value"].
class ChanceDeathQuantTraitBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(ChanceDeathQuantTraitBehRule)
private:
    SpeciesTraitParameter* mTrait = nullptr;
    FloatParameter* mSlope = nullptr;
    FloatParameter* mIntercept = nullptr;
    BoolParameter* mUseRange = nullptr;
    FloatParameter* mMin = nullptr;
    FloatParameter* mMax = nullptr;
};

// "Probabilistic Death by Parasite": the infected or uninfected probability
// by whether the individual-kind trait lists any parasite; a dying host takes
// its parasites (of that trait) with it.
class ChanceDeathParasiteBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(ChanceDeathParasiteBehRule)
private:
    SpeciesTraitParameter* mTrait = nullptr;
    FloatParameter* mInfected = nullptr;
    FloatParameter* mUninfected = nullptr;
};

// "Energy Death": dies at an energy of 0 or less.
class EnergyDeathBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(EnergyDeathBehRule)
};

// "Age Death": dies when its age is greater than "Maximum age".
class AgeDeathBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(AgeDeathBehRule)
private:
    FloatParameter* mMaxAge = nullptr;
};

// "Density Dependent Death": at or above "Threshold density" of its species
// per unit area, dies with a probability rising linearly to the maximum at
// "Target density".
class DensityDepChanceDeathBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(DensityDepChanceDeathBehRule)
private:
    FloatParameter* mMaxProbability = nullptr;
    FloatParameter* mTarget = nullptr;
    FloatParameter* mThreshold = nullptr;
};

// "Trait Threshold Death": dies when the trait's value is at least (with
// "Above Max?") or at most "Trait value".
class TraitThresholdDeathBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(TraitThresholdDeathBehRule)
protected:
    // Whether the individual's value passes the threshold; false for a value
    // it does not hold.
    bool beyondThreshold(IndividualImp* individual) const;

    SpeciesTraitParameter* mTrait = nullptr;
    FloatParameter* mValue = nullptr;
    BoolParameter* mAbove = nullptr;
};

// "Trait Threshold Probabilistic Death": the same test, then dies when
// U < "Probability of death".
class TraitThresholdProbDeathBehRule : public TraitThresholdDeathBehRule
{
    VANTOR_DEATH_RULE_BODY(TraitThresholdProbDeathBehRule)
private:
    FloatParameter* mProbability = nullptr;
};

// "Site Trait Dependent Death": dies when U < the line through (A, chance A)
// and (B, chance B) at the site trait's value; with "Species" set a new
// individual of that species takes the dead one's place.
class SiteTraitDepDeathBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(SiteTraitDepDeathBehRule)
private:
    SiteTraitParameter* mTrait = nullptr;
    StringParameter* mTraitName = nullptr;
    FloatParameter* mValueA = nullptr;
    FloatParameter* mChanceA = nullptr;
    FloatParameter* mValueB = nullptr;
    FloatParameter* mChanceB = nullptr;
    SpeciesParameter* mReplacement = nullptr;
    TraitByName mNamedTrait;
};

// "Chance Death in Rect": inside the rectangle (borders included) dies when
// U <= "Probability of death".
class ChanceDeathInRectBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(ChanceDeathInRectBehRule)
private:
    FloatParameter* mMinX = nullptr;
    FloatParameter* mMaxX = nullptr;
    FloatParameter* mMinY = nullptr;
    FloatParameter* mMaxY = nullptr;
    FloatParameter* mProbability = nullptr;
};

// "Chance Death in Discrete Environment": on one of "Death states" of the
// discrete environment dies when U <= "Probability of death".
class ChanceDeathInDiscreteEnvBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(ChanceDeathInDiscreteEnvBehRule)
private:
    FloatParameter* mProbability = nullptr;
    EnvironmentParameter* mEnvironment = nullptr;
    StringVectorParameter* mStates = nullptr;
    DiscreteStateSet mDeathStates;
};

// "Age-Specific Death Chance": the probability of the individual's age
// class, divided by "Timestep factor"; beyond the last class it lives.
class AgeSpecificDeathChanceBehRule : public DeathRule
{
    VANTOR_DEATH_RULE_BODY(AgeSpecificDeathChanceBehRule)
private:
    DoubleVectorParameter* mProbabilities = nullptr;
    IntParameter* mClassSize = nullptr;
    FloatParameter* mTimestepFactor = nullptr;
};

#undef VANTOR_DEATH_RULE_BODY

} // namespace Vantor
