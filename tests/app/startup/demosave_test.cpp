// A student saves the demo lab's run where a school keeps the installation
// read-only: File > Save Simulation Data must open in a folder the student can
// write (the documents folder), so that a name typed there and Return write
// the file; a save into a folder that refuses it must say so, naming the file
// and the system's reason, and keep the run, so that it can be saved again
// elsewhere.
#include "demoprogram.h"

#include "tests/support/immutable_folder.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// Answers the box with Return, as a user does, and waits until it is gone.
bool answer(DemoProgram& demo, const QString& box)
{
    return demo.keys(box, {"Return"}) && waitUntil([&] {
               return !run("xdotool", {"search", "--onlyvisible", "--name", "."}).split('\n').contains(box);
           });
}

// Opens File > Save Simulation Data with the pointer and the keyboard and
// answers its dialog with the text and Return.
bool saveThroughTheMenu(DemoProgram& demo, const LabWindow& lab, const QString& answer)
{
    return chooseFileItem(demo, lab.id, lab.menus[0], 2, "^Specify save file$", answer);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DemoSave, ARefusedSaveIsNamedAndTheRunCanBeSavedElsewhere)
{
    DemoProgram demo;
    const QString documents = demo.root() + "/home/Documents";
    const QString locked = demo.root() + "/home/locked";
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(QDir().mkpath(locked));
    LabWindow lab;
    ASSERT_TRUE(openLab(demo, lab));
    const QRect clock(lab.buttons[3].x() + 60, lab.menuBar, 1000 - lab.buttons[3].x() - 61, 60);
    const QRect meadow(10, lab.menuBar + 70, 500, 500);

    // The installation's base folder (the copy's root) and the other folder
    // refuse every new file from here on.
    const ImmutableFolder base(demo.root());
    const ImmutableFolder refusing(locked);
    ASSERT_TRUE(base.made() && refusing.made()) << "chattr +i failed";

    // A step, so that the clock shows a run worth keeping.
    ASSERT_TRUE(demo.click(lab.id, lab.buttons[2]));
    // The pictures go to the test's own folder: the copy refuses new files.
    const QImage stepped = demo.screenshotOnce(lab.id, kelTest::picturePath("stepped.png"), 15000,
                                               [&](const QImage& shot) {
        return shot.size() == lab.first.size() && changedPixels(lab.first, shot, clock) > 20;
    });
    ASSERT_GT(changedPixels(lab.first, stepped, clock), 20) << "the clock did not move";
    const QImage kept = settledShot(demo, lab.id, kelTest::picturePath("before-save.png"), meadow.united(clock));

    // A bare name lands in the folder the dialog opened in: the documents
    // folder, not the read-only base folder.
    ASSERT_TRUE(saveThroughTheMenu(demo, lab, "first.sim"));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(documents + "/first.sim"); }))
        << "the dialog did not open in the documents folder";
    EXPECT_FALSE(QFile::exists(demo.root() + "/first.sim"));
    EXPECT_TRUE(demo.findWindow("^Error$", 500, true).isEmpty()) << "a save that worked was alerted";

    // The refusing folder: an alert names the file and the system's reason.
    const QString target = locked + "/run.sim";
    QFile probe(target);
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly));
    const QString reason = probe.errorString();
    ASSERT_TRUE(saveThroughTheMenu(demo, lab, target));
    const QString alert = demo.findWindow("^Error$", 15000, true);
    ASSERT_FALSE(alert.isEmpty()) << "the refused save was not alerted";
    const QString line = "Error: Simulation data could not be written: " + target + " (" + reason + ")\n";
    EXPECT_TRUE(waitUntil([&] { return demo.output().contains(line); }, 5000)) << demo.output().toStdString();
    // The box shows its message: a band of dark text right of its icon.
    const QImage box = demo.screenshot(alert, kelTest::picturePath("alert.png"));
    ASSERT_FALSE(box.isNull());
    EXPECT_FALSE(textBands(box, 0, box.height()).empty()) << "the alert shows no text";
    EXPECT_GT(box.width(), 300) << "the alert is too narrow to hold the path";
    EXPECT_FALSE(QFile::exists(target));

    // Answered as a user answers it, the run is still the one saved before.
    ASSERT_TRUE(answer(demo, alert));
    const QImage after = settledShot(demo, lab.id, kelTest::picturePath("after-alert.png"), meadow.united(clock));
    EXPECT_EQ(changedPixels(kept, after, clock), 0) << "the clock changed after the refused save";
    EXPECT_EQ(changedPixels(kept, after, meadow), 0) << "the meadow changed after the refused save";

    // Saved again, elsewhere: the same run, byte for byte.
    ASSERT_TRUE(saveThroughTheMenu(demo, lab, documents + "/second.sim"));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(documents + "/second.sim"); })) << "the second save wrote nothing";
    EXPECT_TRUE(waitUntil([&] { return bytesOf(documents + "/second.sim") == bytesOf(documents + "/first.sim"); }))
        << "the run saved after the refusal is not the run saved before it";

    ASSERT_TRUE(demo.close(lab.id));
    EXPECT_EQ(demo.waitForExit(), 0);
}

// A lab whose model file is missing still leaves its window (with a model
// that holds no run) once its alerts are answered. Its save dialog opens in
// the documents folder as well, and the save that has nothing to write says
// so, naming the file.
TEST(DemoSave, TheWindowLeftAfterAMissingModelSaysWhyItSavesNothing)
{
    DemoProgram demo;
    const QString documents = demo.root() + "/home/Documents";
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(QFile::remove(demo.root() + "/labs/meadow/Meadow/model.xml"));
    demo.start();
    LabWindow lab;
    QElapsedTimer clock;
    clock.start();
    while (lab.id.isEmpty() && clock.elapsed() < 60000 && demo.isRunning()) {
        const QString box = demo.findWindow("^(Error|Alert|Site not defined)$", 300, true);
        if (!box.isEmpty()) {
            ASSERT_TRUE(answer(demo, box));
            continue;
        }
        lab.id = demo.findWindow("Meadow", 300, true);
    }
    ASSERT_FALSE(lab.id.isEmpty()) << "no lab window after the alerts";
    lab.first = waitForLabShown(demo, lab.id);
    const auto bands = textBands(lab.first, 0, 120);
    ASSERT_FALSE(bands.empty());
    lab.menus = wordsIn(lab.first, bands[0]);
    ASSERT_FALSE(lab.menus.empty()) << "no menu bar in the picture";
    const ImmutableFolder base(demo.root());
    ASSERT_TRUE(base.made()) << "chattr +i failed";

    // A bare name: the path the alert names is in the documents folder.
    ASSERT_TRUE(saveThroughTheMenu(demo, lab, "empty.sim"));
    const QString alert = demo.findWindow("^Error$", 15000, true);
    ASSERT_FALSE(alert.isEmpty()) << "the save that wrote nothing was not alerted";
    const QString line = "Error: Simulation data could not be written: " + documents +
                         "/empty.sim (the model holds no run to save)\n";
    EXPECT_TRUE(waitUntil([&] { return demo.output().contains(line); }, 5000)) << demo.output().toStdString();
    const QImage box = demo.screenshot(alert, kelTest::picturePath("missing-model-alert.png"));
    EXPECT_FALSE(box.isNull() || textBands(box, 0, box.height()).empty()) << "the alert shows no text";
    ASSERT_TRUE(answer(demo, alert));
    ASSERT_TRUE(demo.close(lab.id));
    EXPECT_EQ(demo.waitForExit(), 0);
}

} // namespace
} // namespace demo
