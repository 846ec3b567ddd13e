#include "engine/population/largepages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/resource.h>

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
    GrowingBlock grower;
    EXPECT_EQ(grower.data(), nullptr);
    size_t bytes = 100;
    ASSERT_TRUE(grower.resize(bytes));
    auto* block = static_cast<unsigned char*>(grower.data());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePageBytes, 0u);
    std::memset(block, 1, bytes);
    for (const size_t next : {size_t(5000), size_t(3) * kLargePageBytes + 1, size_t(64) << 20}) {
        ASSERT_TRUE(grower.resize(next));
        auto* grown = static_cast<unsigned char*>(grower.data());
        ASSERT_EQ(grown, block) << next;
        for (size_t i = 0; i < bytes; i += 509)
            ASSERT_EQ(grown[i], 1) << i;
        EXPECT_TRUE(allZero(grown, bytes, next)) << next;
        std::memset(grown + bytes, 1, next - bytes);
        bytes = next;
    }
    ASSERT_TRUE(grower.resize(10));
    EXPECT_EQ(grower.data(), block);
    EXPECT_EQ(grower.bytes(), bytes);
    EXPECT_EQ(block[bytes - 1], 1);
    grower.release();
    EXPECT_EQ(grower.data(), nullptr);
}

namespace {

// Exits 0 when a block grown past a huge page by a step of no particular
// size may be written up to the end of the huge page its end lies in.
[[noreturn]] void writeToTheEndOfTheLastHugePage()
{
    GrowingBlock grower;
    if (!grower.resize(kLargePageBytes + 4096) || !grower.resize(3 * kLargePageBytes + 12345))
        std::_Exit(4);
    auto* data = static_cast<unsigned char*>(grower.data());
    data[4 * kLargePageBytes - 1] = 5;
    std::_Exit(data[3 * kLargePageBytes + 12345] == 0 ? 0 : 5);
}

} // namespace

// Past a huge page, a block opens in whole huge pages, so that the last one
// can be a huge page too instead of a stretch of small ones.
TEST(LargePagesDeathTest, GrowingBlocksOpenWholeHugePages)
{
    EXPECT_EXIT(writeToTheEndOfTheLastHugePage(), ::testing::ExitedWithCode(0), "");
}

namespace {

// Exits 0 when every block came and grew as asked; another code names the
// first step that failed.
[[noreturn]] void growUnderALimit()
{
    struct rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    // What the process maps now, plus 512 MB: less than one reserve.
    size_t mapped = 0;
    FILE* maps = std::fopen("/proc/self/maps", "r");
    unsigned long from = 0, to = 0;
    char line[512];
    while (maps && std::fgets(line, sizeof line, maps)) {
        if (std::sscanf(line, "%lx-%lx", &from, &to) == 2)
            mapped += to - from;
    }
    if (maps)
        std::fclose(maps);
    limit.rlim_cur = mapped + (size_t(512) << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(3);
    std::vector<std::unique_ptr<GrowingBlock>> blocks;
    for (int i = 0; i < 40; ++i) {
        blocks.push_back(std::make_unique<GrowingBlock>());
        if (!blocks.back()->resize(4096))
            std::_Exit(4);
        static_cast<unsigned char*>(blocks.back()->data())[0] = 5;
    }
    GrowingBlock& grower = *blocks.front();
    for (size_t bytes = 8192; bytes <= (size_t(64) << 20); bytes *= 2) {
        const size_t before = bytes / 2;
        if (!grower.resize(bytes))
            std::_Exit(6);
        auto* data = static_cast<unsigned char*>(grower.data());
        if (data[0] != 5 || data[before - 1] != (before > 4096 ? 5 : 0) ||
            !allZero(data, before, bytes))
            std::_Exit(7);
        std::memset(data, 5, bytes);
    }
    std::_Exit(0);
}

} // namespace

// Under a limit on the address space too small for the usual reserve, blocks
// still come and grow (moving as they must) with their contents kept, and
// many of them fit where their reserves would not.
TEST(LargePagesDeathTest, GrowingBlocksWorkUnderAnAddressSpaceLimit)
{
    EXPECT_EXIT(growUnderALimit(), ::testing::ExitedWithCode(0), "");
}
