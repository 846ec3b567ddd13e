/*
 * Moves individuals along a stored velocity, either in one go or in pieces cut at each contact
 * with a wall or another disc. The velocity trait is the shared state: moveByVelocity and the
 * collision code read it, and every bounce writes it back, so the next piece already follows the
 * new direction. collisionStep drives the work by asking for the soonest wall and the soonest
 * individual, moving up to the nearer one, reacting there and going on with the time left. The
 * geometry is kept in functions that work on plain positions and velocities, and the wall passage
 * tests are free functions.
 */
#include "engine/rules/behavior/movement/velocitymoverules.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/textreading.h"
#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/spatialobject.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/behavior/movement/movebehrule.h"
#include "toolkit/geometry/kelmovingline.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

// Stands for "no contact" and must stay far above any time step, because the searches keep only
// times smaller than it.
constexpr double kNoContact = 100000.0;
// Serves both as the smallest remaining time still worth a pass and as the gap in time kept
// before, or gone beyond, a contact.
constexpr double kMarginVelocitymoverules = 1e-4;
constexpr int kLargestDepthVelocitymoverules = 20;

// Takes off or adds a single turn, so 4.0 becomes -2.2832. That is enough for its callers, which
// combine an angle from getAngle with an arctangent of at most pi/2 in size.
double wrapOnce(double angle)
{
    if (angle > VantorGlobals::kPi)
        return angle - VantorGlobals::kTwoPi;
    if (angle < -VantorGlobals::kPi)
        return angle + VantorGlobals::kTwoPi;
    return angle;
}

double angleOf(double x, double y)
{
    return kelPosition(float(x), float(y)).getAngle();
}

double length(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

// Leaves value untouched when the species has no entry, so callers must go by the returned flag.
bool lookUp(const std::map<Species*, float>& numbers, Species* species, float& value)
{
    const auto found = numbers.find(species);
    if (found == numbers.end())
        return false;
    value = found->second;
    return true;
}

} // namespace

// --- Velocity Movement -----------------------------------------------------------

VelocityMoveBehRule::VelocityMoveBehRule(kelString name, kelString nickname, VisibleModel* model,
                                         SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
}

// The species is taken from the individual on each call because the collision code also asks for
// the traits of the other disc, which may belong to another species.
Trait* VelocityMoveBehRule::velocityTrait(Individual* individual)
{
    return mVelocity.in(individual->getSpecies(), "Velocity");
}

Trait* VelocityMoveBehRule::radiusTrait(Individual* individual)
{
    return mRadius.in(individual->getSpecies(), "Radius");
}

Trait* VelocityMoveBehRule::massTrait(Individual* individual)
{
    return mMass.in(individual->getSpecies(), "Mass");
}

bool VelocityMoveBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    moveByVelocity(1.0f, individual, site);
    return true;
}

// Lets the edge rule correct the straight-line target and reads a bounce from the difference. If a
// target x of 102 comes back as 98, a v.x of 3 is stored as -3 for the next move.
void VelocityMoveBehRule::moveByVelocity(float dt, IndividualImp* individual,
                                         SimulationSiteImp* site)
{
    Trait* trait = velocityTrait(individual);
    if (!trait)
        return;
    kelPosition v = individual->getPositionTraitValue(trait);
    if (MoveBehRule::isNoPosition(v))
        return;
    const kelPosition p = individual->getPosition();
    const kelPosition target(p.x + v.x * dt, p.y + v.y * dt);
    kelPosition edged = target;
    site->applyEdgeRule(edged);
    site->moveIndividualTo(individual, edged);
    if (edged == target || site->getEdgeType() == EDGE_STICKY)
        return;
    // Each axis is tested by itself, so a bounce off a side edge reverses x and keeps the motion
    // along y. The tolerance ignores differences that are mere rounding.
    if (std::fabs(edged.x - target.x) > 1e-7)
        v.x = -v.x;
    if (std::fabs(edged.y - target.y) > 1e-7)
        v.y = -v.y;
    individual->setPositionTraitValue(trait, v);
}

