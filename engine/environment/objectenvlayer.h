// ObjectEnvLayer: the object layer of an object environment on one site, a
// set of spatial objects (moving lines, rectangles, circles and points), each
// with an id unique in the layer.
//
// This declares the operations the simulation site uses. The layer owns its
// objects. Their stream record is the layer's own: the site frames it in its
// stored data, so that objects survive a store and a restore. The environment
// subsystem implements the layers.
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

class kelPosition;
class kelRect;
class kelStreamable;

namespace Vantor {

class Environment;
class SpatialObject;

class ObjectEnvLayer
{
public:
    explicit ObjectEnvLayer(Environment* environment) : mEnvironment(environment) {}
    ObjectEnvLayer(const ObjectEnvLayer&) = delete;
    ObjectEnvLayer& operator=(const ObjectEnvLayer&) = delete;
    virtual ~ObjectEnvLayer() = default;

    // In id order.
    virtual std::vector<SpatialObject*> getSpatialObjects() = 0;
    virtual SpatialObject* getSpatialObject(kelString id) = 0;
    // Deletes every object, without broadcasts.
    virtual void removeAllObjects() = 0;
    // Writes every object; loading reads what storing wrote into the (empty)
    // layer and answers false on a malformed or truncated record.
    virtual void storeObjects(kelStreamable* out) = 0;
    virtual bool loadObjects(kelStreamable* in) = 0;

    Environment* getEnvironment() const { return mEnvironment; }

private:
    Environment* mEnvironment;
};

class DiscreteObjectEnvLayer : public ObjectEnvLayer
{
public:
    using ObjectEnvLayer::ObjectEnvLayer;

    // A wall from end1 to end2 carrying one of the environment's states; false,
    // with nothing made, for a value that is no state or an id in use.
    virtual bool addLineObject(kelString id, kelString value, kelPosition end1,
                               kelPosition end2, float mass, bool translates, bool rotates,
                               kelRect bounds) = 0;
};

class QuantObjectEnvLayer : public ObjectEnvLayer
{
public:
    using ObjectEnvLayer::ObjectEnvLayer;
};

} // namespace Vantor
