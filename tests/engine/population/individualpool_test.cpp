#include "engine/population/individualpool.h"

#include "engine/population/gamete.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

using namespace Vantor;

namespace {

// The pool is deleted by abandon(), never by its owner directly.
struct PoolHolder
{
    explicit PoolHolder(size_t size) : pool(new IndividualPool(size)) {}
    ~PoolHolder() { pool->abandon(); }
    IndividualPool* pool;
};

// A kind of individual larger than the species' blocks.
struct LargerIndividual : IndividualImp
{
    using IndividualImp::IndividualImp;
    double extra[4] = {};
};

} // namespace

// Enough blocks to pass from small slabs to large ones: every block is
// distinct, aligned, keeps what is written into it, and the slabs hold
// little more than the blocks.
TEST(IndividualPool, BlocksStayDistinctAcrossSlabsAndAreReused)
{
    const size_t size = 80;
    PoolHolder holder(size);
    IndividualPool& pool = *holder.pool;
    std::vector<unsigned char*> blocks;
    const int count = 300000; // 26 MB of blocks: slabs of the largest size come in
    for (int i = 0; i < count; ++i) {
        auto* block = static_cast<unsigned char*>(pool.allocate());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u);
        std::memset(block, i & 0xff, size);
        blocks.push_back(block);
    }
    EXPECT_EQ(pool.blocksInUse(), size_t(count));
    const size_t used = size_t(count) * (size + sizeof(void*));
    EXPECT_GE(pool.slabBytes(), used);
    EXPECT_LE(pool.slabBytes(), used + used / 8 + IndividualPool::kLargestSlab);
    std::vector<unsigned char*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_GE(sorted[i] - sorted[i - 1], std::ptrdiff_t(size));
    for (int i = 0; i < count; i += 997) {
        for (size_t b = 0; b < size; ++b)
            ASSERT_EQ(blocks[size_t(i)][b], i & 0xff) << i;
    }

    // Freed blocks come back, the last freed first, before any new slab.
    const size_t slabs = pool.slabBytes();
    IndividualPool::release(blocks[10]);
    IndividualPool::release(blocks[20]);
    EXPECT_EQ(pool.blocksInUse(), size_t(count - 2));
    EXPECT_EQ(pool.allocate(), blocks[20]);
    EXPECT_EQ(pool.allocate(), blocks[10]);
    EXPECT_EQ(pool.slabBytes(), slabs);
    for (unsigned char* block : blocks)
        IndividualPool::release(block);
    EXPECT_EQ(pool.blocksInUse(), 0u);
    IndividualPool::release(nullptr);
}

// Run under valgrind, these leave nothing behind and touch nothing freed.
TEST(IndividualPool, AnAbandonedPoolGoesWithItsLastBlock)
{
    auto* pool = new IndividualPool(32);
    void* a = pool->allocate();
    void* b = pool->allocate();
    void* unpooled = IndividualPool::allocateUnpooled(200);
    std::memset(unpooled, 1, 200);
    pool->abandon();
    IndividualPool::release(a);
    IndividualPool::release(unpooled);
    IndividualPool::release(b);

    auto* empty = new IndividualPool(32);
    IndividualPool::release(empty->allocate());
    empty->abandon();
}

TEST(IndividualPool, IndividualsComeFromTheirSpeciesPoolAndOutliveIt)
{
    auto species = std::make_unique<SpeciesImp>("Vole");
    IndividualPool& pool = species->individualPool();
    EXPECT_EQ(&species->individualPool(), &pool);
    EXPECT_EQ(pool.objectSize(), sizeof(IndividualImp));

    Individual* first = new (pool) IndividualImp(species.get());
    auto* second = new (pool) IndividualImp(species.get());
    EXPECT_EQ(pool.blocksInUse(), 2u);
    // Made any other way, or larger than the pool's blocks, off the pool.
    auto plain = std::make_unique<IndividualImp>(species.get());
    Individual* larger = new (pool) LargerIndividual(species.get());
    EXPECT_EQ(pool.blocksInUse(), 2u);
    // A kind of the same size shares the blocks.
    Individual* gamete = new (pool) Gamete(species.get());
    EXPECT_EQ(pool.blocksInUse(), 3u);

    // Deleted through the published base, a block goes back to the pool.
    delete first;
    delete gamete;
    EXPECT_EQ(pool.blocksInUse(), 1u);
    delete larger;
    EXPECT_EQ(pool.blocksInUse(), 1u);

    // The species goes first; its last individual takes the pool with it.
    species.reset();
    delete second;
}