// --- Collision Movement ----------------------------------------------------------

CollisionMoveBehRule::CollisionMoveBehRule(kelString name, kelString nickname,
                                           VisibleModel* model, SpeciesImp* species)
    : VelocityMoveBehRule(std::move(name), std::move(nickname), model, species)
{
    mCollisionEnvironment = addEnvironmentParameter("Environment containing collision objects");
    mPermeabilities = addSpeciesNumberMapParameter("Permeabilities", true, 0.0f, 1.0f, false, 0.f);
    mChannelWidths =
        addSpeciesNumberMapParameter("Channel widths", true, 0.1f, 1e37f, false, 0.f);
    mFindChannels = addBoolParameter("Find channels?", false);
    mChannelEnvironment = addEnvironmentParameter("Channel environment");
    mRandomize = addFloatParameter("Randomize direction probability", true, 0.0f, 1.0f, 0.0f);
}

void CollisionMoveBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                         kelStringVector& errors)
{
    mNeighbors.bind("Collide Move", useName, getter, errors);
}

std::vector<RuleBaseOld::GetterBinding> CollisionMoveBehRule::getInfoGetterUseNames()
{
    return mNeighbors.useNames();
}

// The random turn comes after the whole collision step, so a new direction first shows in the
// position on the next call.
bool CollisionMoveBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    collisionStep(1.0, individual, site);
    const float q = mRandomize->getFloat();
    // With a probability of 0 the first test fails and no random number is drawn, which leaves the
    // random sequence as it was for the rest of the model.
    if (q > 1e-7f && q > kelTools::randomFloat()) {
        Trait* trait = velocityTrait(individual);
        const kelPosition v = velocityOf(individual);
        if (trait && !MoveBehRule::isNoPosition(v)) {
            // Only the direction is drawn anew: a velocity of (3, 4) has speed 5, and an angle of
            // pi/2 turns it into (0, 5).
            const double speed = length(v.x, v.y);
            const double theta = 6.2831853076 * double(kelTools::randomFloat());
            individual->setPositionTraitValue(
                trait, kelPosition(float(speed * std::cos(theta)), float(speed * std::sin(theta))));
        }
    }
    return true;
}

// A species without the trait gives the same kind of missing value as an unset trait, so callers
// need just the one isNoPosition test.
kelPosition CollisionMoveBehRule::velocityOf(Individual* individual)
{
    Trait* trait = velocityTrait(individual);
    return trait ? individual->getPositionTraitValue(trait) : kelPosition(1e37f, 1e37f);
}

float CollisionMoveBehRule::quantOf(Individual* individual, Trait* trait)
{
    return trait ? individual->getQuantTraitValue(trait) : 1e37f;
}

