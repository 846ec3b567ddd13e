// kelMovingLine: a wall that moving circular bodies collide with and bounce
// off, and that may itself move (a piston, a membrane) within its bounds.
//
// Only horizontal and vertical walls take part in collisions, bounces and
// openings; a sloped wall is met by nothing. The slope kind is fixed at
// construction, so moving the wall never changes it. The projectile position
// is the wall's midpoint; moving the wall keeps the end points on the same
// line as that position across the wall's direction.
//
// Owned by the object layer that holds it; used only from the model's
// stepping thread.
#pragma once

#include "toolkit/geometry/kelprojectile.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/geometry/kelwall.h"

class kelMovingLine : public kelProjectile, public kelWall
{
public:
    kelMovingLine(float mass, const kelPosition& first, const kelPosition& second, bool movable,
                  bool passable, const kelRect& bounds);

    int getShapeType() const override { return kelSpatialObject::kWall; }

    // A fixed wall reflects the body's velocity across its normal; a movable
    // one exchanges momentum with it elastically. A passable or sloped wall
    // leaves the body alone.
    void bounceBody(kelPosition& bodyVelocity, float bodyMass) override;
    // The elastic exchange along the normal, whether or not the wall is movable.
    void collideWith(kelProjectile& other) override;
    // Moves the wall and keeps it within its bounds; a wall stopped by its
    // bounds loses its velocity.
    void step(double dt) override;
    // Side hits (kind 1) are reported only within timeSpan; end-point hits
    // (kind 2) with their time even beyond it (the caller compares).
    kelTools::ObjectCollideType findCollision(const kelPosition& centre, const kelPosition& velocity,
                                              double radius, double timeSpan, double& time,
                                              kelPosition& contact) const override;

    // Moves the wall across its direction to the requested place, limited to
    // the bounds; true when the limit did not cut the move.
    virtual bool moveWithinBounds(const kelPosition& requested);
    // Time until the wall's line reaches the coordinate across its direction
    // (1e37 when it never does).
    virtual float timeToReach(double coordinate) const;
    // True when point lies in one of the evenly spread openings of the wall:
    // openFraction of its length is open, in openings of openingWidth.
    virtual bool isInOpening(const kelPosition& point, float openFraction, float openingWidth) const;
    virtual kelRect getBounds() const { return mBounds; }

    bool isPassable() const { return mPassable; }
    kelPosition getPreviousPosition() const { return mPreviousPosition; }

private:
    bool isLevelOrUpright() const { return mSlopeType == kHorizontal || mSlopeType == kVertical; }
    // The one-dimensional elastic exchange along the wall's normal between
    // this wall and a body of mass bodyMass moving with bodyVelocity.
    void exchangeMomentum(kelPosition& bodyVelocity, float bodyMass);
    kelTools::ObjectCollideType findEndPointCollision(const kelPosition& centre,
                                                      const kelPosition& velocity, double radius,
                                                      double timeSpan, double& time,
                                                      kelPosition& contact) const;

    int mSlopeType;
    bool mPassable;
    kelRect mBounds;
    kelPosition mPreviousPosition;
};
