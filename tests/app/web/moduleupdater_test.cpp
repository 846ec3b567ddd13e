// The module updater against a real object store: the manifest and the
// archives are objects of a public-read container (one archive sits in a
// private one, which only the cloud token opens), the working copy is in the
// download labs folder, the fallback copy in the base labs folder.
#include "app/web/localmodules.h"
#include "app/web/moduleupdater.h"
#include "tests/app/web/cloudsupport.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "tests/support/test_paths.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/events/listener.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using cloudtest::ObjectStore;
using nuvelo::ModuleUpdater;

namespace {

class UpdateEvents : public Listener
{
public:
    UpdateEvents() : Listener(nullptr)
    {
        for (const char* name : {"ModuleUpdateSuccess", "ModuleUpdateError", "ModuleUpdateAborted"})
            listenToEvent(name, Broadcaster::kAllModels);
    }
    void handleEvent(kelEvent event, Broadcaster*) override { events.push_back(event); }
    std::vector<kelEvent> events;
};

// Clears the folder before writing, so any further file a case needs has to be written after this
// call. An empty version just removes the folder.
void writeVersion(const QString& folder, const QString& version)
{
    QDir(folder).removeRecursively();
    if (!version.isEmpty())
        kelTextFile::writeTextFile(kelString::fromQString(folder + "/version.xml"),
                                   kelString::fromQString("<Version>" + version + "</Version>"));
}

// Uses the application's own reader, so a folder without version.xml reads as an empty string.
QString readVersion(const QString& folder)
{
    return nuvelo::readModuleVersion(kelString::fromQString(folder)).toQString();
}

// A file that can't be opened gives an empty array, not a failed check.
QByteArray fixture(const char* name)
{
    QFile file(kelTest::dataPath(name).toQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one update reported. An empty error also covers an update that had nothing to do, so done
// is what tells a finished update from one that never answered.
struct Outcome
{
    bool done = false;
    QString path;
    QString error;
};

class ModuleUpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders first: a set-up that stops at a failed check must not
        // leave them empty for the tear-down, whose removal of an empty
        // folder name would take the current folder.
        working = webtest::Labs::get().download + "/upmod";
        fallback = webtest::Labs::get().base + "/upmod";
        store = &ObjectStore::get();
        ASSERT_TRUE(store->ready());
        store->useClient();
        ASSERT_TRUE(store->makeContainer("updates", true));
        // The manifest address comes from the server environment.
        const QJsonArray list{QJsonObject{{"id", "test"},
                                          {"url", resttest::RestServer::get().httpsUrl()},
                                          {"runtimeupdateurl", store->storageUrl() + "/updates/manifest.xml"}}};
        kelProperty::setProperty("server.environment.list", QJsonDocument(list).toJson(QJsonDocument::Compact));
        // With this set, the updater answers with the fallback folder, so cases that expect the
        // working copy need it empty.
        kelProperty::setProperty("default.user", "");
    }

    void TearDown() override
    {
        // Cleared before the early return, so that it happens after a stopped set-up too.
        kelProperty::setProperty("server.environment.list", "");
        if (working.isEmpty() || fallback.isEmpty())
            return;
        // The .bak folder is the old copy that an update sets aside. It is removed here in case a
        // failed case left it.
        for (const QString& folder : {working, working + ".bak", fallback})
            QDir(folder).removeRecursively();
        QFile::remove(working + "_update.log");
    }

    // A manifest naming upmod with this version and archive address (and
    // checksum when given), stored and loaded.
    bool publish(const QString& version, const QString& url, const QString& sha256 = QString())
    {
        QString entry = "<module name=\"upmod\"><version>" + version + "</version><url>" + url + "</url>";
        if (!sha256.isEmpty())
            entry += "<sha256>" + sha256 + "</sha256>";
        entry += "</module>";
        // Another module comes first in the manifest, so the entry has to be found by its name and
        // not by its position.
        const QByteArray manifest = ("<Modules><module name=\"other\"><version>9.9.9</version></module>" + entry +
                                     "</Modules>")
                                        .toUtf8();
        // An ASSERT returns without a value, which a function returning bool can't do, so this is
        // an EXPECT.
        EXPECT_TRUE(store->putObject("updates", "manifest.xml", manifest));
        return ModuleUpdater::loadUpdateManifest();
    }

    QString archiveUrl(const QString& name, const QString& container = "updates") const
    {
        return store->storageUrl() + "/" + container + "/" + name;
    }

    // Runs one updater from start to end and returns what it reported. The deferred deletion is
    // delivered before returning, so log() can be read straight afterwards.
    Outcome update(bool copyFallback = false)
    {
        Outcome outcome;
        // Declared after outcome and so destroyed before it, which cuts the connection. If the
        // wait below runs out, a late signal can't write to a variable that is gone.
        QObject context;
        // Not deleted here: the updater schedules its own deletion when it has finished.
        auto* updater = new ModuleUpdater("upmod");
        QObject::connect(updater, &ModuleUpdater::updateFinished, &context,
                         [&](const kelString& path, const kelString& error) {
                             outcome.done = true;
                             outcome.path = path.toQString();
                             outcome.error = error.toQString();
                         });
        // Called only after the connection is made, so an answer given during the call is caught
        // as well.
        updater->updateModule(copyFallback);
        EXPECT_TRUE(webtest::waitUntil([&] { return outcome.done; }));
        // The updater closes its log when it goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return outcome;
    }

    QString log() const
    {
        kelString text;
        kelTextFile::readTextFile(kelString::fromQString(working + "_update.log"), text);
        return text.toQString();
    }

    ObjectStore* store = nullptr;
    QString working;
    QString fallback;
};

TEST_F(ModuleUpdaterTest, VersionsCompareAsWholeNumbers)
{
    // The result is a code: 1 when the first version is newer, 2 when they are equal, 3 when the
    // second is newer and 4 when both are empty. A missing part counts as zero, so 1.2 equals
    // 1.2.0. An empty version loses against any given one here.
    EXPECT_EQ(nuvelo::compareVersions("1.2", "1.2.0"), 2);
    EXPECT_EQ(nuvelo::compareVersions("", ""), 4);
    EXPECT_EQ(nuvelo::compareVersions("", "1.0.0"), 3);
    EXPECT_EQ(nuvelo::compareVersions("1.0.0", ""), 1);
    // As text, 1.10.0 would sort before 1.2.0. As numbers, 10 is greater than 2.
    EXPECT_EQ(nuvelo::compareVersions("1.10.0", "1.2.0"), 1);
    EXPECT_EQ(nuvelo::compareVersions("1.9.9", "2.0.0"), 3);
    EXPECT_THROW(nuvelo::compareVersions("1.x.0", "1.2.0"), kelStringParseException);
    // Parts are whole numbers an int holds; longer ones are no version numbers.
    EXPECT_EQ(nuvelo::compareVersions("1.0.2147483647", "1.0.2147483646"), 1);
    EXPECT_THROW(nuvelo::compareVersions("1.0.99999999999999999999", "1.0.0"), kelStringParseException);
    // One more than the largest 32-bit int, 2147483647. The second argument is checked just as the
    // first one is.
    EXPECT_THROW(nuvelo::compareVersions("1.0.0", "2147483648.0.0"), kelStringParseException);
    EXPECT_TRUE(nuvelo::isVersionInRange("2147483647.0.0"));
    EXPECT_TRUE(nuvelo::isVersionInRange("0.0.0"));
    EXPECT_FALSE(nuvelo::isVersionInRange("2147483648.0.0"));
    EXPECT_FALSE(nuvelo::isVersionInRange("1.0.99999999999999999999"));
    EXPECT_TRUE(nuvelo::isThreePartVersion("10.0.12"));
    EXPECT_FALSE(nuvelo::isThreePartVersion("1.2"));
    // The trailing blank alone makes it invalid, as the form must match to the end.
    EXPECT_FALSE(nuvelo::isThreePartVersion("1.2.3 "));

    QTemporaryDir dir;
    // The two results differ on purpose: an empty string when there is no version.xml, and 0.0.0
    // when the file is there but holds no version.
    EXPECT_EQ(nuvelo::readModuleVersion(kelString::fromQString(dir.path())), "");
    kelTextFile::writeTextFile(kelString::fromQString(dir.path() + "/version.xml"), "<V>1.2</V>");
    EXPECT_EQ(nuvelo::readModuleVersion(kelString::fromQString(dir.path())), "0.0.0");
}

TEST_F(ModuleUpdaterTest, ANewerManifestVersionIsDownloadedAndUnpacked)
{
    // From 1.2.0 to 1.10.0 is a step up only when the parts are compared as numbers.
    writeVersion(working, "1.2.0");
    writeVersion(fallback, "1.0.0");
    ASSERT_TRUE(store->putObject("updates", "upmod.zip", webtest::moduleArchive("upmod", "1.10.0")));
    ASSERT_TRUE(publish("1.10.0", archiveUrl("upmod.zip")));
    UpdateEvents events;
    // Progress has its own listener, so the list of closing events can be checked for exactly one
    // entry.
    struct ProgressEvents : Listener
    {
        ProgressEvents() : Listener(nullptr) { listenToEvent("ModuleUpdateProgress", Broadcaster::kAllModels); }
        void handleEvent(kelEvent event, Broadcaster*) override { percents.push_back(event.getArgument("percent")); }
        kelStringVector percents;
    } percents;
    const Outcome outcome = update();
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.path, working);
    ASSERT_FALSE(percents.percents.empty());
    // Progress is reported here as a fraction, so a complete download ends at 1.0 and not at 100.
    EXPECT_DOUBLE_EQ(percents.percents.back().toQString().toDouble(), 1.0);
    EXPECT_EQ(readVersion(working), "1.10.0");
    // The copy set aside during the exchange and the archive must both be gone after a successful
    // update.
    EXPECT_FALSE(QFileInfo::exists(working + ".bak"));
    EXPECT_FALSE(QFileInfo::exists(webtest::Labs::get().download + "/upmod.zip"));
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].getEventId().toLower(), "moduleupdatesuccess");
    EXPECT_EQ(events.events[0].getArgument("module"), "upmod");
    const QString text = log();
    EXPECT_TRUE(text.startsWith("UTC timestamp: ")) << text.toStdString();
    // The log gives the version found before the update, not the one that was installed.
    EXPECT_TRUE(text.contains("Updating Module: upmod\nManifest: manifest.xml\tLocal version: 1.2.0\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\tStarting download...\n\tDownload complete.\n\tMoving "));
    EXPECT_TRUE(text.contains("\tUpdate complete\n\n... update finished\n"));

    // A newer working copy is replaced by the manifest's version too.
    writeVersion(working, "2.0.0");
    ASSERT_TRUE(store->putObject("updates", "upmod.zip", webtest::moduleArchive("upmod", "1.9.9")));
    ASSERT_TRUE(publish("1.9.9", archiveUrl("upmod.zip")));
    EXPECT_EQ(update().error, "");
    EXPECT_EQ(readVersion(working), "1.9.9");
}

