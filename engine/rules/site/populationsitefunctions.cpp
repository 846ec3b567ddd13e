/*
 * These functions supply rates of change for site traits. A constructor sets the number of
 * variables, and initParameters ties each variable's name to an index; computeDerivatives then
 * reads the state with x and stores rates with setRate under the same indices. A variable that is
 * only read is an input, which some other function must move if it is to change. The predator and
 * prey functions, and the susceptible, infected and recovered functions, are therefore meant to be
 * used together on shared traits. Rates that are not set, including those skipped by an early
 * return, stay as the caller passed them in.
 */
#include "engine/rules/site/populationsitefunctions.h"

#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/rules/functionvalue.h"
#include "engine/rules/site/unrangedfloat.h"
#include "engine/rules/sitetraitref.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

FloatParameter* addNonNegative(ParameterOwnerImp& owner, const char* name, float defaultValue)
{
    return owner.addFloatParameter(name, true, 0.0f, 1e37f, defaultValue);
}

// z / (e^z − 1), taking its limit 1 at z = 0.
double quotientToLimit(double z)
{
    // At z = 0 the quotient is 0 / 0, and close to it the subtraction loses its digits. Inside the
    // cut-off the true value differs from 1 by about z / 2, at most 5e-8.
    return std::fabs(z) < 1e-7 ? 1.0 : z / (std::exp(z) - 1.0);
}

} // namespace

ExponentialGrowthFunction::ExponentialGrowthFunction(kelString name, kelString nickname,
                                                     VisibleModel* model, ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(1);
    initParameters();
}

void ExponentialGrowthFunction::initParameters()
{
    mRate = addUnrangedFloat(*this, "Growth rate", 1.0f);
    addFunctionVariable("Population size", 0);
}

void ExponentialGrowthFunction::computeDerivatives(const float* values, float* derivatives)
{
    // The growth rate has no range, so a negative one gives exponential decline. A rate of 0.5
    // with 100 individuals gives 50 per unit of time.
    setRate(derivatives, 0, mRate->getFloat() * x(values, 0));
}

LogisticGrowthFunction::LogisticGrowthFunction(kelString name, kelString nickname,
                                               VisibleModel* model, ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(3);
    initParameters();
}

void LogisticGrowthFunction::initParameters()
{
    mRate = addUnrangedFloat(*this, "Growth rate", 1.0f);
    mCapacity = addUnrangedFloat(*this, "Carrying capacity", 1.0f);
    mCompetition = addUnrangedFloat(*this, "Competition coefficient", 0.0f);
    addFunctionVariable("Population size", 0);
    addFunctionVariable("Population 2 size", 1);
    addFunctionVariable("Flow site trait", 2);
}

void LogisticGrowthFunction::computeDerivatives(const float* values, float* derivatives)
{
    const float n = x(values, 0);
    const float k = mCapacity->getFloat();
    // The second population uses up capacity in proportion to the competition coefficient. With
    // rate 1, n = 20, k = 100, coefficient 0.5 and 40 competitors, growth is 20 · (100 − 20 − 20)
    // / 100 = 12. It turns negative once n and the weighted competitors exceed a positive k.
    const float growth =
        mRate->getFloat() * n * (k - n - mCompetition->getFloat() * x(values, 1)) / k;
    setRate(derivatives, 0, growth);
    // The flow trait gets the same net rate, so it adds up the change of the population and falls
    // when the population does. Population 2 gets no rate here.
    setRate(derivatives, 2, growth);
}

LV_PredatorFunction::LV_PredatorFunction(kelString name, kelString nickname, VisibleModel* model,
                                         ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(2);
    initParameters();
}

void LV_PredatorFunction::initParameters()
{
    mPredation = addUnrangedFloat(*this, "Predation rate", 1.0f);
    mConversion = addUnrangedFloat(*this, "Conversion factor", 1.0f);
    mDeath = addUnrangedFloat(*this, "Predator death rate", 1.0f);
    addFunctionVariable("Predator abundance trait", 0);
    addFunctionVariable("Prey abundance trait", 1);
}

void LV_PredatorFunction::computeDerivatives(const float* values, float* derivatives)
{
    const float predators = x(values, 0);
    const float prey = x(values, 1);
    // Prey eaten become predators through the conversion factor. With 10 predators, 50 prey,
    // predation 0.01, conversion 0.1 and death rate 0.02, the rate is 0.5 − 0.2 = 0.3. The loss of
    // prey is left to LV_PreyFunction, which has its own predation rate; the two must be set alike
    // for the gain to match the loss.
    setRate(derivatives, 0,
            mConversion->getFloat() * mPredation->getFloat() * predators * prey -
                mDeath->getFloat() * predators);
}

