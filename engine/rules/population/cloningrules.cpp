/*
 * Clones the individuals of a species in one site, through five rules that differ in how many
 * offspring a parent gets, where they are placed and whether the parent survives. Each doRule
 * ignores the individuals it is handed, reads its parameters before looping, and works through the
 * snapshot taken by parentsIn. For each parent it fills mPositions, has the site make the clones
 * there, then adjusts their traits or deletes the parent where the rule calls for it. The snapshot
 * and the position list are member buffers that are refilled on every use, so a reference to
 * either holds only until the next refill.
 */
#include "engine/rules/population/cloningrules.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/population/populationcull.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantor {

namespace {

constexpr float kNoLimitCloningrules = 1e37f;

// Stochastic rounding that draws only for a fraction above 1e-7.
int roundedOffspring(float x)
{
    // For 2.3 the whole part is 2 and the fraction 0.3, so the result is 3 with a chance of 0.3
    // and otherwise 2. A whole number such as 2.0 takes no random number from the generator.
    const int whole = wholePart(x);
    const float fraction = x - float(whole);
    if (fraction > 1e-7f && fraction > kelTools::randomFloat())
        return whole + 1;
    return whole;
}

} // namespace

CloningRule::~CloningRule()
{
    deleteOwnParameters();
}

// Copies the site's list because the loops over it clone and delete individuals of the same
// species while they run. Clones made during a step are not in the copy, so they don't breed in
// that step. The result is empty when there is no species or the site has no list for it.
PopulationRule::IndividualVector& CloningRule::parentsIn(SimulationSite* site)
{
    mParents.clear();
    if (Species* species = getSpecies())
        if (SimulationSite::IndividualList* all = site->getIndividuals(species))
            mParents.assign(all->begin(), all->end());
    return mParents;
}

// Draws a separate position for each offspring, so siblings are scattered around the parent
// independently and nothing keeps them apart. A count of 0 gives an empty list.
std::vector<kelPosition>& CloningRule::positionsAround(IndividualImp* parent, int count,
                                                       float distance, SimulationSiteImp* site)
{
    mPositions.clear();
    const kelPosition centre = parent->getPosition();
    for (int i = 0; i < count; ++i)
        mPositions.push_back(site->getRandomPositionAtDistance(distance, centre));
    return mPositions;
}

CloneAllPopRule::CloneAllPopRule(kelString name, kelString nickname, VisibleModel* model,
                                 Species* species)
    : CloningRule(std::move(name), std::move(nickname), model, species)
{
    CloneAllPopRule::initParameters();
}

void CloneAllPopRule::initParameters()
{
    mOffspring = addFloatParameter("Number of offspring per parent", true, 0.0f, kNoLimitCloningrules, 0.0f);
    mDistance = addFloatParameter("Offspring distance", false, 0.0f, 0.0f, 1.0f);
    mParentDies = addBoolParameter("Parent dies?", false);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
    mRandomPosition = addBoolParameter("Random position?", false);
}

bool CloneAllPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        SimulationSiteImp* imp = runningSiteOf(site);
        // Rounded once per step, not per parent: with 1.5 offspring, either every parent gets 1 in
        // this step or every parent gets 2.
        const int k = roundedOffspring(mOffspring->getFloat());
        const float distance = mDistance->getFloat();
        const bool copy = mCopyTraits->getBool();
        const bool dies = mParentDies->getBool();
        const bool anywhere = mRandomPosition->getBool();
        const kelRect bounds = site->getLandscapeBounds();
        for (IndividualImp* parent : parentsIn(site)) {
            if (anywhere) {
                mPositions.clear();
                for (int i = 0; i < k; ++i)
                    mPositions.push_back(uniformPointIn(bounds));
            } else {
                positionsAround(parent, k, distance, imp);
            }
            if (k > 0)
                imp->cloneIndividualAtPositions(parent, k, mPositions, copy);
            // The parent goes only after its clones are made, since cloning reads it. With k at 0
            // it still dies, leaving no offspring.
            if (dies)
                site->deleteIndividual(parent);
        }
        return true;
    });
}

