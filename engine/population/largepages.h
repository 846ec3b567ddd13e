// adviseLargePages: asks the kernel to back a large block with huge pages;
// mapBlock and its fellows: blocks mapped on their own, aligned for huge
// pages, and blocks that grow in place.
//
// The individual pools' slabs and the individual grid's block are large,
// touched all over in every step and freshly filled while a population
// grows: with pages of 4 KB each page costs a fault and a translation-cache
// miss. Where the kernel offers huge pages on request, asking for them for
// such a block cuts both; elsewhere, and for a block too small to hold one,
// nothing happens. Only the whole pages inside the block are named, so any
// block from the allocator may be passed.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace Vantor {

// The least multiple of unit (not 0) that is at least size.
constexpr size_t roundUp(size_t size, size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

// The size of one huge page where the kernel has them.
constexpr size_t kLargePageBytes = size_t(2) << 20;

void adviseLargePages(void* block, size_t bytes);

// A block of at least bytes, mapped on its own, zero-filled; null when the
// system has no room. It starts at a huge page's boundary and is advised as
// above, so that each whole huge page in it can be one (the allocator's
// blocks are not aligned so). Given back with the size it was asked for.
void* mapBlock(size_t bytes);
void unmapBlock(void* block, size_t bytes);
// A block that grows, mapped on its own like the above, zero-filled, and
// given back when the object goes. It grows in place into address space set
// aside behind it (nothing is copied, and no page moves, which would make
// every processor drop its cached translations); the room added costs
// nothing until first written. Where the system refuses to set so much aside
// (a limit on the process's address space), the block takes a span of its
// own size and, once that is full, its pages move as a whole to a larger
// one: the page tables move, the contents are not copied. Nothing is mapped
// before the first resize.
class GrowingBlock
{
public:
    GrowingBlock() = default;
    GrowingBlock(const GrowingBlock&) = delete;
    GrowingBlock& operator=(const GrowingBlock&) = delete;
    ~GrowingBlock() { release(); }

    void* data() const { return mBlock; }
    // The bytes asked for last (0 before the first resize).
    size_t bytes() const { return mBytes; }
    // Room for at least bytes, contents kept; asking for less changes
    // nothing. False, with the block as it was, when the system has no room.
    bool resize(size_t bytes);
    void release();

private:
    void* mBlock = nullptr;
    size_t mBytes = 0;
    // The bytes open (readable and writable) and the span set aside.
    size_t mOpened = 0;
    size_t mSpan = 0;
};

// What a block asked for with bytes takes.
size_t mappedBytes(size_t bytes);

// A standard allocator whose blocks are advised as above before anything is
// written to them, so that a container's large block (and the copy into it
// when the container grows) is laid in huge pages where the kernel has them.
template <typename T>
struct LargePageAllocator
{
    using value_type = T;
    LargePageAllocator() = default;
    template <typename U>
    LargePageAllocator(const LargePageAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        void* block = std::malloc(bytes);
        if (!block)
            throw std::bad_alloc();
        adviseLargePages(block, bytes);
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { std::free(block); }
    template <typename U>
    bool operator==(const LargePageAllocator<U>&) const
    {
        return true;
    }
    template <typename U>
    bool operator!=(const LargePageAllocator<U>&) const
    {
        return false;
    }
};

} // namespace Vantor
