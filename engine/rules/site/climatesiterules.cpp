/*
 * Derives physical quantities of a site from parameters and site traits and stores the results in
 * site traits. The constructors declare the parameters and keep the pointers; doRule reads their
 * current values, calculates and writes. Four rules return without writing when the trait they
 * write is not quantitative, while the two that use writeOutput test for a site alone. Rules can
 * feed each other through a common trait, as when a computed albedo enters the planet's
 * temperature. EstimateTemperatureSiteRule carries values from step to step, so resetRule has to
 * run before a new series.
 */
#include "engine/rules/site/climatesiterules.h"

#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/rules/functionvalue.h"
#include "engine/rules/site/unrangedfloat.h"
#include "engine/rules/sitetraitref.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

constexpr float kHuge = 1e37f;

// The lower bound is fixed at 0, so a quantity that may go negative is declared with
// addUnrangedFloat instead, as the offsets and the psi per segment are.
FloatParameter* addRangedFloat(ParameterOwnerImp& owner, const char* name, float max,
                               float defaultValue)
{
    return owner.addFloatParameter(name, true, 0.0f, max, defaultValue);
}

// The value of an optional source trait when it is usable, else the
// parameter's value.
float traitOr(SiteTraitParameter* trait, FloatParameter* fallback)
{
    const SiteTraitRef ref = SiteTraitRef::of(trait);
    return ref.isQuantitative() ? ref.get() : fallback->getFloat();
}

// The rules that do not test their outputs: a parameter without a site ends
// the step (false); one without a trait writes nothing.
bool writeOutput(SiteTraitParameter* output, float value)
{
    if (!output->getSite())
        return false;
    SiteTraitRef::of(output).set(value);
    return true;
}

} // namespace

BlackbodySiteRule::BlackbodySiteRule(kelString name, kelString nickname, VisibleModel* model,
                                     ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mSolarOutput = addRangedFloat(*this, "Solar output", kHuge, 100.0f);
    mDistance = addRangedFloat(*this, "Distance to planet", kHuge, 1.0f);
    mAlbedo = addRangedFloat(*this, "Planetary albedo", 1.0f, 0.0f);
    // With this default and no usable absorption trait, the product in doRule is 0 and so is the
    // temperature written; a model has to supply one of the two.
    mAbsorption = addUnrangedFloat(*this, "Atmospheric absorption", 0.0f);
    mTemperatureTrait = addSiteTraitParameter("Temperature site trait");
    mAlbedoTrait = addSiteTraitParameter("Albedo site trait");
    mAbsorptionTrait = addSiteTraitParameter("Absorption site trait");
}

// Solves the balance of absorbed and emitted radiation: the temperature is the fourth root of
// luminosity * (1 - albedo) * absorption / (16 pi sigma d^2). Output 1, distance 1, albedo 0.3 and
// absorption 1 give about 255; albedo 0 gives about 279.
void BlackbodySiteRule::doRule(uint32_t)
{
    const SiteTraitRef temperature = SiteTraitRef::of(mTemperatureTrait);
    if (!temperature.isQuantitative())
        return;
    const float absorption = traitOr(mAbsorptionTrait, mAbsorption);
    const float albedo = traitOr(mAlbedoTrait, mAlbedo);
    const auto d = float(double(mDistance->getFloat()) * 1.496e11);
    const auto luminosity = float(double(mSolarOutput->getFloat()) * 3.85e26);
    // 50.2654824608 is 16 pi and 5.67e-8 the Stefan-Boltzmann constant. The square of d is formed
    // in double, where it cannot overflow for a finite float.
    const auto flux = float(double(luminosity) /
                            (double(d) * 50.2654824608 * double(d) * 5.67e-8));
    const float x = flux * (1.0f - albedo) * absorption;
    temperature.set(float(std::pow(double(x), 0.25)));
}

AlbedoSiteRule::AlbedoSiteRule(kelString name, kelString nickname, VisibleModel* model,
                               ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mAlbedoTrait = addSiteTraitParameter("Albedo site trait");
    mTemperatureTrait = addSiteTraitParameter("Temperature site trait");
    mTemperature = addRangedFloat(*this, "Temperature", kHuge, 0.0f);
    mIceFreeAlbedo = addRangedFloat(*this, "Ice-free albedo", 1.0f, 0.0f);
    mIceFreeTemperature = addRangedFloat(*this, "Ice-free temperature", kHuge, 0.0f);
    mIceCoveredAlbedo = addRangedFloat(*this, "Ice-covered albedo", 1.0f, 0.0f);
    mIceCoveredTemperature = addRangedFloat(*this, "Ice-covered temperature", kHuge, 0.0f);
}

