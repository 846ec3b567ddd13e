#include "engine/population/individualpool.h"

#include "engine/population/gamete.h"
#include "engine/population/individualimp.h"
#include "engine/population/largepages.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitvalueownerimp.h"
#include "tests/engine/support/species_fixtures.h"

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
    // Past 16 MB a slab is large enough to be mapped on its own.
    EXPECT_GT(pool.mappedSlabBytes(), 0u);
    EXPECT_LT(pool.mappedSlabBytes(), pool.slabBytes());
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

// Below a huge page's worth the slabs are small ones from the heap; past it
// every slab is whole huge pages, mapped on its own, so that at any size
// all but the first two megabytes or so of blocks lie in huge pages, and the
// slabs still hold little more than the blocks.
TEST(IndividualPool, PastAHugePageEverySlabIsMappedInHugePages)
{
    const size_t size = 88;
    const size_t block = size + sizeof(void*);
    const size_t smallSlabs = kLargePageBytes + kLargePageBytes / 8;
    struct Case
    {
        size_t blockBytes;
        bool anyMapped;
    };
    const Case cases[] = {
        {size_t(1) << 20, false},
        {size_t(3) << 20, true},
        {size_t(6) << 20, true},
        {size_t(40) << 20, true},
    };
    for (const Case& c : cases) {
        PoolHolder holder(size);
        IndividualPool& pool = *holder.pool;
        const size_t count = c.blockBytes / block;
        std::vector<void*> blocks;
        for (size_t i = 0; i < count; ++i)
            blocks.push_back(pool.allocate());
        const size_t used = count * block;
        EXPECT_GE(pool.slabBytes(), used) << c.blockBytes;
        EXPECT_EQ(pool.mappedSlabBytes() > 0, c.anyMapped) << c.blockBytes;
        EXPECT_EQ(pool.mappedSlabBytes() % kLargePageBytes, 0u) << c.blockBytes;
        EXPECT_LE(pool.slabBytes() - pool.mappedSlabBytes(), smallSlabs) << c.blockBytes;
        EXPECT_LE(pool.slabBytes(), used + std::max(used / 8, kLargePageBytes) + kLargePageBytes)
            << c.blockBytes;
        for (void* b : blocks)
            IndividualPool::release(b);
    }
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

TEST(IndividualPool, EachBlockKeepsItsOwnRoomAfterTheObject)
{
    const size_t objectSize = 40, roomBytes = 20;
    PoolHolder holder(objectSize);
    auto* withRoom = new IndividualPool(objectSize, roomBytes);
    EXPECT_EQ(withRoom->roomBytes(), 24u) << "rounded up to 8";
    std::vector<char*> objects;
    for (int i = 0; i < 300; ++i)
        objects.push_back(static_cast<char*>(withRoom->allocate()));
    // Each object and its room are written in full without touching another
    // block's.
    for (size_t i = 0; i < objects.size(); ++i) {
        char* room = static_cast<char*>(withRoom->roomOf(objects[i]));
        ASSERT_EQ(room, objects[i] + objectSize) << i;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(room) % 8, 0u);
        std::memset(objects[i], int(i % 200), objectSize);
        std::memset(room, int(i % 200) + 1, withRoom->roomBytes());
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const char* room = static_cast<const char*>(withRoom->roomOf(objects[i]));
        EXPECT_EQ(objects[i][0], char(i % 200)) << i;
        EXPECT_EQ(objects[i][objectSize - 1], char(i % 200)) << i;
        EXPECT_EQ(room[0], char(i % 200 + 1)) << i;
        EXPECT_EQ(room[withRoom->roomBytes() - 1], char(i % 200 + 1)) << i;
    }
    // No room for what another pool, or no pool, gave; nor in a pool
    // without room.
    void* other = holder.pool->allocate();
    void* unpooled = IndividualPool::allocateUnpooled(objectSize);
    EXPECT_EQ(withRoom->roomOf(other), nullptr);
    EXPECT_EQ(withRoom->roomOf(unpooled), nullptr);
    EXPECT_EQ(holder.pool->roomOf(other), nullptr);
    EXPECT_EQ(withRoom->roomOf(nullptr), nullptr);
    IndividualPool::release(other);
    IndividualPool::release(unpooled);
    for (char* object : objects)
        IndividualPool::release(object);
    withRoom->abandon();
}

namespace {

void giveValues(SpeciesImp& species, IndividualImp* individual)
{
    for (Trait* trait : species.getAllTraits())
        individual->addTraitValue(trait);
}

// True when the value lies in the individual's own pool block.
bool inOwnBlock(IndividualImp* individual, Trait* trait, const IndividualPool& pool)
{
    const auto* value = reinterpret_cast<const char*>(individual->getTraitValue(trait));
    const auto* start = reinterpret_cast<const char*>(individual);
    return value >= start && value < start + pool.objectSize() + pool.roomBytes();
}

} // namespace

