// Web storage with its local files and its copies in the loopback store:
// names and paths, the newer copy winning, old-name copies, damaged
// documents, clearing (also of one user next to another), the automatic save
// before the next lab, and the four bridge rows.
#include "app/web/cloudtransfer.h"
#include "app/web/student.h"
#include "app/web/webstorage.h"
#include "app/core/contentfolders.h"
#include "app/core/nuveloapp.h"
#include "tests/app/web/cloudsupport.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using nuvelo::WebStorage;
using cloudtest::ObjectStore;

namespace {

// SetUp writes the same name into the JSON of server.environment.list, so the two must change
// together. Otherwise WebStorage would use one container while the helpers below fill and list
// another.
const char* const kContainer = "webcache";

// Polls until no cloud worker is running and returns false if some still are at the limit. It
// covers the cloud side only: a local file written in the background needs a wait of its own, as
// in the next-lab tests.
bool waitForWorkers()
{
    return webtest::waitUntil(
        [] {
            nuvelo::NuveloApp::CloudWorkers& workers = nuvelo::NuveloApp::cloudWorkers();
            // Worker threads change the count, so it is read under their mutex. The lock goes when
            // the predicate returns, which lets a worker finish between two polls.
            QMutexLocker lock(&workers.mutex);
            return workers.running == 0;
        },
        30000);
}

// Gives each test the loopback store, a server entry that points at it, genetics as the current
// lab, and users 12 and 123 without files or value groups. The tests compare whole listings of the
// container, so an object left by an earlier test would make them fail.
class WebStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        webtest::Labs::get();
        ObjectStore& store = ObjectStore::get();
        ASSERT_TRUE(store.ready());
        store.useClient();
        ASSERT_TRUE(store.makeContainer(kContainer));
        // The cache container is a member of the server's entry.
        kelProperty::setProperty("server.environment.list", R"([{"id": "cloud", "container": "webcache"}])");
        // Both settings change where localFilePath puts a module's file, and NamesAndPaths sets
        // them without putting them back. Emptying them here keeps the paths of each test
        // independent of the order of the tests.
        kelProperty::setProperty("startup.lab", "");
        kelDataHolder::setDataHolderValue("CURRENT_COURSE", "", "ContextMacroGroup");
        previousModule_ = kelDataHolder::getDataHolderValue("CurrentModule");
        // The tests rely on this value: the automatic save before the next lab writes genetics,
        // and a bridge request that names no module works on it.
        kelDataHolder::setProgramValue("CurrentModule", "genetics");
        download_ = nuvelo::ContentFolders::downloadFolder().toQString();
        for (const char* user : {"12", "123"}) {
            QDir(download_ + "/" + user).removeRecursively();
            // The two underscores end the user's id in a group name. With "12__" a group such as
            // "123__My Lab_2__WEB_STORAGE" does not match, while "12" alone would also fit user
            // 123.
            for (const kelString& group : kelDataHolder::getGroupNames(kelString(user) + "__"))
                kelDataHolder::deleteGroup(group);
        }
    }

    void TearDown() override
    {
        // Uploads and deletions a test started must end before the server entry goes and before
        // the next test sets up its container. The result is not checked, so after the time limit
        // the clean-up goes on regardless.
        waitForWorkers();
        kelProperty::setProperty("server.environment.list", "");
        // The suites after this one see the lab module the run set up.
        kelDataHolder::setProgramValue("CurrentModule", previousModule_);
    }

    // A document of the scope holding the values, stamped as given; the
    // group is left as it was.
    static kelString document(WebStorage& storage, const kelString& scope, const kelString& value,
                              const kelString& stamp)
    {
        // toXML writes out what the group holds at that moment, so the value has to be put into
        // the group first and the earlier one kept for restoring. This lets a test prepare several
        // differing copies while its value in memory stays the same.
        const kelString before = storage.getValue("answer", scope);
        storage.setValue("answer", value, scope);
        std::unique_ptr<kelXMLElement> root = storage.toXML(scope);
        // Replaces the stamp toXML has set, so that a test decides which copy counts as newer
        // without waiting for the clock.
        root->getChild("TimeStamp")->setText(stamp);
        storage.setValue("answer", before, scope);
        return root->toXMLString();
    }

    // Puts an object into the store without going through WebStorage, which allows stamps, old
    // names and damaged text that save would not produce. The name becomes part of a request path
    // and is therefore percent-encoded; a name like "123-genetics.xml" passes through unchanged.
    static bool putCloud(const kelString& object, const kelString& text)
    {
        return ObjectStore::get().putObject(kContainer, QUrl::toPercentEncoding(object.toQString()), text);
    }

    // Returns the names in the order of the store's listing, and the tests compare that order too:
    // "12-global.xml" stands before "123-genetics.xml" because '-' sorts before '3'. A reply that
    // is not a JSON array gives an empty list, the same as an empty container.
    static QStringList cloudNames()
    {
        QByteArray listing;
        ObjectStore::get().storeRequest("GET", QString("/") + kContainer + "?format=json", {}, {}, &listing);
        QStringList names;
        for (const QJsonValue& entry : QJsonDocument::fromJson(listing).array())
            names << entry.toObject().value("name").toString();
        return names;
    }

    QString download_;
    kelString previousModule_;
};

