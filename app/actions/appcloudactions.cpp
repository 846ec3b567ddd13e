// The application actions on the cloud object store: one request per
// "clouddata" action, and container downloads on the store's transfer
// workers. The store's client waits for each answer on the calling thread
// (at most its request limit); downloads run on the workers' own threads.
#include "app/actions/applicationactionperformer.h"

#include "app/core/action.h"
#include "app/core/actionguard.h"
#include "toolkit/base/boundedlog.h"
#include "app/actions/appactionsupport.h"
#include "app/core/contentfolders.h"
#include "app/web/cloudtransfer.h"
#include "app/web/rackspacetask.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/text/keltextcodec.h"

#include <QDateTime>

#include <algorithm>

namespace nuvelo {

namespace {

constexpr int kDefaultObjectsPerWorker = 100;
constexpr int kMostObjectsPerWorker = 10000;

// What a mode function may need, gathered so that all modes share one signature. Parameters of a
// single mode, such as "prefix" or "newobject", are read through the action instead. The action is
// borrowed and must outlive the request.
struct CloudRequest {
    kelString container;
    kelString object;
    kelString holder;
    int encoding = kelTextCodec::TypeBase64;
    const Action* action = nullptr;
};

using CloudMode = int (*)(RackspaceTask& task, const CloudRequest& request);

int putText(RackspaceTask& task, const CloudRequest& r)
{
    return task.putObject(r.container, r.object, r.action->getParam("string"), r.encoding);
}

// The holder is written only for a status from 200 to 299; after a failed request it keeps its
// earlier value, and the status alone tells the caller.
int getText(RackspaceTask& task, const CloudRequest& r)
{
    kelString text;
    const int status = task.getObject(r.container, r.object, text, r.encoding);
    if (status >= 200 && status <= 299)
        kelDataHolder::setOutsideValue(r.holder, text); // a server's text
    return status;
}

int deleteObject(RackspaceTask& task, const CloudRequest& r)
{
    return task.deleteObject(r.container, r.object);
}

// Works in two requests: one lists the names under the prefix, the other deletes them in bulk. The
// status returned is that of the request that ended the work.
int deletePrefix(RackspaceTask& task, const CloudRequest& r)
{
    kelStringVector names;
    const int status = task.listObjects(r.container, r.action->getParam("prefix"), names, 0, kelString());
    // A failed listing stops here, so nothing is deleted on the strength of an incomplete list.
    if (status < 200 || status > 299)
        return status;
    return task.bulkDeleteObjects(r.container, names);
}

int copyObject(RackspaceTask& task, const CloudRequest& r)
{
    return task.copyObject(r.container, r.object, r.action->getParam("newobject"), r.action->getParam("newcontainer"));
}

// Built once, on first use. A new mode needs a function returning the request's status and a row
// here; cloudData turns that status into the action's result.
const kelKindTable<CloudMode>& cloudModes()
{
    static const kelKindTable<CloudMode> table(
        {
            {"put", &putText},
            {"get", &getText},
            {"delete", &deleteObject},
            {"delete_prefix", &deletePrefix},
            {"copy", &copyObject},
        },
        "Unknown cloud data mode '%1'.");
    return table;
}

// The order of the keys is their priority, and an empty value counts as missing: with "cloudname"
// empty and "container" set to "a", the answer is "a".
kelString firstOf(const Action& action, std::initializer_list<const char*> keys, const char* fallback)
{
    for (const char* key : keys) {
        const kelString value = action.getParam(key);
        if (!value.isEmpty())
            return value;
    }
    return fallback;
}

} // namespace

int ApplicationActionPerformer::objectsPerWorker(int objects, int threads)
{
    // No thread count (or none at all) takes the default batch.
    if (threads <= 0)
        return kDefaultObjectsPerWorker;
    // The added one covers the remainder of the division and keeps the batch at one or more: 250
    // objects on 4 threads give 62 + 1 = 63, and 4 times 63 is enough for all. With 100000 objects
    // on 4 threads the 25001 is cut to 10000.
    return std::min(objects / threads + 1, kMostObjectsPerWorker);
}

// Looks the mode up before anything is sent, so an unknown one costs no request. The parameters
// are then read with their fallbacks, and the mode's status is reduced to 0 for 200 to 299 and 1
// otherwise.
int ApplicationActionPerformer::cloudData(Action& action)
{
    const kelString mode = action.getParam("mode");
    const CloudMode* perform = cloudModes().makerFor(mode);
    if (!perform) {
        logActionFailure("clouddata: unknown mode \"" + mode + "\".");
        return action.failShown("mode", "unknown mode");
    }
    CloudRequest request;
    request.container = firstOf(action, {"cloudname", "container"}, "test");
    request.object = firstOf(action, {"dataid", "object"}, "");
    request.holder = firstOf(action, {"dataholder"}, "CloudData");
    // Any value but "url", a missing one included, means Base64.
    request.encoding = action.getParam("encoding") == "url" ? kelTextCodec::TypeUrl : kelTextCodec::TypeBase64;
    request.action = &action;
    RackspaceTask task;
    const int status = (*perform)(task, request);
    return status >= 200 && status <= 299 ? 0 : 1;
}

// Checks both paths, asks the store for the object count, then leaves the transfer to a worker
// that outlives this call. The count is needed first because the batch size is derived from it.
int ApplicationActionPerformer::downloadRackspaceContainer(Action& action)
{
    const kelString container = action.getParam("container");
    const kelString given = action.getParam("dir");
    if (container.isEmpty() || given.isEmpty())
        return 1;
    // The objects land in a folder content may write; so does the log.
    const kelString folder = ContentFolders::confinedPath(given, ContentFolders::Use::Write, action.getOrigin());
    // Macros are expanded before the path is confined, so the check below sees the path they
    // produce.
    const kelString logFile = kelDataHolder::expandMacros(action.getParam("logfile"));
    const kelString logPath =
        logFile.isEmpty() ? kelString() : ContentFolders::confinedPath(logFile, ContentFolders::Use::Write, action.getOrigin());
    // An empty confined path means a refusal. A log file that was not given is no refusal, hence
    // the test of both the given and the confined text.
    if (folder.isEmpty() || (!logFile.isEmpty() && logPath.isEmpty())) {
        ActionGuard::logRefusal("downloadrackspacecontainer: refused the folder \"" +
                                (folder.isEmpty() ? given : logFile) +
                                "\": it lies outside the folders actions may change.");
        return 1;
    }
    const kelString threadsText = action.getParam("threads");
    // A missing or unreadable number becomes -1, which objectsPerWorker answers with the default
    // batch of 100.
    const int threads = threadsText.isEmpty() ? -1 : truncatedNumber(threadsText, -1);

    RackspaceTask task;
    int count = 0;
    const int status = task.getContainerObjectCount(container, count);
    if (status < 200 || status > 299)
        return 0;

    kelOutputStream* log = logPath.isEmpty() ? static_cast<kelOutputStream*>(new kelConsoleOutputStream)
                                             : new kelTextFile(logPath, kelTextFile::ModeNoOpen);
    // Written before the worker starts, so the heading stands ahead of the worker's own messages.
    log->openWriteClose("Starting container download. " + QDateTime::currentDateTime().toString(Qt::ISODate) + "\n" +
                            QString::number(count) + " container objects found.  Downloading ...\n",
                        true);
    auto* worker = new RackspaceWorker(task.account());
    worker->setupDownloadObjects(container, action.getParam("module"), objectsPerWorker(count, threads), kelString(),
                                 folder, action.getParam("mintime"), action.getParam("maxtime"), log);
    QObject::connect(worker, &RackspaceWorker::logMessage, log, &kelOutputStream::openWriteClose);
    // The worker's messages go to the log, so the log has to live as long as the worker does; its
    // deletion is therefore tied to the worker's end and not to this method.
    QObject::connect(worker, &QObject::destroyed, log, &QObject::deleteLater);
    // Started last, once the set-up and both connections are in place, so no early message is
    // lost.
    worker->start();
    // Says that the download was started; its outcome shows only in the log.
    return 0;
}

} // namespace nuvelo
