// The program's application object on a base folder of its own, for the
// benchmarks that need the whole program (it sets up the web engine, so they
// need a display). The benchmark's main makes it before the benchmarks run
// and destroys it after them: an application object left to the process's
// exit is torn down after the web engine's and Qt's own globals, and the run
// then ends now and then in a crash after its figures were printed.
#pragma once

#include "app/top/nuveloprogram.h"
#include "toolkit/io/kelfileutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

class BenchProgram
{
public:
    // labs: a folder copied in as the base folder's "labs"; empty for one
    // that holds only an empty kelProps.xml.
    explicit BenchProgram(const QString& labs)
    {
        for (const char* sub : {"bin", "home", "labs"})
            QDir(folder_.path()).mkpath(sub);
        if (labs.isEmpty()) {
            QFile props(root() + "/labs/kelProps.xml");
            if (props.open(QIODevice::WriteOnly))
                props.write("<Properties/>");
        } else {
            kelFileUtils::copyFolder(kelString::fromQString(labs), kelString::fromQString(root() + "/labs"), true);
        }
        qputenv("HOME", (root() + "/home").toUtf8());
        program_ = (root() + "/bin/bench").toUtf8();
        argv_[0] = program_.data();
        app_ = std::make_unique<nuvelo::NuveloProgram>(argc_, argv_);
        app_->stepTimer().stop();
        current() = this;
    }
    ~BenchProgram()
    {
        current() = nullptr;
        app_.reset();
    }
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;

    // The one the running benchmarks use.
    static BenchProgram& get() { return *current(); }
    nuvelo::NuveloApp& app() { return *app_; }
    QString root() const { return folder_.path(); }

private:
    static BenchProgram*& current()
    {
        static BenchProgram* program = nullptr;
        return program;
    }

    QTemporaryDir folder_;
    QByteArray program_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<nuvelo::NuveloApp> app_;
};

// The main of these benchmarks: the program on its base folder, the
// registered benchmarks, then the program gone before the process ends.
inline int runProgramBenchmarks(int argc, char** argv, const QString& labs = QString())
{
    BenchProgram program(labs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