TEST_F(WebStorageTest, NamesAndPaths)
{
    WebStorage storage("123");
    EXPECT_EQ(storage.groupName("My Lab_2"), "123__My Lab_2__WEB_STORAGE");
    // Dropping the space and the underscore turns "My Lab_2" into "MyLab2", which is also a scope
    // of its own. A name changed this way gets a suffix to keep the two apart; "MyLab2" and
    // "global" lose nothing and get none. The old name has no suffix.
    EXPECT_EQ(storage.objectName("My Lab_2"), "123-MyLab2-a0948bf5.xml");
    EXPECT_EQ(storage.legacyObjectName("My Lab_2"), "123-MyLab2.xml");
    EXPECT_EQ(storage.objectName("MyLab2"), "123-MyLab2.xml");
    EXPECT_EQ(storage.objectName("global"), "123-global.xml");
    // Without a user id there is no object name at all, rather than one shared by all nameless
    // users.
    EXPECT_EQ(WebStorage("").objectName("global"), "");

    const QString base = download_ + "/123/webstorage";
    // The course name becomes a single folder: each slash turns into an underscore, so "Bio
    // 101/../../x" gives "Bio 101_.._.._x" and cannot climb out of the webstorage folder. The
    // global file lies above the course folders, whatever the course is.
    kelDataHolder::setDataHolderValue("CURRENT_COURSE", "Bio 101/../../x", "ContextMacroGroup");
    EXPECT_EQ(storage.localFilePath("global", true).toQString(), base + "/123-global.xml");
    EXPECT_EQ(storage.localFilePath("genetics", false).toQString(), base + "/Bio 101_.._.._x/123-genetics.xml");
    // Nothing has been saved yet, so it is asking for the path that made the folder.
    EXPECT_TRUE(QDir(base + "/Bio 101_.._.._x").exists());
    // This name has no slash to replace but would still mean the parent folder, so it becomes "_"
    // as a whole.
    kelDataHolder::setDataHolderValue("CURRENT_COURSE", "..", "ContextMacroGroup");
    EXPECT_EQ(storage.localFilePath("genetics", false).toQString(), base + "/_/123-genetics.xml");
    // The startup lab's file is kept outside any course folder, although CURRENT_COURSE is still
    // set here.
    kelProperty::setProperty("startup.lab", "genetics");
    EXPECT_EQ(storage.localFilePath("genetics", false).toQString(), base + "/123-genetics.xml");
}

