// The demo lab as a student meets it: the real program started on a copy of
// the bundled content, in a process of its own on this test's X display. The
// test finds the window by its title, presses Run and Stop with real pointer
// events (xdotool), takes screenshots before and after, and closes the window
// as a window manager's close button does; the program must quit with 0 and
// leave its content folder as it was.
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

namespace {

// Runs a helper program to its end and gives what it printed (empty when it
// failed).
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// One digest over every file below the folder, names and bytes.
QByteArray folderDigest(const QString& folder)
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

// The lab window's program: a link to the built program inside a copy of the
// demo content, so that it finds that copy as its base folder.
class DemoProgram
{
public:
    DemoProgram()
    {
        EXPECT_TRUE(dir_.isValid());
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

    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root() + "/home");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        env.remove("QT_QPA_PLATFORM");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(root() + "/bin/nuvelo", QStringList());
        ASSERT_TRUE(process_.waitForStarted(10000));
    }

    // The id of the window whose title holds the text (waits up to 30 s).
    QString findWindow(const QString& title)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000 && process_.state() == QProcess::Running) {
            const QString ids = run("xdotool", {"search", "--name", title});
            if (!ids.isEmpty())
                return ids.split('\n').first();
            QThread::msleep(200);
        }
        return QString();
    }

    QImage screenshot(const QString& window, const QString& name)
    {
        const QString path = root() + "/" + name;
        if (QProcess::execute("import", {"-window", window, path}) != 0)
            return QImage();
        return QImage(path).convertToFormat(QImage::Format_RGB32);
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
    // still running after 5 s); windows gets every window it showed meanwhile.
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
        while (again.state() == QProcess::Running && clock.elapsed() < 5000) {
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

    // The program's exit code once it ended by itself (-1 if it had to be killed).
    int waitForExit()
    {
        if (!process_.waitForFinished(20000))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
};

bool isText(QRgb pixel) { return qGray(pixel) < 96; }

// The rows of the picture that hold dark text, grouped into bands.
std::vector<std::pair<int, int>> textBands(const QImage& shot, int fromY, int toY)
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
std::vector<QPoint> wordsIn(const QImage& shot, std::pair<int, int> band)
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
bool showsText(const QImage& shot, const QRect& area)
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

// How many pixels differ between two shots inside the rectangle.
int changedPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    }
    return changed;
}

// How many pixels inside the rectangle are within a few levels of the colour.
int pixelsNear(const QImage& shot, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            count += std::abs(qRed(p) - qRed(colour)) < 12 && std::abs(qGreen(p) - qGreen(colour)) < 12 &&
                     std::abs(qBlue(p) - qBlue(colour)) < 12;
        }
    }
    return count;
}

TEST(DemoWindow, AStudentRunsAndStopsTheLabAndClosesTheWindow)
{
    DemoProgram demo;
    const QByteArray contentBefore = folderDigest(demo.root() + "/labs");
    ASSERT_FALSE(contentBefore.isEmpty());
    demo.start();
    const QString window = demo.findWindow("Meadow");
    ASSERT_FALSE(window.isEmpty()) << "no window titled \"Meadow\" opened";
    // Wait for the first scene's reset and for the page to show its text (a
    // web page paints later than the widgets).
    QImage before;
    QElapsedTimer waited;
    waited.start();
    do {
        QThread::msleep(300);
        before = demo.screenshot(window, "before.png");
    } while (waited.elapsed() < 30000 &&
             (before.height() <= 700 || !showsText(before, QRect(520, before.height() - 300, 470, 290))));
    ASSERT_FALSE(before.isNull());
    ASSERT_GE(before.width(), 900);
    ASSERT_TRUE(showsText(before, QRect(520, before.height() - 300, 470, 290)))
        << "the instructions page did not show";

    // The menu bar's words come first, then the row of buttons: Run, Stop,
    // Step, Reset.
    const auto bands = textBands(before, 0, 120);
    ASSERT_GE(bands.size(), 2u);
    const std::vector<QPoint> buttons = wordsIn(before, bands[1]);
    ASSERT_GE(buttons.size(), 4u);
    ASSERT_TRUE(demo.click(window, buttons[0]));
    QThread::msleep(3000);
    ASSERT_TRUE(demo.click(window, buttons[1]));
    QThread::msleep(500);
    const QImage after = demo.screenshot(window, "after.png");
    ASSERT_EQ(after.size(), before.size());
    // The time label, right of the buttons, counts the steps that ran.
    const QRect clock(buttons[3].x() + 40, bands[1].first - 15, before.width() - buttons[3].x() - 41,
                      bands[1].second - bands[1].first + 30);
    EXPECT_GT(changedPixels(before, after, clock), 20) << "the time label did not move";
    // The instructions page counts the steps it heard of; it showed 0 before.
    // The lab's panel is 1000 x 700 below the menu bar, the page in its
    // lower right corner.
    const int menuBar = before.height() - 700;
    ASSERT_GT(menuBar, 0);
    const QRect page(520, menuBar + 400, 470, 290);
    EXPECT_GT(changedPixels(before, after, page), 20) << "the page did not count the steps";
    // The animals moved on the meadow, left; the graph, right, drew both
    // population lines in their colours.
    const QRect meadow(10, menuBar + 70, 500, 500);
    EXPECT_GT(changedPixels(before, after, meadow), 2000) << "the landscape did not change";
    const QRect graph(520, menuBar + 70, 470, 320);
    EXPECT_GT(pixelsNear(after, graph, qRgb(115, 89, 64)), 30) << "no rabbit line";
    EXPECT_GT(pixelsNear(after, graph, qRgb(224, 102, 25)), 30) << "no fox line";

    ASSERT_TRUE(demo.close(window));
    EXPECT_EQ(demo.waitForExit(), 0);
    EXPECT_EQ(folderDigest(demo.root() + "/labs"), contentBefore) << "running the lab changed its content";
}

// While the lab window is up, starting the installation again, by its
// absolute path or by a relative one, ends at once with 0
// and shows nothing; the first program runs on.
TEST(DemoWindow, ASecondStartOfTheInstallationEndsSilently)
{
    DemoProgram demo;
    demo.start();
    const QString window = demo.findWindow("Meadow");
    ASSERT_FALSE(window.isEmpty()) << "no window titled \"Meadow\" opened";
    struct Start {
        QString folder;
        QString program;
    };
    const Start starts[] = {
        {demo.root(), demo.root() + "/bin/nuvelo"},
        {demo.root(), "bin/nuvelo"},
        {demo.root() + "/home", "../bin/nuvelo"},
        {demo.root(), "bin/../bin/nuvelo"},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.program.toStdString());
        QStringList windows;
        EXPECT_EQ(demo.startAgain(start.folder, start.program, windows), 0);
        EXPECT_TRUE(windows.isEmpty()) << windows.join(' ').toStdString();
    }
    EXPECT_TRUE(run("xdotool", {"search", "--onlyvisible", "--name", "."}).split('\n').contains(window))
        << "the first program's window went";
    ASSERT_TRUE(demo.close(window));
    EXPECT_EQ(demo.waitForExit(), 0);
}

} // namespace
