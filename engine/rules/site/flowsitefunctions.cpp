/*
 * Computes rates of change for stores held in site traits, such as nutrient and carbon pools. Each
 * class sets its number of variables, registers its constants and binds every variable index to a
 * named trait; computeDerivatives then reads the state with x and writes rates with setRate under
 * the same indices, so the numbering must agree in both places. Flows between two stores share
 * SimpleFlowFunction, which turns the single value of a subclass's flow into three rates. The
 * other classes balance their stores themselves, several of them scaling by the number of
 * individuals in the site.
 */
#include "engine/rules/site/flowsitefunctions.h"

#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/rules/sitetraitref.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

// A rate constant: a float without a range.
FloatParameter* addRate(ParameterOwnerImp& owner, const char* name, float defaultValue)
{
    return owner.addFloatParameter(name, false, 0.0f, 0.0f, defaultValue);
}

// The value of a site-trait parameter that names a site and a trait (any
// kind when anyKind, else quantitative only), or 1.
float valueOrOne(SiteTraitParameter* parameter, bool anyKind)
{
    // 1 is the neutral factor: callers multiply or divide by the result, so an unset area or
    // volume leaves the figure unscaled.
    const SiteTraitRef ref = SiteTraitRef::of(parameter);
    const bool usable = anyKind ? ref.valid() : ref.isQuantitative();
    return usable ? ref.get() : 1.0f;
}

// Michaelis-Menten uptake per individual at concentration c, never negative.
float uptake(float maximum, float c, float k)
{
    // Uptake is half the maximum at c == k; with maximum 2, c 3 and k 1 it is 6 / 4 = 1.5. If c
    // and k are both 0 the quotient is NaN, and std::max with 0 as its first argument then returns
    // 0, so the order of the arguments matters.
    return std::max(0.0f, maximum * c / (c + k));
}

} // namespace

SimpleFlowFunction::SimpleFlowFunction(kelString name, kelString nickname, VisibleModel* model,
                                       ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(kVariables);
}

void SimpleFlowFunction::addFlowVariables()
{
    // Subclasses call this last in initParameters, so their own constants are registered before
    // the three variables.
    addFunctionVariable("Source site trait", kSource);
    addFunctionVariable("Destination site trait", kDestination);
    addFunctionVariable("Flow site trait", kFlow);
}

void SimpleFlowFunction::computeDerivatives(const float* values, float* derivatives)
{
    // What leaves the source enters the destination, so these two rates sum to 0. The third
    // variable gathers the same flow as a running total. A negative flow moves material the other
    // way and lowers that total.
    const float f = flow(x(values, kSource), x(values, kDestination));
    setRate(derivatives, kSource, -f);
    setRate(derivatives, kDestination, f);
    setRate(derivatives, kFlow, f);
}

ConstantChangeFunction::ConstantChangeFunction(kelString name, kelString nickname,
                                               VisibleModel* model, ModelSiteImp* site)
    : SimpleFlowFunction(std::move(name), std::move(nickname), model, site)
{
    // Each concrete class makes this call itself: while the base constructor runs, the derived
    // part does not exist yet and its parameters cannot be set.
    initParameters();
}

void ConstantChangeFunction::initParameters()
{
    mConstant = addRate(*this, "Constant", 1.0f);
    addFlowVariables();
}

float ConstantChangeFunction::flow(float, float)
{
    // The flow ignores both stores, so it is the same for an empty source as for a full one; a
    // negative constant reverses it.
    return mConstant->getFloat();
}

ExpDecayFunction::ExpDecayFunction(kelString name, kelString nickname, VisibleModel* model,
                                   ModelSiteImp* site)
    : SimpleFlowFunction(std::move(name), std::move(nickname), model, site)
{
    initParameters();
}

void ExpDecayFunction::initParameters()
{
    mRate = addRate(*this, "Decay rate", 1.0f);
    addFlowVariables();
}

float ExpDecayFunction::flow(float source, float)
{
    // The flow is in proportion to the source: a rate of 0.1 takes 20 from a store of 200 and 10
    // from a store of 100, per unit of time.
    return mRate->getFloat() * source;
}

VariableDecayThresholdFunction::VariableDecayThresholdFunction(kelString name, kelString nickname,
                                                               VisibleModel* model,
                                                               ModelSiteImp* site)
    : SimpleFlowFunction(std::move(name), std::move(nickname), model, site)
{
    initParameters();
}

