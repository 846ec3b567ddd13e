// The demo lab's program as a student meets it, for the tests that drive it:
// the real program started on a copy of the bundled content, in a process of
// its own on the test's X display, found by its window title, driven with
// real pointer and key events (xdotool), photographed (import) and closed as
// a window manager's close button does. Also the pixel measures those tests
// share.
#pragma once

#include "tests/support/test_paths.h"
#include "toolkit/io/kelfileutils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace demo {


// Polls the condition every tenth of a second until it holds, at most
// limitMs; its last answer.
template <typename Condition>
bool waitUntil(Condition condition, int limitMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < limitMs)
        QThread::msleep(100);
    return condition();
}

// Runs a helper program to its end and gives what it printed (empty when it
// failed).
inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Gives the window the keyboard focus, as a window manager does when it is
// clicked, and waits (up to 10 s) until the X server names it as the focus:
// a key sent before that goes wherever the focus still was. Once the server
// has moved the focus, the window hears of it before any key sent after.
// False, with what was awaited said, when the focus did not come.
inline bool focusWindow(const QString& window)
{
    if (QProcess::execute("xdotool", {"windowfocus", window}) != 0) {
        ADD_FAILURE() << "xdotool could not give window " << window.toStdString() << " the focus";
        return false;
    }
    if (!waitUntil([&] { return run("xdotool", {"getwindowfocus"}) == window; }, 10000)) {
        ADD_FAILURE() << "window " << window.toStdString() << " did not get the keyboard focus within 10 s";
        return false;
    }
    return true;
}

// One digest over every file below the folder, names and bytes.
inline QByteArray folderDigest(const QString& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        hash.addData(path.toUtf8());
        hash.addData(file.readAll());
    }
    return hash.result().toHex();
}

inline bool isText(QRgb pixel) { return qGray(pixel) < 96; }

// How many columns of the rectangle hold dark text.
inline int inkColumns(const QImage& shot, const QRect& area)
{
    int columns = 0;
    for (int x = area.left(); x <= area.right() && x < shot.width(); ++x) {
        bool ink = false;
        for (int y = area.top(); y <= area.bottom() && y < shot.height() && !ink; ++y)
            ink = isText(shot.pixel(x, y));
        columns += ink;
    }
    return columns;
}

// The lab window's program: a link to the built program inside a copy of the
// demo content, so that it finds that copy as its base folder.
class DemoProgram
{
public:
    DemoProgram()
    {
        EXPECT_TRUE(dir_.isValid());
        // KEL_KEEP_DEMO_FOLDER keeps the copy and its screenshots for a look.
        dir_.setAutoRemove(!qEnvironmentVariableIsSet("KEL_KEEP_DEMO_FOLDER"));
        QDir(root()).mkpath("bin");
        QDir(root()).mkpath("home");
        EXPECT_TRUE(kelFileUtils::copyFolder(kelTest::demoPath("/labs"),
                                             kelString::fromQString(root() + "/labs"), true));
        EXPECT_TRUE(QFile::link(kelTest::nuveloBinary().toQString(), root() + "/bin/nuvelo"));
        EXPECT_TRUE(QFile::copy(kelTest::dataPath("/../../app/ui/windowtitlebar_icon32.png"),
                                root() + "/bin/windowtitlebar_icon32.png"));
    }
    ~DemoProgram()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    QString root() const { return dir_.path(); }

    // A checkout beside the copy, as ./run.sh finds one: the content reached
    // through its labs link, the program where the build puts it. Gives the
    // checkout's folder, from which build/app/core/nuvelo starts the program.
    QString makeCheckout() const
    {
        const QString checkout = root() + "/checkout";
        EXPECT_TRUE(QDir(checkout).mkpath("build/app/core"));
        EXPECT_TRUE(QFile::link("../labs", checkout + "/labs"));
        EXPECT_TRUE(QFile::link(kelTest::nuveloBinary().toQString(), checkout + "/build/app/core/nuvelo"));
        EXPECT_TRUE(QFile::copy(root() + "/bin/windowtitlebar_icon32.png",
                                checkout + "/build/app/core/windowtitlebar_icon32.png"));
        return checkout;
    }

    // Puts `to` in place of `from` everywhere in the file below the copy
    // (false when the file does not hold `from`).
    bool replaceIn(const QString& relative, const QString& from, const QString& to) const
    {
        QFile file(root() + "/" + relative);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        if (!text.contains(from))
            return false;
        text.replace(from, to);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
    }

