/*
 * Each doRule here gathers its inputs first, from the individual, its site or its position, and
 * writes only once they are all present, so an early return leaves the traits as they were. What
 * must last between calls, such as the encounter list and the acclimated part, is stored in the
 * individual's traits and not in the rule, so one rule object can serve many individuals. The
 * encounter rule also relies on a getter bound through setInfoGetter before it runs. The result is
 * true except when the correlation rule lacks one of its traits.
 */
#include "engine/rules/behavior/traitcouplingrules.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "engine/population/traitkinds.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

CorrelateTraitsBehRule::CorrelateTraitsBehRule(kelString name, kelString nickname,
                                               VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTrait[0] = addSpeciesTraitParameter("Trait 1");
    mTrait[1] = addSpeciesTraitParameter("Trait 2");
    mRaw[0] = addSpeciesTraitParameter("Trait 1 raw");
    mRaw[1] = addSpeciesTraitParameter("Trait 2 raw");
    mCorrelation = addFloatParameter("Correlation coefficient", true, -1.0f, 1.0f, 0.0f);
    mBase[0] = addPlainFloat(*this, "Base 1", 0.0f);
    mBase[1] = addPlainFloat(*this, "Base 2", 0.0f);
    mSlope[0] = addPlainFloat(*this, "Slope 1", 1.0f);
    mSlope[1] = addPlainFloat(*this, "Slope 2", 1.0f);
}

bool CorrelateTraitsBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    Trait* raw1 = mRaw[0]->getTrait();
    Trait* raw2 = mRaw[1]->getTrait();
    // A trait missing from the settings gives false, whereas an individual that merely has no raw
    // value is skipped below with true, so its subrules still run.
    if (!raw1 || !raw2 || !mTrait[0]->getTrait() || !mTrait[1]->getTrait())
        return false;
    // Both raw values are copied before anything is written. A result trait may therefore also be
    // a raw trait: the second result still mixes the old value of the first.
    float raw[2];
    if (!readQuant(individual, raw1, raw[0]) || !readQuant(individual, raw2, raw[1]))
        return true;
    const float c = mCorrelation->getFloat();
    // The weights' absolute values add up to 1, and own stays between 0.5 and 1 while |c| is at
    // most 1. With c = 0.5 they are 2/3 and 1/3, so raws 3 and 6 mix to 2 + 2 = 4 and 4 + 1 = 5,
    // before slope and base. A negative c subtracts the other raw.
    const double own = 1.0 / (1.0 + std::fabs(double(c)));
    const double other = double(c) * own;
    float value[2];
    for (int i = 0; i < 2; ++i) {
        // The own term is rounded to float before the sum is taken in double; regrouping this
        // arithmetic can change the last digits of the results.
        const float ownTerm = float(own * raw[i]);
        const float mixed = float(ownTerm + other * raw[1 - i]);
        value[i] = mSlope[i]->getFloat() * mixed + mBase[i]->getFloat();
    }
    individual->setQuantTraitValue(mTrait[0]->getTrait(), value[0]);
    individual->setQuantTraitValue(mTrait[1]->getTrait(), value[1]);
    return true;
}

ProbabilisticChangeStageBehRule::ProbabilisticChangeStageBehRule(kelString name,
                                                                 kelString nickname,
                                                                 VisibleModel* model,
                                                                 SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mStage = addSpeciesTraitParameter("Stage trait");
    mFrom = addStringParameter("From stage", false, nullptr, "");
    mTo = addStringParameter("To stage", false, nullptr, "");
    mProbability = addFloatParameter("Probability of change", true, 0.0f, 1.0f, 0.0f);
    mSiteTrait = addSiteTraitParameter("Site trait");
}

bool ProbabilisticChangeStageBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* stage = mStage->getTrait();
    if (!isKind(stage, VARIABLE_DISCRETE))
        return true;
    // Individuals in another stage leave before the draw, so they use up no random number.
    if (!mFromState.heldBy(individual, stage, mFrom->getString()))
        return true;
    float p = mProbability->getFloat();
    ModelSite* modelSite = mSiteTrait->getSite();
    Trait* siteTrait = mSiteTrait->getTrait();
    // The site trait scales the probability only when its model site is the one being simulated
    // now; elsewhere the plain probability holds.
    if (modelSite && modelSite->getSimulationSite() == site
        && isKind(siteTrait, VARIABLE_QUANTITATIVE)) {
        float factor = 0.0f;
        // A site trait without a value blocks the change altogether instead of falling back to the
        // unscaled probability.
        if (!readQuant(site, siteTrait, factor))
            return true;
        // A factor of 0.5 turns 0.4 into 0.2. The product is not limited to 1, so a large factor
        // makes the change certain.
        p *= factor;
    }
    if (kelTools::randomFloat() <= p)
        individual->setDiscreteStateIndex(stage, mToState.indexFor(stage, mTo->getString()));
    return true;
}

SetEncounterRateBehRule::SetEncounterRateBehRule(kelString name, kelString nickname,
                                                 VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mFrom(1)
{
    mEncounters = addSpeciesTraitParameter("Encounters trait");
    mRate = addSpeciesTraitParameter("Encounter rate trait");
}

// On either error the getter bound earlier stays in place. The rule keeps only the pointer and
// does not delete the getter.
void SetEncounterRateBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                            kelStringVector& errors)
{
    if (useName != "Individual getter") {
        errors.push_back("Unrecognized name '" + useName + "' for the info getter in a behavior rule");
        return;
    }
    IndividualGetter* individuals = asIndividualGetter(getter);
    if (!individuals) {
        errors.push_back("Individual getter for encounter rate rule was not of correct type.");
        return;
    }
    mGetter = individuals;
}

