// The cloud object-store client against a real store on loopback: one token
// request per process, the catalog rule, listings, names that need
// encoding, the MD5 check, an expired token, bulk delete, copy, counts, the
// CDN address and the upload event.
#include "app/web/rackspacetask.h"
#include "tests/app/web/cloudsupport.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/events/listener.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

using nuvelo::RackspaceTask;
using cloudtest::ObjectStore;

namespace {

class RackspaceTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ObjectStore& store = ObjectStore::get();
        ASSERT_TRUE(store.ready());
        store.useClient();
    }

    static QString path(const QString& container, const QString& rest = QString())
    {
        return "/v1/AUTH_test/" + container + rest;
    }
};

class EventCounter : public Listener
{
public:
    EventCounter() : Listener(nullptr) { listenToEvent(RackspaceTask::kEventName, Broadcaster::kAllModels); }
    void handleEvent(kelEvent event, Broadcaster*) override { events.push_back(event); }
    std::vector<kelEvent> events;
};

TEST_F(RackspaceTaskTest, OneTokenRequestServesEveryLaterTask)
{
    RackspaceTask first;
    const nuvelo::CloudAuthInfo info = first.getAuthInfo();
    EXPECT_TRUE(info.isValid());
    EXPECT_EQ(info.storageUrl.toQString(), ObjectStore::get().storageUrl());
    EXPECT_EQ(info.accountId, "AUTH_test");
    EXPECT_TRUE(info.token.startsWith("AUTH_tk"));

    RackspaceTask second;
    EXPECT_EQ(second.authenticate(), 200);
    EXPECT_EQ(second.getAuthInfo().token, info.token);
    EXPECT_EQ(ObjectStore::count(ObjectStore::get().requestLog(), "identity", "POST", "/v2.0/tokens"), 1);
}

TEST_F(RackspaceTaskTest, CatalogWithoutCdnEndpointFailsAndDropsTheSharedToken)
{
    RackspaceTask valid;
    ASSERT_TRUE(RackspaceTask::sharedAuthInfo().isValid());
    RackspaceTask::clearSharedAuthInfo();
    ASSERT_TRUE(ObjectStore::get().configure({{"omit_cdn", true}}));
    RackspaceTask task;
    EXPECT_EQ(task.authenticate(), 482);
    EXPECT_FALSE(task.getAuthInfo().isValid());
    EXPECT_TRUE(RackspaceTask::sharedAuthInfo().token.isEmpty());
    // Nothing is sent for an operation when authentication fails.
    kelStringVector names{"stale"};
    EXPECT_EQ(task.listObjects("anything", "", names, 0, ""), 482);
    EXPECT_TRUE(names.empty());
    // A task that held a valid record keeps it.
    EXPECT_TRUE(valid.getAuthInfo().isValid());
}

TEST_F(RackspaceTaskTest, ListingQueryKeepsKeyOrderAndTheClientFiltersByPrefix)
{
    ObjectStore& store = ObjectStore::get();
    ASSERT_TRUE(store.makeContainer("listing"));
    for (const char* name : {"a", "b1", "b2", "bb", "c"})
        ASSERT_TRUE(store.putObject("listing", name, "x"));
    RackspaceTask task;
    struct Case
    {
        int limit;
        const char* marker;
        const char* prefix;
        const char* query;
        kelStringVector names;
    };
    const Case cases[] = {
        {100, "a", "b", "?limit=100&marker=a&prefix=b", {"b1", "b2", "bb"}},
        {0, "", "ALL", "", {"a", "b1", "b2", "bb", "c"}},
        {2, "b1", "", "?limit=2&marker=b1", {"b2", "bb"}},
        {0, "", "b", "?prefix=b", {"b1", "b2", "bb"}},
    };
    for (const Case& c : cases) {
        store.resetShim();
        kelStringVector names;
        EXPECT_EQ(task.listObjects("listing", c.prefix, names, c.limit, c.marker), 200) << c.query;
        EXPECT_EQ(names, c.names) << c.query;
        const QString sent = path("listing", c.query);
        const QJsonArray log = store.waitForLog([&](const QJsonObject& e) { return e.value("path") == sent; });
        EXPECT_EQ(ObjectStore::count(log, "store", "GET", sent), 1) << c.query;
    }
}

