// The one-file downloader and the transfer finisher against the stand-in
// server's static files: the file as served, nothing left after an error
// status or a cancel, the hooks and `finished` in that order.
#include "app/web/keldownloader.h"
#include "app/web/keluploader.h"
#include "app/web/networkutils.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using resttest::RestServer;

namespace {

// Puts the outcome hooks and the finished signal into one list, so a single comparison checks both
// what happened and in which order. Progress is kept apart as a last value, so the number of
// progress calls cannot disturb that list.
class RecordingDownloader : public nuvelo::kelDownloader
{
public:
    RecordingDownloader()
    {
        // The recorder is also the context object, so the connection ends with it.
        connect(this, &kelDownloader::finished, this, [this](bool ok) {
            events.push_back(ok ? "finished:true" : "finished:false");
        });
    }
    std::vector<std::string> events;
    // -1 means no progress was reported, which a report of 0 bytes would not show.
    qint64 lastReceived = -1;

protected:
    void onDownloadCanceled() override { events.push_back("canceled"); }
    void onDownloadFailed(const kelString& text) override { events.push_back("failed:" + text.toStdString()); }
    void onDownloadSucceeded() override { events.push_back("succeeded"); }
    void onDownloadProgress(qint64 received, qint64) override { lastReceived = received; }
};

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads as empty, just like an empty one. Where that difference
    // matters, the tests ask QFile::exists as well.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a new fixture and so a new folder, while the server object is shared by way of
// RestServer::get().
class DownloaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = &RestServer::get();
        // The tests check the request log for exactly one entry or none, so requests left from an
        // earlier test would break them.
        ASSERT_TRUE(server->control("reset"));
        ASSERT_TRUE(dir.isValid());
    }

    // A failed ASSERT in here leaves only this helper; the calling test carries on and fails at
    // its own checks.
    void serveFile(const QString& path, const QByteArray& data, int status = 200, int chunk = 0,
                   double pause = 0)
    {
        ASSERT_TRUE(server->serveFile(path, data, status, chunk, pause));
    }

    kelString url(const QString& path) const { return kelString::fromQString(server->httpUrl() + path); }
    kelString target(const QString& name) const { return kelString::fromQString(dir.path() + "/" + name); }

    RestServer* server = nullptr;
    QTemporaryDir dir;
};

TEST_F(DownloaderTest, ReplacesAnExistingFileWithTheServedBytes)
{
    QByteArray data;
    // 70000 bytes that run through all 256 values, zero included: at i = 37 the product 259 wraps
    // round to 3. Treating the data as text would change it.
    for (int i = 0; i < 70000; ++i)
        data.append(char(i * 7));
    serveFile("/files/a.bin", data);
    // The target already holds 27 other bytes, so appending to it would fail the comparison below.
    QFile old(dir.path() + "/a.bin");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older and different file");
    old.close();

    RecordingDownloader downloader;
    ASSERT_NE(downloader.download(url("/files/a.bin"), target("a.bin"), "X-Test=1"), nullptr);
    // Two events are expected for a transfer that was started: one outcome hook, then finished.
    ASSERT_TRUE(webtest::waitUntil([&] { return downloader.events.size() == 2; }));
    EXPECT_EQ(downloader.events, (std::vector<std::string>{"succeeded", "finished:true"}));
    EXPECT_EQ(readAll(dir.path() + "/a.bin"), data);
    EXPECT_EQ(downloader.lastReceived, data.size());
    const QJsonArray log = server->requestLog();
    ASSERT_EQ(log.size(), 1);
    // The download's last argument, "X-Test=1", has to arrive as a request header named X-Test
    // with the value 1.
    EXPECT_EQ(log[0].toObject().value("headers").toObject().value("X-Test").toString(), "1");

    // An empty answer is a success with an empty file.
    serveFile("/files/empty.bin", QByteArray());
    RecordingDownloader empty;
    ASSERT_NE(empty.download(url("/files/empty.bin"), target("empty.bin"), ""), nullptr);
    ASSERT_TRUE(webtest::waitUntil([&] { return empty.events.size() == 2; }));
    EXPECT_EQ(empty.events, (std::vector<std::string>{"succeeded", "finished:true"}));
    EXPECT_TRUE(QFile::exists(dir.path() + "/empty.bin"));
    EXPECT_EQ(QFileInfo(dir.path() + "/empty.bin").size(), 0);
}

