/*
 * Provides small model functions that each compute one number or one text from their inputs. The
 * two base classes create the result object and register it with its type; evaluate in the derived
 * classes reads the inputs and writes into that same object. Every evaluate here returns true,
 * even when an input is missing. In that case the functions that look something up mostly write
 * nothing, so the result keeps the value it had before. The distance function is an exception and
 * writes a value of its own choosing.
 */
#include "engine/functions/valuefunctions.h"

#include "engine/core/environment.h"
#include "engine/core/individual.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/species.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/functions/functionhelpers.h"

#include <cmath>

namespace Vantor {

using FunctionHelpers::traitFor;

namespace {
// Type names shared by the constructors below, so that the same kind of input is spelled alike
// throughout.
const char* const kIndividual = "individual";
const char* const kSite = "site";
} // namespace

// The result starts at 0, which is what a reader sees until evaluate first writes to it. mResult
// and the registered result are one object, so setting it is enough to publish a value.
FloatModelFunction::FloatModelFunction(const kelString& name, VisibleModel* model)
    : ModelFunction(name, model), mResult(new FloatResult(0.0f))
{
    setResult(mResult, {"float"});
}

// The text counterpart of FloatModelFunction, starting from an empty string.
StringModelFunction::StringModelFunction(const kelString& name, VisibleModel* model)
    : ModelFunction(name, model), mResult(new StringResult(kelString()))
{
    setResult(mResult, {"string"});
}

AddMF::AddMF(const kelString& name, VisibleModel* model) : FloatModelFunction(name, model)
{
    addFloatInput("addend 1", &mAddend1.bound, false, 0, 0, 0.0f);
    addFloatInput("addend 2", &mAddend2.bound, false, 0, 0, 0.0f);
}

bool AddMF::evaluate()
{
    mResult->set(mAddend1.read() + mAddend2.read());
    return true;
}

SubtractMF::SubtractMF(const kelString& name, VisibleModel* model) : FloatModelFunction(name, model)
{
    addFloatInput("minuend", &mMinuend.bound, false, 0, 0, 0.0f);
    addFloatInput("subtrahend", &mSubtrahend.bound, false, 0, 0, 0.0f);
}

bool SubtractMF::evaluate()
{
    mResult->set(mMinuend.read() - mSubtrahend.read());
    return true;
}

MultiplyMF::MultiplyMF(const kelString& name, VisibleModel* model) : FloatModelFunction(name, model)
{
    addFloatInput("factor 1", &mFactor1.bound, false, 0, 0, 0.0f);
    addFloatInput("factor 2", &mFactor2.bound, false, 0, 0, 0.0f);
    addBoolInput("divide by factor 2?", &mDivide.bound, false);
}

// Multiplies, or divides factor 1 by factor 2 when the flag is set: 3 and 0.5 give 1.5 or 6.
bool MultiplyMF::evaluate()
{
    const float first = mFactor1.read();
    const float second = mFactor2.read();
    // A divisor no larger than 1e-7 in size, of either sign, gives 0 instead of a huge or infinite
    // quotient. A divisor that is not a number fails the comparison and gives 0 too.
    if (mDivide.read())
        mResult->set(std::fabs(second) > 1e-7f ? first / second : 0.0f);
    else
        mResult->set(first * second);
    return true;
}

IndivQuantTrait::IndivQuantTrait(const kelString& name, VisibleModel* model)
    : FloatModelFunction(name, model)
{
    addInput("focal individual", kIndividual, &mIndividual.bound, true);
    addInput("trait", "species trait", &mTrait.bound, false);
}

// Without a matching quantitative trait the earlier result stands, so a reader cannot tell an old
// value from a fresh one here.
bool IndivQuantTrait::evaluate()
{
    Individual* individual = mIndividual.read();
    // The individual is not tested for null in this method, so the call below depends on traitFor
    // yielding no trait when there is no individual.
    if (Trait* trait = traitFor(individual, mTrait.read(), VARIABLE_QUANTITATIVE))
        mResult->set(individual->getQuantTraitValue(trait));
    return true;
}

SiteQuantTrait::SiteQuantTrait(const kelString& name, VisibleModel* model)
    : FloatModelFunction(name, model)
{
    addInput("focal site", kSite, &mSite.bound, true);
    addStringInput("trait name", &mTraitName.bound, kelString());
}

// Finds the trait by name rather than through a trait input. A missing site, a site with no
// simulation behind it or an empty name leaves the result unchanged.
bool SiteQuantTrait::evaluate()
{
    ModelSite* site = mSite.read();
    // The model's site is only a description; the values live in its simulation site, which may be
    // null.
    SimulationSite* runtime = site ? site->getSimulationSite() : nullptr;
    const kelString& name = mTraitName.read();
    if (runtime && !name.isEmpty())
        mResult->set(siteQuantTraitValue(runtime, mTrait, name));
    return true;
}

SiteTimestep::SiteTimestep(const kelString& name, VisibleModel* model) : FloatModelFunction(name, model)
{
    addInput("focal site", kSite, &mSite.bound, true);
}

bool SiteTimestep::evaluate()
{
    ModelSite* site = mSite.read();
    // A float holds whole numbers exactly up to 16777216; larger timesteps would be rounded.
    if (SimulationSite* runtime = site ? site->getSimulationSite() : nullptr)
        mResult->set(float(runtime->getTimestep()));
    return true;
}

PopInSiteMF::PopInSiteMF(const kelString& name, VisibleModel* model) : FloatModelFunction(name, model)
{
    addInput("focal site", kSite, &mSite.bound, true);
    addInput("focal species", "species", &mSpecies.bound, true);
}

// Tells two cases apart: a missing site or species keeps the earlier result, while a species with
// no list in the site is a real count of 0.
bool PopInSiteMF::evaluate()
{
    ModelSite* site = mSite.read();
    Species* species = mSpecies.read();
    SimulationSite* runtime = site ? site->getSimulationSite() : nullptr;
    if (runtime && species) {
        SimulationSite::IndividualList* list = runtime->getIndividuals(species);
        mResult->set(list ? float(list->size()) : 0.0f);
    }
    return true;
}

NumIndivsMF::NumIndivsMF(const kelString& name, VisibleModel* model) : FloatModelFunction(name, model)
{
    addInput("individuals", "individual vector", &mIndividuals.bound, false);
}

// Needs no null test, since an empty vector simply gives 0. Null entries, if the vector holds
// them, would be counted as well.
bool NumIndivsMF::evaluate()
{
    mResult->set(float(mIndividuals.read().size()));
    return true;
}

DistanceBetweenIndividuals::DistanceBetweenIndividuals(const kelString& name, VisibleModel* model)
    : FloatModelFunction(name, model)
{
    addInput("focal individual", kIndividual, &mIndividual.bound, true);
    addInput("other individual", kIndividual, &mOther.bound, false);
    // The default is a very large number, so that a missing partner compares as farther away than
    // one at an ordinary distance.
    addFloatInput("return value if no other", &mNoOther.bound, false, 0, 0, 1e37f);
}

// Straight-line distance between the two positions: offsets of 3 and 4 give 5.
bool DistanceBetweenIndividuals::evaluate()
{
    Individual* first = mIndividual.read();
    Individual* second = mOther.read();
    // Either one missing counts as no other, the focal individual included. Writing the substitute
    // keeps an earlier distance from lingering.
    if (!first || !second) {
        mResult->set(mNoOther.read());
        return true;
    }
    const kelPosition a = first->getPosition();
    const kelPosition b = second->getPosition();
    const float dx = a.x - b.x, dy = a.y - b.y;
    mResult->set(std::sqrt(dx * dx + dy * dy));
    return true;
}

IndivDiscreteTrait::IndivDiscreteTrait(const kelString& name, VisibleModel* model)
    : StringModelFunction(name, model)
{
    addInput("focal individual", kIndividual, &mIndividual.bound, true);
    addInput("trait", "species trait", &mTrait.bound, false);
}

// Works as IndivQuantTrait does, but asks for a discrete trait and yields its value as text.
bool IndivDiscreteTrait::evaluate()
{
    Individual* individual = mIndividual.read();
    if (Trait* trait = traitFor(individual, mTrait.read(), VARIABLE_DISCRETE))
        mResult->set(individual->getDiscreteTraitValue(trait));
    return true;
}

SiteDiscreteTrait::SiteDiscreteTrait(const kelString& name, VisibleModel* model)
    : StringModelFunction(name, model)
{
    addInput("focal site", kSite, &mSite.bound, true);
    addStringInput("trait name", &mTraitName.bound, kelString());
}

// The text counterpart of SiteQuantTrait, with the same conditions for leaving the result alone.
bool SiteDiscreteTrait::evaluate()
{
    ModelSite* site = mSite.read();
    SimulationSite* runtime = site ? site->getSimulationSite() : nullptr;
    const kelString& name = mTraitName.read();
    if (runtime && !name.isEmpty())
        mResult->set(siteDiscreteTraitValue(runtime, mTrait, name));
    return true;
}

DiscreteEnvAtIndivLocation::DiscreteEnvAtIndivLocation(const kelString& name, VisibleModel* model)
    : StringModelFunction(name, model)
{
    addInput("focal individual", kIndividual, &mIndividual.bound, true);
    addInput("focal site", kSite, &mSite.bound, true);
    addInput("environment", "environment", &mEnvironment.bound, false);
}

// Looks up the individual's position in the focal site's grid for the environment. The
// individual's own site is not consulted, so the inputs have to belong together for the answer to
// make sense.
bool DiscreteEnvAtIndivLocation::evaluate()
{
    Individual* individual = mIndividual.read();
    Environment* environment = mEnvironment.read();
    SimulationSiteImp* runtime = mRuntime.of(mSite.read());
    // Only a discrete environment is looked up as a discrete grid, so any other type stops here
    // with the result unchanged.
    if (!individual || !environment || !runtime || environment->getEnvVariableType() != VARIABLE_DISCRETE)
        return true;
    // A discrete environment may still have no grid layer in this site, and then the earlier text
    // stays.
    if (DiscreteGridEnvLayer* layer = runtime->getDiscreteGridLayer(environment)) {
        const kelPosition at = individual->getPosition();
        mResult->set(layer->getStringValueAtPoint(at.x, at.y));
    }
    return true;
}

IndivSpecies::IndivSpecies(const kelString& name, VisibleModel* model) : StringModelFunction(name, model)
{
    addInput("focal individual", kIndividual, &mIndividual.bound, true);
}

// Gives the species' name as text. An individual that is missing or has no species leaves the last
// name in place rather than clearing it.
bool IndivSpecies::evaluate()
{
    Individual* individual = mIndividual.read();
    Species* species = individual ? individual->getSpecies() : nullptr;
    if (species)
        mResult->set(species->getName());
    return true;
}

} // namespace Vantor
