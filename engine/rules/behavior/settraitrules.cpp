/*
 * Sets traits of one individual at a time from a slider, a random draw, another trait, a
 * population count, a ratio, a constant or a position. Constructors declare the parameters and
 * keep the pointers; doRule reads them anew on every call, so a changed setting applies from the
 * next call. The rules driven by another trait and by a population count share one path: the
 * function name becomes a TraitFunction, and applyTraitFunctionSettraitrules computes the new
 * value from the old one and the input. Every doRule here answers true, even when a needed trait
 * is absent and nothing is written.
 */
#include "engine/rules/behavior/settraitrules.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/popsizestat.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

// The base class is constructed before mParameters, which is why *this can already serve as the
// owner the parameters are added to.
SetSliderTraitBehRule::SetSliderTraitBehRule(kelString name, kelString nickname,
                                             VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species),
      mParameters(initParameters(*this))
{
}

// Works on whichever owner it is handed and returns the pointers in a struct, so the slider steps
// do not depend on this rule's own members.
SliderTraitParameters SetSliderTraitBehRule::initParameters(ParameterOwnerImp& owner)
{
    SliderTraitParameters parameters;
    parameters.trait = owner.addSpeciesTraitParameter("Trait");
    parameters.position = owner.addFloatParameter("Slider position", true, 0.0f, 1.0f, 0.5f);
    parameters.minimum = owner.addFloatParameter("Min trait value", false, 0.0f, 0.0f, 0.0f);
    parameters.maximum = owner.addFloatParameter("Max trait value", false, 0.0f, 0.0f, 10.0f);
    return parameters;
}

float SetSliderTraitBehRule::sliderValue(const SliderTraitParameters& parameters)
{
    const float minimum = parameters.minimum->getFloat();
    // Linear interpolation: with a minimum of 2, a maximum of 10 and the slider at 0.25 the value
    // is 8 * 0.25 + 2 = 4. A minimum above the maximum simply reverses the direction of the
    // slider.
    return (parameters.maximum->getFloat() - minimum) * parameters.position->getFloat() + minimum;
}

void SetSliderTraitBehRule::setSliderTrait(const SliderTraitParameters& parameters,
                                           IndividualImp* individual, SimulationSiteImp*)
{
    if (Trait* trait = parameters.trait->getTrait())
        individual->setQuantTraitValue(trait, sliderValue(parameters));
}

bool SetSliderTraitBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    setSliderTrait(mParameters, individual, site);
    return true;
}

SetTraitFromDistributionBehRule::SetTraitFromDistributionBehRule(kelString name,
                                                                 kelString nickname,
                                                                 VisibleModel* model,
                                                                 SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species),
      mParameters(initParameters(*this))
{
}

DistributionTraitParameters SetTraitFromDistributionBehRule::initParameters(ParameterOwnerImp& owner)
{
    DistributionTraitParameters parameters;
    parameters.trait = owner.addSpeciesTraitParameter("Trait");
    parameters.distribution = owner.addStringParameter("Distribution type", false, nullptr, "normal");
    // Positions read by drawValue.
    parameters.distribution->setChoices({"normal", "normalpositive", "uniform"});
    // What the two numbers mean depends on the distribution: mean and standard deviation for the
    // two normal choices, the two ends of the range for uniform.
    parameters.value1 = owner.addFloatParameter("Value 1", false, 0.0f, 0.0f, 0.0f);
    parameters.value2 = owner.addFloatParameter("Value 2", false, 0.0f, 0.0f, 10.0f);
    return parameters;
}

float SetTraitFromDistributionBehRule::drawValue(const DistributionTraitParameters& parameters)
{
    const float value1 = parameters.value1->getFloat();
    const float value2 = parameters.value2->getFloat();
    // Labs are tuned to "Value 2" being the standard deviation.
    switch (parameters.distribution->getChoice()) {
    case 0: // normal
        return kelTools::randomGaussian(value1, value2);
    case 1: { // normalpositive
        const float value = kelTools::randomGaussian(value1, value2);
        // A negative draw becomes 0 and is not drawn again, so 0 itself turns up often when the
        // mean is small beside the deviation.
        return value < 0.0f ? 0.0f : value;
    }
    case 2: // uniform
        // With values 2 and 10 and a draw of 0.25 the result is 2 + 0.25 * 8 = 4. The ends may be
        // given in either order.
        return value1 + kelTools::randomFloat() * (value2 - value1);
    // A choice outside the three positions gives "Value 1" without using up a random number.
    default:
        return value1;
    }
}