std::vector<RuleBaseOld::GetterBinding> SetEncounterRateBehRule::getInfoGetterUseNames()
{
    return {{"Individual getter", mGetter}};
}

bool SetEncounterRateBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    // Both traits are resolved against the rule's own species, not the individual's. The kind
    // asked for here is also what the cast to QuantListTrait further down depends on.
    Trait* encounters = traitOfSpecies(mEncounters, getSpecies(), VARIABLE_QUANT_LIST);
    Trait* rate = traitOfSpecies(mRate, getSpecies(), VARIABLE_QUANTITATIVE);
    if (!encounters || !rate)
        return true;
    size_t found = 0;
    if (mGetter) {
        // The constructor gave mFrom its single element, so the search origin is overwritten in
        // place on each call.
        mFrom[0] = individual->getPosition();
        found = mGetter->findIndividuals(site, mFrom, individual).size();
    }
    std::vector<float> list = individual->getQuantListTraitValue(encounters);
    list.push_back(float(found));
    // The new count goes in first and the oldest is then dropped: with list size 3, {4, 0, 2} and
    // 6 found become {0, 2, 6}. The max with 0 keeps a negative size from turning into a huge
    // unsigned one.
    if (list.size() > size_t(std::max(0, static_cast<QuantListTrait*>(encounters)->getListSize())))
        list.erase(list.begin());
    individual->setQuantListTraitValue(encounters, list);
    // With list size 0 the new count has just been erased again; leaving here avoids dividing 0 by
    // 0.
    if (list.empty())
        return true;
    float sum = 0.0f;
    for (float count : list)
        sum += count;
    // The divisor is the number of counts held so far, not the list size, so a first count of 5
    // gives a rate of 5. The list {0, 2, 6} gives 8 / 3, about 2.67.
    individual->setQuantTraitValue(rate, sum / float(list.size()));
    return true;
}

SetBoundaryLayerVelocityBehRule::SetBoundaryLayerVelocityBehRule(kelString name,
                                                                 kelString nickname,
                                                                 VisibleModel* model,
                                                                 SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mSpeed = addSpeciesTraitParameter("Speed trait");
    mHeading = addSpeciesTraitParameter("Heading trait");
    mMinX = addPlainFloat(*this, "Min X", 0.0f);
    mMaxX = addPlainFloat(*this, "Max X", 0.0f);
    mBoundaryY = addPlainFloat(*this, "Boundary Y", 0.0f);
    mLayerSize = addPlainFloat(*this, "Boundary layer size", 0.0f);
    mMinimumSpeed = addPlainFloat(*this, "Minimum speed", 0.0f);
    mNormalSpeed = addPlainFloat(*this, "Normal speed", 0.0f);
}

bool SetBoundaryLayerVelocityBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    Trait* speedTrait = mSpeed->getTrait();
    if (!speedTrait)
        return true;
    const kelPosition at = individual->getPosition();
    const float normal = mNormalSpeed->getFloat();
    // Normal speed is the starting point and is written even outside the layer, so an individual
    // that leaves it gets its full speed back on the next call.
    float speed = normal;
    if (!(at.x < mMinX->getFloat() || at.x > mMaxX->getFloat())) {
        // The distance has no sign, so the layer reaches equally far on both sides of "Boundary
        // Y".
        const float distance = std::fabs(at.y - mBoundaryY->getFloat());
        const float layer = mLayerSize->getFloat();
        if (!(distance > layer)) {
            const float minimum = mMinimumSpeed->getFloat();
            // With normal 10, minimum 2 and layer 4, distance 1 gives 8 * 1 / 4 + 2 = 4, and
            // distance 4 gives 10, which joins the speed outside without a jump.
            speed = (normal - minimum) * distance / layer + minimum;
        }
    }
    individual->setQuantTraitValue(speedTrait, speed);
    return true;
}

AcclimateTraitBehRule::AcclimateTraitBehRule(kelString name, kelString nickname,
                                             VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mCurrent = addSpeciesTraitParameter("Current value trait");
    mAcclimated = addSpeciesTraitParameter("Acclimate trait");
    mGenetic = addSpeciesTraitParameter("Genetic trait");
    mEnvironmentName = addStringParameter("Environment trait name", false, nullptr, "");
    mRate = addPlainFloat(*this, "Acclimation rate", 0.0f);
    mLower = addPlainFloat(*this, "Lower boundary", 0.0f);
    mUpper = addPlainFloat(*this, "Upper boundary", 0.0f);
}

bool AcclimateTraitBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    float e = 0.0f, c = 0.0f, a = 0.0f, g = 0.0f;
    // The four reads stop at the first missing value, and then neither trait is changed.
    if (!readSiteQuant(site, mEnvironmentTrait, mEnvironmentName->getString(), e)
        || !readQuant(individual, mCurrent->getTrait(), c)
        || !readQuant(individual, mAcclimated->getTrait(), a)
        || !readQuant(individual, mGenetic->getTrait(), g))
        return true;
    // The step is a share of the gap between the site's value and the current one. With e = 20, c
    // = 15, rate 0.1 and a = 1, h is 5 * 0.1 + 1 = 1.5.
    const float h = (e - c) * mRate->getFloat() + a;
    const float upper = mUpper->getFloat();
    const float acclimated = h > upper ? upper : std::max(mLower->getFloat(), h);
    individual->setQuantTraitValue(mAcclimated->getTrait(), acclimated);
    // The current value is rebuilt from the genetic one and not added to: with g = 14 and 1.5
    // acclimated it becomes 15.5. The boundaries thus limit how far it can stray from the genetic
    // value, however far away the site's value lies.
    individual->setQuantTraitValue(mCurrent->getTrait(), g + acclimated);
    return true;
}

} // namespace Vantor
