// The demo lab on a screen smaller than its panel (1024 x 600 against the
// panel's 1000 x 700 below the menu bar), as a student on a small laptop
// meets it: the window fits the screen, the part of the panel below it is
// reached by turning the mouse wheel, and the instructions page's button,
// scrolled into view that way, starts the run when clicked.
#include "demoprogram.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// The instructions page lies in the panel's lower right corner, in this
// column of the window.
const int kPageLeft = 520;
const int kPageWidth = 470;

// The page's column cut out of the window's picture.
QImage pageColumn(const QImage& shot)
{
    return shot.copy(QRect(kPageLeft, 0, kPageWidth, shot.height()));
}

// The centre, in the window, of the page's button: the first word of the
// page's lowest line of text when that line holds the button and the words
// beside it, with the page's white below it (a line cut by the window's
// lower edge is no line yet). A null point while no such line shows.
QPoint pageButton(const QImage& shot)
{
    const QImage column = pageColumn(shot);
    const auto bands = textBands(column, 0, column.height());
    if (bands.empty() || bands.back().second >= column.height() - 8)
        return QPoint();
    const std::vector<QPoint> words = wordsIn(column, bands.back());
    // The button's words, then the key's hint beside it.
    if (words.size() < 2)
        return QPoint();
    return words.front() + QPoint(kPageLeft, 0);
}

// The page's time step, a line of text above the button, changes when the
// run goes; this is the page's part above the button's line.
QRect pageAboveButton(const QImage& shot, QPoint button)
{
    return QRect(kPageLeft, std::max(0, button.y() - 120), kPageWidth, 100).intersected(shot.rect());
}

TEST(DemoSmallScreenOnXvfb, TheWheelBringsThePageButtonIntoViewAndItStartsTheRun)
{
    DemoProgram demo;
    demo.start();
    const QString window = demo.findWindow("Meadow");
    ASSERT_FALSE(window.isEmpty()) << "no window titled \"Meadow\" opened";
    // The page's upper part shows above the screen's lower edge once painted.
    const QImage first = demo.screenshotOnce(window, "first.png", 30000, [](const QImage& shot) {
        return !shot.isNull() && shot.height() > 200 &&
               showsText(shot, QRect(kPageLeft, shot.height() - 160, kPageWidth, 150));
    });
    ASSERT_FALSE(first.isNull());
    EXPECT_LE(first.width(), 1024) << "the window is wider than the screen";
    ASSERT_LE(first.height(), 600) << "the window reaches below the screen";
    ASSERT_TRUE(showsText(first, QRect(kPageLeft, first.height() - 160, kPageWidth, 150)))
        << "the instructions page did not show";
    ASSERT_TRUE(pageButton(first).isNull()) << "the page's button showed before any scrolling";

    // The wheel turned over the meadow, left, scrolls the panel: a notch at a
    // time until the button shows (at most twenty notches).
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", window, "260", "300"}), 0);
    QImage scrolled = first;
    for (int notch = 0; notch < 20 && pageButton(scrolled).isNull(); ++notch) {
        ASSERT_EQ(QProcess::execute("xdotool", {"click", "5"}), 0);
        scrolled = demo.screenshotOnce(window, "scrolled.png", 3000, [&](const QImage& shot) {
            return !pageButton(shot).isNull();
        });
    }
    const QPoint button = pageButton(scrolled);
    ASSERT_FALSE(button.isNull()) << "the wheel did not bring the page's button into view";
    ASSERT_EQ(scrolled.size(), first.size());

    // Clicked, the button starts the run: the page counts the steps, and the
    // meadow's animals move (the window's left part, which the scrolling left
    // at rest).
    const QRect counter = pageAboveButton(scrolled, button);
    const QRect meadow(10, 10, 500, scrolled.height() - 20);
    const QImage still = settledShot(demo, window, "still.png", meadow);
    ASSERT_EQ(still.size(), scrolled.size());
    ASSERT_TRUE(demo.click(window, button));
    const QImage running = demo.screenshotOnce(window, "running.png", 30000, [&](const QImage& shot) {
        return shot.size() == still.size() && changedPixels(still, shot, counter) > 20 &&
               changedPixels(still, shot, meadow) > 2000;
    });
    EXPECT_GT(changedPixels(still, running, counter), 20) << "the page did not count the steps";
    EXPECT_GT(changedPixels(still, running, meadow), 2000) << "the landscape did not change";

    ASSERT_TRUE(demo.close(window));
    EXPECT_EQ(demo.waitForExit(), 0);
}

} // namespace
} // namespace demo