// Spends dt piece by piece. With dt 1 and a wall met at 0.4, the first pass moves for 0.3999,
// bounces, and leaves 0.6001 for the next pass, which searches again from the new position with
// the new velocity.
void CollisionMoveBehRule::collisionStep(double dt, IndividualImp* individual,
                                         SimulationSiteImp* site)
{
    if (MoveBehRule::isNoPosition(velocityOf(individual)))
        return;
    Remembered last;
    // A pass can use no time at all, as when two discs already touch, so the depth limit is what
    // guarantees an end.
    for (int depth = 0; dt > kMarginVelocitymoverules && depth <= kLargestDepthVelocitymoverules; ++depth) {
        double tO = kNoContact, tN = kNoContact;
        int kind = 0;
        kelPosition contact;
        kelProjectile* object = findObjectCollision(dt, individual, site, tO, kind, contact);
        Individual* other = findIndividualCollision(dt, individual, site, tN);
        // The partner just collided with is still at touching distance and could be found again at
        // once; a second exchange would undo the first.
        if (other == last.individual)
            other = nullptr;

        // Without a contact the whole remaining time is used. A wall must be strictly sooner to
        // win, so on a tie the individual is handled.
        double e = dt;
        kelProjectile* bounceOff = nullptr;
        Individual* collideWith = nullptr;
        if (!object && !other) {
            last.individual = nullptr;
        } else if (object && (!other || tO < tN)) {
            // Only walls report contacts (findObjectCollision checks the kind).
            auto* wall = static_cast<kelMovingLine*>(object);
            if (passesThroughObject(wall, contact, individual, site)) {
                // Goes slightly beyond the contact, 0.3001 for a contact at 0.3, so that the next
                // pass starts past the point where this wall was met.
                e = std::max(0.0, tO + kMarginVelocitymoverules);
            } else {
                // Returns before moving, so the rest of the time is dropped. A negative time means
                // the contact lies behind the present position.
                if (object == last.object || tO < 0.0)
                    return;
                e = tO > kMarginVelocitymoverules ? tO - kMarginVelocitymoverules : tO;
                bounceOff = object;
            }
        } else {
            // Stops just short of the other disc. Discs that already overlap give a negative time,
            // which becomes 0: they collide on the spot without a move.
            e = tN > kMarginVelocitymoverules ? tN - kMarginVelocitymoverules : 0.0;
            collideWith = other;
        }

        // The move must come before the reaction, because the bounces are worked out from the
        // positions at the contact. It may also reverse the velocity at a landscape edge, which is
        // why the velocity is read again below.
        moveByVelocity(float(e), individual, site);
        if (bounceOff) {
            Trait* trait = velocityTrait(individual);
            kelPosition v = velocityOf(individual);
            // At the end of a wall the direction of the wall does not decide the bounce, so the
            // velocity is mirrored about the line from the contact point to the disc's centre
            // instead.
            if (kind == kelTools::kEndPointCollision)
                v = bounceOffPoint(individual->getPosition(), v, contact);
            else
                bounceOff->bounceBody(v, quantOf(individual, massTrait(individual)));
            if (trait)
                individual->setPositionTraitValue(trait, v);
            last.object = bounceOff;
        }
        if (collideWith) {
            collideIndividuals(individual, collideWith);
            last.individual = collideWith;
        }
        dt -= std::fabs(e);
    }
}

// Returns null, with time at kNoContact, when there is no object environment or no layer for it on
// this site. Otherwise the layer reports the soonest hit within dt along with its time, point and
// kind.
kelProjectile* CollisionMoveBehRule::findObjectCollision(double dt, IndividualImp* individual,
                                                         SimulationSiteImp* site, double& time,
                                                         int& kind, kelPosition& contact)
{
    time = kNoContact;
    Environment* environment = mCollisionEnvironment->getEnvironment();
    if (!environment || environment->getLayerType() != LAYER_OBJECT)
        return nullptr;
    ObjectEnvLayer* layer = site->getObjectLayer(environment);
    if (!layer)
        return nullptr;
    kelTools::ObjectCollideType type = kelTools::kNoCollision;
    kelProjectile* hit = layer->findSoonestCollider(
        individual->getPosition(), velocityOf(individual),
        quantOf(individual, radiusTrait(individual)), dt, time, contact, type);
    kind = int(type);
    // collisionStep casts the result to kelMovingLine, so a hit of another shape must not get
    // through.
    if (hit && hit->getShapeType() != kelSpatialObject::kWall) {
        time = kNoContact;
        return nullptr;
    }
    return hit;
}