TEST_F(ModuleUpdaterTest, TheManifestDecidesBetweenKeepingAndTheFallback)
{
    // A two-part version is ignored: nothing is fetched.
    writeVersion(working, "1.2.0");
    writeVersion(fallback, "0.5.0");
    ASSERT_TRUE(publish("1.2", archiveUrl("upmod.zip")));
    // Called after publish(), so that the count below covers only the requests of the update.
    store->resetShim();
    EXPECT_EQ(update().error, "");
    EXPECT_EQ(readVersion(working), "1.2.0");
    // The condition never holds, so the call waits out its full time. A late request for the
    // archive would then still be in the log that is counted.
    EXPECT_EQ(ObjectStore::count(store->waitForLog([](const QJsonObject&) { return false; }), "store", "GET",
                                 "/v1/AUTH_test/updates/upmod.zip"),
              0);

    // -1 takes the fallback copy whatever its version.
    ASSERT_TRUE(publish("-1", ""));
    EXPECT_EQ(update().error, "");
    // The fallback is older than the working copy, 0.5.0 against 1.2.0, and replaces it all the
    // same.
    EXPECT_EQ(readVersion(working), "0.5.0");
    EXPECT_TRUE(log().contains("\tCopying fallback version: 0.5.0\n"));

    // The manifest's version equal to the fallback's: copied, not fetched.
    writeVersion(working, "1.2.0");
    writeVersion(fallback, "1.3.0");
    // No object of this name is stored, so an attempt to download it would fail and show up as an
    // error.
    ASSERT_TRUE(publish("1.3.0", archiveUrl("nosuch.zip")));
    EXPECT_EQ(update().error, "");
    EXPECT_EQ(readVersion(working), "1.3.0");

    // -1 without a fallback copy.
    QDir(fallback).removeRecursively();
    ASSERT_TRUE(publish("-1", ""));
    EXPECT_EQ(update().error, "Remote version is -1 but no fallback module available.");

    // No working copy: the fallback seeds it only when asked to.
    QDir(working).removeRecursively();
    // The manifest still says -1 and there is no fallback, yet the missing working copy is what
    // gets reported.
    EXPECT_EQ(update().error, "Module doesn't exist");
    writeVersion(fallback, "1.1.0");
    ASSERT_TRUE(publish("1.1.0", archiveUrl("nosuch.zip")));
    // Passing true lets the fallback stand in for the missing working copy. Its version equals the
    // manifest's, so nothing has to be downloaded after that.
    EXPECT_EQ(update(true).error, "");
    EXPECT_EQ(readVersion(working), "1.1.0");

    // With the default user the fallback folder is the answer.
    kelProperty::setProperty("default.user", "true");
    const Outcome local = update();
    EXPECT_EQ(local.path, fallback);
    EXPECT_EQ(local.error, "");
}

