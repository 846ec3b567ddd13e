// A handle to a key reads the key while that very key lives: null once it is
// deleted, even when a new key is made at the same address, and a copy of a
// key is a key of its own.
#include "toolkit/base/actionqueuekey.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using nuvelo::ActionQueueKey;

TEST(ActionQueueKeyHandle, ReadsAsGoneOnceItsKeyIsDeleted)
{
    auto* key = new ActionQueueKey();
    const ActionQueueKey::Handle handle(key);
    EXPECT_EQ(handle.get(), key);
    EXPECT_EQ(ActionQueueKey::Handle().get(), nullptr);

    ActionQueueKey* const address = key;
    delete key;
    EXPECT_EQ(handle.get(), nullptr);
    // New keys, one of which the allocator may place where the old one was.
    std::vector<std::unique_ptr<ActionQueueKey>> later;
    for (int i = 0; i < 64; ++i)
        later.push_back(std::make_unique<ActionQueueKey>());
    EXPECT_EQ(handle.get(), nullptr);
    for (const auto& other : later)
        if (other.get() == address)
            EXPECT_EQ(ActionQueueKey::Handle(other.get()).get(), other.get());

    ActionQueueKey original;
    ActionQueueKey copy(original);
    EXPECT_EQ(copy.id, original.id);
    const ActionQueueKey::Handle ofCopy(&copy);
    EXPECT_EQ(ofCopy.get(), &copy);
    EXPECT_EQ(ActionQueueKey::Handle(&original).get(), &original);
}

} // namespace