CloneAllTraitIncDecPopRule::CloneAllTraitIncDecPopRule(kelString name, kelString nickname,
                                                       VisibleModel* model, Species* species)
    : CloneAllPopRule(std::move(name), std::move(nickname), model, species)
{
    // The base constructor has already added the shared cloning parameters through its own
    // initParameters, so this one adds just the four extra ones.
    CloneAllTraitIncDecPopRule::initParameters();
}

void CloneAllTraitIncDecPopRule::initParameters()
{
    mTrait = addSpeciesTraitParameter("Trait to increment/decrement");
    mProbability = addFloatParameter("Increment/decrement trait probability", true, 0.0f, 1.0f,
                                     0.0f);
    mChange = addBoolParameter("Increment/decrement trait", false);
    mBuffer = addFloatParameter("Buffer distance", true, 0.0f, kNoLimitCloningrules, 0.0f);
}

bool CloneAllTraitIncDecPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        SimulationSiteImp* imp = runningSiteOf(site);
        // Takes the whole part without a random draw, unlike the parent class: 2.7 gives 2
        // offspring in every step.
        const int k = wholePart(mOffspring->getFloat());
        const float distance = mDistance->getFloat();
        const float buffer = mBuffer->getFloat();
        const float p = mProbability->getFloat();
        const bool copy = mCopyTraits->getBool();
        const bool dies = mParentDies->getBool();
        Trait* trait = mChange->getBool() ? mTrait->getTrait() : nullptr;
        // Only a quantitative trait can be stepped up or down; for another type the clones are
        // still made, with the trait left alone.
        if (trait && trait->getTraitType() != VARIABLE_QUANTITATIVE)
            trait = nullptr;
        for (IndividualImp* parent : parentsIn(site)) {
            // Cleared for each parent, so the buffer distance is kept between siblings only, not
            // between the offspring of different parents.
            mPositions.clear();
            const kelPosition centre = parent->getPosition();
            long drawn = 0;
            while (int(mPositions.size()) < k) {
                const kelPosition candidate =
                    imp->getRandomPositionInDistanceRange(buffer, centre, distance);
                ++drawn;
                bool spaced = true;
                // The first 10 * k candidates are tested for spacing; later ones are accepted
                // untested, so the loop ends even when k points cannot fit the buffer. With k = 3,
                // candidates 1 to 30 are tested and number 31 onwards is taken as it comes. A
                // buffer of 0 rejects nothing, because no squared distance is below 0.
                if (drawn <= 10L * k)
                    for (const kelPosition& other : mPositions) {
                        const float dx = candidate.x - other.x;
                        const float dy = candidate.y - other.y;
                        if (dx * dx + dy * dy < buffer * buffer) {
                            spaced = false;
                            break;
                        }
                    }
                if (spaced)
                    mPositions.push_back(candidate);
            }
            if (k > 0) {
                const std::vector<IndividualImp*> clones =
                    imp->cloneIndividualAtPositions(parent, k, mPositions, copy);
                if (trait)
                    for (IndividualImp* clone : clones) {
                        // One draw decides both directions, so a clone changes at most once. With
                        // p = 0.4, a draw below 0.2 decrements, one from 0.2 up to 0.4 increments,
                        // and the rest leave the value as copied or set by cloning.
                        const float u = kelTools::randomFloat();
                        if (u < 0.5f * p)
                            clone->decrementQuantTraitValue(trait);
                        else if (u < p)
                            clone->incrementQuantTraitValue(trait);
                    }
            }
            if (dies)
                site->deleteIndividual(parent);
        }
        return true;
    });
}

CloneDensDep1PopRule::CloneDensDep1PopRule(kelString name, kelString nickname,
                                           VisibleModel* model, Species* species)
    : CloningRule(std::move(name), std::move(nickname), model, species)
{
    CloneDensDep1PopRule::initParameters();
}

void CloneDensDep1PopRule::initParameters()
{
    mTarget = addIntParameter("Target population size", true, 0, 32767, 0);
    mDistance = addFloatParameter("Offspring distance", false, 0.0f, 0.0f, 1.0f);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
}

