// The salmon behaviour rules that compute a fish's realized phenotypes and
// grow it: "Calc Realized Trait Vals", "Juvenile Growth", "Salmon Growth"
// and "Adjust Degree Days". Each acts on the one fish it is given and
// answers true, so the rules after it still run. A fish whose species has no
// salmon parameter block is left as it is by the phenotype rule.
#pragma once

#include "engine/core/textreading.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/ruleacts.h"
#include "engine/rules/salmon/salmonmetaparameter.h"

namespace Vantor {

class FloatParameter;
class SiteTraitParameter;
class SpeciesTraitParameter;
class StringParameter;

#define VANTOR_SALMON_BEHAVIOR_RULE(Class)                                                         \
public:                                                                                            \
    Class(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);           \
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

// "Calc Realized Trait Vals": Z = A + R plus, for every influencer, its slope
// (A + R of the slope) times the environmental value ("Linear") or the value
// held to [Parameter1, Parameter2] ("Truncated_Linear").
class CalcRealizedTraitValsBehRule : public BehaviorRule
{
    VANTOR_SALMON_BEHAVIOR_RULE(CalcRealizedTraitValsBehRule)
    // The plastic response to e of one influencer function, by its form or
    // by the text that names it.
    static float plasticResponse(SalmonMetaParameter::PlasticForm form, float slope, float e,
                                 float parameter1, float parameter2);
    static float plasticResponse(const kelString& function, float slope, float e, float parameter1,
                                 float parameter2);

private:
    SalmonBlockCache mBlock;
};

// "Juvenile Growth": size becomes S * (1 + r * exp(k * DD)) ^ age.
class JuvenileGrowthRule : public BehaviorRule
{
    VANTOR_SALMON_BEHAVIOR_RULE(JuvenileGrowthRule)
private:
    SpeciesTraitParameter* mDegreeDays;
    FloatParameter* mRate;
    FloatParameter* mExponent;
    SpeciesTraitParameter* mSize;
};

// "Salmon Growth": the increase t * max(g, 0) plus x ^ e * s * t for each
// site variable not named "None"; size and increase trait are written.
class SalmonGrowthRule : public BehaviorRule
{
    VANTOR_SALMON_BEHAVIOR_RULE(SalmonGrowthRule)
private:
    SpeciesTraitParameter* mRate;
    StringParameter* mVariable1;
    StringParameter* mVariable2;
    SpeciesTraitParameter* mSize;
    SpeciesTraitParameter* mIncrease;
    SpeciesTraitParameter* mTime;
    FloatParameter* mSlope1;
    FloatParameter* mSlope2;
    FloatParameter* mExponent1;
    FloatParameter* mExponent2;
    TraitByName mVariable1Trait;
    TraitByName mVariable2Trait;
    // Whether a variable's name is "None", worked out once per text.
    TextReading<bool> mVariable1None{&namesNoVariable};
    TextReading<bool> mVariable2None{&namesNoVariable};
    static bool namesNoVariable(const kelString& name);
};

// "Adjust Degree Days": D - V * (n - T), n the integer part of T plus 1 for
// T > 0, takes back the part of the step's increment V the fish has not
// lived yet.
class AdjustDegreeDaysBehRule : public BehaviorRule
{
    VANTOR_SALMON_BEHAVIOR_RULE(AdjustDegreeDaysBehRule)
private:
    SpeciesTraitParameter* mDependent;
    SiteTraitParameter* mSiteTrait;
    SpeciesTraitParameter* mSpeciesTrait;
    StringParameter* mSiteTraitName;
    SpeciesTraitParameter* mTime;
    TraitByName mNamedSiteTrait;
};

} // namespace Vantor
