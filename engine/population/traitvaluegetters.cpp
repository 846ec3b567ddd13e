/*
 * Evaluates values and searches for a model by reading parameters that each getter sets up for
 * itself. A constructor hands its names and model to the base class and then runs its own
 * initParameters, so the parameters exist before the first evaluation. An evaluation resolves a
 * parameter to a trait or environment, leaves early when something it needs is absent, and
 * otherwise asks the focal individual or the site for the value. Nothing resolved from a parameter
 * pointer is kept between calls, so a changed parameter takes effect at the next evaluation.
 */
#include "engine/population/traitvaluegetters.h"

#include "engine/core/environment.h"
#include "engine/core/individual.h"
#include "engine/core/simulationsite.h"
#include "engine/core/trait.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"

namespace Vantor {

namespace {

// The trait of a species-trait parameter, only when it names both parts.
Trait* namedTrait(const SpeciesTraitParameter* parameter)
{
    // A trait without a species counts as unset. A non-null result therefore also tells the caller
    // that the parameter exists and names a species.
    if (!parameter || !parameter->getSpecies())
        return nullptr;
    return parameter->getTrait();
}

kelString textOf(const StringParameter* parameter)
{
    // A missing parameter gives an empty name, so callers can pass the result on without a null
    // test of their own.
    return parameter ? parameter->getString() : kelString();
}

} // namespace

SpeciesQuantTraitValueGetter::SpeciesQuantTraitValueGetter(kelString name, kelString nickname,
                                                           VisibleModel* model)
    : NumericalGetter(std::move(name), std::move(nickname), model)
{
    // A derived class's override is not reached from here, since a constructor runs its own
    // class's version; the qualified name makes that plain.
    SpeciesQuantTraitValueGetter::initParameters();
}

void SpeciesQuantTraitValueGetter::initParameters()
{
    // The guard lets this method run again after the constructor has called it: the parameter
    // already there is kept, and no second "Trait" is added.
    if (!mTrait)
        mTrait = addSpeciesTraitParameter("Trait");
}

float SpeciesQuantTraitValueGetter::getNumber(Individual* focal, SimulationSite*)
{
    Trait* trait = namedTrait(mTrait);
    if (!trait || !focal)
        return 0.0f;
    // The focal individual's species is not compared with the parameter's here, unlike in
    // searchIndividuals below, so getQuantTraitValue decides what a trait foreign to the
    // individual yields.
    mLastValue = focal->getQuantTraitValue(trait);
    return mLastValue;
}

SpeciesDiscreteTraitValueGetter::SpeciesDiscreteTraitValueGetter(kelString name,
                                                                 kelString nickname,
                                                                 VisibleModel* model)
    : StringGetter(std::move(name), std::move(nickname), model)
{
    SpeciesDiscreteTraitValueGetter::initParameters();
}

void SpeciesDiscreteTraitValueGetter::initParameters()
{
    if (!mTrait)
        mTrait = addSpeciesTraitParameter("Trait");
}

kelString SpeciesDiscreteTraitValueGetter::getString(Individual* focal, SimulationSite*)
{
    Trait* trait = namedTrait(mTrait);
    if (!trait || !focal)
        return "";
    // The text is stored before it is returned, so the last text and the answer agree after a
    // successful call; the early return above leaves the older text in place.
    mLastText = focal->getDiscreteTraitValue(trait);
    return mLastText;
}

SiteTraitValueGetter::SiteTraitValueGetter(kelString name, kelString nickname,
                                           VisibleModel* model)
    : NumericalGetter(std::move(name), std::move(nickname), model)
{
    SiteTraitValueGetter::initParameters();
}

void SiteTraitValueGetter::initParameters()
{
    if (!mTrait)
        mTrait = addSiteTraitParameter("Trait");
}

float SiteTraitValueGetter::getNumber(Individual*, SimulationSite* site)
{
    // A site trait parameter is asked for its trait alone, so namedTrait with its species test
    // does not apply.
    Trait* trait = mTrait ? mTrait->getTrait() : nullptr;
    if (!site || !trait)
        return 0.0f;
    mLastValue = site->getQuantTraitValue(trait);
    return mLastValue;
}

SiteQuantTraitValueGetter::SiteQuantTraitValueGetter(kelString name, kelString nickname,
                                                     VisibleModel* model)
    : NumericalGetter(std::move(name), std::move(nickname), model)
{
    SiteQuantTraitValueGetter::initParameters();
}

void SiteQuantTraitValueGetter::initParameters()
{
    if (!mTraitName)
        mTraitName = addStringParameter("Trait", false, nullptr, "");
}

float SiteQuantTraitValueGetter::getNumber(Individual*, SimulationSite* site)
{
    if (!site)
        return 0.0f;
    // The name is read from the parameter on every call, so an edited text is used at once. Here
    // mTrait is a TraitByName held by value, which lives as long as the getter, and not a
    // parameter pointer as in the classes above.
    mLastValue = siteQuantTraitValue(site, mTrait, textOf(mTraitName));
    return mLastValue;
}

SiteDiscreteTraitValueGetter::SiteDiscreteTraitValueGetter(kelString name, kelString nickname,
                                                           VisibleModel* model)
    : StringGetter(std::move(name), std::move(nickname), model)
{
    SiteDiscreteTraitValueGetter::initParameters();
}

void SiteDiscreteTraitValueGetter::initParameters()
{
    if (!mTraitName)
        mTraitName = addStringParameter("Trait", false, nullptr, "");
}

kelString SiteDiscreteTraitValueGetter::getString(Individual*, SimulationSite* site)
{
    if (!site)
        return "";
    // As with the quantitative site getter, the current text and the lasting mTrait go into the
    // lookup together.
    mLastText = siteDiscreteTraitValue(site, mTrait, textOf(mTraitName));
    return mLastText;
}

DiscreteEnvironmentStateGetter::DiscreteEnvironmentStateGetter(kelString name,
                                                               kelString nickname,
                                                               VisibleModel* model)
    : StringGetter(std::move(name), std::move(nickname), model)
{
    DiscreteEnvironmentStateGetter::initParameters();
}

void DiscreteEnvironmentStateGetter::initParameters()
{
    if (!mEnvironment)
        mEnvironment = addEnvironmentParameter("Environment");
}

kelString DiscreteEnvironmentStateGetter::getString(Individual* focal, SimulationSite* site)
{
    Environment* environment = mEnvironment ? mEnvironment->getEnvironment() : nullptr;
    // The null test has to stand before the type test, which follows the pointer. Both the
    // individual and the site are needed: one gives the point, the other the environment state at
    // that point.
    if (!environment || environment->getEnvVariableType() != VARIABLE_DISCRETE || !focal || !site)
        return "";
    const kelPosition at = focal->getPosition();
    mLastText = site->getDiscreteEnvironmentValueAtPoint(environment, at.x, at.y);
    return mLastText;
}

SpeciesIndividualTraitValueGetter::SpeciesIndividualTraitValueGetter(kelString name,
                                                                     kelString nickname,
                                                                     VisibleModel* model)
    : IndividualGetter(std::move(name), std::move(nickname), model)
{
    SpeciesIndividualTraitValueGetter::initParameters();
}

void SpeciesIndividualTraitValueGetter::initParameters()
{
    // Each parameter has its own guard, so a call that finds some of them present adds just the
    // absent ones.
    if (!mEnvironment)
        mEnvironment = addEnvironmentParameter("Environment");
    if (!mAllowedStates)
        mAllowedStates = addStringVectorParameter("Allowed environment states");
    if (!mTrait)
        mTrait = addSpeciesTraitParameter("Trait");
}

void SpeciesIndividualTraitValueGetter::searchIndividuals(SimulationSite*,
                                                          std::vector<Individual*>& found,
                                                          const std::vector<kelPosition>&,
                                                          Individual* focal)
{
    Trait* trait = namedTrait(mTrait);
    // The order of these tests matters: a non-null trait proves that mTrait is set, and only then
    // may its species be read. An individual of another species adds nothing, even if it holds a
    // value of the trait.
    if (!focal || !trait || focal->getSpecies() != mTrait->getSpecies() ||
        trait->getTraitType() != VARIABLE_INDIVIDUAL)
        return;
    // One local vector supplies both iterators of the insert. The individuals are appended and not
    // filtered: with two already in found and three held, found ends with five, repeats included.
    const std::vector<Individual*> held = focal->getIndividualTraitValue(trait);
    found.insert(found.end(), held.begin(), held.end());
}

SpeciesAheadGetter::SpeciesAheadGetter(kelString name, kelString nickname, VisibleModel* model)
    : SpeciesGetter(std::move(name), std::move(nickname), model)
{
    SpeciesAheadGetter::initParameters();
}

void SpeciesAheadGetter::initParameters()
{
    if (!mHeading)
        mHeading = addSpeciesTraitParameter("Heading trait");
    if (!mSpeed)
        mSpeed = addFloatParameter("Speed", false, 0.0f, 0.0f, 1.0f);
}

Species* SpeciesAheadGetter::getSpecies(Individual*, SimulationSite*)
{
    // The answer is null whatever the two parameters hold, so a caller has to cope with getting no
    // species.
    return nullptr;
}

} // namespace Vantor