bool CloneDensDep1PopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        SimulationSiteImp* imp = runningSiteOf(site);
        IndividualVector& parents = parentsIn(site);
        // Decided once from the count before any cloning, and each parent is then replaced by k
        // clones. With a target of 100, 60 parents become 120, past the target; at 120, k is 1 and
        // the number holds rather than falling back.
        const int k = int(parents.size()) < mTarget->getInt() ? 2 : 1;
        const float distance = mDistance->getFloat();
        const bool copy = mCopyTraits->getBool();
        for (IndividualImp* parent : parents) {
            imp->cloneIndividualAtPositions(parent, k, positionsAround(parent, k, distance, imp),
                                            copy);
            site->deleteIndividual(parent);
        }
        return true;
    });
}

DensDepClonePopRule::DensDepClonePopRule(kelString name, kelString nickname, VisibleModel* model,
                                         Species* species)
    : CloningRule(std::move(name), std::move(nickname), model, species)
{
    DensDepClonePopRule::initParameters();
}

void DensDepClonePopRule::initParameters()
{
    mRate = addFloatParameter("Growth rate", true, 0.0f, kNoLimitCloningrules, 0.0f);
    mCapacity = addIntParameter("Carrying capacity", true, 0, 32767, 0);
    mVariance = addFloatParameter("Population growth variance", true, 0.0f, kNoLimitCloningrules, 0.0f);
    mDistance = addFloatParameter("Offspring distance", false, 0.0f, 0.0f, 1.0f);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
}

bool DensDepClonePopRule::doRule(IndividualVector&, SimulationSite* site)
{
    SimulationSiteImp* imp = runningSiteOf(site);
    Species* species = getSpecies();
    SimulationSite::IndividualList* all = species ? site->getIndividuals(species) : nullptr;
    // Returns before the random draw below; the list is also needed later, as its live size steers
    // the growth loop.
    if (!all)
        return true;
    IndividualVector& parents = parentsIn(site);
    const float n = float(parents.size());
    const float noise = kelTools::randomGaussian(0.0f, mVariance->getFloat());
    const float r = mRate->getFloat();
    const float capacity = float(mCapacity->getInt());
    // No growth rate means no density effect, also when K is 0 (0 x infinity).
    const float logistic = r == 0.0f ? 0.0f : r * (1.0f - n / capacity);
    // With n = 50, a capacity of 100, a rate of 0.2 and no noise, the logistic term is 0.1 and
    // next is 55. Far above capacity the sum can turn negative, hence the floor at 0. A capacity
    // of 0 with a positive rate gives minus infinity, so the whole population is culled.
    const float next = std::max(0.0f, n + n * (logistic + noise));
    if (next < n) {
        // Random victims are taken until the count is no longer above next, so a target of 7.4
        // leaves 7. The loop relies on killAt shrinking parents.
        PopulationCull cull(parents, site);
        while (!parents.empty() && float(parents.size()) > next)
            cull.killAt(randomPickIndex(parents.size()));
    } else if (next > n && !parents.empty()) {
        // The target is held to the range of int, and a clone attempt that
        // adds nobody (the species refuses clones) ends the growth.
        const float distance = mDistance->getFloat();
        const bool copy = mCopyTraits->getBool();
        // Parents are picked from the individuals present at the start, while the loop condition
        // watches the live list, which grows with each clone. A fractional target rounds up here:
        // 55.3 ends at 56.
        const size_t starters = parents.size();
        while (float(all->size()) < next) {
            IndividualImp* parent = parents[randomPickIndex(starters)];
            const std::vector<IndividualImp*> made =
                imp->cloneIndividualAtPositions(parent, 1, positionsAround(parent, 1, distance, imp),
                                                copy);
            if (made.empty() || all->size() >= size_t(std::numeric_limits<int>::max()))
                break;
        }
    }
    return true;
}

CloneInNestPopRule::CloneInNestPopRule(kelString name, kelString nickname, VisibleModel* model,
                                       Species* species)
    : CloningRule(std::move(name), std::move(nickname), model, species)
{
    CloneInNestPopRule::initParameters();
}

