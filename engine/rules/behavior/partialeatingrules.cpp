/*
 * Each rule here runs in the same order: settle on one prey within reach, read the trait values it
 * depends on, and only then write, so a missing value ends the rule before anything has changed.
 * The constructors register the parameters, and doRule reads them afresh on each run. Two rules
 * share takeNutrient, the second adding site counters on top. The browsing rules credit the
 * predator alone, while the last rule kills its prey and works from amounts copied beforehand.
 */
#include "engine/rules/behavior/partialeatingrules.h"

#include "engine/core/environment.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"

namespace Vantor {

using RuleActs::guarded;
using RuleActs::isUnset;

namespace {

// Gives the float parameters of these rules one common form, so that only the name and the
// starting value differ between them.
FloatParameter* addUnboundedPartialeatingrules(ParameterOwnerImp& owner, const char* name, float value)
{
    return owner.addFloatParameter(name, false, 0.0f, 0.0f, value);
}

} // namespace

// ---- Partially Eat Prey ----

PartiallyEatPreyBehRule::PartiallyEatPreyBehRule(kelString name, kelString nickname,
                                                 VisibleModel* model, SpeciesImp* species)
    : EatPreyBehRule(std::move(name), std::move(nickname), model, species)
{
    // The qualified call states what a virtual call in a constructor does anyway: it runs this
    // class's version, even while a derived rule is being built.
    PartiallyEatPreyBehRule::initParameters();
}

void PartiallyEatPreyBehRule::initParameters()
{
    mPreyNutrient = addSpeciesTraitParameter("Prey nutrient trait");
    mOwnNutrient = addSpeciesTraitParameter("Individual Nutrient Trait");
    mEfficiency = addUnboundedPartialeatingrules(*this, "Nutrient incorporation efficiency", 1.0f);
    mAmount = addUnboundedPartialeatingrules(*this, "Amount nutrient to take", 1.0f);
}

// Both values are read before either is written, so an unset one leaves both individuals
// untouched. With 3 held by the prey, an amount of 5, an efficiency of 0.5 and 10 held by the
// predator, a becomes 3, the prey drops to 0, the predator rises to 11.5 and 3 is returned. The
// result is what left the prey, not what the predator gained.
float PartiallyEatPreyBehRule::takeNutrient(IndividualImp* predator, IndividualImp* prey)
{
    Trait* preyTrait = mPreyNutrient->getTrait();
    Trait* ownTrait = mOwnNutrient->getTrait();
    const float have = RuleActs::quantValue(prey, preyTrait);
    const float own = RuleActs::quantValue(predator, ownTrait);
    if (isUnset(have) || isUnset(own))
        return -1.0f;
    // The limit is what the prey holds now, which keeps its trait from being driven below zero by
    // a large amount. The cut must come before both writes, since they share a.
    float a = mAmount->getFloat();
    if (a > have)
        a = have;
    prey->setQuantTraitValue(preyTrait, have - a);
    predator->setQuantTraitValue(ownTrait, own + mEfficiency->getFloat() * a);
    return a;
}

bool PartiallyEatPreyBehRule::doRule(IndividualImp* predator, SimulationSiteImp* site)
{
    return guarded([&] {
        IndividualImp* prey = pickedPrey(predator, site, false);
        if (!prey || !nearEnough(predator, prey))
            return true;
        const float taken = takeNutrient(predator, prey);
        // Zero passes this test: a prey whose nutrient is already used up still counts as eaten
        // from, with an amount of 0. Only the negative result for an unset value skips the record.
        if (taken >= 0.0f)
            recordEating(site, taken, predator, prey);
        return true;
    });
}

// ---- Blue Jay Eat ----

BlueJayEatBehRule::BlueJayEatBehRule(kelString name, kelString nickname, VisibleModel* model,
                                     SpeciesImp* species)
    : PartiallyEatPreyBehRule(std::move(name), std::move(nickname), model, species)
{
    // The base constructor has already added the four nutrient parameters through its own
    // initParameters, so the version called here adds only the counter and environment ones.
    // Calling the base version from it would register the nutrient parameters twice.
    BlueJayEatBehRule::initParameters();
}

void BlueJayEatBehRule::initParameters()
{
    mCounters[0] = addSiteTraitParameter("Number eaten trait 1");
    mCounters[1] = addSiteTraitParameter("Number eaten trait 2");
    mCounters[2] = addSiteTraitParameter("Number eaten trait 3");
    mEnvironment = addEnvironmentParameter("Environment");
    mStates = addStringVectorParameter("Environment states for placement");
}

bool BlueJayEatBehRule::doRule(IndividualImp* predator, SimulationSiteImp* site)
{
    IndividualImp* prey = pickedPrey(predator, site, false);
    if (!prey || !nearEnough(predator, prey))
        return true;
    // The layer first: a site without it still feeds the jay, it only
    // counts nothing.
    Environment* environment = mEnvironment->getEnvironment();
    DiscreteGridEnvLayer* layer = environment ? mCountedStates.layerOf(site, environment) : nullptr;
    // takeNutrient makes the same test, but it is needed here first: recordPreySpecies comes
    // before the transfer and would otherwise note a prey from which nothing could be taken.
    if (isUnset(RuleActs::quantValue(prey, mPreyNutrient->getTrait()))
        || isUnset(RuleActs::quantValue(predator, mOwnNutrient->getTrait())))
        return true;
    recordPreySpecies(predator, prey);
    const float taken = takeNutrient(predator, prey);
    // The transfer is already done at this point, so leaving here skips the counting and nothing
    // else.
    if (!layer || taken < 0.0f)
        return true;
    // The counter of the first listed state the prey stands in.
    const kelPosition at = prey->getPosition();
    const int i = mCountedStates.positionOn(layer, mStates->getStrings(), at.x, at.y);
    // The index into the state list doubles as the counter number. A prey in the third listed
    // state gives 2 and adds to the third counter; a fourth listed state gives 3, which has no
    // counter, and a negative index means no match.
    if (i >= 0 && i < kCounters) {
        // A counter without a trait is passed over. The amount added is the one taken from the
        // prey, before the efficiency is applied, and it goes to the site the rule is running for.
        if (Trait* counter = mCounters[i]->getTrait())
            site->addToQuantTraitValue(counter, taken);
    }
    return true;
}

// ---- Browse Prey ----

BrowsePreyBehRule::BrowsePreyBehRule(kelString name, kelString nickname, VisibleModel* model,
                                     SpeciesImp* species)
    : EatPreyBehRule(std::move(name), std::move(nickname), model, species)
{
    BrowsePreyBehRule::initParameters();
}

void BrowsePreyBehRule::initParameters()
{
    mOwnNutrient = addSpeciesTraitParameter("Individual Nutrient Trait");
    mUptake = addUnboundedPartialeatingrules(*this, "Uptake rate", 1.0f);
}

bool BrowsePreyBehRule::doRule(IndividualImp* predator, SimulationSiteImp* site)
{
    IndividualImp* prey = pickedPrey(predator, site, false);
    if (!prey || !nearEnough(predator, prey))
        return true;
    Trait* own = mOwnNutrient->getTrait();
    const float value = RuleActs::quantValue(predator, own);
    if (isUnset(value))
        return true;
    // The gain does not depend on what the prey holds. The same figure is passed to recordEating,
    // so the recorded amount equals the predator's increase.
    const float u = mUptake->getFloat();
    predator->setQuantTraitValue(own, value + u);
    recordEating(site, u, predator, prey);
    return true;
}

// ---- Browse Prey No IG ----

BrowsePreyNoIGBehRule::BrowsePreyNoIGBehRule(kelString name, kelString nickname,
                                             VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mSearch(model)
{
    BrowsePreyNoIGBehRule::initParameters();
}

void BrowsePreyNoIGBehRule::initParameters()
{
    mOwnNutrient = addSpeciesTraitParameter("Individual Nutrient Trait");
    mUptake = addUnboundedPartialeatingrules(*this, "Uptake rate", 1.0f);
    mDistance = addUnboundedPartialeatingrules(*this, "Maximum prey distance", 0.0f);
    mSearchSpecies = addSpeciesParameter("Species to search for");
}

bool BrowsePreyNoIGBehRule::doRule(IndividualImp* predator, SimulationSiteImp* site)
{
    const float distance = mDistance->getFloat();
    // The one distance serves as the search range and again as the limit in the test below, so
    // both must come from the same read.
    IndividualImp* prey = mSearch.find(predator, site, mSearchSpecies->getSpecies(), distance);
    if (prey && RuleActs::withinDistance(predator->getPosition(), prey->getPosition(), distance)) {
        Trait* own = mOwnNutrient->getTrait();
        const float value = RuleActs::quantValue(predator, own);
        if (!isUnset(value))
            predator->setQuantTraitValue(own, value + mUptake->getFloat());
    }
    // The search is reset whether or not a prey was found or a value was set. This is why the
    // steps above are nested instead of returning early: an early return would carry the search
    // state over to the next predator.
    mSearch.reset();
    return true;
}

// ---- Eat Multi Nutrient Prey ----

EatMultiNutrientPreyBehRule::EatMultiNutrientPreyBehRule(kelString name, kelString nickname,
                                                         VisibleModel* model,
                                                         SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mFrom(1)
{
    // mFrom was created with one element, which lets doRule assign mFrom[0] directly; an empty
    // vector would make that write invalid.
    EatMultiNutrientPreyBehRule::initParameters();
}

void EatMultiNutrientPreyBehRule::initParameters()
{
    mDistance = addUnboundedPartialeatingrules(*this, "Maximum prey distance", 0.0f);
    mEfficiency = addUnboundedPartialeatingrules(*this, "Nutrient incorporation efficiency", 1.0f);
    mRecordSpecies = addSpeciesTraitParameter("Record prey species trait");
    mCarbonName = addStringParameter("Carbon name", false, nullptr, "Carbon");
    mNames[0] = addStringParameter("Nutrient 1 name", false, nullptr, "");
    mNames[1] = addStringParameter("Nutrient 2 name", false, nullptr, "");
    mNames[2] = addStringParameter("Nutrient 3 name", false, nullptr, "");
    mRatios[0] = addUnboundedPartialeatingrules(*this, "Nutrient 1 ratio", 0.0f);
    mRatios[1] = addUnboundedPartialeatingrules(*this, "Nutrient 2 ratio", 0.0f);
    mRatios[2] = addUnboundedPartialeatingrules(*this, "Nutrient 3 ratio", 0.0f);
    mVolume = addSiteTraitParameter("Site volume trait");
}

void EatMultiNutrientPreyBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                                kelStringVector& errors)
{
    if (useName != kelString("Food getter")) {
        errors.push_back("Unrecognized name '" + useName +
                         "' for the info getter in Eat Multi Nutrient Prey behavior rule");
        return;
    }
    // The kind is tested before the static_cast below, which checks nothing itself. A rejected or
    // null getter adds an error and leaves the earlier mFoodGetter in place.
    if (!getter || getter->getInfoType() != kIndividualInfo) {
        errors.push_back("Food getter for Eat Multi Nutrient Prey behavior rule was not the right "
                         "kind of info getter");
        return;
    }
    mFoodGetter = static_cast<IndividualGetter*>(getter);
}

std::vector<RuleBaseOld::GetterBinding> EatMultiNutrientPreyBehRule::getInfoGetterUseNames()
{
    return {GetterBinding("Food getter", mFoodGetter)};
}

void EatMultiNutrientPreyBehRule::limitNutrients(bool has1, bool has2, bool has3, float carbon,
                                                 float& q1, float& q2, float& q3)
{
    const bool has[kNutrients] = {has1, has2, has3};
    float* q[kNutrients] = {&q1, &q2, &q3};
    // Two passes are needed because a later nutrient can lower c after an earlier one was looked
    // at. With carbon 100, ratios 10 and 5 and amounts 8 and 30, the first nutrient gives 12.5 >
    // 10 and lowers c to 80; the second gives 80 / 30, below 5, and leaves it. The second pass
    // then keeps 8 and cuts 30 to 80 / 5 = 16.
    float c = carbon;
    for (int i = 0; i < kNutrients; ++i) {
        const float r = mRatios[i]->getFloat();
        if (has[i] && r > 0.0f && c / *q[i] > r)
            c = *q[i] * r;
    }
    for (int i = 0; i < kNutrients; ++i) {
        const float r = mRatios[i]->getFloat();
        if (has[i] && r > 0.0f && *q[i] > c / r)
            *q[i] = c / r;
    }
}

bool EatMultiNutrientPreyBehRule::doRule(IndividualImp* predator, SimulationSiteImp* site)
{
    if (!mFoodGetter)
        return true;
    mFrom[0] = predator->getPosition();
    auto* prey = static_cast<IndividualImp*>(mFoodGetter->getIndividual(site, mFrom, nullptr));
    // A picked individual that has died is passed over, as is one out of reach.
    if (!prey || !prey->isAlive()
        || !RuleActs::withinDistance(predator->getPosition(), prey->getPosition(),
                                     mDistance->getFloat()))
        return true;

    const kelString carbonName = mCarbonName->getString();
    // Slot 0 of the trait tables belongs to carbon, so nutrient i uses slot i + 1. The site table
    // has no carbon slot and is indexed by i itself.
    Trait* preyCarbon = mPreyTraits[0].in(prey->getSpecies(), carbonName);
    Trait* ownCarbon = mPredatorTraits[0].in(predator->getSpecies(), carbonName);
    const float carbon = RuleActs::quantValue(prey, preyCarbon);
    if (isUnset(carbon))
        return true;
    bool has[kNutrients] = {};
    float amounts[kNutrients] = {};
    Trait* own[kNutrients] = {};
    Trait* ofSite[kNutrients] = {};
    for (int i = 0; i < kNutrients; ++i) {
        const kelString name = mNames[i]->getString();
        has[i] = !name.isEmpty();
        if (!has[i])
            continue;
        // A named nutrient that the prey has no value for ends the whole rule. Nothing has been
        // written yet, so the prey survives. A trait missing on the predator or the site is
        // tolerated and only drops that share later.
        amounts[i] = RuleActs::quantValue(prey, mPreyTraits[i + 1].in(prey->getSpecies(), name));
        if (isUnset(amounts[i]))
            return true;
        own[i] = mPredatorTraits[i + 1].in(predator->getSpecies(), name);
        ofSite[i] = mSiteTraits[i].in(site->getModelSite(), name);
    }
    float volume = 1.0f;
    // Without both a site and a trait the volume stays 1, and amounts reach the site undivided.
    // When both are set, a site that is not found or a missing value stops the rule before the
    // kill.
    if (mVolume->getSite() && mVolume->getTrait()) {
        SimulationSiteImp* volumeSite = mVolumeSite.of(mVolume->getSite());
        volume = volumeSite ? volumeSite->getQuantTraitValue(mVolume->getTrait()) : RuleActs::kUnset;
        if (isUnset(volume))
            return true;
    }
    // The clamping works on a copy, because the original amounts are needed later to find what is
    // left for the site.
    float q[kNutrients] = {amounts[0], amounts[1], amounts[2]};
    limitNutrients(has[0], has[1], has[2], carbon, q[0], q[1], q[2]);
    const float e = mEfficiency->getFloat();
    if (Trait* record = mRecordSpecies->getTrait())
        predator->setDiscreteStateIndex(record,
                                        mPreySpecies.indexFor(record, prey->getSpecies()->getName()));
    // From here on only the copied amounts are used and the prey is not read again; its species
    // name was looked up just above for that reason. Clearing the pick keeps the getter from
    // holding on to the killed individual.
    site->killIndividual(prey);
    mFoodGetter->clearPickedIndividual();
    // This is the full carbon read from the prey, since the value lowered in limitNutrients stays
    // local to it.
    if (ownCarbon)
        predator->addToQuantTraitValue(ownCarbon, e * carbon);
    // What the predator does not incorporate goes to the site, including the part cut off by the
    // clamp. With 30 in the prey, 16 after clamping, an efficiency of 0.5 and a volume of 2, the
    // predator gains 8 and the site gains (30 - 8) / 2 = 11.
    for (int i = 0; i < kNutrients; ++i) {
        if (!has[i])
            continue;
        if (own[i])
            predator->addToQuantTraitValue(own[i], e * q[i]);
        // A site of no volume takes nothing back.
        if (ofSite[i] && volume != 0.0f)
            site->addToQuantTraitValue(ofSite[i], (amounts[i] - e * q[i]) / volume);
    }
    return true;
}

} // namespace Vantor
