/*
 * Moves an individual by one step for each doBehavior call. Each rule takes the individual and its
 * site, works out a destination, asks canMoveTo about it and passes an allowed move to
 * completeMove, which updates the position and the traits that record the move. A destination that
 * the site's edge handling rejects kills the individual, whereas one that canMoveTo refuses only
 * cancels that attempt. The target rules share one doBehavior and differ in findTarget, which must
 * run before a destination can be computed. The path rule instead steers by a heading kept in a
 * trait, so the result of one step is the starting point of the next.
 */
#include "engine/functions/movementrules.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantspatialobject.h"
#include "engine/environment/spatialobject.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

using FunctionHelpers::implementation;

using FunctionHelpers::traitFor;

namespace {

const char* const kSpeciesTrait = "species trait";
// Doubles as the upper limit of the "speed" role and as the coordinate that signals "no position".
// The signal needs both x and y to equal it exactly, so every place that sets or tests it must use
// this constant.
const float kMarker = 1e37f;

bool isMarker(const kelPosition& point)
{
    return point.x == kMarker && point.y == kMarker;
}

} // namespace

// None of these roles is focal, so an environment limits movement only when the model file binds
// one. The fields receive the bound values through their slots and are read afresh in each step.
MoveRuleMF::MoveRuleMF(const kelString& name, VisibleModel* model) : BehaviorRuleMF(name, model)
{
    addFloatInput("speed", &mSpeed.bound, true, 0.0f, kMarker, 0.0f);
    addInput("speed trait", kSpeciesTrait, &mSpeedTrait.bound, false);
    addInput("heading trait", kSpeciesTrait, &mHeadingTrait.bound, false);
    addInput("environment", "environment", &mEnvironment.bound, false);
    addInput("environment states", "string vector", &mStates.bound, false);
    addInput("restricted states", "string vector", &mRestricted.bound, false);
    FunctionHelpers::makeFractionList(
        addInput("restricted probabilities", "double vector", &mProbabilities.bound, false));
    addBoolInput("stay in object?", &mStayIn.bound, false);
    addBoolInput("stay out of object?", &mStayOut.bound, false);
    addInput("distance trait", kSpeciesTrait, &mDistanceTrait.bound, false);
}

float MoveRuleMF::getSpeed(Individual* individual)
{
    // A bound speed trait wins over the "speed" role, which then has no effect. The second member
    // of the pair is the trait itself.
    const SpeciesTraitPair& pair = mSpeedTrait.read();
    if (pair.second)
        return individual->getQuantTraitValue(pair.second);
    return mSpeed.read();
}

// Without an environment or a site nothing restricts the move. Otherwise the kind of layer picks
// the test: objects go to canMoveInObjects, a discrete grid goes to canMoveInStates, and a grid of
// any other variable type lets every move pass.
bool MoveRuleMF::canMoveTo(const kelPosition& from, const kelPosition& to, SimulationSiteImp* site)
{
    Environment* environment = mEnvironment.read();
    if (!environment || !site)
        return true;
    if (environment->getLayerType() == LAYER_OBJECT)
        return canMoveInObjects(from, to, site->getObjectLayer(environment));
    if (environment->getEnvVariableType() != VARIABLE_DISCRETE)
        return true;
    // Kept only while the site's layers hold: a site may rebuild them.
    DiscreteGridEnvLayer* layer = mStateSet.layerOf(site, environment);
    // A discrete environment without a grid on this site is an error, unlike a missing object
    // layer, which canMoveInObjects treats as no restriction.
    if (!layer)
        throw VantorException("Error implementing environment");
    return canMoveInStates(from, to, layer);
}

// Only the two end points are tested, so a long step may cross an object without being refused.
// The two switches are independent, and with both set a move has to pass both loops.
bool MoveRuleMF::canMoveInObjects(const kelPosition& from, const kelPosition& to, ObjectEnvLayer* layer)
{
    if (!layer)
        return true;
    using FunctionHelpers::contains;
    // Every object holding the start must also hold the destination. An individual standing where
    // A and B overlap may not step to a spot that lies in A alone, while one that starts outside
    // all objects passes this test.
    if (mStayIn.read()) {
        for (const auto& entry : layer->objects()) {
            if (contains(entry.second, from) && !contains(entry.second, to))
                return false;
        }
    }
    // Refuses entry into an object the individual is not already in; moving about within its
    // present object, or leaving it, is allowed.
    if (mStayOut.read()) {
        for (const auto& entry : layer->objects()) {
            if (contains(entry.second, to) && !contains(entry.second, from))
                return false;
        }
    }
    return true;
}

