// The population rules that remove individuals of their species from a site
// in one time step: a ceiling on the number, a proportion, a number, a death
// rate, a death chance set by a quantitative trait, and a predator that
// selects on a trait. Each acts on the filtered copy its framework hands it
// and kills through the site; none keeps state between steps. The rules with
// a "Death count site trait" add the number they killed to that trait.
#pragma once

#include "engine/rules/population/populationrule.h"

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IntParameter;
class SiteTraitParameter;
class SpeciesTraitParameter;

// Every rule here: the framework's constructor arguments, parameters
// declared in the constructor (deleted with the rule).
class CullingRule : public PopulationRule
{
public:
    ~CullingRule() override;

protected:
    using PopulationRule::PopulationRule;
};

// "Cull Population at Random": kills at random down to "Max population
// size" (stochastically rounded; a negative size spares everyone).
class CullRandomPopRule : public CullingRule
{
public:
    static constexpr const char* kName = "Cull Population at Random";
    CullRandomPopRule(kelString name, kelString nickname, VisibleModel* model, Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    FloatParameter* mMaxSize;
};

// "Cull Proportion at Random": kills the stochastically rounded share
// "Cull proportion" of the list at random.
class CullRandomProportionPopRule : public CullingRule
{
public:
    static constexpr const char* kName = "Cull Proportion at Random";
    CullRandomProportionPopRule(kelString name, kelString nickname, VisibleModel* model,
                                Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    FloatParameter* mProportion;
};

// "Kill Random Individuals": "Number to kill" individuals (its integer part;
// below 1 the chance of killing one), every one when the list is no longer.
class KillRandomPopRule : public CullingRule
{
public:
    static constexpr const char* kName = "Kill Random Individuals";
    KillRandomPopRule(kelString name, kelString nickname, VisibleModel* model, Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    FloatParameter* mNumber;
};

// "Random Death Rate": n × rate / "Per number of individuals" deaths, the
// rate drawn around "Death rate" when its variance is set and divided by
// "Timestep factor". A zero unit or factor kills nobody.
class RandomDeathRatePopRule : public CullingRule
{
public:
    static constexpr const char* kName = "Random Death Rate";
    RandomDeathRatePopRule(kelString name, kelString nickname, VisibleModel* model,
                           Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    FloatParameter* mRate;
    IntParameter* mPerNumber;
    FloatParameter* mTimestepFactor;
    SiteTraitParameter* mDeathCount;
    FloatParameter* mVariance;
};

// "Death Rate by Quantitative Trait": each individual dies with the chance
// value × "Slope" + "Intercept" (optionally only inside a trait range).
class DeathRateByQuantTraitPopRule : public CullingRule
{
public:
    static constexpr const char* kName = "Death Rate by Quantitative Trait";
    DeathRateByQuantTraitPopRule(kelString name, kelString nickname, VisibleModel* model,
                                 Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mTrait;
    FloatParameter* mSlope;
    FloatParameter* mIntercept;
    BoolParameter* mUseRange;
    FloatParameter* mMin;
    FloatParameter* mMax;
    SiteTraitParameter* mDeathCount;
};

// "Selective Culling": a predator that picks at random and eats with a
// chance rising (or, inverted, falling) with the trait's place in its range,
// until "Fraction to cull" of the list is eaten or 1000 attempts per member
// were made.
class SelectiveCullingPopRule : public CullingRule
{
public:
    static constexpr const char* kName = "Selective Culling";
    SelectiveCullingPopRule(kelString name, kelString nickname, VisibleModel* model,
                            Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mTrait;
    FloatParameter* mFraction;
    FloatParameter* mSelectivity;
    FloatParameter* mMinEat;
    FloatParameter* mMaxEat;
    BoolParameter* mInvert;
    SiteTraitParameter* mDeathCount;
};

} // namespace Vantor
