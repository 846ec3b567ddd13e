// One tick of the application's step timer while ten registered models are
// idle: the cost the 1 ms timer adds to the main thread between steps.
// Needs a display (the application object sets up the web engine):
//   xvfb-run -a build/bench/step_loop_bench
#include "app/top/nuveloprogram.h"
#include "engine/core/model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The application object is the process's one Qt application and sets up the
// web engine once: it is made on the first run and kept for the others.
struct BenchApp
{
    BenchApp()
    {
    QTemporaryDir& base = folder;
    QDir(base.path()).mkpath("labs");
    QDir(base.path()).mkpath("bin");
    QDir(base.path()).mkpath("home");
    QFile props(base.path() + "/labs/kelProps.xml");
    props.open(QIODevice::WriteOnly);
    props.write("<Properties/>");
    props.close();
    qputenv("HOME", (base.path() + "/home").toUtf8());
    program = (base.path() + "/bin/bench").toUtf8();
    argv[0] = program.data();
    app = std::make_unique<nuvelo::NuveloProgram>(argc, argv);
    app->stepTimer().stop();
    for (int i = 0; i < 10; ++i) {
        auto* model = new Vantor::Model();
        kelStringVector errors;
        model->loadModel(KEL_TEST_DATA_DIR "/app/models/one_site.xml", &errors);
        app->addModel(kelString("Model") + kelString::number(i), model, false);
    }
    }
    QTemporaryDir folder;
    QByteArray program;
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<nuvelo::NuveloApp> app;
};

void BM_IdleStepTimerTick(benchmark::State& state)
{
    static BenchApp* bench = new BenchApp();
    for (auto _ : state)
        bench->app->onStepTimer(false);
}
BENCHMARK(BM_IdleStepTimerTick);

} // namespace
