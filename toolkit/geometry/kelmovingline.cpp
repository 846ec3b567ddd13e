/*
 * Lets circular bodies hit and bounce off a wall that may itself move. WallAxes turns x and y into
 * across and along, so one set of formulas serves horizontal and vertical walls. step advances the
 * projectile state and then calls moveWithinBounds, which brings the end points to the new place.
 * findCollision tries the wall's side first and its end points second, and changes no velocity;
 * bounceBody and collideWith do that.
 */
#include "toolkit/geometry/kelmovingline.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTolerance = 1e-7;

bool nearly(double a, double b)
{
    return std::fabs(a - b) < kTolerance;
}

// Coordinates of a point across a wall's direction (its normal axis) and
// along it: y and x for a horizontal wall, x and y for a vertical one.
struct WallAxes
{
    // False means vertical, so sloped walls must be turned away before a WallAxes is made.
    bool horizontal;
    float across(const kelPosition& p) const { return horizontal ? p.y : p.x; }
    float along(const kelPosition& p) const { return horizontal ? p.x : p.y; }
    void setAcross(kelPosition& p, float value) const { (horizontal ? p.y : p.x) = value; }
    kelPosition point(double alongValue, double acrossValue) const
    {
        return horizontal ? kelPosition(float(alongValue), float(acrossValue))
                          : kelPosition(float(acrossValue), float(alongValue));
    }
};

} // namespace

kelMovingLine::kelMovingLine(float mass, const kelPosition& first, const kelPosition& second,
                             bool movable, bool passable, const kelRect& bounds)
    : kelProjectile(mass, first.midpointWith(second), movable),
      kelWall(first, second),
      mSlopeType(getSlopeType()),
      mPassable(passable),
      mBounds(bounds),
      mPreviousPosition(first.midpointWith(second))
{
}

// Stores the wall's new velocity itself and changes the body's through the reference. A wall of
// mass 3 at rest, met by mass 1 at speed 4, leaves with 2 and the body with -2, so the momentum
// stays 4.
void kelMovingLine::exchangeMomentum(kelPosition& bodyVelocity, float bodyMass)
{
    const WallAxes axes{mSlopeType == kHorizontal};
    const double m1 = getMass();
    const double m2 = bodyMass;
    // Both old speeds are read before either is replaced, as each result needs the two.
    const double w = axes.across(getVelocity());
    const double b = axes.across(bodyVelocity);
    kelPosition wallVelocity = getVelocity();
    axes.setAcross(wallVelocity, float(((m1 - m2) * w + 2.0 * m2 * b) / (m1 + m2)));
    axes.setAcross(bodyVelocity, float(((m2 - m1) * b + 2.0 * m1 * w) / (m1 + m2)));
    setVelocity(wallVelocity);
}

void kelMovingLine::bounceBody(kelPosition& bodyVelocity, float bodyMass)
{
    if (mPassable || !isLevelOrUpright())
        return;
    if (isMovable()) {
        exchangeMomentum(bodyVelocity, bodyMass);
        return;
    }
    const WallAxes axes{mSlopeType == kHorizontal};
    axes.setAcross(bodyVelocity, -axes.across(bodyVelocity));
}

void kelMovingLine::collideWith(kelProjectile& other)
{
    if (mPassable || !isLevelOrUpright())
        return;
    kelPosition otherVelocity = other.getVelocity();
    exchangeMomentum(otherVelocity, other.getMass());
    other.setVelocity(otherVelocity);
}

void kelMovingLine::step(double dt)
{
    mPreviousPosition = mPosition;
    kelProjectile::step(dt);
    // moveWithinBounds also pulls mPosition back to the limit, so the midpoint and the end points
    // stay in line after a cut move.
    if (!moveWithinBounds(mPosition))
        setVelocity(kelPosition(0.f, 0.f));
}

bool kelMovingLine::moveWithinBounds(const kelPosition& requested)
{
    if (!isLevelOrUpright())
        return true;
    const WallAxes axes{mSlopeType == kHorizontal};
    const float wanted = axes.across(requested);
    // With bounds from 0 to 10, a request for 12 ends at 10 and returns false. The coordinate
    // along the wall is left alone.
    const float limited = std::min(std::max(wanted, axes.across(mBounds.min)), axes.across(mBounds.max));
    axes.setAcross(first_, limited);
    axes.setAcross(second_, limited);
    axes.setAcross(mPosition, limited);
    return nearly(limited, wanted);
}

