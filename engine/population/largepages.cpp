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

size_t roundUp(size_t bytes, size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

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

void* mapGrowingBlock(size_t bytes)
{
    return mapSpan(spanFor(bytes), mappedBytes(bytes));
}

void* growBlock(void* block, size_t oldBytes, size_t newBytes)
{
    const size_t oldSpan = spanFor(oldBytes);
    const size_t newSpan = spanFor(newBytes);
    if (newSpan == oldSpan)
        return openPages(block, mappedBytes(oldBytes), mappedBytes(newBytes)) ? block : nullptr;
    if (newSpan < oldSpan)
        return block;
    // Past its reserve the block is opened throughout and moves as a whole.
    if (!openPages(block, mappedBytes(oldBytes), oldSpan))
        return nullptr;
    void* moved = mremap(block, oldSpan, newSpan, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        return nullptr;
    adviseLargePages(moved, newSpan);
    return moved;
}

void unmapGrowingBlock(void* block, size_t bytes)
{
    if (block)
        munmap(block, spanFor(bytes));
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

void* mapGrowingBlock(size_t bytes)
{
    return mapBlock(bytes);
}

void* growBlock(void* block, size_t oldBytes, size_t newBytes)
{
    void* grown = std::realloc(block, mappedBytes(newBytes));
    if (grown && newBytes > oldBytes)
        std::memset(static_cast<char*>(grown) + oldBytes, 0, mappedBytes(newBytes) - oldBytes);
    return grown;
}

void unmapGrowingBlock(void* block, size_t bytes)
{
    unmapBlock(block, bytes);
}

#endif

} // namespace Vantor
