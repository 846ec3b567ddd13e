// Student: one logged-in user and everything done on that user's behalf at
// the REST server: name, password, user id and bearer token; obtaining and
// renewing the token; sending the lab pages' REST calls and answering them
// through the page's bridge; the stored calls (cached GET answers and failed
// writes, also on disk); the user's REST event log; offline logins from a
// credentials file; the built-in "default" user.
//
// Several users can be logged in at once; they form one process-wide ordered
// list whose first user is the primary user. The list owns its users.
//
// Credentials go only to a server reached over https (loopback addresses
// excepted): over plain http to another host no token is asked for and the
// login fails. The offline check runs only when the server could not be
// reached (status 0 or 503), never after a refusal.
//
// Re-entrancy: the token request waits up to 3000 ms in a local event loop,
// during which other replies, timers and page requests run, a logout among
// them. A user that is logged out while such a wait (or an answer shown in a
// dialog) is on its stack leaves the list at once and is deleted later, once
// the wait has returned (isDoomed() tells the callers on the stack to stop;
// such a user sends and answers nothing more). A call refused with a token
// that was renewed meanwhile goes again with the new token, without another
// renewal. Lists are worked off from copies taken before the first call is
// sent.
//
// Module downloads (studentdownload.cpp): one at a time per user; a page
// asks for a module archive by name (under "module.download.baseurl", else
// the module container's CDN address) or by a full URL under one of those,
// and is answered once the archive is unpacked into the labs folder.
//
// Every write of the bearer token passes setToken, which registers it with
// the SecretRecord (the outbound door refuses it anywhere but in this user's
// own calls to the REST server); a logout drops it, and so does the end of
// the user. The offline marker is no secret and is not registered.
//
// For the cloud and download services: getToken()/hasValidToken() give the
// bearer token, authenticate() renews it, manager() is the user's own
// network access manager, makeUserKey() the key of the user's files.
// webStorage() is the user's page storage, made (and its "global" and
// current-module scopes loaded) once the user id is known.
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QFile;
class QJsonObject;
class QNetworkReply;

namespace nuvelo {

class HtmlQtBridge;
class Logger;
class RestCall;
class WebStorage;
class kelNetworkUtils;

// The key of a user's enciphered files (stored calls, web storage), derived
// from the user id. The same id gives the same key on every computer, since
// copies of these files are read on other desktops: it keeps the files from
// casual reading only and is no protection of secrets, so nothing secret goes
// into those files.
kelString makeUserKey(const kelString& userId);

// The module download in flight.
struct DownloadRecord
{
    QPointer<HtmlQtBridge> bridge; // not owned; may be gone
    quint64 document = 0;          // the document that asked
    kelString filePath;
    QPointer<QNetworkReply> reply;
    kelString callback;
    std::unique_ptr<QFile> file;
    ~DownloadRecord();
};

class Student : public QObject
{
    Q_OBJECT

public:
    Student(const kelString& name, const kelString& password);
    ~Student() override;

    // ---- The list of users ----
    static Student* findStudentByName(const kelString& name);
    static Student* findStudentById(const kelString& id);
    static Student* primaryStudent();
    static bool addStudent(Student* student);
    // Takes the user out of the list without ending it: the caller owns it
    // and may add it again. False when it was not listed.
    static bool takeStudent(Student* student);
    static std::vector<Student*> students();
    static void loginUser(const kelString& name, const kelString& password, const kelString& callbackId,
                          HtmlQtBridge* bridge);
    static bool logoutUsers(const kelString& which);

    // ---- One user ----
    bool isDefaultUser() const { return name_ == "default"; }
    const kelString& getName() const { return name_; }
    const kelString& getUserId() const { return userId_; }
    void setUserId(const kelString& id, HtmlQtBridge* bridge);
    bool hasValidToken() const;
    const kelString& getToken() const { return token_; }
    const QDateTime& getTokenExpiry() const { return tokenExpiry_; }
    bool isOffline() const { return token_ == offlineMarker(); }
    // 200 with a valid token; otherwise asks the server for one.
    int authorize();
    int authenticate(HtmlQtBridge* bridge);
    kelNetworkUtils* manager() const { return manager_.get(); }
    // Null until the user id is known.
    WebStorage* webStorage() const { return webStorage_.get(); }
    // Logged out while a wait was on its stack: callers stop.
    bool isDoomed() const { return doomed_; }

    static kelString offlineMarker();

    // ---- Credentials, offline and default users ----
    bool saveLocalCredentials();
    bool checkLocalCredentials(HtmlQtBridge* bridge);
    void answerFromDefaultData(RestCall* call);
    static kelString credentialsPath(const kelString& name);

