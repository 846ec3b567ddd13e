// IndividualPool: the memory of one species' individuals.
//
// A species' individuals are all of one size, and many are made and freed in
// every step. The pool cuts blocks of that size from slabs that grow with the
// population, from 4 KB up to 32 MB; a freed block is the next one given out,
// before any memory not touched yet, and no block carries an allocator's
// bookkeeping beyond the pool's own word. Once the pool holds a huge page's
// worth, its slabs are whole huge pages, mapped on their own, aligned to one,
// and ask the kernel for them (see largepages.h): random visits to a large
// population then miss the address-translation caches far less often.
//
// Every block starts with the address of its pool, and every allocation the
// individuals' own operator new makes off the pool starts with null, so that
// release() returns any such block to where it came from without knowing its
// species. The pool outlives its owner: an abandoned pool goes with its last
// block. Not locked: one thread makes and frees a species' individuals.
//
// A pool may keep room in every block after the object, for what each
// individual would otherwise take from the heap at once (its trait values):
// one block then serves an individual and its values. A pool may also pad
// its blocks to whole cache lines, so that the bytes a visit reads from
// lineStart on (an object's hot part and the room after it) take as few
// lines in every block as in the best-placed one.
#pragma once

#include "engine/population/prefetch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vantor {

class IndividualPool
{
public:
    // Blocks of objectSize bytes, aligned to 8, each followed by roomBytes
    // of room (aligned to 8). The bytes at lineStart in an object (what is
    // read of it most) start a cache line in the first block of each slab,
    // and so in every block when the block size is a multiple of the line
    // (in every other one when it is a multiple of half a line, enough for
    // what half a line holds).
    // With wholeLines, the block size is padded to a multiple of the line,
    // so that lineStart starts a line in every block.
    explicit IndividualPool(size_t objectSize, size_t roomBytes = 0, size_t lineStart = 0,
                            bool wholeLines = false);
    IndividualPool(const IndividualPool&) = delete;
    IndividualPool& operator=(const IndividualPool&) = delete;

    // Room for an object of the pool's size; raises std::bad_alloc. Inline
    // up to a new slab: a species makes one individual per birth.
    void* allocate()
    {
        char* block;
        if (mFree) {
            block = static_cast<char*>(mFree);
            mFree = *reinterpret_cast<void**>(block + kHeader);
            // The next free block names the one after it, and the next birth
            // writes all of it: fetching its lines now spares that birth a
            // wait for each (the dead were freed a while ago, and their
            // blocks have mostly left the nearer caches since).
            if (mFree)
                prefetchBlock(mFree);
        } else {
            if (size_t(mEnd - mNext) < mBlockSize)
                addSlab();
            block = mNext;
            mNext += mBlockSize;
        }
        ++mInUse;
        *reinterpret_cast<IndividualPool**>(block) = this;
        return block + kHeader;
    }
    // Room for an object of any size off every pool, for release() to free.
    static void* allocateUnpooled(size_t size);
    // Frees what allocate() or allocateUnpooled() gave; nothing for null.
    static void release(void* object)
    {
        if (!object)
            return;
        IndividualPool* pool = poolOf(object);
        if (!pool) {
            releaseUnpooled(object);
            return;
        }
        pool->give(static_cast<char*>(object) - kHeader);
    }

    // The owner is done: the pool goes now when no block is out, otherwise
    // with the last one returned.
    void abandon();

    size_t objectSize() const { return mObjectSize; }
    size_t roomBytes() const { return mRoomBytes; }
    // The bytes each block takes, header and padding included.
    size_t blockBytes() const { return mBlockSize; }
    // The room after an object this pool gave out; null for an object of
    // another pool or off every pool, and for a pool without room.
    void* roomOf(void* object) const
    {
        if (!object || mRoomBytes == 0 || poolOf(object) != this)
            return nullptr;
        return static_cast<char*>(object) + objectBytes(mObjectSize);
    }
    size_t blocksInUse() const { return mInUse; }
    // Bytes taken from the system for slabs.
    size_t slabBytes() const { return mSlabBytes; }
    // Those of them in slabs mapped on their own, which the heap's own
    // figures leave out.
    size_t mappedSlabBytes() const { return mMappedBytes; }

    static constexpr size_t kFirstSlab = size_t(4) << 10;
    static constexpr size_t kLargestSlab = size_t(32) << 20;
    static constexpr size_t kLineBytes = 64;

private:
    // The word before every object: its pool, or null off every pool.
    static constexpr size_t kHeader = sizeof(void*);
    static IndividualPool*& poolOf(void* object)
    {
        return *reinterpret_cast<IndividualPool**>(static_cast<char*>(object) - kHeader);
    }
    // The bytes an object of the size takes in a block, before its room.
    static constexpr size_t objectBytes(size_t objectSize)
    {
        return ((objectSize > kHeader ? objectSize : kHeader) + 7) / 8 * 8;
    }

    // Asks for every line of the block, for a write soon.
    VANTOR_PREFETCH_HELPER void prefetchBlock(const void* block) const
    {
        const char* first = static_cast<const char*>(block);
        const char* end = first + mBlockSize;
        const char* line =
            first - (reinterpret_cast<std::uintptr_t>(first) & (kLineBytes - 1));
        for (; line < end; line += kLineBytes)
            prefetchToWrite(line);
    }

    ~IndividualPool();
    void give(void* block)
    {
        *reinterpret_cast<void**>(static_cast<char*>(block) + kHeader) = mFree;
        mFree = block;
        --mInUse;
        if (mAbandoned && mInUse == 0)
            delete this;
    }
    static void releaseUnpooled(void* object);
    void addSlab();

    size_t mObjectSize;
    size_t mRoomBytes;
    size_t mBlockSize;
    // How far from a block's start its object's lineStart lies, within a
    // line.
    size_t mLineStart;
    struct Slab
    {
        void* memory;
        size_t bytes;
        bool mapped;
    };
    std::vector<Slab> mSlabs;
    size_t mSlabBytes = 0;
    size_t mMappedBytes = 0;
    // Free blocks, each holding the next in its first word after the header.
    void* mFree = nullptr;
    // The part of the newest slab not cut yet.
    char* mNext = nullptr;
    char* mEnd = nullptr;
    size_t mInUse = 0;
    bool mAbandoned = false;
};

} // namespace Vantor
