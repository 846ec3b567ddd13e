// The rules of a plant or alga in a body of water: it takes nutrients out of
// its site, fixes carbon with sunlight that weakens with depth, and keeps
// carbon and up to three nutrients in fixed ratios, releasing the surplus.
// Amounts are quantitative traits found by name on the individual and on its
// site; the site holds concentrations, so an amount taken from it changes it
// by the amount divided by the site volume. Every rule answers true. A rule
// whose named amount, uptake or light value is missing changes nothing.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/traitrulesupport.h"

namespace Vantor {

class FloatParameter;
class SiteTraitParameter;
class StringParameter;

// One named amount held by the individual and by the site, both found by
// name once per species and site.
class NamedAmount
{
public:
    void setName(StringParameter* name) { mName = name; }
    // A name is given.
    bool present() const;
    bool readIndividual(IndividualImp* individual, float& value);
    bool readSite(SimulationSiteImp* site, float& value);
    Trait* individualTrait(IndividualImp* individual);
    Trait* siteTrait(SimulationSiteImp* site);

private:
    StringParameter* mName = nullptr;
    TraitByName mOnIndividual;
    TraitByName mOnSite;
};

// The site volume: the parameter's trait in its own model site's running
// site when both are set, else 1; false when that value is missing.
bool siteVolume(SiteTraitParameter* parameter, float& volume);

// The growth of the sunlight rules: min(max rate, rate × L × e^(−depth × k))
// with depth = surface − trunc(y).
struct SunlightGrowth
{
    SiteTraitParameter* sunlight = nullptr;
    SiteTraitParameter* attenuation = nullptr;
    FloatParameter* surface = nullptr;
    FloatParameter* rate = nullptr;
    FloatParameter* maximum = nullptr;

    bool growth(IndividualImp* individual, SimulationSiteImp* site, float& g) const;
};

// "Nutrient Uptake".
class NutrientUptakeBehaviorRule : public BehaviorRule
{
public:
    NutrientUptakeBehaviorRule(kelString name, kelString nickname, VisibleModel* model,
                               SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    StringParameter* mNutrientName;
    SiteTraitParameter* mUptake;
    SiteTraitParameter* mVolume;
    NamedAmount mNutrient;
};

// "Grow With Sunlight".
class GrowWithSunlightBehaviorRule : public BehaviorRule
{
public:
    GrowWithSunlightBehaviorRule(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    StringParameter* mCarbonName;
    SunlightGrowth mGrowth;
    NamedAmount mCarbon;
};

// "Enforce Stoichiometry".
class EnforceStoichiometryBehaviorRule : public BehaviorRule
{
public:
    EnforceStoichiometryBehaviorRule(kelString name, kelString nickname, VisibleModel* model,
                                     SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    StringParameter* mReferenceName;
    StringParameter* mNames[3];
    FloatParameter* mReferenceLuxury;
    FloatParameter* mLuxury[3];
    SiteTraitParameter* mVolume;
    FloatParameter* mRatio[3];
    FloatParameter* mMaxFixation;
    FloatParameter* mFixationCost;
    NamedAmount mReference;
    NamedAmount mNutrients[3];
};

// "Multi Nutrient Uptake".
class MultiNutrientUptakeBehaviorRule : public BehaviorRule
{
public:
    MultiNutrientUptakeBehaviorRule(kelString name, kelString nickname, VisibleModel* model,
                                    SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    StringParameter* mCarbonName;
    StringParameter* mNames[3];
    SiteTraitParameter* mUptake[3];
    FloatParameter* mLuxury[3];
    SunlightGrowth mGrowth;
    FloatParameter* mCarbonLuxury;
    SiteTraitParameter* mVolume;
    FloatParameter* mRatio[3];
    NamedAmount mCarbon;
    NamedAmount mNutrients[3];
};

} // namespace Vantor
