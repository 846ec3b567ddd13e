// Loading the sample lab (tests/data/app/demo_lab) up to "ExperimentLoaded":
// the time a student waits between choosing a section and seeing it, here
// without views. Needs a display (the application object sets up the web
// engine):
//   xvfb-run -a build/bench/lab_load_bench
#include "app/top/experimentloader.h"
#include "app/top/nuveloprogram.h"
#include "toolkit/io/kelfileutils.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The application object is the process's one Qt application: made on the
// first run on a copy of the sample's base folder and kept for the others.
struct BenchApp
{
    BenchApp()
    {
        QDir(folder.path()).mkpath("bin");
        QDir(folder.path()).mkpath("home");
        kelFileUtils::copyFolder(KEL_TEST_DATA_DIR "/app/demo_lab/labs",
                                 kelString::fromQString(folder.path() + "/labs"), true);
        qputenv("HOME", (folder.path() + "/home").toUtf8());
        program = (folder.path() + "/bin/bench").toUtf8();
        argv[0] = program.data();
        app = std::make_unique<nuvelo::NuveloProgram>(argc, argv);
        app->stepTimer().stop();
        modulePath = kelString::fromQString(folder.path() + "/labs/demo_lab");
    }
    QTemporaryDir folder;
    QByteArray program;
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<nuvelo::NuveloApp> app;
    kelString modulePath;
};

void BM_LoadSampleLab(benchmark::State& state)
{
    static BenchApp* bench = new BenchApp();
    for (auto _ : state) {
        nuvelo::ExperimentLoader loader;
        benchmark::DoNotOptimize(loader.load(bench->modulePath, "Section_0", false));
        state.PauseTiming();
        bench->app->deleteRetiredModels();
        state.ResumeTiming();
    }
}
// The process keeps one application, so each run follows all earlier loads:
// what a lab leaves behind shows as a later run's slower loads.
BENCHMARK(BM_LoadSampleLab)->Name("BM_LoadSampleLab/first100")->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSampleLab)->Name("BM_LoadSampleLab/next1000")->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSampleLab)->Unit(benchmark::kMillisecond);

} // namespace
