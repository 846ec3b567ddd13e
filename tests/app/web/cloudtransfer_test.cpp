// The cloud transfer workers against the loopback store: download chains
// (pages, bound on parallel workers, errors file, unsafe names, files already
// there), get and put jobs, deletion by prefix, the name filter and the quit's
// wait for a put in flight.
#include "app/core/nuveloapp.h"
#include "app/web/cloudtransfer.h"
#include "tests/app/web/cloudsupport.h"
#include "tests/app/web/websupport.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/io/keltextfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using nuvelo::RackspaceWorker;
using cloudtest::ObjectStore;

namespace {

// Holds the workers' mutex for the read, because the count is polled from the test's thread while
// workers may still be running.
int activeWorkers()
{
    nuvelo::NuveloApp::CloudWorkers& workers = nuvelo::NuveloApp::cloudWorkers();
    QMutexLocker lock(&workers.mutex);
    return workers.running;
}

// Polls until the count drops to zero, for at most 30000 ms. A count of zero does not mean that
// the workers' signals have reached the test, so tests that read results from a signal wait for
// that separately.
bool waitForWorkers()
{
    return webtest::waitUntil([] { return activeWorkers() == 0; }, 30000);
}

// An unreadable file gives "<missing>" instead of empty bytes, so an absent file cannot pass for
// an empty one and a failed comparison shows the reason.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// GoogleTest builds a new fixture object for each test, so each one downloads into its own
// temporary folder. The store is shared, which is why the tests use containers of different names.
class CloudTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ObjectStore& store = ObjectStore::get();
        ASSERT_TRUE(store.ready());
        // Also resets the shim's switches, so a relay or a wrong etag configured by one test does
        // not reach the next.
        store.useClient();
        ASSERT_TRUE(folder_.isValid());
        RackspaceWorker::peakRunning(true);
    }

    // A container of the given names, each holding "data of <name>".
    static void fill(const QString& container, const QStringList& encodedNames)
    {
        ObjectStore& store = ObjectStore::get();
        ASSERT_TRUE(store.makeContainer(container));
        // Names arrive encoded, while the stored text uses the decoded name: "%2E%2E/evil.txt"
        // holds "data of ../evil.txt". An ASSERT that fails here ends only this helper, not the
        // calling test.
        for (const QString& name : encodedNames)
            ASSERT_TRUE(store.putObject(container, name, "data of " + QUrl::fromPercentEncoding(name.toUtf8()).toUtf8()));
    }

    // Hands the worker back before it is started, so a test can connect to its signals first and
    // miss none. The batch is the page size of the listing: 2 shows up as "limit=2" in the store's
    // log.
    RackspaceWorker* download(const QString& container, int batch, const kelString& prefix = kelString())
    {
        auto* worker = new RackspaceWorker();
        worker->setupDownloadObjects(kelString::fromQString(container), prefix, batch, "", folder(), "", "", nullptr);
        return worker;
    }

    kelString folder() const { return kelString::fromQString(folder_.path()); }

    QTemporaryDir folder_;
};

TEST_F(CloudTransferTest, ChainDownloadsEveryPageAndNeverWritesAnUnsafeName)
{
    // The store lists by name, so pages of two are "../evil.txt" and o1, then o2 and o3, then o4
    // and o5, then the "sub/" name alone. That gives the markers o1, o3 and o5 expected below.
    fill("chain", {"o1", "o2", "o3", "o4", "o5", "%2E%2E/evil.txt", "sub/%2E%2E/%2E%2E/evil.txt"});
    ObjectStore& store = ObjectStore::get();
    // Drops what the setup sent, so the counts below cover the download chain only.
    store.resetShim();
    download("chain", 2)->start();
    ASSERT_TRUE(waitForWorkers());
    for (const char* name : {"o1", "o2", "o3", "o4", "o5"})
        EXPECT_EQ(readFile(folder_.path() + "/chain/" + name), QByteArray("data of ") + name) << name;
    // These are the places the two names could land: one level above the container's folder,
    // inside it if the ".." segments were merely dropped, and above the download folder if they
    // were resolved from there.
    EXPECT_FALSE(QFile::exists(folder_.path() + "/evil.txt"));
    EXPECT_FALSE(QFile::exists(folder_.path() + "/chain/evil.txt"));
    EXPECT_FALSE(QFile::exists(QDir(folder_.path()).filePath("../evil.txt")));
    // Refused names are recorded decoded, one per line, in a file beside the container's folder
    // and not in it.
    EXPECT_EQ(readFile(folder_.path() + "/chain_errors.txt"), "../evil.txt\nsub/../../evil.txt\n");
    // Each page's worker listed after the last name of the page before; the
    // last page is short and ends the chain.
    const QJsonArray log = store.waitForLog([](const QJsonObject& e) {
        return e.value("path") == "/v1/AUTH_test/chain?limit=2&marker=o5";
    });
    // Exactly one request per marker shows that no page was skipped and none was listed twice.
    for (const char* query : {"?limit=2", "?limit=2&marker=o1", "?limit=2&marker=o3", "?limit=2&marker=o5"})
        EXPECT_EQ(ObjectStore::count(log, "store", "GET", QString("/v1/AUTH_test/chain") + query), 1) << query;
    // Only an upper bound, since the machine's speed decides how many workers overlap here. The
    // pool test forces the overlap and checks for equality.
    EXPECT_LE(RackspaceWorker::peakRunning(), RackspaceWorker::kMaxRunning);
}