bool MoveRuleMF::canMoveInStates(const kelPosition& from, const kelPosition& to,
                                 DiscreteGridEnvLayer* layer)
{
    const kelStringVector& states = mStates.read();
    // A list of states binds only an individual that already stands on one of them: it may not
    // step off the listed states. When this list is not empty, the restricted states are not
    // looked at.
    if (!states.empty())
        return !mStateSet.holdsOn(layer, states, from.x, from.y) ||
               mStateSet.holdsOn(layer, states, to.x, to.y);
    const kelStringVector& restricted = mRestricted.read();
    // Restrictions apply on entry only, so an individual already on a restricted state moves
    // freely, even to another restricted one.
    if (restricted.empty() || mRestrictedSet.holdsOn(layer, restricted, from.x, from.y))
        return true;
    // Which restriction holds for the destination: the first that names its
    // state.
    const int position = mRestrictedSet.positionOn(layer, restricted, to.x, to.y);
    if (position < 0)
        return true;
    // The two lists run in parallel: the entry at this index is the probability for the state at
    // the same index. A state without a probability is closed completely.
    const size_t index = size_t(position);
    const std::vector<double>& probabilities = mProbabilities.read();
    if (index >= probabilities.size())
        return false;
    // The number is the chance of being refused: with 0.25 the move passes when the draw is below
    // 0.75. A new draw is made per call, so asking twice about the same move can give different
    // answers.
    return kelTools::randomFloat() < 1.0 - probabilities[index];
}

void MoveRuleMF::addDistanceTravelled(const kelPosition& from, const kelPosition& to,
                                      Individual* individual)
{
    // Adds the straight-line distance between the two points to the trait's running total; without
    // a quantitative distance trait nothing is recorded.
    if (Trait* trait = traitFor(individual, mDistanceTrait.read(), VARIABLE_QUANTITATIVE)) {
        const float travelled = float(from.distanceTo(to.x, to.y));
        implementation(individual)->setQuantTraitValue(trait, individual->getQuantTraitValue(trait) + travelled);
    }
}

Trait* MoveRuleMF::headingTrait(Individual* individual)
{
    return traitFor(individual, mHeadingTrait.read(), VARIABLE_QUANTITATIVE);
}

void MoveRuleMF::setHeadingFromMove(const kelPosition& from, const kelPosition& to,
                                    Individual* individual)
{
    if (Trait* trait = headingTrait(individual))
        implementation(individual)->setQuantTraitValue(trait, float((to - from).getAngle()));
}

// The caller must copy the start position before calling, because moveIndividualTo changes the
// individual's own position and the distance and heading are worked out afterwards. Pass
// withHeading as false when the caller sets the heading itself.
void MoveRuleMF::completeMove(SimulationSiteImp* site, Individual* individual, const kelPosition& from,
                              const kelPosition& to, bool withHeading)
{
    site->moveIndividualTo(implementation(individual), to);
    addDistanceTravelled(from, to, individual);
    if (withHeading)
        setHeadingFromMove(from, to, individual);
}

bool RandomMoveRuleMF::doBehavior()
{
    Individual* individual = getIndiv();
    SimulationSiteImp* site = getSite();
    if (!individual || !site)
        return true;
    const kelPosition from = individual->getPosition();
    const kelPosition to = site->getRandomPositionAtDistance(getSpeed(individual), from);
    // The marker means that the site found no valid position at that distance, and the individual
    // dies. A refusal by canMoveTo below just leaves it in place for this step.
    if (isMarker(to))
        return kill(individual);
    if (canMoveTo(from, to, site))
        completeMove(site, individual, from, to, true);
    return true;
}

TargetMoveRuleMF::TargetMoveRuleMF(const kelString& name, VisibleModel* model)
    : TargetMoveRuleMF(name, model, true)
{
}

// Subclasses that find their target in another way pass false, so that no "target" role is
// declared for an individual they would not use.
TargetMoveRuleMF::TargetMoveRuleMF(const kelString& name, VisibleModel* model, bool individualTarget)
    : MoveRuleMF(name, model)
{
    addBoolInput("move toward?", &mToward.bound, true);
    addBoolInput("move random if no target?", &mRandomIfNone.bound, true);
    if (individualTarget)
        addInput("target", "individual", &mTarget.bound, false);
}

// Returns false when there is no target, and the caller then ignores the position.
bool TargetMoveRuleMF::findTarget(Individual*, SimulationSiteImp*, kelPosition& target)
{
    Individual* other = mTarget.read();
    if (!other)
        return false;
    target = other->getPosition();
    return true;
}

