// The demo lab driven from the keyboard alone, as a student without a mouse
// meets it: Tab moves the focus along the buttons, each showing its focus
// mark; Space, Return and Enter press them; the arrow keys move the birth
// chance slider to 0.30. The run then goes on for a few hundred steps and the
// population graph must have followed it: both axes grew, each curve ends
// inside the plot instead of running off its right edge, and none is drawn
// past the plot's top.
#include "demoprogram.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace demo {
namespace {

// The focus mark's colour (a dark blue frame inside the button's border).
const QRgb kKeyboardFocusMark = qRgb(26, 64, 178);

QRect keyboardButtonAt(QPoint centre) { return QRect(centre.x() - 50, centre.y() - 20, 100, 40); }

// The index of the one button that shows the focus mark, -1 for none.
int keyboardFocusedButton(const QImage& shot, const std::vector<QPoint>& buttons)
{
    int found = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (pixelsNear(shot, keyboardButtonAt(buttons[i]), kKeyboardFocusMark) > 60) {
            if (found >= 0)
                return -2; // two marks: no single focus
            found = int(i);
        }
    }
    return found;
}

// The extent of the pixels near the colour inside the area (an empty rect
// when there are fewer than a few).
QRect keyboardExtentOf(const QImage& shot, const QRect& area, QRgb colour)
{
    int left = area.right() + 1, right = area.left() - 1, top = area.bottom() + 1, bottom = area.top() - 1;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isNear(shot.pixel(x, y), colour)) {
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return count < 10 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Whether the curve of the colour, whose extent is given, ends on the line at
// baseline: the lowest of its pixels in its last few columns lie within a
// pen's width of it. A population that died out goes on along the time axis, where the
// axis and the curves drawn after it cover its colour: its curve ends on the
// axis, at most a few steps past where it came down.
bool keyboardCurveEndsOn(const QImage& shot, const QRect& curve, QRgb colour, int baseline)
{
    if (curve.isNull())
        return false;
    int lowest = -1;
    for (int x = std::max(curve.left(), curve.right() - 2); x <= curve.right(); ++x) {
        for (int y = curve.top(); y <= curve.bottom(); ++y) {
            if (isNear(shot.pixel(x, y), colour))
                lowest = std::max(lowest, y);
        }
    }
    return lowest >= baseline - 4;
}

TEST(DemoWindow, KeyboardOnlyRunAtHighBirthChanceAndTheGraphFollows)
{
    DemoProgram demo;
    LabWindow lab;
    ASSERT_TRUE(openLab(demo, lab));
    const QString& window = lab.id;
    const int menuBar = lab.menuBar;
    const std::vector<QPoint> buttons(lab.buttons.begin(), lab.buttons.begin() + 4); // Run, Stop, Step, Reset
    const QRect clock(buttons[3].x() + 60, menuBar, 1000 - buttons[3].x() - 61, 60);
    const QRect page(520, menuBar + 400, 470, 290);

    // The picture once the focus mark is on the button of that index (-1:
    // on none), or the last one taken after 10 s.
    const auto markOn = [&](int index, const QString& name) {
        return demo.screenshotOnce(window, name, 10000,
                                   [&](const QImage& shot) { return keyboardFocusedButton(shot, buttons) == index; });
    };

    // Tab walks to Run, then on along the row, one button at a time. Each Tab
    // is followed by the picture that shows it: the mark moved, or reached
    // Run; only a Tab from one widget without a mark to another shows
    // nothing, and that one waits out the bound.
    int focused = -1;
    QImage shot;
    for (int tab = 0; tab < 12 && focused != 0; ++tab) {
        ASSERT_TRUE(demo.keys(window, {"Tab"}));
        const int before = focused;
        shot = demo.screenshotOnce(window, "tab.png", 5000, [&](const QImage& s) {
            const int now = keyboardFocusedButton(s, buttons);
            return now == 0 || now != before;
        });
        focused = keyboardFocusedButton(shot, buttons);
    }
    ASSERT_EQ(focused, 0) << "Tab never reached Run, or its focus shows no mark";
    ASSERT_TRUE(demo.keys(window, {"Tab"}));
    EXPECT_EQ(keyboardFocusedButton(markOn(1, "stop.png"), buttons), 1);
    ASSERT_TRUE(demo.keys(window, {"Tab"}));
    QImage atStep = markOn(2, "step.png");
    EXPECT_EQ(keyboardFocusedButton(atStep, buttons), 2);

    // Space and Return on Step each run one step: the clock and the page's
    // step count change.
    for (const char* key : {"space", "Return"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(demo.keys(window, {key}));
        const QImage stepped = demo.screenshotOnce(window, "stepped.png", 10000, [&](const QImage& shot) {
            return changedPixels(atStep, shot, clock) > 20 && changedPixels(atStep, shot, page) > 20;
        });
        EXPECT_GT(changedPixels(atStep, stepped, clock), 20) << "the step did not run";
        EXPECT_GT(changedPixels(atStep, stepped, page), 20) << "the page did not hear of the step";
        atStep = stepped;
    }
    // Enter (keypad) on Reset resets the run.
    ASSERT_TRUE(demo.keys(window, {"Tab"}));
    const QImage atReset = markOn(3, "reset.png");
    EXPECT_EQ(keyboardFocusedButton(atReset, buttons), 3);
    ASSERT_TRUE(demo.keys(window, {"KP_Enter"}));
    const QImage wasReset = demo.screenshotOnce(window, "wasreset.png", 10000, [&](const QImage& shot) {
        return changedPixels(atReset, shot, clock) > 20;
    });
    EXPECT_GT(changedPixels(atReset, wasReset, clock), 20) << "Enter did not reset the run";
    // The reset is done once the lab has stopped redrawing: the slider is
    // moved after it, not undone by it.
    settledShot(demo, window, "wasreset.png", QRect(0, menuBar, 1000, 700));

    // The slider comes next: eighteen steps right take the birth chance from
    // 0.12 to its maximum, 0.30; then back along the row to Run.
    ASSERT_TRUE(demo.keys(window, {"Tab"}));
    EXPECT_EQ(keyboardFocusedButton(markOn(-1, "slider.png"), buttons), -1);
    QStringList right;
    for (int i = 0; i < 18; ++i)
        right << "Right";
    ASSERT_TRUE(demo.keys(window, right));
    ASSERT_TRUE(demo.keys(window, {"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"}));
    const QImage atRun = markOn(0, "run.png");
    EXPECT_EQ(keyboardFocusedButton(atRun, buttons), 0);
    ASSERT_TRUE(demo.keys(window, {"space"}));

    // The plot is the graph's area less its borders (50 left, 15 right, 15
    // top, 30 bottom); the axis numbers lie left of and below it.
    const QRect graph(520, menuBar + 70, 470, 320);
    const QRect plot(graph.left() + 50, graph.top() + 15, graph.width() - 65, graph.height() - 45);
    const QRect xNumbers(plot.left() - 20, plot.bottom() + 2, plot.width() + 35, 26);
    const QRect yNumbers(graph.left(), graph.top(), 48, graph.height() - 20);

    // The picture once the area has changed from the one at Run (or the
    // timeout has passed).
    const auto changedFromRun = [&](const QRect& area, int timeout) {
        return demo.screenshotOnce(window, "during.png", timeout,
                                   [&](const QImage& shot) { return changedPixels(atRun, shot, area) >= 20; });
    };
    // With the rabbits breeding at 0.30 their curve passes the first 600
    // within a few dozen steps: the y axis grows at once.
    EXPECT_GT(changedPixels(atRun, changedFromRun(yNumbers, 6000), yNumbers), 20)
        << "the population axis did not grow";
    // Past step 200 the time axis grows too; the run goes on a while beyond.
    ASSERT_GT(changedPixels(atRun, changedFromRun(xNumbers, 30000), xNumbers), 20) << "the time axis did not grow";
    // The run goes on until the rabbits' curve spans half the plot (a
    // loaded machine steps more slowly), within half a minute.
    demo.screenshotOnce(window, "during.png", 30000, [&](const QImage& shot) {
        return keyboardExtentOf(shot, graph, kRabbitLine).width() > plot.width() / 2;
    });
    ASSERT_TRUE(demo.keys(window, {"Tab", "space"})); // Stop
    QImage after = settledShot(demo, window, "after.png", graph);

    // The graph draws only the points inside its plot, and an axis grows
    // once the data pass its end. A curve whose time axis did not follow
    // would end at the right edge and stay there; a run stopped with its
    // last point on the end (or a step short of it) shows its curves there
    // too, but a few steps more take the data past the end: the axis grows
    // and the curves end inside again.
    const auto atRightEdge = [&](const QImage& shot) {
        for (QRgb line : {kRabbitLine, kFoxLine}) {
            const QRect curve = keyboardExtentOf(shot, graph, line);
            if (!curve.isNull() && curve.right() >= plot.right() - 2)
                return true;
        }
        return false;
    };
    if (atRightEdge(after)) {
        ASSERT_TRUE(demo.keys(window, {"Tab"})); // Step
        for (int step = 0; step < 3 && atRightEdge(after); ++step) {
            ASSERT_TRUE(demo.keys(window, {"space"}));
            after = demo.screenshotOnce(window, "after.png", 5000,
                                        [&](const QImage& shot) { return !atRightEdge(shot); });
        }
    }

    // Each curve ends inside the plot and is drawn nowhere past it: a curve
    // whose highest point lies on the population axis's end touches the top
    // edge, its pen reaching a pixel past it, and no further.
    const int pen = 2;
    for (QRgb line : {kRabbitLine, kFoxLine}) {
        const QRect curve = keyboardExtentOf(after, graph, line);
        ASSERT_FALSE(curve.isNull()) << "a population curve is missing";
        EXPECT_LT(curve.right(), plot.right() - 2) << "a curve runs off the right edge";
        EXPECT_GE(curve.top(), plot.top() - pen) << "a curve is drawn past the top edge";
        // The run is not seeded, and either population may die out: at this
        // birth chance the rabbits do in about one run in ten within the
        // first two hundred steps, mostly in the crash after the foxes have
        // multiplied, some hundred steps in. Their curve then ends on the
        // time axis there; otherwise it spans the run.
        if (line == kRabbitLine && !keyboardCurveEndsOn(after, curve, line, plot.bottom())) {
            EXPECT_GT(curve.width(), plot.width() / 2) << "the rabbits' curve does not span the run";
        }
    }

    ASSERT_TRUE(demo.close(window));
    EXPECT_EQ(demo.waitForExit(), 0);
}

} // namespace
} // namespace demo
