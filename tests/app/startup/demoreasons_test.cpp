// A lab whose author mistyped a button's action, as a student meets it: the
// real program in developer mode, the button clicked. The run does not start
// (the meadow and the clock stay as they were) and the window and the action
// log say why, naming the action, the parameter and the reason.
#include "demoprogram.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(DemoWindow, AMistypedButtonActionSaysWhyInTheActionLog)
{
    DemoProgram demo;
    ASSERT_TRUE(demo.replaceIn("labs/meadow/Meadow/interface.xml",
                               "<PushAction>action=runsimulation*mode=run</PushAction>",
                               "<PushAction>action=runsimulation*mode=rn</PushAction>"));
    ASSERT_TRUE(demo.replaceIn("labs/kelProps.xml", "</Properties>",
                               " <Property><Name>dev.mode</Name><Value>true</Value></Property>\n</Properties>"));
    LabWindow lab;
    ASSERT_TRUE(openLab(demo, lab));
    const QRect meadow(10, lab.menuBar + 70, 500, 500);
    const QRect clock(lab.buttons[3].x() + 60, lab.menuBar, 1000 - lab.buttons[3].x() - 61, 60);
    const QImage before = settledShot(demo, lab.id, "before.png", meadow.united(clock));

    ASSERT_TRUE(demo.click(lab.id, lab.buttons[0]));
    // The log is in the base folder, the first of the folders it may go in.
    const QString reason = "] Action \"runsimulation\": mode \"rn\": unknown mode (run, stop, step or reset)\n";
    QFile log(demo.root() + "/actions.log");
    QString text;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000 && !text.contains(reason)) {
        QThread::msleep(200);
        if (log.open(QIODevice::ReadOnly)) {
            text = QString::fromLatin1(log.readAll());
            log.close();
        }
    }
    EXPECT_EQ(text.count(reason), 1) << text.toStdString();
    EXPECT_EQ(text.count("] action=runsimulation*mode=rn\n"), 1) << text.toStdString();
    // The window says it too, in an alert of its own title; answered, the
    // lab takes the pointer again.
    const QString alert = demo.findAlert(20000);
    ASSERT_FALSE(alert.isEmpty()) << "the window did not say why";
    EXPECT_EQ(run("xdotool", {"getwindowname", alert}), "Action Error");
    ASSERT_TRUE(demo.close(alert));

    // Nothing ran: a run would move the animals and the clock.
    const QImage after = settledShot(demo, lab.id, "after.png", meadow.united(clock));
    EXPECT_EQ(changedPixels(before, after, meadow), 0);
    EXPECT_EQ(changedPixels(before, after, clock), 0);
    // The Step button, whose action is right, does move the clock: the
    // checks above can fail.
    ASSERT_TRUE(demo.click(lab.id, lab.buttons[2]));
    const QImage stepped = demo.screenshotOnce(lab.id, "stepped.png", 15000, [&](const QImage& shot) {
        return !shot.isNull() && shot.size() == before.size() && changedPixels(before, shot, clock) > 0;
    });
    EXPECT_GT(changedPixels(before, stepped, clock), 0) << "the Step button moves the clock";
}

} // namespace
} // namespace demo
