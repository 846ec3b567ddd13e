/*
 * Parts carry an accumulated force and torque in their traits, and the rules here feed or spend
 * those sums. The collision rule adds contact forces to both parts of an overlapping pair, while
 * the velocity rule reads force and torque, divides them by drag and moves and turns the part at
 * once. Neither clears the sums, so resetting them between steps happens outside these rules, and
 * forces must be added before the velocity rule runs to count in that step. The cell spacing rule
 * stands apart: it makes one random hop and uses no forces.
 */
#include "engine/rules/cellmechanics/motionrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "engine/population/infogetter.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "toolkit/geometry/kelrect.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

using namespace CellParts;

namespace {

constexpr double kQuarterTurn = 1.5707963269;
// The contact point of a collidee sits this far to the left of its axis.
constexpr float kContactShift = 5.4e-8f;

} // namespace

// ---- Velocity Move from Force and Torque ----

VelocityMoveFromForceTorqueBehRule::VelocityMoveFromForceTorqueBehRule(kelString name,
                                                                       kelString nickname,
                                                                       VisibleModel* model,
                                                                       SpeciesImp* species)
    : MoveBehRule(std::move(name), std::move(nickname), model, species)
{
    initParameters();
}

VelocityMoveFromForceTorqueBehRule::~VelocityMoveFromForceTorqueBehRule() = default;

void VelocityMoveFromForceTorqueBehRule::initParameters()
{
    mTranslationalDrag = addSpeciesTraitParameter("Translational drag trait");
    mRotationalDrag = addSpeciesTraitParameter("Rotational drag trait");
    mOrientation = addSpeciesTraitParameter("Orientation trait");
    mMoveState = addSpeciesTraitParameter("Move state trait");
    mFixedState = addStringParameter("Fixed state", false, nullptr, "");
    mTimestepFactor = addPlainFloat(*this, "Timestep factor", 1.0f);
}

// Looks the three traits up on the rule's own species and answers false when one is missing. The
// references may then be partly filled, so a caller must not use them after a false.
bool VelocityMoveFromForceTorqueBehRule::getDragTraits(Trait*& drag, Trait*& rotational,
                                                       Trait*& orientation)
{
    Species* species = getSpecies();
    drag = traitOfSpecies(mTranslationalDrag, species, VARIABLE_POSITION);
    rotational = traitOfSpecies(mRotationalDrag, species, VARIABLE_QUANTITATIVE);
    orientation = traitOfSpecies(mOrientation, species, VARIABLE_QUANTITATIVE);
    return drag && rotational && orientation;
}

