#include "engine/population/largepages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Vantor {

void adviseLargePages(void* block, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!block || bytes < kLargePageBytes)
        return;
    const uintptr_t page = 4096;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
    // Advice only: a kernel without huge pages refuses it and nothing changes.
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

namespace {

constexpr size_t kPageBytes = 4096;

} // namespace

size_t mappedBytes(size_t bytes)
{
    return roundUp(std::max<size_t>(bytes, 1), kPageBytes);
}

#if defined(__linux__)

namespace {

// Address space set aside for a block to grow into, so that growing only
// opens pages already reserved: moving a block's pages instead would make
// every processor drop its cached translations. Reserved address space
// takes neither memory nor commit charge until opened.
constexpr size_t kReservedBytes = size_t(1) << 30;

size_t spanFor(size_t bytes)
{
    return std::max(mappedBytes(bytes), kReservedBytes);
}

bool openPages(void* block, size_t from, size_t to)
{
    if (to <= from)
        return true;
    char* start = static_cast<char*>(block) + from;
    return mprotect(start, to - from, PROT_READ | PROT_WRITE) == 0;
}

// A span aligned to a huge page, closed (no access) throughout.
void* reserveAligned(size_t span)
{
    const size_t padded = span + kLargePageBytes;
    void* mapped = mmap(nullptr, padded, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                        -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    // The pages before the aligned start and after its end go back.
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t first = roundUp(start, kLargePageBytes);
    if (first > start)
        munmap(mapped, first - start);
    if (start + padded > first + span)
        munmap(reinterpret_cast<void*>(first + span), start + padded - (first + span));
    return reinterpret_cast<void*>(first);
}

// A span as above whose first opened bytes are open, advised throughout.
void* mapSpan(size_t span, size_t opened)
{
    void* block = reserveAligned(span);
    if (!block)
        return nullptr;
    if (!openPages(block, 0, opened)) {
        munmap(block, span);
        return nullptr;
    }
    adviseLargePages(block, span);
    return block;
}

} // namespace

void* mapBlock(size_t bytes)
{
    return mapSpan(mappedBytes(bytes), mappedBytes(bytes));
}

void unmapBlock(void* block, size_t bytes)
{
    if (block)
        munmap(block, mappedBytes(bytes));
}

namespace {

// What a growing block of bytes opens: whole pages, and whole huge pages once
// it holds one. A huge page only partly open is laid in small pages, and they
// stay small after the block grows past it, so a block that grew by steps of
// any size would otherwise keep a stretch of small pages at every step's end
// (each visit there an address-translation miss). Room opened and not yet
// written takes no memory.
size_t openedFor(size_t bytes)
{
    const size_t pages = mappedBytes(bytes);
    return pages >= kLargePageBytes ? roundUp(pages, kLargePageBytes) : pages;
}

} // namespace

bool GrowingBlock::resize(size_t bytes)
{
    const size_t opened = openedFor(bytes);
    if (mBlock && opened <= mOpened) {
        mBytes = std::max(mBytes, bytes);
        return true;
    }
    if (!mBlock) {
        // A span of the block's own size (in whole huge pages) when the
        // system will not set the usual reserve aside.
        size_t span = spanFor(bytes);
        void* block = mapSpan(span, opened);
        if (!block) {
            span = roundUp(opened, kLargePageBytes);
            block = mapSpan(span, opened);
        }
        if (!block)
            return false;
        mBlock = block;
        mSpan = span;
    } else if (opened <= mSpan) {
        if (!openPages(mBlock, mOpened, opened))
            return false;
    } else {
        // Past its span the block is opened throughout, so that it is one
        // mapping, and moves as a whole to a larger span: the usual reserve,
        // or half as much again as it has when that is refused.
        if (!openPages(mBlock, mOpened, mSpan))
            return false;
        mOpened = mSpan;
        size_t span = spanFor(bytes);
        void* moved = mremap(mBlock, mSpan, span, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) {
            span = roundUp(std::max(opened, mSpan + mSpan / 2), kLargePageBytes);
            moved = mremap(mBlock, mSpan, span, MREMAP_MAYMOVE);
        }
        if (moved == MAP_FAILED)
            return false;
        adviseLargePages(moved, span);
        mBlock = moved;
        mSpan = span;
        mOpened = span;
    }
    mOpened = std::max(mOpened, opened);
    mBytes = bytes;
    return true;
}

void GrowingBlock::release()
{
    if (mBlock)
        munmap(mBlock, mSpan);
    mBlock = nullptr;
    mBytes = mOpened = mSpan = 0;
}

#else

void* mapBlock(size_t bytes)
{
    return std::calloc(mappedBytes(bytes), 1);
}

void unmapBlock(void* block, size_t)
{
    std::free(block);
}

bool GrowingBlock::resize(size_t bytes)
{
    const size_t opened = mappedBytes(bytes);
    if (opened > mOpened) {
        void* grown = std::realloc(mBlock, opened);
        if (!grown)
            return false;
        std::memset(static_cast<char*>(grown) + mOpened, 0, opened - mOpened);
        mBlock = grown;
        mOpened = mSpan = opened;
    }
    mBytes = std::max(mBytes, bytes);
    return true;
}

void GrowingBlock::release()
{
    std::free(mBlock);
    mBlock = nullptr;
    mBytes = mOpened = mSpan = 0;
}

#endif

} // namespace Vantor
