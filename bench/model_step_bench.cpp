// Cost of one model step per individual, for populations of 1,000, 10,000
// and 100,000 individuals of one species on one site. The species and
// individuals are the engine's test stand-ins until the real ones land, so
// this measures the step's own machinery (dead-list sweep, action-array
// shuffle, the behaviour and ageing passes) rather than any rule.
#include "engine/core/model.h"
#include "engine/core/simulationdata.h"
#include "tests/engine/support/model_doubles.h"
#include "toolkit/maths/random.h"

#include <benchmark/benchmark.h>

namespace {

void modelStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    Vantor::Model model;
    model.addModelSite(new ModelDoubles::TestModelSiteImp("A", true));
    auto* species = new EngineDoubles::TestSpecies("Fish");
    model.addSpecies(species);
    model.createSimulationData(true);
    kelTools::sRandomState = -12345;
    Vantor::SimulationSiteImp* site = model.getSimulationData()->getSimulationSite("A");
    for (int i = 0; i < count; ++i) {
        const kelPosition p(kelTools::randomFloat() * 10.f, kelTools::randomFloat() * 10.f);
        site->createIndividual(species, p, false);
    }
    for (auto _ : state)
        model.doStep();
    state.counters["per_individual"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(modelStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