    // The entries of extraEnv ("NAME=value") are added to the program's
    // environment. A program path given is started as it is written, from
    // the working folder given (relative paths as a shell would take them);
    // by default the link in bin/ is started by its absolute path.
    void start(const QStringList& extraEnv = {}, const QString& program = QString(),
               const QString& workingFolder = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root() + "/home");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        env.remove("QT_QPA_PLATFORM");
        for (const QString& entry : extraEnv)
            env.insert(entry.section('=', 0, 0), entry.section('=', 1));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!workingFolder.isEmpty())
            process_.setWorkingDirectory(workingFolder);
        process_.start(program.isEmpty() ? root() + "/bin/nuvelo" : program, QStringList());
        ASSERT_TRUE(process_.waitForStarted(10000));
    }

    // The id of the window whose title matches the pattern (waits up to
    // timeout ms, while the program runs).
    QString findWindow(const QString& title, int timeout = 30000, bool visibleOnly = false)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeout && process_.state() == QProcess::Running) {
            QStringList arguments = {"search"};
            if (visibleOnly)
                arguments << "--onlyvisible";
            const QString ids = run("xdotool", arguments << "--name" << title);
            if (!ids.isEmpty())
                return ids.split('\n').first();
            QThread::msleep(200);
        }
        return QString();
    }

    // The id of an alert box of the program: a dialog window of its process,
    // whatever its title (an alert without one is titled by the program).
    // Waits up to timeout ms while the program runs.
    QString findAlert(int timeout)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeout && process_.state() == QProcess::Running) {
            const QString ids =
                run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(process_.processId())});
            for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
                if (run("xprop", {"-id", id, "_NET_WM_WINDOW_TYPE"}).contains("_NET_WM_WINDOW_TYPE_DIALOG"))
                    return id;
            }
            QThread::msleep(200);
        }
        return QString();
    }

    // Whether the program still runs (its end is noticed here, there being
    // no event loop to notice it).
    bool isRunning()
    {
        process_.waitForFinished(0);
        return process_.state() == QProcess::Running;
    }

    // Everything the program printed on its standard output so far.
    QString output()
    {
        // Without an event loop here, what the pipe holds is read on request.
        while (process_.state() == QProcess::Running && process_.waitForReadyRead(100))
            output_ += QString::fromUtf8(process_.readAllStandardOutput());
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        return output_;
    }

    // Gives the window the keyboard focus, as clicking it would with a window
    // manager, and once it has it types the keys (xdotool key names) there.
    bool keys(const QString& window, const QStringList& names)
    {
        return focusWindow(window) && QProcess::execute("xdotool", QStringList{"key", "--delay", "80"} + names) == 0;
    }

    // Types the text into the text field at the point of the window, as a
    // student does: the window takes the keyboard focus, a click puts it in
    // the field, and the first letter must show as ink in the field's
    // rectangle (up to 20 s) before the rest follow, so that no letter goes
    // to a window or a widget that is not ready for it yet. The field's
    // pictures are named after `name`. False, with what was awaited said,
    // when a step did not happen.
    bool typeIntoField(const QString& window, QPoint at, const QRect& field, const QString& text,
                       const QString& name)
    {
        const QImage before = screenshot(window, name + "-before.png");
        if (before.isNull()) {
            ADD_FAILURE() << "no picture of window " << window.toStdString() << " before typing";
            return false;
        }
        const int inkBefore = inkColumns(before, field);
        if (!focusWindow(window) || !click(window, at))
            return false;
        if (text.isEmpty())
            return true;
        if (QProcess::execute("xdotool", {"type", text.left(1)}) != 0)
            return false;
        // A letter is wider than the text cursor, which may blink there.
        const QImage first = screenshotOnce(window, name + "-first.png", 20000, [&](const QImage& shot) {
            return inkColumns(shot, field) >= inkBefore + 3;
        });
        if (inkColumns(first, field) < inkBefore + 3) {
            ADD_FAILURE() << "the first letter typed, \"" << text.left(1).toStdString()
                          << "\", did not show in the field at (" << at.x() << ", " << at.y() << ") within 20 s";
            return false;
        }
        return text.size() == 1 || QProcess::execute("xdotool", {"type", "--delay", "60", text.mid(1)}) == 0;
    }

    // No picture when the window is gone: import may then wait for ever, so
    // it is given 15 s. A name that is an absolute path is kept there, not
    // in the copy.
    QImage screenshot(const QString& window, const QString& name)
    {
        const QString path = name.startsWith('/') ? name : root() + "/" + name;
        QProcess import;
        import.start("import", {"-window", window, path});
        if (!import.waitForFinished(15000)) {
            import.kill();
            import.waitForFinished(5000);
            return QImage();
        }
        if (import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0)
            return QImage();
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

    // The window's picture once it shows what shows() asks for, or the last
    // one taken when timeout ms passed first: a loaded machine steps and
    // draws more slowly, so a check waits for its state, not for a time.
    template <typename Shows>
    QImage screenshotOnce(const QString& window, const QString& name, int timeout, Shows shows)
    {
        QElapsedTimer waited;
        waited.start();
        QImage shot;
        do {
            QThread::msleep(500);
            shot = screenshot(window, name);
        } while (waited.elapsed() < timeout && !shows(shot));
        return shot;
    }

    bool click(const QString& window, QPoint at)
    {
        return QProcess::execute("xdotool", {"mousemove", "--window", window, QString::number(at.x()),
                                             QString::number(at.y()), "click", "1"}) == 0;
    }

    // Asks the window to close until it is gone (up to 20 s). On a virtual
    // display under heavy load a close message now and then never reaches
    // the program's close handling (its window stays up, the program idles),
    // so the request is sent again every two seconds, as a user would click
    // the close button again.
    bool close(const QString& window)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            if (QProcess::execute("/usr/bin/python3",
                                  {kelTest::dataPath("/../../scripts/close-window.py").toQString(),
                                   window}) != 0)
                return false;
            for (int wait = 0; wait < 10; ++wait) {
                if (process_.state() != QProcess::Running ||
                    !run("xdotool", {"search", "--onlyvisible", "--name", "."}).split('\n').contains(window))
                    return true;
                QThread::msleep(200);
            }
        }
        return false;
    }

    // Starts the same installation once more, from the working folder and
    // under the program name given, and gives its exit code (-1 when it was
    // still running after 20 s, long enough for a loaded machine to start
    // and end a program that shows nothing); windows gets every window it
    // showed meanwhile.
    int startAgain(const QString& workingFolder, const QString& program, QStringList& windows)
    {
        QProcess again;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root() + "/home");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        env.remove("QT_QPA_PLATFORM");
        again.setProcessEnvironment(env);
        again.setWorkingDirectory(workingFolder);
        again.start(program, QStringList());
        if (!again.waitForStarted(5000))
            return -1;
        const QString pid = QString::number(again.processId());
        QElapsedTimer clock;
        clock.start();
        while (again.state() == QProcess::Running && clock.elapsed() < 20000) {
            const QString ids = run("xdotool", {"search", "--onlyvisible", "--pid", pid});
            if (!ids.isEmpty())
                windows << ids.split('\n');
            again.waitForFinished(100);
        }
        if (again.state() != QProcess::NotRunning) {
            again.kill();
            again.waitForFinished(5000);
            return -1;
        }
        return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
    }

    // The program's exit code once it ended by itself (-1 if it had to be
    // killed, -2 when it crashed).
    int waitForExit(int timeout = 20000)
    {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(timeout))
            return -1;
        output();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString output_;
};

