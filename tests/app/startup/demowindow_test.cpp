// The demo lab as a student meets it: the real program started on a copy of
// the bundled content, in a process of its own on this test's X display. The
// test finds the window by its title, presses Run and Stop with real pointer
// events (xdotool), takes screenshots before and after, and closes the window
// as a window manager's close button does; the program must quit with 0 and
// leave its content folder as it was.
#include "demoprogram.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(DemoWindow, AStudentRunsAndStopsTheLabAndClosesTheWindow)
{
    DemoProgram demo;
    const QByteArray contentBefore = folderDigest(demo.root() + "/labs");
    ASSERT_FALSE(contentBefore.isEmpty());
    demo.start();
    const QString window = demo.findWindow("Meadow");
    ASSERT_FALSE(window.isEmpty()) << "no window titled \"Meadow\" opened";
    const QImage before = waitForLabShown(demo, window);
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
    // The time label, right of the buttons, counts the steps that ran.
    const QRect clock(buttons[3].x() + 40, bands[1].first - 15, before.width() - buttons[3].x() - 41,
                      bands[1].second - bands[1].first + 30);
    // The instructions page counts the steps it heard of; it showed 0 before.
    // The lab's panel is 1000 x 700 below the menu bar, the page in its
    // lower right corner.
    const int menuBar = before.height() - 700;
    ASSERT_GT(menuBar, 0);
    const QRect page(520, menuBar + 400, 470, 290);
    // The animals move on the meadow, left; the graph, right, draws both
    // population lines in their colours.
    const QRect meadow(10, menuBar + 70, 500, 500);
    const QRect graph(520, menuBar + 70, 470, 320);
    const auto showsTheRun = [&](const QImage& shot) {
        return shot.size() == before.size() && changedPixels(before, shot, clock) > 20 &&
               changedPixels(before, shot, page) > 20 && changedPixels(before, shot, meadow) > 2000 &&
               pixelsNear(shot, graph, kRabbitLine) > 30 && pixelsNear(shot, graph, kFoxLine) > 30;
    };

    // The run goes on until all of that shows (a loaded machine steps more
    // slowly), for at least the three seconds a student would watch.
    ASSERT_TRUE(demo.click(window, buttons[0]));
    QThread::msleep(2500);
    demo.screenshotOnce(window, "running.png", 30000, showsTheRun);
    ASSERT_TRUE(demo.click(window, buttons[1]));
    const QImage after = settledShot(demo, window, "after.png", clock);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_GT(changedPixels(before, after, clock), 20) << "the time label did not move";
    EXPECT_GT(changedPixels(before, after, page), 20) << "the page did not count the steps";
    EXPECT_GT(changedPixels(before, after, meadow), 2000) << "the landscape did not change";
    EXPECT_GT(pixelsNear(after, graph, kRabbitLine), 30) << "no rabbit line";
    EXPECT_GT(pixelsNear(after, graph, kFoxLine), 30) << "no fox line";
    // Stopped, the lab stays where it is.
    QThread::msleep(1500);
    const QImage later = demo.screenshot(window, "stopped.png");
    EXPECT_EQ(changedPixels(after, later, clock), 0) << "the run went on after Stop";
    EXPECT_EQ(changedPixels(after, later, meadow), 0) << "the animals moved after Stop";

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
} // namespace demo
