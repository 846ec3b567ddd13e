// The site rules that write site traits directly: set a value once or
// periodically, add to a value, move or copy a value between traits, count
// species into a trait, draw a normal number or a random discrete state.
// Every parameter is read afresh in each step; none keeps state between
// steps. Each runs its whole step guarded: an engine error keeps its text,
// any other failure becomes "Simulation error".
#pragma once

#include "engine/rules/site/siterule.h"

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IntParameter;
class SiteTraitParameter;
class SpeciesNumberMapParameter;
class SpeciesParameter;
class SpeciesTraitParameter;
class StringParameter;

// The common part: deletes the declared parameters, runs the guarded step.
class TraitSettingSiteRule : public SiteRule
{
public:
    ~TraitSettingSiteRule() override;
    void doRule(uint32_t timestep) final;

protected:
    using SiteRule::SiteRule;
    virtual void doGuardedRule(uint32_t timestep) = 0;
};

// "Set Trait Value": writes "Value" from "First timestep" on, every step or,
// with a period p of 1 or more, in the steps whose remainder by p is the
// first time step (first 2, period 5: 2, 7, 12 ...).
class SetTraitValueSiteRule : public TraitSettingSiteRule
{
public:
    SetTraitValueSiteRule(kelString name, kelString nickname, VisibleModel* model,
                          ModelSiteImp* site);

private:
    void doGuardedRule(uint32_t timestep) override;
    SiteTraitParameter* mTrait;
    FloatParameter* mValue;
    IntParameter* mFirst;
    IntParameter* mPeriod;
};

// "Initialize Trait Value": writes "Value" in the one step "Timestep".
class InitializeTraitValueSiteRule : public TraitSettingSiteRule
{
public:
    InitializeTraitValueSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                 ModelSiteImp* site);

private:
    void doGuardedRule(uint32_t timestep) override;
    SiteTraitParameter* mTrait;
    FloatParameter* mValue;
    IntParameter* mTimestep;
};

// "Add To Trait Value": adds "Value" (or the value of the site trait named
// by "Independent site trait name") to a trait of the rule's own site.
class AddToTraitValueSiteRule : public TraitSettingSiteRule
{
public:
    AddToTraitValueSiteRule(kelString name, kelString nickname, VisibleModel* model,
                            ModelSiteImp* site);

private:
    void doGuardedRule(uint32_t timestep) override;
    StringParameter* mTraitName;
    SiteTraitParameter* mTrait;
    StringParameter* mIndependentName;
    FloatParameter* mValue;
};

// "Move Trait Value": empties one quantitative trait into another.
class MoveTraitValueSiteRule : public TraitSettingSiteRule
{
public:
    MoveTraitValueSiteRule(kelString name, kelString nickname, VisibleModel* model,
                           ModelSiteImp* site);

private:
    void doGuardedRule(uint32_t timestep) override;
    SiteTraitParameter* mFrom;
    SiteTraitParameter* mTo;
};

// "Copy Trait": the source's value times "Scaling factor" into the
// destination trait in the source's site.
class CopyTraitSiteRule : public TraitSettingSiteRule
{
public:
    CopyTraitSiteRule(kelString name, kelString nickname, VisibleModel* model,
                      ModelSiteImp* site);

private:
    void doGuardedRule(uint32_t timestep) override;
    SiteTraitParameter* mFrom;
    SiteTraitParameter* mTo;
    FloatParameter* mScaling;
};

// "Add Species Count To Trait Value": adds scaled counts (or a trait's sum)
// of individuals in the rule's own site to a trait of that site.
class AddSpeciesCountToTraitValueSiteRule : public TraitSettingSiteRule
{
public:
    AddSpeciesCountToTraitValueSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                        ModelSiteImp* site);

private:
    void doGuardedRule(uint32_t timestep) override;
    SiteTraitParameter* mTrait;
    SpeciesParameter* mSpecies;
    FloatParameter* mScaling;
    SpeciesNumberMapParameter* mFactors;
    SpeciesTraitParameter* mMultiplier;
};

// "Set Trait Value From Species Populations": "Constant" plus scaled counts.
class SetTraitValueFromPopulationSiteRule : public TraitSettingSiteRule
{
public:
    SetTraitValueFromPopulationSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                        ModelSiteImp* site);

private:
    void doGuardedRule(uint32_t timestep) override;
    SiteTraitParameter* mTrait;
    SpeciesNumberMapParameter* mFactors;
    FloatParameter* mConstant;
};

// "Normal Random Number": a normal draw plus a linear trend in time, written
// or added.
class NormalRandomNumberSiteRule : public TraitSettingSiteRule
{
public:
    NormalRandomNumberSiteRule(kelString name, kelString nickname, VisibleModel* model,
                               ModelSiteImp* site);

private:
    void doGuardedRule(uint32_t timestep) override;
    FloatParameter* mMean;
    FloatParameter* mVariance;
    FloatParameter* mSlope;
    SiteTraitParameter* mTrait;
    BoolParameter* mAdd;
};

// "Pick Random Discrete Trait Value": every "Timestep period" steps, one of
// the trait's states at random. A period of 0 and a trait without states
// draw nothing.
class PickRandDiscreteTraitSitRule : public TraitSettingSiteRule
{
public:
    PickRandDiscreteTraitSitRule(kelString name, kelString nickname, VisibleModel* model,
                                 ModelSiteImp* site);

private:
    void doGuardedRule(uint32_t timestep) override;
    IntParameter* mPeriod;
    SiteTraitParameter* mTrait;
};

} // namespace Vantor