float kelMovingLine::timeToReach(double coordinate) const
{
    if (!isLevelOrUpright())
        return float(kNoCollisionTime);
    const WallAxes axes{mSlopeType == kHorizontal};
    const double position = axes.across(mPosition);
    const double speed = axes.across(mVelocity);
    // A wall at rest is either there already or never arrives; this also keeps 0 out of the
    // division.
    if (speed == 0.0)
        return coordinate == position ? 0.f : float(kNoCollisionTime);
    return float((coordinate - position) / speed);
}

bool kelMovingLine::isInOpening(const kelPosition& point, float openFraction,
                                float openingWidth) const
{
    if (!isLevelOrUpright() || !(openingWidth > 0.f))
        return false;
    const WallAxes axes{mSlopeType == kHorizontal};
    const double start = std::min(axes.along(first_), axes.along(second_));
    const double offset = axes.along(point) - start;
    const double length = getLength();
    // Only whole openings count. Length 100, fraction 0.5 and width 10 give 5 openings and gaps of
    // 10, with half a gap at each end. Offset 30 is then 5 into its period and open; offset 20 is
    // 15 into it and wall.
    const double count = std::trunc(length * openFraction / openingWidth);
    // Beyond the wall's ends there is wall, not opening.
    if (!(count > 0.0) || offset > length)
        return false;
    const double gap = (length - count * openingWidth) / count;
    if (gap / 2.0 > offset)
        return false;
    const double h = offset - gap / 2.0;
    const double period = gap + openingWidth;
    return h - std::trunc(h / period) * period <= openingWidth;
}

kelTools::ObjectCollideType kelMovingLine::findCollision(const kelPosition& centre,
                                                         const kelPosition& velocity,
                                                         double radius, double timeSpan,
                                                         double& time, kelPosition& contact) const
{
    time = kNoCollisionTime;
    if (!isLevelOrUpright())
        return kelTools::kNoCollision;

    const WallAxes axes{mSlopeType == kHorizontal};
    const double wallLine = axes.across(mPosition);
    const double p = axes.across(centre);
    const double v = axes.across(velocity);
    // A body with no speed across the wall is caught by one of the next two tests, whichever side
    // it is on, so the division by v never meets 0.
    const bool moving = std::fabs(v) >= kTolerance;

    // The edge that leads towards the wall must still be short of it.
    if ((v > 0.0 || !moving) && (p + radius > wallLine || nearly(p + radius, wallLine)))
        return kelTools::kNoCollision;
    if ((v < 0.0 || !moving) && (wallLine > p - radius || nearly(p - radius, wallLine)))
        return kelTools::kNoCollision;

    // When the leading edge reaches the wall's line, and where along it.
    const double t = (wallLine - p) / v - radius / std::fabs(v);
    // With the wall at 10, p 4, v 2 and radius 1, t is 3 - 0.5 = 2.5.
    if (t > 0.0 || std::fabs(t) < kTolerance) {
        const double along = axes.along(centre) + t * axes.along(velocity);
        const double from = axes.along(first_);
        const double to = axes.along(second_);
        if ((along >= from || nearly(along, from)) && (along <= to || nearly(along, to))) {
            // Set before the span test, so a side hit that comes too late returns kNoCollision
            // with its real time, and the end points are not tried.
            time = t;
            if (!(timeSpan > t))
                return kelTools::kNoCollision;
            contact = axes.point(along, wallLine);
            return kelTools::kSideCollision;
        }
    }
    return findEndPointCollision(centre, velocity, radius, timeSpan, time, contact);
}

kelTools::ObjectCollideType kelMovingLine::findEndPointCollision(const kelPosition& centre,
                                                                 const kelPosition& velocity,
                                                                 double radius, double timeSpan,
                                                                 double& time,
                                                                 kelPosition& contact) const
{
    // A temporary body at the circle's centre lends its point test; its mass plays no part there.
    kelProjectile body(1.f, centre, true);
    body.setVelocity(velocity);
    const kelPosition end = body.predictPosition(timeSpan);
    const double slope = (double(end.y) - centre.y) / (double(end.x) - centre.x);
    const double intercept = centre.y - centre.x * slope;
    for (const kelPosition* point : {&first_, &second_}) {
        if (body.timeToPointCollision(*point, float(radius), centre, end, slope, intercept, time)) {
            contact = *point;
            return kelTools::kEndPointCollision;
        }
    }
    time = kNoCollisionTime;
    return kelTools::kNoCollision;
}