void VariableDecayThresholdFunction::initParameters()
{
    mRate = addRate(*this, "Maximum decay rate", 1.0f);
    mThreshold = addRate(*this, "Threshold store", 1.0f);
    addFlowVariables();
}

float VariableDecayThresholdFunction::flow(float source, float)
{
    const float rate = mRate->getFloat();
    const float threshold = mThreshold->getFloat();
    // Below the threshold the rate itself shrinks with the store, so the flow falls with its
    // square: rate 0.5, threshold 10 and source 4 give 0.5 * 4 / 10 * 4 = 0.8 instead of 2. Both
    // formulas agree at the threshold, so there is no jump. The test also ensures that the
    // threshold is above 0 before the division.
    if (source > 0.0f && source < threshold)
        return rate * source / threshold * source;
    return rate * source;
}

TwoStoreLogisticFlowFunction::TwoStoreLogisticFlowFunction(kelString name, kelString nickname,
                                                           VisibleModel* model, ModelSiteImp* site)
    : SimpleFlowFunction(std::move(name), std::move(nickname), model, site)
{
    initParameters();
}

void TwoStoreLogisticFlowFunction::initParameters()
{
    mRate = addRate(*this, "Flow rate", 1.0f);
    mMinCapacity = addRate(*this, "Minimum carrying capacity", 1.0f);
    mCapacityCoefficient = addRate(*this, "Carrying capacity coefficient", 1.0f);
    addFlowVariables();
}

float TwoStoreLogisticFlowFunction::flow(float source, float destination)
{
    // The source sets how much the destination can hold: coefficient 0.5, source 100 and minimum
    // 10 give a capacity of 60. With rate 0.1 and destination 30 the growth is 0.1 * 30 * (1 - 30
    // / 60) = 1.5.
    const float capacity = mCapacityCoefficient->getFloat() * source + mMinCapacity->getFloat();
    const float growth = mRate->getFloat() * destination * (1.0f - destination / capacity);
    // Growth is capped at the amount in the source. A destination above a positive capacity makes
    // it negative for a positive rate, and material flows back.
    return std::min(source, growth);
}

NutrientPoolFunction::NutrientPoolFunction(kelString name, kelString nickname, VisibleModel* model,
                                           ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(1);
    initParameters();
}

void NutrientPoolFunction::initParameters()
{
    mAddition = addRate(*this, "Addition rate", 1.0f);
    mSubtraction = addRate(*this, "Subtraction rate", 1.0f);
    addFunctionVariable("Nutrient trait", 0);
}

void NutrientPoolFunction::computeDerivatives(const float* values, float* derivatives)
{
    // With a positive subtraction rate the pool settles where both terms cancel: addition 2 and
    // subtraction 0.5 lead to 2 / 0.5 = 4.
    setRate(derivatives, 0, mAddition->getFloat() - mSubtraction->getFloat() * x(values, 0));
}

NutrientCycleAFunction::NutrientCycleAFunction(kelString name, kelString nickname,
                                               VisibleModel* model, ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(2);
    initParameters();
}

void NutrientCycleAFunction::initParameters()
{
    mAddition = addRate(*this, "Addition rate", 1.0f);
    mSubtraction = addRate(*this, "Subtraction rate", 1.0f);
    mSourceFactor = addRate(*this, "Source factor", 0.01f);
    addFunctionVariable("Nutrient trait", 0);
    addFunctionVariable("Nutrient source trait", 1);
}

void NutrientCycleAFunction::computeDerivatives(const float* values, float* derivatives)
{
    // The same amount leaves the source and enters the nutrient, so it is computed once. A source
    // of 200 at factor 0.01 gives 2; only the addition and subtraction terms change the total.
    const float fromSource = mSourceFactor->getFloat() * x(values, 1);
    setRate(derivatives, 0,
            fromSource + mAddition->getFloat() - mSubtraction->getFloat() * x(values, 0));
    setRate(derivatives, 1, -fromSource);
}

SoilNutrientLeachFunction::SoilNutrientLeachFunction(kelString name, kelString nickname,
                                                     VisibleModel* model, ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(3);
    initParameters();
}

