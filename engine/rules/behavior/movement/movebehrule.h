// MoveBehRule: the base of the movement rules that move an individual by a
// speed, optionally only between listed states of a discrete environment.
//
// The speed of one move is the individual's value of "Speed trait" when that
// trait is set, otherwise "Speed". The four parameters are declared here in
// their display order and deleted by BehaviorRule with the rule.
//
// Conventions the movement rules share: angles in radians from +x toward +y,
// wrapped with kPi/kTwoPi once; (1e37, 1e37) stands for no position, and a
// rule never moves an individual there; a speed that reads as the missing
// value (an unset trait) moves nobody. doRule always answers true.
#pragma once

#include "engine/environment/discretestateset.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "toolkit/geometry/kelposition.h"

namespace Vantor {

class DiscreteGridEnvLayer;
class EnvironmentParameter;
class FloatParameter;
class SpeciesTraitParameter;
class StringVectorParameter;
class Trait;

// One step along a heading: the displacement, its unclamped end and the end
// after the site's edge rule.
struct HeadingStep {
    float dx = 0.0f;
    float dy = 0.0f;
    kelPosition target;
    kelPosition end;
};

class MoveBehRule : public BehaviorRule
{
public:
    MoveBehRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);

    float getSpeed(IndividualImp* individual);
    // Whether a move from `from` to `to` respects "Environment" and "Allowed
    // environment states": true when no environment is set, otherwise both
    // ends must stand in an allowed state. Raises VantorException "Error
    // implementing environment" when the site has no grid layer for it.
    bool isInAllowedEnvironment(const kelPosition& from, const kelPosition& to,
                                SimulationSiteImp* site);
    // The same for ends given by their coordinates.
    bool isInAllowedEnvironment(float fromX, float fromY, float toX, float toY,
                                SimulationSiteImp* site);

    // The marker of a refused candidate or a missing position.
    static bool isNoPosition(const kelPosition& position)
    {
        return isMissing(position.x) || isMissing(position.y);
    }
    // A value an owner does not hold (an unset trait reads 1e37).
    static bool isMissing(float value) { return value >= 1e37f || value <= -1e37f; }
    // A random direction as the movement rules draw it: 2 * pi * U.
    static float randomHeading();
    // The angle brought once into -pi..pi.
    static float wrapAngle(float angle);
    // The bounce of a move by (dx, dy) off the landscape's edge: `target` is
    // the unclamped end of the move, `end` the same point after the edge
    // rule. When they differ, each component whose coordinate the edge rule
    // changed by more than 1e-7 is negated and true is answered, so that the
    // caller stores the new direction; when they are equal nothing changes.
    static bool bounceOffEdge(float& dx, float& dy, const kelPosition& target,
                              const kelPosition& end);
    // The step of `distance` from `from` along `heading`, its end passed
    // through the edge rule (whose answer is not looked at).
    static HeadingStep stepAlongHeading(const kelPosition& from, float heading, float distance,
                                        SimulationSiteImp* site);
    // The edge bounce of a step that was taken: when the edge rule changed
    // its end, the bounced direction goes into the heading trait.
    static void storeBouncedHeading(IndividualImp* individual, Trait* headingTrait,
                                    HeadingStep& step);

protected:
    // Whether the state of the layer's cell at the point is one of "Allowed
    // environment states".
    bool isAllowedState(DiscreteGridEnvLayer* layer, const kelPosition& point);
    // The site's discrete grid layer of "Environment"; raises VantorException
    // "Error implementing environment" when it has none.
    DiscreteGridEnvLayer* allowedStatesLayer(Environment* environment, SimulationSiteImp* site);

    FloatParameter* mSpeed;
    SpeciesTraitParameter* mSpeedTrait;
    EnvironmentParameter* mEnvironment;
    StringVectorParameter* mAllowedStates;
    DiscreteStateSet mAllowedSet;
};

} // namespace Vantor
