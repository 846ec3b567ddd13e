/*
 * Supplies the speed, the environment test and the heading arithmetic that the movement rules
 * build on. A step is computed first by stepAlongHeading, then moved by the calling rule, and
 * storeBouncedHeading turns the heading if the edge changed the end. The HeadingStep carries both
 * ends between these calls, so a rule that alters the end must also mind what the bounce will
 * compare.
 */
#include "engine/rules/behavior/movement/movebehrule.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

MoveBehRule::MoveBehRule(kelString name, kelString nickname, VisibleModel* model,
                         SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mSpeed = addFloatParameter("Speed", false, 0.0f, 0.0f, 0.0f);
    mSpeedTrait = addSpeciesTraitParameter("Speed trait");
    mEnvironment = addEnvironmentParameter("Environment");
    mAllowedStates = addStringVectorParameter("Allowed environment states");
}

// The trait wins over the parameter even when its value is missing, so callers test the result
// with isMissing before using it.
float MoveBehRule::getSpeed(IndividualImp* individual)
{
    Trait* trait = mSpeedTrait->getTrait();
    if (trait)
        return individual->getQuantTraitValue(trait);
    return mSpeed->getFloat();
}

bool MoveBehRule::isInAllowedEnvironment(const kelPosition& from, const kelPosition& to,
                                         SimulationSiteImp* site)
{
    Environment* environment = mEnvironment->getEnvironment();
    if (!environment)
        return true;
    DiscreteGridEnvLayer* layer = allowedStatesLayer(environment, site);
    // The start counts as well: an individual standing outside the allowed states is refused every
    // step, even one that leads back into them.
    return isAllowedState(layer, from) && isAllowedState(layer, to);
}

bool MoveBehRule::isInAllowedEnvironment(float fromX, float fromY, float toX, float toY,
                                         SimulationSiteImp* site)
{
    if (!mEnvironment->getEnvironment())
        return true;
    return isInAllowedEnvironment(kelPosition(fromX, fromY), kelPosition(toX, toY), site);
}

bool MoveBehRule::isAllowedState(DiscreteGridEnvLayer* layer, const kelPosition& point)
{
    return mAllowedSet.holdsOn(layer, mAllowedStates->typedValue(), point.x, point.y);
}

// Never returns null, which is why isAllowedState can take its layer without a test.
DiscreteGridEnvLayer* MoveBehRule::allowedStatesLayer(Environment* environment,
                                                      SimulationSiteImp* site)
{
    DiscreteGridEnvLayer* layer = mAllowedSet.layerOf(site, environment);
    if (!layer)
        throw VantorException("Error implementing environment");
    return layer;
}

float MoveBehRule::randomHeading()
{
    // U = 0.75 gives about 4.712, so a fresh heading may lie above pi, outside the range wrapAngle
    // aims for.
    return float(2.0 * VantorGlobals::kPi * double(kelTools::randomFloat()));
}

// One turn is added or taken at most: 4 becomes about -2.283, but 10 becomes about 3.717 and is
// still above pi.
float MoveBehRule::wrapAngle(float angle)
{
    if (angle > VantorGlobals::kPi)
        return float(double(angle) - VantorGlobals::kTwoPi);
    if (angle < -VantorGlobals::kPi)
        return float(double(angle) + VantorGlobals::kTwoPi);
    return angle;
}

bool MoveBehRule::bounceOffEdge(float& dx, float& dy, const kelPosition& target,
                                const kelPosition& end)
{
    if (end == target)
        return false;
    // With a target of (12, 5) and an end of (10, 5), dx = 2 becomes -2 and dy is kept.
    if (std::fabs(end.x - target.x) > 1e-7f)
        dx = -dx;
    if (std::fabs(end.y - target.y) > 1e-7f)
        dy = -dy;
    return true;
}

HeadingStep MoveBehRule::stepAlongHeading(const kelPosition& from, float heading, float distance,
                                          SimulationSiteImp* site)
{
    HeadingStep step;
    step.dx = distance * std::cos(heading);
    step.dy = distance * std::sin(heading);
    step.target = kelPosition(from.x + step.dx, from.y + step.dy);
    // The end starts as a copy because applyEdgeRule changes its argument in place, while target
    // must keep the raw point for the bounce test. Nothing is moved here.
    step.end = step.target;
    site->applyEdgeRule(step.end);
    return step;
}

void MoveBehRule::storeBouncedHeading(IndividualImp* individual, Trait* headingTrait,
                                      HeadingStep& step)
{
    // The signs are flipped inside the caller's step, so its dx and dy no longer describe the move
    // that was made. The heading trait must not be null.
    if (bounceOffEdge(step.dx, step.dy, step.target, step.end))
        individual->setQuantTraitValue(headingTrait,
                                       VantorGlobals::getAngleWithXAxis(step.dx, step.dy));
}

} // namespace Vantor
