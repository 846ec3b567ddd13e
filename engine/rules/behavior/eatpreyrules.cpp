/*
 * Lets a predator take prey within reach and turns that into energy, records and trait changes. In
 * the basic rule doRule asks the bound getter for prey and hands it to eatPrey, which checks the
 * distance, adds energy and passes on to recordAndConsume, where the prey is either browsed or
 * killed. The variants replace the decision, the energy amount or the source of prey and reuse the
 * same helpers; those that call killPrey directly bypass browsing. mFrom is a one-element scratch
 * vector, overwritten before each query. One variant owns its search instead of relying on a bound
 * getter.
 */
#include "engine/rules/behavior/eatpreyrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "engine/population/quanttraitimp.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitkinds.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

using RuleActs::guarded;
using RuleActs::isUnset;

namespace {

// The trait of the parameter when it names the individual's species and a
// trait of the kind.
Trait* traitFor(SpeciesTraitParameter* parameter, IndividualImp* individual, VariableType kind)
{
    // The species comparison matters because the parameter may name a trait of a different species
    // than the individual at hand. The callers take null as "leave this individual unchanged".
    Trait* trait = parameter->getTrait();
    if (!trait || parameter->getSpecies() != individual->getSpecies()
        || trait->getTraitType() != kind)
        return nullptr;
    return trait;
}

// Where v lies in the range of the quantitative trait: 0 at its lowest, 1 at
// its highest (reversed with invert); equal bounds give 0.
float placeInRange(Trait* trait, float v, bool invert)
{
    // The cast relies on the caller having checked that the trait is quantitative. With bounds 10
    // and 20, v = 12 gives 0.2, or 0.8 inverted. A v outside the bounds gives a result outside 0
    // to 1, as nothing is clamped here.
    auto* quant = static_cast<QuantTraitImp*>(trait);
    const float lo = quant->getEffectiveMinValue();
    const float hi = quant->getEffectiveMaxValue();
    if (hi == lo)
        return 0.0f;
    return invert ? (hi - v) / (hi - lo) : (v - lo) / (hi - lo);
}

} // namespace

// ---- Eat Prey ----

EatPreyBehRule::EatPreyBehRule(kelString name, kelString nickname, VisibleModel* model,
                               SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mFrom(1)
{
    // Virtual dispatch does not reach a derived override from a base constructor, so each class
    // calls its own initParameters. A variant's object therefore holds these shared parameters
    // first and then adds its own, without calling the base version again.
    EatPreyBehRule::initParameters();
}

void EatPreyBehRule::initParameters()
{
    mDistance = addFloatParameter("Maximum prey distance", false, 0.0f, 0.0f, 0.0f);
    mEnergyValue = addFloatParameter("Prey energy value", false, 0.0f, 0.0f, 1.0f);
    mRecordSpecies = addSpeciesTraitParameter("Record prey species trait");
    mNumberEaten = addSiteTraitParameter("Number eaten trait");
    mMultiple = addBoolParameter("Eat multiple prey", false);
    mBrowseOnly = addBoolParameter("Browse only?", false);
    mBrowseIncrement = addSpeciesTraitParameter("Browse increment trait");
    mBrowsedTrait = addSpeciesTraitParameter("Browsed state trait");
    mBrowsedState = addStringParameter("Browsed state", false, nullptr, "");
}

void EatPreyBehRule::setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors)
{
    if (useName != kelString("Food getter")) {
        errors.push_back("Unrecognized name '" + useName +
                         "' for the info getter in an eating behavior rule");
        return;
    }
    // A rejected getter leaves the earlier binding in place. The check also justifies the
    // static_cast below, on which the later queries through mFoodGetter depend.
    if (!getter || getter->getInfoType() != kIndividualInfo) {
        errors.push_back(
            "Food getter for an Eat Prey behavior rule was not the right kind of info getter");
        return;
    }
    mFoodGetter = static_cast<IndividualGetter*>(getter);
}

std::vector<RuleBaseOld::GetterBinding> EatPreyBehRule::getInfoGetterUseNames()
{
    return {GetterBinding("Food getter", mFoodGetter)};
}