TEST_F(ModuleUpdaterTest, ABadArchiveLeavesTheWorkingCopyAsItWas)
{
    // One archive that must be refused, with a label for the failure trace. wrongChecksum makes
    // the manifest announce a checksum that doesn't match.
    struct Case
    {
        const char* what;
        QByteArray archive;
        bool wrongChecksum;
    };
    // The broken archive starts with the zip signature, so looking at its first bytes is not
    // enough to reject it. The last archive is a proper one, and only its announced checksum is
    // wrong.
    const std::vector<Case> cases = {
        {"broken", "PK\x03\x04 this is no archive", false},
        {"other top folder", webtest::moduleArchive("notupmod", "3.0.0"), false},
        {"entry leaving the folder", fixture("/app/web3b_slip.zip"), false},
        {"wrong checksum", webtest::moduleArchive("upmod", "3.0.0"), true},
    };
    const QString archive = webtest::Labs::get().download + "/upmod.zip";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeVersion(working, "1.2.0");
        // None of the archives is meant to supply this file, so finding it afterwards shows that
        // the old folder itself was kept or put back. It is written after writeVersion(), which
        // clears the folder.
        kelTextFile::writeTextFile(kelString::fromQString(working + "/notes.txt"), "kept");
        ASSERT_TRUE(store->putObject("updates", "upmod.zip", c.archive));
        // The first three cases announce the correct checksum, so they get past that check and
        // fail on unpacking. The wrong one is 64 hex digits long, the proper length for SHA-256,
        // so it fails by its value and not by its form.
        const QString sha = c.wrongChecksum ? QString(64, 'a')
                                            : QString(QCryptographicHash::hash(c.archive, QCryptographicHash::Sha256).toHex());
        ASSERT_TRUE(publish("3.0.0", archiveUrl("upmod.zip"), sha));
        UpdateEvents events;
        const Outcome outcome = update();
        // The unzip message carries the tab and line break of a log line even in the reported
        // error. The checksum message does not.
        const QString expected = c.wrongChecksum ? "Checksum mismatch: " + archive : "\tUnable to unzip " + archive + "\n";
        EXPECT_EQ(outcome.error, expected);
        EXPECT_EQ(readVersion(working), "1.2.0");
        EXPECT_TRUE(QFile::exists(working + "/notes.txt"));
        EXPECT_FALSE(QFileInfo::exists(working + ".bak"));
        EXPECT_FALSE(QFile::exists(archive));
        // A failed update sends exactly one closing event, with the same text as the signal.
        ASSERT_EQ(events.events.size(), 1u);
        EXPECT_EQ(events.events[0].getEventId().toLower(), "moduleupdateerror");
        EXPECT_EQ(events.events[0].getArgument("error").toQString(), expected);
        // Removed after each round, so that a folder left by one archive can't affect the next.
        QDir(webtest::Labs::get().download + "/notupmod").removeRecursively();
    }
    // The archive with the leaving entry must have written neither its escaped file nor its own
    // module folder.
    EXPECT_FALSE(QFile::exists(webtest::Labs::get().root + "/dl/web3b_escaped.txt"));
    EXPECT_FALSE(QFileInfo::exists(webtest::Labs::get().download + "/slipmod"));
}