void SoilNutrientLeachFunction::initParameters()
{
    mLeachVegetated = addRate(*this, "Leach rate (vegetation)", 0.01f);
    mLeachBare = addRate(*this, "Leach rate (no vegetation)", 0.02f);
    mVegetation = addSpeciesParameter("Vegetation species");
    mArea = addSiteTraitParameter("Vegetation area trait");
    mThresholdDensity = addFloatParameter("Threshold vegetation density", true, 0.0f, 1e37f, 0.01f);
    mDestinationSize = addSiteTraitParameter("Destination size trait");
    addFunctionVariable("Soil nutrient trait", 0);
    addFunctionVariable("Leach destination trait", 1);
    addFunctionVariable("Flow site trait", 2);
}

void SoilNutrientLeachFunction::computeDerivatives(const float* values, float* derivatives)
{
    const float count = countInSite(mVegetation->getSpecies());
    const float area = valueOrOne(mArea, false);
    // Soil counts as bare with no plants or with a density below the threshold: 5 plants on an
    // area of 1000 are 0.005, under the default 0.01. An area of 0 or less skips the density test,
    // so the division cannot be by 0 and the count alone decides.
    const bool bare =
        count == 0.0f || (area > 0.0f && mThresholdDensity->getFloat() > count / area);
    const float leach =
        x(values, 0) * (bare ? mLeachBare->getFloat() : mLeachVegetated->getFloat());
    const float size = valueOrOne(mDestinationSize, false);
    setRate(derivatives, 0, -leach);
    // The soil and the flow trait take the plain leach, while the destination gets it scaled by
    // area over size and divided by 12: leach 6, area 1000 and size 500 give 2 * 0.5 = 1.
    setRate(derivatives, 1, (area / size) * (leach / 12.0f));
    setRate(derivatives, 2, leach);
}

TreeSoilPrecipNFunction::TreeSoilPrecipNFunction(kelString name, kelString nickname,
                                                 VisibleModel* model, ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(3);
    initParameters();
}

void TreeSoilPrecipNFunction::initParameters()
{
    mTrees = addSpeciesParameter("Tree species");
    mNitrogen = addRate(*this, "N in precipitation", 1.0f);
    mAbsorbed = addRate(*this, "Proportion precip N absorbed by trees", 1.0f);
    mPrecipitation = addSiteTraitParameter("Precipitation trait");
    addFunctionVariable("Soil nutrient trait", 0);
    addFunctionVariable("Tree nutrient trait", 1);
    addFunctionVariable("Flow site trait", 2);
}

void TreeSoilPrecipNFunction::computeDerivatives(const float* values, float* derivatives)
{
    (void)values;
    // Without a precipitation value there is no input.
    const SiteTraitRef precipitation = SiteTraitRef::of(mPrecipitation);
    // valueOrOne would not do here: its fallback of 1 would create an input where no precipitation
    // is given.
    const float input = precipitation.valid() ? precipitation.get() * mNitrogen->getFloat() : 0.0f;
    if (countInSite(mTrees->getSpecies()) > 0.0f) {
        // The share is held within 0 to 1 so that neither part turns negative and both add up to
        // the input: input 5 and share 0.3 give the soil 3.5 and the trees 1.5. Without trees the
        // soil receives it all.
        const float absorbed = std::min(std::max(mAbsorbed->getFloat(), 0.0f), 1.0f);
        setRate(derivatives, 0, (1.0f - absorbed) * input);
        setRate(derivatives, 1, absorbed * input);
    } else {
        setRate(derivatives, 0, input);
        setRate(derivatives, 1, 0.0f);
    }
    setRate(derivatives, 2, input);
}

NutrientUptakeFunction::NutrientUptakeFunction(kelString name, kelString nickname,
                                               VisibleModel* model, ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(2);
    initParameters();
}

void NutrientUptakeFunction::initParameters()
{
    mUptakeRate = addRate(*this, "Uptake rate", 1.0f);
    mUptakeK = addRate(*this, "Uptake K", 1.0f);
    mSpecies = addSpeciesParameter("Species");
    mVolumeTrait = addSiteTraitParameter("Site volume trait");
    mVolume = addRate(*this, "Volume", 1.0f);
    addFunctionVariable("Nutrient trait", 0);
    addFunctionVariable("Uptake per individual trait", 1);
}

