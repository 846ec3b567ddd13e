// The demo lab's figures: how long a student waits for the meadow, and what a
// step of the meadow costs.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/demo_lab_bench
// BM_WindowOpens starts the real program on a copy of the demo content (as
// run.sh does) and stops the clock when the lab window shows the meadow: the
// window is grabbed from the display until the grass colour covers a good
// part of it (a window that is up but not yet painted is black or blank).
// The grabs are a few milliseconds apart, which bounds the clock's precision.
// BM_MeadowStep steps the lab's model headless.
#include "bench/qtbenchmain.h"
#include "engine/core/model.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/maths/random.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The lab's grass colour (its interface file gives it as 0.55, 0.78, 0.38).
bool isGrass(QRgb pixel)
{
    return std::abs(qRed(pixel) - 140) <= 3 && std::abs(qGreen(pixel) - 199) <= 3 &&
           std::abs(qBlue(pixel) - 97) <= 3;
}

// The visible window of that title, or 0.
WId windowNamed(const QString& title)
{
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--name", title});
    if (!search.waitForFinished(5000) || search.exitCode() != 0)
        return 0;
    const QList<QByteArray> ids = search.readAllStandardOutput().trimmed().split('\n');
    return ids.isEmpty() ? 0 : WId(ids.last().toULongLong());
}

// Whether the window shows the meadow: grass over at least 200 x 200 pixels,
// counted on a grid of every fourth pixel (the demo's meadow, drawn, is
// several times that).
bool meadowPainted(WId window)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
    if (image.isNull())
        return false;
    int grass = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            grass += isGrass(image.pixel(x, y)) ? 1 : 0;
    }
    return grass * 16 >= 200 * 200;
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
        WId window = 0;
        bool painted = false;
        while (clock.elapsed() < 30000 && program.state() != QProcess::NotRunning) {
            if (!window)
                window = windowNamed("Meadow");
            if (window && (painted = meadowPainted(window)))
                break;
            QThread::msleep(2);
        }
        state.SetIterationTime(clock.elapsed() / 1000.0);
        if (!painted)
            state.SkipWithError("the lab window did not show the meadow");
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

// The window is grabbed from the display the program shows it on.
int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv, "xcb");
}
