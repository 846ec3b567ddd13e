// The list of live objects of a class: join order, leaving, serials that are
// never handed out again, and one list per class.
#include "toolkit/base/kelliveinstances.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Joins the list in its constructor and leaves it in its destructor, so membership follows the
// object's lifetime. The serial that join returns is kept, because it is the key that find takes.
class Tracked
{
public:
    explicit Tracked(int id) : id_(id), serial_(kelLiveInstances<Tracked>::join(this)) {}
    ~Tracked() { kelLiveInstances<Tracked>::leave(this); }
    int id() const { return id_; }
    uint64_t serial() const { return serial_; }

private:
    int id_;
    uint64_t serial_;
};

// A second class using the same template, there to show that its list is separate from that of
// Tracked.
class Other
{
public:
    Other() { kelLiveInstances<Other>::join(this); }
    ~Other() { kelLiveInstances<Other>::leave(this); }
};

std::vector<int> liveIds()
{
    std::vector<int> ids;
    for (const Tracked* tracked : kelLiveInstances<Tracked>::all())
        ids.push_back(tracked->id());
    return ids;
}

TEST(LiveInstances, KeepJoinOrderAndForgetWhoLeaves)
{
    // The list is static and shared by the tests of this process; an object left over from
    // elsewhere would spoil the ids expected below.
    ASSERT_EQ(kelLiveInstances<Tracked>::count(), 0u);
    auto a = std::make_unique<Tracked>(1);
    auto b = std::make_unique<Tracked>(2);
    auto c = std::make_unique<Tracked>(3);
    EXPECT_EQ(liveIds(), (std::vector<int>{1, 2, 3}));
    b.reset();
    EXPECT_EQ(liveIds(), (std::vector<int>{1, 3}));
    auto d = std::make_unique<Tracked>(4);
    EXPECT_EQ(liveIds(), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(kelLiveInstances<Tracked>::contains(a.get()));
    // The address is copied out first, since c.get() is null after the reset. It is only compared
    // from here on, never dereferenced.
    const Tracked* gone = c.get();
    c.reset();
    EXPECT_FALSE(kelLiveInstances<Tracked>::contains(gone));
    a.reset();
    d.reset();
    EXPECT_EQ(kelLiveInstances<Tracked>::count(), 0u);
}

TEST(LiveInstances, SerialsFindOnlyLiveObjectsAndAreNeverReused)
{
    auto first = std::make_unique<Tracked>(1);
    // Copied while the object lives, so that the lookup can be repeated after its death.
    const uint64_t firstSerial = first->serial();
    EXPECT_NE(firstSerial, 0u);
    EXPECT_EQ(kelLiveInstances<Tracked>::find(firstSerial), first.get());
    first.reset();
    EXPECT_EQ(kelLiveInstances<Tracked>::find(firstSerial), nullptr);
    // A new object, perhaps at the same address, has another serial.
    auto second = std::make_unique<Tracked>(2);
    EXPECT_GT(second->serial(), firstSerial);
    // The old serial must not lead to the new object, or someone who kept it would reach a
    // stranger.
    EXPECT_EQ(kelLiveInstances<Tracked>::find(firstSerial), nullptr);
    EXPECT_EQ(kelLiveInstances<Tracked>::find(second->serial()), second.get());
    // Joining twice keeps one entry and its serial.
    EXPECT_EQ(kelLiveInstances<Tracked>::join(second.get()), second->serial());
    EXPECT_EQ(kelLiveInstances<Tracked>::count(), 1u);
}

TEST(LiveInstances, EachClassHasItsOwnListAndClearForgetsWithoutDeleting)
{
    Tracked tracked(7);
    Other other;
    EXPECT_EQ(kelLiveInstances<Tracked>::all(), (std::vector<Tracked*>{&tracked}));
    EXPECT_EQ(kelLiveInstances<Other>::count(), 1u);
    Tracked* extra = new Tracked(8);
    EXPECT_EQ(kelLiveInstances<Tracked>::find(extra->serial()), extra);
    // Both objects are still alive here, but neither is listed any more. Their destructors will
    // still call leave, for entries that are already gone.
    kelLiveInstances<Tracked>::clear();
    EXPECT_EQ(kelLiveInstances<Tracked>::find(extra->serial()), nullptr);
    EXPECT_EQ(kelLiveInstances<Tracked>::count(), 0u);
    EXPECT_EQ(kelLiveInstances<Other>::count(), 1u);
    EXPECT_EQ(extra->id(), 8) << "clear leaves the objects alone";
    // clear deleted nothing, so the test still owns this object and must free it itself.
    delete extra;
    // Leaving after a clear is harmless.
    EXPECT_EQ(kelLiveInstances<Tracked>::count(), 0u);
}

} // namespace
