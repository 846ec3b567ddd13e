// A base folder in a temporary directory (labs/kelProps.xml, a program link
// two levels below it, certificates beside the link), HOME inside it, and the
// application object built on that program path.
#pragma once

#include "app/top/nuveloprogram.h"
#include "tests/support/test_paths.h"
#include "toolkit/base/guimode.h"
#include "toolkit/io/kelfileutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Lets the event loop (and so the step timer) run until the condition holds,
// at most limitMs; the condition's last answer.
template <typename Condition>
bool runUntil(Condition condition, int limitMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

inline kelString startupDataPath(const char* file)
{
    return kelTest::dataPath("/app/") + file;
}

class BaseFolder
{
public:
    // properties: the <Property> children of kelProps.xml.
    explicit BaseFolder(const QString& properties = QString())
    {
        EXPECT_TRUE(dir_.isValid());
        QDir(root()).mkpath("labs");
        QDir(root()).mkpath("bin/tools");
        QDir(root()).mkpath("home");
        write("labs/kelProps.xml", ("<Properties>" + properties + "</Properties>").toUtf8());
        EXPECT_TRUE(QFile::link(QFile::symLinkTarget("/proc/self/exe"), program()));
        // An installed program has its window icon beside it.
        EXPECT_TRUE(QFile::copy(kelTest::dataPath("/../../app/ui/windowtitlebar_icon32.png"),
                                programFolder() + "/windowtitlebar_icon32.png"));
        qputenv("HOME", home().toUtf8());
    }

    QString root() const { return dir_.path(); }
    QString home() const { return root() + "/home"; }
    QString program() const { return root() + "/bin/tools/app"; }
    QString programFolder() const { return root() + "/bin/tools"; }

    void write(const QString& relative, const QByteArray& text) const
    {
        QFile file(root() + "/" + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Puts `to` in place of `from` in the file (a lab's interface, say).
    void replaceIn(const QString& relative, const QByteArray& from, const QByteArray& to) const
    {
        QFile file(root() + "/" + relative);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        ASSERT_TRUE(text.contains(from));
        write(relative, text.replace(from, to));
    }
    // Puts the labs of the test data folder (under tests/data/app) in place.
    void copyLabs(const char* folder) const
    {
        ASSERT_TRUE(kelFileUtils::copyFolder(startupDataPath(folder), kelString::fromQString(root() + "/labs"), true));
    }
    void copyIn(const kelString& source, const QString& relative) const
    {
        ASSERT_TRUE(QFile::copy(source.toQString(), root() + "/" + relative));
    }

    static QString property(const char* name, const char* value)
    {
        return QString("<Property><Name>%1</Name><Value>%2</Value></Property>").arg(name, value);
    }

private:
    QTemporaryDir dir_;
};

// The application object on the base folder's program path, as the launcher
// makes it (graphical mode on); or on the path given, which may be relative
// to the working folder, as "./run.sh" starts the program.
class StartedApp
{
public:
    explicit StartedApp(const BaseFolder& base, const QByteArray& path = QByteArray())
        : path_(path.isEmpty() ? base.program().toUtf8() : path)
    {
        kelTools::setGuiMode(true);
        argv_[0] = path_.data();
        argv_[1] = nullptr;
        app_ = std::make_unique<nuvelo::NuveloProgram>(argc_, argv_);
    }
    ~StartedApp()
    {
        app_.reset();
        kelTools::setGuiMode(false);
    }
    nuvelo::NuveloApp& operator*() { return *app_; }
    nuvelo::NuveloApp* operator->() { return app_.get(); }

private:
    QByteArray path_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<nuvelo::NuveloApp> app_;
};

// Lets the queued actions of a load, and the deferred deletion of the window
// it replaced, run: the next passes of the event loop.
inline void settleLab()
{
    for (int pass = 0; pass < 20; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Loads the start-up lab as the program does once it has started, and lets
// the load settle; false when the program did not start.
inline bool openStartupLab(StartedApp& app)
{
    if (!nuvelo::NuveloApp::initSucceeded())
        return false;
    app->updateStartupModules(true);
    settleLab();
    return true;
}
