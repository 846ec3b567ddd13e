// Shared pieces of the main-window tests (over the view tests' helpers): a
// recording action sink, fixture labs read from tests/data/app/ui, and a
// fixture that leaves the process-wide state (ViewId map, radio groups, main
// window, settings read by the window) as it found it.
#pragma once

#include "tests/app/core/fresh_session.h"
#include "app/ui/interfacepanel.h"
#include "app/ui/mainframe.h"
#include "tests/support/test_paths.h"
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelviewable.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// The view tests' recording sink, which can also act on what it records.
struct UiSink : RecordingSink
{
    using RecordingSink::performAction;
    int performAction(const kelString& action, nuvelo::ActionQueueKey* model, bool replace,
                      nuvelo::ActionOrigin origin) override
    {
        RecordingSink::performAction(action, model, replace, origin);
        if (onAction)
            onAction(action);
        return 0;
    }
    std::function<void(const kelString&)> onAction;
};

inline std::unique_ptr<kelXMLElement> loadLab(const char* file)
{
    std::unique_ptr<kelXMLElement> root(
        kelXMLElement::fromFile(kelTest::dataPath("/app/ui/") + file));
    EXPECT_TRUE(root) << file;
    return root;
}

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Shows the window and gives the field in it the keyboard focus; false when
// the field did not take it.
inline bool focusIn(QWidget* window, QWidget* field)
{
    window->show();
    QApplication::setActiveWindow(window);
    field->setFocus();
    settle();
    return field->hasFocus();
}

class UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forgetLab();
        wasGui_ = kelTools::isGuiMode();
        // Made here, so that its missing-icon alert is not counted by tests.
        frame();
        alerts.alerts.clear();
    }
    void TearDown() override
    {
        delete nuvelo::MainFrame::instance();
        kelTools::setGuiMode(wasGui_);
        for (const char* name : {"dev.mode", "enable.updates", "plinova.build", "fullscreen"})
            kelProperty::setProperty(name, "false");
        forgetLab();
        settle();
    }
    // The main window, made fresh for the test.
    nuvelo::MainFrame& frame() { return *nuvelo::MainFrame::instance(true); }

    UiSink sink;
    AlertCapture alerts;

private:
    bool wasGui_ = false;
};
