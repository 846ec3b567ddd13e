/*
 * Queries a rule's neighbours through one bound getter and turns velocities into moves. A rule
 * binds its getter first; each query then passes reference positions to that getter and answers
 * its list. A moving rule hands a velocity to moveAndReflect, which moves the individual and then
 * corrects velocity and heading if the edge rule shifted the target. The steering functions keep
 * no state, so the caller must store the changed heading itself.
 */
#include "engine/rules/behavior/collective/collectivesteering.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorglobals.h"
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/behavior/traitrulesupport.h"

#include <cmath>

namespace Vantor {

const char* const NeighborGetterBinding::kUseName = "Neighbor getter";

// Both checks return before the assignment, so a rejected getter leaves an earlier binding in
// place.
void NeighborGetterBinding::bind(const char* ruleName, const kelString& useName,
                                 InfoGetter* getter, kelStringVector& errors)
{
    if (useName != kUseName) {
        errors.push_back("Unrecognized name '" + useName + "' for the info getter in " +
                         ruleName + " rule");
        return;
    }
    IndividualGetter* individuals = asIndividualGetter(getter);
    if (!individuals) {
        errors.push_back(kelString("Neighbor getter for ") + ruleName +
                         " rule was not the right kind of info getter");
        return;
    }
    mGetter = individuals;
}

std::vector<RuleBaseOld::GetterBinding> NeighborGetterBinding::useNames() const
{
    return {{kUseName, mGetter}};
}

const std::vector<Individual*>& NeighborGetterBinding::neighbors(IndividualImp* individual,
                                                                  SimulationSiteImp* site)
{
    // mFrom is a one-element buffer kept between calls, so this common case builds no vector.
    mFrom.front() = individual->getPosition();
    return neighbors(individual, site, mFrom);
}

const std::vector<Individual*>& NeighborGetterBinding::neighbors(
    IndividualImp* individual, SimulationSiteImp* site, const std::vector<kelPosition>& from)
{
    // Static, because the caller gets a reference that must outlive this call.
    static const std::vector<Individual*> none;
    if (!mGetter)
        return none;
    return mGetter->findIndividuals(site, from, individual);
}

namespace Steering {

float directionAngle(float dx, float dy)
{
    return VantorGlobals::getAngleWithXAxis(dx, dy);
}

double angularDifference(double a, double b)
{
    // One added turn must be enough, so headings have to lie above -2 pi and below 2 pi. For 3 and
    // -3 the second becomes about 3.283, and the answer is 0.283 rather than 6.
    if (a < 0.0)
        a += VantorGlobals::kTwoPi;
    if (b < 0.0)
        b += VantorGlobals::kTwoPi;
    double d = std::fabs(a - b);
    if (d > VantorGlobals::kPi)
        d = VantorGlobals::kTwoPi - d;
    return d;
}

kelPosition moveByVelocity(IndividualImp* individual, SimulationSiteImp* site, float vx,
                           float vy, kelPosition& after)
{
    const kelPosition from = individual->getPosition();
    const kelPosition before(from.x + vx, from.y + vy);
    after = before;
    site->applyEdgeRule(after);
    site->moveIndividualTo(individual, after);
    return before;
}

bool reflect(const kelPosition& before, const kelPosition& after, float& vx, float& vy,
             float& heading)
{
    // Written so that a NaN on either side counts as a change.
    if (before.x == after.x && before.y == after.y)
        return false;
    // A wanted x of 10.5 put back to 9.5 flips vx and leaves vy. A shift of at most 1e-7 flips
    // nothing, yet the heading is still recomputed.
    if (!(std::fabs(double(after.x) - before.x) <= 1e-7))
        vx = -vx;
    if (!(std::fabs(double(after.y) - before.y) <= 1e-7))
        vy = -vy;
    heading = directionAngle(vx, vy);
    return true;
}

bool moveAndReflect(IndividualImp* individual, SimulationSiteImp* site, float& vx, float& vy,
                    float& heading)
{
    kelPosition after;
    const kelPosition before = moveByVelocity(individual, site, vx, vy, after);
    return reflect(before, after, vx, vy, heading);
}

float limitHeading(float a, float b, float speed, float maxChange, float& vx, float& vy)
{
    const float diff = std::fabs(a - b);
    if (diff <= maxChange || diff >= VantorGlobals::kTwoPi - maxChange)
        return b;
    // Up is the short way when b lies above a by less than pi, or below it by pi or more. With a =
    // 3, b = -3 and maxChange 0.2, the turn goes up to 3.2 and wraps to about -3.083.
    const bool shortWayUp = (a > b) == !(diff < VantorGlobals::kPi);
    double heading = shortWayUp ? double(a) + maxChange : double(a) - maxChange;
    if (heading > VantorGlobals::kPi)
        heading -= VantorGlobals::kTwoPi;
    else if (heading < -VantorGlobals::kPi)
        heading += VantorGlobals::kTwoPi;
    const float turned = float(heading);
    vx = speed * std::cos(turned);
    vy = speed * std::sin(turned);
    return turned;
}

} // namespace Steering

} // namespace Vantor
