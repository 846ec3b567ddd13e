// The cloud actions against a real object store on 127.0.0.1: the fixture
// "object_store" of a ctest run, or (run on its own) a store these tests
// start and stop themselves. What reached the store is read back from the
// store itself.
#include "tests/app/actions/appactions_fixture.h"
#include "tests/app/core/loopbackprobe.h"
#include "tests/app/web/cloudsupport.h"
#include "tests/support/test_paths.h"

#include "app/actions/applicationactionperformer.h"
#include "app/core/nuveloapp.h"
#include "toolkit/text/keltextcodec.h"
#include "toolkit/usage/kelinstrumentationlog.h"

#include <QProcess>
#include <QTest>

#include <memory>

namespace {

using cloudtest::ObjectStore;

// Stores, reads, copies, deletes and downloads objects through actions, and sends usage records,
// all in the container "appvi". One store serves the whole suite; before each test SetUp points
// the client at it and opens the port that the network check probes. The helper stored() asks the
// store directly, so a check does not lean on the action under test. Downloads and usage uploads
// run on workers, so those tests wait for their effects before they look at files or objects.
class CloudActions : public AppActionsTest
{
protected:
    static void SetUpTestSuite()
    {
        // With a store already provided, ownStore stays empty, and that tells TearDownTestSuite
        // not to stop a store it did not start.
        if (qEnvironmentVariableIsSet("NUVELO_OBJECT_STORE_ENV"))
            return;
        ownStore = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(ownStore->isValid());
        ASSERT_EQ(QProcess::execute("bash", {storeScript(), "start", ownStore->path()}), 0);
        // Set after the script has succeeded and before the first test asks for the store.
        qputenv("NUVELO_OBJECT_STORE_ENV", (ownStore->path() + "/env").toUtf8());
    }
    static void TearDownTestSuite()
    {
        if (!ownStore)
            return;
        // The store is stopped before the reset below, which deletes the temporary folder that the
        // script is given.
        QProcess::execute("bash", {storeScript(), "stop", ownStore->path()});
        // Without this, a repeated run of the suite in the same process would take the stopped
        // store for a provided one.
        qunsetenv("NUVELO_OBJECT_STORE_ENV");
        ownStore.reset();
    }
    static QString storeScript() { return kelTest::dataPath("/../support/object_store.sh").toQString(); }

    void SetUp() override
    {
        AppActionsTest::SetUp();
        ASSERT_TRUE(probe.open());
        ObjectStore& store = ObjectStore::get();
        ASSERT_TRUE(store.ready());
        store.useClient();
        // The network check (read once per process) probes the test's own
        // port, whichever test asks first.
        kelProperty::setProperty("network.check.default",
                                 "tcp,127.0.0.1:" + kelString(QByteArray::number(LoopbackProbe::port())) + ",1000");
        // The download test expects to find exactly the four objects it puts, so at this point the
        // container must hold nothing from earlier tests.
        ASSERT_TRUE(store.makeContainer("appvi"));
    }
    // The object's bytes as the store keeps them ("" and the status when it
    // has none).
    static QByteArray stored(const QString& object, int* status = nullptr)
    {
        QByteArray body;
        const int answer = ObjectStore::get().storeRequest("GET", "/appvi/" + object, {}, {}, &body);
        if (status)
            *status = answer;
        return answer == 200 ? body : QByteArray();
    }
    // Builds the expected bytes with the toolkit's own codec, so the tests compare with its
    // encoding and not with a fixed text.
    static kelString encoded(const kelString& text, int type)
    {
        kelString out;
        EXPECT_TRUE(kelTextCodec::encodeText(text, out, type, true));
        return out;
    }

