// SpatialObject: one object of an object environment's layer on a site: an
// id unique in its layer and a moving shape (a wall line, a rectangle, a
// circle, or a plain projectile for a point) that tells the object's kind and
// where it is now.
//
// The object owns its shape; the layer owns the object. The kinds add the
// value that the environment gives the object and a list of parts (objects
// of other layers attached to it, not owned), which the channel rules fill.
// Used on the thread that steps the model.
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

class kelProjectile;

namespace Vantor {

class SpatialObject
{
public:
    SpatialObject(kelProjectile* shape, kelString id);
    SpatialObject(const SpatialObject&) = delete;
    SpatialObject& operator=(const SpatialObject&) = delete;
    virtual ~SpatialObject();

    kelString getId() const { return mId; }
    // The id read as a number (0 for an id that is none), as rules that
    // keep chosen objects in a list of numbers record it. Read once: an id
    // never changes.
    float getIdNumber() const { return mIdNumber; }
    kelProjectile* getShape() const { return mShape; }

private:
    kelProjectile* mShape;
    kelString mId;
    float mIdNumber;
};

class DiscreteSpatialObject : public SpatialObject
{
public:
    DiscreteSpatialObject(kelProjectile* shape, kelString id, kelString value)
        : SpatialObject(shape, std::move(id)), mValue(std::move(value))
    {
    }

    const kelString& getValue() const { return mValue; }
    void setValue(kelString value) { mValue = std::move(value); }
    std::vector<SpatialObject*>& getParts() { return mParts; }

private:
    kelString mValue;
    std::vector<SpatialObject*> mParts;
};

} // namespace Vantor