TEST_F(ModuleUpdaterTest, AnArchiveWithASecondTopFolderIsRefusedAndTheOldModuleStays)
{
    const QString labs = webtest::Labs::get().download;
    writeVersion(working, "1.2.0");
    kelTextFile::writeTextFile(kelString::fromQString(working + "/notes.txt"), "kept");
    // A second folder in the archive: one that exists beside the module, and
    // one that does not.
    writeVersion(labs + "/neighbour", "1.0.0");
    const QByteArray archive = webtest::zipOfFiles({{"upmod/version.xml", "<Version>3.0.0</Version>"},
                                                    {"neighbour/version.xml", "<Version>9.0.0</Version>"},
                                                    {"stowaway/version.xml", "<Version>9.0.0</Version>"}});
    ASSERT_FALSE(archive.isEmpty());
    ASSERT_TRUE(store->putObject("updates", "upmod.zip", archive));
    ASSERT_TRUE(publish("3.0.0", archiveUrl("upmod.zip")));
    // Listed after the neighbour folder is made and before the update runs, so any difference
    // comes from the update.
    const QStringList before = QDir(labs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    UpdateEvents events;
    const Outcome outcome = update();
    const QString zip = labs + "/upmod.zip";
    EXPECT_EQ(outcome.error, "\tUnable to unzip " + zip + "\n");
    EXPECT_EQ(readVersion(working), "1.2.0");
    EXPECT_TRUE(QFile::exists(working + "/notes.txt"));
    EXPECT_EQ(readVersion(labs + "/neighbour"), "1.0.0");
    EXPECT_FALSE(QFileInfo::exists(labs + "/stowaway"));
    // Nothing in the labs folder changed but the update's log.
    QStringList after = QDir(labs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList expected = before;
    // An earlier run may or may not have left a log, so its name is taken out of both lists.
    // Removing a name that isn't there does nothing.
    after.removeAll("upmod_update.log");
    expected.removeAll("upmod_update.log");
    EXPECT_EQ(after, expected);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].getEventId().toLower(), "moduleupdateerror");
    // The reported error says only that unpacking failed. The folders that caused the refusal are
    // named in the log.
    EXPECT_TRUE(log().contains("must hold only the module folder upmod, not: neighbour, stowaway, upmod"))
        << log().toStdString();
    // Tear-down removes only the folders of upmod.
    QDir(labs + "/neighbour").removeRecursively();
}