    // ---- Stored calls ----
    bool keepCallIfNeeded(RestCall* call);
    bool storeCall(RestCall* call, bool save);
    bool saveCall(RestCall* call);
    RestCall* findCachedResponse(const RestCall* call) const;
    RestCall* findCallById(const kelString& id, bool successOnly) const;
    std::vector<RestCall*> findCalls(const kelString& verb, const kelString& pathPattern,
                                     const kelString& outcome) const;
    static bool callMatches(const RestCall* call, const kelString& verb, const kelString& pathPattern,
                            const kelString& outcome);
    bool removeCall(const kelString& id);
    // Sends a stored call again for the document of the page that asks, which
    // its answer then goes to.
    bool resubmitCall(const kelString& id, HtmlQtBridge* bridge, quint64 document, const kelString& callback,
                      const QJsonObject& params);
    bool loadSavedCalls(HtmlQtBridge* bridge, const kelString& folder = kelString());
    kelString getRestFolder(bool create) const;
    kelString getCallFilePath(const RestCall* call, bool create) const;
    size_t storedCallCount() const { return storedCalls_.size(); }

    // ---- Event log ----
    void logRestEvent(RestCall* call, const kelString& event);
    void resetLogger();
    Logger* logger() const { return logger_.get(); }

    // ---- Dispatch and answers ----
    void sendRestCall(RestCall* call);
    void finishCall(RestCall* call);
    void deliverAnswer(RestCall* call);
    bool handleUserIdAnswer(RestCall* call);
    void releaseConditionalCalls(RestCall* call);
    void clearConditionalCalls();

    // ---- Module downloads ----
    // Starts the download of a module archive for the page, or answers it at
    // once; the reply, or null when nothing was started.
    QNetworkReply* downloadModule(const kelString& name, HtmlQtBridge* bridge, const kelString& callbackId);
    bool isDownloadingModule() const { return download_ != nullptr; }
    // The download percentage broadcast for a progress report (-1 while the
    // total is unknown).
    static int downloadPercent(qint64 received, qint64 total);

public Q_SLOTS:
    void onDownloadModuleReadyRead();
    void onDownloadModuleProgress(qint64 received, qint64 total);
    void onDownloadModuleFinished();
    void cancelDownloadModule();
    void onRestReply(QNetworkReply* reply);
    void cancelRestCalls(HtmlQtBridge* bridge = nullptr);
    void forgetReply(QNetworkReply* reply);

public:
    // A token answer: the HTTP status, whether the body gave a token, the
    // token and when it expires.
    struct TokenAnswer
    {
        int status = 0;
        bool parsed = false;
        kelString token;
        QDateTime expiry;
    };
    // Reads the body of a token answer ("access_token", and "expires_in" in
    // seconds from now, a number or its text): an expiry held between now and
    // an int's seconds from now, now for a past or unreadable lifetime.
    static TokenAnswer parseTokenAnswer(const QByteArray& body);

private:
    // The one writer of token_: keeps the SecretRecord in step with it.
    void setToken(const kelString& token);
    TokenAnswer requestToken(const kelString& password);
    bool verifyLocalPassword(const kelString& password, kelString* id) const;
    // Login of a listed user whose typed password differs from the stored one.
    int reauthenticate(const kelString& typedPassword, HtmlQtBridge* bridge);
    // Ends a call at once with a status and error (answered, then kept or deleted).
    void endCall(RestCall* call, int status, const kelString& error);
    // A call the program refuses to send: logged as withheld and answered
    // with the status and error alone (no network error of an earlier try).
    void withholdCall(RestCall* call, int status, const kelString& error);
    void scheduleRetry(RestCall* call);
    // Takes a stored call out of the map and removes its file (null when absent).
    RestCall* takeStoredCall(const kelString& id);
    void discard();
    static std::vector<Student*>& list();

    kelString name_;
    kelString password_;
    std::unique_ptr<Logger> logger_;
    bool serverUnavailable_ = false;
    kelString token_;
    QDateTime tokenExpiry_;
    kelString renewalMark_;
    // Set when a renewal was refused: its reason phrase, given to every call
    // until the next token is obtained.
    kelString renewalRefused_;
    kelString renewalReason_;
    std::deque<RestCall*> waitingQueue_;
    kelString userId_ = "0";
    std::map<QNetworkReply*, RestCall*> replies_;
    std::map<QByteArray, RestCall*> storedCalls_;
    std::map<kelString, std::vector<RestCall*>> conditionalCalls_;
    std::set<RestCall*> retrying_;
    std::unique_ptr<kelNetworkUtils> manager_;
    std::unique_ptr<WebStorage> webStorage_;
    std::unique_ptr<DownloadRecord> download_;
    int busy_ = 0;
    bool doomed_ = false;
};

} // namespace nuvelo