LV_PreyFunction::LV_PreyFunction(kelString name, kelString nickname, VisibleModel* model,
                                 ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(2);
    initParameters();
}

void LV_PreyFunction::initParameters()
{
    mPredation = addUnrangedFloat(*this, "Predation rate", 1.0f);
    mGrowth = addUnrangedFloat(*this, "Prey growth rate", 1.0f);
    mDensityDependent = addBoolParameter("Use density dependence?", false);
    mCapacity = addNonNegative(*this, "Carrying capacity", 1.0f);
    // The indices are the reverse of those in LV_PredatorFunction: variable 0 is the population
    // the function changes, here the prey.
    addFunctionVariable("Prey abundance trait", 0);
    addFunctionVariable("Predator abundance trait", 1);
}

void LV_PreyFunction::computeDerivatives(const float* values, float* derivatives)
{
    const float prey = x(values, 0);
    const float predators = x(values, 1);
    // Density dependence scales only the growth term, not predation. With 50 prey and a capacity
    // of 200 the factor is 0.75; above the capacity it is negative and growth becomes a loss.
    const float limit = mDensityDependent->getBool() ? 1.0f - prey / mCapacity->getFloat() : 1.0f;
    setRate(derivatives, 0,
            mGrowth->getFloat() * prey * limit - mPredation->getFloat() * prey * predators);
}

GrassGrowthFunction::GrassGrowthFunction(kelString name, kelString nickname, VisibleModel* model,
                                         ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(1);
    initParameters();
}

void GrassGrowthFunction::initParameters()
{
    mA = addUnrangedFloat(*this, "A", 1.0f);
    mB = addUnrangedFloat(*this, "B", 1.0f);
    mC = addUnrangedFloat(*this, "C", 1.0f);
    mD = addUnrangedFloat(*this, "D", 1.0f);
    mTemperature = addUnrangedFloat(*this, "Temperature", 1.0f);
    mNoise = addUnrangedFloat(*this, "Noise", 1.0f);
    addFunctionVariable("Trait", 0);
}

void GrassGrowthFunction::computeDerivatives(const float*, float* derivatives)
{
    const float t = mTemperature->getFloat();
    // A cubic in the temperature parameter; the trait's own value plays no part. With A to D all 1
    // and a temperature of 2 this is 1 + 2 + 4 + 8 = 15.
    const float growth =
        mA->getFloat() + mB->getFloat() * t + mC->getFloat() * t * t + mD->getFloat() * t * t * t;
    // A new number is drawn at each call, so two calls for the same state give different rates.
    // Subtracting 0.5 lets the noise raise or lower growth: with growth 15, noise 1 and u = 0.75
    // the rate is 18.75.
    const float u = kelTools::randomFloat();
    setRate(derivatives, 0, growth * (1.0f + mNoise->getFloat() * (u - 0.5f)));
}

SusceptibleFunction::SusceptibleFunction(kelString name, kelString nickname, VisibleModel* model,
                                         ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(5);
    initParameters();
}

void SusceptibleFunction::initParameters()
{
    mTransmission = addNonNegative(*this, "Transmission rate", 0.001f);
    mBirth = addNonNegative(*this, "Birth rate", 0.0f);
    mDeath = addNonNegative(*this, "Death rate", 0.0f);
    addFunctionVariable("Susceptibles trait", 0);
    addFunctionVariable("Infecteds trait", 1);
    addFunctionVariable("Recovereds trait", 2);
    addFunctionVariable("New susceptibles trait", 3);
    addFunctionVariable("Dead susceptibles trait", 4);
}

void SusceptibleFunction::computeDerivatives(const float* values, float* derivatives)
{
    const float s = x(values, 0);
    const float i = x(values, 1);
    // All three groups give birth, and the newborn all enter the susceptibles.
    const float births = mBirth->getFloat() * (s + i + x(values, 2));
    const float deaths = mDeath->getFloat() * s;
    // The infection term has to match the one in InfectedFunction. Each function has its own
    // transmission rate, so unequal settings would create or lose individuals. With s = 990, i =
    // 10 and a rate of 0.001, 9.9 leave per unit of time.
    setRate(derivatives, 0, births - mTransmission->getFloat() * s * i - deaths);
    // Variables 3 and 4 are running totals of births and deaths; they do not feed back into the
    // rates.
    setRate(derivatives, 3, births);
    setRate(derivatives, 4, deaths);
}

