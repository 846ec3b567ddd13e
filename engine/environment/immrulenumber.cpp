/*
 * Works out how many immigrants a site gets in a step, by one of several kinds of number rule
 * picked by display name. makeNumber looks the name up in the table and calls the maker found
 * there; the constructor declares the kind's parameters and keeps pointers to them, which
 * getNumber reads when it is called. The density and population kinds combine those values with
 * countOf and areaOf, so their answer follows the state of the site at that moment. Fractional
 * results become integers either by chance, through stochasticRound, or by dropping the fraction
 * in truncated.
 */
#include "engine/environment/immrulenumber.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/immigrationrule.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "toolkit/base/alert.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <vector>

namespace Vantor {

namespace {

// Upper limit for parameters that have no natural one. It lies below the largest float, about
// 3.4e38, but products in getNumber can still pass that and become infinite, so results are
// clamped before they become int.
constexpr float kLargestImmrulenumber = 1e37f;

// A missing parameter reads as 0, so the rules need no null test of their own for float
// parameters.
float valueOf(const FloatParameter* parameter)
{
    return parameter ? parameter->typedValue() : 0.0f;
}

// trunc toward zero of a count held in range.
int truncated(float v)
{
    // The clamp has to come before the cast, because converting a float outside the range of int
    // is undefined in C++. 2.9 becomes 2, -2.9 becomes -2 and 1e37 becomes 32767.
    return int(ImmigrationRule::clampedCount(v));
}

} // namespace

ImmRuleNumber::~ImmRuleNumber()
{
    // The concrete rules keep plain pointers to their parameters and delete nothing themselves, so
    // this one call frees them; a delete in a derived class would free them twice.
    deleteOwnParameters();
}

int ImmRuleNumber::getNumber(int, SimulationSite*, Species*)
{
    throw VantorException("Illegal call of base class method");
}

kelXMLElement* ImmRuleNumber::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Number");
    addBaseXMLElements(element, "NumberName");
    return element;
}

const ImmRuleNumber::KindTable& ImmRuleNumber::numberKinds()
{
    // Rows without a maker are kinds this build does not make yet.
    static const KindTable table(
        {
            {"Fixed Number", &make<FixedNumber>},
            {"Random Number (Uniform)", &make<RandomUniformNumber>},
            {"Random Number (Normal)", &make<RandomNormalNumber>},
            {"Density Dependent Number", &make<DensityDependentNumber>},
            {"Constant Density Number", &make<ConstantDensityNumber>},
            {"Logistic Number", &make<LogisticNumber>},
            {"Environment Density Number", &make<EnvironmentDensityNumber>},
            {"Threshold Population Number", &make<ThresholdPopulationNumber>},
            {"Linear Function of Other Species Number", &make<LinearOtherSpeciesNumber>},
        },
        "Immigration Number Rule '%1' is not a known rule.");
    return table;
}

ImmRuleNumber* ImmRuleNumber::makeNumber(kelString name, kelString nickname, VisibleModel* model)
{
    if (const Maker* maker = numberKinds().makerFor(name))
        return (*maker)(name, nickname, model);
    // The caller gets null after the alert and has to test for it.
    kelTools::alert("MODEL ERROR", numberKinds().unknownMessage(name));
    return nullptr;
}

int ImmRuleNumber::countOf(SimulationSite* site, Species* species)
{
    // A missing site or species counts as nobody instead of being an error.
    SimulationSite::IndividualList* list = site && species ? site->getIndividuals(species) : nullptr;
    return list ? int(list->size()) : 0;
}

// The site is used without a test, so callers must have one. A landscape without extent gives 0,
// and the density rules divide by this value.
float ImmRuleNumber::areaOf(SimulationSite* site)
{
    const kelRect bounds = site->getLandscapeBounds();
    return (bounds.max.x - bounds.min.x) * (bounds.max.y - bounds.min.y);
}

FixedNumber::FixedNumber(kelString name, kelString nickname, VisibleModel* model)
    : ImmRuleNumber(std::move(name), std::move(nickname), model),
      mNumber(addFloatParameter("Number of immigrants", true, 0.0f, kLargestImmrulenumber, 0.0f))
{
}

int FixedNumber::getNumber(int, SimulationSite*, Species*)
{
    // 2.25 gives 2, and 3 in a quarter of the calls, so the average over many steps keeps the
    // fraction.
    return ImmigrationRule::stochasticRound(valueOf(mNumber));
}

