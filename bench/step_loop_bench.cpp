// One tick of the application's step timer while ten registered models are
// idle: the cost the 1 ms timer adds to the main thread between steps.
// Needs a display (the application object sets up the web engine):
//   xvfb-run -a build/bench/step_loop_bench
#include "app/core/nuveloapp.h"
#include "engine/core/model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_IdleStepTimerTick(benchmark::State& state)
{
    QTemporaryDir base;
    QDir(base.path()).mkpath("labs");
    QDir(base.path()).mkpath("bin");
    QDir(base.path()).mkpath("home");
    QFile props(base.path() + "/labs/kelProps.xml");
    props.open(QIODevice::WriteOnly);
    props.write("<Properties/>");
    props.close();
    qputenv("HOME", (base.path() + "/home").toUtf8());
    QByteArray program = (base.path() + "/bin/bench").toUtf8();
    int argc = 1;
    char* argv[] = {program.data(), nullptr};
    nuvelo::NuveloApp app(argc, argv);
    app.stepTimer().stop();
    for (int i = 0; i < 10; ++i) {
        auto* model = new Vantor::Model();
        kelStringVector errors;
        model->loadModel(KEL_TEST_DATA_DIR "/app/models/one_site.xml", &errors);
        app.addModel(kelString("Model") + kelString::number(i), model, false);
    }
    for (auto _ : state)
        app.onStepTimer(false);
}
BENCHMARK(BM_IdleStepTimerTick);

} // namespace
