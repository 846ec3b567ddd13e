// kelMovingCircle: a circle with a point-mass state, kept within bounds.
//
// The circle's centre and the projectile's position are separate: the
// position starts at (0, 0) and only the owner decides how the two relate.
// Owned by the object layer that holds it.
#pragma once

#include "toolkit/geometry/kelcircle.h"
#include "toolkit/geometry/kelprojectile.h"
#include "toolkit/geometry/kelrect.h"

class kelMovingCircle : public kelProjectile, public kelCircle
{
public:
    // Not movable.
    kelMovingCircle(float radius, float mass, const kelPosition& centre, const kelRect& bounds);

    int getShapeType() const override { return kelSpatialObject::kCircle; }
    virtual kelRect getBounds() const { return mBounds; }

private:
    kelRect mBounds;
};
