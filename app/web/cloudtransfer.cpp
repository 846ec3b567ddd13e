/*
 * Runs cloud storage jobs (get, put, delete by prefix, download many), each worker on a thread of
 * its own. A setup method must be called before start, which picks the slot for the job, counts
 * the worker and either starts its thread or queues it when the pool is full. A download job is a
 * chain of workers, one per page of names, which share a count and a list of failed names; each
 * page starts the next before fetching its own objects. When a worker ends, onWorkerFinished
 * writes the chain's errors file if it was the last, lowers the global count and hands its place
 * to a waiting thread.
 */
#include "app/web/cloudtransfer.h"

#include "app/core/contentfolders.h"
#include "app/core/nuveloapp.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/io/keltextfile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <deque>

namespace nuvelo {

// The workers of one download job: how many of them are active and the
// names that failed.
struct RackspaceWorker::Chain
{
    QMutex mutex;
    // Raised in start and lowered in onWorkerFinished; the worker that brings it to 0 writes the
    // errors file.
    int active = 0;
    kelStringVector errors;
};

// The threads that may run now and those waiting for a turn.
struct RackspaceWorker::Pool
{
    QMutex mutex;
    int running = 0;
    int peak = 0;
    // The priority is kept with the thread because launchNext starts it later, from another
    // worker's thread.
    std::deque<std::pair<QPointer<QThread>, QThread::Priority>> waiting;
};

namespace {

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// A lock attempt of the given bound; unlocks on scope exit only when taken.
class TimedLock
{
public:
    // The attempt can time out, so callers must test locked() before they touch what the mutex
    // guards.
    explicit TimedLock(QMutex& mutex) : mutex_(mutex), locked_(mutex.tryLock(RackspaceWorker::kLockWaitMs)) {}
    ~TimedLock()
    {
        if (locked_)
            mutex_.unlock();
    }
    bool locked() const { return locked_; }

private:
    QMutex& mutex_;
    bool locked_;
};

// Registers the types while the program loads, so that signals carrying them can be queued between
// threads.
const int registered = [] {
    qRegisterMetaType<std::vector<QString>>("std::vector<QString>");
    qRegisterMetaType<RackspaceWorker*>("nuvelo::RackspaceWorker*");
    return 0;
}();

} // namespace

RackspaceWorker::Pool& RackspaceWorker::pool()
{
    // Never deleted, so a worker thread that ends while static objects are being destroyed still
    // finds the pool.
    static auto* shared = new Pool();
    return *shared;
}

int RackspaceWorker::peakRunning(bool reset)
{
    Pool& shared = pool();
    QMutexLocker lock(&shared.mutex);
    const int peak = shared.peak;
    // A reset drops the peak to the number running now, not to 0, since those threads still count
    // towards the next peak.
    if (reset)
        shared.peak = shared.running;
    return peak;
}

RackspaceWorker::RackspaceWorker() : task_() {}

RackspaceWorker::RackspaceWorker(const RackspaceTask::Account& account) : task_(account) {}

RackspaceWorker::~RackspaceWorker() = default;

void RackspaceWorker::setupGet(const kelString& container, const kelString& object, const kelString& folder,
                               int encoding)
{
    job_ = JobGet;
    container_ = container;
    objectName_ = object;
    folder_ = folder;
    encoding_ = encoding;
}

void RackspaceWorker::setupPut(const kelString& container, const kelString& object, const kelString& data,
                               int encoding)
{
    job_ = JobPut;
    container_ = container;
    objectName_ = object;
    data_ = data;
    encoding_ = encoding;
}

void RackspaceWorker::setupDownloadObjects(const kelString& container, const kelString& prefix, int batchSize,
                                           const kelString& marker, const kelString& folder,
                                           const kelString& mintime, const kelString& maxtime,
                                           kelOutputStream* logTarget)
{
    job_ = JobDownloadObjects;
    container_ = container;
    prefix_ = prefix;
    // At least 1, because a batch of 0 would never advance: reading the errors file would give no
    // names but report further pages, and the next worker would begin again with an empty marker.
    batchSize_ = std::max(1, batchSize);
    marker_ = marker;
    folder_ = folder;
    mintime_ = mintime;
    maxtime_ = maxtime;
    logTarget_ = logTarget;
    if (logTarget)
        connect(this, &RackspaceWorker::logMessage, logTarget, &kelOutputStream::openWriteClose);
}

void RackspaceWorker::setupDeletePrefix(const kelString& container, const kelString& prefix)
{
    job_ = JobDeletePrefix;
    container_ = container;
    deletePrefixText_ = prefix;
}

// Works once per worker; later calls return at once. The order matters: the worker joins its chain
// and the global count before its thread can run, so that a fast job cannot end before it has been
// counted.
void RackspaceWorker::start()
{
    if (started_)
        return;
    started_ = true;
    tryCount_ = 1;
    if (job_ == JobDownloadObjects) {
        // Only the first page makes the chain; later pages are given theirs by runDownload before
        // they start.
        if (!chain_)
            chain_ = std::make_shared<Chain>();
        TimedLock lock(chain_->mutex);
        if (lock.locked()) {
            ++chain_->active;
            // Remembers that the count was raised, so that onWorkerFinished lowers it only for a
            // worker that raised it.
            inChain_ = true;
        }
    }
    auto* thread = new QThread();
    moveToThread(thread);
    // The task is a member, not a child object, so it has to be moved separately.
    task_.moveToThread(thread);
    using Slot = void (RackspaceWorker::*)();
    const Slot slot = job_ == JobDownloadObjects ? &RackspaceWorker::downloadObjects
                      : job_ == JobGet           ? &RackspaceWorker::get
                      : job_ == JobPut           ? &RackspaceWorker::put
                                                 : &RackspaceWorker::deletePrefix;
    connect(thread, &QThread::started, this, slot);
    // Both connections are direct, so they run in the worker's thread as it emits and do not wait
    // for the main thread's event loop.
    connect(this, &RackspaceWorker::workerFinished, thread, &QThread::quit, Qt::DirectConnection);
    connect(this, &RackspaceWorker::workerFinished, this, &RackspaceWorker::onWorkerFinished, Qt::DirectConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The thread object outlives the thread that started it (a page's worker
    // starts the next page's): it belongs to the main thread.
    if (QCoreApplication* application = QCoreApplication::instance())
        thread->moveToThread(application->thread());
    {
        NuveloApp::CloudWorkers& workers = NuveloApp::cloudWorkers();
        TimedLock lock(workers.mutex);
        if (lock.locked()) {
            // Counts workers still queued for a turn as well, so the count does not reach 0 while
            // one of them waits.
            ++workers.running;
            counted_ = true;
        }
    }
    const QThread::Priority priority = QThread::currentThread()->priority();
    Pool& shared = pool();
    QMutexLocker lock(&shared.mutex);
    // The thread is fully set up by now, so a queued one needs nothing but its start call.
    if (shared.running >= kMaxRunning) {
        shared.waiting.emplace_back(thread, priority);
        return;
    }
    ++shared.running;
    shared.peak = std::max(shared.peak, shared.running);
    thread->start(priority);
}

// Gives up the ending worker's place and passes it to the first waiting thread that still exists.
// With a full pool the count drops by one and rises again, so it stays within kMaxRunning.
void RackspaceWorker::launchNext()
{
    Pool& shared = pool();
    QMutexLocker lock(&shared.mutex);
    --shared.running;
    while (!shared.waiting.empty()) {
        const auto next = shared.waiting.front();
        shared.waiting.pop_front();
        // The thread object was deleted while it waited; go on to the next one, or the place would
        // stay empty.
        if (!next.first)
            continue;
        ++shared.running;
        shared.peak = std::max(shared.peak, shared.running);
        next.first->start(next.second);
        return;
    }
}

void RackspaceWorker::log(const QString& text)
{
    Q_EMIT logMessage(text, true);
}

void RackspaceWorker::get()
{
    const int result = task_.getObject(container_, objectName_, data_, encoding_);
    // The result goes out before workerFinished, whose handler schedules this worker for deletion.
    Q_EMIT getFinished(isSuccess(result), objectName_.toQString(), data_.toQString());
    Q_EMIT workerFinished(this);
}

void RackspaceWorker::put()
{
    const int result = task_.putObject(container_, objectName_, data_, encoding_);
    Q_EMIT putFinished(isSuccess(result), objectName_.toQString());
    Q_EMIT workerFinished(this);
}

// Lists and deletes page after page until a listing fails or comes back empty.
void RackspaceWorker::deletePrefix()
{
    kelString marker;
    kelStringVector names;
    while (isSuccess(task_.listObjects(container_, deletePrefixText_, names, 0, marker)) && !names.empty()) {
        for (const kelString& name : names) {
            // Moves past each name whether or not its delete succeeds; otherwise an object that
            // cannot be deleted would be listed again and the loop would not end.
            marker = name;
            task_.deleteObject(container_, name);
        }
    }
    Q_EMIT workerFinished(this);
}

// Lies beside the container's folder, not in it: folder "d" and container "c" give
// "d/c_errors.txt", while object "a/b" goes to "d/c/a/b".
kelString RackspaceWorker::errorsFilePath() const
{
    return folder_ + "/" + container_ + "_errors.txt";
}

kelString RackspaceWorker::localObjectPath(const kelString& name) const
{
    return folder_ + "/" + container_ + "/" + name;
}

// Refuses an empty name, a leading slash, a backslash and any segment that is exactly "..":
// "a/../b" is refused, "a..b" is accepted.
bool RackspaceWorker::isSafeObjectName(const kelString& name)
{
    if (name.isEmpty() || name.startsWith("/") || static_cast<const QByteArray&>(name).contains('\\'))
        return false;
    for (const QByteArray& segment : static_cast<const QByteArray&>(name).split('/')) {
        if (segment == "..")
            return false;
    }
    return true;
}

// Fills one page of names. An errors file left by an earlier run takes the place of the
// container's listing, so that only the names that failed are tried again. Returns false only when
// there is no readable errors file and the listing fails too.
bool RackspaceWorker::takeCandidates(kelStringVector& candidates, bool& furtherPages)
{
    candidates.clear();
    furtherPages = false;
    kelString errorsText;
    if (kelTextFile::readTextFile(errorsFilePath(), errorsText)) {
        // Without a marker, lines count from the top; otherwise from the line after the marker.
        // With a batch of 2 and the lines a, b, c, the first page takes a and b, and the next,
        // with marker b, takes c.
        bool taking = marker_.isEmpty();
        for (const QByteArray& line : static_cast<const QByteArray&>(errorsText).split('\n')) {
            if (!taking) {
                taking = line == static_cast<const QByteArray&>(marker_);
                continue;
            }
            if (line.isEmpty())
                continue;
            if (int(candidates.size()) >= batchSize_) {
                furtherPages = true;
                break;
            }
            candidates.push_back(line);
        }
        return true;
    }
    if (task_.getAuthInfo().isValid()
        && task_.listObjects(container_, prefix_, candidates, batchSize_, marker_) == RackspaceTask::ResultOk) {
        // A full page is taken to mean that more may follow, so the last worker of a chain can
        // receive an empty list.
        furtherPages = int(candidates.size()) >= batchSize_;
        return true;
    }
    return false;
}

// Reads the name as parts joined by underscores, counted from the end. For "a_b_c_10_20_d" there
// are six parts: the stamp is parts 4 and 5, "10_20", and the module is parts 1 and 2, "a_b".
int RackspaceWorker::acceptObjectName(const kelString& name) const
{
    const QList<QByteArray> parts = static_cast<const QByteArray&>(name).split('_');
    const int n = parts.size();
    // Counts from 1 and gives empty text outside the range, so that names with few parts need no
    // checks of their own.
    auto part = [&](int oneBased) { return oneBased >= 1 && oneBased <= n ? parts[oneBased - 1] : QByteArray(); };
    if (!mintime_.isEmpty() || !maxtime_.isEmpty()) {
        // Compared byte by byte, not as numbers, so "9_0" sorts after "10_0"; limits need the same
        // width as the stamps. A stamp equal to a limit is accepted.
        const QByteArray stamp = part(n - 2) + "_" + part(n - 1);
        if (!mintime_.isEmpty() && stamp < static_cast<const QByteArray&>(mintime_))
            return NameTooEarly;
        if (!maxtime_.isEmpty() && stamp > static_cast<const QByteArray&>(maxtime_))
            return NameTooLate;
    }
    if (!prefix_.isEmpty()) {
        QByteArray module = part(1);
        for (int i = 2; i <= n - 4; ++i)
            module += "_" + part(i);
        if (module != static_cast<const QByteArray&>(prefix_))
            return NameOtherModule;
    }
    return NameAccepted;
}

// Returns the code of the last candidate only, which runDownload uses to decide whether later
// pages are worth asking for; an empty list gives NameAccepted.
int RackspaceWorker::filterCandidates(const kelStringVector& candidates)
{
    int code = NameAccepted;
    for (const kelString& candidate : candidates) {
        code = acceptObjectName(candidate);
        if (code == NameAccepted)
            downloadList_.push_back(candidate);
    }
    return code;
}

void RackspaceWorker::downloadCandidates(int& downloads, int& existed, std::vector<QString>& failures)
{
    const kelString root = folder_ + "/" + container_;
    for (const kelString& name : downloadList_) {
        if (name.isEmpty())
            continue;
        const kelString path = localObjectPath(name);
        // Below the container's folder once links are followed, never the
        // folder itself.
        const bool inside =
            isSafeObjectName(name) && ContentFolders::liesIn(path, root) && !ContentFolders::liesIn(root, path);
        // A file already on disk is counted and left as it is, so a repeated run fetches only what
        // is missing.
        if (inside && kelFileUtils::fileExists(path)) {
            ++existed;
            continue;
        }
        kelString data;
        if (inside && task_.getAuthInfo().isValid()
            && task_.getObject(container_, name, data, 0, logTarget_.data()) == RackspaceTask::ResultOk
            && kelTextFile::writeTextFile(path, data)) {
            ++downloads;
            continue;
        }
        failures.push_back(name.toQString());
        // Failures are kept twice: in this page's list for its finished signal, and in the chain's
        // list for the errors file.
        TimedLock lock(chain_->mutex);
        if (lock.locked())
            chain_->errors.push_back(name);
        log("ERROR: " + name.toQString() + "\n");
    }
}

void RackspaceWorker::downloadObjects()
{
    runDownload();
    Q_EMIT workerFinished(this);
}

// Gets a page of names, starts the worker for the next page, then downloads its own. A failed
// listing is tried again by calling itself, up to kMaxListingTries attempts in all.
void RackspaceWorker::runDownload()
{
    kelStringVector candidates;
    bool furtherPages = false;
    if (!takeCandidates(candidates, furtherPages)) {
        log("Failed to obtain file list from Rackspace.\n");
        if (tryCount_ < kMaxListingTries) {
            ++tryCount_;
            log("Retrying...\n");
            runDownload();
            return;
        }
        log("Max number of retries exceeded...aborting download.\n");
        furtherPages = false;
    }
    log(QString("%1 candidate file names received by download thread.\n").arg(candidates.size()));
    const size_t before = downloadList_.size();
    const int lastCode = filterCandidates(candidates);
    const bool accepted = downloadList_.size() > before;
    // Stops the chain when this page added nothing and its last name was too late. If the last
    // name was too early or of another module, later pages may still hold matches.
    if (furtherPages && (accepted || lastCode != NameTooLate)) {
        auto* next = new RackspaceWorker(task_.account());
        next->setupDownloadObjects(container_, prefix_, batchSize_, candidates.empty() ? kelString() : candidates.back(),
                                   folder_, mintime_, maxtime_, logTarget_.data());
        next->chain_ = chain_;
        // Started before this page's downloads, so that pages overlap and the next worker joins
        // the chain before this one leaves it; otherwise the active count could reach 0 with pages
        // still to come.
        next->start();
    }
    int downloads = 0;
    int existed = 0;
    std::vector<QString> failures;
    downloadCandidates(downloads, existed, failures);
    log(QString("Worker Summary: downloads=%1 existed: %2 errors: %3\n")
            .arg(downloads)
            .arg(existed)
            .arg(failures.size()));
    Q_EMIT objectDownloadsFinished(downloads, existed, int(failures.size()), failures);
}

// Replaces the errors file with the names that failed in this chain. Must run after the last page
// has read the old file, since takeCandidates pages through it.
bool RackspaceWorker::writeErrorsFile()
{
    TimedLock lock(chain_->mutex);
    if (!lock.locked())
        return false;
    const kelString path = errorsFilePath();
    // Removed even when nothing failed, because a file left behind would be taken as the next
    // run's list of names instead of the container's listing.
    kelFileUtils::removePath(path);
    if (chain_->errors.empty())
        return true;
    kelString text;
    for (const kelString& name : chain_->errors)
        text += name + "\n";
    return kelTextFile::writeTextFile(path, text);
}

// Runs in the worker's own thread, through the direct connection made in start.
void RackspaceWorker::onWorkerFinished(RackspaceWorker* worker)
{
    if (worker != this)
        return;
    // The chain's errors file first, so that it is there once the count
    // tells the waiters that everything has ended.
    if (inChain_) {
        bool last = false;
        {
            TimedLock lock(chain_->mutex);
            if (lock.locked())
                last = --chain_->active == 0;
        }
        // Called after the block above has released the chain's mutex; writeErrorsFile locks it
        // again, and would time out if it were still held here.
        if (last)
            writeErrorsFile();
    }
    {
        NuveloApp::CloudWorkers& workers = NuveloApp::cloudWorkers();
        TimedLock lock(workers.mutex);
        if (lock.locked()) {
            // Lowers the count only if start raised it for this worker.
            if (counted_)
                --workers.running;
            counted_ = false;
            log(QString("Remaining workers: %1\n").arg(workers.running));
            if (workers.running < 1) {
                workers.finished.wakeAll();
                log("All worker threads finished.\n");
            }
        }
    }
    // Comes after the count is lowered; the thread that gets the place was counted in its own
    // start.
    launchNext();
    // Processed as this worker's thread finishes.
    deleteLater();
}

} // namespace nuvelo