Individual* CollisionMoveBehRule::findIndividualCollision(double dt, IndividualImp* individual,
                                                          SimulationSiteImp* site, double& time)
{
    time = kNoContact;
    const kelPosition p = individual->getPosition();
    const kelPosition v = velocityOf(individual);
    const kelPosition q(float(p.x + v.x * dt), float(p.y + v.y * dt));
    const float r = quantOf(individual, radiusTrait(individual));
    // The getter receives both the start and the planned end of the move. The member vector is
    // refilled on each call, which saves allocating one for every pass.
    mFrom[0] = p;
    mFrom[1] = q;
    const std::vector<Individual*>& candidates = mNeighbors.neighbors(individual, site, mFrom);
    Individual* nearest = nullptr;
    for (Individual* candidate : candidates) {
        // The individual lies at distance 0 from itself and would otherwise win as the nearest
        // contact.
        if (candidate == individual)
            continue;
        const double t = timeToContact(p, q, v, r, candidate->getPosition(),
                                       quantOf(candidate, radiusTrait(candidate)));
        if (t < time) {
            time = t;
            nearest = candidate;
        }
    }
    return nearest;
}

// Drops a perpendicular from c onto the line of motion and steps back from its foot by half the
// chord that the combined radius cuts. With p (0, 0), v (10, 0), radii 2 and 3 and c (8, 3), the
// foot is (8, 0), h is 9, m is 25 - 9 = 16, and the time is (8 - 4) / 10 = 0.4.
double CollisionMoveBehRule::timeToContact(const kelPosition& p, const kelPosition& q,
                                           const kelPosition& v, float r, const kelPosition& c,
                                           float rc)
{
    const double speed = length(v.x, v.y);
    // Written as a negated comparison so that a speed that is not a number is turned away too,
    // along with 0, before the division.
    if (!(speed > 0.0) || !std::isfinite(speed))
        return kNoContact;
    // The foot of the perpendicular from c onto the line of motion.
    const double ux = v.x / speed, uy = v.y / speed;
    const double along = (double(c.x) - p.x) * ux + (double(c.y) - p.y) * uy;
    const double fx = p.x + along * ux, fy = p.y + along * uy;
    const double h = (fx - c.x) * (fx - c.x) + (fy - c.y) * (fy - c.y);
    const double reach = double(r) + double(rc);
    const double reach2 = reach * reach;
    // A disc that is passed at exactly the combined radius does not count, and m stays positive
    // for the square root below.
    if (h >= reach2)
        return kNoContact;
    const double m = reach2 - h;
    // On a path parallel to an axis both bounds of the other coordinate are equal, so the foot is
    // rounded to the precision of p and q before the inclusive comparison.
    const float footX = float(fx), footY = float(fy);
    const bool onPath = footX >= std::min(p.x, q.x) && footX <= std::max(p.x, q.x) &&
                        footY >= std::min(p.y, q.y) && footY <= std::max(p.y, q.y);
    // The foot may lie beyond q while the discs still touch before the end. In the example above,
    // a path ending at (5, 0) is 3 short of the foot, and 9 < 16 is a contact; one ending at (3,
    // 0) gives 25 and is none.
    if (!onPath) {
        const double a = (double(q.x) - fx) * (q.x - fx) + (double(q.y) - fy) * (q.y - fy);
        if (!(m > a) && !(std::fabs(a - m) < 1e-7))
            return kNoContact;
    }
    // Negative exactly when the discs already overlap at p.
    return (length(p.x - fx, p.y - fy) - std::sqrt(m)) / speed;
}

