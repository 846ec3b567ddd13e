// The demo lab's File menu as a student uses it: twenty clicks on Step, Save
// Simulation Data, a run on, Load Simulation Data. The window must then show
// the run as it was saved: the graph ends at the loaded step (no points of
// the later run, no line back), the page and the clock show that step, and
// the animals stand where they stood, drawn in the same order. A damaged
// data file is refused with a message naming it and leaves the run as it was.
#include "demoprogram.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(DemoWindow, ALoadedRunShowsAsItWasSaved)
{
    DemoProgram demo;
    LabWindow lab;
    ASSERT_TRUE(openLab(demo, lab));
    const QString& window = lab.id;
    const int menuBar = lab.menuBar;
    const std::vector<QPoint>& menus = lab.menus;
    const std::vector<QPoint>& buttons = lab.buttons;
    QElapsedTimer waited;
    const QRect meadow(10, menuBar + 70, 500, 500);
    const QRect graph(520, menuBar + 70, 470, 320);
    const QRect page(520, menuBar + 400, 470, 290);
    const QRect clock(buttons[3].x() + 60, menuBar, 1000 - buttons[3].x() - 61, 60);

    for (int step = 0; step < 20; ++step) {
        ASSERT_TRUE(demo.click(window, buttons[2]));
        QThread::msleep(150);
    }
    // The picture once the last of the steps is drawn.
    const QImage saved = settledShot(demo, window, "saved.png", meadow.united(clock));
    const QString file = demo.root() + "/step20.sim";
    ASSERT_TRUE(chooseFileItem(demo, window, menus[0], 2, "Specify save file", file));
    waited.restart();
    while (waited.elapsed() < 10000 && !QFile::exists(file))
        QThread::msleep(200);
    ASSERT_TRUE(QFile::exists(file)) << "the run was not saved";

    // Twenty steps more.
    for (int step = 0; step < 20; ++step) {
        ASSERT_TRUE(demo.click(window, buttons[2]));
        QThread::msleep(150);
    }
    const QImage later = settledShot(demo, window, "later.png", meadow.united(clock));
    ASSERT_GT(changedPixels(saved, later, meadow), 2000);
    ASSERT_GT(changedPixels(saved, later, graph), 50);

    ASSERT_TRUE(chooseFileItem(demo, window, menus[0], 1, "Select sim data file", file));
    // The same picture as at the save, region by region (a few pixels of
    // antialiasing may differ), once the window shows it (a loaded machine
    // takes longer), within fifteen seconds.
    const QImage loaded = demo.screenshotOnce(window, "loaded.png", 15000, [&](const QImage& shot) {
        for (const QRect& area : {meadow, graph, page, clock}) {
            if (changedPixels(saved, shot, area) >= 20)
                return false;
        }
        return true;
    });
    EXPECT_LT(changedPixels(saved, loaded, meadow), 20) << "the animals are not as saved";
    EXPECT_LT(changedPixels(saved, loaded, graph), 20) << "the graph does not end at the loaded step";
    EXPECT_LT(changedPixels(saved, loaded, page), 20) << "the page does not show the loaded step";
    EXPECT_LT(changedPixels(saved, loaded, clock), 20) << "the clock does not show the loaded step";

    // A damaged copy: refused, named, and the run stays.
    {
        QFile whole(file);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QFile damaged(demo.root() + "/damaged.sim");
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes.left(bytes.size() / 2));
    }
    ASSERT_TRUE(chooseFileItem(demo, window, menus[0], 1, "Select sim data file", demo.root() + "/damaged.sim"));
    const QString alert = demo.findWindow("^Error$", 10000, true);
    ASSERT_FALSE(alert.isEmpty()) << "the damaged file was not refused";
    ASSERT_TRUE(demo.close(alert));
    const QImage kept = settledShot(demo, window, "kept.png", meadow.united(clock));
    EXPECT_LT(changedPixels(saved, kept, meadow), 20) << "the refused file changed the meadow";
    EXPECT_LT(changedPixels(saved, kept, clock), 20);
    EXPECT_TRUE(demo.output().contains("Error(s) loading simulation data from " + demo.root() + "/damaged.sim"))
        << demo.output().toStdString();

    ASSERT_TRUE(demo.close(window));
    EXPECT_EQ(demo.waitForExit(), 0);
}

} // namespace
} // namespace demo
