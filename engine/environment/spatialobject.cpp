/*
 * Takes ownership of the shape and deletes it; mId must be declared before mIdNumber, which reads
 * it.
 */
#include "engine/environment/spatialobject.h"

#include "toolkit/geometry/kelprojectile.h"

namespace Vantor {

SpatialObject::SpatialObject(kelProjectile* shape, kelString id)
    : mShape(shape), mId(std::move(id)), mIdNumber(mId.toFloat())
{
}

SpatialObject::~SpatialObject()
{
    delete mShape;
}

} // namespace Vantor
