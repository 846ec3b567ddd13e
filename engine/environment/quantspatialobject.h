// QuantSpatialObject: an object of a quantitative environment's object layer,
// which carries a number besides its id and shape. Ownership as for
// SpatialObject.
#pragma once

#include "engine/environment/spatialobject.h"

namespace Vantor {

class QuantSpatialObject : public SpatialObject
{
public:
    QuantSpatialObject(kelProjectile* shape, kelString id, float value)
        : SpatialObject(shape, std::move(id)), mValue(value)
    {
    }

    float getValue() const { return mValue; }
    void setValue(float value) { mValue = value; }
    std::vector<SpatialObject*>& getParts() { return mParts; }

private:
    float mValue;
    std::vector<SpatialObject*> mParts;
};

} // namespace Vantor