void NutrientUptakeFunction::computeDerivatives(const float* values, float* derivatives)
{
    Species* species = mSpecies->getSpecies();
    // Without a species no rate is set at all, not even 0.
    if (!species)
        return;
    // Two volumes are in play: the "Volume" parameter turns the stored amount into a
    // concentration, and the site volume trait scales the loss below.
    const float c = x(values, 0) / mVolume->getFloat();
    const float each = uptake(mUptakeRate->getFloat(), c, mUptakeK->getFloat());
    const float volume = valueOrOne(mVolumeTrait, true);
    // The store loses the uptake of all individuals, while variable 1 gathers that of one. With 4
    // individuals taking 1.5 each and no volume trait, the rates are -6 and 1.5.
    setRate(derivatives, 0, -countInSite(species) * each / volume);
    setRate(derivatives, 1, each);
}

NutrientRecyclingFunction::NutrientRecyclingFunction(kelString name, kelString nickname,
                                                     VisibleModel* model, ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(1);
    initParameters();
}

void NutrientRecyclingFunction::initParameters()
{
    mSpecies = addSpeciesParameter("Species");
    mLoss = addRate(*this, "Reference nutrient loss amount", 1.0f);
    mRatio = addRate(*this, "Nutrient ratio", 1.0f);
    mVolumeTrait = addSiteTraitParameter("Site volume trait");
    addFunctionVariable("Nutrient trait", 0);
}

void NutrientRecyclingFunction::computeDerivatives(const float*, float* derivatives)
{
    Species* species = mSpecies->getSpecies();
    if (!species)
        return;
    const float volume = valueOrOne(mVolumeTrait, true);
    // The rate depends on the number of individuals but not on the amount stored, so the state
    // argument goes unnamed.
    setRate(derivatives, 0,
            -(mLoss->getFloat() / mRatio->getFloat()) * countInSite(species) / volume);
}

MultiNutrientUptakeStoichiometryFunction::MultiNutrientUptakeStoichiometryFunction(
    kelString name, kelString nickname, VisibleModel* model, ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(6);
    initParameters();
}

void MultiNutrientUptakeStoichiometryFunction::initParameters()
{
    static const char* const ratios[3] = {"Nutrient 1 ratio", "Nutrient 2 ratio",
                                          "Nutrient 3 ratio"};
    static const char* const rates[3] = {"Nutrient 1 uptake rate", "Nutrient 2 uptake rate",
                                         "Nutrient 3 uptake rate"};
    static const char* const ks[3] = {"Nutrient 1 uptake K", "Nutrient 2 uptake K",
                                      "Nutrient 3 uptake K"};
    // Entries 0 to 2 are the stores and 3 to 5 the matching uptakes; computeDerivatives relies on
    // this offset of 3.
    static const char* const traits[6] = {"Nutrient 1 trait",  "Nutrient 2 trait",
                                          "Nutrient 3 trait",  "Nutrient 1 uptake",
                                          "Nutrient 2 uptake", "Nutrient 3 uptake"};
    mSpecies = addSpeciesParameter("Species");
    mVolumeTrait = addSiteTraitParameter("Site volume trait");
    mVolume = addRate(*this, "Volume", 1.0f);
    for (int i = 0; i < 3; ++i)
        mRatio[i] = addRate(*this, ratios[i], 0.0f);
    for (int i = 0; i < 3; ++i)
        mUptakeRate[i] = addRate(*this, rates[i], 1.0f);
    for (int i = 0; i < 3; ++i)
        mUptakeK[i] = addRate(*this, ks[i], 1.0f);
    for (int i = 0; i < 6; ++i)
        addFunctionVariable(traits[i], i);
}

