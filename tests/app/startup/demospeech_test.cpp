// The shipped demo as it comes, started as ./run.sh starts it (from a
// checkout, by the relative path build/app/core/nuvelo), with its speech
// heard on the null sink's monitor: the lab says nothing while it opens; F2
// opens the lab's access menu, drawn by the menu page and heard, as the lab's
// page and interface promise; Down speaks the next entry and Escape closes
// the menu.
#include "demoprogram.h"

#include "tests/support/sink_recorder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace demo {
namespace {

TEST(DemoAccessMenuOnNullSink, TheShippedDemoSpeaksItsAccessMenu)
{
    if (!std::getenv("KEL_NULL_SINK"))
        GTEST_SKIP() << "needs the null sink: run through tests/support/with-null-sink.sh";
    DemoProgram demo;
    const QString checkout = demo.makeCheckout();
    SinkRecorder recorder(demo.root() + "/sink.raw");
    ASSERT_TRUE(recorder.isRecording());
    const qint64 started = recorder.position();
    demo.start({}, "build/app/core/nuvelo", checkout);

    const QString lab = demo.findWindow("Meadow", 60000, true);
    ASSERT_FALSE(lab.isEmpty()) << "no window titled \"Meadow\" opened; the program said:\n"
                                << demo.output().toStdString();
    const QImage shown = waitForLabShown(demo, lab);
    ASSERT_GE(shown.height(), 700) << "the lab window did not show";
    EXPECT_FALSE(accessMenuDrawn(shown)) << "a menu is drawn before F2";
    EXPECT_LT(recorder.peakSince(started), SinkRecorder::kHeard) << "something was said while the lab opened";

    const qint64 beforeMenu = recorder.position();
    ASSERT_TRUE(demo.keys(lab, {"F2"}));
    const QImage menuShot = demo.screenshotOnce(lab, "demo-menu.png", 30000, accessMenuDrawn);
    EXPECT_TRUE(accessMenuDrawn(menuShot)) << "F2 did not bring up the lab's access menu";
    EXPECT_TRUE(recorder.hearsSince(beforeMenu)) << "the lab's access menu was not heard";

    const qint64 beforeEntry = recorder.position();
    ASSERT_TRUE(demo.keys(lab, {"Down"}));
    EXPECT_TRUE(recorder.hearsSince(beforeEntry)) << "the menu's first entry was not heard";

    ASSERT_TRUE(demo.keys(lab, {"Escape"}));
    const QImage closedShot = demo.screenshotOnce(lab, "demo-closed.png", 30000,
                                                  [](const QImage& shot) { return !accessMenuDrawn(shot); });
    EXPECT_FALSE(accessMenuDrawn(closedShot)) << "Escape did not close the menu";
    EXPECT_TRUE(demo.close(lab));
}

} // namespace
} // namespace demo