InfectedFunction::InfectedFunction(kelString name, kelString nickname, VisibleModel* model,
                                   ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(4);
    initParameters();
}

void InfectedFunction::initParameters()
{
    mTransmission = addNonNegative(*this, "Transmission rate", 0.001f);
    mDeath = addNonNegative(*this, "Death rate", 0.0f);
    mRecovery = addNonNegative(*this, "Recovery rate", 0.01f);
    addFunctionVariable("Susceptibles trait", 0);
    addFunctionVariable("Infecteds trait", 1);
    addFunctionVariable("New infecteds trait", 2);
    addFunctionVariable("Dead infecteds trait", 3);
}

void InfectedFunction::computeDerivatives(const float* values, float* derivatives)
{
    const float i = x(values, 1);
    const float infections = mTransmission->getFloat() * x(values, 0) * i;
    const float deaths = mDeath->getFloat() * i;
    // Those who recover leave here and arrive through RecoveredFunction, which counts them too;
    // its recovery rate is a separate parameter and must equal this one for the numbers to
    // balance.
    setRate(derivatives, 1, infections - mRecovery->getFloat() * i - deaths);
    setRate(derivatives, 2, infections);
    setRate(derivatives, 3, deaths);
}

RecoveredFunction::RecoveredFunction(kelString name, kelString nickname, VisibleModel* model,
                                     ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(4);
    initParameters();
}

void RecoveredFunction::initParameters()
{
    mRecovery = addNonNegative(*this, "Recovery rate", 0.01f);
    mDeath = addNonNegative(*this, "Death rate", 0.0f);
    addFunctionVariable("Infecteds trait", 0);
    addFunctionVariable("Recovereds trait", 1);
    addFunctionVariable("New recovereds trait", 2);
    addFunctionVariable("Dead recovereds trait", 3);
}

void RecoveredFunction::computeDerivatives(const float* values, float* derivatives)
{
    // Variable 0 is the infecteds, read only as the source of recoveries; their loss is booked in
    // InfectedFunction.
    const float recoveries = mRecovery->getFloat() * x(values, 0);
    const float deaths = mDeath->getFloat() * x(values, 1);
    setRate(derivatives, 1, recoveries - deaths);
    setRate(derivatives, 2, recoveries);
    setRate(derivatives, 3, deaths);
}

AlleleFrequencyFunction::AlleleFrequencyFunction(kelString name, kelString nickname,
                                                 VisibleModel* model, ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(5);
    initParameters();
}

void AlleleFrequencyFunction::initParameters()
{
    mW11 = addUnrangedFloat(*this, "Fitness A1_A1", 1.0f);
    mW12 = addUnrangedFloat(*this, "Fitness A1_A2", 1.0f);
    mW22 = addUnrangedFloat(*this, "Fitness A2_A2", 1.0f);
    mMigrationRate = addUnrangedFloat(*this, "Migration rate", 1.0f);
    mMigrationSource = addUnrangedFloat(*this, "Migration source", 1.0f);
    mMigrationType = addStringParameter("Migration type", false, nullptr, "Island");
    mMutation12 = addUnrangedFloat(*this, "Mutation A1_A2", 1.0f);
    mMutation21 = addUnrangedFloat(*this, "Mutation A2_A1", 1.0f);
    mPopulation = addIntParameter("Population size", false, 0, 0, 1);
    addFunctionVariable("Frequency A1", 0);
    addFunctionVariable("Frequency A2", 1);
    addFunctionVariable("Frequency A1_A1", 2);
    addFunctionVariable("Frequency A1_A2", 3);
    addFunctionVariable("Frequency A2_A2", 4);
}