TEST_F(CloudTransferTest, NamesThatLeadOutOfTheContainerThroughALinkOrAMacroAreNotWritten)
{
    // A link inside the container's folder that points elsewhere, and a
    // data holder whose value climbs out once a name's macro is expanded.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The folder and its link have to exist before the download starts, so that "away/x.txt"
    // really meets the link.
    ASSERT_TRUE(QDir().mkpath(folder_.path() + "/linked"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder_.path() + "/linked/away"));
    // Read from the container's folder, the first ".." leads to the download folder and the second
    // to its parent, where the other temporary folder lies.
    const kelString climb = "../../" + kelString::fromQString(QFileInfo(elsewhere.path()).fileName()) + "/escaped.txt";
    // Makes sure both temporary folders share a parent. Otherwise the climbing path would lead
    // nowhere and the check for escaped.txt would prove nothing.
    ASSERT_TRUE(QFileInfo(QDir(folder_.path()).filePath("../" + QFileInfo(elsewhere.path()).fileName())).isDir());
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("CloudEscape", climb));
    ASSERT_EQ(kelDataHolder::expandMacros("$$_CloudEscape_$$"), climb);
    fill("linked", {"kept.txt", "away/x.txt", "%24%24_CloudEscape_%24%24"});
    download("linked", 10)->start();
    ASSERT_TRUE(waitForWorkers());
    // The ordinary name on the same page still arrives: refusing a name skips that object and does
    // not stop the job.
    EXPECT_EQ(readFile(folder_.path() + "/linked/kept.txt"), "data of kept.txt");
    EXPECT_FALSE(QFile::exists(elsewhere.path() + "/x.txt"));
    EXPECT_FALSE(QFile::exists(elsewhere.path() + "/escaped.txt"));
    // The name with the macro is not written in its literal form either.
    EXPECT_FALSE(QFile::exists(folder_.path() + "/linked/$$_CloudEscape_$$"));
    EXPECT_EQ(readFile(folder_.path() + "/linked_errors.txt"), "$$_CloudEscape_$$\naway/x.txt\n");
}

TEST_F(CloudTransferTest, AtMostFourWorkersRunAtOnce)
{
    QStringList names;
    // Nine names at one per page make nine full pages. A full page does not end the chain, so an
    // empty tenth listing follows.
    for (int i = 0; i < 9; ++i)
        names << QString("n%1").arg(i);
    fill("pool", names);
    // Ten pages, each starting the next before it downloads its own. The
    // relay holds the downloads until four are in flight together, so the
    // pool fills whatever the machine's speed; a fifth running worker would
    // show in the peak, a pool of three would never free the downloads.
    ASSERT_TRUE(ObjectStore::get().configure({{"relay", true}, {"hold_objects", RackspaceWorker::kMaxRunning}}));
    download("pool", 1)->start();
    ASSERT_TRUE(waitForWorkers());
    for (const QString& name : names)
        EXPECT_TRUE(QFile::exists(folder_.path() + "/pool/" + name)) << name.toStdString();
    EXPECT_EQ(RackspaceWorker::peakRunning(), RackspaceWorker::kMaxRunning);
    EXPECT_FALSE(QFile::exists(folder_.path() + "/pool_errors.txt"));
}