// The rows of the picture that hold dark text, grouped into bands.
inline std::vector<std::pair<int, int>> textBands(const QImage& shot, int fromY, int toY)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = fromY; y < toY; ++y) {
        bool text = false;
        for (int x = 0; x < shot.width() && !text; ++x)
            text = isText(shot.pixel(x, y));
        if (!text)
            continue;
        if (!bands.empty() && bands.back().second >= y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

// The centres of the words in a band of rows, left to right: columns of text
// closer than 12 px belong to one word.
inline std::vector<QPoint> wordsIn(const QImage& shot, std::pair<int, int> band)
{
    std::vector<QPoint> words;
    int start = -1, last = -100;
    for (int x = 0; x < shot.width(); ++x) {
        bool text = false;
        for (int y = band.first; y <= band.second && !text; ++y)
            text = isText(shot.pixel(x, y));
        if (!text)
            continue;
        if (x - last > 12) {
            if (start >= 0)
                words.emplace_back((start + last) / 2, (band.first + band.second) / 2);
            start = x;
        }
        last = x;
    }
    if (start >= 0)
        words.emplace_back((start + last) / 2, (band.first + band.second) / 2);
    return words;
}

// Whether the rectangle shows a page of text: mostly light, with at least
// some hundred pixels of dark text (a window not painted yet is all black).
inline bool showsText(const QImage& shot, const QRect& area)
{
    int dark = 0, light = 0;
    for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < shot.width(); ++x) {
            const int grey = qGray(shot.pixel(x, y));
            dark += grey < 96;
            light += grey > 200;
        }
    }
    return dark >= 200 && light * 2 > area.width() * area.height();
}

// Waits (up to 30 s) for the lab window to show the instructions page's text:
// the first scene's reset done and the web page painted (it paints later
// than the widgets). The last picture taken.
inline QImage waitForLabShown(DemoProgram& demo, const QString& window)
{
    QImage shot;
    QElapsedTimer waited;
    waited.start();
    do {
        QThread::msleep(300);
        shot = demo.screenshot(window, "shown.png");
    } while (waited.elapsed() < 30000 &&
             (shot.height() <= 700 || !showsText(shot, QRect(520, shot.height() - 300, 470, 290))));
    return shot;
}

