// The main of the benchmarks that draw: a Qt application on the offscreen
// platform, or the one given (unless QT_QPA_PLATFORM asks for another), then
// the registered benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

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