IndividualImp* EatPreyBehRule::pickedPrey(IndividualImp* predator, SimulationSiteImp* site,
                                          bool asFocal)
{
    if (!mFoodGetter)
        return nullptr;
    // The predator always supplies the position, but it is passed as the getter's third argument
    // only with asFocal; otherwise that argument is null. A pick that is already dead counts as no
    // prey, so callers need only a null test.
    mFrom[0] = predator->getPosition();
    auto* prey = static_cast<IndividualImp*>(
        mFoodGetter->getIndividual(site, mFrom, asFocal ? predator : nullptr));
    return prey && prey->isAlive() ? prey : nullptr;
}

bool EatPreyBehRule::nearEnough(IndividualImp* predator, IndividualImp* prey) const
{
    return RuleActs::withinDistance(predator->getPosition(), prey->getPosition(),
                                    mDistance->getFloat());
}

void EatPreyBehRule::killPrey(IndividualImp* prey, SimulationSiteImp* site)
{
    // The pick is cleared after the kill so that the getter does not go on offering the individual
    // that has just died. Code that kills prey found through the food getter should come through
    // here.
    site->killIndividual(prey);
    if (mFoodGetter)
        mFoodGetter->clearPickedIndividual();
}

void EatPreyBehRule::gainEnergy(IndividualImp* predator, float amount)
{
    // A species without an energy trait gains nothing, but the prey is consumed all the same.
    if (Trait* energy = predator->getSpecies()->getEnergyTrait())
        predator->addToQuantTraitValue(energy, amount);
}

bool EatPreyBehRule::doRule(IndividualImp* predator, SimulationSiteImp* site)
{
    return guarded([&] {
        if (!mFoodGetter)
            return true;
        // With multiple prey, each individual found is tested for life at its own turn, so one
        // that has died since the list was made, or is listed twice, is not eaten again. Otherwise
        // a single pick is tried. The code returned by eatPrey is ignored, and the rule answers
        // true whether or not anything was eaten.
        if (mMultiple->getBool()) {
            mFrom[0] = predator->getPosition();
            const std::vector<Individual*>& found =
                mFoodGetter->findIndividuals(site, mFrom, predator);
            // Indexed: the list stays as it is while prey die.
            for (size_t i = 0; i < found.size(); ++i) {
                auto* prey = static_cast<IndividualImp*>(found[i]);
                if (prey->isAlive())
                    eatPrey(site, predator, prey, true);
            }
        } else if (IndividualImp* prey = pickedPrey(predator, site, true)) {
            eatPrey(site, predator, prey, true);
        }
        return true;
    });
}

int EatPreyBehRule::eatPrey(SimulationSiteImp* site, IndividualImp* predator, IndividualImp* prey,
                            bool checkDistance)
{
    // A prey out of reach returns before anything has changed: no energy, no record, no kill.
    // Callers that have already measured the distance pass checkDistance as false.
    if (checkDistance && !nearEnough(predator, prey))
        return kTooFar;
    gainEnergy(predator, mEnergyValue->getFloat());
    return recordAndConsume(site, predator, prey);
}

int EatPreyBehRule::recordAndConsume(SimulationSiteImp* site, IndividualImp* predator,
                                     IndividualImp* prey)
{
    // Recording comes before the kill because it reads the prey's species. Browsed prey is
    // recorded too and adds 1 to the site's number eaten, although it stays alive.
    recordEating(site, 1.0f, predator, prey);
    if (mBrowseOnly->getBool()) {
        browsePrey(prey);
        return kBrowsed;
    }
    killPrey(prey, site);
    return kEaten;
}

void EatPreyBehRule::browsePrey(IndividualImp* prey)
{
    // The two changes are independent: either trait may be unset, of the wrong kind or of another
    // species, and the other is still applied.
    if (Trait* increment = traitFor(mBrowseIncrement, prey, VARIABLE_QUANTITATIVE))
        prey->incrementQuantTraitValue(increment);
    if (Trait* state = traitFor(mBrowsedTrait, prey, VARIABLE_DISCRETE))
        prey->setDiscreteStateIndex(state, mBrowsed.indexFor(state, mBrowsedState->getString()));
}

void EatPreyBehRule::recordEating(SimulationSiteImp* site, float amount, IndividualImp* predator,
                                  IndividualImp* prey)
{
    // The count is kept on the site where the predator acts, and is skipped when no trait is
    // chosen; the species record on the predator is made either way.
    if (Trait* eaten = mNumberEaten->getTrait())
        site->addToQuantTraitValue(eaten, amount);
    recordPreySpecies(predator, prey);
}

