// QuantSpatialObject: an object of a quantitative environment's object layer,
// which carries a number besides its id and shape.
//
// Only what readers of object layers use is declared here; the environment
// kinds implement it. Ownership as for SpatialObject.
#pragma once

#include "engine/environment/spatialobject.h"

namespace Vantor {

class QuantSpatialObject : public SpatialObject
{
public:
    virtual float getValue() = 0;
};

} // namespace Vantor