void MultiNutrientUptakeStoichiometryFunction::computeDerivatives(const float* values,
                                                                  float* derivatives)
{
    const float r1 = mRatio[0]->getFloat();
    const float r2 = mRatio[1]->getFloat();
    const float r3 = mRatio[2]->getFloat();
    // q12 and q13 are the wanted values of u[1] / u[0] and u[2] / u[0]. A third ratio of 0 or less
    // takes nutrient 3 out of the calculation.
    const float q12 = r1 / r2;
    const bool third = r3 > 0.0f;
    const float q13 = third ? r1 / r3 : 0.0f;
    Species* species = mSpecies->getSpecies();
    const float count = countInSite(species);
    if (!species || count == 0.0f)
        return;
    const float volume = mVolume->getFloat();
    float u[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < (third ? 3 : 2); ++i)
        u[i] = uptake(mUptakeRate[i]->getFloat(), x(values, i) / volume, mUptakeK[i]->getFloat());
    // Uptakes are only ever lowered to meet the ratios, so the scarcest nutrient limits the rest.
    // With q12 = 2, uptakes of 3 and 4 have the quotient 1.33, so u[0] drops to 4 / 2 = 2. The
    // test keeps the quotients from starting with a division by 0.
    if (u[0] > 0.0f) {
        if (r2 > 0.0f) {
            if (q12 > u[1] / u[0])
                u[0] = u[1] / q12;
            else if (u[1] / u[0] > q12)
                u[1] = u[0] * q12;
        }
        if (third) {
            if (q13 > u[2] / u[0]) {
                // Lowering u[0] for nutrient 3 upsets the balance with nutrient 2, so that one is
                // trimmed again: from uptakes 2, 4 and 1 with q12 = 2 and q13 = 1, u[0] becomes 1
                // and u[1] becomes 2.
                u[0] = u[2] / q13;
                if (u[1] / u[0] > q12)
                    u[1] = u[0] * q12;
            } else if (u[2] / u[0] > q13) {
                u[2] = u[0] * q13;
            }
        }
    }
    const float siteVolume = valueOrOne(mVolumeTrait, true);
    // With two nutrients, variables 2 and 5 get no rate. Stores lose the uptake of the whole
    // population, while the uptake traits follow one individual.
    for (int i = 0; i < (third ? 3 : 2); ++i) {
        setRate(derivatives, i, -u[i] * count / siteVolume);
        setRate(derivatives, 3 + i, u[i]);
    }
}

CarbonCycleFunction::CarbonCycleFunction(kelString name, kelString nickname, VisibleModel* model,
                                         ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(kVariables);
    initParameters();
}

void CarbonCycleFunction::initParameters()
{
    // Entry i names mConstants[i], which value() reads by Constant, so the order must follow that
    // enum. Coefficient, base denominator and exponent must stay next to each other for powerLaw.
    static const char* const constants[kConstants] = {
        "Biopump",
        "Fossil fuel conversion factor",
        "Anthropogenic land sink",
        "Sedimentation",
        "SO to Atm rate coefficient",
        "SO to Atm rate base denominator",
        "SO to Atm rate exponent",
        "Terr to Atm rate coefficient",
        "Terr to Atm rate base denominator",
        "Terr to Atm rate exponent",
        "Atm to SO rate coefficient",
        "Atm to SO rate base denominator",
        "Atm to SO rate exponent",
        "Terr to Soils rate",
        "Soils to Atm rate coefficient",
        "Soils to Atm rate base denominator",
        "Soils to Atm rate exponent",
        "Photosynthesis rate coefficient",
        "Photosynthesis rate base denominator",
        "Photosynthesis rate exponent",
        "Plant respiration rate coefficient",
        "Plant respiration rate base denominator",
        "Plant respiration rate exponent",
        "Ocean mixing",
        "SO to DO rate",
        "DO to SO rate",
    };
    // In the order of the flux indices that fluxes() fills, since addStepFlows pairs trait i with
    // flow i.
    static const char* const flowTraits[kFluxes] = {
        "Atm to SO flow trait",         "SO to Atm flow trait",      "SO to DO flow trait",
        "DO to SO flow trait",          "Terr to Soils flow trait",  "Soils to Atm flow trait",
        "Photosynthesis flow trait",    "Plant respiration flow trait", "Wildfire flow trait",
    };
    static const char* const variables[kVariables] = {
        "Atmospheric carbon trait", "Surface ocean carbon trait", "Deep ocean carbon trait",
        "Soils carbon trait",       "Terrestrial carbon trait",   "Total fossil fuel use",
        "Land use change carbon flux",
    };
    for (int i = 0; i < kConstants; ++i) {
        // These three are plain amounts added or taken in fluxes(), so at 0 they have no effect
        // until set.
        const bool zeroByDefault = i == kBiopump || i == kLandSink || i == kSedimentation;
        mConstants[i] = addRate(*this, constants[i], zeroByDefault ? 0.0f : 1.0f);
    }
    for (int i = 0; i < kFluxes; ++i)
        mFlowTraits[i] = addSiteTraitParameter(flowTraits[i]);
    for (int i = 0; i < kVariables; ++i)
        addFunctionVariable(variables[i], i);
}

