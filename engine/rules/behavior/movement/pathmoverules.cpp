/*
 * Implements three walkers that keep a heading in a trait and take one step along it per call. The
 * first turns by chance, the second turns toward a target or away from a neighbor by a limited
 * angle, and the third treats the border of its home states as a barrier it crosses only by
 * chance. Each doRule runs its move inside asSimulationError. The shared order is to read the
 * heading, turn and store it, step, and then correct the heading if an edge or border interfered.
 */
#include "engine/rules/behavior/movement/pathmoverules.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/infogetter.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

namespace {

// A turn by chance: with p > 0 one draw U; when p >= U the heading turns by
// +amount when p * 0.5 > U and by -amount otherwise, wrapped once. True when
// it turned.
bool turnByChance(float& heading, float p, float amount)
{
    // No random number is drawn when p is not positive, so such a call leaves the random sequence
    // where it was.
    if (!(p > 0.0f))
        return false;
    const float u = kelTools::randomFloat();
    if (!(p >= u))
        return false;
    // The one draw settles both questions. With p = 0.4, U = 0.1 turns by +amount because 0.2 >
    // 0.1, U = 0.3 turns by -amount, and U = 0.5 does not turn, so each direction gets half of p.
    heading = MoveBehRule::wrapAngle(p * 0.5f > u ? heading + amount : heading - amount);
    return true;
}

// The heading trait's value; false when the trait is unset or the value
// missing, so that nobody moves without a heading.
bool readHeading(SpeciesTraitParameter* parameter, IndividualImp* individual, Trait*& trait,
                 float& heading)
{
    // The trait is handed out even when the answer is false; callers use it only after a true
    // answer, when it is known to hold a heading.
    trait = parameter->getTrait();
    return readQuant(individual, trait, heading) && !MoveBehRule::isMissing(heading);
}

} // namespace

// --- Path Movement --------------------------------------------------------------

PathMoveBehRule::PathMoveBehRule(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species)
    : MoveBehRule(std::move(name), std::move(nickname), model, species)
{
    // The base constructor has already added its four parameters, so these come after them.
    mHeadingTrait = addSpeciesTraitParameter("Heading trait");
    mChangeProbability = addPlainFloat(*this, "Probability of heading change", 0.0f);
    mChangeAmount = addPlainFloat(*this, "Heading change amount", 0.0f);
}

bool PathMoveBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    asSimulationError([&]() { move(individual, site); });
    return true;
}

void PathMoveBehRule::move(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* trait = nullptr;
    float heading = 0.0f;
    if (!readHeading(mHeadingTrait, individual, trait, heading))
        return;
    // The turn is stored before the speed is read, so an individual whose speed is missing still
    // changes its heading without moving.
    if (turnByChance(heading, mChangeProbability->getFloat(), mChangeAmount->getFloat()))
        individual->setQuantTraitValue(trait, heading);
    const float distance = getSpeed(individual);
    if (isMissing(distance))
        return;
    HeadingStep step = stepAlongHeading(individual->getPosition(), heading, distance, site);
    site->moveIndividualTo(individual, step.end);
    // On sticky edges the walker keeps pressing on along its heading.
    if (site->getEdgeType() != EDGE_STICKY)
        storeBouncedHeading(individual, trait, step);
}

// --- Path Turn Toward -----------------------------------------------------------

PathTurnTowardBehRule::PathTurnTowardBehRule(kelString name, kelString nickname,
                                             VisibleModel* model, SpeciesImp* species)
    : MoveBehRule(std::move(name), std::move(nickname), model, species)
{
    mHeadingTrait = addSpeciesTraitParameter("Heading trait");
    mMaxChange = addPlainFloat(*this, "Maximum heading change", 0.0f);
    mAvoidNeighbors = addBoolParameter("Avoid closest neighbors", false);
    mNeighborDistance = addPlainFloat(*this, "Neighbor distance", 1.0f);
    mDifferentSpeed = addBoolParameter("Different speed if target", false);
    mTargetSpeed = addPlainFloat(*this, "Speed if target", 1.0f);
}

void PathTurnTowardBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                          kelStringVector& errors)
{
    const kelString id = getter ? getter->getID() : kelString();
    const char* const rule = "Path Turn Toward rule";
    // Both slots share one message, since each accepts either kind of getter.
    const kelString wrongKind =
        wrongGetterTypeMessage(id, rule, "either Position or Individual getter");
    bindMoveGetter(useName, getter,
                   {{"Location getter", &mLocation, wrongKind},
                    {"Neighbor getter", &mNeighbor, wrongKind}},
                   unusedGetterMessage(useName, id, rule), errors);
}

std::vector<RuleBaseOld::GetterBinding> PathTurnTowardBehRule::getInfoGetterUseNames()
{
    return {{"Location getter", mLocation.getter()}, {"Neighbor getter", mNeighbor.getter()}};
}

// Looser than isInAllowedEnvironment: only a step from an allowed state into another one is
// stopped. An individual already outside may move anywhere and so can find its way back. When the
// step is stopped, the end is put back to the start for the caller.
bool PathTurnTowardBehRule::isLeavingAllowedEnvironment(kelPosition from, kelPosition& to,
                                                        SimulationSiteImp* site)
{
    Environment* environment = mEnvironment->getEnvironment();
    if (!environment)
        return false;
    DiscreteGridEnvLayer* layer = allowedStatesLayer(environment, site);
    if (!isAllowedState(layer, from) || isAllowedState(layer, to))
        return false;
    to = from;
    return true;
}

bool PathTurnTowardBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    asSimulationError([&]() { move(individual, site); });
    return true;
}

void PathTurnTowardBehRule::move(IndividualImp* individual, SimulationSiteImp* site)
{
    const kelPosition from = individual->getPosition();
    Trait* trait = nullptr;
    float original = 0.0f;
    if (!readHeading(mHeadingTrait, individual, trait, original))
        return;
    float distance = getSpeed(individual);
    // Returning here comes before either getter is asked. It also means that an individual with
    // zero speed of its own stays put even if a different speed is set for targets.
    if (isMissing(distance) || std::fabs(distance) < 1e-7f)
        return;
    const float largestTurn = mMaxChange->getFloat();

    float heading = original;
    // Avoiding a neighbor takes precedence: the location getter is asked only when no neighbor is
    // found or avoidance is off.
    Individual* neighbor = mAvoidNeighbors->getBool()
                               ? mNeighbor.findIndividual(site, individual, from)
                               : nullptr;
    kelPosition target;
    if (neighbor) {
        // This vector points at the neighbor, not away from it; turnAway does the reversing, so
        // swapping the operands would steer the individual into its neighbor.
        const kelPosition away = neighbor->getPosition() - from;
        heading = VantorGlobals::turnAway(original,
                                          VantorGlobals::getAngleWithXAxis(away.x, away.y),
                                          largestTurn);
    } else if (mLocation.find(site, individual, from, target)) {
        // The replacement must come before the cap below, so that the target speed is also
        // shortened near the target.
        if (mDifferentSpeed->getBool())
            distance = mTargetSpeed->getFloat();
        const kelPosition toward = target - from;
        heading = VantorGlobals::turnToward(
            original, VantorGlobals::getAngleWithXAxis(toward.x, toward.y), largestTurn);
        // The step ends on the target at the most.
        const float gap2 = toward.x * toward.x + toward.y * toward.y;
        // Comparing squares saves a root in the usual case. With a distance of 5 and a target 3
        // away, 25 > 9 cuts the step to 3. If the turn limit keeps the heading off the target, the
        // length is capped all the same.
        if (distance * distance > gap2)
            distance = std::sqrt(gap2);
    }
    if (std::fabs(heading - original) > 1e-7f)
        individual->setQuantTraitValue(trait, heading);

    HeadingStep step = stepAlongHeading(from, heading, distance, site);
    // Must run before the move, because it may change step.end back to the start.
    const bool blocked = isLeavingAllowedEnvironment(from, step.end, site);
    site->moveIndividualTo(individual, step.end);
    // A blocked step needs its own branch: its end was reset while step.target was not, so the
    // bounce test would take the difference for an edge. Instead the whole direction is reversed;
    // a step of (2, 0) stores the heading of (-2, 0).
    if (blocked)
        individual->setQuantTraitValue(trait, VantorGlobals::getAngleWithXAxis(-step.dx, -step.dy));
    else
        storeBouncedHeading(individual, trait, step);
    // Drops the cached neighbor so that the next call searches anew. The early returns above come
    // before any neighbor search and need no reset.
    mNeighbor.reset();
}

