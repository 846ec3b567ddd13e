// One application per program path: a second start on the same path gives
// up silently while the first runs, and a crashed first one does not block
// the next start.
#include "startup_fixture.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <cstdio>

using nuvelo::NuveloApp;

namespace {

const char* const kProgramVariable = "NUVELO_TEST_CHILD_PROGRAM";
const char* const kHoldVariable = "NUVELO_TEST_CHILD_HOLD";

// Not a test of its own: the child process the tests below start, on the
// program path they give it.
TEST(SingleInstance, DISABLED_Child)
{
    QByteArray program = qgetenv(kProgramVariable);
    ASSERT_FALSE(program.isEmpty());
    int argc = 1;
    char* argv[] = {program.data(), nullptr};
    nuvelo::NuveloProgram app(argc, argv);
    std::printf("init=%d\n", NuveloApp::initSucceeded() ? 1 : 0);
    std::fflush(stdout);
    if (NuveloApp::initSucceeded() && qEnvironmentVariableIsSet(kHoldVariable)) {
        QEventLoop loop;
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

class Child
{
public:
    Child(const BaseFolder& base, bool hold)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kProgramVariable, base.program());
        if (hold)
            environment.insert(kHoldVariable, "1");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(base.program(), {"--gtest_filter=SingleInstance.DISABLED_Child",
                                       "--gtest_also_run_disabled_tests"});
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    // The child's init line, read as it comes.
    QString initLine()
    {
        while (!output.contains("init=")) {
            if (!process.waitForReadyRead(60000))
                break;
            output += process.readAllStandardOutput();
        }
        const int at = output.indexOf("init=");
        return at < 0 ? QString() : QString::fromUtf8(output.mid(at, 6));
    }
    QProcess process;
    QByteArray output;
};

// The parent only starts and watches children.
struct Parent
{
    int argc = 1;
    char name[8] = "parent";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

TEST(SingleInstance, ASecondStartGivesUpWhileTheFirstRunsAndACrashFreesThePlace)
{
    Parent parent;
    BaseFolder base;
    Child first(base, true);
    ASSERT_EQ(first.initLine(), QString("init=1")) << first.process.readAllStandardError().constData();

    Child second(base, false);
    EXPECT_EQ(second.initLine(), QString("init=0"));
    ASSERT_TRUE(second.process.waitForFinished(60000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);

    ::kill(pid_t(first.process.processId()), SIGKILL);
    ASSERT_TRUE(first.process.waitForFinished(60000));

    Child third(base, false);
    EXPECT_EQ(third.initLine(), QString("init=1")) << "a crashed holder's lock is taken over";
    ASSERT_TRUE(third.process.waitForFinished(60000));
    EXPECT_EQ(third.process.exitCode(), 0);
}

TEST(SingleInstance, AnotherProgramPathIsAnotherInstance)
{
    Parent parent;
    BaseFolder base;
    BaseFolder other;
    qputenv("HOME", base.home().toUtf8());
    Child first(base, true);
    ASSERT_EQ(first.initLine(), QString("init=1"));
    Child second(other, false);
    EXPECT_EQ(second.initLine(), QString("init=1"));
}

} // namespace
