// Shared by the interface action tests: the graphical application's state
// (GUI mode, the main window with the fixture lab's interface loaded, the
// real action manager) and a download folder for the files actions write.
// Everything process-wide is put back afterwards.
#pragma once

#include "app/actions/actionmanager.h"
#include "app/ui/interfacepanel.h"
#include "app/ui/mainframe.h"
#include "tests/app/core/fresh_session.h"
#include "tests/support/alert_capture.h"
#include "tests/support/test_paths.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelviewable.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

using nuvelo::ActionManager;

class UiActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forgetLab();
        addLabImages();
        wasGui_ = kelTools::isGuiMode();
        kelTools::setGuiMode(true);
        ASSERT_TRUE(downloads_.isValid());
        kelDataHolder::setProgramValue("DownloadDir", downloads());
        lab_.reset(kelXMLElement::fromFile(kelTest::dataPath(labFile())));
        ASSERT_TRUE(lab_);
        panel = frame().loadInterface({lab_.get()});
        ASSERT_TRUE(panel);
        // The interface names are registered only by a manager made in the
        // graphical application: a fresh one.
        ActionManager::release();
        manager = ActionManager::instance();
        alerts.alerts.clear();
    }
    void TearDown() override
    {
        ActionManager::release();
        delete nuvelo::MainFrame::instance();
        kelProperty::setProperty("dev.mode", "false");
        kelDataHolder::setProgramValue("DownloadDir", kelString());
        kelTools::setGuiMode(wasGui_);
        forgetLab();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The images the lab brings, added after the last lab is forgotten and
    // before the interface that draws them loads.
    virtual void addLabImages() {}
    // The interface the test loads, under tests/data.
    virtual const char* labFile() const { return "/app/uiactions/lab.xml"; }

    nuvelo::MainFrame& frame() { return *nuvelo::MainFrame::instance(true); }
    kelString downloads() const { return kelString::fromQString(downloads_.path()); }
    // The manager's answer for the action string.
    int run(const kelString& text) { return manager->performAction(text, nullptr, false); }
    static kelString holder(const char* name) { return kelDataHolder::getDataHolderValue(name); }
    template <typename T = kelViewable>
    static T* view(const char* id)
    {
        return kelViewable::findViewableAs<T>(id);
    }

    nuvelo::MainInterfacePanel* panel = nullptr;
    ActionManager* manager = nullptr;
    AlertCapture alerts;

private:
    bool wasGui_ = false;
    QTemporaryDir downloads_;
    std::unique_ptr<kelXMLElement> lab_;
};
