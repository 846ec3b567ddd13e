// Loading the sample lab (tests/data/app/demo_lab) up to "ExperimentLoaded":
// the time a student waits between choosing a section and seeing it, here
// without views. Needs a display (the application object sets up the web
// engine):
//   xvfb-run -a build/bench/lab_load_bench
#include "app/top/experimentloader.h"
#include "bench/benchprogram.h"

namespace {

void BM_LoadSampleLab(benchmark::State& state)
{
    BenchProgram& bench = BenchProgram::get();
    const kelString modulePath = kelString::fromQString(bench.root() + "/labs/demo_lab");
    for (auto _ : state) {
        nuvelo::ExperimentLoader loader;
        benchmark::DoNotOptimize(loader.load(modulePath, "Section_0", false));
        state.PauseTiming();
        bench.app().deleteRetiredModels();
        state.ResumeTiming();
    }
}
// The process keeps one application, so each run follows all earlier loads:
// what a lab leaves behind shows as a later run's slower loads.
BENCHMARK(BM_LoadSampleLab)->Name("BM_LoadSampleLab/first100")->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSampleLab)->Name("BM_LoadSampleLab/next1000")->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSampleLab)->Unit(benchmark::kMillisecond);

} // namespace

// The process keeps one application on a copy of the sample's base folder.
int main(int argc, char** argv) { return runProgramBenchmarks(argc, argv, KEL_TEST_DATA_DIR "/app/demo_lab/labs"); }