TEST_F(CloudTransferTest, ErrorsFileNamesTheNextJobsCandidatesAndNothingIsListed)
{
    fill("retry", {"r1", "r2", "r3", "r4"});
    // "missing" is not in the container, so this list yields two downloads and one failure. r1 and
    // r3 are in the container but not in the list.
    ASSERT_TRUE(kelTextFile::writeTextFile(folder() + "/retry_errors.txt", "r2\nr4\nmissing\n"));
    ObjectStore& store = ObjectStore::get();
    store.resetShim();
    RackspaceWorker* worker = download("retry", 10);
    // -1 means that no signal has come yet; 0 would be a valid count.
    int downloads = -1, fails = -1;
    std::vector<QString> failed;
    // With qApp as the context object the lambda runs in the application's thread once its events
    // are processed. It writes to locals by reference, so the test must see the signal before it
    // returns.
    QObject::connect(worker, &RackspaceWorker::objectDownloadsFinished, qApp,
                     [&](int d, int, int f, std::vector<QString> names) {
                         downloads = d;
                         fails = f;
                         failed = names;
                     });
    worker->start();
    ASSERT_TRUE(waitForWorkers());
    ASSERT_TRUE(webtest::waitUntil([&] { return downloads >= 0; }));
    EXPECT_EQ(downloads, 2);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(failed, std::vector<QString>{"missing"});
    EXPECT_TRUE(QFile::exists(folder_.path() + "/retry/r2"));
    EXPECT_TRUE(QFile::exists(folder_.path() + "/retry/r4"));
    EXPECT_FALSE(QFile::exists(folder_.path() + "/retry/r1"));
    // The job rewrites the file with what still failed, so a following job would try only that
    // name.
    EXPECT_EQ(readFile(folder_.path() + "/retry_errors.txt"), "missing\n");
    // Waits for the last candidate's request to appear in the log; only then does a count of zero
    // listings mean anything.
    const QJsonArray log = store.waitForLog([](const QJsonObject& e) {
        return e.value("path") == "/v1/AUTH_test/retry/missing";
    });
    EXPECT_EQ(ObjectStore::count(log, "store", "GET", "/v1/AUTH_test/retry?limit=10"), 0);
}

TEST_F(CloudTransferTest, FilesAlreadyThereCountAsExisted)
{
    fill("existing", {"e1", "e2", "e3"});
    // Text that differs from the stored object shows whether the file was overwritten.
    ASSERT_TRUE(kelTextFile::writeTextFile(folder() + "/existing/e2", "local copy"));
    RackspaceWorker* worker = download("existing", 10);
    int downloads = -1, existed = -1;
    QObject::connect(worker, &RackspaceWorker::objectDownloadsFinished, qApp,
                     [&](int d, int e, int, std::vector<QString>) {
                         downloads = d;
                         existed = e;
                     });
    worker->start();
    ASSERT_TRUE(waitForWorkers());
    ASSERT_TRUE(webtest::waitUntil([&] { return downloads >= 0; }));
    EXPECT_EQ(downloads, 2);
    EXPECT_EQ(existed, 1);
    EXPECT_EQ(readFile(folder_.path() + "/existing/e2"), "local copy");
}

TEST_F(CloudTransferTest, NameFilterTable)
{
    struct Case
    {
        const char* prefix;
        const char* mintime;
        const char* maxtime;
        const char* name;
        int code;
    };
    // A time in a name is compared with the limits: 2016-12-31_23.59.59 is one second before the
    // minimum and therefore too early. Module names may contain underscores, so a prefix must
    // match the whole module: "cell_bio" does not accept "cell_bio_x_1.0_...", although the text
    // begins with it.
    const Case cases[] = {
        {"", "2017-01-01_00.00.00", "", "genetics_1.0_2016-12-31_23.59.59_instr.xml", RackspaceWorker::NameTooEarly},
        {"", "2017-01-01_00.00.00", "", "genetics_1.0_2017-01-02_08.00.00_instr.xml", RackspaceWorker::NameAccepted},
        {"", "", "2017-01-01_00.00.00", "genetics_1.0_2017-01-02_08.00.00_instr.xml", RackspaceWorker::NameTooLate},
        {"genetics", "", "", "genetics_1.0_2016-12-31_23.59.59_instr.xml", RackspaceWorker::NameAccepted},
        {"genetics", "", "", "geneticsplus_1.0_2017-01-02_08.00.00_instr.xml", RackspaceWorker::NameOtherModule},
        {"cell_bio", "", "", "cell_bio_x_1.0_2017-01-02_08.00.00_instr.xml", RackspaceWorker::NameOtherModule},
        {"cell_bio_x", "", "", "cell_bio_x_1.0_2017-01-02_08.00.00_instr.xml", RackspaceWorker::NameAccepted},
    };
    for (const Case& c : cases) {
        // This worker is never started. It only carries the limits that acceptObjectName checks
        // against, so it can live on the stack.
        RackspaceWorker worker;
        worker.setupDownloadObjects("any", c.prefix, 1, "", folder(), c.mintime, c.maxtime, nullptr);
        EXPECT_EQ(worker.acceptObjectName(c.name), c.code) << c.name << " prefix " << c.prefix;
    }
    for (const char* unsafe : {"../x", "a/../../x", "/etc/passwd", "a\\b", ""})
        EXPECT_FALSE(RackspaceWorker::isSafeObjectName(unsafe)) << unsafe;
    // Two dots are refused only as a whole path segment; "..x" and "x.." are ordinary names.
    for (const char* safe : {"a/b/c.txt", "..x", "x..", "My Lab 2?#%.xml"})
        EXPECT_TRUE(RackspaceWorker::isSafeObjectName(safe)) << safe;
}