void SetTraitFromDistributionBehRule::setTraitFromDistribution(
    const DistributionTraitParameters& parameters, IndividualImp* individual, SimulationSiteImp*)
{
    // Without a chosen trait drawValue is not called, so the random sequence does not advance
    // either.
    if (Trait* trait = parameters.trait->getTrait())
        individual->setQuantTraitValue(trait, drawValue(parameters));
}

bool SetTraitFromDistributionBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    setTraitFromDistribution(mParameters, individual, site);
    return true;
}

TraitFunction traitFunctionNamedSettraitrules(const kelString& name)
{
    struct Row {
        const char* name;
        TraitFunction function;
    };
    static const Row rows[] = {
        {"Linear", TraitFunction::Linear},
        {"Add", TraitFunction::Add},
        {"Subtract", TraitFunction::Subtract},
        {"AddFraction", TraitFunction::AddFraction},
        {"SubtractFraction", TraitFunction::SubtractFraction},
        {"AddFractionPos", TraitFunction::AddFractionPos},
        {"SubtractFractionPos", TraitFunction::SubtractFractionPos},
        {"AddProportion", TraitFunction::AddProportion},
        {"SubtractProportion", TraitFunction::SubtractProportion},
        {"Divide", TraitFunction::Divide},
        {"Equal", TraitFunction::Equal},
    };
    for (const Row& row : rows) {
        if (name == row.name)
            return row.function;
    }
    // A name without a row is no error: it gives Unchanged, which hands the old value back. The
    // text "function", with which the rules below declare their parameter, has no row and ends
    // here.
    return TraitFunction::Unchanged;
}

// Truncation goes towards zero, so the result keeps the sign of v: 2.75 gives 0.75 and -2.75 gives
// -0.75.
float fractionalPartSettraitrules(float v) { return v - std::trunc(v); }

// Computes the new dependent value from the input x and the present value y. Linear and Equal
// ignore y and so replace the value, while the arithmetic cases change it step by step each time
// the rule runs. p1 matters only to Linear and the two proportion cases, p2 only to Linear.
float applyTraitFunctionSettraitrules(TraitFunction function, float x, float y, float p1, float p2)
{
    switch (function) {
    case TraitFunction::Linear:
        return p1 * x + p2;
    case TraitFunction::Add:
        return y + x;
    case TraitFunction::Subtract:
        return y - x;
    case TraitFunction::AddFraction:
        return fractionalPartSettraitrules(x) + y;
    case TraitFunction::SubtractFraction:
        return y - fractionalPartSettraitrules(x);
    case TraitFunction::AddFractionPos:
        // For a negative x the part is measured up from the next lower whole number, which makes
        // it positive: -2.25 gives 1 - 0.25 = 0.75, where AddFraction would add -0.25.
        return x >= 0.0f ? fractionalPartSettraitrules(x) + y : (1.0f - fractionalPartSettraitrules(-x)) + y;
    case TraitFunction::SubtractFractionPos:
        return x >= 0.0f ? y - fractionalPartSettraitrules(x) : y - (1.0f - fractionalPartSettraitrules(-x));
    case TraitFunction::AddProportion:
        // Only the fractional part of p1 counts: with p1 1.25, x 8 and y 10 the result is 0.25 * 8
        // + 10 = 12, the same as with p1 0.25.
        return fractionalPartSettraitrules(p1) * x + y;
    case TraitFunction::SubtractProportion:
        return y - fractionalPartSettraitrules(p1) * x;
    case TraitFunction::Divide:
        // A zero input leaves the value as it is, which avoids a division by zero.
        return x == 0.0f ? y : y / x;
    case TraitFunction::Equal:
        return x;
    case TraitFunction::Unchanged:
        break;
    }
    return y;
}

SetTraitFromOtherTraitBehRule::SetTraitFromOtherTraitBehRule(kelString name, kelString nickname,
                                                             VisibleModel* model,
                                                             SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mDependent = addSpeciesTraitParameter("Dependent trait");
    mIndependent = addSpeciesTraitParameter("Independent trait");
    mSiteTrait = addSiteTraitParameter("Independent site trait");
    mSiteTraitName = addStringParameter("Independent site trait name", false, nullptr, "");
    mFunction = addStringParameter("Function", false, nullptr, "function");
    mParameter1 = addPlainFloat(*this, "Parameter1", 0.0f);
    mParameter2 = addPlainFloat(*this, "Parameter2", 0.0f);
    mParameter1Trait = addSpeciesTraitParameter("Parameter1 trait");
}