TEST_F(WebStorageTest, SaveThenLoadFromEitherCopy)
{
    WebStorage storage("123");
    storage.setValue("answer", "42 and \"quoted\" <text>", "My Lab_2");
    // With the last argument true the copies are in place when save returns; the checks below look
    // for them without waiting.
    storage.save("My Lab_2", true, true, true);
    EXPECT_TRUE(QFile::exists(storage.localFilePath("My Lab_2", false).toQString()));
    EXPECT_EQ(cloudNames(), QStringList{"123-MyLab2-a0948bf5.xml"});
    // A scope differing only in other characters has a file of its own.
    storage.setValue("answer", "other", "MyLab2");
    storage.save("MyLab2", true, false, true);
    // The first round reads only the file, the second only the cloud copy. The value in memory is
    // changed before each, so the right answer can only come from the copy that was loaded.
    for (bool local : {true, false}) {
        storage.setValue("answer", "changed", "My Lab_2");
        EXPECT_TRUE(storage.load("My Lab_2", local, !local));
        EXPECT_EQ(storage.getValue("answer", "My Lab_2"), "42 and \"quoted\" <text>") << local;
    }
    EXPECT_EQ(storage.getValue("answer", "MyLab2"), "other");
    EXPECT_FALSE(storage.load("never saved", true, true));
}

