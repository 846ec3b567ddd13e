/*
 * Each doRule moves one individual at most once: it works out a point at the distance getSpeed
 * gives, tests it, and only then calls moveIndividualTo, so a refused point leaves the individual
 * where it stands. The plain and no-overlap moves run inside asSimulationError, and the tether
 * move hands over to the plain rule's doRule when it finds no home. The biased walk carries its
 * direction from one step to the next in a trait of the individual, and may rewrite that trait
 * even when no move follows. The rules here return true on every path, so the result does not tell
 * whether the individual moved.
 */
#include "engine/rules/behavior/movement/randommoverules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/environment.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/core/vantorglobals.h"
#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

// --- Random Movement ---------------------------------------------------------

RandomMoveBehRule::RandomMoveBehRule(kelString name, kelString nickname, VisibleModel* model,
                                     SpeciesImp* species)
    : MoveBehRule(std::move(name), std::move(nickname), model, species)
{
}

bool RandomMoveBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    asSimulationError([&]() { moveRandomly(individual, site); });
    return true;
}

inline void RandomMoveBehRule::moveRandomly(IndividualImp* individual, SimulationSiteImp* site)
{
    const float distance = getSpeed(individual);
    if (isMissing(distance))
        return;
    // stepAtRandom takes x and y as the start and overwrites them with the candidate, so the start
    // is kept apart for the environment check, which needs both ends.
    const float fromX = individual->getX();
    const float fromY = individual->getY();
    float x = fromX;
    float y = fromY;
    // The individual stays where it is when the edge refuses the point, and
    // when it has no position to move from.
    if (!site->stepAtRandom(distance, x, y) || isMissing(x) || isMissing(y))
        return;
    if (isInAllowedEnvironment(fromX, fromY, x, y, site))
        site->moveIndividualTo(individual, x, y);
}

// --- Random Movement No Overlap ----------------------------------------------

namespace {
// Limits the draws of the no-overlap and the tether move. When all five fail the individual stays
// put, so a crowded or unreachable spot cannot keep the loop running.
const int kMoveAttempts = 5;
}

RandomMoveNoOverlapBehRule::RandomMoveNoOverlapBehRule(kelString name, kelString nickname,
                                                       VisibleModel* model, SpeciesImp* species)
    : MoveBehRule(std::move(name), std::move(nickname), model, species)
{
    mRadius = addFloatParameter("No Overlap Radius", false, 0.0f, 0.0f, 0.0f);
}

bool RandomMoveNoOverlapBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    asSimulationError([&]() { move(individual, site); });
    return true;
}

void RandomMoveNoOverlapBehRule::move(IndividualImp* individual, SimulationSiteImp* site)
{
    const float distance = getSpeed(individual);
    if (isMissing(distance))
        return;
    const float radius = mRadius->getFloat();
    // The search is limited to the individual's own species; individuals of other species do not
    // block a candidate.
    mSpeciesList.assign(1, individual->getSpecies());
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        // Hits from the previous attempt must not count against this candidate.
        mNeighbours.clear();
        const kelPosition candidate =
            site->getRandomPositionAtDistance(distance, individual->getPosition());
        // The draw is spent; a refused candidate counts as a failed attempt.
        if (isNoPosition(candidate))
            continue;
        site->getIndividualGrid().getIndividualsWithinDistance(candidate, radius, mNeighbours,
                                                               mSpeciesList);
        // The individual still stands at its old place during the search and can find itself: with
        // a distance of 2 and a radius of 3 it lies within the circle around its own candidate.
        // Left in the list, it would block its own move.
        const auto self = std::find(mNeighbours.begin(), mNeighbours.end(), individual);
        if (self != mNeighbours.end())
            mNeighbours.erase(self);
        if (mNeighbours.empty()) {
            // The first free candidate ends the search. Unlike the plain move, this one does not
            // ask isInAllowedEnvironment.
            site->moveIndividualTo(individual, candidate);
            return;
        }
    }
}

// --- Random Movement with Tether ---------------------------------------------

RandomMoveTetherBehRule::RandomMoveTetherBehRule(kelString name, kelString nickname,
                                                 VisibleModel* model, SpeciesImp* species)
    : RandomMoveBehRule(std::move(name), std::move(nickname), model, species)
{
    mTetherLength = addFloatParameter("Tether length", false, 0.0f, 0.0f, 0.0f);
    mHomeTrait = addSpeciesTraitParameter("Home base trait");
    mMoveIfNoHome = addBoolParameter("Move if null home base", true);
}

