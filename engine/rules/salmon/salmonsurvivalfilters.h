// The salmon survival filters: behaviour rules that compute a fish's chance
// of surviving this run of the rule from its own trait or a site trait, draw
// one uniform number u and let the fish pass (true) when the survival is
// above u, or kill it in its site (false, no death record).
//
// Site maps take the entry of the fish's current model site; the missing
// entries are named per rule. A width of 0 in the stabilizing filters gives
// survival 0 away from the optimum (the exponent is minus infinity) and the
// base at it; a year below one step leaves the juvenile filters' fish alone.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/ruleacts.h"
#include "engine/rules/functionvalue.h"

namespace Vantor {

class FloatParameter;
class IntParameter;
class SiteParameter;
class SiteNumberMapParameter;
class SiteTraitParameter;
class SpeciesTraitParameter;
class StringParameter;

// The shared step: survival s, one draw, pass or kill.
class SurvivalFilterRule : public BehaviorRule
{
public:
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

protected:
    using BehaviorRule::BehaviorRule;
    // The fish's survival in its site; false when the rule does not act on
    // this fish (it then lives and nothing is drawn).
    virtual bool survival(IndividualImp* individual, SimulationSiteImp* site, float& s) = 0;

    // The fish's "Trait" value when that names a trait, else the site's
    // value of "Site trait".
    static float traitOrSite(IndividualImp* individual, SimulationSiteImp* site,
                             SpeciesTraitParameter* trait, SiteTraitParameter* siteTrait);
    static float siteEntry(const SiteNumberMapParameter* map, SimulationSiteImp* site,
                           float missing);
};

#define VANTOR_SURVIVAL_FILTER(Class)                                                              \
public:                                                                                            \
    Class(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);           \
                                                                                                   \
protected:                                                                                         \
    bool survival(IndividualImp* individual, SimulationSiteImp* site, float& s) override;

// "Linear Survival Filter": base + slope * x.
class LinearSurvivalFilterRule : public SurvivalFilterRule
{
    VANTOR_SURVIVAL_FILTER(LinearSurvivalFilterRule)
private:
    FloatParameter* mBase;
    FloatParameter* mSlope;
    SpeciesTraitParameter* mTrait;
    SiteTraitParameter* mSiteTrait;
};

// "Site Linear Survival Filter": base + slope * x from site maps (missing 1, 1).
class SiteLinearSurvivalFilterRule : public SurvivalFilterRule
{
    VANTOR_SURVIVAL_FILTER(SiteLinearSurvivalFilterRule)
private:
    SiteNumberMapParameter* mBase;
    SiteNumberMapParameter* mSlope;
    SpeciesTraitParameter* mTrait;
    SiteTraitParameter* mSiteTrait;
};

// "Exponential Survival Filter": exp(k * z), k the site's "Exponent trait"
// or "Exponent".
class ExponentialSurvivalFilterRule : public SurvivalFilterRule
{
    VANTOR_SURVIVAL_FILTER(ExponentialSurvivalFilterRule)
protected:
    float exponent(SimulationSiteImp* site) const;
    SiteTraitParameter* mExponentTrait;
    FloatParameter* mExponent;
    SpeciesTraitParameter* mTrait;
};

// "Site Exponential Survival Filter": exp(k * z), k from the site map (missing 0).
class SiteExponentialSurvivalFilterRule : public SurvivalFilterRule
{
    VANTOR_SURVIVAL_FILTER(SiteExponentialSurvivalFilterRule)
private:
    SiteNumberMapParameter* mExponent;
    SpeciesTraitParameter* mTrait;
};

// "Inverse Exponential Survival Filter": 1 - b * exp(k * z).
class InverseExponentialSurvivalFilterRule : public SurvivalFilterRule
{
    VANTOR_SURVIVAL_FILTER(InverseExponentialSurvivalFilterRule)
private:
    SiteTraitParameter* mExponentTrait;
    FloatParameter* mExponent;
    FloatParameter* mBase;
    SpeciesTraitParameter* mTrait;
};

// "Quadratic Survival Filter": A - B * x + C * x^2.
class QuadraticSurvivalFilterRule : public SurvivalFilterRule
{
    VANTOR_SURVIVAL_FILTER(QuadraticSurvivalFilterRule)
private:
    FloatParameter* mA;
    FloatParameter* mB;
    FloatParameter* mC;
    SpeciesTraitParameter* mTrait;
    SiteTraitParameter* mSiteTrait;
};

// "Stabilizing Selection Filter": base * exp(-(z - c)^2 / (2 w^2)), c the
// optimum plus the site's environmental modifier.
class StabilizingSelectionFilterRule : public SurvivalFilterRule
{
    VANTOR_SURVIVAL_FILTER(StabilizingSelectionFilterRule)
public:
    static float gaussian(float base, float value, float optimum, float width);

protected:
    struct Undeclared {};
    // For the juvenile filter, which declares in its own order.
    StabilizingSelectionFilterRule(kelString name, kelString nickname, VisibleModel* model,
                                   SpeciesImp* species, Undeclared);
    // "Base probability of survival" to "Environmental modifier trait name".
    void declareCommon();
    float modifier(SimulationSiteImp* site);
    FloatParameter* mBase = nullptr;
    FloatParameter* mOptimum = nullptr;
    FloatParameter* mWidth = nullptr;
    SiteTraitParameter* mModifierTrait = nullptr;
    StringParameter* mModifierName = nullptr;
    SpeciesTraitParameter* mTrait = nullptr;
    TraitByName mNamedModifier;
};

// The three site maps of the site variants (missing: base 1, optimum 0,
// width 1).
struct SiteStabilizingMaps {
    SiteNumberMapParameter* base = nullptr;
    SiteNumberMapParameter* optimum = nullptr;
    SiteNumberMapParameter* width = nullptr;
    void declare(ParameterOwnerImp& owner);
};

// "Site Stabilizing Selection Filter".
class SiteStabilizingSelectionFilterRule : public StabilizingSelectionFilterRule
{
    VANTOR_SURVIVAL_FILTER(SiteStabilizingSelectionFilterRule)
private:
    SiteStabilizingMaps mMaps;
};

// "Stabilizing Selection Juvenile Filter": the same curve over the emergence
// time m = (t mod Y) + d - z, reduced by Y while above Y.
class StabilizingSelectionJuvenileFilterRule : public StabilizingSelectionFilterRule
{
    VANTOR_SURVIVAL_FILTER(StabilizingSelectionJuvenileFilterRule)
public:
    static float emergence(uint32_t t, int32_t stepsPerYear, float development, float z);

protected:
    using StabilizingSelectionFilterRule::StabilizingSelectionFilterRule;
    bool emergenceOf(IndividualImp* individual, SimulationSiteImp* site, float& m);
    SiteTraitParameter* mDevelopment = nullptr;
    SpeciesTraitParameter* mDevelopmentSpecies = nullptr;
    IntParameter* mYear = nullptr;
};

// "Site Stabilizing Selection Juvenile Filter".
class SiteStabilizingSelectionJuvenileFilterRule : public StabilizingSelectionJuvenileFilterRule
{
    VANTOR_SURVIVAL_FILTER(SiteStabilizingSelectionJuvenileFilterRule)
private:
    SiteStabilizingMaps mMaps;
};

// "Density Dependent Death Filter": q = the maximum when the density of the
// fish's species in its site reaches the target, else maximum * density /
// target; the fish dies when q >= u. Guarded.
class DensityDepDeathFilterRule : public SurvivalFilterRule
{
    VANTOR_SURVIVAL_FILTER(DensityDepDeathFilterRule)
public:
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    FloatParameter* mMaximum;
    FloatParameter* mTarget;
};

// "Salmon Survival Filter": s is the value of a bound function of x (as in
// the linear filter) and, when "Second trait" names a trait, y = the fish's
// value of it. "Survival function 2" serves the fish in the site of "Site"
// when it is bound, "Survival function" every other fish. Only functions of
// float value are taken; a fish with no function to serve it lives.
class SalmonSurvivalFilterRule : public SurvivalFilterRule
{
    VANTOR_SURVIVAL_FILTER(SalmonSurvivalFilterRule)
public:
    void setFunction(kelString useName, kelFunction* function) override;
    void bindFunction(kelString useName, kelFunction* function, kelStringVector& errors) override;

private:
    // The function with its two roles, each found once per binding of the
    // function's roles.
    struct Bound {
        kelFunction* function = nullptr;
        FunctionRole x{"x"};
        FunctionRole y{"y"};
    };
    // Why the function may not serve the use name, or empty when it may.
    static kelString refusal(const kelString& useName, kelFunction* function);

    SpeciesTraitParameter* mTrait;
    SiteTraitParameter* mSiteTrait;
    SpeciesTraitParameter* mSecondTrait;
    SiteParameter* mSite;
    Bound mFirst;
    Bound mSecond;
};

} // namespace Vantor
