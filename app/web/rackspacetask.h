// RackspaceTask: the client of the cloud object store. A task authenticates
// with the identity service (a v2.0 token request with API-key credentials)
// or reuses the record another task obtained, then performs synchronous
// object operations, each waiting at most 3000 ms: upload, download with an
// MD5 check, server-side copy, deletion one by one or in bulk, listing, the
// object count of a container and the CDN address of a container.
//
// The process keeps one shared authentication record, read and replaced by
// tasks on any thread under one mutex and always copied under it. A token the
// store refuses (401) is cleared from the shared record; the task then
// authenticates once and sends the request once more.
//
// Object names, prefixes and markers are percent-encoded: a name segment by
// segment ("/" stays a separator), query values and bulk-delete lines whole,
// so names holding spaces, "?", "#" or "%" reach the store as they are.
//
// The identity host, account name and API key are settings read when the
// task is made (settings belong to the main thread); the API key is never
// logged. Pages cannot write these settings.
//
// Threads: a task belongs to one thread at a time and sends through that
// thread's network instance (kelNetworkUtils::forCurrentThread). Its
// "RackspaceEvent" broadcast is delivered on the main thread.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QObject>
#include <QString>

#include <map>

class QByteArray;
class kelOutputStream;

namespace nuvelo {

// The authentication record: token, account id (the storage URL's last
// segment), storage URL and CDN URL of the default region.
struct CloudAuthInfo
{
    kelString token;
    kelString accountId;
    kelString storageUrl;
    kelString cdnUrl;

    bool isValid() const { return !token.isEmpty() && !storageUrl.isEmpty() && !cdnUrl.isEmpty(); }
};

class RackspaceTask : public QObject
{
    Q_OBJECT

public:
    // Result codes beside HTTP statuses (and the network utility's 0 and 409).
    enum Result
    {
        ResultNoNetwork = 0,
        ResultOk = 200,
        ResultDecodeFailed = 383,
        ResultAuthFailed = 482,
        ResultNoCdn = 485,
        ResultChecksumMismatch = 486,
    };

    static constexpr const char* kIdentityHostSetting = "cloud.identity.host";
    static constexpr const char* kUserSetting = "cloud.user";
    static constexpr const char* kApiKeySetting = "cloud.apikey";
    static constexpr const char* kEventName = "RackspaceEvent";
    static constexpr int kRequestLimitMs = 3000;

    // What the store said about a bulk delete (its answer body).
    struct BulkDeleteReport
    {
        int deleted = 0;
        int notFound = 0;
        // "name: status" for each object the store could not delete.
        kelStringVector errors;
    };

    // The account: identity host, account name and API key.
    struct Account
    {
        kelString identityHost;
        kelString user;
        kelString apiKey;
    };
    // The account of the settings (main thread).
    static Account accountSettings();

    // Authenticates at once (which may send the token request). The first
    // form reads the settings; the second, for tasks made off the main
    // thread, takes the account of another task.
    RackspaceTask();
    explicit RackspaceTask(const Account& account);
    const Account& account() const { return account_; }
    ~RackspaceTask() override;

    // 200 (own or shared record valid, or a token obtained), 482 or 0.
    int authenticate();
    CloudAuthInfo getAuthInfo() const { return auth_; }

    int putObject(const kelString& container, const kelString& object, const kelString& data, int encoding);
    // out is left untouched unless the result is 200 or 383. The log target
    // gets the task's log lines; headers, when given, get at least "ETag".
    int getObject(const kelString& container, const kelString& object, kelString& out, int encoding,
                  kelOutputStream* log = nullptr, std::map<kelString, kelString>* headers = nullptr);
    int getCdnUri(const kelString& container, kelString& uri);
    // 200 for 204, else the status.
    int deleteObject(const kelString& container, const kelString& object);
    // 200 when the store deleted or did not find every name; a failure status
    // the store put in its answer body otherwise. The report gets the counts.
    int bulkDeleteObjects(const kelString& container, const kelStringVector& objects,
                          BulkDeleteReport* report = nullptr);
    // An empty newContainer copies within the source container.
    int copyObject(const kelString& container, const kelString& object, const kelString& newObject,
                   const kelString& newContainer);
    int getContainerObjectCount(const kelString& container, int& count);
    // A prefix "ALL" means none; limit 0 means no limit.
    int listObjects(const kelString& container, const kelString& prefix, kelStringVector& names, int limit,
                    const kelString& marker);

    const kelString& lastObjectName() const { return lastObjectName_; }

    // The shared record (a copy) and, for the session that changes the
    // account, its reset.
    static CloudAuthInfo sharedAuthInfo();
    static void clearSharedAuthInfo();

    // Percent-encoding of an object name (per "/"-separated segment) and of
    // a query value or container name (whole).
    static kelString encodeObjectName(const kelString& name);
    static kelString encodeValue(const kelString& value);

Q_SIGNALS:
    void logMessage(QString msg, bool append);

private:
    struct Reply
    {
        int status = 0;
        QByteArray body;
        std::map<kelString, kelString> headers;
    };
    // One object request with the token; on 401 the token is dropped, the
    // task authenticates once and the request goes once more.
    Reply send(int verb, const kelString& url, const kelString& headers, const kelString& body,
               const kelStringVector& wantedHeaders = {});
    kelString objectUrl(const kelString& container, const kelString& object = kelString()) const;
    int failureResult(int status);
    void broadcastPut(const kelString& url, const kelString& container, const kelString& object, bool success);
    void log(const QString& text);

    CloudAuthInfo auth_;
    kelString lastObjectName_;
    Account account_;
};

} // namespace nuvelo
