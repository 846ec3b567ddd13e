// One tick of the application's step timer while ten registered models are
// idle: the cost the 1 ms timer adds to the main thread between steps.
// Needs a display (the application object sets up the web engine):
//   xvfb-run -a build/bench/step_loop_bench
#include "bench/benchprogram.h"
#include "engine/core/model.h"

namespace {

// Ten idle models, registered once for every run.
void addIdleModels(nuvelo::NuveloApp& app)
{
    for (int i = 0; i < 10; ++i) {
        auto* model = new Vantor::Model();
        kelStringVector errors;
        model->loadModel(KEL_TEST_DATA_DIR "/app/models/one_site.xml", &errors);
        app.addModel(kelString("Model") + kelString::number(i), model, false);
    }
}

void BM_IdleStepTimerTick(benchmark::State& state)
{
    nuvelo::NuveloApp& app = BenchProgram::get().app();
    static const bool added = (addIdleModels(app), true);
    (void)added;
    for (auto _ : state)
        app.onStepTimer(false);
}
BENCHMARK(BM_IdleStepTimerTick);

} // namespace

int main(int argc, char** argv) { return runProgramBenchmarks(argc, argv); }