// Turns the force into the part's own frame, divides each component by its own drag, turns the
// result back and moves the part. With an angle of 0, force (2, 0), drag (4, 1) and a timestep
// factor of 10, the part moves 2 / 4 / 10 = 0.05 in x. At a quarter turn the same force acts
// across the axis, meets the drag of 1 and moves it 0.2.
bool VelocityMoveFromForceTorqueBehRule::doRule(IndividualImp* x, SimulationSiteImp* site)
{
    Trait *drag = nullptr, *rotational = nullptr, *orientation = nullptr;
    if (!getDragTraits(drag, rotational, orientation))
        return true;
    // The move state is optional: a species without that trait is never held fixed. A fixed part
    // neither moves nor turns, and its accumulated force stays in the trait.
    if (Trait* moveState = traitOfSpecies(mMoveState, x->getSpecies(), VARIABLE_DISCRETE)) {
        if (mFixed.heldBy(x, moveState, mFixedState->getString()))
            return true;
    }
    const float f = mTimestepFactor->getFloat();
    const kelPosition p = x->getPosition();
    const float theta = x->getQuantTraitValue(orientation);
    const NamedTraits& named = mParts.of(x->getSpecies());
    const kelPosition force = x->getPositionTraitValue(named.force);
    const float tau = x->getQuantTraitValue(named.torque);
    const kelPosition gamma = x->getPositionTraitValue(drag);
    const float gammaR = x->getQuantTraitValue(rotational);

    const float c = std::cos(theta), s = std::sin(theta);
    // The drag trait is a position used as a pair: x is the drag along the part's axis, y the drag
    // across it.
    const float along = (force.x * c + force.y * s) / gamma.x;
    const float across = (force.y * c - force.x * s) / gamma.y;
    const float turn = float(double(tau / gammaR) / double(f));
    const float dx = (along * c - across * s) / f;
    const float dy = (across * c + along * s) / f;
    // Without force, torque or positive drag there is no finite step to take.
    if (std::isfinite(dx) && std::isfinite(dy)) {
        kelPosition to(p.x + dx, p.y + dy);
        site->applyEdgeRule(to);
        const kelRect bounds = site->getLandscapeBounds();
        // The clamp comes after the edge rule so that a wrapped or reflected point is kept, and
        // only what is still outside is cut. With bounds of 0 to 100, an x left at 105 becomes
        // 100.
        to.x = std::min(std::max(to.x, bounds.min.x), bounds.max.x);
        to.y = std::min(std::max(to.y, bounds.min.y), bounds.max.y);
        site->moveIndividualTo(x, to);
    }
    // Tested apart from the move, so a part whose step is not finite can still turn, and the other
    // way round. The angle is not wrapped here and may grow past a full turn.
    if (std::isfinite(turn))
        x->addToQuantTraitValue(orientation, turn);
    return true;
}

// ---- Calculate Collisions ----

CalculateCollisionsBehRule::CalculateCollisionsBehRule(kelString name, kelString nickname,
                                                       VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mFrom(1)
{
    initParameters();
}

CalculateCollisionsBehRule::~CalculateCollisionsBehRule() = default;

void CalculateCollisionsBehRule::initParameters()
{
    mColliderRadius = addFloatParameter("Collider radius", true, 0.0f, 1e37f, 0.0f);
    mCollideeRadius = addFloatParameter("Collidee radius", true, 0.0f, 1e37f, 0.0f);
    mCollideeOffset = addFloatParameter("Collidee offset", true, 0.0f, 1e37f, 0.0f);
    mElasticity = addFloatParameter("Collision elasticity", true, 0.0f, 1e37f, 0.1f);
    mOrientation = addSpeciesTraitParameter("Orientation trait");
    mClearance = addSpeciesTraitParameter("Clearance trait");
}

// An unknown use name or a getter of another kind adds an error and leaves the getter bound
// earlier in place.
void CalculateCollisionsBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                               kelStringVector& errors)
{
    if (useName != "Neighbor getter") {
        errors.push_back("Unrecognized name '" + useName + "' for the info getter in Collide Move rule");
        return;
    }
    IndividualGetter* individuals = asIndividualGetter(getter);
    if (!individuals) {
        errors.push_back("Neighbor getter for Calculate Collisions rule was not the right kind of "
                         "info getter");
        return;
    }
    mNeighbors = individuals;
}

std::vector<RuleBaseOld::GetterBinding> CalculateCollisionsBehRule::getInfoGetterUseNames()
{
    return {{"Neighbor getter", mNeighbors}};
}

