// adviseLargePages: asks the kernel to back a large block with huge pages.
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

namespace Vantor {

// The size of one huge page where the kernel has them.
constexpr size_t kLargePageBytes = size_t(2) << 20;

void adviseLargePages(void* block, size_t bytes);

} // namespace Vantor
