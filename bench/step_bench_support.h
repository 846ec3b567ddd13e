// What the model-step benchmarks share: a population scattered at random over
// a square of the site, and a benchmark loop that steps the model once per
// iteration and reports the time per individual (per_individual).
#pragma once

#include "engine/core/model.h"
#include "engine/core/simulationsiteimp.h"
#include "toolkit/maths/random.h"

#include <benchmark/benchmark.h>

namespace StepBench {

// count individuals of the species at random points of [0, side) x [0, side),
// drawn from the process-wide generator.
inline void scatter(Vantor::SimulationSiteImp& site, Vantor::Species* species, int count, float side)
{
    for (int i = 0; i < count; ++i) {
        const kelPosition p(kelTools::randomFloat() * side, kelTools::randomFloat() * side);
        site.createIndividual(species, p, false);
    }
}

// One step per iteration; per_individual divides each by count.
inline void stepPerIndividual(benchmark::State& state, Vantor::Model& model, int count)
{
    for (auto _ : state)
        model.doStep();
    state.counters["per_individual"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace StepBench