// Splits both velocities into a part along the line of centres and a part across it. The parts
// across are kept, and the parts along follow from conserving momentum and energy. For equal
// masses with a at (0, 0) moving at (2, 0) and b at rest at (1, 0), the roots are 0 and 2: b
// leaves with 2 and a stops.
bool CollisionMoveBehRule::collideVelocities(const kelPosition& a, kelPosition& va, double m1,
                                             const kelPosition& b, kelPosition& vb, double m2)
{
    // Masses are divisors below, and two centres at one point have no line between them: the
    // quotient would be 0/0.
    if (!(m1 > 0.0) || !(m2 > 0.0) || (a.x == b.x && a.y == b.y))
        return false;
    const double theta = std::atan((double(a.y) - b.y) / (double(a.x) - b.x));
    const double alpha1 = wrapOnce(va.getAngle() - theta);
    const double alpha2 = wrapOnce(vb.getAngle() - theta);
    const double s1 = length(va.x, va.y), s2 = length(vb.x, vb.y);
    const double u1n = s1 * std::cos(alpha1), u1t = s1 * std::sin(alpha1);
    const double u2n = s2 * std::cos(alpha2), u2t = s2 * std::sin(alpha2);
    // Momentum p and twice the kinetic energy, both along the line of centres only. Putting n1 =
    // (p - w * m2) / m1 into the energy gives the quadratic in w, the new speed of b along that
    // line.
    const double p = m2 * u2n + m1 * u1n;
    const double energy = m2 * s2 * s2 + m1 * s1 * s1 - m1 * u1t * u1t - m2 * u2t * u2t;
    const double qa = m2 * m2 / m1 + m2;
    const double qb = -2.0 * p * m2 / m1;
    const double qc = p * p / m1 - energy;
    // When both discs have the same speed along the line the roots coincide, and rounding could
    // push the discriminant just below 0.
    const double root = std::sqrt(std::max(0.0, qb * qb - 4.0 * qa * qc));
    const double r1 = (-qb - root) / (2.0 * qa), r2 = (-qb + root) / (2.0 * qa);
    // One root is the speed b had before the collision, the other the speed after it. With a to
    // the right, b has to leave leftwards, which is the smaller root.
    const double w = a.x > b.x ? r1 : r2;
    const double n1 = (p - w * m2) / m1;
    const double s1n = length(n1, u1t), s2n = length(w, u2t);
    const double beta1 = wrapOnce(angleOf(n1, u1t) + theta);
    const double beta2 = wrapOnce(angleOf(w, u2t) + theta);
    va = kelPosition(float(s1n * std::cos(beta1)), float(s1n * std::sin(beta1)));
    vb = kelPosition(float(s2n * std::cos(beta2)), float(s2n * std::sin(beta2)));
    return true;
}

// Works on copies of both velocities and writes them back only after a successful collision, so
// both results rest on the values before it. The other individual is not moved; it merely keeps
// its new velocity.
void CollisionMoveBehRule::collideIndividuals(IndividualImp* mover, Individual* other)
{
    Trait* moverVelocity = velocityTrait(mover);
    Trait* otherVelocity = velocityTrait(other);
    if (!moverVelocity || !otherVelocity)
        return;
    kelPosition va = mover->getPositionTraitValue(moverVelocity);
    kelPosition vb = other->getPositionTraitValue(otherVelocity);
    if (MoveBehRule::isNoPosition(va) || MoveBehRule::isNoPosition(vb))
        return;
    const double m1 = quantOf(mover, massTrait(mover));
    const double m2 = quantOf(other, massTrait(other));
    if (!collideVelocities(mover->getPosition(), va, m1, other->getPosition(), vb, m2))
        return;
    mover->setPositionTraitValue(moverVelocity, va);
    // Every individual of a site is an IndividualImp.
    static_cast<IndividualImp*>(other)->setPositionTraitValue(otherVelocity, vb);
}

// Reverses the part of the velocity along the line through centre and contact and keeps the part
// across it: centre (0, 0), contact (1, 0) and velocity (3, 4) give (-3, 4). The arctangent does
// not tell which end of the line the centre is on, but swapping the ends flips both parts and
// leads to the same result.
kelPosition CollisionMoveBehRule::bounceOffPoint(const kelPosition& centre,
                                                 const kelPosition& velocity,
                                                 const kelPosition& contact)
{
    const double theta =
        std::atan((double(centre.y) - contact.y) / (double(centre.x) - contact.x));
    const double alpha = wrapOnce(velocity.getAngle() - theta);
    const double s = length(velocity.x, velocity.y);
    const double vn = s * std::cos(alpha), vt = s * std::sin(alpha);
    const double beta = wrapOnce(angleOf(-vn, vt) + theta);
    return kelPosition(float(s * std::cos(beta)), float(s * std::sin(beta)));
}