// A version part no int holds, from the manifest or from the version.xml an
// archive brought: refused with a message naming the file, and the working
// copy stays as it is.
TEST_F(ModuleUpdaterTest, AVersionNoIntHoldsIsRefusedAndChangesNothing)
{
    writeVersion(working, "1.2.0");
    writeVersion(fallback, "1.0.0");
    kelTextFile::writeTextFile(kelString::fromQString(working + "/notes.txt"), "kept");
    // The version has three parts of digits, so its form is right and only its range can rule it
    // out.
    ASSERT_TRUE(publish("1.99999999999999999999.0", archiveUrl("nosuch.zip")));
    store->resetShim();
    // A manifest version out of range is logged and passed over, not reported as an error. Even
    // with true, the fallback doesn't replace an existing working copy.
    EXPECT_EQ(update(true).error, "");
    EXPECT_EQ(readVersion(working), "1.2.0");
    EXPECT_TRUE(QFile::exists(working + "/notes.txt"));
    EXPECT_TRUE(log().contains("\tVersion number too large in manifest.xml: 1.99999999999999999999.0\n"))
        << log().toStdString();
    // A download would have ended before the update did.
    EXPECT_EQ(ObjectStore::count(store->requestLog(), "store", "GET", "/v1/AUTH_test/updates/nosuch.zip"), 0);

    // An archive whose version.xml no int holds unpacks; the next update
    // refuses the working copy it made and leaves it alone, the fallback too.
    ASSERT_TRUE(store->putObject("updates", "upmod.zip", webtest::moduleArchive("upmod", "1.0.99999999999999999999")));
    // The manifest announces 1.3.0 while the archive's own version.xml says something else. The
    // update succeeds, so the two are not required to match when a module is installed.
    ASSERT_TRUE(publish("1.3.0", archiveUrl("upmod.zip")));
    EXPECT_EQ(update().error, "");
    ASSERT_EQ(readVersion(working), "1.0.99999999999999999999");
    // Written again because the update has just replaced the whole folder.
    kelTextFile::writeTextFile(kelString::fromQString(working + "/notes.txt"), "kept");
    // Created after the successful update, so the event of that one is not in the list.
    UpdateEvents events;
    const QString expected = "Version number too large in " + working + "/version.xml: 1.0.99999999999999999999";
    for (bool copyFallback : {false, true}) {
        const Outcome outcome = update(copyFallback);
        EXPECT_EQ(outcome.error, expected);
        // The path of the working copy is reported along with the error, so a caller can't take a
        // filled path as a sign of success.
        EXPECT_EQ(outcome.path, working);
        EXPECT_EQ(readVersion(working), "1.0.99999999999999999999");
        EXPECT_TRUE(QFile::exists(working + "/notes.txt"));
        EXPECT_FALSE(QFileInfo::exists(working + ".bak"));
        EXPECT_TRUE(log().contains("\t" + expected + "\n")) << log().toStdString();
    }
    // This refusal shows in the signal and in the log but sends no closing event, unlike a failed
    // unpacking.
    EXPECT_TRUE(events.events.empty());
}