TEST(IndividualPool, AnIndividualsValuesShareItsBlockWhileTheyFit)
{
    auto species = std::make_unique<SpeciesImp>("Vole");
    Trait* energy = SpeciesFixtures::addQuantTrait(*species, "Energy", 5.0f, false);
    Trait* size = SpeciesFixtures::addQuantTrait(*species, "Size", 2.0f, false);
    IndividualPool& twoTraits = species->individualPool();
    EXPECT_EQ(twoTraits.roomBytes(), TraitValueOwnerImp::valueRoomFor(2));

    IndividualImp* early = species->makeIndividual();
    giveValues(*species, early);
    EXPECT_TRUE(inOwnBlock(early, energy, twoTraits));
    EXPECT_TRUE(inOwnBlock(early, size, twoTraits));
    ASSERT_TRUE(early->setQuantTraitValue(energy, 7.0f));
    ASSERT_TRUE(early->setQuantTraitValue(size, 3.0f));

    // A third trait: new individuals come from a pool with room for three,
    // and one made before keeps its values when they outgrow its room.
    Trait* age = SpeciesFixtures::addQuantTrait(*species, "Age", 0.0f, false);
    IndividualPool& threeTraits = species->individualPool();
    EXPECT_NE(&threeTraits, &twoTraits);
    EXPECT_EQ(threeTraits.roomBytes(), TraitValueOwnerImp::valueRoomFor(3));
    IndividualImp* late = species->makeIndividual();
    giveValues(*species, late);
    EXPECT_TRUE(inOwnBlock(late, energy, threeTraits));
    EXPECT_TRUE(inOwnBlock(late, size, threeTraits));
    EXPECT_TRUE(inOwnBlock(late, age, threeTraits));
    early->addTraitValue(age);
    ASSERT_TRUE(early->setQuantTraitValue(age, 1.0f));
    EXPECT_FALSE(inOwnBlock(early, age, twoTraits));
    EXPECT_EQ(early->getQuantTraitValue(energy), 7.0f);
    EXPECT_EQ(early->getQuantTraitValue(size), 3.0f);
    EXPECT_EQ(early->getQuantTraitValue(age), 1.0f);

    // A gamete of the individuals' size shares the pool and its room.
    IndividualImp* gamete = species->makeGamete();
    giveValues(*species, gamete);
    EXPECT_TRUE(inOwnBlock(gamete, energy, threeTraits));

    // Individuals of both pools go, before and after their species.
    delete early;
    delete gamete;
    species.reset();
    delete late;
}

// The species keeps its pool while its number of traits stays, and every
// change of that number, up or down, gives births a pool with room for the
// new number: a pool kept past a change would give too little room or none.
TEST(IndividualPool, EachNumberOfTraitsGetsAPoolWithRoomForIt)
{
    auto species = std::make_unique<SpeciesImp>("Vole");
    const struct {
        const char* change;
        const char* added;   // the trait added, if any
        const char* removed; // the trait removed, if any
        size_t traits;
    } steps[] = {
        {"none yet", nullptr, nullptr, 0},
        {"a first", "Energy", nullptr, 1},
        {"a second", "Size", nullptr, 2},
        {"one less", nullptr, "Energy", 1},
        {"none left", nullptr, "Size", 0},
        {"one again", "Age", nullptr, 1},
    };
    std::vector<IndividualImp*> made;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        if (step.added)
            SpeciesFixtures::addQuantTrait(*species, step.added, 1.0f, false);
        if (step.removed)
            species->removeTrait(kelString(step.removed));
        ASSERT_EQ(species->getAllTraits().size(), step.traits);
        IndividualPool& pool = species->individualPool();
        EXPECT_EQ(pool.roomBytes(), TraitValueOwnerImp::valueRoomFor(step.traits));
        EXPECT_EQ(&species->individualPool(), &pool);
        const size_t inUse = pool.blocksInUse();
        made.push_back(species->makeIndividual());
        EXPECT_EQ(pool.blocksInUse(), inUse + 1);
        EXPECT_EQ(pool.roomOf(made.back()) != nullptr, step.traits > 0);
    }
    for (IndividualImp* individual : made)
        delete individual;
}

