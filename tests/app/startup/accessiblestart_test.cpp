// The real program started as ./run.sh starts it: from a checkout, by the
// relative path build/app/core/nuvelo, the base folder found as "." through
// the checkout's labs link, in accessible mode, with its speech heard on the
// null sink's monitor. A misspelt view kind in the lab raises an alert while
// the lab is loaded and the main window is hidden: the alert's access menu
// must be drawn by the menu page (not the web engine's error page for a file
// it cannot reach), spoken, and answered by Return; then the lab opens and
// its own access menu (F2) is drawn and spoken too.
#include "demoprogram.h"

#include "tests/support/sink_recorder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace demo {
namespace {

TEST(AccessibleRunShStartOnNullSink, TheAlertAndTheMenusAreDrawnSpokenAndAnswered)
{
    if (!std::getenv("KEL_NULL_SINK"))
        GTEST_SKIP() << "needs the null sink: run through tests/support/with-null-sink.sh";
    DemoProgram demo;
    ASSERT_TRUE(demo.replaceIn("labs/kelProps.xml", "</Properties>",
                               "<Property><Name>accessible.enabled</Name><Value>true</Value></Property>"
                               "</Properties>"));
    ASSERT_TRUE(demo.replaceIn("labs/meadow/Meadow/interface.xml", "Graph>", "Grap>"));
    const QString checkout = demo.makeCheckout();

    SinkRecorder recorder(demo.root() + "/sink.raw");
    ASSERT_TRUE(recorder.isRecording());
    const qint64 started = recorder.position();
    demo.start({}, "build/app/core/nuvelo", checkout);

    // The alert comes while the lab window is hidden, in a window of its own:
    // the only window on the display then.
    const QString alert = demo.findWindow(".", 60000, true);
    ASSERT_FALSE(alert.isEmpty()) << "no window showed the alert; the program said:\n"
                                  << demo.output().toStdString();
    const QImage alertShot = demo.screenshotOnce(alert, "alert.png", 30000, accessMenuDrawn);
    EXPECT_TRUE(accessMenuDrawn(alertShot)) << "the alert's access menu is not drawn by the menu page";
    EXPECT_TRUE(recorder.hearsSince(started)) << "the alert was not heard";
    ASSERT_TRUE(demo.keys(alert, {"Return"}));

    // The alert's window goes, and the lab opens, its page painted.
    QElapsedTimer clock;
    clock.start();
    const auto alertShown = [&] {
        return run("xdotool", {"search", "--onlyvisible", "--name", "."}).split('\n').contains(alert);
    };
    while (clock.elapsed() < 30000 && alertShown())
        QThread::msleep(200);
    const QString lab = demo.findWindow("Meadow", 30000, true);
    ASSERT_NE(lab, alert) << "Return did not answer the alert";
    ASSERT_FALSE(lab.isEmpty()) << "no window titled \"Meadow\" opened after the alert";
    const QImage shown = waitForLabShown(demo, lab);
    ASSERT_GE(shown.height(), 700) << "the lab window did not show";
    EXPECT_TRUE(showsText(shown, QRect(520, shown.height() - 300, 470, 290))) << "the lab's page is not painted";
    EXPECT_FALSE(accessMenuDrawn(shown)) << "a menu is still drawn over the lab";

    // The lab's own access menu.
    const qint64 beforeMenu = recorder.position();
    ASSERT_TRUE(demo.keys(lab, {"F2"}));
    const QImage menuShot = demo.screenshotOnce(lab, "lab-menu.png", 30000, accessMenuDrawn);
    EXPECT_TRUE(accessMenuDrawn(menuShot)) << "the lab's access menu is not drawn by the menu page";
    EXPECT_TRUE(recorder.hearsSince(beforeMenu)) << "the lab's access menu was not heard";
    ASSERT_TRUE(demo.keys(lab, {"Escape"}));
}

} // namespace
} // namespace demo
