// RackspaceWorker: one cloud job on a thread of its own, so that uploads,
// downloads and deletions never block the thread that asks for them. Jobs:
// get one object, put one object, delete every object of a prefix, and
// download a container page by page into a local folder, where each page's
// worker starts the next page's worker before it downloads its own page.
//
// Lifetime: a worker is made and configured on the caller's thread; after
// start() it belongs to its own thread and the caller owns nothing: results
// come only through the signals (connect them queued, or through the
// default automatic connection). Every worker is deleted when it has finished,
// and its thread deletes itself after it.
//
// Bounds: at most kMaxRunning workers run at once; a worker started beyond
// that waits its turn (it already counts as active). The process-wide count
// of active workers is NuveloApp::cloudWorkers(), which the application's quit
// waits on (bounded); its mutex and the chain's are taken with 1000 ms lock
// attempts, and a change whose lock was not obtained is not made.
//
// A download job's pages form a chain that shares one list of failed names;
// the last worker of the chain to end writes the errors file
// (folder/container_errors.txt), from which the next job of that folder and
// container takes its candidates instead of listing. A listed name with a
// ".." segment, a backslash or a leading "/" is never written to disk: it
// counts as a failure and goes to the errors file.
#pragma once

#include "app/web/rackspacetask.h"
#include "toolkit/text/kelstring.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class kelOutputStream;

namespace nuvelo {

class RackspaceWorker : public QObject
{
    Q_OBJECT

public:
    enum Job { JobNone, JobDownloadObjects, JobGet, JobPut, JobDeletePrefix };
    // Codes of acceptObjectName.
    enum NameCode { NameAccepted = 0, NameTooEarly = 1, NameTooLate = 2, NameOtherModule = 4 };
    static constexpr int kMaxRunning = 4;
    static constexpr int kLockWaitMs = 1000;
    static constexpr int kMaxListingTries = 3;

    // Reads the account settings (main thread) and authenticates.
    RackspaceWorker();
    // For a worker made off the main thread: the account of another task.
    explicit RackspaceWorker(const RackspaceTask::Account& account);
    ~RackspaceWorker() override;

    void setupGet(const kelString& container, const kelString& object, const kelString& folder, int encoding);
    void setupPut(const kelString& container, const kelString& object, const kelString& data, int encoding);
    // batchSize is at least 1; the log target, when given, gets the log lines.
    void setupDownloadObjects(const kelString& container, const kelString& prefix, int batchSize,
                              const kelString& marker, const kelString& folder, const kelString& mintime,
                              const kelString& maxtime, kelOutputStream* logTarget);
    void setupDeletePrefix(const kelString& container, const kelString& prefix);

    // Runs the configured job on a new thread (or queues it behind the
    // running ones). Call once.
    void start();

    // Name rules of a download job (its prefix and time window).
    int acceptObjectName(const kelString& name) const;
    kelString errorsFilePath() const;
    kelString localObjectPath(const kelString& name) const;
    // Whether a listed name may become a path below the download folder.
    static bool isSafeObjectName(const kelString& name);

    Job job() const { return job_; }
    const kelString& marker() const { return marker_; }
    const kelString& data() const { return data_; }

    // The most workers that ran at once since the last reset (for checks).
    static int peakRunning(bool reset = false);

Q_SIGNALS:
    void getFinished(bool success, QString objName, QString value);
    void putFinished(bool success, QString objName);
    void objectDownloadsFinished(int downloads, int existed, int fails, std::vector<QString> failObjs);
    void workerFinished(nuvelo::RackspaceWorker* worker);
    void logMessage(QString msg, bool append);

public Q_SLOTS:
    void downloadObjects();
    void get();
    void put();
    void deletePrefix();
    void onWorkerFinished(nuvelo::RackspaceWorker* worker);
    void onOutputStreamDestroyed() {}

private:
    struct Chain;
    struct Pool;
    static Pool& pool();
    void runDownload();
    // The candidates of this page; false when the listing failed.
    bool takeCandidates(kelStringVector& candidates, bool& furtherPages);
    int filterCandidates(const kelStringVector& candidates);
    void downloadCandidates(int& downloads, int& existed, std::vector<QString>& failures);
    bool writeErrorsFile();
    void log(const QString& text);
    void launchNext();

    Job job_ = JobNone;
    kelString container_;
    kelString prefix_;
    kelString marker_;
    kelString folder_;
    kelString deletePrefixText_;
    int batchSize_ = 1;
    int tryCount_ = 0;
    int encoding_ = 0;
    kelString objectName_;
    kelString data_;
    kelString mintime_;
    kelString maxtime_;
    RackspaceTask task_;
    kelStringVector downloadList_;
    QPointer<kelOutputStream> logTarget_;
    std::shared_ptr<Chain> chain_;
    bool counted_ = false;
    bool inChain_ = false;
    bool started_ = false;
};

} // namespace nuvelo

Q_DECLARE_METATYPE(std::vector<QString>)