void AlbedoSiteRule::doRule(uint32_t)
{
    const SiteTraitRef albedo = SiteTraitRef::of(mAlbedoTrait);
    if (!albedo.isQuantitative())
        return;
    // The temperature trait is read on the albedo trait's site.
    const SiteTraitRef source{albedo.site, mTemperatureTrait->getTrait()};
    const float t = source.isQuantitative() ? source.get() : mTemperature->getFloat();
    const float coveredT = mIceCoveredTemperature->getFloat();
    const float coveredA = mIceCoveredAlbedo->getFloat();
    const float freeT = mIceFreeTemperature->getFloat();
    const float freeA = mIceFreeAlbedo->getFloat();
    float value;
    // Testing the covered side first settles equal or crossed limits: the last branch is reached
    // just when coveredT < t < freeT, so its divisor is above 0. With covered 260 and 0.6, free
    // 290 and 0.3, and t 275, it gives 0.3 + 0.3 / 30 * 15 = 0.45.
    if (coveredT >= t)
        value = coveredA;
    else if (t >= freeT)
        value = freeA;
    else
        value = freeA + (coveredA - freeA) / (freeT - coveredT) * (freeT - t);
    albedo.set(value);
}

Calculate1VarFunctionSiteRule::Calculate1VarFunctionSiteRule(kelString name, kelString nickname,
                                                             VisibleModel* model,
                                                             ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mInput = addSiteTraitParameter("Input trait");
    mOutput = addSiteTraitParameter("Output trait");
}

// Keeps the function bound under "Function" for doRule and passes the binding on to the base class
// whatever its name. Binding null switches the calculation off, since doRule tests the pointer.
void Calculate1VarFunctionSiteRule::setFunction(kelString useName, kelFunction* function)
{
    if (useName == kelString("Function"))
        mFunction = function;
    RuleBaseOld::setFunction(useName, function);
}

void Calculate1VarFunctionSiteRule::doRule(uint32_t)
{
    const SiteTraitRef input = SiteTraitRef::of(mInput);
    const SiteTraitRef output = SiteTraitRef::of(mOutput);
    if (!mFunction || !input.isQuantitative() || !output.isQuantitative())
        return;
    // The role has to be filled before the evaluation, which would otherwise not see this step's
    // input. If that fails, the output trait keeps its old value.
    if (!setFunctionRole(mFunction, "x", input.get()))
        return;
    output.set(evaluateToFloat(mFunction));
}

CalculateWaterPotentialsSiteRule::CalculateWaterPotentialsSiteRule(kelString name,
                                                                   kelString nickname,
                                                                   VisibleModel* model,
                                                                   ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mHumidity = addRangedFloat(*this, "Humidity", 1.0f, 0.5f);
    mSoilMoisture = addRangedFloat(*this, "Soil moisture", 1.0f, 0.5f);
    mOsmolarity = addRangedFloat(*this, "Osmolarity", kHuge, 0.0f);
    mPsiPerSegment = addUnrangedFloat(*this, "Psi per segment", 0.0f);
    mSegments = addIntParameter("Number segments", true, 2, 5, 3);
    mSoilType = addStringParameter("Soil type", false, nullptr, "Pure water");
    mSlope = addUnrangedFloat(*this, "Humidity gradient slope", 1.0f);
    mOffset = addUnrangedFloat(*this, "Humidity gradient offset", 0.0f);
    mPoreOpening = addRangedFloat(*this, "Pore opening proportion", 1.0f, 1.0f);
    mConductivity = addUnrangedFloat(*this, "Conductivity", 2.0f);
    // The order has to match the values array in doRule, which is paired with these outputs by
    // index.
    static const char* const kOutputs[9] = {
        "Psi soil trait", "Psi atmosphere trait", "Psi seg 1 trait",
        "Psi seg 2 trait", "Psi seg 3 trait", "Psi seg 4 trait",
        "Psi seg 5 trait", "Psi top trait", "Speed trait"};
    for (int i = 0; i < 9; ++i)
        mOutputs[i] = addSiteTraitParameter(kOutputs[i]);
}