TEST_F(CloudTransferTest, GetWithWrongEtagFailsThenFinishes)
{
    ObjectStore& store = ObjectStore::get();
    fill("getjob", {"bad.txt", "good.txt"});
    ASSERT_TRUE(store.configure({{"relay", true}, {"bad_etag", QJsonArray{"getjob/bad.txt"}}}));
    QStringList events;
    // The second job starts only after the first has ended, which fixes the order of the events.
    for (const char* name : {"bad.txt", "good.txt"}) {
        auto* worker = new RackspaceWorker();
        worker->setupGet("getjob", name, folder(), 0);
        QObject::connect(worker, &RackspaceWorker::getFinished, qApp, [&](bool ok, QString object, QString value) {
            events << QString("get %1 %2 %3").arg(object, ok ? "ok" : "failed", value);
        });
        QObject::connect(worker, &RackspaceWorker::workerFinished, qApp, [&] { events << "finished"; });
        worker->start();
        ASSERT_TRUE(waitForWorkers());
        ASSERT_TRUE(webtest::waitUntil([&] { return events.size() % 2 == 0 && !events.isEmpty(); }));
    }
    // A failed get reports an empty value, hence the trailing space after "failed". workerFinished
    // follows getFinished in both cases.
    EXPECT_EQ(events, QStringList({"get bad.txt failed ", "finished", "get good.txt ok data of good.txt", "finished"}));
}

TEST_F(CloudTransferTest, PutInFlightFinishesBeforeTheQuitsWaitReturns)
{
    ObjectStore& store = ObjectStore::get();
    ASSERT_TRUE(store.makeContainer("putjob"));
    bool reported = false;
    auto* worker = new RackspaceWorker();
    worker->setupPut("putjob", "p q.txt", "uploaded", 0);
    QObject::connect(worker, &RackspaceWorker::putFinished, qApp, [&](bool ok, QString) { reported = ok; });
    worker->start();
    // Called straight after start(), with no polling in between, so the upload has to be completed
    // by this wait alone.
    nuvelo::NuveloApp::waitForCloudWorkers();
    EXPECT_EQ(activeWorkers(), 0);
    QByteArray body;
    // The worker was given the plain name "p q.txt"; the store must know it by its encoded form.
    EXPECT_EQ(store.storeRequest("GET", "/putjob/p%20q.txt", {}, {}, &body), 200);
    EXPECT_EQ(body, "uploaded");
    // The signal is delivered through qApp's event loop, so it may arrive only after the wait has
    // returned. A failed put would leave the flag false.
    EXPECT_TRUE(webtest::waitUntil([&] { return reported; }));
}

TEST_F(CloudTransferTest, DeletePrefixRemovesOnlyThatPrefix)
{
    ObjectStore& store = ObjectStore::get();
    // The dash belongs to the prefix: "1234-d.xml" shares the digits 123 but not "123-", and
    // "12-c.xml" is shorter. Both must survive.
    fill("deljob", {"123-a.xml", "123-b.xml", "12-c.xml", "1234-d.xml"});
    auto* worker = new RackspaceWorker();
    worker->setupDeletePrefix("deljob", "123-");
    worker->start();
    ASSERT_TRUE(waitForWorkers());
    QByteArray listing;
    // Asks the store directly with the tests' own token, so the result does not depend on the
    // client's view of the container.
    ASSERT_EQ(store.storeRequest("GET", "/deljob?format=json", {}, {}, &listing), 200);
    QStringList left;
    for (const QJsonValue& entry : QJsonDocument::fromJson(listing).array())
        left << entry.toObject().value("name").toString();
    EXPECT_EQ(left, QStringList({"12-c.xml", "1234-d.xml"}));

    // A prefix with no objects: one listing, then the end.
    store.resetShim();
    worker = new RackspaceWorker();
    worker->setupDeletePrefix("deljob", "999-");
    worker->start();
    ASSERT_TRUE(waitForWorkers());
    const QJsonArray log = store.waitForLog([](const QJsonObject& e) {
        return e.value("path") == "/v1/AUTH_test/deljob?prefix=999-";
    });
    EXPECT_EQ(ObjectStore::count(log, "store", "GET"), 1);
    EXPECT_EQ(ObjectStore::count(log, "store", "DELETE"), 0);
}

} // namespace