bool SetTraitFromOtherTraitBehRule::independentValue(IndividualImp* individual,
                                                     SimulationSiteImp* site, float& x)
{
    // The sources are tried in a fixed order: a trait of the individual, then a site trait with
    // its own site, then a trait looked up by name in the site the rule runs in. The first one
    // that is set decides. If it cannot be read the answer is false, and the later sources are not
    // tried.
    if (Trait* trait = mIndependent->getTrait())
        return readQuant(individual, trait, x);
    if (mSiteTrait->getTrait() && mSiteTrait->getSite()) {
        const SiteTraitRef ref = SiteTraitRef::of(mSiteTrait);
        return ref.valid() && readQuant(ref.site, ref.trait, x);
    }
    return readSiteQuant(site, mNamedSiteTrait, mSiteTraitName->getString(), x);
}

bool SetTraitFromOtherTraitBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* dependent = mDependent->getTrait();
    float x = 0.0f, y = 0.0f, p1 = mParameter1->getFloat();
    // The old value must be readable even for Linear and Equal, which do not use it, so these
    // functions cannot give a first value to an individual that has none.
    if (!readQuant(individual, dependent, y) || !independentValue(individual, site, x))
        return true;
    // A chosen "Parameter1 trait" overrides the number in "Parameter1". When it cannot be read the
    // rule leaves the individual alone instead of going back to the number.
    if (mParameter1Trait->getTrait() && !readQuant(individual, mParameter1Trait->getTrait(), p1))
        return true;
    const TraitFunction function = traitFunctionNamedSettraitrules(mFunction->getString());
    individual->setQuantTraitValue(dependent,
                                   applyTraitFunctionSettraitrules(function, x, y, p1, mParameter2->getFloat()));
    return true;
}

SetTraitFromPopulationBehRule::SetTraitFromPopulationBehRule(kelString name, kelString nickname,
                                                             VisibleModel* model,
                                                             SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species),
      mCount(new PopSizeStat(model))
{
    mDependent = addSpeciesTraitParameter("Dependent trait");
    mCounted = addSpeciesParameter("Species for independent variable");
    mFunction = addStringParameter("Function", false, nullptr, "function");
    mParameter1 = addPlainFloat(*this, "Parameter1", 0.0f);
    mParameter2 = addPlainFloat(*this, "Parameter2", 0.0f);
    mParameter1Trait = addSpeciesTraitParameter("Parameter1 trait");
}

SetTraitFromPopulationBehRule::~SetTraitFromPopulationBehRule() = default;

bool SetTraitFromPopulationBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* dependent = mDependent->getTrait();
    Species* counted = mCounted->getSpecies();
    float y = 0.0f, p1 = mParameter1->getFloat();
    if (!counted || !readQuant(individual, dependent, y))
        return true;
    if (mParameter1Trait->getTrait() && !readQuant(individual, mParameter1Trait->getTrait(), p1))
        return true;
    // One counter object serves all calls, so it must be pointed at the current site and species
    // before it is read; otherwise it would count for the site of an earlier call. The packet is
    // cleared first for the same reason.
    mCount->setSite(site->getModelSite());
    mCount->setSpecies(counted);
    mPacket.clear();
    mCount->getCurrentDataValues(mPacket);
    const float n = float(mPacket.getInt());
    TraitFunction function = traitFunctionNamedSettraitrules(mFunction->getString());
    // The fraction-of-count variants other than AddFraction are not offered here.
    if (function == TraitFunction::SubtractFraction || function == TraitFunction::AddFractionPos
        || function == TraitFunction::SubtractFractionPos)
        function = TraitFunction::Unchanged;
    // The count takes the place of x. With 20 individuals, Linear with parameters 0.5 and 1 sets
    // 0.5 * 20 + 1 = 11, and Divide turns 100 into 5. At a count of 0 Divide keeps the old value.
    individual->setQuantTraitValue(dependent,
                                   applyTraitFunctionSettraitrules(function, n, y, p1, mParameter2->getFloat()));
    return true;
}

SetTraitRatioBehRule::SetTraitRatioBehRule(kelString name, kelString nickname, VisibleModel* model,
                                           SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mReference = addSpeciesTraitParameter("Reference trait");
    mDependent = addSpeciesTraitParameter("Dependent trait");
    mRatio = addPlainFloat(*this, "Ratio", 1.0f);
}