bool TargetMoveRuleMF::doBehavior()
{
    Individual* individual = getIndiv();
    SimulationSiteImp* site = getSite();
    if (!individual || !site)
        return true;
    const kelPosition from = individual->getPosition();
    kelPosition target(kMarker, kMarker);
    const bool hasTarget = findTarget(individual, site, target);
    const float speed = getSpeed(individual);
    // An individual that does not move ends here, before the edge rule or the random fallback
    // could kill or move it.
    if (std::fabs(speed) <= 1e-7f)
        return true;
    // Despite the role's name, the random move also serves as a second try when a target exists
    // but canMoveTo refused the step toward or away from it. Only a completed targeted move
    // switches it off.
    bool moveRandomly = mRandomIfNone.read();
    if (hasTarget) {
        kelPosition to = mToward.read() ? SimulationSiteImp::getPositionToward(from, target, speed)
                                        : site->getPositionAwayFrom(from, target, speed);
        // The edge rule may change the destination as well as reject it, so it has to run before
        // canMoveTo, which must judge the point where the individual would really end up.
        if (!site->applyEdgeRule(to))
            return kill(individual);
        if (canMoveTo(from, to, site)) {
            completeMove(site, individual, from, to, true);
            moveRandomly = false;
        }
    }
    if (moveRandomly) {
        const kelPosition to = site->getRandomPositionAtDistance(speed, from);
        if (isMarker(to))
            return kill(individual);
        if (canMoveTo(from, to, site))
            completeMove(site, individual, from, to, true);
    }
    return true;
}

namespace {

CompareType compareTypeInText(const kelString& text)
{
    return VantorGlobals::getCompareTypeFromString(text);
}

} // namespace

TargetPositionMoveRuleMF::TargetPositionMoveRuleMF(const kelString& name, VisibleModel* model)
    : TargetMoveRuleMF(name, model, false), mCompareKind(&compareTypeInText),
      mNumber(&numberInText)
{
    addBoolInput("has target?", &mHasTarget.bound, false);
    addFloatInput("target x", &mTargetX.bound, false, 0, 0, 0.0f);
    addFloatInput("target y", &mTargetY.bound, false, 0, 0, 0.0f);
    addInput("target environment", "environment", &mTargetEnvironment.bound, false);
    addStringInput("target object value", &mObjectValue.bound, kelString());
    addStringInput("value compare type", &mCompareType.bound, kelString());
    // No permitted text, so the role's own value reads "MODEL ERROR", which
    // parses as "equal", until the file binds it to another value.
    if (auto* compare = dynamic_cast<StringParameter*>(getValueForRole("value compare type"))) {
        const kelStringVector none;
        compare->setPossibleValues(true, &none);
    }
    addInput("Target position trait", kSpeciesTrait, &mPositionTrait.bound, false);
}

// Without a target environment the position trait is preferred and the "target x" and "target y"
// roles are the fallback. With one, the target is the centre of a matching object. In both cases
// "has target?" has the last word: while it is false, a position that was found is not used.
bool TargetPositionMoveRuleMF::findTarget(Individual* individual, SimulationSiteImp* site,
                                          kelPosition& target)
{
    bool hasTarget = mHasTarget.read();
    Environment* environment = mTargetEnvironment.read();
    if (!environment) {
        if (Trait* trait = traitFor(individual, mPositionTrait.read(), VARIABLE_POSITION))
            target = individual->getPositionTraitValue(trait);
        else
            target = kelPosition(mTargetX.read(), mTargetY.read());
        return hasTarget;
    }
    if (environment->getLayerType() != LAYER_OBJECT)
        return false;
    ObjectEnvLayer* layer = site->getObjectLayer(environment);
    if (!layer)
        return false;
    const kelString& value = mObjectValue.read();
    // Only the first matching object counts; the layers keep their objects
    // in id order.
    SpatialObject* found = nullptr;
    // The variable type decides which class the layer's objects are cast to, so both branches
    // depend on it matching the stored objects. Numbers are compared as object value against given
    // number, in that order, which matters for "less" and "greater". Discrete values must equal
    // the text exactly, and the compare type plays no part.
    if (environment->getEnvVariableType() == VARIABLE_QUANTITATIVE) {
        const CompareType kind = mCompareKind.of(mCompareType.read());
        const float number = mNumber.of(value);
        for (const auto& entry : layer->objects()) {
            auto* object = static_cast<QuantSpatialObject*>(entry.second);
            if (VantorGlobals::compareFloats(object->getValue(), number, kind)) {
                found = object;
                break;
            }
        }
    } else {
        for (const auto& entry : layer->objects()) {
            if (static_cast<DiscreteSpatialObject*>(entry.second)->getValue() == value) {
                found = entry.second;
                break;
            }
        }
    }
    if (!found)
        return false;
    target = kelPosition(kMarker, kMarker);
    FunctionHelpers::centreOf(found, target);
    return hasTarget;
}

