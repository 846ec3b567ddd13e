#include "tools/authoring/javaprocess.h"

#include "toolkit/io/keloutputstream.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace nuvelo {

namespace {
// Java decodes its arguments and file names with the locale's character
// set: under a C or POSIX locale a module path holding "é" reaches Saxon as
// "?" and every file under it is missing. The child is given a UTF-8 locale
// when the inherited one is not.
QProcessEnvironment javaEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString locale = environment.value("LC_ALL");
    if (locale.isEmpty())
        locale = environment.value("LC_CTYPE");
    if (locale.isEmpty())
        locale = environment.value("LANG");
    static const QRegularExpression utf8("utf-?8", QRegularExpression::CaseInsensitiveOption);
    if (!utf8.match(locale).hasMatch())
        environment.insert("LC_ALL", "C.UTF-8");
    return environment;
}
// A Java child that cannot outlive this process: killed by the kernel when
// the thread that started it ends, however it ends (SIGKILL included), so a
// killed run leaves no Saxon writing into the module and racing the next run.
class ChildProcess : public QProcess
{
protected:
    void setupChildProcess() override
    {
        // In the child, between fork and exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent ended before the line above: nobody would end this one.
        if (::getppid() != mParent)
            ::_exit(127);
    }

private:
    const pid_t mParent = ::getpid();
};
} // namespace

QString JavaProcess::program()
{
    static const QString java = [] {
        const QString home = qEnvironmentVariable("JAVA_HOME");
        if (!home.isEmpty())
            return QDir(home).filePath("bin/java");
        const QString found = QStandardPaths::findExecutable("java");
        // Not found: starting it fails, and the run reports that.
        return found.isEmpty() ? QString("java") : found;
    }();
    return java;
}

QString JavaProcess::commandText(const QStringList& arguments)
{
    return (QStringList{program()} + arguments).join(' ');
}

JavaProcess::Outcome JavaProcess::run(const QStringList& arguments, kelOutputStream& log)
{
    ChildProcess process;
    log.connectProcess(&process);
    process.setProcessEnvironment(javaEnvironment());
    process.start(program(), arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(kStartTimeoutMs)) {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kStartTimeoutMs);
        }
        return Outcome::NotStarted;
    }
    if (!process.waitForFinished(kFinishTimeoutMs)) {
        process.kill();
        process.waitForFinished(kStartTimeoutMs);
        return Outcome::FailedOrTimedOut;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return Outcome::FailedOrTimedOut;
    return Outcome::Succeeded;
}

QString JavaProcess::saxonClassPath(const QString& xsltFolder)
{
    return xsltFolder + "/saxon9.jar" + QDir::listSeparator() + xsltFolder + "/resolver.jar";
}

} // namespace nuvelo