TEST_F(ModuleUpdaterTest, TheTokenGoesOnlyToTheStoreAndOnlyHttpsOrLoopbackIsFetched)
{
    writeVersion(working, "1.2.0");
    // A private container opens only with the token.
    ASSERT_TRUE(store->makeContainer("private-updates", false));
    ASSERT_TRUE(store->putObject("private-updates", "upmod.zip", webtest::moduleArchive("upmod", "1.4.0")));
    ASSERT_TRUE(publish("1.4.0", archiveUrl("upmod.zip", "private-updates")));
    // Success here shows that the token was sent, since the container is not public.
    EXPECT_EQ(update().error, "");
    EXPECT_EQ(readVersion(working), "1.4.0");

    // Another host gets the archive request without it.
    resttest::RestServer& other = resttest::RestServer::get();
    // Empties the request log, so that exactly one request is expected below.
    ASSERT_TRUE(other.control("reset"));
    ASSERT_TRUE(other.serveFile("/m/upmod.zip", webtest::moduleArchive("upmod", "1.5.0")));
    ASSERT_TRUE(publish("1.5.0", other.httpUrl() + "/m/upmod.zip"));
    EXPECT_EQ(update().error, "");
    EXPECT_EQ(readVersion(working), "1.5.0");
    const QJsonArray requests = other.requestLog();
    ASSERT_EQ(requests.size(), 1);
    // Header names are case-insensitive in HTTP, so they are lowered before the comparison.
    for (const QString& header : requests[0].toObject().value("headers").toObject().keys())
        EXPECT_NE(header.toLower(), "x-auth-token");

    // Plain http to any other host is refused before anything is sent.
    ASSERT_TRUE(publish("1.6.0", "http://example.org/upmod.zip"));
    // The step above was plain http too, but to the local server. What is refused here is the
    // combination with another host.
    EXPECT_EQ(update().error, "Update location not allowed: http://example.org/upmod.zip");
    EXPECT_EQ(readVersion(working), "1.5.0");
}

