// SpatialObject: one object of an object environment's layer on a site: an
// id unique in its layer and a moving shape (a rectangle, a wall line or a
// circle) that tells the object's kind and where it is now.
//
// Only what readers of object layers use (statistics, searches) is declared
// here; the environment kinds implement it. The object owns its shape; the
// layer owns the object. Used on the thread that steps the model.
#pragma once

#include "toolkit/text/kelstring.h"

class kelProjectile;

namespace Vantor {

class SpatialObject
{
public:
    SpatialObject() = default;
    SpatialObject(const SpatialObject&) = delete;
    SpatialObject& operator=(const SpatialObject&) = delete;
    virtual ~SpatialObject() = default;

    virtual kelString getId() = 0;
    // A kelMovingRect, kelMovingLine or kelMovingCircle (its getShapeType
    // tells which), or null for an object without geometry.
    virtual kelProjectile* getShape() = 0;
};

} // namespace Vantor