    LoopbackProbe probe;
    static std::unique_ptr<QTemporaryDir> ownStore;
};

std::unique_ptr<QTemporaryDir> CloudActions::ownStore;

TEST_F(CloudActions, PutThenGetStoresTheTextInEitherEncoding)
{
    // The space, ampersand, slash, equals sign and a letter outside ASCII are characters that URL
    // encoding may have to change, so a lost or doubled encoding step would show.
    const kelString text = "a b&c/ü=1";
    EXPECT_EQ(perform("action=clouddata*mode=put*cloudname=appvi*dataid=u.txt*encoding=url*string=" + text), 0);
    EXPECT_EQ(stored("u.txt"), static_cast<const QByteArray&>(encoded(text, kelTextCodec::TypeUrl)));
    EXPECT_EQ(perform("action=clouddata*mode=put*container=appvi*object=b.txt*encoding=plain*string=" + text), 0);
    // "plain" does not store the text as it is: the object holds Base64. The names container and
    // object work here like cloudname and dataid above.
    EXPECT_EQ(stored("b.txt"), static_cast<const QByteArray&>(encoded(text, kelTextCodec::TypeBase64)));
    EXPECT_NE(stored("u.txt"), stored("b.txt"));

    // Emptied first, so the text found afterwards must come from the get. CloudData is the holder
    // used when the action names none.
    kelDataHolder::setDataHolderValue("CloudData", "");
    EXPECT_EQ(perform("action=clouddata*mode=get*cloudname=appvi*dataid=u.txt*encoding=url"), 0);
    EXPECT_EQ(holder("CloudData"), text);
    // No encoding is given here, and the Base64 object still comes back as the original text.
    EXPECT_EQ(perform("action=clouddata*mode=get*cloudname=appvi*dataid=b.txt*dataholder=appvi_cloud"), 0);
    EXPECT_EQ(holder("appvi_cloud"), text);

    // A missing object: 1, the holder keeps its text.
    EXPECT_EQ(perform("action=clouddata*mode=get*cloudname=appvi*dataid=none.txt*dataholder=appvi_cloud"), 1);
    EXPECT_EQ(holder("appvi_cloud"), text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(perform("action=clouddata*mode=list*cloudname=appvi"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "clouddata: unknown mode \"list\".\n");
}

TEST_F(CloudActions, CopyDeleteAndDeleteByPrefix)
{
    for (const char* name : {"keep.txt", "old/1.txt", "old/2.txt"})
        ASSERT_EQ(perform(kelString("action=clouddata*mode=put*cloudname=appvi*string=x*dataid=") + name), 0);
    EXPECT_EQ(perform("action=clouddata*mode=copy*cloudname=appvi*dataid=keep.txt*newobject=copy.txt"), 0);
    EXPECT_EQ(stored("copy.txt"), stored("keep.txt"));
    EXPECT_EQ(perform("action=clouddata*mode=delete*cloudname=appvi*dataid=copy.txt"), 0);
    int status = 0;
    // Called for the status alone; the returned body would be empty for a missing object.
    stored("copy.txt", &status);
    EXPECT_EQ(status, 404);
    EXPECT_EQ(perform("action=clouddata*mode=delete_prefix*cloudname=appvi*prefix=old/"), 0);
    for (const char* name : {"old/1.txt", "old/2.txt"}) {
        stored(name, &status);
        EXPECT_EQ(status, 404) << name;
    }
    // The prefix "old/" must take both objects below it and leave this one.
    stored("keep.txt", &status);
    EXPECT_EQ(status, 200);
}

// The share is the whole-number quotient plus one: 1000 / 4 + 1 = 251 and 7 / 2 + 1 = 4, so the
// remainder is covered, and no objects still give 1. One thread for 100000 objects is held at
// 10000. With zero or negative threads 1000 objects give 100, without a division by zero.
TEST(CloudDownloadBatches, ObjectsPerWorker)
{
    struct Case {
        int objects, threads, perWorker;
    };
    for (const Case& c : std::vector<Case>{{1000, 4, 251}, {100000, 1, 10000}, {1000, 0, 100}, {1000, -1, 100},
                                           {0, 3, 1}, {7, 2, 4}}) {
        EXPECT_EQ(nuvelo::ApplicationActionPerformer::objectsPerWorker(c.objects, c.threads), c.perWorker)
            << c.objects << " objects, " << c.threads << " threads";
    }
}

TEST_F(CloudActions, ContainerDownloadStaysInsideTheTargetFolder)
{
    ObjectStore& store = ObjectStore::get();
    for (const char* name : {"lab/a.txt", "lab/b.txt", "lab/sub/c.txt"})
        ASSERT_TRUE(store.putObject("appvi", name, QByteArray("object ") + name));
    // URL-decoded, the name is lab/../../escaped.txt, which from dl/appvi leads to dl/escaped.txt,
    // outside the container's folder. The store accepts the name, so the download has to refuse
    // it.
    ASSERT_TRUE(store.putObject("appvi", "lab/%2E%2E/%2E%2E/escaped.txt", "bad"));

    // Refused folders and missing parameters change nothing.
    const QStringList before = listing(kelString::fromQString(root.path()));
    EXPECT_EQ(perform("action=downloadrackspacecontainer*container=appvi*dir=" + outside), 1);
    EXPECT_EQ(perform("action=downloadrackspacecontainer*container=appvi*dir=" + folders.download +
                      "/dl*logfile=" + outside + "/log.txt"), 1);
    EXPECT_EQ(perform("action=downloadrackspacecontainer*dir=" + folders.download + "/dl"), 1);
    EXPECT_EQ(perform("action=downloadrackspacecontainer*container=appvi"), 1);
    EXPECT_EQ(listing(kelString::fromQString(root.path())), before);

    const kelString dl = folders.download + "/dl";
    // A return of 0 means the download has started; the files arrive later from the workers.
    ASSERT_EQ(perform("action=downloadrackspacecontainer*container=appvi*threads=2*dir=" + dl +
                      "*logfile=" + folders.download + "/download.log"),
              0);
    auto running = [] {
        nuvelo::NuveloApp::CloudWorkers& workers = nuvelo::NuveloApp::cloudWorkers();
        // The counter is shared with the workers, so it is copied under their mutex.
        QMutexLocker lock(&workers.mutex);
        return workers.running;
    };
    // Both conditions are needed: the count may also be 0 before the first worker has begun. The
    // wait keeps the event loop running, for at most 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return kelFileUtils::fileExists(dl + "/appvi_errors.txt") && running() == 0; },
                                20000));
    EXPECT_EQ(readFile(dl + "/appvi/lab/a.txt"), "object lab/a.txt");
    EXPECT_EQ(readFile(dl + "/appvi/lab/sub/c.txt"), "object lab/sub/c.txt");
    EXPECT_FALSE(kelFileUtils::fileExists(dl + "/escaped.txt"));
    EXPECT_FALSE(kelFileUtils::fileExists(folders.download + "/escaped.txt"));
    // The refused object is listed in the errors file while the others are still downloaded.
    EXPECT_TRUE(readFile(dl + "/appvi_errors.txt").indexOf(kelString("escaped.txt")) >= 0);
    QTest::qWait(50); // the queued log lines
    const kelString log = readFile(folders.download + "/download.log");
    EXPECT_TRUE(log.startsWith("Starting container download. ")) << log.constData();
    // Four counts the object with the escaping name too.
    EXPECT_TRUE(log.indexOf(kelString("\n4 container objects found.  Downloading ...\n")) > 0) << log.constData();
}

// With a container set, a send uploads the record on a worker; the events
// count as uploaded once the store took it, so the next send has nothing.
TEST_F(CloudActions, UsageRecordsGoToTheNamedContainer)
{
    kelInstrumentationLog::instance().startSceneList("appvi_scene");
    kelProperty::setProperty("instrumentation.container", "appvi");
    kelProperty::setProperty("instrumentation.filename", "appvi_record.xml");
    // With record=true the change of the holder becomes an event in the usage record, which gives
    // the send something to upload.
    ASSERT_EQ(perform("action=setdh*dh=appvi_rec*value=1*record=true"), 0);
    EXPECT_EQ(perform("action=sendinstrumentationdata"), 0);
    int status = 0;
    // The send returns before the upload is done, so the store is polled until the object has
    // content.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stored("appvi_record.xml", &status).isEmpty(); }, 10000));
    EXPECT_TRUE(stored("appvi_record.xml").startsWith("<Compressed>")) << stored("appvi_record.xml").constData();
    kelString plain;
    ASSERT_TRUE(kelTextCodec::unwrapEnvelope(kelString(), kelString(stored("appvi_record.xml")), plain));
    EXPECT_TRUE(plain.indexOf(kelString("appvi_rec")) >= 0) << plain.constData();
    QTest::qWait(100); // the queued report of the upload
    // Deleted directly in the store, so that a second upload would show as the object coming back.
    EXPECT_EQ(ObjectStore::get().storeRequest("DELETE", "/appvi/appvi_record.xml"), 204);
    EXPECT_EQ(perform("action=sendinstrumentationdata"), 0);
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives a
    // mistaken upload time to arrive.
    QTest::qWait(500);
    stored("appvi_record.xml", &status);
    EXPECT_EQ(status, 404) << "nothing was left to send";
    EXPECT_FALSE(kelFileUtils::fileExists(folders.download + "/instrumentation")) << "no file was written";

    // Without a network nothing is sent or saved.
    ASSERT_EQ(perform("action=setdh*dh=appvi_rec*value=2*record=true"), 0);
    // A new event was recorded just above, so the send has data and its 1 comes from the closed
    // port; with nothing to send it returned 0.
    probe.close();
    EXPECT_EQ(perform("action=sendinstrumentationdata"), 1);
    // Opened again before the pause, so a send that was merely put off would find the network and
    // show up in the store.
    ASSERT_TRUE(probe.open());
    QTest::qWait(500);
    stored("appvi_record.xml", &status);
    EXPECT_EQ(status, 404);
    EXPECT_FALSE(kelFileUtils::fileExists(folders.download + "/instrumentation"));
    kelProperty::setProperty("instrumentation.container", "");
    kelProperty::setProperty("instrumentation.filename", "");
    kelInstrumentationLog::instance().startSceneList(kelString());
}

} // namespace
