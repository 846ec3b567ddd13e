// A saved run loaded into a lab that shows another one, as a student does it:
// the demo lab runs to step 120 (its Run button stops there), File > Save
// Simulation Data keeps it, and it is loaded with File > Load Simulation Data
// after a Reset and again after the program was quit and started anew. Each
// time the graph must show the loaded run alone: its point at step 120 and no
// line from the other run's step 0 across the steps that never ran. The
// graph's "Export Data to Clipboard" gives its columns with their labels and
// whole steps and counts.
#include "demoprogram.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace demo {
namespace {

constexpr int kSavedStep = 120;

class DemoLoadedRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(demo.replaceIn("labs/meadow/Meadow/interface.xml", "action=runsimulation*mode=run<",
                                   "action=runsimulation*mode=run*untilstep=" + QString::number(kSavedStep) +
                                       "<"));
    }

    // The graph's plot: x 0..200 steps over its width (the lab's plot bounds).
    QRect plot() const { return QRect(520 + 50, lab.menuBar + 70 + 15, 470 - 65, 320 - 45); }
    int columnOf(int step) const { return plot().left() + int(step * plot().width() / 200.0 + 0.5); }
    // Curve pixels, either line's colour, in the plot's columns of the steps.
    int curveBetween(const QImage& shot, int fromStep, int toStep) const
    {
        const QRect band(columnOf(fromStep), plot().top(), columnOf(toStep) - columnOf(fromStep) + 1,
                         plot().height() + 1);
        return pixelsNear(shot, band, kRabbitLine) + pixelsNear(shot, band, kFoxLine);
    }
    // The window's picture once the graph shows a point at the step.
    QImage shotOnceAt(int step, const QString& name)
    {
        const auto reached = [&](const QImage& shot) {
            return !shot.isNull() && curveBetween(shot, step - 1, step + 1) > 0;
        };
        QImage shot = demo.screenshotOnce(lab.id, name, 30000, reached);
        EXPECT_TRUE(reached(shot)) << name.toStdString() << ": no point at step " << step;
        return shot;
    }
    void load(const QString& file, const QString& name)
    {
        ASSERT_TRUE(chooseFileItem(demo, lab.id, lab.menus[0], 1, "Select sim data file", file));
        const QImage shot = shotOnceAt(kSavedStep, name);
        EXPECT_EQ(curveBetween(shot, 2, kSavedStep - 4), 0)
            << name.toStdString() << ": a line crosses steps that never ran";
    }

    // The graph's table as "Export Data to Clipboard" of its context menu
    // (a right click on the graph) puts it on the clipboard, which this test
    // reads through the display as any other program would.
    QString exportedGraph()
    {
        if (!reader) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            static int argc = 1;
            static char name[] = "clipboard-reader";
            static char* argv[] = {name, nullptr};
            reader = std::make_unique<QGuiApplication>(argc, argv);
        }
        QGuiApplication::clipboard()->clear();
        const QPoint inGraph(520 + 235, lab.menuBar + 70 + 160);
        const QImage before = demo.screenshot(lab.id, "107c-before-menu.png");
        if (QProcess::execute("xdotool", {"mousemove", "--window", lab.id, QString::number(inGraph.x()),
                                          QString::number(inGraph.y()), "click", "3"}) != 0)
            return QString();
        // Once the menu shows below the pointer, its third entry.
        const QRect menu(inGraph, QSize(120, 80));
        const QImage shown = demo.screenshotOnce(lab.id, "107c-menu.png", 10000, [&](const QImage& shot) {
            return !shot.isNull() && changedPixels(before, shot, menu) > 500;
        });
        if (changedPixels(before, shown, menu) <= 500)
            return QString();
        if (QProcess::execute("xdotool", {"key", "--delay", "150", "Down", "Down", "Down", "Return"}) != 0)
            return QString();
        QElapsedTimer waited;
        waited.start();
        QString text;
        while (waited.elapsed() < 10000 && text.isEmpty()) {
            QGuiApplication::processEvents();
            text = QGuiApplication::clipboard()->text();
            if (text.isEmpty())
                QThread::msleep(50);
        }
        return text;
    }

    DemoProgram demo;
    LabWindow lab;
    std::unique_ptr<QGuiApplication> reader;
};

TEST_F(DemoLoadedRun, ALoadedRunDrawsAloneAfterAResetAndAfterANewStart)
{
    ASSERT_TRUE(openLab(demo, lab));
    ASSERT_TRUE(demo.click(lab.id, lab.buttons[0]));
    // The run stops at the step: the curve reaches it and stays.
    shotOnceAt(kSavedStep, "107c-running.png");
    const QImage ran = settledShot(demo, lab.id, "107c-ran.png", plot());
    ASSERT_GT(curveBetween(ran, 2, kSavedStep - 4), 100) << "the run drew no curve";
    // Its table: a header of labels, then one row per step, 0 to 120, each
    // line's step and count as whole numbers (a tab ends every row).
    const QStringList rows = exportedGraph().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), kSavedStep + 2) << rows.join('\n').toStdString();
    EXPECT_EQ(rows[0].toStdString(), "Time step\tRabbits\tTime step\tFoxes\t");
    const QRegularExpression whole("^\\d+$");
    for (int step = 0; step <= kSavedStep; ++step) {
        const QStringList cells = rows[step + 1].split('\t');
        ASSERT_EQ(cells.size(), 5) << rows[step + 1].toStdString();
        EXPECT_EQ(cells[0].toStdString(), std::to_string(step));
        EXPECT_EQ(cells[2].toStdString(), std::to_string(step));
        EXPECT_TRUE(whole.match(cells[1]).hasMatch() && whole.match(cells[3]).hasMatch())
            << rows[step + 1].toStdString();
    }
    const QString file = demo.root() + "/run120.sim";
    ASSERT_TRUE(chooseFileItem(demo, lab.id, lab.menus[0], 2, "Specify save file", file));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000 && !QFile::exists(file))
        QThread::msleep(200);
    ASSERT_TRUE(QFile::exists(file)) << "the run was not saved";

    // Reset: the graph shows step 0 alone, then the loaded run.
    ASSERT_TRUE(demo.click(lab.id, lab.buttons[3]));
    const QImage reset = demo.screenshotOnce(lab.id, "107c-reset.png", 30000, [&](const QImage& shot) {
        return !shot.isNull() && curveBetween(shot, 2, kSavedStep + 4) == 0;
    });
    ASSERT_EQ(curveBetween(reset, 2, kSavedStep + 4), 0) << "the reset left the curve";
    load(file, "107c-loaded-after-reset.png");

    // Quit, start anew on step 0, load.
    ASSERT_TRUE(demo.close(lab.id));
    ASSERT_EQ(demo.waitForExit(), 0);
    ASSERT_TRUE(openLab(demo, lab));
    load(file, "107c-loaded-after-start.png");

    ASSERT_TRUE(demo.close(lab.id));
    EXPECT_EQ(demo.waitForExit(), 0);
}

} // namespace
} // namespace demo