void AlleleFrequencyFunction::computeDerivatives(const float* values, float* derivatives)
{
    const int n = mPopulation->getInt();
    // The parameter has no lower bound, and n is both the number of draws and a divisor below.
    if (n < 1)
        return;
    const float p = x(values, 0);
    const float q = x(values, 1);
    float f11 = x(values, 2);
    float f12 = x(values, 3);
    float f22 = x(values, 4);
    const float sum = p + q;
    // When the allele frequencies do not add up to 1, as before the traits are set up, the stored
    // genotypes are ignored and Hardy-Weinberg shares are built from p alone. With p = 0.6 they
    // are 0.36, 0.48 and 0.16.
    if (sum < 0.999f || sum > 1.001f) {
        const float q0 = std::max(0.0f, 1.0f - p);
        f11 = p * p;
        f12 = 2.0f * p * q0;
        f22 = q0 * q0;
    }
    // Dividing by the genotype sum means the shares need not add up to exactly 1. If all three are
    // 0 this is not-a-number, which carries through to the mean fitness and is stopped there.
    const float p1 = (2.0f * f11 + f12) / (2.0f * (f11 + f12 + f22));
    // Mutation comes first: A1 keeps what does not mutate and gains what A2 loses.
    const float p2 = (1.0f - p1) * mMutation21->getFloat() + (1.0f - mMutation12->getFloat()) * p1;
    const kelString type = mMigrationType->getString();
    const float rate = mMigrationRate->getFloat();
    // Only a type starting with "I" mixes in migrants; with any other type the migration
    // parameters have no effect. At rate 0.1, p2 = 0.5 and a source of 1, p3 is 0.55.
    const float p3 = !type.isEmpty() && type.startsWith("I")
                         ? (1.0f - rate) * p2 + rate * mMigrationSource->getFloat()
                         : p2;
    const float w11 = mW11->getFloat();
    const float w12 = mW12->getFloat();
    const float w22 = mW22->getFloat();
    const float meanFitness = p3 * p3 * w11 + 2.0f * p3 * (1.0f - p3) * w12 +
                              (1.0f - p3) * (1.0f - p3) * w22;
    // Without fitness there is no next generation to compute.
    if (!(meanFitness != 0.0f) || !std::isfinite(meanFitness))
        return;
    const float x11 = p3 * p3 * w11 / meanFitness;
    const float x12 = 2.0f * p3 * (1.0f - p3) * w12 / meanFitness;
    int n11 = 0;
    int n12 = 0;
    // The genotypes are drawn as two binomials in a row. The second draws from the individuals
    // left, so its chance is rescaled: with x11 = 0.25 and x12 = 0.5 it is 0.5 / 0.75 ≈ 0.67.
    // Handling x11 ≥ 1 apart avoids a division by zero.
    if (x11 >= 1.0f) {
        n11 = n;
    } else if (x11 > 0.0f) {
        n11 = kelTools::randomBinomial(n, x11);
        if (n11 < n)
            n12 = kelTools::randomBinomial(n - n11, x12 / (1.0f - x11));
    } else {
        // No homozygotes of A1: heterozygotes still come with their share.
        n12 = kelTools::randomBinomial(n, x12);
    }
    const int n22 = n - n11 - n12;
    // Each individual carries two alleles. With n = 10, n11 = 3 and n12 = 5, a1 is 11 and a2 is 9,
    // so the new frequencies are 0.55 and 0.45.
    const int a1 = 2 * n11 + n12;
    const int a2 = 2 * n - a1;
    const auto twoN = float(2 * n);
    const auto fn = float(n);
    // Each rate is the new value minus the old, so a single Euler step of length 1 lands on the
    // next generation. The stored genotypes are subtracted, not f11 to f22, which may have been
    // rebuilt above.
    setRate(derivatives, 0, float(a1) / twoN - p);
    setRate(derivatives, 1, float(a2) / twoN - q);
    setRate(derivatives, 2, float(n11) / fn - x(values, 2));
    setRate(derivatives, 3, float(n12) / fn - x(values, 3));
    setRate(derivatives, 4, float(n22) / fn - x(values, 4));
}

UpdateCompartmentFunction::UpdateCompartmentFunction(kelString name, kelString nickname,
                                                     VisibleModel* model, ModelSiteImp* site)
    : SiteFunction(std::move(name), std::move(nickname), model, site)
{
    setNumVariables(6);
    initParameters();
}

void UpdateCompartmentFunction::initParameters()
{
    // The order must follow the constants' enum, because computeDerivatives reads the values back
    // by enumerator, such as k[gk].
    static const char* const kNames[kConstants] = {"gk",       "gna", "gleak", "gstim", "gspreadL",
                                                   "gspreadR", "vk",  "vna",   "vleak", "C",
                                                   "ts",       "th",  "tm",    "tn"};
    for (int i = 0; i < kConstants; ++i)
        mConstants[i] = addUnrangedFloat(*this, kNames[i], 1.0f);
    static const char* const kVariables[6] = {"V", "Vleft", "Vright", "Hgate", "Mgate", "Ngate"};
    for (int i = 0; i < 6; ++i)
        addFunctionVariable(kVariables[i], i);
}