bool RandomMoveTetherBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    const bool moveIfNoHome = mMoveIfNoHome->getBool();
    Trait* trait = mHomeTrait->getTrait();
    // A missing trait is given the quantitative kind, which cannot name a place, so it ends up
    // without a home just as a number or a discrete trait does.
    const VariableType kind = trait ? trait->getTraitType() : VARIABLE_QUANTITATIVE;
    kelPosition home(-1.0f, -1.0f);
    bool hasHome = trait && kind != VARIABLE_QUANTITATIVE && kind != VARIABLE_DISCRETE;
    if (hasHome && kind == VARIABLE_POSITION) {
        home = individual->getPositionTraitValue(trait);
    } else if (hasHome && kind == VARIABLE_INDIVIDUAL) {
        const std::vector<Individual*> homes = individual->getIndividualTraitValue(trait);
        // Only the first individual of the trait serves as home. An empty list or a null first
        // entry counts as having no home.
        hasHome = !homes.empty() && homes.front();
        if (hasHome)
            home = homes.front()->getPosition();
    }
    if (!hasHome) {
        // The plain rule's doRule brings its own error wrapping and environment check, and makes a
        // single draw instead of five.
        if (moveIfNoHome)
            return RandomMoveBehRule::doRule(individual, site);
        return true;
    }

    const float distance = getSpeed(individual);
    if (isMissing(distance))
        return true;
    const float tether = mTetherLength->getFloat();
    const kelPosition from = individual->getPosition();
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        const kelPosition candidate = site->getRandomPositionAtDistance(distance, from);
        if (isNoPosition(candidate))
            continue;
        const float dx = candidate.x - home.x;
        const float dy = candidate.y - home.y;
        // Squares are compared, which saves the square root, and the test is strict. With a tether
        // of 5 and home at (0, 0), the point (3, 4) gives 25 > 25 and is refused, while (3, 3)
        // gives 25 > 18 and passes. A tether of 0, the default, refuses every candidate.
        if (tether * tether > dx * dx + dy * dy &&
            isInAllowedEnvironment(from, candidate, site)) {
            site->moveIndividualTo(individual, candidate);
            return true;
        }
    }
    return true;
}

// --- Biased Random Walk -------------------------------------------------------

BiasedRandomWalkBehRule::BiasedRandomWalkBehRule(kelString name, kelString nickname,
                                                 VisibleModel* model, SpeciesImp* species)
    : MoveBehRule(std::move(name), std::move(nickname), model, species)
{
    // The class's own declaration; a subclass adds its own after construction.
    BiasedRandomWalkBehRule::initParameters();
}

// Adds the walk's own parameters. The constructor calls this version by its qualified name,
// because a virtual call made during construction would not reach a subclass's override.
void BiasedRandomWalkBehRule::initParameters()
{
    mChanceToTurn = addFloatParameter("Chance to turn", false, 0.0f, 0.0f, 0.0f);
    mHeadingTrait = addSpeciesTraitParameter("Heading trait");
}

void BiasedRandomWalkBehRule::storeHeading(IndividualImp* individual, Trait* trait, float heading)
{
    individual->setQuantTraitValue(trait, heading);
}

bool BiasedRandomWalkBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    const float distance = getSpeed(individual);
    const float chance = mChanceToTurn->getFloat();
    const kelPosition from = individual->getPosition();
    Trait* headingTrait = mHeadingTrait->getTrait();
    // Without a heading there is no direction to walk in.
    if (!headingTrait || isMissing(distance))
        return true;
    // No first heading is drawn here: while the trait reads as missing the individual stays put,
    // so the trait needs a value from elsewhere before the walk can start.
    float heading = individual->getQuantTraitValue(headingTrait);
    if (isMissing(heading))
        return true;

    // A chance of 0.25 turns the individual when the draw is 0.1 and keeps the heading when it is
    // 0.6. The new heading is stored at once and already used for this step.
    if (chance > kelTools::randomFloat()) {
        heading = randomHeading();
        storeHeading(individual, headingTrait, heading);
    }
    // The heading is in radians: from (10, 10) with distance 2 and heading 0 the target is (12,
    // 10).
    const kelPosition target(from.x + distance * std::cos(heading),
                             from.y + distance * std::sin(heading));
    // applyEdgeRule changes its argument in place, so the untouched target is kept to show whether
    // the edge interfered. If it did, the fresh heading counts from the next step on; this step
    // still uses the adjusted end point.
    kelPosition end = target;
    site->applyEdgeRule(end);
    if (end.x != target.x || end.y != target.y)
        storeHeading(individual, headingTrait, randomHeading());

    Environment* environment = mEnvironment->getEnvironment();
    if (!environment) {
        site->moveIndividualTo(individual, end);
        return true;
    }
    // With an environment that is not discrete the individual does not move, though a heading
    // stored above remains changed.
    if (environment->getEnvVariableType() != VARIABLE_DISCRETE)
        return true;
    DiscreteGridEnvLayer* layer = allowedStatesLayer(environment, site);
    // Only a step from an allowed state into one that is not allowed is refused. An individual
    // that already stands outside the allowed states may still move, so it is not trapped there.
    if (isAllowedState(layer, from) && !isAllowedState(layer, end)) {
        storeHeading(individual, headingTrait, randomHeading());
        return true;
    }
    site->moveIndividualTo(individual, end);
    return true;
}

} // namespace Vantor
