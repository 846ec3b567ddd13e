// Object layers: id order, free ids, the soonest collider and the deletion
// event, which never names an object that is already freed.
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/spatialobject.h"
#include "tests/engine/parameters/stat_world.h"
#include "toolkit/events/listener.h"
#include "toolkit/geometry/kelmovingline.h"

#include <gtest/gtest.h>

using namespace Vantor;

namespace {

// A shape that tells when it is freed.
class WatchedShape : public kelProjectile
{
public:
    // The flag is borrowed, so it must outlive the shape. The destructor can only turn it true, so
    // a test starts it at false and uses a new flag for each shape it watches.
    explicit WatchedShape(bool* freed) : kelProjectile(1.0f, false), mFreed(freed) {}
    ~WatchedShape() override { *mFreed = true; }

private:
    bool* mFreed;
};

// Keeps a record of deletion events for the tests to compare. Both lists grow by one entry per
// event, so the same index in ids and freedAtDelivery speaks of the same deletion.
class DeletionListener : public Listener
{
public:
    void handleEvent(kelEvent event, Broadcaster*) override
    {
        if (!event.isEvent("SpatialObjectDeleted"))
            return;
        ids.push_back(event.getArgument("ObjectId"));
        // The flag is read while the event is being handled, so the entry tells whether the shape
        // was gone at that moment, not at the end of the test. With no watched flag the entry is
        // false.
        freedAtDelivery.push_back(watchedFreed && *watchedFreed);
    }
    kelStringVector ids;
    std::vector<bool> freedAtDelivery;
    bool* watchedFreed = nullptr;
};

// The caller owns the returned object until a layer accepts it; the object in turn holds the new
// shape.
SpatialObject* point(const char* id)
{
    return new SpatialObject(new kelProjectile(1.0f, false), id);
}

TEST(ObjectLayer, ListsByteOrderAndGivesTheSmallestFreeId)
{
    DiscreteEnvironmentImp env("Walls", LAYER_OBJECT, 1.0f);
    DiscreteObjectEnvLayer layer(&env);
    for (const char* id : {"2", "10", "1", "4"})
        ASSERT_TRUE(layer.addSpatialObject(point(id)));
    // A refused object stays with the caller, hence the unique_ptr for the second "2".
    std::unique_ptr<SpatialObject> again(point("2"));
    EXPECT_FALSE(layer.addSpatialObject(again.get()));
    kelStringVector ids;
    for (SpatialObject* object : layer.getSpatialObjects())
        ids.push_back(object->getId());
    // Ids compare as text, not as numbers: "10" comes before "2" because '1' sorts before '2'.
    EXPECT_EQ(ids, (kelStringVector{"1", "10", "2", "4"}));
    // The projectile list runs parallel to the id order, so index 1 is the shape of "10".
    EXPECT_EQ(layer.getProjectiles()[1], layer.getSpatialObject("10")->getShape());
    // With 1, 2, 4 and 10 taken, the gap at 3 is used rather than a number after the largest.
    EXPECT_EQ(layer.getUniqueObjectId(), kelString("3"));
}

TEST(ObjectLayer, LinesNeedAStateAndAFreeId)
{
    DiscreteEnvironmentImp env("Walls", LAYER_OBJECT, 1.0f);
    env.addState("Wall");
    DiscreteObjectEnvLayer layer(&env);
    const kelRect bounds(0, 10, 0, 10, true);
    // The environment knows just the state "Wall", so "Door" is refused. The refusal must not use
    // up the id, as the next call adds a line under the same "1".
    EXPECT_FALSE(layer.addLineObject("1", "Door", kelPosition(1, 0), kelPosition(1, 5), 1, false,
                                     false, bounds));
    EXPECT_TRUE(layer.addLineObject("1", "Wall", kelPosition(1, 0), kelPosition(1, 5), 1, false,
                                    false, bounds));
    EXPECT_FALSE(layer.addLineObject("1", "Wall", kelPosition(2, 0), kelPosition(2, 5), 1, false,
                                     false, bounds));
    EXPECT_EQ(layer.getObjectsWithValue("Wall").size(), 1u);
}

TEST(ObjectLayer, SoonestColliderAmongWalls)
{
    DiscreteEnvironmentImp env("Walls", LAYER_OBJECT, 1.0f);
    env.addState("Wall");
    DiscreteObjectEnvLayer layer(&env);
    double time = 0;
    kelPosition contact(-1, -1);
    kelTools::ObjectCollideType type = kelTools::kSideCollision;
    // An empty layer still writes its outputs: time and type start at other values here, so the
    // checks below show that both are overwritten when nothing is hit.
    EXPECT_EQ(layer.findSoonestCollider(kelPosition(0, 5), kelPosition(1, 0), 0.0f, 10, time,
                                        contact, type),
              nullptr);
    EXPECT_DOUBLE_EQ(time, 100000.0);
    EXPECT_EQ(type, kelTools::kNoCollision);

    const kelRect bounds(0, 100, 0, 100, true);
    // The far wall goes in first and also sorts first by id, so "near" can win only by its earlier
    // time of contact.
    ASSERT_TRUE(layer.addLineObject("far", "Wall", kelPosition(8, 0), kelPosition(8, 10), 1,
                                    false, false, bounds));
    ASSERT_TRUE(layer.addLineObject("near", "Wall", kelPosition(3, 0), kelPosition(3, 10), 1,
                                    false, false, bounds));
    kelProjectile* hit = layer.findSoonestCollider(kelPosition(0, 5), kelPosition(1, 0), 0.0f,
                                                   10, time, contact, type);
    EXPECT_EQ(hit, layer.getSpatialObject("near")->getShape());
    // A point of radius 0 starts at x = 0 and moves 1 per unit of time, so it meets the wall at x
    // = 3 after 3 units, well within the span of 10.
    EXPECT_NEAR(time, 3.0, 1e-4);
    EXPECT_EQ(type, kelTools::kSideCollision);
    EXPECT_NEAR(contact.x, 3.0f, 1e-4);
    // The span must exceed the time of contact.
    EXPECT_EQ(layer.findSoonestCollider(kelPosition(0, 5), kelPosition(1, 0), 0.0f, time, time,
                                        contact, type),
              nullptr);
}

TEST(ObjectLayer, RemovalWithoutBroadcastHandsTheObjectBack)
{
    DiscreteEnvironmentImp env("Walls", LAYER_OBJECT, 1.0f);
    DiscreteObjectEnvLayer layer(&env);
    SpatialObject* object = point("1");
    layer.addSpatialObject(object);
    // Without a broadcast the layer lets go of the object but does not free it. The second call
    // finds nothing to remove and returns false, and the test deletes the object itself.
    EXPECT_TRUE(layer.removeSpatialObject(object, false, nullptr));
    EXPECT_FALSE(layer.removeSpatialObject(object, false, nullptr));
    EXPECT_EQ(layer.getSpatialObject("1"), nullptr);
    delete object;
}

TEST(ObjectLayer, DeletionEventAlwaysComesBeforeTheObjectIsFreed)
{
    StatTests::StatWorld world;
    DiscreteEnvironmentImp env("Walls", LAYER_OBJECT, 1.0f);
    DiscreteObjectEnvLayer layer(&env);
    DeletionListener listener;
    listener.listenToEvent("SpatialObjectDeleted", world.model.getModelName());

    // Between steps: delivered at once, then freed.
    bool freedOutside = false;
    SpatialObject* outside = new SpatialObject(new WatchedShape(&freedOutside), "1");
    layer.addSpatialObject(outside);
    // The flag has to be in place before the removal, because outside a step the event arrives
    // during that call.
    listener.watchedFreed = &freedOutside;
    ASSERT_TRUE(layer.removeSpatialObject(outside, true, &world.model));
    EXPECT_EQ(listener.ids, (kelStringVector{"1"}));
    EXPECT_EQ(listener.freedAtDelivery, (std::vector<bool>{false}));
    EXPECT_TRUE(freedOutside);

    // In a step: held until the step's events are replayed, the object kept.
    bool freedInside = false;
    SpatialObject* inside = new SpatialObject(new WatchedShape(&freedInside), "2");
    layer.addSpatialObject(inside);
    listener.watchedFreed = &freedInside;
    // Only the removal happens inside the step. Ending the step does not deliver the event by
    // itself, so there is still one id until sendCollectedBroadcasts is called.
    world.model.setIsProcessingStep(true);
    ASSERT_TRUE(layer.removeSpatialObject(inside, true, &world.model));
    world.model.setIsProcessingStep(false);
    EXPECT_EQ(listener.ids.size(), 1u);
    EXPECT_FALSE(freedInside);
    // The layer keeps the removed object among its retired ones, so that it is still alive when
    // the held event names it.
    EXPECT_EQ(layer.getRetiredCount(), 1u);
    world.model.sendCollectedBroadcasts();
    EXPECT_EQ(listener.ids, (kelStringVector{"1", "2"}));
    EXPECT_EQ(listener.freedAtDelivery, (std::vector<bool>{false, false}));
    // The next removal between steps frees what was delivered.
    SpatialObject* third = point("3");
    layer.addSpatialObject(third);
    layer.removeSpatialObject(third, true, &world.model);
    EXPECT_TRUE(freedInside);
    // Neither the second object nor the third is left waiting: the third had its event delivered
    // at once.
    EXPECT_EQ(layer.getRetiredCount(), 0u);
}

} // namespace
