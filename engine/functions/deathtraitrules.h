// The death and trait-setting behaviour rules: two that kill the focal
// individual (by chance, or when a trait crosses a threshold), three that
// write trait values, and one that charges the individual for living. A rule
// that kills returns false, so a parent stops its walk for this individual;
// a rule that finds no trait of the kind it needs, or an individual of
// another species, does nothing and succeeds. None runs subrules.
#pragma once

#include "engine/functions/behaviorrulemf.h"
#include "engine/population/discretestatematch.h"

namespace Vantor {

class ProbabilisticDeathRuleMF : public BehaviorRuleMF
{
public:
    ProbabilisticDeathRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    FloatInput mProbability;
    BoolInput mForSurvival;
};

class TraitThresholdDeathRuleMF : public BehaviorRuleMF
{
public:
    TraitThresholdDeathRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    SpeciesTraitInput mTrait;
    FloatInput mThreshold;
    CompareTypeInput mKind;
};

class SetQuantTraitRuleMF : public BehaviorRuleMF
{
public:
    SetQuantTraitRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    FloatInput mValue;
    SpeciesTraitInput mTrait;
};

class SetDiscreteTraitRuleMF : public BehaviorRuleMF
{
public:
    SetDiscreteTraitRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    StringInput mValue;
    SpeciesTraitInput mTrait;
    DiscreteTraitState mState;
};

// Sets the trait of each neighbour of the trait's species with the
// probability (one draw per such neighbour, in list order).
class SetNeighborTraitRuleMF : public BehaviorRuleMF
{
public:
    SetNeighborTraitRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    SpeciesTraitInput mTrait;
    StringInput mDiscreteValue;
    DiscreteTraitState mDiscreteState;
    FloatInput mQuantValue;
    FloatInput mProbability;
    IndividualVectorInput mNeighbors;
};

// Takes "energy cost" from the individual's "Energy" trait; with "dies if
// no energy?" the individual dies when it has none left (0 or less).
class CostOfLivingRuleMF : public BehaviorRuleMF
{
public:
    CostOfLivingRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    FloatInput mCost;
    BoolInput mDies;
};

} // namespace Vantor
