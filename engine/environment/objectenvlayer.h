// ObjectEnvLayer: the object layer of an object environment on one site, a
// set of spatial objects (moving lines, rectangles, circles and points), each
// with an id unique in the layer, kept in byte order of the ids ("1", "10",
// "2").
//
// The layer owns its objects. Removing an object with a broadcast tells the
// model's listeners "SpatialObjectDeleted" (argument "ObjectId"). While the
// model is in a step the event is held by the model's collector until the
// step's events are replayed, so the object is kept (out of the layer) until
// a later step or the next use of the layer between steps: no listener is
// told of an object that is already freed. Between steps the event goes out
// at once and the object is freed after it.
//
// The objects' stream record is the layer's own: the site frames it in its
// stored data, so that objects survive a store and a restore.
#pragma once

#include "engine/core/vantortypes.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/geometry/kelprojectile.h"
#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class kelPosition;
class kelRect;
class kelStreamable;

namespace Vantor {

class DiscreteEnvironmentImp;
class QuantEnvironmentImp;
class SpatialObject;
class VisibleModel;

class ObjectEnvLayer : public Broadcaster
{
public:
    ObjectEnvLayer();
    ObjectEnvLayer(const ObjectEnvLayer&) = delete;
    ObjectEnvLayer& operator=(const ObjectEnvLayer&) = delete;
    ~ObjectEnvLayer() override;

    // In id order; a new list.
    virtual std::vector<SpatialObject*> getSpatialObjects();
    virtual SpatialObject* getSpatialObject(kelString id);
    // False, the caller keeping the object, when its id is in use.
    virtual bool addSpatialObject(SpatialObject* object);
    // False when the object's id is not in the layer. Without broadcast the
    // object now belongs to the caller; with it the layer tells the model's
    // listeners and frees the object (see above).
    virtual bool removeSpatialObject(SpatialObject* object, bool broadcast, VisibleModel* model);
    // Deletes every object, without broadcasts.
    virtual void removeAllObjects();
    // The smallest of 1 to 32766 that no object has as its id, as text; ""
    // when all are in use.
    virtual kelString getUniqueObjectId();
    // The objects' shapes, in id order.
    virtual std::vector<kelProjectile*> getProjectiles();

    // The projectile that a body of that radius, moving from position with
    // velocity, meets first, when it does so before timeSpan; null otherwise.
    // time is the soonest contact time (100000 when none) and type its kind,
    // also when that contact lies beyond the span; contact is written only
    // when a projectile is met.
    kelProjectile* findSoonestCollider(const kelPosition& position, const kelPosition& velocity,
                                       float radius, double timeSpan, double& time,
                                       kelPosition& contact, kelTools::ObjectCollideType& type);

    // Writes every object; loading reads what storing wrote into the (empty)
    // layer and answers false on a malformed or truncated record.
    virtual void storeObjects(kelStreamable* out);
    virtual bool loadObjects(kelStreamable* in);

    // Removed objects whose deletion event has not gone out yet.
    size_t getRetiredCount() const { return mRetired.size(); }

    struct ByteOrder {
        bool operator()(const kelString& a, const kelString& b) const;
    };
    using ObjectMap = std::map<kelString, SpatialObject*, ByteOrder>;
    // The objects by id, without the copy getSpatialObjects makes (a rule
    // that tests every step of every individual reads them here).
    const ObjectMap& objects() const { return mObjects; }

protected:
    // The kind's value of an object, written after its shape, and the object
    // made from a stored shape and value; null when the record is malformed.
    virtual void storeValue(SpatialObject* object, kelStreamable* out);
    virtual SpatialObject* loadObject(kelProjectile* shape, const kelString& id,
                                      kelStreamable* in);

private:
    struct Retired {
        std::unique_ptr<SpatialObject> object;
        uint32_t step;
    };
    // Frees the retired objects whose events have been delivered.
    void releaseDelivered(VisibleModel* model);

    ObjectMap mObjects;
    std::vector<Retired> mRetired;
};

class DiscreteObjectEnvLayer : public ObjectEnvLayer
{
public:
    explicit DiscreteObjectEnvLayer(DiscreteEnvironmentImp* environment)
        : mEnvironment(environment)
    {
    }

    DiscreteEnvironmentImp* getEnvironment() const { return mEnvironment; }

    // A wall from end1 to end2 carrying one of the environment's states; false,
    // with nothing made, for a value that is no state or an id in use.
    virtual bool addLineObject(kelString id, kelString value, kelPosition end1,
                               kelPosition end2, float mass, bool translates, bool rotates,
                               kelRect bounds);
    // The objects whose value equals the text exactly, in id order.
    std::vector<SpatialObject*> getObjectsWithValue(const kelString& value);

protected:
    void storeValue(SpatialObject* object, kelStreamable* out) override;
    SpatialObject* loadObject(kelProjectile* shape, const kelString& id,
                              kelStreamable* in) override;

private:
    DiscreteEnvironmentImp* mEnvironment;
};

class QuantObjectEnvLayer : public ObjectEnvLayer
{
public:
    explicit QuantObjectEnvLayer(QuantEnvironmentImp* environment) : mEnvironment(environment) {}

    QuantEnvironmentImp* getEnvironment() const { return mEnvironment; }

    // The objects whose value compares so with the number, in id order.
    std::vector<SpatialObject*> getObjectsWithValue(float value, CompareType compareType);

protected:
    void storeValue(SpatialObject* object, kelStreamable* out) override;
    SpatialObject* loadObject(kelProjectile* shape, const kelString& id,
                              kelStreamable* in) override;

private:
    QuantEnvironmentImp* mEnvironment;
};

} // namespace Vantor