TEST_F(RackspaceTaskTest, NamesNeedingEncodingRoundTripByteForByte)
{
    ObjectStore& store = ObjectStore::get();
    ASSERT_TRUE(store.makeContainer("names"));
    RackspaceTask task;
    const kelString data = "line one\nline two \xc3\xa9 ?#%\n";
    for (const kelString& name : {kelString("My Lab 2?#%.xml"), kelString("folder/sub name+x.txt")}) {
        EXPECT_EQ(task.putObject("names", name, data, 0), 200) << name.constData();
        EXPECT_EQ(task.lastObjectName(), name);
        kelString out;
        std::map<kelString, kelString> headers;
        EXPECT_EQ(task.getObject("names", name, out, 0, nullptr, &headers), 200) << name.constData();
        EXPECT_EQ(out, data);
        EXPECT_EQ(headers["ETag"].size(), 32);
    }
    kelStringVector names;
    ASSERT_EQ(task.listObjects("names", "My Lab", names, 0, ""), 200);
    EXPECT_EQ(names, kelStringVector{"My Lab 2?#%.xml"});
    // The marker is encoded too.
    ASSERT_EQ(task.listObjects("names", "", names, 0, "My Lab 2?#%.xml"), 200);
    EXPECT_EQ(names, kelStringVector{"folder/sub name+x.txt"});
    ASSERT_EQ(task.listObjects("names", "", names, 0, "folder/sub name+x.txt"), 200);
    EXPECT_EQ(names, kelStringVector{});
}

TEST_F(RackspaceTaskTest, CopyDeleteAndCount)
{
    ObjectStore& store = ObjectStore::get();
    ASSERT_TRUE(store.makeContainer("copies"));
    ASSERT_TRUE(store.makeContainer("copies-other"));
    RackspaceTask task;
    ASSERT_EQ(task.putObject("copies", "a b.txt", "alpha", 0), 200);
    EXPECT_EQ(task.copyObject("copies", "a b.txt", "c d.txt", ""), 200);
    EXPECT_EQ(task.lastObjectName(), "a b.txt");
    EXPECT_EQ(task.copyObject("copies", "a b.txt", "moved.txt", "copies-other"), 200);
    int count = -1;
    EXPECT_EQ(task.getContainerObjectCount("copies", count), 204);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(task.getContainerObjectCount("copies-other", count), 204);
    EXPECT_EQ(count, 1);
    kelString out;
    EXPECT_EQ(task.getObject("copies", "c d.txt", out, 0), 200);
    EXPECT_EQ(out, "alpha");
    EXPECT_EQ(task.deleteObject("copies", "c d.txt"), 200);
    EXPECT_EQ(task.deleteObject("copies", "c d.txt"), 404);
    EXPECT_EQ(task.getContainerObjectCount("no-such-container", count), 404);
    EXPECT_EQ(count, 0);
    // A copy from a missing object gives the store's status.
    EXPECT_EQ(task.copyObject("copies", "missing", "x", ""), 404);
}

TEST_F(RackspaceTaskTest, ObjectWithWrongEtagGives486AndLeavesTheTextAlone)
{
    ObjectStore& store = ObjectStore::get();
    ASSERT_TRUE(store.makeContainer("etag"));
    ASSERT_TRUE(store.putObject("etag", "bad.txt", "body"));
    ASSERT_TRUE(store.putObject("etag", "good.txt", "body"));
    ASSERT_TRUE(store.configure({{"relay", true}, {"bad_etag", QJsonArray{"etag/bad.txt"}}}));
    RackspaceTask task;
    ASSERT_TRUE(task.getAuthInfo().storageUrl.startsWith("https://"));
    kelString out = "untouched";
    EXPECT_EQ(task.getObject("etag", "bad.txt", out, 0), 486);
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(task.getObject("etag", "good.txt", out, 0), 200);
    EXPECT_EQ(out, "body");
    // A body that the asked encoding cannot decode (an unknown code): 383.
    EXPECT_EQ(task.getObject("etag", "good.txt", out, 9), 383);
}

