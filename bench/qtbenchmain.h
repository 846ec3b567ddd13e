// The main of the benchmarks that draw: a Qt application on the offscreen
// platform, or the one given (unless QT_QPA_PLATFORM asks for another), then
// the registered benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <functional>

// Works the event loop until done() holds. No benchmark waits for ever:
// past the bound it says what it waited for and ends the run with 1.
inline void waitUntil(const std::function<bool()>& done, const char* what, int seconds = 60)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > qint64(seconds) * 1000) {
            std::fprintf(stderr, "gave up after %d s waiting for %s\n", seconds, what);
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

inline int runQtBenchmarks(int argc, char** argv, const char* platform = "offscreen")
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
