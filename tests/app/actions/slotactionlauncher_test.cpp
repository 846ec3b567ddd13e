// The slot launcher: fired by a signal it runs its strings through the
// manager once (or on every signal when kept), ends by itself, and waits for
// exactly the network reply it was given.
#include "app/actions/actionmanager.h"
#include "app/actions/slotactionlauncher.h"
#include "toolkit/data/keldataholder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSignalSpy>
#include <QAction>

namespace {

using nuvelo::ActionManager;
using nuvelo::SlotActionLauncher;

// Delivers at once the deletions that deleteLater has posted, for every object. No event loop is
// running in these tests, so without this call a launcher that has ended itself would still be
// alive when its QPointer is checked.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The text of the holder that the test's actions set, not a number: empty means that none of them
// ran.
kelString count()
{
    return kelDataHolder::getDataHolderValue("launched");
}

class SlotLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The holder is static state that outlives a test, so it is emptied here; otherwise a
        // value left by an earlier test could pass for a launch.
        kelDataHolder::setDataHolderValue("launched", kelString());
        manager = ActionManager::instance();
    }
    void TearDown() override { ActionManager::release(); }
    ActionManager* manager = nullptr;
};

TEST_F(SlotLauncherTest, FiresOnceUnlessKeptByItsParent)
{
    QAction source(nullptr);
    QPointer<SlotActionLauncher> once = new SlotActionLauncher(&source);
    once->addAction("action=setdh*dh=launched*value=once");
    // An empty string is dropped, so the list still holds one action.
    once->addAction("");
    EXPECT_EQ(once->actions().size(), 1u);
    // doActions also has a form that takes a network reply; the empty qOverload picks the one
    // without arguments.
    QObject::connect(&source, &QAction::triggered, once.data(),
                     qOverload<>(&SlotActionLauncher::doActions));
    QSignalSpy launched(once.data(), &SlotActionLauncher::actionsLaunched);
    source.trigger();
    EXPECT_EQ(count(), "once");
    EXPECT_EQ(launched.count(), 1);
    flushDeletes();
    EXPECT_FALSE(once);

    auto* kept = new SlotActionLauncher(&source);
    kept->setDeleteAfterLaunch(false);
    kept->addAction("action=setdh*dh=launched*value=kept");
    QObject::connect(&source, &QAction::triggered, kept, qOverload<>(&SlotActionLauncher::doActions));
    QSignalSpy keptLaunches(kept, &SlotActionLauncher::actionsLaunched);
    for (int i = 0; i < 3; ++i) {
        kelDataHolder::setDataHolderValue("launched", kelString());
        source.trigger();
        // Flushed inside the loop on purpose: a launcher that ended itself after the first round
        // would be gone by the second trigger, and the holder, emptied above, would stay empty.
        flushDeletes();
        EXPECT_EQ(count(), "kept");
    }
    EXPECT_EQ(keptLaunches.count(), 3);
}

TEST_F(SlotLauncherTest, WithoutParentOrActionsOrManager)
{
    // No parent: it ends after firing even with the flag cleared.
    QPointer<SlotActionLauncher> loose = new SlotActionLauncher();
    loose->setDeleteAfterLaunch(false);
    QSignalSpy launched(loose.data(), &SlotActionLauncher::actionsLaunched);
    // With no action added there is nothing to run, yet the launch is still announced once and the
    // launcher still ends.
    loose->doActions();
    EXPECT_EQ(launched.count(), 1);
    flushDeletes();
    EXPECT_FALSE(loose);

    // Released before the launcher fires, so its action finds no manager: the holder stays empty,
    // while the signal and the deletion happen as usual.
    ActionManager::release();
    QPointer<SlotActionLauncher> orphan = new SlotActionLauncher();
    orphan->addAction("action=setdh*dh=launched*value=nomanager");
    QSignalSpy orphanLaunched(orphan.data(), &SlotActionLauncher::actionsLaunched);
    orphan->doActions();
    EXPECT_EQ(orphanLaunched.count(), 1);
    EXPECT_EQ(count(), "");
    flushDeletes();
    EXPECT_FALSE(orphan);
}

TEST_F(SlotLauncherTest, WaitsForItsOwnReplyOnly)
{
    QNetworkAccessManager network;
    // Unreachable addresses: both replies finish quickly with an error.
    QNetworkReply* other = network.get(QNetworkRequest(QUrl("http://127.0.0.1:1/other")));
    QNetworkReply* awaited = network.get(QNetworkRequest(QUrl("http://127.0.0.1:1/awaited")));
    QPointer<SlotActionLauncher> launcher = new SlotActionLauncher(&network);
    launcher->setAwaitedReply(awaited);
    launcher->addAction("action=setdh*dh=launched*value=reply");
    QObject::connect(&network, &QNetworkAccessManager::finished, launcher.data(),
                     qOverload<QNetworkReply*>(&SlotActionLauncher::doActions));

    // Called by hand before any event is processed, so neither reply's finished signal has been
    // delivered yet and the launcher can only judge by the pointer it is given.
    launcher->doActions(other);
    flushDeletes();
    ASSERT_TRUE(launcher) << "a foreign reply neither fires nor ends the launcher";
    EXPECT_EQ(count(), "");
    launcher->doActions(nullptr);
    flushDeletes();
    ASSERT_TRUE(launcher);

    QElapsedTimer clock;
    clock.start();
    // The network finishes both replies through the same connected slot, in either order; only the
    // awaited one may set the holder. The clock keeps a stuck reply from hanging the test.
    while ((!other->isFinished() || !awaited->isFinished()) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(count(), "reply");
    flushDeletes();
    EXPECT_FALSE(launcher);
}

} // namespace