TEST_F(DownloaderTest, AnErrorStatusOrACancelLeavesNoFile)
{
    serveFile("/files/gone.zip", "not here", 404);
    RecordingDownloader failing;
    // An error status is known only after the request has gone out, so the call still returns
    // non-null and the failure comes through the events.
    ASSERT_NE(failing.download(url("/files/gone.zip"), target("gone.zip"), ""), nullptr);
    ASSERT_TRUE(webtest::waitUntil([&] { return failing.events.size() == 2; }));
    ASSERT_EQ(failing.events.size(), 2u);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test.
    EXPECT_EQ(failing.events[0].rfind("failed:", 0), 0u) << failing.events[0];
    EXPECT_NE(failing.events[0].find("Not Found"), std::string::npos) << failing.events[0];
    EXPECT_EQ(failing.events[1], "finished:false");
    EXPECT_FALSE(QFile::exists(dir.path() + "/gone.zip"));

    // Slow pieces: the transfer is still running when it is cancelled.
    serveFile("/files/slow.bin", QByteArray(64 * 1024, 'x'), 200, 1024, 0.2);
    RecordingDownloader slow;
    ASSERT_NE(slow.download(url("/files/slow.bin"), target("slow.bin"), ""), nullptr);
    ASSERT_TRUE(webtest::waitUntil([&] { return slow.lastReceived > 0; }));
    // The partial file must be there before the cancel, or its absence afterwards would prove
    // nothing.
    EXPECT_TRUE(QFile::exists(dir.path() + "/slow.bin"));
    slow.cancelDownload();
    ASSERT_TRUE(webtest::waitUntil([&] { return slow.events.size() == 2; }));
    EXPECT_EQ(slow.events, (std::vector<std::string>{"canceled", "finished:false"}));
    EXPECT_FALSE(QFile::exists(dir.path() + "/slow.bin"));
}

TEST_F(DownloaderTest, AnUnwritableTargetStartsNothing)
{
    serveFile("/files/a.bin", "abc");
    RecordingDownloader downloader;
    // The folder does not exist. The events are read without waiting, so the failure hook has to
    // run inside download() itself, and no finished signal may follow.
    EXPECT_EQ(downloader.download(url("/files/a.bin"), target("no/such/folder/a.bin"), ""), nullptr);
    EXPECT_EQ(downloader.events, (std::vector<std::string>{"failed:CLI-CANTWRITE"}));
    EXPECT_TRUE(server->requestLog().isEmpty());
}

TEST_F(DownloaderTest, TheFinisherFilesADownloadsTextAndItsFile)
{
    serveFile("/files/t.txt", "some text");
    serveFile("/files/none.txt", "", 404);
    nuvelo::kelUploader uploader;
    QEventLoop loop;
    // The test never quits this loop itself, so exec() returns only if the uploader ends it when
    // the transfer is finished.
    uploader.setWaitLoop(&loop);
    kelString text;
    QNetworkReply* reply =
        nuvelo::kelNetworkUtils::instance()->sendRequest(0, url("/files/t.txt"), "", "");
    // The uploader must know the reply, where its text goes and its file before transferFinished
    // is called for that reply.
    uploader.registerDownload(reply, &text, target("t.txt"));
    QObject::connect(reply, &QNetworkReply::finished, &uploader, [&] { uploader.transferFinished(reply); });
    loop.exec();
    EXPECT_TRUE(uploader.lastSuccess());
    EXPECT_EQ(text, "some text");
    EXPECT_EQ(readAll(dir.path() + "/t.txt"), "some text");

    // A known starting value shows whether the failed transfer touched the text.
    kelString missing = "unchanged";
    QNetworkReply* failed =
        nuvelo::kelNetworkUtils::instance()->sendRequest(0, url("/files/none.txt"), "", "");
    uploader.registerDownload(failed, &missing, target("none.txt"));
    QObject::connect(failed, &QNetworkReply::finished, &uploader, [&] { uploader.transferFinished(failed); });
    // The same uploader and loop serve again, so the success flag has to turn from true to false.
    loop.exec();
    EXPECT_FALSE(uploader.lastSuccess());
    EXPECT_EQ(missing, "unchanged");
    EXPECT_FALSE(QFile::exists(dir.path() + "/none.txt"));
}

} // namespace