void UpdateCompartmentFunction::computeDerivatives(const float* values, float* derivatives)
{
    float k[kConstants];
    for (int i = 0; i < kConstants; ++i)
        k[i] = mConstants[i]->getFloat();
    const float v = x(values, 0);
    // The gates are fractions, but an integration step can push them outside 0 to 1. Only these
    // local copies are limited; the stored traits keep their values.
    const float h = std::min(1.0f, std::max(0.0f, x(values, 3)));
    const float m = std::min(1.0f, std::max(0.0f, x(values, 4)));
    const float n = std::min(1.0f, std::max(0.0f, x(values, 5)));
    // A membrane current of the Hodgkin-Huxley kind: each term is a conductance times the distance
    // of V from a reference voltage. The last two terms couple V to its neighbours and vanish when
    // the voltages are equal. Vleft and Vright are inputs without a rate here.
    const float current = k[gk] * n * n * n * n * (v - k[vk]) + k[gleak] * (v - k[vleak]) +
                          k[gstim] * (v - k[vna]) + k[gna] * m * m * m * h * (v - k[vna]) +
                          k[gspreadR] * (v - x(values, 2)) + k[gspreadL] * (v - x(values, 1));
    // The factor ts scales all four rates and so the speed of the whole model, while th, tm and tn
    // each scale one gate.
    setRate(derivatives, 0, -k[ts] * current / k[C]);
    const double dv = v;
    const auto hRate = float(0.07 * std::exp((-48.0 - dv) / 20.0) * double(1.0f - h) -
                             std::exp((dv + 18.0) / 10.0 - 1.0) * double(h));
    setRate(derivatives, 3, hRate * k[th] * k[ts]);
    // −0.1 (V + 29.7) / (e^z − 1) with z = (−29.7 − V) / 10 is z / (e^z − 1).
    const auto mOpen = float(quotientToLimit((-29.7 - dv) / 10.0));
    // Opening acts on the closed fraction and closing on the open one, so at m = 0 the gate can
    // only open and at m = 1 only close.
    const auto mRate =
        float(double(mOpen * (1.0f - m)) - 4.0 * std::exp((-54.7 - dv) / 18.0) * double(m));
    setRate(derivatives, 4, mRate * k[tm] * k[ts]);
    // −0.01 (V + 45.7) / (e^z − 1) with z = (−45.7 − V) / 10 is 0.1 z / (e^z − 1).
    const auto nOpen = float(0.1 * quotientToLimit((-45.7 - dv) / 10.0));
    // Same form as the Mgate rate. At V = −55.7 opening is about 0.058 and closing 0.125, so the
    // gate settles near 0.058 / 0.183 ≈ 0.32.
    const auto nRate =
        float(double(nOpen * (1.0f - n)) - 0.125 * std::exp((-55.7 - dv) / 80.0) * double(n));
    setRate(derivatives, 5, nRate * k[tn] * k[ts]);
}

SiteKelFunction::SiteKelFunction(kelString name, kelString nickname, VisibleModel* model,
                                 ModelSiteImp* site, int inputs)
    : SiteFunction(std::move(name), std::move(nickname), model, site), mInputs(inputs)
{
    // One variable for the result plus one for each input. The constructor does not call
    // initParameters, which has to run before computeDerivatives can use the conditional trait.
    // The name table there limits inputs to three.
    setNumVariables(inputs + 1);
}

void SiteKelFunction::initParameters()
{
    static const char* const kInputs[3] = {"X1", "X2", "X3"};
    addFunctionVariable("Derivative", 0);
    for (int i = 0; i < mInputs; ++i)
        addFunctionVariable(kInputs[i], i + 1);
    mConditional = addSiteTraitParameter("Conditional trait");
    mTrueValue = addStringParameter("True value", false, nullptr, kelString());
}

void SiteKelFunction::setFunction(kelString useName, kelFunction* function)
{
    // Other use names are dropped without reaching the base class. The pointer is also kept here
    // so that computeDerivatives can reach it directly; it may be null, which turns the function
    // off.
    if (useName != kelString("Function"))
        return;
    mFunction = function;
    RuleBaseOld::setFunction(useName, function);
}

void SiteKelFunction::computeDerivatives(const float* values, float* derivatives)
{
    if (!mFunction)
        return;
    // Without a conditional trait the function runs at each call; with one, it runs only while the
    // trait's state equals "True value".
    if (mConditional->getTrait() &&
        SiteTraitRef::of(mConditional).getState() != mTrueValue->getString())
        return;
    // The inputs must be in place before the evaluation below. If one cannot be set, the rate is
    // left alone rather than computed from an old input.
    if (mInputs >= 1 && !setFunctionRole(mFunction, "x1", x(values, 1)))
        return;
    if (mInputs >= 2 && !setFunctionRole(mFunction, "x2", x(values, 2)))
        return;
    setRate(derivatives, 0, evaluateToFloat(mFunction));
}

} // namespace Vantor