TEST_F(WebStorageTest, NewerStampWinsAndEqualStampsKeepTheLocalCopy)
{
    WebStorage storage("123");
    const kelString path = storage.localFilePath("genetics", true);
    struct Case
    {
        const char* localStamp;
        const char* cloudStamp;
        const char* expected;
    };
    const Case cases[] = {
        {"2020-01-01_10.00.00", "2020-01-01_10.00.01", "cloud"},
        {"2020-01-01_10.00.01", "2020-01-01_10.00.00", "local"},
        {"2020-01-01_10.00.00", "2020-01-01_10.00.00", "local"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(kelTextFile::writeTextFile(path, document(storage, "genetics", "local", c.localStamp)));
        ASSERT_TRUE(putCloud("123-genetics.xml", document(storage, "genetics", "cloud", c.cloudStamp)));
        // Differs from both copies, so a load that changed nothing would not pass for a win of
        // either side.
        storage.setValue("answer", "memory", "genetics");
        EXPECT_TRUE(storage.load("genetics", true, true));
        EXPECT_EQ(storage.getValue("answer", "genetics"), c.expected) << c.localStamp << " " << c.cloudStamp;
    }
}

TEST_F(WebStorageTest, OldNameCopiesAreRead)
{
    WebStorage storage("123");
    // The third argument asks for the path with the old name. No copy exists under the new name,
    // so load has to fall back to this one.
    ASSERT_TRUE(kelTextFile::writeTextFile(storage.localFilePath("My Lab_2", true, true),
                                           document(storage, "My Lab_2", "old local", "2020-01-01_10.00.00")));
    EXPECT_TRUE(storage.load("My Lab_2", true, false));
    EXPECT_EQ(storage.getValue("answer", "My Lab_2"), "old local");
    ASSERT_TRUE(putCloud("123-MyLab2.xml", document(storage, "My Lab_2", "old cloud", "2020-01-01_10.00.00")));
    // The old local file is still there; with the local source off, only the cloud copy can supply
    // the value.
    EXPECT_TRUE(storage.load("My Lab_2", false, true));
    EXPECT_EQ(storage.getValue("answer", "My Lab_2"), "old cloud");
}

TEST_F(WebStorageTest, DamagedDocumentsLoadNothingAndLoseNothing)
{
    WebStorage storage("123");
    storage.setValue("answer", "in memory", "genetics");
    const kelString path = storage.localFilePath("genetics", true);
    const kelString good = document(storage, "genetics", "x", "2020-01-01_10.00.00");
    kelString wrongValues = good;
    wrongValues.replace(storage.toXML("genetics")->getChildText("EncryptedValues"), "bm90IHZhbHVlcw==");
    // The four texts fail at different points: no XML, a foreign root element, a root without the
    // values, and a good document cut off in the middle. Each must make load return false and
    // leave memory alone.
    for (const kelString& damaged : {kelString("not xml at all <"), kelString("<Other/>"),
                                     kelString("<WebStorage><TimeStamp>2020-01-01_10.00.00</TimeStamp></WebStorage>"),
                                     kelString(good.left(good.size() / 2))}) {
        ASSERT_TRUE(kelTextFile::writeTextFile(path, damaged));
        EXPECT_FALSE(storage.load("genetics", true, false)) << damaged.constData();
        EXPECT_EQ(storage.getValue("answer", "genetics"), "in memory");
        // The damaged file must remain exactly as it was: a failed load neither deletes nor
        // rewrites it.
        kelString kept;
        EXPECT_TRUE(kelTextFile::readTextFile(path, kept));
        EXPECT_EQ(kept, damaged);
    }
    // A newer cloud copy whose values do not decipher: nothing is loaded.
    ASSERT_TRUE(kelTextFile::writeTextFile(path, document(storage, "genetics", "local", "2020-01-01_10.00.00")));
    kelString unreadable = document(storage, "genetics", "cloud", "2021-01-01_10.00.00");
    // 17 is the length of the opening tag, so start is the first character of the enciphered text.
    // Four characters are exchanged for four others, which leaves the XML well formed and damages
    // only the values.
    const int start = unreadable.indexOf(kelString("<EncryptedValues>")) + 17;
    unreadable = unreadable.left(start) + "AAAA" + unreadable.mid(start + 4);
    ASSERT_TRUE(putCloud("123-genetics.xml", unreadable));
    // The stamp of 2021 makes the cloud copy win over the local one of 2020. Once its values fail,
    // load does not go back to the older readable file but returns false.
    EXPECT_FALSE(storage.load("genetics", true, true));
    EXPECT_EQ(storage.getValue("answer", "genetics"), "in memory");
}

TEST_F(WebStorageTest, SwitchedOffDoesNothing)
{
    WebStorage storage("123");
    storage.setValue("answer", "kept", "genetics");
    // While the switch is on, a write is dropped and a read gives an empty string, but the value
    // stored before stays in memory and is there again once the switch is off.
    kelProperty::setProperty("disable.webstorage", "true");
    storage.setValue("answer", "new", "genetics");
    EXPECT_EQ(storage.getValue("answer", "genetics"), "");
    storage.save("genetics", true, true, true);
    EXPECT_FALSE(storage.load("genetics", true, true));
    kelProperty::setProperty("disable.webstorage", "");
    EXPECT_EQ(storage.getValue("answer", "genetics"), "kept");
    EXPECT_FALSE(QFile::exists(storage.localFilePath("genetics", false).toQString()));
}

// One id is the beginning of the other on purpose: clearing by the bare prefix "12" would also
// take the objects and folders of user 123.
TEST_F(WebStorageTest, ClearingAllOfOneUserLeavesTheOtherAndUploadsNothingLater)
{
    WebStorage twelve("12");
    WebStorage other("123");
    for (WebStorage* storage : {&twelve, &other}) {
        storage->setValue("answer", "a", "global");
        storage->setValue("answer", "b", "genetics");
        storage->save("global", true, true, true);
        storage->save("genetics", true, true, true);
    }
    ASSERT_EQ(cloudNames(), QStringList({"12-genetics.xml", "12-global.xml", "123-genetics.xml", "123-global.xml"}));
    twelve.clearWebStorage("ALL", true, true);
    // The cloud objects are deleted by workers, so the listing is only meaningful after they have
    // ended.
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(cloudNames(), QStringList({"123-genetics.xml", "123-global.xml"}));
    EXPECT_FALSE(QDir(download_ + "/12/webstorage").exists());
    EXPECT_TRUE(QFile::exists(other.localFilePath("global", false).toQString()));
    EXPECT_EQ(twelve.getValue("answer", "global"), "");
    EXPECT_EQ(other.getValue("answer", "global"), "a");

    // The next lab: user 12 has nothing to save; user 123's values go up again.
    Broadcaster::broadcastGlobal("AboutToLoadExperiment", Broadcaster::kAllModels, {{"Lab", "genetics"}});
    ASSERT_TRUE(waitForWorkers());
    // The predicate never holds, so this waits out the whole limit. That a folder does not come
    // back cannot be polled for; it can only be looked at after the writes have had time.
    webtest::waitUntil([] { return false; }, 300); // the local writes run on threads of their own
    EXPECT_EQ(cloudNames(), QStringList({"123-genetics.xml", "123-global.xml"}));
    EXPECT_FALSE(QDir(download_ + "/12/webstorage").exists());
}

TEST_F(WebStorageTest, ClearingOneScopeAndAllModules)
{
    WebStorage storage("123");
    storage.setValue("answer", "g", "global");
    storage.setValue("answer", "m", "genetics");
    storage.setValue("answer", "n", "cells");
    for (const char* scope : {"global", "genetics", "cells"})
        storage.save(scope, true, true, true);
    // The keyword in capitals reaches the scope stored as "global" and leaves the modules as they
    // are.
    storage.clearWebStorage("GLOBAL", true, true);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(cloudNames(), QStringList({"123-cells.xml", "123-genetics.xml"}));
    EXPECT_FALSE(QFile::exists(storage.localFilePath("global", false).toQString()));
    EXPECT_EQ(storage.getValue("answer", "global"), "");
    EXPECT_EQ(storage.getValue("answer", "genetics"), "m");
    // The two flags stand for the local files and the cloud copies; with both false only the
    // values in memory go, for each module scope.
    storage.clearWebStorage("ALL_MODULES", false, false);
    EXPECT_EQ(storage.getValue("answer", "genetics"), "");
    EXPECT_EQ(storage.getValue("answer", "cells"), "");
    // Nothing but memory was asked for.
    EXPECT_TRUE(QFile::exists(storage.localFilePath("cells", false).toQString()));
}

TEST_F(WebStorageTest, NextLabIsLoadedBeforeItsExperimentUnlessItIsTheCurrentOne)
{
    WebStorage storage("123");
    ASSERT_TRUE(kelTextFile::writeTextFile(storage.localFilePath("cells", true),
                                           document(storage, "cells", "stored", "2020-01-01_10.00.00")));
    storage.setValue("answer", "current", "genetics");
    // The next lab's values must be there when the broadcast returns, so they are checked at once.
    // The save of the current lab, genetics, goes on in the background and is waited for below.
    Broadcaster::broadcastGlobal("AboutToLoadExperiment", Broadcaster::kAllModels, {{"Lab", "cells"}});
    EXPECT_EQ(storage.getValue("answer", "cells"), "stored");
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(webtest::waitUntil([&] { return QFile::exists(storage.localFilePath("genetics", false).toQString()); }));
    EXPECT_TRUE(cloudNames().contains("123-genetics.xml"));

    // The same lab again: its values in memory are not replaced.
    ASSERT_TRUE(kelTextFile::writeTextFile(storage.localFilePath("genetics", true),
                                           document(storage, "genetics", "file", "2030-01-01_10.00.00")));
    // This value is neither the one in the file, "file", nor the one uploaded above, "current", so
    // it can be told from both.
    storage.setValue("answer", "memory", "genetics");
    kelProperty::setProperty("disable.webstorage.local", "true");
    Broadcaster::broadcastGlobal("AboutToLoadExperiment", Broadcaster::kAllModels, {{"Lab", "genetics"}});
    kelProperty::setProperty("disable.webstorage.local", "");
    EXPECT_EQ(storage.getValue("answer", "genetics"), "memory");
}

// Adds a page whose requests go through the bridge to the same storage, so the rows can be checked
// against WebStorage directly.
class WebStorageServicesTest : public WebStorageTest
{
protected:
    void SetUp() override
    {
        WebStorageTest::SetUp();
        page_ = &resttest::RestPage::get();
    }
    void TearDown() override
    {
        // Logging out comes first, while the server entry and the current module are still set;
        // work it may start is then covered by the wait in the base class. The next test must
        // begin without a user.
        nuvelo::Student::logoutUsers("all_users");
        WebStorageTest::TearDown();
    }

    QJsonObject request(const QString& method, const QString& path, QJsonObject args)
    {
        // The counter gives each request an id of its own, ws1, ws2 and so on, across all tests of
        // the run, so a late answer to an earlier request is not taken for this one.
        static int n = 0;
        const QString id = QString("ws%1").arg(++n);
        args.insert("callbackId", id);
        page_->call(method, path, args);
        return page_->answer(id);
    }

    // Uses EXPECT_TRUE because the ASSERT macros need a function that returns void. The id 123 is
    // one of those whose files and groups SetUp clears.
    nuvelo::Student* login()
    {
        auto* user = new nuvelo::Student("pupil", "pw");
        EXPECT_TRUE(nuvelo::Student::addStudent(user));
        user->setUserId("123", nullptr);
        return user;
    }

    resttest::RestPage* page_ = nullptr;
};

TEST_F(WebStorageServicesTest, RowsReachThePrimaryUsersStorage)
{
    // Both requests come before the login on purpose: the value row and the clearing row each
    // refuse with a message of their own when nobody is logged in.
    const QJsonObject noUser = request("GET", "/webstoragevalue", {{"key", "k"}});
    EXPECT_EQ(noUser.value("state").toString(), "rejected");
    EXPECT_TRUE(noUser.value("text").toString().contains("No user")) << QJsonDocument(noUser).toJson().constData();
    const QJsonObject noPrimary = request("POST", "/clearwebstorage", {{"module", "ALL"}});
    EXPECT_TRUE(noPrimary.value("text").toString().contains("No primary user"));

    nuvelo::Student* user = login();
    ASSERT_NE(user->webStorage(), nullptr);
    // No module is named, so the value lands in genetics, the current module, as the next check
    // shows.
    EXPECT_EQ(request("PATCH", "/webstoragevalue", {{"key", "k"}, {"value", "v1"}}).value("state").toString(),
              "resolved");
    EXPECT_EQ(user->webStorage()->getValue("k", "genetics"), "v1");
    EXPECT_EQ(request("GET", "/webstoragevalue", {{"key", "k"}}).value("text").toString(), "v1");
    const QJsonObject wrong = request("DELETE", "/webstoragevalue", {{"key", "k"}});
    EXPECT_TRUE(wrong.value("text").toString().contains("Unsupported method: delete"));

    // The values arrive as the text "1\,5",2 with the quotes in it. The backslash keeps the first
    // comma inside its value and the quotes are taken off, so a becomes 1,5 and b becomes 2.
    const QJsonObject posted =
        request("POST", "/webstoragevalues", {{"keys", "a,b"}, {"values", "\"1\\,5\",2"}, {"module", "cells"}});
    EXPECT_EQ(posted.value("state").toString(), "resolved") << QJsonDocument(posted).toJson().constData();
    EXPECT_EQ(user->webStorage()->getValue("a", "cells"), "1,5");
    // Two keys with one value are refused as a whole.
    const QJsonObject sizes = request("POST", "/webstoragevalues", {{"keys", "a,b"}, {"values", "1"}});
    EXPECT_TRUE(sizes.value("text").toString().contains("keys and values arrays sizes not equal"));
    const QJsonObject got = request("GET", "/webstoragevalues", {{"keys", "a,b"}, {"module", "cells"}});
    // The answer's text is parsed and compared as an object, so the order of its members and its
    // spacing do not matter.
    EXPECT_EQ(QJsonDocument::fromJson(got.value("text").toString().toUtf8()).object(),
              QJsonObject({{"webstoragevalues", QJsonObject{{"a", "1,5"}, {"b", "2"}}}}));
    // The modules' values come back merged into one flat object: a and b from cells, k from
    // genetics, with no mark of where each came from.
    const QJsonObject modules = request("GET", "/webstoragemodulevalues", {{"modules", "cells,genetics"}});
    EXPECT_EQ(QJsonDocument::fromJson(modules.value("text").toString().toUtf8()).object(),
              QJsonObject({{"webstoragevalues", QJsonObject{{"a", "1,5"}, {"b", "2"}, {"k", "v1"}}}}));
    // Saved by the post: the module's file appears.
    EXPECT_TRUE(webtest::waitUntil(
        [&] { return QFile::exists(user->webStorage()->localFilePath("cells", false).toQString()); }));

    // The file was seen to exist just before, so its absence below is the work of this request.
    // Clearing answers to GET here and was reached by POST above.
    EXPECT_EQ(request("GET", "/clearwebstorage", {{"module", "cells"}, {"local", true}, {"remote", true}})
                  .value("state")
                  .toString(),
              "resolved");
    EXPECT_EQ(user->webStorage()->getValue("a", "cells"), "");
    EXPECT_FALSE(QFile::exists(user->webStorage()->localFilePath("cells", false).toQString()));
}

} // namespace
