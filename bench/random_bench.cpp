// Cost of the draws made on nearly every decision of every individual.
#include "toolkit/maths/random.h"

#include <benchmark/benchmark.h>

namespace {

void uniformDraw(benchmark::State& state)
{
    kelTools::sRandomState = -12345;
    for (auto _ : state)
        benchmark::DoNotOptimize(kelTools::randomFloat());
}
BENCHMARK(uniformDraw);

void normalDraw(benchmark::State& state)
{
    kelTools::sRandomState = -12345;
    for (auto _ : state)
        benchmark::DoNotOptimize(kelTools::randomGaussian(0.0f, 1.0f));
}
BENCHMARK(normalDraw);

} // namespace