void CloneInNestPopRule::initParameters()
{
    mOffspring = addFloatParameter("Number of offspring per parent", true, 0.0f, kNoLimitCloningrules, 0.0f);
    mParentDies = addBoolParameter("Parent dies?", false);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
    mNest = addSpeciesTraitParameter("Nest trait");
    mStage = addSpeciesTraitParameter("Life stage trait");
    mOffspringStage = addStringParameter("Offspring life stage", false, nullptr, kelString());
    mNatalNest = addSpeciesTraitParameter("Natal nest trait");
    mNatalHabitat = addSpeciesTraitParameter("Natal habitat trait");
    mHabitatEnvironment = addEnvironmentParameter("Natal habitat environment");
}

// Writes the point only when it returns true. A position trait holds the nest itself; otherwise
// the trait is read as a link and the first linked individual's position is used. The caller must
// have checked that the trait is one of these two types.
bool CloneInNestPopRule::nestOf(IndividualImp* parent, Trait* nest, kelPosition& at) const
{
    if (nest->getTraitType() == VARIABLE_POSITION) {
        at = parent->getPositionTraitValue(nest);
        return true;
    }
    const std::vector<Individual*> owners = parent->getIndividualTraitValue(nest);
    if (owners.empty() || !owners.front())
        return false;
    at = owners.front()->getPosition();
    return true;
}

bool CloneInNestPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    Trait* nest = mNest->getTrait();
    // Without a usable nest trait the whole step is skipped, so no parent dies either, even when
    // parents are set to die.
    if (!nest || (nest->getTraitType() != VARIABLE_POSITION &&
                  nest->getTraitType() != VARIABLE_INDIVIDUAL))
        return true;
    SimulationSiteImp* imp = runningSiteOf(site);
    const float offspring = mOffspring->getFloat();
    const bool copy = mCopyTraits->getBool();
    const bool dies = mParentDies->getBool();
    Trait* natalNest = mNatalNest->getTrait();
    if (natalNest && natalNest->getTraitType() != VARIABLE_POSITION)
        natalNest = nullptr;
    Trait* stage = mStage->getTrait();
    if (stage && stage->getTraitType() != VARIABLE_DISCRETE)
        stage = nullptr;
    // Looked up once, as the offspring stage is the same for all clones of the step. The -1 is
    // never written, because the setter below runs only when there is a stage trait.
    const int stageIndex =
        stage ? mOffspringState.indexFor(stage, mOffspringStage->getString()) : -1;
    Trait* habitat = mNatalHabitat->getTrait();
    Environment* environment = mHabitatEnvironment->getEnvironment();
    DiscreteGridEnvLayer* layer = nullptr;
    // A non-null layer also proves that the habitat trait exists and is discrete, so the loop
    // tests the layer alone.
    if (habitat && habitat->getTraitType() == VARIABLE_DISCRETE && environment)
        layer = imp->getDiscreteGridLayer(environment);
    for (IndividualImp* parent : parentsIn(site)) {
        kelPosition at;
        if (nestOf(parent, nest, at)) {
            // Rounded separately for each parent, so with 1.5 some get 1 and others 2 within the
            // same step.
            const int k = stochasticRound(offspring);
            if (k > 0) {
                mPositions.assign(size_t(k), at);
                const std::vector<IndividualImp*> clones =
                    imp->cloneIndividualAtPositions(parent, k, mPositions, copy);
                // One lookup serves the whole brood, since all siblings are placed exactly at the
                // nest point.
                const int habitatIndex =
                    layer && !clones.empty()
                        ? mHabitatStates.indexFor(habitat, layer->getStringValueAtPoint(at.x, at.y))
                        : -1;
                // These values are set after cloning so that they replace what was copied from the
                // parent.
                for (IndividualImp* clone : clones) {
                    if (natalNest)
                        clone->setPositionTraitValue(natalNest, at);
                    if (stage)
                        clone->setDiscreteStateIndex(stage, stageIndex);
                    if (layer)
                        clone->setDiscreteStateIndex(habitat, habitatIndex);
                }
            }
        }
        // Applies also to a parent whose nest link is empty: it leaves no offspring but is still
        // removed.
        if (dies)
            site->deleteIndividual(parent);
    }
    return true;
}

} // namespace Vantor
