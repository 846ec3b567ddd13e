// The network check, web storage and the REST log actions: the check probes
// a port on 127.0.0.1 that the test opens or leaves closed; the logs are real
// REST logs of the test's download folder, collected, decrypted and cleared.
#include "tests/app/actions/appactions_fixture.h"
#include "tests/app/core/loopbackprobe.h"
#include "tests/support/alert_capture.h"

#include "app/web/restlogger.h"
#include "app/web/student.h"
#include "app/web/webstorage.h"

#include <QDateTime>
#include <QFile>

namespace {

using nuvelo::Action;

// Performs the network check, REST log and web storage actions as action strings and compares
// their return codes with the stderr text, holders, alerts and files they leave behind. This
// fixture holds the probe whose port a test opens or closes to decide what the check finds.
// RestLogActions builds on it with one helper that writes a log and another that runs restlogs on
// the same folder. Developer mode is shared by the tests through kelProperty, so TearDown turns it
// off again.
class NetworkActions : public AppActionsTest
{
protected:
    void TearDown() override
    {
        // Resetting here also covers a test that stops at a failed ASSERT, so a later test that
        // expects a refusal outside developer mode still gets it.
        kelProperty::setProperty("dev.mode", "false");
        AppActionsTest::TearDown();
    }
    LoopbackProbe probe;
};

TEST_F(NetworkActions, NetworkCheckShowsTheLastCheckOnlyWhenAsked)
{
    kelProperty::setProperty("dev.mode", "true");
    AlertCapture alerts;
    ASSERT_TRUE(probe.open());
    EXPECT_EQ(perform("action=networkcheck"), 0);
    EXPECT_TRUE(alerts.alerts.empty());
    EXPECT_TRUE(holder("LastNetworkCheck").startsWith("Network check method: tcp, result: true, time(ms): "))
        << holder("LastNetworkCheck").constData();

    // With the port closed the check reports false, yet the action still returns 0: the return
    // code does not carry the result of the check.
    probe.close();
    EXPECT_EQ(perform("action=networkcheck*showalert=yes"), 0);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Network Check");
    EXPECT_TRUE(alerts.alerts[0].second.startsWith("Network check method: tcp, result: false, time(ms): "))
        << alerts.alerts[0].second.constData();
    // The text includes the measured time, so equality shows that alert and holder come from the
    // same check.
    EXPECT_EQ(alerts.alerts[0].second, holder("LastNetworkCheck"));
}

class RestLogActions : public NetworkActions
{
protected:
    kelString logs() const { return folders.download + "/logs"; }
    // The text in rest follows the folder directly, so it must be empty or begin with "*", or it
    // would become part of the path. The result comes back as text, hence the comparisons with "0"
    // and "1".
    kelString restLogs(const kelString& rest, Action::Origin origin = Action::Origin::InstalledContent)
    {
        return kelString(QByteArray::number(
            perform("action=restlogs*openfolder=false*logspath=" + logs() + rest, origin)));
    }
    // One session of two entries, written by a log of its own.
    void writeSession()
    {
        // This logger is gone when the method returns; a test that needs a live log creates
        // another one.
        nuvelo::Logger logger(logs(), "_REST_LOG");
        ASSERT_TRUE(logger.log("<Call>one</Call>"));
        ASSERT_TRUE(logger.log("<Call>two</Call>"));
    }
};

TEST_F(RestLogActions, DecryptIsForTheCommandLineOrDeveloperModeAndOwnerOnly)
{
    writeSession();
    EXPECT_EQ(restLogs(""), "0") << "collect is the default mode";
    ASSERT_TRUE(kelFileUtils::fileExists(logs() + "/_REST_LOG"));
    const kelString document = logs() + "/_REST_LOG.xml";

    // Both refusals return 1, so stderr is what tells them apart: installed content meets the
    // message of restlogs itself, a page the general one for refused actions.
    testing::internal::CaptureStderr();
    EXPECT_EQ(restLogs("*mode=decrypt"), "1");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "restlogs: the logs are decrypted only from the command line or in developer mode.\n");
    EXPECT_FALSE(kelFileUtils::fileExists(document));
    testing::internal::CaptureStderr();
    EXPECT_EQ(restLogs("*mode=decrypt", Action::Origin::Page), "1");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Refused action \"restlogs\" from a page: it is not allowed for outside content.\n");
    EXPECT_FALSE(kelFileUtils::fileExists(document));

    // On Unix, Qt reports the rights of the current user beside those of the owner, so both pairs
    // are needed for an exact comparison.
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    // Developer mode is still off here, so the command line origin alone is enough. The capital
    // letter shows that the mode is matched without regard to case.
    EXPECT_EQ(restLogs("*mode=Decrypt", Action::Origin::CommandLine), "0");
    EXPECT_EQ(readFile(document), "<LogEntries>\n<Call>one</Call>\n<Call>two</Call>\n</LogEntries>\n");
    EXPECT_EQ(QFile::permissions(document.toQString()), ownerOnly);

    // An older document readable by others is made owner-only before it is
    // written again.
    ASSERT_TRUE(QFile::setPermissions(document.toQString(), ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    kelProperty::setProperty("dev.mode", "true");
    EXPECT_EQ(restLogs("*mode=decrypt"), "0");
    EXPECT_EQ(QFile::permissions(document.toQString()), ownerOnly);
    // The same two entries again: the second decrypt replaces the document and does not append to
    // it.
    EXPECT_EQ(readFile(document), "<LogEntries>\n<Call>one</Call>\n<Call>two</Call>\n</LogEntries>\n");
}

TEST_F(RestLogActions, ClearRemovesOnlyOlderSessionsAndUnknownModesFail)
{
    // Session folders are named by a time in milliseconds. With days=3 the folder dated four days
    // back goes and the one dated two days back stays; "keep" is no time and stays as well.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const kelString old = kelString(QByteArray::number(now - 4 * 24 * 3600 * 1000LL));
    const kelString recent = kelString(QByteArray::number(now - 2 * 24 * 3600 * 1000LL));
    for (const kelString& name : kelStringVector{old, recent, "keep"})
        ASSERT_TRUE(kelTextFile::writeTextFile(logs() + "/" + name + "/1-0", "x"));
    EXPECT_EQ(restLogs("*mode=clear*days=3"), "0");
    EXPECT_EQ(listing(logs()), QStringList({recent.toQString(), recent.toQString() + "/1-0", "keep", "keep/1-0"}));
    EXPECT_EQ(restLogs("*mode=upload"), "1");
    EXPECT_EQ(listing(logs()).size(), 4);
}

TEST_F(RestLogActions, WithoutAFolderTheFirstRegisteredLogIsUsed)
{
    // This has to come before any logger exists in the test, since the next part shows that a
    // registered one is used when no folder is given.
    testing::internal::CaptureStderr();
    EXPECT_EQ(perform("action=restlogs*openfolder=false*mode=clear"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "restlogs: there is no REST log to work on.\n");

    writeSession();
    // Stays alive to the end of the test, so it is the log the next call falls back on.
    nuvelo::Logger registered(logs(), "_REST_LOG");
    // A log file without a folder names no log either.
    EXPECT_EQ(perform("action=restlogs*openfolder=false*logfile=plain*mode=collect"), 0);
    EXPECT_TRUE(kelFileUtils::fileExists(logs() + "/_REST_LOG"));
    // A named file gives the folder and the name of a log of its own.
    EXPECT_EQ(perform("action=restlogs*openfolder=false*mode=collect*logfile=" + folders.download + "/other/_X"), 0);
    // Nothing was logged under this name, yet collecting still leaves a file.
    EXPECT_TRUE(kelFileUtils::fileExists(folders.download + "/other/_X"));
}

// A user's page values: cleared from the registry and the local file of
// the scope, only for a logged-in user that has storage.
TEST_F(NetworkActions, ClearWebStorageTakesTheUsersLocalCopies)
{
    // Local copies are kept below this folder in one named after the user id, here 77, so it is
    // set before anything is saved.
    kelDataHolder::setProgramValue("DownloadDir", folders.download);
    EXPECT_EQ(perform("action=clearwebstorage*module=global*local=yes"), 1) << "nobody is logged in";
    auto* pupil = new nuvelo::Student("pupil", "pw");
    ASSERT_TRUE(nuvelo::Student::addStudent(pupil));
    EXPECT_EQ(perform("action=clearwebstorage*module=global*local=yes"), 1) << "no user id, no storage";
    pupil->setUserId("77", nullptr);
    nuvelo::WebStorage* storage = pupil->webStorage();
    ASSERT_NE(storage, nullptr);
    storage->setValue("answer", "42", "global");
    // The same key in a second scope, with another value, shows later that clearing "global"
    // leaves "cells" alone.
    storage->setValue("answer", "7", "cells");
    storage->save("global", true, false, true);
    storage->save("cells", true, false, true);
    const kelString globalFile = storage->localFilePath("global", false);
    ASSERT_TRUE(kelFileUtils::fileExists(globalFile));
    ASSERT_TRUE(globalFile.startsWith(folders.download + "/77/"));

    // A user that is not found is an error; the action does not fall back on the logged-in user,
    // whose value is still 42.
    EXPECT_EQ(perform("action=clearwebstorage*user=12*module=global*local=yes"), 1) << "no such user";
    EXPECT_EQ(storage->getValue("answer", "global"), "42");
    EXPECT_EQ(perform("action=clearwebstorage*module=global*local=yes*remote=no"), 0);
    EXPECT_EQ(storage->getValue("answer", "global"), "");
    EXPECT_FALSE(kelFileUtils::fileExists(globalFile));
    EXPECT_EQ(storage->getValue("answer", "cells"), "7");
    EXPECT_TRUE(kelFileUtils::fileExists(storage->localFilePath("cells", false)));
    // Logs the pupil out and empties the folder setting, so that later tests start with nobody
    // logged in.
    nuvelo::Student::logoutUsers("all_users");
    kelDataHolder::setProgramValue("DownloadDir", "");
}

} // namespace
