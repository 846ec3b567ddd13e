// A whole container downloaded through the cloud transfer workers: 1,000
// objects of 4 KB from the loopback object store, pages of 100 names, at most
// four workers at once, into a fresh folder each time.
// Target: at most 20 s per download (wall time).
//
// The store: the one of a running test fixture when NUVELO_OBJECT_STORE_ENV
// names its env file, else one started here (tests/support/object_store.sh,
// 15-20 s) and stopped at the end. The objects are uploaded once.
#include "app/core/nuveloapp.h"
#include "app/web/cloudtransfer.h"
#include "app/web/rackspacetask.h"
#include "toolkit/data/kelproperty.h"

#include "bench/qtbenchmain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <map>
#include <memory>

namespace {

// A thousand objects in pages of 100 make ten listings, so the download has to go on from page to
// page.
constexpr int kObjects = 1000;
constexpr int kObjectBytes = 4096;
constexpr int kPage = 100;
const char* const kContainer = "bench-download";

// The object store the benchmark talks to. ownFolder is set only when the store is started here,
// which is how the destructor knows whether to stop it; a fixture's store is left running.
struct Store
{
    std::unique_ptr<QTemporaryDir> ownFolder;
    std::map<QString, QString> values;
    bool ready = false;

    ~Store()
    {
        // Runs before the members are destroyed, so the folder still exists while the script stops
        // the store in it.
        if (ownFolder)
            QProcess::execute("bash", {script(), "stop", ownFolder->path() + "/store"});
    }

    static QString script()
    {
        // cleanPath folds the "..": a data folder /t/data gives /t/support/object_store.sh.
        return QDir::cleanPath(QString(KEL_TEST_DATA_DIR) + "/../support/object_store.sh");
    }

    // Finds or starts the store, reads its env file and points the program's settings at it. The
    // certificate and the settings must be in place before fill, whose task and requests use them.
    bool open()
    {
        QString env = qEnvironmentVariable("NUVELO_OBJECT_STORE_ENV");
        if (env.isEmpty()) {
            ownFolder = std::make_unique<QTemporaryDir>();
            if (QProcess::execute("bash", {script(), "start", ownFolder->path() + "/store"}) != 0)
                return false;
            env = ownFolder->path() + "/store/env";
        }
        QFile file(env);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const int equals = line.indexOf('=');
            // Cut at the first '=', so a value may hold more of them: A=b=c gives A the value b=c.
            // Lines without a name or without '=' are skipped.
            if (equals > 0)
                values[QString(line.left(equals))] = QString(line.mid(equals + 1));
        }
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(QSslCertificate::fromPath(values["IDENTITY_CA"]));
        // The default configuration holds for the whole process and is taken up by new
        // connections, so it is set before the first request.
        QSslConfiguration::setDefaultConfiguration(configuration);
        kelProperty::setProperty(nuvelo::RackspaceTask::kIdentityHostSetting, kelString::fromQString(values["IDENTITY_HOST"]));
        kelProperty::setProperty(nuvelo::RackspaceTask::kUserSetting, kelString::fromQString(values["IDENTITY_USER"]));
        kelProperty::setProperty(nuvelo::RackspaceTask::kApiKeySetting, kelString::fromQString(values["IDENTITY_KEY"]));
        kelProperty::setProperty("network.check.default",
                                 kelString::fromQString(QString("tcp,127.0.0.1:%1,1000").arg(QUrl(values["SWIFT_URL"]).port())));
        return fill();
    }

    // The container with its objects, uploaded many at a time.
    bool fill()
    {
        nuvelo::RackspaceTask task;
        int count = 0;
        // A container with the full count is taken as filled and nothing is uploaded. With any
        // other count all the objects are put again under the same names, which replaces those
        // already there.
        if (task.getContainerObjectCount(kContainer, count) == 204 && count == kObjects)
            return true;
        const QString storage = task.getAuthInfo().storageUrl.toQString() + "/" + kContainer;
        const QByteArray token = task.getAuthInfo().token;
        QNetworkAccessManager manager;
        // The store is on the loopback address, which a proxy could not reach.
        manager.setProxy(QNetworkProxy::NoProxy);
        auto request = [&](const QString& url) {
            QNetworkRequest r{QUrl(url)};
            r.setRawHeader("X-Auth-Token", token);
            r.setRawHeader("Content-Type", "text/plain");
            return r;
        };
        std::unique_ptr<QNetworkReply> made(manager.put(request(storage), QByteArray()));
        // The container must exist before objects can be put into it. Its own status is not read
        // here; if it was refused, the object uploads fail and are counted below.
        waitUntil([&] { return made->isFinished(); }, "the object store to make the container");
        int pending = kObjects;
        int failed = 0;
        const QByteArray body(kObjectBytes, 'x');
        for (int i = 0; i < kObjects; ++i) {
            QNetworkReply* reply = manager.put(request(storage + QString("/obj_%1.txt").arg(i, 4, 10, QChar('0'))), body);
            // pending and failed are captured by reference, so this function must stay in the wait
            // below until the last reply is in. reply is captured by value, since the loop
            // variable is gone by then.
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
                // The store answers 201 for a created object. A reply that failed without any HTTP
                // status reads as 0 and counts as failed too.
                failed += reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 201 ? 0 : 1;
                reply->deleteLater();
                --pending;
            });
        }
        waitUntil([&] { return pending == 0; }, "the object store to take the objects");
        return failed == 0;
    }
};

// Opened on first use and shared by later calls; a failed open is tried again on the next call.
// The static is destroyed at the process's exit, which stops a store started here.
Store& store()
{
    static Store shared;
    if (!shared.ready)
        shared.ready = shared.open();
    return shared;
}

int activeWorkers()
{
    nuvelo::NuveloApp::CloudWorkers& workers = nuvelo::NuveloApp::cloudWorkers();
    // The workers run on threads of their own, so their count is read under its mutex.
    QMutexLocker lock(&workers.mutex);
    return workers.running;
}

void BM_DownloadContainer(benchmark::State& state)
{
    if (!store().ready) {
        state.SkipWithError("the object store did not start");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir folder;
        auto* worker = new nuvelo::RackspaceWorker();
        worker->setupDownloadObjects(kContainer, "", kPage, "", kelString::fromQString(folder.path()), "", "", nullptr);
        worker->start();
        // The end of the download is seen only as a count of zero, so start() must have raised the
        // count by the time it returns, or this wait would end at once.
        waitUntil([] { return activeWorkers() == 0; }, "the cloud transfer workers to finish", 300);
        // Counting the files is kept out of the figure. They lie in a subfolder named after the
        // container.
        state.PauseTiming();
        const int files = int(QDir(folder.path() + "/" + kContainer).entryList(QDir::Files).size());
        if (files != kObjects)
            state.SkipWithError(QString("%1 of %2 objects downloaded").arg(files).arg(kObjects).toUtf8().constData());
        state.ResumeTiming();
    }
    state.counters["objects"] = kObjects;
}
// Real time, because the work is done on the worker threads and in the store; the main thread's
// processor time would miss it.
BENCHMARK(BM_DownloadContainer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