TEST_F(RackspaceTaskTest, ExpiredTokenIsRenewedOnceAndTheRequestRetriedOnce)
{
    ObjectStore& store = ObjectStore::get();
    ASSERT_TRUE(store.makeContainer("expiry"));
    ASSERT_TRUE(store.putObject("expiry", "o.txt", "kept"));
    ASSERT_TRUE(store.configure({{"short_tokens", true}}));
    RackspaceTask task;
    const kelString shortToken = task.getAuthInfo().token;
    ASSERT_FALSE(shortToken.isEmpty());
    ASSERT_TRUE(store.configure({{"short_tokens", false}}));
    // Its lifetime is 2 s.
    QThread::msleep(2600);
    store.resetShim();
    kelString out;
    EXPECT_EQ(task.getObject("expiry", "o.txt", out, 0), 200);
    EXPECT_EQ(out, "kept");
    EXPECT_NE(task.getAuthInfo().token, shortToken);
    EXPECT_EQ(RackspaceTask::sharedAuthInfo().token, task.getAuthInfo().token);
    const QString object = path("expiry", "/o.txt");
    const QJsonArray log = store.waitForLog([&](const QJsonObject& e) {
        return e.value("path") == object && e.value("status") == 200;
    });
    EXPECT_EQ(ObjectStore::count(log, "identity", "POST", "/v2.0/tokens"), 1);
    EXPECT_EQ(ObjectStore::count(log, "store", "GET", object), 2);
    ASSERT_GE(log.size(), 1);
}

TEST_F(RackspaceTaskTest, BulkDeleteReadsTheAnswerBodyAndReportsMissingNames)
{
    ObjectStore& store = ObjectStore::get();
    ASSERT_TRUE(store.makeContainer("bulk"));
    RackspaceTask task;
    ASSERT_EQ(task.putObject("bulk", "one 1.txt", "1", 0), 200);
    ASSERT_EQ(task.putObject("bulk", "dir/two?.txt", "2", 0), 200);
    std::vector<QString> logged;
    QObject::connect(&task, &RackspaceTask::logMessage, [&](const QString& text, bool) { logged.push_back(text); });
    RackspaceTask::BulkDeleteReport report;
    EXPECT_EQ(task.bulkDeleteObjects("bulk", {"one 1.txt", "dir/two?.txt", "not there"}, &report), 200);
    EXPECT_EQ(report.deleted, 2);
    EXPECT_EQ(report.notFound, 1);
    EXPECT_TRUE(report.errors.empty());
    EXPECT_EQ(logged, std::vector<QString>{"Bulk delete in bulk: 1 of the objects were not found.\n"});
    int count = -1;
    task.getContainerObjectCount("bulk", count);
    EXPECT_EQ(count, 0);
}

TEST_F(RackspaceTaskTest, CdnAddressOnlyForAPublicContainer)
{
    ObjectStore& store = ObjectStore::get();
    ASSERT_TRUE(store.makeContainer("cdn-public", true));
    ASSERT_TRUE(store.makeContainer("cdn-private", false));
    RackspaceTask task;
    kelString uri;
    EXPECT_EQ(task.getCdnUri("cdn-public", uri), 200);
    EXPECT_EQ(uri.toQString(), store.storageUrl() + "/cdn-public");
    kelString untouched = "none";
    EXPECT_EQ(task.getCdnUri("cdn-private", untouched), 485);
    EXPECT_EQ(untouched, "none");
}

TEST_F(RackspaceTaskTest, UploadBroadcastsOnceWithItsOutcome)
{
    ObjectStore& store = ObjectStore::get();
    ASSERT_TRUE(store.makeContainer("events"));
    RackspaceTask task;
    EventCounter counter;
    EXPECT_EQ(task.putObject("events", "e.txt", "x", 0), 200);
    // A container that does not exist: the store's status, the network being up.
    EXPECT_EQ(task.putObject("no-such-container", "e.txt", "x", 0), 404);
    QCoreApplication::processEvents();
    ASSERT_EQ(counter.events.size(), 2u);
    EXPECT_EQ(counter.events[0].getArgument("success"), "true");
    EXPECT_EQ(counter.events[0].getArgument("container"), "events");
    EXPECT_EQ(counter.events[0].getArgument("object"), "e.txt");
    EXPECT_EQ(counter.events[0].getArgument("url").toQString(), store.storageUrl() + "/events/e.txt");
    EXPECT_EQ(counter.events[1].getArgument("success"), "false");
}

} // namespace
