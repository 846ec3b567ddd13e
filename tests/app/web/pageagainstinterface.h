// What the tests of a hostile page against the installed interface share: a
// page of the test's own in the real web engine calling the real bridge, the
// graphical program's action manager (the interface's action names exist
// only there), a folder for the files an attempt would make, and a listener
// of the installed interface configured from its XML.
#pragma once

#include "app/actions/actionmanager.h"
#include "tests/app/web/restsupport.h"
#include "toolkit/base/guimode.h"
#include "toolkit/events/listener.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace webtest {

class InstalledListener : public Listener
{
public:
    explicit InstalledListener(kelXMLElement* element) : Listener(element) {}
    void handleEvent(kelEvent, Broadcaster*) override {}
};

class PageAgainstInterfaceTest : public ::testing::Test
{
protected:
    static void TearDownTestSuite() { resttest::RestPage::release(); }

    // The manager is made by the test's own SetUp, after what it needs first.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        page = &resttest::RestPage::get();
        page->forget();
        nuvelo::ActionManager::release();
        kelTools::setGuiMode(true);
    }

    void TearDown() override
    {
        nuvelo::ActionManager::release();
        kelTools::setGuiMode(false);
    }

    // The page performs the action through its bridge; the bridge's answer.
    QJsonObject perform(const QString& action)
    {
        const QString id = "pa" + QString::number(++counter);
        page->call("GET", "/performaction", {{"callbackId", id}, {"action", action}});
        return page->answer(id);
    }

    QTemporaryDir folder;
    resttest::RestPage* page = nullptr;
    int counter = 0;
};

} // namespace webtest