// The lab window as a test finds it once it has shown: its id, its first
// picture, the menu bar's height, and the centres of the menu bar's words
// and of the row of buttons' words (Run, Stop, Step, Reset first).
struct LabWindow
{
    QString id;
    QImage first;
    int menuBar = 0;
    std::vector<QPoint> menus, buttons;
};

// Starts the program and fills the window's record; false (with a failure
// said) when it did not show as the demo lab.
inline bool openLab(DemoProgram& demo, LabWindow& lab)
{
    demo.start();
    lab.id = demo.findWindow("Meadow");
    if (lab.id.isEmpty()) {
        ADD_FAILURE() << "no window titled \"Meadow\" opened";
        return false;
    }
    lab.first = waitForLabShown(demo, lab.id);
    if (lab.first.height() < 700) {
        ADD_FAILURE() << "the lab window did not show";
        return false;
    }
    lab.menuBar = lab.first.height() - 700;
    const auto bands = textBands(lab.first, 0, 120);
    if (bands.size() >= 2) {
        lab.menus = wordsIn(lab.first, bands[0]);
        lab.buttons = wordsIn(lab.first, bands[1]);
    }
    if (lab.menus.empty() || lab.buttons.size() < 4) {
        ADD_FAILURE() << "no menu bar or row of buttons in the picture";
        return false;
    }
    return true;
}

// How many pixels differ between two shots inside the rectangle.
inline int changedPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    }
    return changed;
}

// The window's picture once the area has stopped changing: two pictures in a
// row, half a second apart, the same inside it. A loaded machine steps and
// draws later than a quiet one, so a check of a finished run waits for the
// run to settle, not for a time; the last picture taken when timeout ms
// passed first.
inline QImage settledShot(DemoProgram& demo, const QString& window, const QString& name,
                          const QRect& area, int timeout = 15000)
{
    QImage last = demo.screenshot(window, name);
    return demo.screenshotOnce(window, name, timeout, [&](const QImage& shot) {
        const bool settled =
            !shot.isNull() && shot.size() == last.size() && changedPixels(last, shot, area) == 0;
        last = shot;
        return settled;
    });
}

// Chooses File > the item-th entry with the pointer and the keyboard and
// answers the file dialog that follows with the path and Return, each step
// once the window it goes to is there: the menu's popup (a window of its own,
// without a name) once it shows, the dialog once it shows and has the
// keyboard focus. False, with the step said, when one did not happen.
inline bool chooseFileItem(DemoProgram& demo, const QString& window, QPoint fileMenu, int item,
                           const QString& dialogTitle, const QString& path)
{
    const auto visible = [] { return run("xdotool", {"search", "--onlyvisible", "--name", ""}).split('\n'); };
    const QStringList before = visible();
    if (!focusWindow(window) || !demo.click(window, fileMenu))
        return false;
    const bool opened = waitUntil([&] {
        for (const QString& id : visible())
            if (!before.contains(id))
                return true;
        return false;
    }, 10000);
    if (!opened) {
        ADD_FAILURE() << "the File menu did not open";
        return false;
    }
    QStringList keys;
    for (int i = 0; i < item; ++i)
        keys << "Down";
    keys << "Return";
    if (QProcess::execute("xdotool", QStringList{"key", "--delay", "120"} + keys) != 0)
        return false;
    const QString dialog = demo.findWindow(dialogTitle, 10000, true);
    if (dialog.isEmpty()) {
        ADD_FAILURE() << "no dialog titled \"" << dialogTitle.toStdString() << "\" opened";
        return false;
    }
    if (!focusWindow(dialog) || QProcess::execute("xdotool", {"type", "--delay", "20", path}) != 0
        || !demo.keys(dialog, {"Return"})) {
        ADD_FAILURE() << "the dialog \"" << dialogTitle.toStdString() << "\" took no keys";
        return false;
    }
    return true;
}

// The colours of the demo lab's population curves on its graph.
const QRgb kRabbitLine = qRgb(115, 89, 64);
const QRgb kFoxLine = qRgb(224, 102, 25);

// Whether the pixel is within a few levels of the colour in each channel.
inline bool isNear(QRgb p, QRgb colour)
{
    return std::abs(qRed(p) - qRed(colour)) < 12 && std::abs(qGreen(p) - qGreen(colour)) < 12 &&
           std::abs(qBlue(p) - qBlue(colour)) < 12;
}

// How many pixels inside the rectangle are within a few levels of the colour.
inline int pixelsNear(const QImage& shot, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += isNear(shot.pixel(x, y), colour);
    }
    return count;
}

// The access menu page draws its selected entry in this red; the engine's
// error page for a file it cannot reach has none.
const QRgb kSelectedMenuEntry = qRgb(192, 0, 0);

inline bool accessMenuDrawn(const QImage& shot)
{
    return !shot.isNull() && pixelsNear(shot, shot.rect(), kSelectedMenuEntry) > 500;
}

} // namespace demo
