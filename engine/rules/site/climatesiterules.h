// The site rules that compute physical quantities of a site for labs on
// planetary climate, plant water transport and the heat budget of an
// organism. Each writes its results into quantitative site traits; none
// guards its step. Arithmetic is single precision except where a formula
// is said to be done in double precision.
#pragma once

#include "engine/rules/site/siterule.h"

class kelFunction;

namespace Vantor {

class FloatParameter;
class IntParameter;
class SiteTraitParameter;
class StringParameter;

// "Black Body Temperature": the radiative equilibrium temperature of a
// planet from its star's output, its distance, albedo and absorption.
class BlackbodySiteRule : public OwningSiteRule
{
public:
    BlackbodySiteRule(kelString name, kelString nickname, VisibleModel* model, ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    FloatParameter* mSolarOutput;
    FloatParameter* mDistance;
    FloatParameter* mAlbedo;
    FloatParameter* mAbsorption;
    SiteTraitParameter* mTemperatureTrait;
    SiteTraitParameter* mAlbedoTrait;
    SiteTraitParameter* mAbsorptionTrait;
};

// "Albedo From Temperature": the ice-covered albedo at or below the
// ice-covered temperature, the ice-free one at or above the ice-free
// temperature, linear in between.
class AlbedoSiteRule : public OwningSiteRule
{
public:
    AlbedoSiteRule(kelString name, kelString nickname, VisibleModel* model, ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    SiteTraitParameter* mAlbedoTrait;
    SiteTraitParameter* mTemperatureTrait;
    FloatParameter* mTemperature;
    FloatParameter* mIceFreeAlbedo;
    FloatParameter* mIceFreeTemperature;
    FloatParameter* mIceCoveredAlbedo;
    FloatParameter* mIceCoveredTemperature;
};

// "Calculate 1 Var Function": the output trait becomes f(input) with the
// model function bound under "Function"; without one, or without its role
// "x", nothing is written.
class Calculate1VarFunctionSiteRule : public OwningSiteRule
{
public:
    Calculate1VarFunctionSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                  ModelSiteImp* site);
    void setFunction(kelString useName, kelFunction* function) override;
    void doRule(uint32_t timestep) override;

private:
    SiteTraitParameter* mInput;
    SiteTraitParameter* mOutput;
    kelFunction* mFunction = nullptr;
};

// "Calculate Water Potentials": soil, atmosphere and stem-segment water
// potentials of a plant and the resulting flow speed.
class CalculateWaterPotentialsSiteRule : public OwningSiteRule
{
public:
    // The humidity used in place of 0, whose logarithm has no value.
    static constexpr float kLowestHumidity = 1e-6f;

    CalculateWaterPotentialsSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                     ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    FloatParameter* mHumidity;
    FloatParameter* mSoilMoisture;
    FloatParameter* mOsmolarity;
    FloatParameter* mPsiPerSegment;
    IntParameter* mSegments;
    StringParameter* mSoilType;
    FloatParameter* mSlope;
    FloatParameter* mOffset;
    FloatParameter* mPoreOpening;
    FloatParameter* mConductivity;
    SiteTraitParameter* mOutputs[9];
};

// "Calculate Net Heat Gain": solar and metabolic heat minus radiation plus
// conduction and convection of a spherical object.
class CalculateNetHeatGainSiteRule : public OwningSiteRule
{
public:
    CalculateNetHeatGainSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                 ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    FloatParameter* mSolar;
    FloatParameter* mActivity;
    FloatParameter* mActivityCoeff;
    FloatParameter* mWind;
    FloatParameter* mTemperature;
    FloatParameter* mDiameter;
    FloatParameter* mConductance;
    FloatParameter* mConvection;
    FloatParameter* mObjectTemperature;
    SiteTraitParameter* mOutput;
};

// "Estimate Temperature": offset plus the climate sensitivity times the CO2
// and solar forcings relative to the first values seen since the last
// reset.
class EstimateTemperatureSiteRule : public OwningSiteRule
{
public:
    EstimateTemperatureSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                ModelSiteImp* site);
    void doRule(uint32_t timestep) override;
    // Forgets both first values.
    void resetRule() override;

private:
    SiteTraitParameter* mTemperature;
    SiteTraitParameter* mCO2;
    SiteTraitParameter* mTSI;
    FloatParameter* mOffset;
    FloatParameter* mSensitivity;
    FloatParameter* mCO2Multiplier;
    FloatParameter* mBenchmark;
    FloatParameter* mSolarMultiplier;
    bool mHasFirstCO2 = false;
    float mFirstCO2 = 0.0f;
    bool mHasFirstTSI = false;
    float mFirstTSI = 0.0f;
};

} // namespace Vantor
