// Answers the next modal dialog from the event loop that the dialog itself
// runs: polls QApplication::activeModalWidget and hands the dialog to `act`.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline void answerNextDialog(std::function<void(QWidget*)> act, int triesLeft = 500)
{
    QTimer::singleShot(triesLeft == 500 ? 0 : 10, [act, triesLeft] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            act(dialog);
            return;
        }
        if (triesLeft > 0)
            answerNextDialog(act, triesLeft - 1);
        else
            ADD_FAILURE() << "no modal dialog appeared";
    });
}
