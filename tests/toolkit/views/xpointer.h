// Real pointer input on the test's own X display, as a user's hand gives it:
// xdotool moves the pointer, holds keys and presses buttons through the X
// server while this process keeps its event loop turning, so the window
// under test receives ordinary X events (no synthesised Qt events). Only for
// suites that run under Xvfb ("...OnXvfb").
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace xpointer {

// Runs xdotool with the arguments, turning the event loop meanwhile and for
// a moment after; false when it could not run or failed.
inline bool run(const QStringList& args)
{
    QProcess xdotool;
    xdotool.start("xdotool", args);
    if (!xdotool.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (xdotool.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        xdotool.waitForFinished(10);
    }
    if (xdotool.state() != QProcess::NotRunning)
        return false;
    QTest::qWait(150);
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

// Moves the pointer. No "--sync": xdotool then waits for a motion that never
// comes when the pointer is already there; the X server keeps the order of
// the events anyway.
inline QStringList moveTo(const QPoint& global)
{
    return {"mousemove", QString::number(global.x()), QString::number(global.y()), "sleep", "0.05"};
}

// Presses the left button at from (a point of the widget), drags in a few
// steps to to and lets go there; with shift, the Shift key is held
// throughout.
inline bool drag(QWidget* widget, const QPoint& from, const QPoint& to, bool shift = false)
{
    const QPoint a = widget->mapToGlobal(from), b = widget->mapToGlobal(to);
    QStringList args = moveTo(a);
    if (shift)
        args << "keydown"
             << "Shift_L";
    args << "mousedown"
         << "1";
    const int steps = 5;
    for (int i = 1; i <= steps; ++i)
        args << "sleep"
             << "0.05" << moveTo(a + (b - a) * i / steps);
    args << "sleep"
         << "0.05"
         << "mouseup"
         << "1";
    if (shift)
        args << "keyup"
             << "Shift_L";
    return run(args);
}

inline bool click(QWidget* widget, const QPoint& at)
{
    return run(moveTo(widget->mapToGlobal(at)) << "click"
                                               << "1");
}

// Shows the widget as a top-level window at the screen position and waits
// until the display has it.
inline bool showAt(QWidget* window, const QPoint& topLeft)
{
    window->move(topLeft);
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowExposed(window);
}

} // namespace xpointer
