#include "tools/authoring/javaprocess.h"

#include "toolkit/io/keloutputstream.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace nuvelo {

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
    QProcess process;
    log.connectProcess(&process);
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
