/*
 * Moves a point mass under constant acceleration and finds when a circle around it reaches a
 * point. step changes velocity and position together, accelerate the velocity alone, and
 * predictPosition computes a later place without changing anything. The bounce and collision
 * methods here do nothing and report no collision, which is what a kind of projectile without its
 * own versions gets.
 */
#include "toolkit/geometry/kelprojectile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kToleranceKelprojectile = 1e-7;

double squaredDistance(double ax, double ay, double bx, double by)
{
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

} // namespace

kelProjectile::kelProjectile(float mass, bool movable) : mMass(mass), mMovable(movable ? 1 : 0) {}

kelProjectile::kelProjectile(float mass, const kelPosition& position, bool movable)
    : mPosition(position), mMass(mass), mMovable(movable ? 1 : 0)
{
}

bool kelProjectile::setPosition(const kelPosition& position)
{
    mPosition = position;
    return true;
}

bool kelProjectile::setVelocity(const kelPosition& velocity)
{
    mVelocity = velocity;
    return true;
}

bool kelProjectile::setAcceleration(const kelPosition& acceleration)
{
    mAcceleration = acceleration;
    return true;
}

bool kelProjectile::setMass(float mass)
{
    // Zero, negative and non-number masses are refused and the old mass stays.
    if (!(mass > 0.f))
        return false;
    mMass = mass;
    return true;
}

bool kelProjectile::setMovable(int movable)
{
    mMovable = movable;
    return true;
}

void kelProjectile::accelerate(double dt)
{
    mVelocity = kelPosition(float(mVelocity.x + mAcceleration.x * dt),
                            float(mVelocity.y + mAcceleration.y * dt));
}

void kelProjectile::bounceBody(kelPosition&, float) {}

void kelProjectile::collideWith(kelProjectile&) {}

void kelProjectile::step(double dt)
{
    // Kept because the move uses the mean of old and new velocity: from rest, acceleration 2 over
    // a dt of 3 gives velocity 6 and a move of 3 * 3 = 9.
    const kelPosition oldVelocity = mVelocity;
    mVelocity = kelPosition(float(oldVelocity.x + mAcceleration.x * dt),
                            float(oldVelocity.y + mAcceleration.y * dt));
    mPosition = kelPosition(float(mPosition.x + (oldVelocity.x + mVelocity.x) * 0.5 * dt),
                            float(mPosition.y + (oldVelocity.y + mVelocity.y) * 0.5 * dt));
}

// start and end must describe the same motion as mVelocity, since the path comes from them and the
// speed from the velocity. Each false return leaves time at kNoCollisionTime.
bool kelProjectile::timeToPointCollision(const kelPosition& point, float radius,
                                         const kelPosition& start, const kelPosition& end,
                                         double slope, double intercept, double& time) const
{
    time = kNoCollisionTime;
    // A path parallel to the y axis has no finite slope; such a path is not
    // looked at.
    if (!std::isfinite(slope) || !std::isfinite(intercept))
        return false;
    // Only uniform motion has a straight path.
    if (std::fabs(mAcceleration.x) >= kToleranceKelprojectile || std::fabs(mAcceleration.y) >= kToleranceKelprojectile)
        return false;

    // Foot of the perpendicular from the point onto the path's line. A level
    // path has a vertical perpendicular, whose foot lies straight below or
    // above the point.
    double footX = point.x;
    double footY = intercept;
    if (slope != 0.0) {
        const double q = -1.0 / slope;
        const double perpendicularIntercept = point.y - q * point.x;
        footX = (perpendicularIntercept - intercept) / (slope - q);
        footY = q * footX + perpendicularIntercept;
    }

    const double r2 = double(radius) * double(radius);
    const double d2 = squaredDistance(point.x, point.y, footX, footY);
    if (!(r2 > d2))
        return false;
    // Square of half the chord that the path cuts from the circle around the point. For a path
    // along y = 0, point (10, 3) and radius 5 it is 25 - 9 = 16; from start (0, 0) at speed 2 the
    // time is (10 - 4) / 2 = 3.
    const double halfChord2 = r2 - d2;

    // Rounded to float like start and end: a level path has a y range of no height, which a tiny
    // double remainder would miss.
    const float fx = float(footX);
    const float fy = float(footY);
    const bool insidePath = fx >= std::min(start.x, end.x) && fx <= std::max(start.x, end.x)
                            && fy >= std::min(start.y, end.y) && fy <= std::max(start.y, end.y);
    if (!insidePath) {
        // The foot lies beyond the path, but the circle may still be entered
        // before the path ends.
        const double toEnd2 = squaredDistance(end.x, end.y, footX, footY);
        // If the path of that example ends at (8, 0), toEnd2 is 4, less than 16, so the circle is
        // still entered.
        if (!(halfChord2 > toEnd2) && !(std::fabs(toEnd2 - halfChord2) < kToleranceKelprojectile))
            return false;
    }

    const double speed = getSpeed();
    if (!(speed > 0.0))
        return false;
    time = (std::sqrt(squaredDistance(start.x, start.y, footX, footY)) - std::sqrt(halfChord2))
           / speed;
    return true;
}

kelTools::ObjectCollideType kelProjectile::findCollision(const kelPosition&, const kelPosition&,
                                                         double, double, double& time,
                                                         kelPosition&) const
{
    time = kNoCollisionTime;
    return kelTools::kNoCollision;
}

double kelProjectile::getSpeed() const
{
    return std::sqrt(double(mVelocity.x) * mVelocity.x + double(mVelocity.y) * mVelocity.y);
}

kelPosition kelProjectile::predictPosition(double dt) const
{
    // Expands to v * dt + a * dt * dt / 2, the same move that step makes, apart from rounding.
    return kelPosition(float(mPosition.x + (mAcceleration.x * dt + 2.0 * mVelocity.x) * 0.5 * dt),
                       float(mPosition.y + (mAcceleration.y * dt + 2.0 * mVelocity.y) * 0.5 * dt));
}