void EatPreyBehRule::recordPreySpecies(IndividualImp* predator, IndividualImp* prey)
{
    // The prey's species name is used as the name of a state of the record trait, so that trait
    // needs states named after the prey species. Each meal overwrites the last, leaving only the
    // most recent prey on record.
    if (Trait* record = mRecordSpecies->getTrait())
        predator->setDiscreteStateIndex(record,
                                        mPreySpecies.indexFor(record, prey->getSpecies()->getName()));
}

// ---- Probabilistic Eat Prey ----

ProbEatPreyBehRule::ProbEatPreyBehRule(kelString name, kelString nickname, VisibleModel* model,
                                       SpeciesImp* species)
    : EatPreyBehRule(std::move(name), std::move(nickname), model, species)
{
    ProbEatPreyBehRule::initParameters();
}

void ProbEatPreyBehRule::initParameters()
{
    mProbability = addFloatParameter("Eat probability", true, 0.0f, 1.0f, 0.0f);
}

// The random number is drawn only once live prey is within reach. The kill does not go through
// eatPrey, so the browse and record parameters inherited from the base rule play no part here.
bool ProbEatPreyBehRule::doRule(IndividualImp* predator, SimulationSiteImp* site)
{
    return guarded([&] {
        IndividualImp* prey = pickedPrey(predator, site, false);
        if (!prey || !nearEnough(predator, prey))
            return true;
        if (mProbability->getFloat() >= kelTools::randomFloat()) {
            killPrey(prey, site);
            gainEnergy(predator, mEnergyValue->getFloat());
        }
        return true;
    });
}

// ---- Eat Different Value Prey ----

EatDifferentValuePreyBehRule::EatDifferentValuePreyBehRule(kelString name, kelString nickname,
                                                           VisibleModel* model,
                                                           SpeciesImp* species)
    : EatPreyBehRule(std::move(name), std::move(nickname), model, species)
{
    EatDifferentValuePreyBehRule::initParameters();
}

void EatDifferentValuePreyBehRule::initParameters()
{
    mValues = addSpeciesNumberMapParameter("Prey species energy value", false, 0.0f, 0.0f, false,
                                           0.0f);
}

int EatDifferentValuePreyBehRule::eatPrey(SimulationSiteImp* site, IndividualImp* predator,
                                          IndividualImp* prey, bool checkDistance)
{
    if (checkDistance && !nearEnough(predator, prey))
        return kTooFar;
    // Replaces the single energy value with one looked up by the prey's species. A species absent
    // from the map yields no energy, yet it is still recorded and then browsed or killed. The
    // basic doRule reaches this version, so single and multiple prey both use it.
    const auto& values = mValues->getNumbers();
    const auto entry = values.find(prey->getSpecies());
    if (entry != values.end())
        gainEnergy(predator, entry->second);
    return recordAndConsume(site, predator, prey);
}

// ---- Probabilistic Eat By Trait ----

ProbEatByTraitBehRule1::ProbEatByTraitBehRule1(kelString name, kelString nickname,
                                               VisibleModel* model, SpeciesImp* species)
    : EatPreyBehRule(std::move(name), std::move(nickname), model, species)
{
    ProbEatByTraitBehRule1::initParameters();
}

void ProbEatByTraitBehRule1::initParameters()
{
    mTrait = addSpeciesTraitParameter("Trait for selective eating");
    mSelectivity = addFloatParameter("Predator selectivity", false, 0.0f, 0.0f, 0.0f);
    mMinProbability = addFloatParameter("Minimum eat probability", true, 0.0f, 1.0f, 0.0f);
    mMaxProbability = addFloatParameter("Maximum eat probability", true, 0.0f, 1.0f, 1.0f);
    mInvert = addBoolParameter("Invert", false);
}