PathMoveRuleMF::PathMoveRuleMF(const kelString& name, VisibleModel* model) : MoveRuleMF(name, model)
{
    addInput("attractive target", "individual", &mAttractive.bound, false);
    addFloatInput("attractive heading change", &mAttractiveTurn.bound, false, 0, 0, 0.0f);
    addFloatInput("attractive speed change", &mAttractiveSpeed.bound, false, 0, 0, 0.0f);
    addInput("repulsive target", "individual", &mRepulsive.bound, false);
    addFloatInput("repulsive heading change", &mRepulsiveTurn.bound, false, 0, 0, 0.0f);
    addFloatInput("repulsive speed change", &mRepulsiveSpeed.bound, false, 0, 0, 0.0f);
    addFloatInput("random heading change", &mRandomTurn.bound, false, 0, 0, 0.0f);
    addFloatInput("random heading change probability", &mRandomTurnProbability.bound, true, 0.0f,
                  1.0f, 0.0f);
    addFloatInput("maximum heading change", &mMaximumTurn.bound, false, 0, 0, 0.0f);
}

// The heading changes in stages: away from the repulsor, toward the attractor, then at random, and
// finally limited against the heading h the step began with. The speed collects the changes from
// both targets along the way.
bool PathMoveRuleMF::doBehavior()
{
    Individual* individual = getIndiv();
    SimulationSiteImp* site = getSite();
    Trait* heading = headingTrait(individual);
    if (!heading || !site)
        return true;
    IndividualImp* imp = implementation(individual);
    const float h = individual->getQuantTraitValue(heading);
    float m = h;
    float v = getSpeed(individual);
    const kelPosition from = individual->getPosition();
    if (Individual* repulsor = mRepulsive.read()) {
        v += mRepulsiveSpeed.read();
        const kelPosition there = repulsor->getPosition();
        const float a = VantorGlobals::getAngleWithXAxis(there.x - from.x, there.y - from.y);
        m = VantorGlobals::turnAway(h, a, mRepulsiveTurn.read());
    }
    if (Individual* attractor = mAttractive.read()) {
        v += mAttractiveSpeed.read();
        const kelPosition there = attractor->getPosition();
        const float dx = there.x - from.x;
        const float dy = there.y - from.y;
        // Starts from m rather than h, so the turn away from a repulsor is kept and the attractor
        // bends it further.
        m = VantorGlobals::turnToward(m, VantorGlobals::getAngleWithXAxis(dx, dy), mAttractiveTurn.read());
        const float d2 = dx * dx + dy * dy;
        // Keeps the step from overshooting the attractor. With dx 3, dy 4 and a speed of 7, 49
        // exceeds 25 and the speed becomes 5, exactly the distance.
        if (v * v > d2)
            v = std::sqrt(d2);
    }
    const float u = kelTools::randomFloat();
    const float p = mRandomTurnProbability.read();
    // One draw settles both whether to turn and which way. With p at 0.2, a draw of 0.05 adds the
    // random turn, 0.15 subtracts it and 0.5 leaves the heading alone.
    if (u < p) {
        if (u < p * 0.5f)
            m += mRandomTurn.read();
        else
            m -= mRandomTurn.read();
    }
    // Brings the heading back between -pi and pi, so 3.5 becomes about -2.78. A single correction
    // is enough as long as m is less than a full turn beyond the limit.
    if (m > 3.1415926538f)
        m -= 6.2831853076f;
    else if (m < -3.1415926538f)
        m += 6.2831853076f;
    m = VantorGlobals::turnToward(h, m, mMaximumTurn.read());
    // Stored before the speed is tested, so an individual standing still can still turn.
    if (std::fabs(m - h) > 1e-7f)
        imp->setQuantTraitValue(heading, m);
    if (std::fabs(v) < 1e-7f)
        return true;
    const kelPosition step(v * std::cos(m), v * std::sin(m));
    kelPosition to = from + step;
    // Remembers the point before the edge rule can change it; the comparisons below use it to tell
    // on which axis the edge stepped in.
    const kelPosition wanted = to;
    if (!site->applyEdgeRule(to))
        return kill(individual);
    const bool allowed = canMoveTo(from, to, site);
    if (allowed) {
        // The heading is not taken from the move, since it was already stored above, and a
        // destination altered by the edge would give a different angle.
        completeMove(site, individual, from, to, false);
        if (to.x == wanted.x && to.y == wanted.y)
            return true;
    }
    // Sets a rebound heading when the step was refused or altered. A component is reversed if the
    // edge changed that coordinate, and both are reversed if canMoveTo refused. For a step of (3,
    // 1), a change in x alone gives the direction (-3, 1), while a refusal gives (-3, -1),
    // straight back.
    const float bx = allowed && std::fabs(to.x - wanted.x) <= 1e-7f ? step.x : -step.x;
    const float by = allowed && std::fabs(to.y - wanted.y) <= 1e-7f ? step.y : -step.y;
    imp->setQuantTraitValue(heading, VantorGlobals::getAngleWithXAxis(bx, by));
    return true;
}

} // namespace Vantor
