// The rules that change one number each time they run: the individual's
// energy (cost of living, boost), a quantitative trait (constant or
// proportional change, limits) and a site trait of the individual's site.
// A trait the individual holds no value of is left alone.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/traitrulesupport.h"

namespace Vantor {

class BoolParameter;
class FloatParameter;
class SiteNumberMapParameter;
class SiteTraitParameter;
class SpeciesTraitParameter;
class StringParameter;

// "Cost of Living": takes the cost from the energy; with "Die at 0?" the
// individual dies when its energy, as read before this call's cost, is at
// most 0 (so it lives one call below 0). Guarded.
class CostOfLivingBehRule : public BehaviorRule
{
public:
    CostOfLivingBehRule(kelString name, kelString nickname, VisibleModel* model,
                        SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    FloatParameter* mCost;
    BoolParameter* mDieAtZero;
};

// "Boost Energy": adds to the energy. Guarded.
class BoostEnergyBehRule : public BehaviorRule
{
public:
    BoostEnergyBehRule(kelString name, kelString nickname, VisibleModel* model,
                       SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    FloatParameter* mAmount;
};

// "Constant Trait Change": adds "Constant", or a normal deviate around it
// whose standard deviation is "Variance" when that exceeds 1e-7. Only for a
// quantitative trait of the individual's own species. Guarded.
class ConstantTraitChangeBehRule : public BehaviorRule
{
public:
    ConstantTraitChangeBehRule(kelString name, kelString nickname, VisibleModel* model,
                               SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait;
    FloatParameter* mConstant;
    FloatParameter* mVariance;
};

// "Proportional Trait Change": multiplies by 1 + p, p the current model
// site's entry of "Site proportional change" or else "Proportional change".
class ProportionalTraitChangeBehRule : public BehaviorRule
{
public:
    ProportionalTraitChangeBehRule(kelString name, kelString nickname, VisibleModel* model,
                                   SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait;
    FloatParameter* mChange;
    SiteNumberMapParameter* mSiteChange;
};

// "Limit Trait": by the first letter of "Above or below?", A a lower limit
// "Constant", R the range "Minimum" .. "Constant", anything else an upper
// limit "Constant".
class LimitTraitBehRule : public BehaviorRule
{
public:
    LimitTraitBehRule(kelString name, kelString nickname, VisibleModel* model,
                      SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait;
    FloatParameter* mConstant;
    FloatParameter* mMinimum;
    StringParameter* mMode;
};

// "Change Site Trait Value": adds "Constant" to a trait of the current site,
// the parameter's trait or else the one named by "Trait name". Guarded.
class ChangeSiteTraitValueBehRule : public BehaviorRule
{
public:
    ChangeSiteTraitValueBehRule(kelString name, kelString nickname, VisibleModel* model,
                                SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SiteTraitParameter* mTrait;
    StringParameter* mTraitName;
    FloatParameter* mConstant;
    TraitByName mNamedTrait;
};

} // namespace Vantor
