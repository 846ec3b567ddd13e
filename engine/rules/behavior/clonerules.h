// The clone rules: an individual makes copies of itself, a fixed expected
// number, the same with a probability of reproducing, an expected number
// from an age-specific fertility table, a logistic density-dependent number,
// or a number that depends on a threshold trait whose value (and up to five
// others) is split between parent and clones. doRule answers false when the
// individual died in the step.
#pragma once

#include "engine/rules/behavior/reproductionrule.h"

namespace Vantor {

class DoubleVectorParameter;
class IntParameter;

// "Simple Clone".
class SimpleCloneBehRule : public ReproductionBehRule
{
public:
    SimpleCloneBehRule(kelString name, kelString nickname, VisibleModel* model,
                       SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

protected:
    // Steps 2 and 3 of the rule: the expected number of clones, then the
    // energy split.
    bool cloneExpected(IndividualImp* individual, SimulationSiteImp* site);

    FloatParameter* mNumber = nullptr;
    FloatParameter* mDistance = nullptr;
    BoolParameter* mCopyTraits = nullptr;
    FloatParameter* mTimestepFactor = nullptr;
    Offspring mOffspring;
};

// "Probabilistic Clone": as "Simple Clone" when U <= "Probability of
// reproducing".
class ChanceCloneBehRule : public SimpleCloneBehRule
{
public:
    ChanceCloneBehRule(kelString name, kelString nickname, VisibleModel* model,
                       SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    FloatParameter* mProbability = nullptr;
};

// "Age-Specific Clone".
class AgeSpecificCloneBehRule : public ReproductionBehRule
{
public:
    AgeSpecificCloneBehRule(kelString name, kelString nickname, VisibleModel* model,
                            SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    DoubleVectorParameter* mRates = nullptr;
    IntParameter* mClassSize = nullptr;
    FloatParameter* mDistance = nullptr;
    BoolParameter* mCopyTraits = nullptr;
    FloatParameter* mTimestepFactor = nullptr;
    Offspring mOffspring;
};

// "Density Dependent Clone". A "Carrying capacity" of 0 makes nothing.
class DensityDependentCloneBehRule : public ReproductionBehRule
{
public:
    DensityDependentCloneBehRule(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    FloatParameter* mNumber = nullptr;
    IntParameter* mCapacity = nullptr;
    FloatParameter* mVariance = nullptr;
    SiteTraitParameter* mVarianceTrait = nullptr;
    FloatParameter* mDistance = nullptr;
    BoolParameter* mCopyTraits = nullptr;
    Offspring mOffspring;
};

// "Trait Threshold Clone".
class ThresholdCloneBehRule : public ReproductionBehRule
{
public:
    static constexpr int kSplitTraits = 5;

    ThresholdCloneBehRule(kelString name, kelString nickname, VisibleModel* model,
                          SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mCloneTrait = nullptr;
    FloatParameter* mNumber = nullptr;
    FloatParameter* mDistance = nullptr;
    BoolParameter* mCopyTraits = nullptr;
    SpeciesTraitParameter* mSplitTraits[kSplitTraits] = {};
    Offspring mOffspring;
};

} // namespace Vantor
