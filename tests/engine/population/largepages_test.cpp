#include "engine/population/largepages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace Vantor;

namespace {

bool allZero(const unsigned char* bytes, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

} // namespace

TEST(LargePages, MappedBlocksAreWholePagesAlignedForHugePagesAndZeroFilled)
{
    EXPECT_EQ(mappedBytes(0), 4096u);
    EXPECT_EQ(mappedBytes(4096), 4096u);
    EXPECT_EQ(mappedBytes(4097), 8192u);

    const size_t bytes = kLargePageBytes + 12345;
    auto* block = static_cast<unsigned char*>(mapBlock(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePageBytes, 0u);
    EXPECT_TRUE(allZero(block, 0, mappedBytes(bytes)));
    std::memset(block, 7, mappedBytes(bytes));
    EXPECT_EQ(block[mappedBytes(bytes) - 1], 7);
    unmapBlock(block, bytes);
}

// A growing block stays where it is, keeps what it holds and reads zero in
// the room added; asking for less changes nothing.
TEST(LargePages, GrowingBlockGrowsInPlaceKeepingItsContents)
{
    size_t bytes = 100;
    auto* block = static_cast<unsigned char*>(mapGrowingBlock(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePageBytes, 0u);
    std::memset(block, 1, bytes);
    for (const size_t next : {size_t(5000), size_t(3) * kLargePageBytes + 1, size_t(64) << 20}) {
        auto* grown = static_cast<unsigned char*>(growBlock(block, bytes, next));
        ASSERT_EQ(grown, block) << next;
        for (size_t i = 0; i < bytes; i += 509)
            ASSERT_EQ(grown[i], 1) << i;
        EXPECT_TRUE(allZero(grown, bytes, next)) << next;
        std::memset(grown + bytes, 1, next - bytes);
        bytes = next;
    }
    EXPECT_EQ(growBlock(block, bytes, 10), block);
    EXPECT_EQ(block[bytes - 1], 1);
    unmapGrowingBlock(block, bytes);
}
