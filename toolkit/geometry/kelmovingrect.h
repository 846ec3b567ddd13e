// kelMovingRect: an axis-parallel rectangle with a point-mass state, kept
// within bounds. Owned by the object layer that holds it.
#pragma once

#include "toolkit/geometry/kelprojectile.h"
#include "toolkit/geometry/kelrect.h"

class kelMovingRect : public kelProjectile, public kelRect
{
public:
    // The corners are put in order; not movable.
    kelMovingRect(float minX, float maxX, float minY, float maxY, float mass, const kelRect& bounds);

    int getShapeType() const override { return kelSpatialObject::kRect; }
    virtual kelRect getBounds() const { return mBounds; }

private:
    kelRect mBounds;
};
