// The machine's cost of one load from a random address in a block of the
// given size, each load waiting on the one before (as a removal waits on the
// individual before it can find its grid entry). The engine's benchmarks at
// large populations read blocks of these sizes at random points, so this
// tells how much of their growth with the population the memory itself
// explains (bytes: 64 kB, 1 MB, 16 MB, 128 MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

void dependentLoad(benchmark::State& state)
{
    const size_t lines = size_t(state.range(0)) / 64;
    // One cycle through every line in a random order, so that the
    // processor can neither guess the next address nor find it cached.
    std::vector<size_t> order(lines);
    std::iota(order.begin(), order.end(), size_t(0));
    std::shuffle(order.begin() + 1, order.end(), std::mt19937_64(2026));
    struct alignas(64) Line
    {
        size_t next;
    };
    std::vector<Line> block(lines);
    for (size_t i = 0; i < lines; ++i)
        block[order[i]].next = order[(i + 1) % lines];
    size_t at = 0;
    for (auto _ : state) {
        at = block[at].next;
        benchmark::DoNotOptimize(at);
    }
}
BENCHMARK(dependentLoad)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Arg(128 << 20);

} // namespace
