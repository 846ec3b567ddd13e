// What the tests on the real X clipboard share: a bounded wait that lets
// ownership changes (which arrive as events) settle.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

template <typename Predicate>
bool waitFor(Predicate done, int limitMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