// Every neighbour found is tested on its centre distance first; those near enough push the part
// away from a contact point beside their centre, and take the opposite force themselves.
bool CalculateCollisionsBehRule::doRule(IndividualImp* x, SimulationSiteImp* site)
{
    if (!traitOfSpecies(mOrientation, getSpecies(), VARIABLE_QUANTITATIVE) || !mNeighbors)
        return true;
    const kelPosition p = x->getPosition();
    // The search takes a list of positions; this one-element list is kept as a member and
    // overwritten on each call instead of being built anew.
    mFrom[0] = p;
    const std::vector<Individual*>& found = mNeighbors->findIndividuals(site, mFrom, x);
    const float rc = mColliderRadius->getFloat();
    const float re = mCollideeRadius->getFloat();
    const float off = mCollideeOffset->getFloat();
    // The offset shortens the distance at which contact starts. With radii 3 and 2 and an offset
    // of 1, centres closer than 4 collide.
    const float reach = rc + re - off;
    const float e = mElasticity->getFloat();
    const NamedTraits& own = mParts.of(x->getSpecies());
    for (Individual* individual : found) {
        auto* o = static_cast<IndividualImp*>(individual);
        const kelPosition q = o->getPosition();
        const float qx = q.x - p.x, qy = q.y - p.y;
        // Compared in squares to spare a root, and written as a negated "less than" so that a NaN
        // distance is skipped too.
        if (!(qx * qx + qy * qy < reach * reach))
            continue;
        const NamedTraits& other = mParts.of(o->getSpecies());
        // A quarter turn added to the neighbour's orientation gives the direction to its left,
        // along which the contact point is shifted.
        const float a = float(double(o->getQuantTraitValue(other.orientation)) + kQuarterTurn);
        const kelPosition contact(q.x + kContactShift * std::cos(a),
                                  q.y + kContactShift * std::sin(a));
        const kelPosition d(p.x - contact.x, p.y - contact.y);
        // The vector from the contact point to the part is lengthened by the offset in its own
        // direction, which undoes the shortening in the reach: the force fades to zero about where
        // the test above stops. Leaving the tiny contact shift aside, d = (2, 0) with offset 1
        // gives length 3; radii summing to 5 and elasticity 0.1 then push with (5 - 3) * 0.1 =
        // 0.2.
        const double phi = d.getAngle();
        const float rx = float(std::cos(phi) * off + d.x);
        const float ry = float(std::sin(phi) * off + d.y);
        const float dist = std::sqrt(rx * rx + ry * ry);
        // At zero length there is no direction to push in, and the division below would put NaN
        // into both force traits.
        if (dist == 0.0f)
            continue;
        const float magnitude = (re + rc - dist) * e;
        const float fx = rx / dist * magnitude, fy = ry / dist * magnitude;
        addForce(x, own, fx, fy);
        addForce(o, other, -fx, -fy);
    }
    return true;
}

// ---- Cell Spacing ----

CellSpacingBehRule::CellSpacingBehRule(kelString name, kelString nickname, VisibleModel* model,
                                       SpeciesImp* species)
    : MoveBehRule(std::move(name), std::move(nickname), model, species)
{
}

CellSpacingBehRule::~CellSpacingBehRule() = default;

// Binds a position or individual getter. A null getter is given type -1, so it ends as a
// wrong-type error, and a refused getter leaves the earlier binding as it was.
void CellSpacingBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                       kelStringVector& errors)
{
    const kelString id = getter ? getter->getID() : kelString();
    if (useName != "Location getter") {
        errors.push_back("There is no info getter with a Use Name of '" + useName +
                         "' for the Directional Movement rule. The getter with ID '" + id +
                         "' was not used.");
        return;
    }
    const int type = getter ? getter->getInfoType() : -1;
    if (type != kPositionInfo && type != kIndividualInfo) {
        errors.push_back("The info getter with ID '" + id +
                         "' is the wrong type for the Directional Movement rule. Must be either "
                         "Position or Individual getter");
        return;
    }
    mLocation = getter;
}

std::vector<RuleBaseOld::GetterBinding> CellSpacingBehRule::getInfoGetterUseNames()
{
    return {{"Location getter", mLocation}};
}

// The distance of the hop is the speed of the cell. A point outside the allowed environment is
// dropped without a second try, so a cell in a tight spot may rest for a step.
bool CellSpacingBehRule::doRule(IndividualImp* x, SimulationSiteImp* site)
{
    const kelPosition from = x->getPosition();
    const kelPosition to = site->getRandomPositionAtDistance(getSpeed(x), from);
    // An absorbing edge refuses the point: the cell stays where it is.
    if (isNoPosition(to))
        return true;
    if (isInAllowedEnvironment(from, to, site))
        site->moveIndividualTo(x, to);
    return true;
}

} // namespace Vantor
