// The demo lab's figures: how long a student waits for the window, and what a
// step of the meadow costs.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/demo_lab_bench
// BM_WindowOpens starts the real program on a copy of the demo content (as
// run.sh does) and stops the clock when the lab window is on the display;
// BM_MeadowStep steps the lab's model headless.
#include "engine/core/model.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/maths/random.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

bool windowShown(const QString& title)
{
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--name", title});
    return search.waitForFinished(5000) && search.exitCode() == 0 &&
           !search.readAllStandardOutput().trimmed().isEmpty();
}

void BM_WindowOpens(benchmark::State& state)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("bin");
    QDir(folder.path()).mkpath("home");
    kelFileUtils::copyFolder(KEL_DEMO_DIR "/labs", kelString::fromQString(folder.path() + "/labs"), true);
    QFile::link(KEL_NUVELO_BIN, folder.path() + "/bin/nuvelo");
    QFile::copy(KEL_TEST_DATA_DIR "/../../app/ui/windowtitlebar_icon32.png",
                folder.path() + "/bin/windowtitlebar_icon32.png");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", folder.path() + "/home");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer clock;
        clock.start();
        program.start(folder.path() + "/bin/nuvelo", QStringList());
        bool shown = false;
        while (!(shown = windowShown("Meadow")) && clock.elapsed() < 30000 &&
               program.state() != QProcess::NotRunning)
            QThread::msleep(5);
        state.SetIterationTime(clock.elapsed() / 1000.0);
        if (!shown)
            state.SkipWithError("the lab window did not open");
        program.kill();
        program.waitForFinished(5000);
    }
}
BENCHMARK(BM_WindowOpens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MeadowStep(benchmark::State& state)
{
    Vantor::Model model;
    kelTools::sRandomState = -77;
    kelStringVector errors;
    if (!model.loadModel(KEL_DEMO_DIR "/labs/meadow/Meadow/model.xml", &errors)) {
        state.SkipWithError("the meadow model did not load");
        return;
    }
    int steps = 0;
    for (auto _ : state) {
        // The lab is reset every 300 steps, as a class would.
        if (++steps % 300 == 0) {
            state.PauseTiming();
            model.reset();
            state.ResumeTiming();
        }
        model.doStep();
    }
}
BENCHMARK(BM_MeadowStep)->Unit(benchmark::kMicrosecond);

} // namespace