RandomUniformNumber::RandomUniformNumber(kelString name, kelString nickname, VisibleModel* model)
    : ImmRuleNumber(std::move(name), std::move(nickname), model),
      mMinimum(addIntParameter("Minimum number of immigrants", true, 0, 32767, 0)),
      mMaximum(addIntParameter("Maximum number of immigrants", true, 0, 32767, 0))
{
}

int RandomUniformNumber::getNumber(int, SimulationSite*, Species*)
{
    const int lo = mMinimum ? mMinimum->typedValue() : 0;
    const int hi = mMaximum ? mMaximum->typedValue() : 0;
    // Crossed limits give nobody, and no random number is drawn for them.
    if (hi < lo)
        return 0;
    // With limits 2 and 5 a draw of 0.5 gives trunc(1.5) = 1 and so 3; the possible answers are 2,
    // 3 and 4.
    int k = int(kelTools::randomFloat() * float(hi - lo));
    // A product that comes out at the full width goes back to the lower limit, which keeps the
    // upper limit out of the answers.
    if (k == hi - lo)
        k = 0;
    return lo + k;
}

RandomNormalNumber::RandomNormalNumber(kelString name, kelString nickname, VisibleModel* model)
    : ImmRuleNumber(std::move(name), std::move(nickname), model),
      mMean(addFloatParameter("Mean number of immigrants", true, 0.0f, 30000.0f, 0.0f)),
      mVariance(addFloatParameter("Variance", true, 0.0f, kLargestImmrulenumber, 0.0f))
{
}

int RandomNormalNumber::getNumber(int, SimulationSite*, Species*)
{
    // The fraction is dropped, not rounded: 3.9 gives 3. Draws below zero are possible when the
    // mean is small, and the next line turns them into nobody.
    const int n = truncated(kelTools::randomGaussian(valueOf(mMean), valueOf(mVariance)));
    return n < 0 ? 0 : n;
}

DensityDependentNumber::DensityDependentNumber(kelString name, kelString nickname,
                                               VisibleModel* model)
    : ImmRuleNumber(std::move(name), std::move(nickname), model),
      mMaximum(addFloatParameter("Maximum number of immigrants", true, 0.0f, kLargestImmrulenumber, 0.0f)),
      mThreshold(addFloatParameter("Density threshold", false, 0.0f, 0.0f, 0.0f)),
      mOthers(addSpeciesVectorParameter("Other species for density calculation"))
{
}

int DensityDependentNumber::getNumber(int, SimulationSite* site, Species* species)
{
    const float maximum = valueOf(mMaximum);
    const float threshold = valueOf(mThreshold);
    // The rule's own species is counted first and the listed ones are added, so listing the own
    // species as well counts it twice.
    int count = countOf(site, species);
    if (mOthers) {
        std::vector<Species*> others;
        mOthers->getValue(&others, mOthers->getTypeName(), 0);
        for (Species* other : others)
            count += countOf(site, other);
    }
    // With a zero area the quotient is infinite or NaN. The test below is written as a negated
    // less-than so that these cases also answer 0.
    const float density = float(count) / areaOf(site);
    // A threshold of 0 (or below) is always reached: nobody, and no division
    // by zero below.
    if (!(density < threshold))
        return 0;
    // Falls in a line from the maximum at density 0 to about nobody at the threshold. With maximum
    // 10, threshold 0.5 and density 0.125 the part taken off is trunc(20 * 0.125) = 2, which
    // leaves 8.
    return truncated(maximum - float(truncated((maximum / threshold) * density)));
}

ConstantDensityNumber::ConstantDensityNumber(kelString name, kelString nickname,
                                             VisibleModel* model)
    : ImmRuleNumber(std::move(name), std::move(nickname), model),
      mDensity(addFloatParameter("Density", true, 0.0f, kLargestImmrulenumber, 1.0f))
{
}

int ConstantDensityNumber::getNumber(int, SimulationSite* site, Species* species)
{
    // Fills the site up to the wanted density: 0.5 on an area of 100 with 30 present asks for 20
    // more. A site that is already fuller gives a negative value, answered as 0.
    const int n = truncated(valueOf(mDensity) * areaOf(site) - float(countOf(site, species)));
    return n < 0 ? 0 : n;
}