void CalculateWaterPotentialsSiteRule::doRule(uint32_t)
{
    auto soil = float(double(mOsmolarity->getFloat()) * -2.5);
    const kelString soilType = mSoilType->getString();
    const bool sand = soilType == kelString("Sand");
    if (sand || soilType == kelString("Clay")) {
        // The soil's own pull on water, stronger as it dries: 0.01 above wet, 0 to -1 between wet
        // and moist, -1 to -3 between moist and dry, then -3. Sand at 0.28 gives (0.28 - 0.34) /
        // 0.12 = -0.5, and at 0.20 it gives -0.02 / 0.04 * 2 - 1 = -2.
        const double m = mSoilMoisture->getFloat();
        const double wet = sand ? 0.34 : 0.38;
        const double moist = sand ? 0.22 : 0.28;
        const double dry = sand ? 0.18 : 0.24;
        const double span = sand ? 0.12 : 0.1;
        double change;
        if (m > wet)
            change = 0.01;
        else if (m > moist)
            change = (m - wet) / span;
        else if (m > dry)
            change = (m - moist) / 0.04 * 2.0 - 1.0;
        else
            change = -3.0;
        soil = float(double(soil) + change);
    }
    // ln 0 has no value: a dry atmosphere is taken at the lowest humidity.
    const float humidity = std::max(mHumidity->getFloat(), kLowestHumidity);
    const float atmosphere = std::log(humidity) * 135.0f;
    const float pore = mPoreOpening->getFloat();
    // Both stem terms scale with the pore opening, so at 0 the segments and the top stay at the
    // soil potential and no flow results.
    const float g = (mSlope->getFloat() * humidity - mOffset->getFloat()) * pore;
    const float h = pore * mPsiPerSegment->getFloat();
    const auto n = float(mSegments->getInt());
    float segments[5];
    segments[0] = soil;
    // Segment 1 is the soil value itself; segment k adds k / n of g and k times h. With soil -0.5,
    // g -0.6, h 0 and n 3, segments 2 and 3 become -0.9 and -1.1. Segments above n are still
    // computed and written, but the top is taken from segment n.
    for (int k = 2; k <= 5; ++k)
        segments[k - 1] = (float(k) * g) / n + soil + h * float(k);
    float top = segments[4];
    if (n == 2.0f)
        top = segments[1];
    else if (n == 3.0f)
        top = segments[2];
    else if (n == 4.0f)
        top = segments[3];
    float speed = (soil - top) * mConductivity->getFloat();
    if (top < -2.0f)
        speed = 0.0f;
    const float values[9] = {soil,        atmosphere,  segments[0], segments[1], segments[2],
                             segments[3], segments[4], top,         speed};
    // An output without a site ends the loop: those before it are already written, those after it
    // keep their old values.
    for (int i = 0; i < 9; ++i) {
        if (!writeOutput(mOutputs[i], values[i]))
            return;
    }
}

CalculateNetHeatGainSiteRule::CalculateNetHeatGainSiteRule(kelString name, kelString nickname,
                                                           VisibleModel* model, ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mSolar = addRangedFloat(*this, "Solar radiation", 1000.0f, 10.0f);
    mActivity = addUnrangedFloat(*this, "Activity level", 1.0f);
    mActivityCoeff = addUnrangedFloat(*this, "Activity level coeff", 1.0f);
    mWind = addRangedFloat(*this, "Wind speed", kHuge, 10.0f);
    mTemperature = addRangedFloat(*this, "Temperature", kHuge, 298.0f);
    mDiameter = addRangedFloat(*this, "Object diameter", kHuge, 10.0f);
    mConductance = addRangedFloat(*this, "Conductance", kHuge, 10.0f);
    mConvection = addRangedFloat(*this, "Convection coefficient", kHuge, 10.0f);
    mObjectTemperature = addUnrangedFloat(*this, "Object temperature", 311.0f);
    mOutput = addSiteTraitParameter("Output trait");
}

