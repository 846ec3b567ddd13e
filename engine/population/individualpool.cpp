#include "engine/population/individualpool.h"

#include "engine/population/largepages.h"
#include "engine/population/prefetch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Vantor {

namespace {

// An allocation off every pool keeps the system allocator's alignment.
const size_t kUnpooledHeader = 2 * sizeof(void*);

} // namespace

IndividualPool::IndividualPool(size_t objectSize, size_t roomBytes, size_t lineStart,
                               bool wholeLines)
    : mObjectSize(objectSize), mRoomBytes(roundUp(roomBytes, 8)),
      mBlockSize(roundUp(kHeader + roundUp(std::max(objectSize, kHeader), 8) + mRoomBytes,
                         wholeLines ? kLineBytes : 8)),
      mLineStart((kHeader + lineStart) % kLineBytes)
{
}

IndividualPool::~IndividualPool()
{
    for (const Slab& slab : mSlabs) {
        if (slab.mapped)
            unmapBlock(slab.memory, slab.bytes);
        else
            std::free(slab.memory);
    }
}

void IndividualPool::addSlab()
{
    // Each slab adds an eighth of what the pool holds (in whole pages), so
    // that little of it lies unused and the slabs stay few. Once the pool
    // holds a huge page's worth, every slab is at least one whole huge page:
    // smaller slabs would lie in small pages, and a population of a hundred
    // thousand would then be spread over thousands of them, more than the
    // address-translation caches hold, so that nearly every visit to a random
    // individual would wait for a page walk as well as for its line.
    size_t size = roundUp(std::max(kFirstSlab, mSlabBytes / 8), kFirstSlab);
    size = std::min(size, kLargestSlab);
    if (mSlabBytes >= kLargePageBytes)
        size = std::max(size, kLargePageBytes);
    const bool mapped = size >= kLargePageBytes;
    if (mapped)
        size -= size % kLargePageBytes;
    void* memory = mapped ? mapBlock(size) : std::malloc(size);
    if (!memory)
        throw std::bad_alloc();
    try {
        mSlabs.push_back({memory, size, mapped});
    } catch (...) {
        if (mapped)
            unmapBlock(memory, size);
        else
            std::free(memory);
        throw;
    }
    mSlabBytes += size;
    if (mapped)
        mMappedBytes += size;
    // The first block starts where its object's line start falls on a
    // line; the bytes before it stay unused.
    const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
    const uintptr_t first = roundUp(start + mLineStart, kLineBytes) - mLineStart;
    mNext = static_cast<char*>(memory) + (first - start);
    mEnd = static_cast<char*>(memory) + size;
}

void* IndividualPool::allocateUnpooled(size_t size)
{
    void* memory = std::malloc(kUnpooledHeader + size);
    if (!memory)
        throw std::bad_alloc();
    void* object = static_cast<char*>(memory) + kUnpooledHeader;
    poolOf(object) = nullptr;
    return object;
}

void IndividualPool::releaseUnpooled(void* object)
{
    std::free(static_cast<char*>(object) - kUnpooledHeader);
}

void IndividualPool::abandon()
{
    mAbandoned = true;
    if (mInUse == 0)
        delete this;
}

} // namespace Vantor