LogisticNumber::LogisticNumber(kelString name, kelString nickname, VisibleModel* model)
    : ImmRuleNumber(std::move(name), std::move(nickname), model),
      mGrowthRate(addFloatParameter("Growth rate", true, 0.0f, kLargestImmrulenumber, 0.0f)),
      mThreshold(addFloatParameter("Density threshold", false, 0.0f, 0.0f, 0.0f))
{
}

// Logistic growth, with the threshold as the carrying capacity per unit of area. The count is a
// factor of the growth, so a site without the species gets nobody.
int LogisticNumber::getNumber(int, SimulationSite* site, Species* species)
{
    const float rate = valueOf(mGrowthRate);
    const float capacity = valueOf(mThreshold);
    const float n = float(countOf(site, species));
    const float area = areaOf(site);
    // Also answers 0 for a capacity of 0 or a NaN density, so the division below does not meet a
    // zero capacity.
    if (!(n / area < capacity))
        return 0;
    // With 25 present, area 100, capacity 0.5 and rate 0.5 this is (1 - 25 / 50) * 12.5 = 6.25, so
    // 6 or, in a quarter of the calls, 7.
    const float v = (1.0f - n / (area * capacity)) * (n * rate);
    if (v < 0.0f)
        return 0;
    return ImmigrationRule::stochasticRound(v);
}

EnvironmentDensityNumber::EnvironmentDensityNumber(kelString name, kelString nickname,
                                                   VisibleModel* model)
    : ImmRuleNumber(std::move(name), std::move(nickname), model),
      mDensity(addFloatParameter("Density", true, 0.0f, kLargestImmrulenumber, 1.0f)),
      mEnvironment(addEnvironmentParameter("Environment")),
      mStates(addStringVectorParameter("Environment states"))
{
}

int EnvironmentDensityNumber::getNumber(int, SimulationSite* site, Species*)
{
    Environment* environment = mEnvironment ? mEnvironment->getEnvironment() : nullptr;
    // An environment that is unset or not discrete means nobody; only a site without the layer for
    // a usable environment is an error.
    if (!environment || environment->getEnvVariableType() != VARIABLE_DISCRETE || !mStates)
        return 0;
    auto* running = dynamic_cast<SimulationSiteImp*>(site);
    DiscreteGridEnvLayer* layer = running ? running->getDiscreteGridLayer(environment) : nullptr;
    if (!layer)
        throw VantorException("Error implementing environment");
    std::vector<RowCol> cells;
    for (const kelString& state : mStates->typedValue())
        layer->getRowColVecOfValue(state, cells);
    const float size = layer->getGridCellSize();
    // Cell count times cell area times density: 6 cells of size 2 at density 0.5 give 6 * 4 * 0.5
    // = 12.
    return ImmigrationRule::stochasticRound(valueOf(mDensity) * float(cells.size()) * size * size);
}

ThresholdPopulationNumber::ThresholdPopulationNumber(kelString name, kelString nickname,
                                                     VisibleModel* model)
    : ImmRuleNumber(std::move(name), std::move(nickname), model),
      mThreshold(addFloatParameter("Threshold population size", true, 0.0f, kLargestImmrulenumber, 0.0f))
{
}

int ThresholdPopulationNumber::getNumber(int, SimulationSite* site, Species* species)
{
    const float threshold = valueOf(mThreshold);
    const float n = float(countOf(site, species));
    // At or above the threshold nobody comes. Below it the gap is filled without its fraction:
    // threshold 50.5 with 48 present gives 2.
    if (n >= threshold)
        return 0;
    return truncated(threshold - n);
}

LinearOtherSpeciesNumber::LinearOtherSpeciesNumber(kelString name, kelString nickname,
                                                   VisibleModel* model)
    : ImmRuleNumber(std::move(name), std::move(nickname), model),
      mOther(addSpeciesParameter("Other species")),
      mSlope(addFloatParameter("Slope", false, 0.0f, 0.0f, 0.0f)),
      mIntercept(addFloatParameter("Intercept", false, 0.0f, 0.0f, 0.0f))
{
}

int LinearOtherSpeciesNumber::getNumber(int, SimulationSite* site, Species*)
{
    Species* other = mOther ? mOther->getSpecies() : nullptr;
    // Without another species the count is 0 and the intercept alone decides. A negative slope can
    // take the answer below zero, which is returned as it is: 10 * -0.5 + 2 gives -3, and callers
    // read that as none.
    const float count = other ? float(countOf(site, other)) : 0.0f;
    return ImmigrationRule::stochasticRound(count * valueOf(mSlope) + valueOf(mIntercept));
}

} // namespace Vantor
