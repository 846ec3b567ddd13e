// What the collective-motion rules (flocks, scattering fireflies and fish,
// neighbour-state matching) share: the one "Neighbor getter" binding, the
// neighbour query through it, and the steering steps of the moving rules.
//
// Angles are radians; pi and 2 pi are VantorGlobals::kPi and kTwoPi, the
// truncated decimals every model was tuned with. A heading is the direction
// angle of a velocity (VantorGlobals::getAngleWithXAxis), so the zero vector
// points along +pi/2.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "toolkit/geometry/kelposition.h"

#include <vector>

namespace Vantor {

class Individual;
class IndividualGetter;
class IndividualImp;
class InfoGetter;
class SimulationSiteImp;

// The "Neighbor getter" of a rule. A getter of another kind or under
// another use name is not bound and is reported. An unbound getter finds
// nobody.
class NeighborGetterBinding
{
public:
    static const char* const kUseName; // "Neighbor getter"

    // ruleName names the rule in the messages.
    void bind(const char* ruleName, const kelString& useName, InfoGetter* getter,
              kelStringVector& errors);
    std::vector<RuleBaseOld::GetterBinding> useNames() const;

    // The neighbours of the individual at its own position, in the getter's
    // order; the list lives until the getter's next reset. Empty without a
    // getter.
    const std::vector<Individual*>& neighbors(IndividualImp* individual, SimulationSiteImp* site);
    // The same from the given reference positions.
    const std::vector<Individual*>& neighbors(IndividualImp* individual, SimulationSiteImp* site,
                                              const std::vector<kelPosition>& from);

private:
    IndividualGetter* mGetter = nullptr;
    std::vector<kelPosition> mFrom = std::vector<kelPosition>(1);
};

// The steering steps of the moving collective rules.
namespace Steering {

// The direction angle of (dx, dy).
float directionAngle(float dx, float dy);
// |a - b| of two headings moved into [0, 2 pi), folded into [0, pi].
double angularDifference(double a, double b);

// The first half of move and reflect: the individual goes to position +
// velocity after the site's edge rule; answers the point before the rule.
kelPosition moveByVelocity(IndividualImp* individual, SimulationSiteImp* site, float vx,
                           float vy, kelPosition& after);
// The second half: when the edge rule moved the point (a NaN counts as
// moved), negates each velocity component whose coordinate changed by more
// than 1e-7 and sets the heading to the reflected velocity's direction.
// True when it reflected.
bool reflect(const kelPosition& before, const kelPosition& after, float& vx, float& vy,
             float& heading);
// Both halves.
bool moveAndReflect(IndividualImp* individual, SimulationSiteImp* site, float& vx, float& vy,
                    float& heading);

// The heading after a wanted turn from a to b, limited to maxChange the short
// way and wrapped into [-pi, pi]; the velocity is set to speed along a turned
// heading, left alone when b is reached.
float limitHeading(float a, float b, float speed, float maxChange, float& vx, float& vy);

} // namespace Steering

} // namespace Vantor