// The prey's trait value sets its risk: the value is placed in the trait's range, raised to the
// selectivity and held between the two probabilities. As no eatPrey call is made, nothing is
// recorded or browsed.
bool ProbEatByTraitBehRule1::doRule(IndividualImp* predator, SimulationSiteImp* site)
{
    return guarded([&] {
        Trait* trait = mTrait->getTrait();
        if (!trait || trait->getTraitType() != VARIABLE_QUANTITATIVE)
            return true;
        IndividualImp* prey = pickedPrey(predator, site, false);
        if (!prey || !nearEnough(predator, prey))
            return true;
        const float v = prey->getQuantTraitValue(trait);
        if (isUnset(v))
            return true;
        const float w = placeInRange(trait, v, mInvert->getBool());
        // With w = 0.25 and selectivity 2 the power is 0.0625, which a minimum of 0.1 lifts to
        // 0.1. Selectivity 0 turns each w into 1, so the maximum applies to all prey. The maximum
        // is applied last and wins if the minimum is set above it.
        const float p = std::min(mMaxProbability->getFloat(),
                                 std::max(mMinProbability->getFloat(),
                                          std::pow(w, mSelectivity->getFloat())));
        if (p >= kelTools::randomFloat()) {
            killPrey(prey, site);
            gainEnergy(predator, mEnergyValue->getFloat());
        }
        return true;
    });
}

// ---- Probabilistic Eat By Trait 2 ----

ProbEatByTraitBehRule2::ProbEatByTraitBehRule2(kelString name, kelString nickname,
                                               VisibleModel* model, SpeciesImp* species)
    : EatPreyBehRule(std::move(name), std::move(nickname), model, species)
{
    ProbEatByTraitBehRule2::initParameters();
}

void ProbEatByTraitBehRule2::initParameters()
{
    mTrait = addSpeciesTraitParameter("Trait for selective eating");
    mInvert = addBoolParameter("Invert", false);
}

bool ProbEatByTraitBehRule2::doRule(IndividualImp* predator, SimulationSiteImp* site)
{
    return guarded([&] {
        Species* species = mTrait->getSpecies();
        Trait* trait = mTrait->getTrait();
        if (!species || !trait || trait->getTraitType() != VARIABLE_QUANTITATIVE)
            return true;
        IndividualImp* prey = pickedPrey(predator, site, false);
        if (!prey || !nearEnough(predator, prey))
            return true;
        float v = 0.0f;
        // The trait may belong to either side. The predator is tested first, so when both are of
        // the trait's species its value decides and the prey's is not read; when neither is,
        // nothing is eaten.
        if (predator->getSpecies() == species)
            v = predator->getQuantTraitValue(trait);
        else if (prey->getSpecies() == species)
            v = prey->getQuantTraitValue(trait);
        else
            return true;
        if (isUnset(v))
            return true;
        // The place in the range is the probability itself: in a range of 0 to 10, v = 7 gives
        // 0.7, or 0.3 with invert.
        const float p = placeInRange(trait, v, mInvert->getBool());
        // Going through eatPrey applies the browse and record settings. The distance was tested
        // before the draw, hence the false.
        if (p >= kelTools::randomFloat())
            eatPrey(site, predator, prey, false);
        return true;
    });
}

// ---- The own search ----

SingleSpeciesSearch::SingleSpeciesSearch(VisibleModel* model)
    : mGetter(InfoGetter::makeInfoGetter("Closest Individual Search (Single Species)", "", model)),
      mFrom(1)
{
    // The two inputs are bound only when the getter is of the individual kind. Bound inputs
    // therefore also vouch for the static_casts in find and clearPick, which test them first.
    if (mGetter && mGetter->getInfoType() == kIndividualInfo) {
        mSpecies.bind(mGetter->getParameter("Species to search for"));
        mDistance.bind(mGetter->getParameter("Maximum search distance"));
    }
}

SingleSpeciesSearch::~SingleSpeciesSearch()
{
    // This getter was made by the constructor and belongs to this object, unlike a food getter,
    // which the eating rules only refer to.
    delete mGetter;
}

IndividualImp* SingleSpeciesSearch::find(IndividualImp* predator, SimulationSiteImp* site,
                                         Species* species, float distance)
{
    if (!mSpecies.value() || !mDistance.value())
        return nullptr;
    // Species and distance must be written before the query, since the getter reads its search
    // settings from these parameters and would otherwise use those of an earlier call.
    mSpecies.write(species);
    mDistance.write(distance);
    mFrom[0] = predator->getPosition();
    auto* prey = static_cast<IndividualImp*>(
        static_cast<IndividualGetter*>(mGetter)->getIndividual(site, mFrom, nullptr));
    return prey && prey->isAlive() ? prey : nullptr;
}

