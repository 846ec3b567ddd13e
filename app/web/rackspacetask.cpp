/*
 * Stores, fetches, copies, lists and deletes objects in a cloud store with calls that wait for the
 * answer. Each operation first calls authenticate(), which takes the token and service addresses
 * from the task itself, then from a record shared by all tasks, and only then from the identity
 * host. The request goes through send(), which adds the token and, after a 401, authenticates
 * again and repeats the request once. Operations return ResultOk, another named code or the raw
 * HTTP status; getContainerObjectCount() returns the status even on success.
 */
#include "app/web/rackspacetask.h"

#include "app/web/networkutils.h"
#include "app/web/outbounddoor.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/text/keltextcodec.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QUrl>

namespace nuvelo {

namespace {

using Verb = kelNetworkUtils::RequestVerbCode;

// Guards sharedRecord(). The static is created on first use, which C++ keeps correct when two
// threads arrive together.
QMutex& sharedMutex()
{
    static QMutex mutex;
    return mutex;
}

// Touch this only while holding sharedMutex(); take a copy for longer use, so that no request runs
// under the lock.
CloudAuthInfo& sharedRecord()
{
    static CloudAuthInfo record;
    return record;
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// A missing value, or one that is not a string, gives empty text.
kelString text(const QJsonValue& value)
{
    return kelString::fromQString(value.toString());
}

// "v1/acct_7" gives "acct_7"; text without a slash comes back whole, and a slash at the end gives
// empty text.
kelString afterLastSlash(const kelString& url)
{
    const int slash = static_cast<const QByteArray&>(url).lastIndexOf('/');
    return slash < 0 ? url : kelString(url.mid(slash + 1));
}

bool networkAvailable()
{
    return kelNetworkUtils::forCurrentThread()->isNetworkAvailable();
}

// Reads the JSON bulk-delete answer: {"Number Deleted", "Number Not Found",
// "Response Status": "200 OK", "Errors": [[name, status], ...]}.
int readBulkDeleteAnswer(const QByteArray& body, RackspaceTask::BulkDeleteReport& report)
{
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    report.deleted = answer.value("Number Deleted").toInt();
    report.notFound = answer.value("Number Not Found").toInt();
    for (const QJsonValue& error : answer.value("Errors").toArray()) {
        const QJsonArray pair = error.toArray();
        // at() gives an undefined value beyond the end, so a pair that is too short yields empty
        // text.
        report.errors.push_back(text(pair.at(0)) + ": " + text(pair.at(1)));
    }
    // Takes the number before the first space: "502 Bad Gateway" gives 502. A missing field gives
    // 0 and leaves the outcome to the error list.
    const int status = answer.value("Response Status").toString().section(' ', 0, 0).toInt();
    if (status != 0 && !isSuccess(status))
        return status;
    // Single failures can come with an overall success: "200 OK" and one entry in the list give
    // 400.
    return report.errors.empty() ? int(RackspaceTask::ResultOk) : 400;
}

} // namespace

// Read again for each new task. The shared record is not tied to a user, so after a change of
// account the old token stays in use until clearSharedAuthInfo() or a refusal drops it.
RackspaceTask::Account RackspaceTask::accountSettings()
{
    return Account{kelProperty::getProperty(kIdentityHostSetting), kelProperty::getProperty(kUserSetting),
                   kelProperty::getProperty(kApiKeySetting)};
}

RackspaceTask::RackspaceTask() : RackspaceTask(accountSettings()) {}

RackspaceTask::RackspaceTask(const Account& account) : account_(account)
{
    // Its requests may be sent from another thread: the door takes the
    // secrets to check them against now.
    OutboundDoor::noteSecrets();
    // A failure here is not final, since each operation calls authenticate() again and returns its
    // code.
    authenticate();
}

RackspaceTask::~RackspaceTask() = default;

CloudAuthInfo RackspaceTask::sharedAuthInfo()
{
    QMutexLocker lock(&sharedMutex());
    return sharedRecord();
}

// Tasks that have copied the record keep their own token; only a task without a valid one notices.
void RackspaceTask::clearSharedAuthInfo()
{
    QMutexLocker lock(&sharedMutex());
    sharedRecord() = CloudAuthInfo();
}

// The lock is not held while the identity host is asked, so two tasks may do this at once; the
// later success then replaces the shared record.
int RackspaceTask::authenticate()
{
    if (auth_.isValid())
        return ResultOk;
    const CloudAuthInfo shared = sharedAuthInfo();
    if (shared.isValid()) {
        auth_ = shared;
        return ResultOk;
    }
    const QJsonObject credentials{{"username", account_.user.toQString()},
                                  {"apiKey", account_.apiKey.toQString()}};
    const QJsonObject request{{"auth", QJsonObject{{"RAX-KSKEY:apiKeyCredentials", credentials}}}};
    const kelString body(QJsonDocument(request).toJson(QJsonDocument::Indented));
    const kelString& host = account_.identityHost;
    const kelString headers = "Host=" + host + ";Accept=application/json;Content-Type=application/json";
    QByteArray answerText;
    // This body holds the account's key, which the last argument declares; the requests made by
    // send() carry the token instead.
    const int status = kelNetworkUtils::forCurrentThread()->sendAndWait(
        Verb::VerbPost, "https://" + host + "/v2.0/tokens", kRequestLimitMs, headers, body, &answerText, nullptr,
        OutboundDoor::Body::OwnCredentials);

    CloudAuthInfo found;
    // Counts the finds: one for the token and one for each matching endpoint.
    int n = 0;
    if (isSuccess(status)) {
        const QJsonObject access = QJsonDocument::fromJson(answerText).object().value("access").toObject();
        found.token = text(access.value("token").toObject().value("id"));
        n = found.token.isEmpty() ? 0 : 1;
        const QString region = access.value("user").toObject().value("RAX-AUTH:defaultRegion").toString();
        const QJsonArray catalog = access.value("serviceCatalog").toArray();
        // Hands over the public address of each endpoint that belongs to the named service and
        // lies in the user's default region.
        auto endpoints = [&](const char* service, auto&& take) {
            for (const QJsonValue& entry : catalog) {
                if (entry.toObject().value("name").toString() != service)
                    continue;
                for (const QJsonValue& endpoint : entry.toObject().value("endpoints").toArray()) {
                    if (endpoint.toObject().value("region").toString() == region) {
                        take(text(endpoint.toObject().value("publicURL")));
                        ++n;
                    }
                }
            }
        };
        endpoints("cloudFiles", [&](const kelString& url) {
            found.storageUrl = url;
            found.accountId = afterLastSlash(url);
        });
        endpoints("cloudFilesCDN", [&](const kelString& url) { found.cdnUrl = url; });
    }
    // Token, storage and CDN address make 1 + 1 + 1 = 3. A missing service gives 2 and a second
    // endpoint in the same region gives 4; both count as failure and leave auth_ unset.
    if (n == 3) {
        QMutexLocker lock(&sharedMutex());
        sharedRecord() = found;
        auth_ = found;
        return ResultOk;
    }
    {
        // Empties the shared token and addresses but leaves accountId as it was.
        QMutexLocker lock(&sharedMutex());
        CloudAuthInfo& record = sharedRecord();
        record.token.clear();
        record.storageUrl.clear();
        record.cdnUrl.clear();
    }
    log(QString("Cloud store authentication failed (status %1).\n").arg(status));
    // Without a network the status says nothing about the account, so that case has its own code.
    return networkAvailable() ? int(ResultAuthFailed) : int(ResultNoNetwork);
}

// Expects a successful authenticate() before it. The extra headers must begin with a semicolon,
// because they are appended directly to the token header.
RackspaceTask::Reply RackspaceTask::send(int verb, const kelString& url, const kelString& headers,
                                         const kelString& body, const kelStringVector& wantedHeaders)
{
    Reply reply;
    kelString target = url;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The wanted names go in with empty values before each attempt, so nothing of a refused
        // reply lingers. Callers that use at() rely on these keys being present.
        reply.headers.clear();
        for (const kelString& name : wantedHeaders)
            reply.headers[name] = kelString();
        reply.status = kelNetworkUtils::forCurrentThread()->sendAndWait(
            verb, target, kRequestLimitMs, "X-Auth-Token=" + auth_.token + headers, body, &reply.body,
            &reply.headers);
        // A 401 on the second attempt is returned as it is, so a request is sent at most twice.
        if (reply.status != 401 || attempt > 0)
            break;
        // The store refused the token (it expired): drop it wherever it is
        // still the current one and authenticate once more.
        {
            // Another task may have stored a fresh token meanwhile; clearing that one would force
            // a needless authentication.
            QMutexLocker lock(&sharedMutex());
            if (sharedRecord().token == auth_.token)
                sharedRecord() = CloudAuthInfo();
        }
        // auth_ must be emptied first, because authenticate() returns at once while it is valid.
        // The old copy serves to recognise the address prefix below.
        const CloudAuthInfo old = auth_;
        auth_ = CloudAuthInfo();
        // The reply still carries the 401, and auth_ stays empty, so the next operation tries
        // again.
        if (authenticate() != ResultOk)
            break;
        // The new record may name other service addresses. If the storage address changes from S1
        // to S2, S1/box/f.txt becomes S2/box/f.txt.
        if (!old.storageUrl.isEmpty() && url.startsWith(old.storageUrl))
            target = auth_.storageUrl + kelString(url.mid(old.storageUrl.size()));
        else if (!old.cdnUrl.isEmpty() && url.startsWith(old.cdnUrl))
            target = auth_.cdnUrl + kelString(url.mid(old.cdnUrl.size()));
    }
    return reply;
}

// Slashes stay as separators while each part is encoded: "a b/c#.txt" becomes "a%20b/c%23.txt".
kelString RackspaceTask::encodeObjectName(const kelString& name)
{
    QList<QByteArray> segments = static_cast<const QByteArray&>(name).split('/');
    for (QByteArray& segment : segments)
        segment = segment.toPercentEncoding();
    return kelString(segments.join('/'));
}

// Encodes slashes too, so "a/b" becomes "a%2Fb"; meant for container names and query values.
kelString RackspaceTask::encodeValue(const kelString& value)
{
    return kelString(static_cast<const QByteArray&>(value).toPercentEncoding());
}

// Reads auth_, so call it only after authenticate() has succeeded. Without an object it is the
// address of the container.
kelString RackspaceTask::objectUrl(const kelString& container, const kelString& object) const
{
    kelString url = auth_.storageUrl + "/" + encodeValue(container);
    if (!object.isEmpty())
        url += "/" + encodeObjectName(object);
    return url;
}

// The network is looked at only after the failure; if there is none, ResultNoNetwork replaces
// whatever code was passed in.
int RackspaceTask::failureResult(int status)
{
    return networkAvailable() ? status : int(ResultNoNetwork);
}

void RackspaceTask::log(const QString& line)
{
    Q_EMIT logMessage(line, true);
}

void RackspaceTask::broadcastPut(const kelString& url, const kelString& container, const kelString& object,
                                 bool success)
{
    const kelEvent::ArgumentMap arguments{{"event", "put"},
                                          {"url", url},
                                          {"container", container},
                                          {"object", object},
                                          {"success", success ? "true" : "false"}};
    // Captures the arguments by copy, because the queued call runs after this method has returned.
    auto deliver = [arguments] {
        Broadcaster::broadcastGlobal(kEventName, Broadcaster::kAllModels, arguments);
    };
    // Listeners live on the main thread; a worker's put is told there.
    QCoreApplication* application = QCoreApplication::instance();
    // On the main thread listeners are told before putObject() returns; from a worker they are
    // told later, by the main event loop.
    if (!application || QThread::currentThread() == application->thread())
        deliver();
    else
        QMetaObject::invokeMethod(application, deliver, Qt::QueuedConnection);
}

// The put event goes out for success and failure alike, but not when authentication fails, as the
// method has returned by then.
int RackspaceTask::putObject(const kelString& container, const kelString& object, const kelString& data,
                             int encoding)
{
    const int authenticated = authenticate();
    if (authenticated != ResultOk)
        return authenticated;
    lastObjectName_ = object;
    kelString encoded;
    // Data the codec cannot encode is uploaded as it came.
    if (!kelTextCodec::encodeText(data, encoded, encoding, true))
        encoded = data.isEmpty() ? kelString() : data;
    const kelString url = objectUrl(container, object);
    // The length must be that of the encoded bytes, which can differ from the size of data.
    const kelString headers = ";Content-Length=" + kelString::number(encoded.size()) + ";Content-Type=text/plain";
    const Reply reply = send(Verb::VerbPut, url, headers, encoded);
    const bool success = isSuccess(reply.status);
    // Reports the address built above, even when send() repeated the request at a new one.
    broadcastPut(url, container, object, success);
    if (success)
        return ResultOk;
    log(QString("Upload of %1 failed (status %2).\n").arg(object.toQString()).arg(reply.status));
    return failureResult(reply.status);
}

int RackspaceTask::getObject(const kelString& container, const kelString& object, kelString& out, int encoding,
                             kelOutputStream* logTarget, std::map<kelString, kelString>* headers)
{
    // The connection outlasts this call, so later log lines of this task reach logTarget too;
    // UniqueConnection keeps repeated calls from doubling them.
    if (logTarget)
        connect(this, &RackspaceTask::logMessage, logTarget, &kelOutputStream::openWriteClose,
                Qt::UniqueConnection);
    const int authenticated = authenticate();
    if (authenticated != ResultOk)
        return authenticated;
    lastObjectName_ = object;
    const Reply reply = send(Verb::VerbGet, objectUrl(container, object), kelString(), kelString(), {"ETag"});
    if (headers) {
        // Copied before the status check, so the caller also sees the headers of a failed
        // download.
        for (const auto& header : reply.headers)
            (*headers)[header.first] = header.second;
    }
    if (!isSuccess(reply.status)) {
        log(QString("Download of %1 failed (status %2).\n").arg(object.toQString()).arg(reply.status));
        return failureResult(reply.status);
    }
    const QByteArray md5 = QCryptographicHash::hash(reply.body, QCryptographicHash::Md5).toHex();
    // The comparison is exact: the ETag has to be the MD5 of the body in lower-case hex, as
    // toHex() writes it.
    if (md5 != static_cast<const QByteArray&>(reply.headers.at("ETag"))) {
        log(QString("Download of %1: the checksum does not match.\n").arg(object.toQString()));
        return failureResult(ResultChecksumMismatch);
    }
    // An empty object is an empty text, whatever the encoding.
    if (reply.body.isEmpty()) {
        out = kelString();
        return ResultOk;
    }
    return kelTextCodec::encodeText(kelString(reply.body), out, encoding, false) ? int(ResultOk)
                                                                                 : int(ResultDecodeFailed);
}

// Writes uri only on success. A refused request, a body that is no array and a list without the
// container all give ResultNoCdn.
int RackspaceTask::getCdnUri(const kelString& container, kelString& uri)
{
    const int authenticated = authenticate();
    if (authenticated != ResultOk)
        return authenticated;
    const kelString url = auth_.cdnUrl + "/v1/" + auth_.accountId + "/" + encodeValue(container) + "?format=json";
    const Reply reply = send(Verb::VerbGet, url, kelString(), kelString());
    if (reply.status != 200)
        return ResultNoCdn;
    for (const QJsonValue& entry : QJsonDocument::fromJson(reply.body).array()) {
        const QJsonObject object = entry.toObject();
        const QString cdnUri = object.value("cdn_uri").toString();
        // The name must match exactly. The address may begin with http in any letter case, which
        // https also meets; an empty one is passed over.
        if (object.value("name").toString() == container.toQString() && cdnUri.toLower().startsWith("http")) {
            uri = kelString::fromQString(cdnUri);
            return ResultOk;
        }
    }
    return ResultNoCdn;
}

int RackspaceTask::deleteObject(const kelString& container, const kelString& object)
{
    const int authenticated = authenticate();
    if (authenticated != ResultOk)
        return authenticated;
    lastObjectName_ = object;
    const Reply reply = send(Verb::VerbDelete, objectUrl(container, object), kelString(), kelString());
    // Only 204 counts as deleted. Other statuses come back unchanged, without the network check of
    // failureResult().
    return reply.status == 204 ? int(ResultOk) : reply.status;
}

int RackspaceTask::bulkDeleteObjects(const kelString& container, const kelStringVector& objects,
                                     BulkDeleteReport* report)
{
    const int authenticated = authenticate();
    if (authenticated != ResultOk)
        return authenticated;
    kelString body;
    // One line for each object: "a/b c" in the container "my box" gives "/my%20box/a/b%20c".
    for (const kelString& object : objects)
        body += "/" + encodeValue(container) + "/" + encodeObjectName(object) + "\n";
    const kelString headers = ";Accept=application/json;Content-Length=" + kelString::number(body.size()) +
                              ";Content-Type=text/plain";
    // Goes to the storage address itself, since each line of the body names its container.
    const Reply reply = send(Verb::VerbDelete, auth_.storageUrl + "?bulk-delete", headers, body);
    if (reply.status != 200)
        return reply.status;
    // The store answers 200 even when deletions failed: the outcome is in the body.
    BulkDeleteReport scratch;
    // The log lines below need the outcome even when the caller wants no report. Pass a fresh
    // report: counts are overwritten, but errors are appended, and old entries would turn a
    // success into 400.
    BulkDeleteReport& read = report ? *report : scratch;
    const int result = readBulkDeleteAnswer(reply.body, read);
    if (read.notFound > 0)
        log(QString("Bulk delete in %1: %2 of the objects were not found.\n")
                .arg(container.toQString())
                .arg(read.notFound));
    for (const kelString& error : read.errors)
        log("Bulk delete failed for " + error.toQString() + "\n");
    return result;
}

int RackspaceTask::copyObject(const kelString& container, const kelString& object, const kelString& newObject,
                              const kelString& newContainer)
{
    const int authenticated = authenticate();
    if (authenticated != ResultOk)
        return authenticated;
    lastObjectName_ = object;
    const kelString target = newContainer.isEmpty() ? container : newContainer;
    // The store copies on its own side: the request names the new object, this header names the
    // source, and the body stays empty.
    const kelString headers = ";X-Copy-From=/" + encodeValue(container) + "/" + encodeObjectName(object);
    const Reply reply = send(Verb::VerbPut, objectUrl(target, newObject), headers, kelString());
    return isSuccess(reply.status) ? int(ResultOk) : reply.status;
}

int RackspaceTask::getContainerObjectCount(const kelString& container, int& count)
{
    count = 0;
    const int authenticated = authenticate();
    if (authenticated != ResultOk)
        return authenticated;
    const Reply reply = send(Verb::VerbHead, objectUrl(container), ";Accept=application/json", kelString(),
                             {"X-Container-Object-Count"});
    // The key exists because this call asked for it; the value is empty if the store sent none.
    const kelString value = reply.headers.at("X-Container-Object-Count");
    if (reply.status == 204 && !value.isEmpty())
        count = value.toInt();
    // Success is therefore 204 here and not ResultOk; with any other status count stays 0.
    return reply.status;
}

int RackspaceTask::listObjects(const kelString& container, const kelString& prefix, kelStringVector& names,
                               int limit, const kelString& marker)
{
    // Cleared before anything can fail, so an error leaves an empty list and no old names.
    names.clear();
    const int authenticated = authenticate();
    if (authenticated != ResultOk)
        return authenticated;
    // The word ALL stands for no prefix.
    const kelString usedPrefix = prefix == "ALL" ? kelString() : prefix;
    kelString query;
    // Values must arrive encoded. A limit of 10 and the prefix "a b" give
    // "?limit=10&prefix=a%20b".
    auto add = [&query](const char* key, const kelString& value) {
        query += (query.isEmpty() ? "?" : "&") + kelString(key) + "=" + value;
    };
    if (limit > 0)
        add("limit", kelString::number(limit));
    if (!marker.isEmpty())
        add("marker", encodeValue(marker));
    if (!usedPrefix.isEmpty())
        add("prefix", encodeValue(usedPrefix));
    // Makes one request only; to continue a long listing, call again with the last name received
    // as marker.
    const Reply reply = send(Verb::VerbGet, objectUrl(container) + query, ";Accept=application/json", kelString());
    if (!isSuccess(reply.status))
        return reply.status;
    for (const QJsonValue& entry : QJsonDocument::fromJson(reply.body).array()) {
        const kelString name = text(entry.toObject().value("name"));
        // Checks the prefix again in its plain form, so a name outside it is left out whatever the
        // store returned.
        if (usedPrefix.isEmpty() || name.startsWith(usedPrefix))
            names.push_back(name);
    }
    return ResultOk;
}

} // namespace nuvelo
