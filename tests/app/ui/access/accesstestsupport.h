// Shared pieces of the access-menu tests: a controller on a plain widget
// that records what it was asked to draw, the real action manager in GUI
// mode with speech allowed (what the controller says is the speech
// service's current text), and a way to queue key presses for a prompt
// that is waiting in its own event loop.
#pragma once

#include "tests/app/core/fresh_session.h"
#include "app/actions/actionmanager.h"
#include "app/ui/access/accessmenucontroller.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelspeech.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class WidgetController : public nuvelo::AccessMenuController
{
public:
    void displayMenu(nuvelo::AccessMenuItem* menu) override
    {
        drawn.push_back(menu ? menu->text : kelString());
    }
    QWidget* getWidget() override { return &widget; }

    QWidget widget;
    kelStringVector drawn;
};

inline bool pressKey(nuvelo::AccessMenuController& controller, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    return controller.handleKey(&event);
}

inline kelString spoken()
{
    return kelSpeech::instance()->currentText();
}

inline kelString holder(const char* name)
{
    return kelDataHolder::getDataHolderValue(name);
}

// Runs the steps one per event-loop pass, starting once a loop runs (the
// prompt's own). Each step runs after the one before has returned.
inline void queueSteps(std::vector<std::function<void()>> steps)
{
    auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    auto next = std::make_shared<std::function<void(size_t)>>();
    *next = [shared, next](size_t i) {
        if (i >= shared->size()) {
            *next = nullptr; // breaks the cycle
            return;
        }
        QTimer::singleShot(0, [shared, next, i] {
            (*shared)[i]();
            if (*next)
                (*next)(i + 1);
        });
    };
    (*next)(0);
}

class AccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wasGui_ = kelTools::isGuiMode();
        kelTools::setGuiMode(true);
        kelProperty::setProperty("accessible.enabled", "true");
        manager = nuvelo::ActionManager::instance();
        nuvelo::AccessMenuController::setPanel(&controller);
        kelSpeech::instance()->setText("");
    }
    void TearDown() override
    {
        if (controller.inSession())
            controller.closeMenu();
        nuvelo::AccessMenuController::setPanel(nullptr);
        forgetLab();
        // Speech still under way when the process ends crashes the engine.
        kelSpeech::instance()->stop();
        nuvelo::ActionManager::release();
        kelProperty::setProperty("accessible.enabled", "");
        kelTools::setGuiMode(wasGui_);
    }
    // Works the manager's queues off, as the step timer does.
    void runQueues() { manager->processAllQueues(); }

    WidgetController controller;
    nuvelo::ActionManager* manager = nullptr;

private:
    bool wasGui_ = false;
};