void SingleSpeciesSearch::clearPick()
{
    if (mSpecies.value())
        static_cast<IndividualGetter*>(mGetter)->clearPickedIndividual();
}

void SingleSpeciesSearch::reset()
{
    if (mGetter)
        mGetter->resetGetter();
}

// ---- Eat Prey No IG ----

EatPreyNoIGBehRule::EatPreyNoIGBehRule(kelString name, kelString nickname, VisibleModel* model,
                                       SpeciesImp* species)
    : EatPreyBehRule(std::move(name), std::move(nickname), model, species), mSearch(model)
{
    EatPreyNoIGBehRule::initParameters();
}

void EatPreyNoIGBehRule::initParameters()
{
    mSearchSpecies = addSpeciesParameter("Species to search for");
}

// Uses its own search, so no food getter has to be bound. The maximum prey distance serves twice,
// as the search radius and in the nearEnough test.
bool EatPreyNoIGBehRule::doRule(IndividualImp* predator, SimulationSiteImp* site)
{
    return guarded([&] {
        IndividualImp* prey =
            mSearch.find(predator, site, mSearchSpecies->getSpecies(), mDistance->getFloat());
        if (prey && nearEnough(predator, prey)) {
            gainEnergy(predator, mEnergyValue->getFloat());
            recordEating(site, 1.0f, predator, prey);
            // Kills through the site rather than killPrey, because the pick to be cleared is held
            // by mSearch and not by the food getter.
            site->killIndividual(prey);
            mSearch.clearPick();
        }
        // Runs whether or not prey was found, so that no search state is carried over to the next
        // predator.
        mSearch.reset();
        return true;
    });
}

// ---- Eat Prey and Store Fat ----

EatPreyStoreFatBehRule::EatPreyStoreFatBehRule(kelString name, kelString nickname,
                                               VisibleModel* model, SpeciesImp* species)
    : EatPreyBehRule(std::move(name), std::move(nickname), model, species)
{
    EatPreyStoreFatBehRule::initParameters();
}

void EatPreyStoreFatBehRule::initParameters()
{
    mFatTrait = addSpeciesTraitParameter("Fat storage trait");
    mIntakeTrait = addSpeciesTraitParameter("Recent energy intake trait");
    mSpent = addFloatParameter("Energy spent per step", false, 0.0f, 0.0f, 1.0f);
    mFatFactor = addFloatParameter("Fat factor", false, 0.0f, 0.0f, 1.0f);
}

// Eats at most one prey, then updates the fat store even when nothing was eaten: a step without
// prey enters the recent list as an intake of 0 and so lowers the fat over time.
bool EatPreyStoreFatBehRule::doRule(IndividualImp* predator, SimulationSiteImp* site)
{
    float intake = 0.0f;
    IndividualImp* prey = pickedPrey(predator, site, false);
    if (prey && nearEnough(predator, prey)) {
        intake = mEnergyValue->getFloat();
        gainEnergy(predator, intake);
        recordEating(site, 1.0f, predator, prey);
        killPrey(prey, site);
    }
    Trait* fat = mFatTrait->getTrait();
    Trait* recent = mIntakeTrait->getTrait();
    if (!fat || !recent || recent->getTraitType() != VARIABLE_QUANT_LIST)
        return true;
    // Intake is expressed relative to the energy spent in a step and then scaled: intake 6, spent
    // 2 and factor 0.5 give 1.5.
    const float x = intake / mSpent->getFloat() * mFatFactor->getFloat();
    std::vector<float> values = predator->getQuantListTraitValue(recent);
    const size_t size = size_t(std::max(0, static_cast<QuantListTrait*>(recent)->getListSize()));
    // The list is a sliding window with the newest value at the back. With size 3, the list 1, 2,
    // 0 and x = 1.5 become 2, 0, 1.5, whose sum is 3.5. A size of 0 drops the value just added,
    // which leaves an empty list and a sum of 0.
    values.push_back(x);
    if (values.size() > size)
        values.erase(values.begin());
    float sum = 0.0f;
    for (float value : values)
        sum += value;
    // The sum has to be finished before this line, as the list is moved away here. Fat is then set
    // to the sum, not increased by it, so it reflects only the steps still in the window.
    predator->setQuantListTraitValue(recent, std::move(values));
    predator->setQuantTraitValue(fat, sum);
    return true;
}

} // namespace Vantor
