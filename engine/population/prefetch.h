// Helpers that ask the processor for memory ahead of its use.
//
// To the optimiser a function that only reads memory and prefetches has no
// effect: where such a helper is not inlined into its caller, the call is
// dropped as dead code, and nothing is fetched. Helpers that wrap prefetches
// are therefore always inlined.
#pragma once

#if defined(__GNUC__)
#define VANTOR_PREFETCH_HELPER inline __attribute__((always_inline))
#else
#define VANTOR_PREFETCH_HELPER inline
#endif

namespace Vantor {

// The cache line at the address, to be read soon; nothing on a compiler
// without the hint.
VANTOR_PREFETCH_HELPER void prefetchToRead(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address, 0);
#else
    (void)address;
#endif
}

// The cache line at the address, to be written soon.
VANTOR_PREFETCH_HELPER void prefetchToWrite(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address, 1);
#else
    (void)address;
#endif
}

} // namespace Vantor