void CalculateNetHeatGainSiteRule::doRule(uint32_t)
{
    const float solar = mSolar->getFloat() / 10000.0f;
    const auto r = float(double(mDiameter->getFloat()) * 0.5);
    // Both areas are halved: half a disc facing the sun and half a sphere's surface for exchange
    // with the air. For diameter 10, r is 5, across about 39.27 and surface about 157.08.
    const auto across = float(double(r * r) * 3.14159 * 0.5);
    const auto surface = float(double(r * r) * 12.56636 * 0.5);
    const auto cube = float(double(r) * double(r) * double(r));
    const auto volume = float(double(cube) * 0.5235983333333333 * 0.5);
    const float objectT = mObjectTemperature->getFloat();
    const float mass = std::pow(volume, 0.7f);
    // Metabolic heat grows 2.8 times per 10 degrees: the factor is 1 at 311, the default object
    // temperature, and 2.8 at 321.
    const auto q10 = float(std::pow(2.8, double((objectT - 311.0f) / 10.0f)));
    const float heat =
        across * solar +
        (mActivityCoeff->getFloat() * mActivity->getFloat() * volume + 0.03f * mass) * q10;
    const auto objectT4 = double(objectT) * double(objectT) * double(objectT) * double(objectT);
    const auto radiation = float(1e-12 * 5.67 * 0.97 * objectT4);
    // Positive when the surroundings are warmer, so that conduction and convection add heat, and
    // negative when the object is warmer. At wind speed 0 the power is 0 and convection drops out.
    const float dT = mTemperature->getFloat() - objectT;
    const float net = heat - radiation + dT * mConductance->getFloat() * surface +
                      dT * surface * 0.5f * mConvection->getFloat() *
                          std::pow(mWind->getFloat(), 0.6f);
    writeOutput(mOutput, net);
}

EstimateTemperatureSiteRule::EstimateTemperatureSiteRule(kelString name, kelString nickname,
                                                         VisibleModel* model, ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mTemperature = addSiteTraitParameter("Temperature trait");
    mCO2 = addSiteTraitParameter("CO2 trait");
    mTSI = addSiteTraitParameter("TSI trait");
    mOffset = addUnrangedFloat(*this, "Offset", 0.0f);
    mSensitivity = addUnrangedFloat(*this, "Climate sensitivity", 1.0f);
    mCO2Multiplier = addUnrangedFloat(*this, "CO2 forcing multiplier", 1.0f);
    mBenchmark = addUnrangedFloat(*this, "Benchmark CO2 concentration", 1.0f);
    mSolarMultiplier = addUnrangedFloat(*this, "Solar forcing multiplier", 1.0f);
}

// Clearing the flags is enough, because doRule overwrites the stored values before it reads them
// again.
void EstimateTemperatureSiteRule::resetRule()
{
    mHasFirstCO2 = false;
    mHasFirstTSI = false;
}

// The step that takes a first value leaves that forcing at 0, so when both traits start together
// the first result is just the offset. The two baselines are independent: a trait that becomes
// usable later gets its own at that time.
void EstimateTemperatureSiteRule::doRule(uint32_t)
{
    const SiteTraitRef temperature = SiteTraitRef::of(mTemperature);
    if (!temperature.isQuantitative())
        return;
    float co2Forcing = 0.0f;
    float solarForcing = 0.0f;
    const SiteTraitRef co2 = SiteTraitRef::of(mCO2);
    if (co2.isQuantitative()) {
        const float c = co2.get();
        if (!mHasFirstCO2) {
            mHasFirstCO2 = true;
            mFirstCO2 = c;
        } else {
            const float benchmark = mBenchmark->getFloat();
            // From a first value of 280 to 560 the difference is ln 2, about 0.693, before the
            // multiplier. For positive values the benchmark cancels apart from rounding, so the
            // ratio to the first value decides.
            co2Forcing = (std::log(c / benchmark) - std::log(mFirstCO2 / benchmark)) *
                         mCO2Multiplier->getFloat();
        }
    }
    const SiteTraitRef tsi = SiteTraitRef::of(mTSI);
    if (tsi.isQuantitative()) {
        const float s = tsi.get();
        if (!mHasFirstTSI) {
            mHasFirstTSI = true;
            mFirstTSI = s;
        } else {
            solarForcing = (s - mFirstTSI) * mSolarMultiplier->getFloat();
        }
    }
    // Replaces the trait's value instead of adding to it, so nothing accumulates from one step to
    // the next.
    temperature.set((solarForcing + co2Forcing) * mSensitivity->getFloat() + mOffset->getFloat());
}

} // namespace Vantor