bool SetTraitRatioBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    const float ratio = mRatio->getFloat();
    float reference = 0.0f;
    // The ratio is reference to dependent, hence the division: a reference of 10 and a ratio of 4
    // set 2.5. A ratio of 0 writes nothing.
    if (ratio != 0.0f && mDependent->getTrait()
        && readQuant(individual, mReference->getTrait(), reference))
        individual->setQuantTraitValue(mDependent->getTrait(), reference / ratio);
    return true;
}

SetDiscreteTraitToBehRule::SetDiscreteTraitToBehRule(kelString name, kelString nickname,
                                                     VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Trait");
    mValue = addStringParameter("Value", false, nullptr, "0");
}

bool SetDiscreteTraitToBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    // The parameter holds text while the individual stores a state index, so the text is
    // translated for the chosen trait on each call and follows a change of either.
    if (Trait* trait = mTrait->getTrait())
        individual->setDiscreteStateIndex(trait, mState.indexFor(trait, mValue->getString()));
    return true;
}

SetQuantitativeTraitToBehRule::SetQuantitativeTraitToBehRule(kelString name, kelString nickname,
                                                             VisibleModel* model,
                                                             SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Trait");
    mValue = addPlainFloat(*this, "Value", 0.0f);
}

bool SetQuantitativeTraitToBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    // Writes without reading the old value first, so it can also give a value to an individual
    // that had none.
    if (Trait* trait = mTrait->getTrait())
        individual->setQuantTraitValue(trait, mValue->getFloat());
    return true;
}

SetPositionTraitBehRule::SetPositionTraitBehRule(kelString name, kelString nickname,
                                                 VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mX = addSpeciesTraitParameter("X position trait");
    mY = addSpeciesTraitParameter("Y position trait");
}

bool SetPositionTraitBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    const kelPosition position = individual->getPosition();
    // The two coordinates are handled independently, so a rule with only one usable trait still
    // records that coordinate.
    if (Trait* x = traitOfSpecies(mX, getSpecies(), VARIABLE_QUANTITATIVE))
        individual->setQuantTraitValue(x, position.x);
    if (Trait* y = traitOfSpecies(mY, getSpecies(), VARIABLE_QUANTITATIVE))
        individual->setQuantTraitValue(y, position.y);
    return true;
}

SetPositionTraitToBehRule::SetPositionTraitToBehRule(kelString name, kelString nickname,
                                                     VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Position trait");
    mX = addPlainFloat(*this, "X value", 0.0f);
    mY = addPlainFloat(*this, "Y value", 0.0f);
}

bool SetPositionTraitToBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    // Only the trait is written; the individual itself is not moved.
    if (Trait* trait = traitOfSpecies(mTrait, getSpecies(), VARIABLE_POSITION))
        individual->setPositionTraitValue(trait, kelPosition(mX->getFloat(), mY->getFloat()));
    return true;
}

CalculateIndivDistanceBehRule::CalculateIndivDistanceBehRule(kelString name, kelString nickname,
                                                             VisibleModel* model,
                                                             SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mReference = addSpeciesTraitParameter("Reference trait");
    mDistance = addSpeciesTraitParameter("Distance trait");
}

bool CalculateIndivDistanceBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    Trait* reference = mReference->getTrait();
    Trait* distance = mDistance->getTrait();
    // The distance trait must be quantitative because the result is stored as a single number; the
    // reference may be of either kind handled below.
    if (!reference || !isKind(distance, VARIABLE_QUANTITATIVE))
        return true;
    kelPosition point;
    if (reference->getTraitType() == VARIABLE_POSITION) {
        point = individual->getPositionTraitValue(reference);
    } else if (reference->getTraitType() == VARIABLE_INDIVIDUAL) {
        // Of the individuals the trait lists only the first is measured. An empty list or a null
        // first entry ends the rule and leaves the earlier distance in place.
        const std::vector<Individual*> listed = individual->getIndividualTraitValue(reference);
        if (listed.empty() || !listed.front())
            return true;
        point = listed.front()->getPosition();
    } else {
        return true;
    }
    const kelPosition own = individual->getPosition();
    const float dx = point.x - own.x, dy = point.y - own.y;
    // Straight-line distance: from (1, 2) to (4, 6) the differences are 3 and 4, which gives 5.
    individual->setQuantTraitValue(distance, std::sqrt(dx * dx + dy * dy));
    return true;
}

} // namespace Vantor