// The two tests exclude each other: while channels are searched for, the permeabilities have no
// effect.
bool CollisionMoveBehRule::passesThroughObject(kelMovingLine* wall, const kelPosition& contact,
                                               IndividualImp* individual,
                                               SimulationSiteImp* site)
{
    return mFindChannels->getBool() ? passesThroughChannel(wall, contact, individual, site)
                                    : passesByPermeability(wall, contact, individual);
}

bool CollisionMoveBehRule::passesByPermeability(kelMovingLine* wall, const kelPosition& contact,
                                                IndividualImp* individual)
{
    return WallPassage::byPermeability(*wall, contact, individual->getSpecies(),
                                       mPermeabilities->getNumbers(),
                                       mChannelWidths->getNumbers());
}

bool CollisionMoveBehRule::passesThroughChannel(kelMovingLine* wall, const kelPosition& contact,
                                                IndividualImp* individual,
                                                SimulationSiteImp* site)
{
    return WallPassage::throughChannel(*wall, contact, individual->getSpecies(),
                                       mChannelEnvironment->getEnvironment(), site,
                                       mChannelWidths->getNumbers());
}

// --- passage through walls -------------------------------------------------------

namespace WallPassage {

bool byPermeability(const kelMovingLine& wall, const kelPosition& contact, Species* species,
                    const std::map<Species*, float>& permeabilities,
                    const std::map<Species*, float>& widths)
{
    float share = 0.f, width = 0.f;
    // The tolerance treats a share that differs from 0 only by rounding as a closed wall.
    if (!lookUp(permeabilities, species, share) || std::fabs(share) < 1e-7f)
        return false;
    if (!lookUp(widths, species, width) || !(width > 0.f))
        return false;
    return wall.isInOpening(contact, share, width);
}

// Accepts null. throughChannel relies on the discrete type for its cast of the layer's objects.
bool isChannelEnvironment(Environment* environment)
{
    return environment && environment->getLayerType() == LAYER_OBJECT &&
           environment->getEnvVariableType() == VARIABLE_DISCRETE;
}

bool throughChannel(const kelMovingLine& wall, const kelPosition& contact, Species* species,
                    Environment* channelEnvironment, SimulationSiteImp* site,
                    const std::map<Species*, float>& widths)
{
    if (!isChannelEnvironment(channelEnvironment) || !species)
        return false;
    ObjectEnvLayer* layer = site->getObjectLayer(channelEnvironment);
    float width = 0.f;
    if (!layer || layer->objects().empty() || !lookUp(widths, species, width) || !(width > 0.f))
        return false;
    // The offset below is read from a single coordinate, which measures distance along the wall
    // only if the wall is parallel to an axis.
    const int slope = wall.getSlopeType();
    if (slope != kelWall::kVertical && slope != kelWall::kHorizontal)
        return false;
    // The channel rules give a channel its species' name as its value, so a
    // channel of this species shares the name's text and is matched without
    // comparing characters; the name is asked for once, not per channel.
    const kelString name = species->getName();
    for (const auto& entry : layer->objects()) {
        // A channel environment is a discrete object environment: its layer
        // holds discrete objects only.
        const auto* channel = static_cast<const DiscreteSpatialObject*>(entry.second);
        if (!sameText(channel->getValue(), name))
            continue;
        const kelPosition g = channel->getShape()->getPosition();
        // For a vertical wall touched at y 20.25, a channel at y 20 with width 1 lets the
        // individual pass, as 0.5 > 0.25; at an offset of exactly 0.5 it does not.
        const float offset = slope == kelWall::kVertical ? std::fabs(g.y - contact.y)
                                                         : std::fabs(g.x - contact.x);
        if (width * 0.5f > offset)
            return true;
    }
    return false;
}

} // namespace WallPassage

} // namespace Vantor
