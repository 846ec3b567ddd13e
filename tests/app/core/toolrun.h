// Runs the built program as a child process, with HOME and the working folder
// in a temporary folder of the test's own, and collects what it printed.
#pragma once

#include "tests/support/test_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

class ToolFolder
{
public:
    ToolFolder() { EXPECT_TRUE(mDir.isValid()); }

    QString path() const { return mDir.path(); }
    QString file(const QString& name) const { return mDir.filePath(name); }

    // Runs nuvelo with the arguments; `extraEnv` holds NAME=value entries.
    ToolRun run(const QStringList& arguments, const QStringList& extraEnv = {}) const
    {
        return runProgram(QString(kelTest::nuveloBinary()), arguments, extraEnv);
    }

    // A link to nuvelo inside the folder, so that the program finds its base
    // folder (the nearest one above it holding labs/kelProps.xml) there, with
    // the window icon beside it.
    QString linkProgram(const QString& name) const
    {
        QDir().mkpath(QFileInfo(file(name)).path());
        const QString program = kelTest::nuveloBinary().toQString();
        EXPECT_TRUE(QFile::link(program, file(name)));
        // The window icon an installation keeps beside the program.
        const QString icon = "/windowtitlebar_icon32.png";
        EXPECT_TRUE(QFile::link(QFileInfo(program).path() + icon, QFileInfo(file(name)).path() + icon));
        return file(name);
    }

    ToolRun runProgram(const QString& program, const QStringList& arguments,
                       const QStringList& extraEnv = {}) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", mDir.path());
        for (const QString& entry : extraEnv)
            env.insert(entry.section('=', 0, 0), entry.section('=', 1));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(mDir.path());
        process.start(program, arguments);
        ToolRun result;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "nuvelo did not finish: " << arguments.join(' ').toStdString();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Every file below the folder, relative to it, sorted.
    QStringList files() const
    {
        QStringList names;
        QDirIterator it(mDir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(mDir.path()).relativeFilePath(it.next());
        names.sort();
        return names;
    }

    QByteArray read(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(file(name)).path());
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private:
    QTemporaryDir mDir;
};