// What a visit reads of an object starts a cache line, or half a line into
// one (where the block size is a multiple of half a line), in small slabs
// and in the large mapped ones alike; a species' individuals are laid out so.
TEST(IndividualPool, TheBytesReadMostFitInOneCacheLine)
{
    auto* pool = new IndividualPool(88, 0, 16);
    std::vector<void*> blocks;
    // About 19 MB of blocks of 96 bytes: the later slabs are mapped.
    for (int i = 0; i < 200000; ++i) {
        blocks.push_back(pool->allocate());
        const auto start = reinterpret_cast<std::uintptr_t>(blocks.back()) + 16;
        ASSERT_EQ(start % 32, 0u) << "block " << i;
    }
    EXPECT_GT(pool->mappedSlabBytes(), 0u);
    for (void* block : blocks)
        IndividualPool::release(block);
    pool->abandon();

    SpeciesImp species("Vole");
    std::vector<std::unique_ptr<IndividualImp>> individuals;
    for (int i = 0; i < 100; ++i) {
        individuals.emplace_back(species.makeIndividual());
        const auto start = reinterpret_cast<std::uintptr_t>(individuals.back()->stepBytes());
        EXPECT_LE(start % 64 + IndividualImp::kStepBytes, 64u) << "individual " << i;
    }
}

// Padded to whole lines, a pool's blocks start their hot bytes on a line in
// every block, small slabs and mapped ones alike, and still hold object and
// room apart from the next block; unpadded, only the size rounded to 8.
TEST(IndividualPool, BlocksOfWholeLinesStartTheHotBytesOnALine)
{
    struct Case
    {
        size_t object;
        size_t room;
        size_t lineStart;
        size_t padded;
        size_t unpadded;
    };
    const Case cases[] = {
        {88, 0, 16, 128, 96},   {88, 32, 16, 128, 128}, {88, 56, 16, 192, 152},
        {88, 80, 16, 192, 176}, {88, 104, 16, 256, 200}, {40, 20, 0, 128, 72},
    };
    for (const Case& c : cases) {
        auto* unpadded = new IndividualPool(c.object, c.room, c.lineStart);
        EXPECT_EQ(unpadded->blockBytes(), c.unpadded) << "room " << c.room;
        unpadded->abandon();
        auto* pool = new IndividualPool(c.object, c.room, c.lineStart, true);
        EXPECT_EQ(pool->blockBytes(), c.padded) << "room " << c.room;
        std::vector<char*> blocks;
        // Enough blocks (over 20 MB) for the later slabs to be mapped.
        const int count = int((size_t(20) << 20) / c.padded) + 1000;
        for (int i = 0; i < count; ++i) {
            blocks.push_back(static_cast<char*>(pool->allocate()));
            const auto start = reinterpret_cast<std::uintptr_t>(blocks.back()) + c.lineStart;
            ASSERT_EQ(start % IndividualPool::kLineBytes, 0u) << "room " << c.room << " block " << i;
            if (c.room > 0) {
                ASSERT_EQ(static_cast<char*>(pool->roomOf(blocks.back())),
                          blocks.back() + (c.object + 7) / 8 * 8);
            }
        }
        EXPECT_GT(pool->mappedSlabBytes(), 0u);
        std::sort(blocks.begin(), blocks.end());
        for (size_t i = 1; i < blocks.size(); ++i)
            ASSERT_GE(size_t(blocks[i] - blocks[i - 1]), c.object + c.room) << "room " << c.room;
        for (char* block : blocks)
            IndividualPool::release(block);
        pool->abandon();
    }
}

// A species whose individuals hold values makes them in blocks of whole
// lines: each individual's step data starts a line, and two values lie in
// the line after it.
TEST(IndividualPool, AnIndividualsStepDataAndTwoValuesTakeTwoLines)
{
    SpeciesImp species("Vole");
    Trait* energy = SpeciesFixtures::addQuantTrait(species, "Energy", 5.0f, false);
    Trait* size = SpeciesFixtures::addQuantTrait(species, "Size", 2.0f, false);
    std::vector<std::unique_ptr<IndividualImp>> individuals;
    for (int i = 0; i < 100; ++i) {
        individuals.emplace_back(species.makeIndividual());
        IndividualImp& individual = *individuals.back();
        individual.addTraitValue(energy);
        individual.addTraitValue(size);
        individual.setQuantTraitValue(size, 2.0f);
        const auto step = reinterpret_cast<std::uintptr_t>(individual.stepBytes());
        EXPECT_EQ(step % 64, 0u) << "individual " << i;
        const auto value = reinterpret_cast<std::uintptr_t>(individual.getTraitValue(size));
        ASSERT_NE(value, 0u);
        EXPECT_LT(value + sizeof(float), step + 128) << "individual " << i;
        EXPECT_FLOAT_EQ(individual.getQuantTraitValue(size), 2.0f);
    }
}
