/*
 * Implements rules that change a trait or site counter on each call, or that swap the individual
 * for one of another species. Constructors declare the parameters, and doRule reads them again at
 * every call. Both species rules pass the actual swap to SpeciesChanger::change and return its
 * answer. True lets the individual's remaining rules run; false means it has been removed and must
 * not be used again.
 */
#include "engine/rules/behavior/countingrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

namespace {

// Adds 1 to the parameter's trait in the running site of its model site.
void count(SiteTraitParameter* parameter)
{
    // The reference is worked out anew at each call; when it is not valid the count is silently
    // skipped, so a rule with no counter trait set still does its other work.
    const SiteTraitRef ref = SiteTraitRef::of(parameter);
    if (ref.valid())
        ref.site->incrementQuantTraitValue(ref.trait);
}

} // namespace

CustomIncTraitValBehRule::CustomIncTraitValBehRule(kelString name, kelString nickname,
                                                   VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Trait to increment");
    mNotRandom = addBoolParameter("Not random", true);
    mMaximum = addSpeciesTraitParameter("Max value trait");
    mSlope = addPlainFloat(*this, "Slope", 1.0f);
    mIntercept = addPlainFloat(*this, "Intercept", 0.0f);
    mClicks = addSiteTraitParameter("Clicks trait");
    mKills = addSiteTraitParameter("Kills trait");
}

bool CustomIncTraitValBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return asSimulationError([&] {
        // Counting comes before the null test, so calls without an individual are included.
        count(mClicks);
        if (!individual)
            return true;
        Trait* trait = mTrait->getTrait();
        float value = 0.0f, maximum = 0.0f;
        if (!readQuant(individual, trait, value))
            return true;
        individual->incrementQuantTraitValue(trait);
        // The value is read back after the increment, so the limit is tested against what the
        // trait now holds.
        value = individual->getQuantTraitValue(trait);
        // Without a maximum there is no limit to test: the increment stands and the individual
        // lives on.
        if (!readQuant(individual, mMaximum->getTrait(), maximum))
            return true;
        // With slope 1, intercept 0 and a maximum of 5, a trait at 4 rises to 5 and the individual
        // is removed in that same call, since reaching the limit is enough.
        if (value >= mSlope->getFloat() * maximum + mIntercept->getFloat()) {
            site->killIndividual(individual);
            // Only the site trait is touched from here on; the individual is already gone.
            count(mKills);
            return false;
        }
        return true;
    });
}

AnimateTraitBehRule::AnimateTraitBehRule(kelString name, kelString nickname, VisibleModel* model,
                                         SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Trait to increment");
    mImages = addIntParameter("Number of images", true, 0, 32767, 1);
}

bool AnimateTraitBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    return asSimulationError([&] {
        Trait* trait = mTrait->getTrait();
        float value = 0.0f;
        if (!readQuant(individual, trait, value))
            return true;
        // The fraction is dropped for the test only. With 4 images, 2 becomes 3, and both 3 and
        // 3.7 go back to 0, while 1.5 becomes 2.5.
        if (std::trunc(value) == float(mImages->getInt() - 1))
            individual->setQuantTraitValue(trait, 0.0f);
        else
            individual->setQuantTraitValue(trait, value + 1.0f);
        return true;
    });
}

FlapBehRule::FlapBehRule(kelString name, kelString nickname, VisibleModel* model,
                         SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Flap position trait");
}

bool FlapBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    return asSimulationError([&] {
        Trait* trait = mTrait->getTrait();
        if (!trait)
            return true;
        // The order of this list is the order of the cycle, and its length is the modulus below.
        static const kelStringVector positions = {"1", "2", "3", "4"};
        // The match translates between positions in the list and the trait's own state indices,
        // which need not be the same numbers.
        const DiscreteStateMatch& flap = mPositions.matchFor(trait, positions);
        int state = individual->getDiscreteStateIndex(trait);
        const int at = flap.positionOf(state);
        // A negative position means the current state is not one of the four. From "4", at
        // position 3, (3 + 1) % 4 gives 0 and so "1".
        if (at >= 0)
            state = flap.indexAt(size_t(at + 1) % positions.size());
        // A state outside the four is set again as it is.
        if (!individual->setDiscreteStateIndex(trait, state))
            throw VantorException("Simulation error");
        return true;
    });
}

bool SpeciesChanger::change(SpeciesParameter* target, IndividualImp* individual,
                            SimulationSiteImp* site)
{
    Species* species = target->getSpecies();
    // Without this test an individual already of the target species would be killed and replaced
    // by a newborn of its own kind on every trigger.
    if (individual->getSpecies() == species)
        return true;
    SpeciesImp* targetImp = mTarget.of(species);
    // The position is copied out before the kill, because the individual must not be read
    // afterwards.
    const kelPosition position = individual->getPosition();
    site->killIndividual(individual);
    // When the target gives no SpeciesImp, the removal still stands and nothing takes the
    // individual's place.
    if (targetImp)
        site->createNewIndividual(targetImp, position, GENDER_NONE, false);
    return false;
}

ChangeSpeciesRule::ChangeSpeciesRule(kelString name, kelString nickname, VisibleModel* model,
                                     SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTarget = addSpeciesParameter("Species");
    mProbability = addFloatParameter("Transition probability", true, 0.0f, 32767.0f, 1.0f);
    mCopyValues = addBoolParameter("Copy parent trait values", false);
}

bool ChangeSpeciesRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return asSimulationError([&] {
        // A draw equal to the probability changes nothing: at 0.25, a draw of 0.25 keeps the
        // species and 0.24 changes it.
        if (kelTools::randomFloat() >= mProbability->getFloat())
            return true;
        return mChanger.change(mTarget, individual, site);
    });
}

TraitThresholdChangeSpeciesRule::TraitThresholdChangeSpeciesRule(kelString name,
                                                                 kelString nickname,
                                                                 VisibleModel* model,
                                                                 SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTarget = addSpeciesParameter("Species");
    mTrait = addSpeciesTraitParameter("Death trait");
    mThreshold = addPlainFloat(*this, "Trait value", 0.0f);
    mAbove = addBoolParameter("Above Max?", true);
    mCopyValues = addBoolParameter("Copy parent trait values", false);
}

bool TraitThresholdChangeSpeciesRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return asSimulationError([&] {
        float value = 0.0f;
        if (!readQuant(individual, mTrait->getTrait(), value))
            return true;
        const float threshold = mThreshold->getFloat();
        // Both directions include the threshold itself, so a trait exactly at "Trait value"
        // triggers whichever way "Above Max?" is set.
        const bool triggered = mAbove->getBool() ? value >= threshold : value <= threshold;
        return triggered ? mChanger.change(mTarget, individual, site) : true;
    });
}

} // namespace Vantor