float CarbonCycleFunction::value(Constant c) const
{
    return mConstants[c]->getFloat();
}

float CarbonCycleFunction::powerLaw(Constant coefficient, float store) const
{
    // The caller names only the coefficient; the base and exponent are the next two constants.
    // Coefficient 2, base 100, exponent 0.5 and store 400 give 2 * 4^0.5 = 4. A negative quotient
    // with a fractional exponent gives NaN.
    const auto base = Constant(coefficient + 1);
    const auto exponent = Constant(coefficient + 2);
    return value(coefficient) * std::pow(store / value(base), value(exponent));
}

void CarbonCycleFunction::fluxes(const float* values, float out[kFluxes], float rates[kVariables])
{
    const float a = x(values, kAtmosphere);
    const float s = x(values, kSurfaceOcean);
    const float d = x(values, kDeepOcean);
    const float l = x(values, kSoils);
    const float t = x(values, kTerrestrial);
    // Each flux is computed once from the same state and used both for the rates and for the
    // reported flows, so the two agree.
    const float photosynthesis = powerLaw(kPhotoC, a);
    const float respiration = powerLaw(kRespC, t);
    const float soToAtm = powerLaw(kSOToAtmC, s);
    const float terrToAtm = powerLaw(kTerrToAtmC, t);
    const float atmToSO = powerLaw(kAtmToSOC, a);
    const float soilsToAtm = powerLaw(kSoilsToAtmC, l);
    const float soToDO = value(kSOToDORate) * s;
    const float doToSO = value(kDOToSORate) * d;
    const float terrToSoils = value(kTerrToSoilsRate) * t;
    const float fossil = value(kFossilFactor) * x(values, kFossilUse);
    const float landUse = x(values, kLandUse);
    const float biopump = value(kBiopump);
    const float landSink = value(kLandSink);

    // Every exchange appears in two stores with opposite signs, so over the five stores only
    // fossil input and sedimentation change the total. A new term needs its counterpart too. The
    // entries for the two input variables are not written, and callers must not read them.
    rates[kAtmosphere] = soToAtm - atmToSO - photosynthesis + respiration + terrToAtm
                         + soilsToAtm + fossil - landSink + landUse;
    rates[kSurfaceOcean] = atmToSO - soToAtm + doToSO - soToDO - biopump;
    rates[kDeepOcean] = soToDO - doToSO + biopump - value(kSedimentation);
    rates[kSoils] = terrToSoils - soilsToAtm;
    rates[kTerrestrial] = photosynthesis - respiration - terrToSoils - terrToAtm + landSink - landUse;

    out[kAtmToSO] = atmToSO;
    out[kSOToAtm] = soToAtm;
    // The biological pump joins the reported flow to the deep ocean, matching its place in the two
    // ocean rates.
    out[kSOToDO] = soToDO + biopump;
    out[kDOToSO] = doToSO;
    out[kTerrToSoils] = terrToSoils;
    out[kSoilsToAtm] = soilsToAtm;
    out[kPhotosynthesis] = photosynthesis;
    out[kPlantRespiration] = respiration;
    // The whole flux from the terrestrial store to the atmosphere is what goes to the wildfire
    // trait.
    out[kWildfire] = terrToAtm;
}

void CarbonCycleFunction::computeDerivatives(const float* values, float* derivatives)
{
    // Only the rates are used here; the flows are filled because fluxes() yields both.
    float flows[kFluxes];
    float rates[kVariables];
    fluxes(values, flows, rates);
    // The fossil-fuel use and the land-use flux are inputs: no rate.
    for (int i = kAtmosphere; i <= kTerrestrial; ++i)
        setRate(derivatives, i, rates[i]);
}

void CarbonCycleFunction::addStepFlows(const float* startState)
{
    float flows[kFluxes];
    float rates[kVariables];
    // The flows are taken from the state at the start of the step and added whole, with no step
    // length applied, so the traits hold running sums. Traits that are not quantitative are passed
    // over.
    fluxes(startState, flows, rates);
    for (int i = 0; i < kFluxes; ++i) {
        const SiteTraitRef trait = SiteTraitRef::of(mFlowTraits[i]);
        if (trait.isQuantitative())
            trait.add(flows[i]);
    }
}

} // namespace Vantor