// --- Path Movement with Home Environment ----------------------------------------

PathMoveHomeEnvBehRule::PathMoveHomeEnvBehRule(kelString name, kelString nickname,
                                               VisibleModel* model, SpeciesImp* species)
    : MoveBehRule(std::move(name), std::move(nickname), model, species)
{
    mHeadingTrait = addSpeciesTraitParameter("Heading trait");
    mChangeProbability = addPlainFloat(*this, "Probability of heading change", 0.0f);
    mChangeAmount = addPlainFloat(*this, "Heading change amount", 0.0f);
    // The home environment is separate from the base's "Environment"; move tests the border
    // against this one.
    mHomeEnvironment = addEnvironmentParameter("Home environment");
    mHomeStates = addStringVectorParameter("Home environment states");
    mAlienTurnProbability =
        addFloatParameter("Turn probability in alien environment", true, 0.0f, 1.0f, 0.0f);
    mLeaveProbability =
        addFloatParameter("Probability of leaving home environment", true, 0.0f, 1.0f, 0.0f);
    mCheckTrait = addSpeciesTraitParameter("Check individual trait");
}

bool PathMoveHomeEnvBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    asSimulationError([&]() { move(individual, site); });
    return true;
}

void PathMoveHomeEnvBehRule::move(IndividualImp* individual, SimulationSiteImp* site)
{
    // An individual that holds someone (a carried young, a partner) stays.
    Trait* check = mCheckTrait->getTrait();
    if (isKind(check, VARIABLE_INDIVIDUAL) && !individual->getIndividualTraitValue(check).empty())
        return;
    const kelPosition from = individual->getPosition();
    Trait* trait = nullptr;
    float heading = 0.0f;
    if (!readHeading(mHeadingTrait, individual, trait, heading))
        return;
    // The same layer and state list serve both the start and the end of the step. Without a layer
    // the rule raises an error instead of treating every place as foreign.
    DiscreteGridEnvLayer* layer = mHomeSet.layerOf(site, mHomeEnvironment->getEnvironment());
    if (!layer)
        throw VantorException("Error implementing environment");
    const kelStringVector& homeStates = mHomeStates->typedValue();
    const bool home = mHomeSet.holdsOn(layer, homeStates, from.x, from.y);

    // Only the probability depends on where the individual stands; the angle of the turn is the
    // same at home and abroad.
    const float p = home ? mChangeProbability->getFloat() : mAlienTurnProbability->getFloat();
    if (turnByChance(heading, p, mChangeAmount->getFloat()))
        individual->setQuantTraitValue(trait, heading);
    const float distance = getSpeed(individual);
    if (isMissing(distance))
        return;
    // Nothing has moved yet: the step is only a proposal until the border test below has passed.
    HeadingStep step = stepAlongHeading(from, heading, distance, site);

    // The end is tested after the edge rule, so it is the place the individual would really reach.
    // Steps that start outside home are not tested at all.
    if (home && !mHomeSet.holdsOn(layer, homeStates, step.end.x, step.end.y)) {
        const float q = mLeaveProbability->getFloat();
        // The first test keeps a probability of 0 from ever letting the individual out, since a
        // draw of exactly 0 would satisfy U <= 0. With q = 0.1, a draw of 0.05 leaves and one of
        // 0.5 stays.
        const bool leaves = std::fabs(q) > 1e-7f && kelTools::randomFloat() <= q;
        if (!leaves) {
            // Back along the border: the components that carried it away turn.
            if (std::fabs(step.target.x - from.x) > 1e-7f)
                step.dx = -step.dx;
            if (std::fabs(step.target.y - from.y) > 1e-7f)
                step.dy = -step.dy;
            // A refused step of (3, 4) stores the heading of (-3, -4), replacing any chance turn
            // stored above. The individual stays where it is and tries the new heading on the next
            // call.
            individual->setQuantTraitValue(trait,
                                           VantorGlobals::getAngleWithXAxis(step.dx, step.dy));
            return;
        }
    }
    // Storing the bounce before moving is harmless to the move, because only dx, dy and the trait
    // change while step.end is kept.
    if (site->getEdgeType() != EDGE_STICKY)
        storeBouncedHeading(individual, trait, step);
    site->moveIndividualTo(individual, step.end);
}

} // namespace Vantor
