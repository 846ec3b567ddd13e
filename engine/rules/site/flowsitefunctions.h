// The site functions that move amounts between site traits: constant and
// decaying flows between two stores, nutrient pools with inputs, leaching
// and uptake by the individuals of a species, and a global carbon cycle
// between atmosphere, ocean, soils and vegetation. Each constructor sizes
// its variables and declares its parameters, then its variables.
//
// "Flow site trait" variables accumulate: their rate is the flow moved, so
// after integration they hold the total amount moved. The carbon cycle's
// flow traits are not variables: they grow once per step by the fluxes of
// the state the step started from.
#pragma once

#include "engine/rules/site/sitefunction.h"

namespace Vantor {

class FloatParameter;
class SpeciesParameter;

// The simple flows: f moved from "Source site trait" to "Destination site
// trait", counted in "Flow site trait".
class SimpleFlowFunction : public SiteFunction
{
public:
    enum Variable { kSource, kDestination, kFlow, kVariables };

    void computeDerivatives(const float* values, float* derivatives) override;

protected:
    SimpleFlowFunction(kelString name, kelString nickname, VisibleModel* model,
                       ModelSiteImp* site);
    // Declares the three variables (after the kind's parameters).
    void addFlowVariables();
    virtual float flow(float source, float destination) = 0;
};

// "Constant Change": f = "Constant".
class ConstantChangeFunction : public SimpleFlowFunction
{
public:
    ConstantChangeFunction(kelString name, kelString nickname, VisibleModel* model,
                           ModelSiteImp* site);
    void initParameters() override;

private:
    float flow(float source, float destination) override;
    FloatParameter* mConstant = nullptr;
};

// "Exponential Decay": f = "Decay rate" × source.
class ExpDecayFunction : public SimpleFlowFunction
{
public:
    ExpDecayFunction(kelString name, kelString nickname, VisibleModel* model, ModelSiteImp* site);
    void initParameters() override;

private:
    float flow(float source, float destination) override;
    FloatParameter* mRate = nullptr;
};

// "Variable Decay with Threshold": below the threshold store T the rate
// falls with the store (r · x/T · x), above it f = r · x.
class VariableDecayThresholdFunction : public SimpleFlowFunction
{
public:
    VariableDecayThresholdFunction(kelString name, kelString nickname, VisibleModel* model,
                                   ModelSiteImp* site);
    void initParameters() override;

private:
    float flow(float source, float destination) override;
    FloatParameter* mRate = nullptr;
    FloatParameter* mThreshold = nullptr;
};

// "Two Store Logistic Flow": logistic growth of the destination with a
// capacity set by the source, never more than the source holds.
class TwoStoreLogisticFlowFunction : public SimpleFlowFunction
{
public:
    TwoStoreLogisticFlowFunction(kelString name, kelString nickname, VisibleModel* model,
                                 ModelSiteImp* site);
    void initParameters() override;

private:
    float flow(float source, float destination) override;
    FloatParameter* mRate = nullptr;
    FloatParameter* mMinCapacity = nullptr;
    FloatParameter* mCapacityCoefficient = nullptr;
};

// "Nutrient Pool": dN = A − S · N.
class NutrientPoolFunction : public SiteFunction
{
public:
    NutrientPoolFunction(kelString name, kelString nickname, VisibleModel* model,
                         ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mAddition = nullptr;
    FloatParameter* mSubtraction = nullptr;
};

// "Nutrient Cycle A": a pool fed by a draining source.
class NutrientCycleAFunction : public SiteFunction
{
public:
    NutrientCycleAFunction(kelString name, kelString nickname, VisibleModel* model,
                           ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mAddition = nullptr;
    FloatParameter* mSubtraction = nullptr;
    FloatParameter* mSourceFactor = nullptr;
};

// "Soil Nutrient Leach": soil nutrient leached at the vegetated or the bare
// rate into a destination store.
class SoilNutrientLeachFunction : public SiteFunction
{
public:
    SoilNutrientLeachFunction(kelString name, kelString nickname, VisibleModel* model,
                              ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mLeachVegetated = nullptr;
    FloatParameter* mLeachBare = nullptr;
    SpeciesParameter* mVegetation = nullptr;
    SiteTraitParameter* mArea = nullptr;
    FloatParameter* mThresholdDensity = nullptr;
    SiteTraitParameter* mDestinationSize = nullptr;
};

// "Tree Soil Precipitation Nitrogen": nitrogen in precipitation split
// between soil and trees (all to the soil without trees).
class TreeSoilPrecipNFunction : public SiteFunction
{
public:
    TreeSoilPrecipNFunction(kelString name, kelString nickname, VisibleModel* model,
                            ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    SpeciesParameter* mTrees = nullptr;
    FloatParameter* mNitrogen = nullptr;
    FloatParameter* mAbsorbed = nullptr;
    SiteTraitParameter* mPrecipitation = nullptr;
};

// "Nutrient Uptake": Michaelis-Menten uptake by each individual of a species.
class NutrientUptakeFunction : public SiteFunction
{
public:
    NutrientUptakeFunction(kelString name, kelString nickname, VisibleModel* model,
                           ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mUptakeRate = nullptr;
    FloatParameter* mUptakeK = nullptr;
    SpeciesParameter* mSpecies = nullptr;
    SiteTraitParameter* mVolumeTrait = nullptr;
    FloatParameter* mVolume = nullptr;
};

// "Nutrient Recycling": a fixed loss per individual of a species.
class NutrientRecyclingFunction : public SiteFunction
{
public:
    NutrientRecyclingFunction(kelString name, kelString nickname, VisibleModel* model,
                              ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    SpeciesParameter* mSpecies = nullptr;
    FloatParameter* mLoss = nullptr;
    FloatParameter* mRatio = nullptr;
    SiteTraitParameter* mVolumeTrait = nullptr;
};

// "Multi Nutrient Uptake Stoichiometry": two or three Michaelis-Menten
// uptakes tied to fixed ratios.
class MultiNutrientUptakeStoichiometryFunction : public SiteFunction
{
public:
    MultiNutrientUptakeStoichiometryFunction(kelString name, kelString nickname,
                                             VisibleModel* model, ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    SpeciesParameter* mSpecies = nullptr;
    SiteTraitParameter* mVolumeTrait = nullptr;
    FloatParameter* mVolume = nullptr;
    FloatParameter* mRatio[3] = {};
    FloatParameter* mUptakeRate[3] = {};
    FloatParameter* mUptakeK[3] = {};
};

// "Global Carbon Cycle": atmosphere, surface and deep ocean, soils and
// vegetation, driven by fossil fuel use and land-use change.
class CarbonCycleFunction : public SiteFunction
{
public:
    enum Variable { kAtmosphere, kSurfaceOcean, kDeepOcean, kSoils, kTerrestrial, kFossilUse,
                    kLandUse, kVariables };
    enum Flux { kAtmToSO, kSOToAtm, kSOToDO, kDOToSO, kTerrToSoils, kSoilsToAtm,
                kPhotosynthesis, kPlantRespiration, kWildfire, kFluxes };

    CarbonCycleFunction(kelString name, kelString nickname, VisibleModel* model,
                        ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;
    // Each flow trait that names a quantitative trait grows by its flux.
    void addStepFlows(const float* startState) override;

    // The nine fluxes in flow-trait order, and the rates, at a state.
    void fluxes(const float* values, float out[kFluxes], float rates[kVariables]);

private:
    enum Constant { kBiopump, kFossilFactor, kLandSink, kSedimentation, kSOToAtmC, kSOToAtmB,
                    kSOToAtmE, kTerrToAtmC, kTerrToAtmB, kTerrToAtmE, kAtmToSOC, kAtmToSOB,
                    kAtmToSOE, kTerrToSoilsRate, kSoilsToAtmC, kSoilsToAtmB, kSoilsToAtmE,
                    kPhotoC, kPhotoB, kPhotoE, kRespC, kRespB, kRespE, kOceanMixing,
                    kSOToDORate, kDOToSORate, kConstants };
    float value(Constant c) const;
    float powerLaw(Constant coefficient, float store) const;

    FloatParameter* mConstants[kConstants] = {};
    SiteTraitParameter* mFlowTraits[kFluxes] = {};
};

} // namespace Vantor
