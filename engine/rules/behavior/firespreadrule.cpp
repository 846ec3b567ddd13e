/*
 * Runs one burning step per fire and drives the steps from a stack of levels. doRule calls
 * burnAround for the starting fire and then for each living fire made since; burnAround appends
 * the new fires to a vector, which doRule pushes as the next level. A step must pass canSpread, a
 * chance draw and the depth limit before it queries the bound fuel getter. The steps share the
 * getter, mFrom and the cached scorch state, so they run one after another and are not nested.
 */
#include "engine/rules/behavior/firespreadrule.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"

namespace Vantor {

FireSpreadBehRule::FireSpreadBehRule(kelString name, kelString nickname, VisibleModel* model,
                                     SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mFrom(1)
{
    mProbability = addFloatParameter("Probability of fire spreading", true, 0.0f, 1.0f, 0.0f);
    mFuelDistance = addFloatParameter("Maximum fuel distance", true, 0.0f, 1e37f, 1.0f);
    mFlammabilities = addSpeciesNumberMapParameter("Flammabilities", true, 0.0f, 1.0f, false, 0.0f);
    mBurnAll = addBoolParameter("Burn all fuel?", false);
    mCoSpecies = addSpeciesParameter("Co-created species");
    mCoEnvironment = addEnvironmentParameter("Co-created environment");
    mBurnedState = addStringParameter("Burned environment state", false, nullptr, "");
    mMaxDepth = addIntParameter("Maximum number of recursions", true, 0, 32767, 32767);
    mCap = addBoolParameter("Cap fire size?", false);
    mMaxCoPopulation =
        addIntParameter("Maximum co-created species population size", true, 0, 32767, 32767);
    mMaxCoArea = addFloatParameter("Maximum co-created environment area", true, 0.0f, 1e37f, 1e37f);
}

// On either error the earlier binding stays in place, because mFuel is assigned only after both
// checks pass.
void FireSpreadBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                      kelStringVector& errors)
{
    if (useName != "Fuel getter") {
        errors.push_back("Unrecognized name '" + useName + "' for the info getter in a behavior rule");
        return;
    }
    IndividualGetter* individuals = asIndividualGetter(getter);
    if (!individuals) {
        errors.push_back("Fuel getter for a behavior rule was not of correct type.");
        return;
    }
    mFuel = individuals;
}

std::vector<RuleBaseOld::GetterBinding> FireSpreadBehRule::getInfoGetterUseNames()
{
    return {{"Fuel getter", mFuel}};
}

// Both limits block at equality: with a population maximum of 5, a count of 4 still spreads and 5
// does not. A limit whose species or environment is unset is skipped.
bool FireSpreadBehRule::canSpread(SimulationSiteImp* site)
{
    if (!mCap->getBool())
        return true;
    if (Species* coSpecies = mCoSpecies->getSpecies()) {
        // A site that keeps no list of the species counts none.
        const SimulationSite::IndividualList* list = site->getIndividuals(coSpecies);
        const size_t count = list ? list->size() : 0;
        if (count >= size_t(mMaxCoPopulation->getInt()))
            return false;
    }
    Environment* environment = mCoEnvironment->getEnvironment();
    if (environment && environment->getEnvVariableType() == VARIABLE_DISCRETE) {
        DiscreteGridEnvLayer* layer = site->getDiscreteGridLayer(environment);
        if (layer && layer->getAreaOfValue(mBurnedState->getString()) >= mMaxCoArea->getFloat())
            return false;
    }
    return true;
}

short FireSpreadBehRule::scorchState()
{
    Environment* environment = mCoEnvironment->getEnvironment();
    const kelString name = mBurnedState->getString();
    // The parameter hands out the same shared text until it is written: the
    // state is looked up again only after a write.
    if (environment == mScorchEnvironment && name.constData() == mScorchName.constData())
        return mScorchIndex;
    // Keeping a copy of the text holds its shared buffer, so an equal address in the test above
    // means the same text. A failed lookup is cached as well.
    mScorchEnvironment = environment;
    mScorchName = name;
    auto* discrete = environment && environment->getEnvVariableType() == VARIABLE_DISCRETE
                         ? dynamic_cast<DiscreteEnvironmentImp*>(environment)
                         : nullptr;
    mScorchIndex = discrete ? short(discrete->getStateIndex(name)) : short(-1);
    return mScorchIndex;
}

// The cap is tested once per fire, before the search, not again for each fuel individual burnt.
void FireSpreadBehRule::burnAround(IndividualImp* fire, SimulationSiteImp* site, int depth,
                                   std::vector<IndividualImp*>& fires)
{
    if (!canSpread(site))
        return;
    // The draw stands before the depth test, so a fire at the depth limit still uses up a random
    // number; swapping the two would shift all later draws.
    if (!(mProbability->getFloat() > kelTools::randomFloat() && depth < mMaxDepth->getInt()))
        return;
    if (!mFuel)
        return;
    mFuel->resetGetter();
    const kelPosition at = fire->getPosition();
    mFrom[0] = at;
    const float reach = mFuelDistance->getFloat();
    // Squared in double because a distance such as 1e37 gives 1e74, far beyond the range of float.
    const double reachSquared = double(reach) * double(reach);
    const auto& flammabilities = mFlammabilities->getNumbers();
    const bool burnAll = mBurnAll->getBool();
    SpeciesImp* coSpecies = mCoSpeciesImp.of(mCoSpecies->getSpecies());
    const short burned = scorchState();
    // Read only after scorchState(), which brings this field up to date.
    Environment* scorched = mScorchEnvironment;
    for (Individual* candidate : mFuel->findIndividuals(site, mFrom, fire)) {
        // Fuel whose species has no flammability entry is passed over before any scorching or
        // random draw.
        const auto entry = flammabilities.find(candidate->getSpecies());
        if (entry == flammabilities.end())
            continue;
        // Copied before the kill, since the new individuals below are placed at this position.
        const kelPosition fuelAt = candidate->getPosition();
        const double dx = double(fuelAt.x) - at.x, dy = double(fuelAt.y) - at.y;
        if (dx * dx + dy * dy > reachSquared)
            continue;
        // Every candidate in reach scorches its cell, burning or not.
        if (burned >= 0)
            site->setDiscreteEnvValueAtPoint(scorched, burned, false, fuelAt.x, fuelAt.y);
        if (!(entry->second > kelTools::randomFloat()))
            continue;
        site->killIndividual(static_cast<IndividualImp*>(candidate));
        IndividualImp* newFire =
            site->createNewIndividual(fire->getSpecies(), fuelAt, GENDER_NONE, false);
        // A new fire that is not alive is removed at once and never queued to spread.
        if (newFire) {
            if (newFire->isAlive())
                fires.push_back(newFire);
            else
                site->killIndividual(newFire);
        }
        if (coSpecies) {
            IndividualImp* made = site->createNewIndividual(coSpecies, fuelAt, GENDER_NONE, false);
            if (made && !made->isAlive())
                site->killIndividual(made);
        }
        // Only a candidate that burnt ends the search. If the first of three in reach fails its
        // draw and the second burns, the third is neither scorched nor tested.
        if (!burnAll)
            break;
    }
}

bool FireSpreadBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    // One entry per fire whose children are still to spread: the children
    // in creation order, the next one's index, and their depth.
    struct Level {
        std::vector<IndividualImp*> fires;
        size_t next;
        int depth;
    };
    mLastDepth = 0;
    std::vector<Level> pending;
    std::vector<IndividualImp*> children;
    burnAround(individual, site, 0, children);
    if (!children.empty())
        pending.push_back({std::move(children), 0, 1});
    // The last level is always worked first: if the first fire makes A and B, and A makes C, the
    // visits run A, C, B.
    while (!pending.empty()) {
        Level& level = pending.back();
        if (level.next == level.fires.size()) {
            pending.pop_back();
            continue;
        }
        // The index advances before the push below, which may reallocate pending; level must not
        // be used after that push.
        IndividualImp* fire = level.fires[level.next++];
        const int depth = level.depth;
        // Counted on the visit, even if the fire then fails to spread: with a maximum of 1,
        // children at depth 1 stop at the depth test, yet the result is 1.
        if (depth > mLastDepth)
            mLastDepth = depth;
        std::vector<IndividualImp*> grandchildren;
        burnAround(fire, site, depth, grandchildren);
        if (!grandchildren.empty())
            pending.push_back({std::move(grandchildren), 0, depth + 1});
    }
    return true;
}

} // namespace Vantor