TEST_F(ModuleUpdaterTest, AManifestThatIsNotXmlKeepsTheWorkingCopy)
{
    writeVersion(working, "1.2.0");
    // Stored directly, because publish() always builds well-formed XML.
    ASSERT_TRUE(store->putObject("updates", "manifest.xml", "this is <not xml"));
    EXPECT_FALSE(ModuleUpdater::loadUpdateManifest());
    // A failed load must leave an empty manifest and not keep the one loaded before it.
    EXPECT_TRUE(ModuleUpdater::updateManifest().empty());
    // Having no manifest is not an error: the update ends normally and only the log mentions it.
    EXPECT_EQ(update().error, "");
    EXPECT_EQ(readVersion(working), "1.2.0");
    EXPECT_TRUE(log().contains("\tNo update manifest found.\n"));
}

} // namespace

namespace {

TEST_F(ModuleUpdaterTest, TheLoadersUpdateAnswersFromTheEventLoop)
{
    writeVersion(working, "1.2.0");
    ASSERT_TRUE(store->putObject("updates", "upmod.zip", webtest::moduleArchive("upmod", "1.3.0")));
    ASSERT_TRUE(publish("1.3.0", archiveUrl("upmod.zip")));
    int calls = 0;
    QString path;
    // The callback writes to local variables by reference, so the case must wait for it before it
    // ends.
    nuvelo::updateModule("upmod", false, [&](const kelString& folder, const kelString& error) {
        ++calls;
        path = folder.toQString();
        EXPECT_EQ(error, "");
    });
    // The callback must not run inside the call itself, so a caller can finish its own set-up
    // first.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(webtest::waitUntil([&] { return calls > 0; }));
    // One more turn of the event loop gives a second, unwanted call the chance to show before the
    // count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(path, working);
    EXPECT_EQ(readVersion(working), "1.3.0");

    // A name that is no single folder is refused without a log file.
    int refused = 0;
    // Joined to the labs folder, this name would lead one level up, and the update's log would be
    // written there. It gets the same answer as a module that doesn't exist.
    nuvelo::updateModule("../upmod", false, [&](const kelString&, const kelString& error) {
        ++refused;
        EXPECT_EQ(error, "Module doesn't exist");
    });
    ASSERT_TRUE(webtest::waitUntil([&] { return refused > 0; }));
    EXPECT_FALSE(QFile::exists(webtest::Labs::get().root + "/dl/upmod_update.log"));
}

} // namespace
