// The site rules of the salmon and climate-change models. The climate rules
// build and drive series of site traits: a yearly climate trend with noise
// ("Set Climate Change Trait"), whole per-step series built at step 0 ("Set
// Climate Change Values Array"), a trait read from such a series ("Set Trait
// From List By Time"), a seasonal average ("Average Trait Timeperiod") and a
// running sum ("Add Trait Values"). The salmon rules turn a temperature file
// and the fish of one stage into site traits: "Calculate Egg Development
// Time", "Calculate Salmon Density Dependence", "Store Salmon Density", and
// "Calculate Spawning Ne", which declares its traits and does nothing.
//
// Rules with a "Timesteps per year" that defaults to 0 report a year below
// one step once when they are loaded and then do nothing at their steps.
// The temperature file is found inside the experiment or lab folder only;
// one that cannot be read is reported once and the output is left alone.
#pragma once

#include "engine/rules/behavior/ruleacts.h"
#include "engine/rules/site/siterule.h"

#include <vector>

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IntParameter;
class SiteTraitParameter;
class SpeciesTraitParameter;
class StringParameter;

// A site rule with a year length that must be at least one step.
class YearSiteRule : public OwningSiteRule
{
public:
    bool loadParameters(const std::vector<kelXMLElement*>& parameterElements,
                        LoadContext& context) override;

protected:
    using OwningSiteRule::OwningSiteRule;
    // Declared by each rule at its place in its own order.
    IntParameter* mYear = nullptr;
};

#define VANTOR_SALMON_SITE_RULE(Class)                                                             \
public:                                                                                            \
    Class(kelString name, kelString nickname, VisibleModel* model, ModelSiteImp* site);            \
    void doRule(uint32_t timestep) override;

class SetClimateChangeTraitSiteRule : public YearSiteRule
{
    VANTOR_SALMON_SITE_RULE(SetClimateChangeTraitSiteRule)
private:
    SiteTraitParameter* mTrait;
    FloatParameter* mRate;
    FloatParameter* mVariance;
    SiteTraitParameter* mEnvironment;
    FloatParameter* mEnvironmentVariance;
    FloatParameter* mCorrelation;
};

class SetClimateChangeValuesArraySiteRule : public YearSiteRule
{
    VANTOR_SALMON_SITE_RULE(SetClimateChangeValuesArraySiteRule)
private:
    SiteTraitParameter* mEnvironment1;
    FloatParameter* mVariance1Env;
    SiteTraitParameter* mEnvironment2;
    FloatParameter* mVariance2Env;
    SiteTraitParameter* mClimate;
    FloatParameter* mRate;
    FloatParameter* mVariance;
    FloatParameter* mCorrelation1;
    FloatParameter* mCorrelation2;
    FloatParameter* mCorrelation12;
};

class SetTraitFromListByTimeSiteRule : public OwningSiteRule
{
    VANTOR_SALMON_SITE_RULE(SetTraitFromListByTimeSiteRule)
private:
    SiteTraitParameter* mTrait;
    SiteTraitParameter* mList;
};

class AverageTraitTimePeriodSiteRule : public YearSiteRule
{
    VANTOR_SALMON_SITE_RULE(AverageTraitTimePeriodSiteRule)
private:
    SiteTraitParameter* mInput;
    SiteTraitParameter* mOutput;
    IntParameter* mStart;
    IntParameter* mEnd;
    float mSum = 0.0f;
};

class AddTraitValuesSiteRule : public OwningSiteRule
{
    VANTOR_SALMON_SITE_RULE(AddTraitValuesSiteRule)
private:
    SiteTraitParameter* mIncrement;
    SiteTraitParameter* mTarget;
};

class CalculateEggDevelopmentTimeSiteRule : public YearSiteRule
{
    VANTOR_SALMON_SITE_RULE(CalculateEggDevelopmentTimeSiteRule)
    // A x B ^ (the mean of the window's temperatures) at the steps the rule
    // acts on; false at the others.
    static bool valueAt(const std::vector<float>& series, uint32_t t, int32_t stepsPerYear,
                        int32_t start, int32_t end, int32_t advance, float a, float b,
                        float& value);

private:
    StringParameter* mFilename;
    IntParameter* mStart;
    IntParameter* mEnd;
    IntParameter* mAdvance;
    FloatParameter* mA;
    FloatParameter* mB;
    SiteTraitParameter* mOutput;
    std::vector<float> mSeries;
    bool mLoaded = false;
};

class CalculateSalmonDensityDependenceSiteRule : public YearSiteRule
{
    VANTOR_SALMON_SITE_RULE(CalculateSalmonDensityDependenceSiteRule)
private:
    IntParameter* mTimestep;
    IntParameter* mMigration;
    FloatParameter* mEmergence;
    IntParameter* mCapacity;
    FloatParameter* mProductivity;
    SpeciesTraitParameter* mStage;
    StringParameter* mStageName;
    SiteTraitParameter* mOutput;
};

class StoreSalmonDensitySiteRule : public OwningSiteRule
{
    VANTOR_SALMON_SITE_RULE(StoreSalmonDensitySiteRule)
private:
    SpeciesTraitParameter* mStage;
    StringParameter* mStageName;
    SiteTraitParameter* mOutput;
};

class CalculateSpawningNeSiteRule : public OwningSiteRule
{
    VANTOR_SALMON_SITE_RULE(CalculateSpawningNeSiteRule)
};

// The fish of the stage trait's species in the site whose stage is exactly
// stage; 0 when the trait is unset or not discrete.
int countInStage(SimulationSiteImp* site, SpeciesTraitParameter* stageTrait, const kelString& stage);

} // namespace Vantor
