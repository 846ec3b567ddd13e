/*
 * Keeps the ordered list of logged-in users and obtains, checks and drops their bearer tokens.
 * loginUser finds or makes a user, has authenticate or reauthenticate vouch for it, and lists a
 * new one after success. Both paths reach requestToken, which waits in an event loop. As a logout
 * can run during that wait, busy_ and doomed_ put off the deletion, and callers check the user
 * again before touching it. authorize also works off the calls queued for a token, and setUserId
 * moves the log, page storage and stored calls to the new id.
 */
#include "app/web/student.h"

#include "app/core/contentfolders.h"
#include "app/web/htmlqtbridge.h"
#include "app/web/networkutils.h"
#include "app/web/outbounddoor.h"
#include "app/web/restcall.h"
#include "app/web/restlogger.h"
#include "app/web/secretrecord.h"
#include "app/web/webstorage.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/text/kelwholenumber.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrl>
#include <QtDebug>

#include <algorithm>

namespace nuvelo {

namespace {

const int kTokenWaitMs = 3000;

// The id goes in without quotes, so it has to be a number: ("default", "0", "default") gives
// {"name": "default", "id": 0, "source": "default"}. The three-argument arg() fills all places in
// one pass, so a "%2" inside a name is not replaced in turn.
kelString loginAnswer(const kelString& name, const kelString& id, const kelString& source)
{
    return kelString::fromQString(
        QString("{\"name\": \"%1\", \"id\": %2, \"source\": \"%3\"}")
            .arg(name.toQString(), id.toQString(), source.toQString()));
}

} // namespace

// Keeps the first 32 of the 64 hex digits of the hash. The prefix, the hash and the length are all
// part of the file format: changing one leaves the files already written unreadable.
kelString makeUserKey(const kelString& userId)
{
    // One fixed derivation, the same on every computer (see the header).
    return QCryptographicHash::hash("nuvelo-user-files:" + userId, QCryptographicHash::Sha256)
        .toHex()
        .left(32);
}

// Returned by reference, so callers edit the one shared vector. Its order matters, since front()
// is the primary user.
std::vector<Student*>& Student::list()
{
    static std::vector<Student*> users;
    return users;
}

Student::Student(const kelString& name, const kelString& password)
    : QObject(nullptr), name_(name.toLower()), password_(password), manager_(std::make_unique<kelNetworkUtils>())
{
    // userId_ is still "0" here, so the first log goes to the "0" user's folder until setUserId
    // moves it.
    resetLogger();
    connect(manager_.get(), &QNetworkAccessManager::finished, this, &Student::onRestReply);
}

Student::~Student()
{
    // Nothing may call back while the calls go.
    manager_->disconnect(this);
    // The map is emptied before any abort, so code reached from here finds no reply still pointing
    // to a call that is being deleted.
    std::map<QNetworkReply*, RestCall*> inFlight;
    inFlight.swap(replies_);
    for (auto& pair : inFlight) {
        // abort() emits finished at once, so the reply has to be cut off from this half-destroyed
        // user first.
        pair.first->disconnect(this);
        if (pair.first->isRunning())
            pair.first->abort();
        delete pair.second;
    }
    for (RestCall* call : waitingQueue_)
        delete call;
    for (RestCall* call : retrying_)
        delete call;
    // Frees the calls in memory; their files stay on disk for the next loadSavedCalls.
    for (auto& pair : storedCalls_)
        delete pair.second;
    clearConditionalCalls();
    // The record is keyed by this object's address, so the entry has to go before the address can
    // be reused by another user.
    setToken(kelString());
}

// ---- The list of users ----

Student* Student::findStudentByName(const kelString& name)
{
    auto& users = list();
    if (name == "primary_user_name")
        return users.empty() ? nullptr : users.front();
    // Stored names are lower-cased by the constructor, so the wanted name is lowered to match.
    const kelString wanted = name.toLower();
    for (Student* user : users) {
        if (user->name_ == wanted)
            return user;
    }
    return nullptr;
}

Student* Student::findStudentById(const kelString& id)
{
    auto& users = list();
    if (id == "primary_user_id")
        return users.empty() ? nullptr : users.front();
    // Ids are compared exactly. A user whose id is not yet known carries "0", so asking for "0"
    // gives the first such user.
    for (Student* user : users) {
        if (user->userId_ == id)
            return user;
    }
    return nullptr;
}

Student* Student::primaryStudent()
{
    return list().empty() ? nullptr : list().front();
}

std::vector<Student*> Student::students()
{
    return list();
}

bool Student::addStudent(Student* student)
{
    // Names are unique in the list. On false the caller still owns the student.
    if (!student || findStudentByName(student->name_))
        return false;
    // The folders pages may use are the primary user's.
    ContentFolders::setUserSource([]() -> kelString {
        const Student* primary = primaryStudent();
        return primary ? primary->getUserId() : kelString();
    });
    // Appended at the end, so a new user becomes primary only when the list was empty.
    list().push_back(student);
    return true;
}

bool Student::takeStudent(Student* student)
{
    auto& users = list();
    const auto found = std::find(users.begin(), users.end(), student);
    if (found == users.end())
        return false;
    users.erase(found);
    return true;
}

void Student::discard()
{
    auto& users = list();
    // Does nothing to the list when the user was already taken out of it.
    users.erase(std::remove(users.begin(), users.end(), this), users.end());
    // A user logged out holds no token, even while a wait keeps it alive.
    setToken(kelString());
    // A positive busy_ means a method of this object is still on the stack and will read its
    // members on return. After the delete in the other branch, nothing here may touch a member.
    if (busy_ > 0)
        doomed_ = true; // deleted once the wait on its stack has returned
    else
        delete this;
}

bool Student::logoutUsers(const kelString& which)
{
    // A copy, because discard() takes users out of the shared list while the loop runs.
    std::vector<Student*> users = list();
    if (users.empty())
        return false;
    if (which == "all_users" || which == "all_except_primary") {
        // The primary user sits at index 0. With three users, "all_except_primary" starts at 1 and
        // discards the second and third; with one it discards none and still returns true.
        const size_t keep = which == "all_users" ? 0 : 1;
        for (size_t i = keep; i < users.size(); ++i)
            users[i]->discard();
        return true;
    }
    for (Student* user : users) {
        if (user->name_ == which) {
            user->discard();
            return true;
        }
    }
    return false;
}

void Student::loginUser(const kelString& name, const kelString& password, const kelString& callbackId,
                        HtmlQtBridge* bridge)
{
    // The page can be closed during the token wait; the pointer then turns null and the answer is
    // dropped.
    QPointer<HtmlQtBridge> page(bridge);
    // The answer belongs to the document that asked, whatever it waits for.
    const quint64 document = bridge ? bridge->documentSerial() : 0;
    auto answerPage = [&](int status, const kelString& response, const kelString& error,
                          const kelString& source) {
        if (!page)
            return;
        QVariantMap props{{"path", "/Login"}};
        if (!source.isEmpty())
            props.insert("source", source.toQString());
        page->handleCallback(document, status, response, error, callbackId, props);
    };

    if (kelProperty::getBoolProperty("default.user")) {
        Student* user = findStudentByName("default");
        if (!user) {
            user = new Student("default", kelString());
            addStudent(user);
        }
        // The marker counts as a valid token without an expiry, so this user needs no server
        // login.
        user->setToken(offlineMarker());
        answerPage(200, loginAnswer("default", "0", "default"), kelString(), "default");
        return;
    }

    Student* listed = findStudentByName(name);
    // A new user stays out of the list until its login succeeds, so a failed one can be deleted
    // without a trace.
    Student* user = listed ? listed : new Student(name, password);
    QPointer<Student> held(user);
    // A listed user with a different typed password takes the separate path, which tests that
    // password before replacing the stored one.
    const int status = listed && password != listed->password_ ? listed->reauthenticate(password, bridge)
                                                               : user->authenticate(bridge);
    // held covers a user already deleted, isDoomed() one that is about to be. The page gets no
    // answer in either case.
    if (!held || user->isDoomed())
        return;
    if (status < 200 || status > 299) {
        if (!listed)
            delete user;
        answerPage(status, kelString(), "Unable to authenticate user: " + name, kelString());
        return;
    }
    if (!listed)
        addStudent(user);
    // The login is answered through this call, which asks the server for the user's record under
    // the page's own callback. The name is percent-encoded to stay one path segment: "Ann Lee" is
    // sent as "ann%20lee".
    auto* call = new RestCall(bridge);
    call->document = document;
    call->Path = "/restservices/users/ids/" + kelString(QUrl::toPercentEncoding(user->name_.toQString()));
    call->Verb = "get";
    call->Callback = callbackId;
    call->Params.insert("cacheResponse", true);
    call->Params.insert("refreshResponse", true);
    user->sendRestCall(call);
}

// ---- Token handling ----

kelString Student::offlineMarker()
{
    // 24 characters no server token takes (tokens carry no blanks or brackets).
    return "<offline local session> ";
}

void Student::setToken(const kelString& token)
{
    // Assigned before the record is updated, because isOffline() reads token_.
    token_ = token;
    SecretRecord::holdToken(this, isOffline() ? kelString() : token_);
}

// Judges by the local clock alone, the expiry moment included: a token obtained at 10:00 with 3600
// seconds passes up to 11:00. The server may still refuse it earlier.
bool Student::hasValidToken() const
{
    if (token_.isEmpty())
        return false;
    if (token_ == offlineMarker())
        return true;
    return QDateTime::currentDateTimeUtc() <= tokenExpiry_;
}

// Leaves token_ and password_ alone, so the callers decide what an answer changes. The statuses
// 480 (no usable server) and 481 (no name) are set here without a request; being neither 0 nor
// 503, they do not open the offline check.
Student::TokenAnswer Student::requestToken(const kelString& password)
{
    TokenAnswer answer;
    const kelString server = kelProperty::getProperty("rest.server");
    if (server.isEmpty()) {
        answer.status = 480;
        return answer;
    }
    if (name_.isEmpty()) {
        answer.status = 481;
        return answer;
    }
    if (!OutboundDoor::allowsCredentials(server)) {
        qWarning("Refused to send credentials of %s to %s: the REST server must use https",
                 name_.constData(), server.constData());
        answer.status = 480;
        return answer;
    }
    const kelString headers = "Accept=application/json;Content-Type=application/json;Authorization=Basic " +
                              kelString((name_ + ":" + password).toBase64());
    QByteArray body;
    QPointer<Student> self(this);
    // A count rather than a flag, since a request run by the event loop can start another wait on
    // the same user. While it is above zero discard() does not delete, which keeps the members
    // valid after the wait.
    ++busy_;
    answer.status = manager_->sendAndWait(kelNetworkUtils::VerbPost, server + "/restservices/authorize/",
                                          kTokenWaitMs, headers, kelString(), &body);
    --busy_;
    if (answer.status < 200 || answer.status > 299)
        return answer;
    // parseTokenAnswer returns a fresh answer with status 0, so the HTTP status is carried across.
    const int status = answer.status;
    answer = parseTokenAnswer(body);
    answer.status = status;
    return answer;
}

Student::TokenAnswer Student::parseTokenAnswer(const QByteArray& body)
{
    TokenAnswer answer;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return answer;
    const QJsonObject object = document.object();
    const QJsonValue expires = object.value("expires_in");
    bool numeric = expires.isDouble();
    // Takes 3600 as well as "3600"; a text such as "soon" sets numeric to false and counts as 0
    // seconds.
    const double seconds = numeric ? expires.toDouble() : expires.toString().toDouble(&numeric);
    answer.token = kelString::fromQString(object.value("access_token").toString());
    // The token alone decides. Without a readable lifetime it is still accepted, but it expires at
    // once.
    answer.parsed = !answer.token.isEmpty();
    // Whole seconds from now, none for a past or unreadable time; a lifetime
    // past an int's seconds (some 68 years) is held there.
    answer.expiry = QDateTime::currentDateTimeUtc().addSecs(kelWholeRange(0, INT_MAX).of(numeric ? seconds : 0.0));
    return answer;
}

int Student::authorize()
{
    if (hasValidToken())
        return 200;
    const kelString server = kelProperty::getProperty("rest.server");
    if (server.isEmpty())
        return 480;
    const TokenAnswer answer = requestToken(password_);
    // With busy_ back at 0 this was the last wait, so this frame arranges the deletion;
    // deleteLater() leaves the object alive for the callers still on the stack. If an outer wait
    // remains, that one does it.
    if (busy_ == 0 && doomed_) {
        deleteLater();
        return answer.status;
    }
    if (doomed_)
        return answer.status;
    serverUnavailable_ = answer.status == 503;
    const bool success = answer.status >= 200 && answer.status <= 299;
    // Read before the success branch clears the mark.
    const bool renewing = !renewalMark_.isEmpty();
    if (!success) {
        setToken(kelString());
    } else if (answer.parsed) {
        setToken(answer.token);
        tokenExpiry_ = answer.expiry;
        renewalMark_.clear();
        renewalRefused_.clear();
    } else {
        qWarning("The token answer for %s is not JSON with an access token", name_.constData());
    }
    // A refused renewal answers what waits, and every call until a new token.
    if (renewing && token_.isEmpty()) {
        renewalMark_.clear();
        renewalRefused_ = renewalReason_.isEmpty() ? kelString("Unauthorized") : renewalReason_;
    }
    // The queue is moved out first: a call queued again while it is being sent lands in the
    // emptied member and cannot keep this loop running.
    std::deque<RestCall*> queue;
    queue.swap(waitingQueue_);
    QPointer<Student> self(this);
    while (!queue.empty()) {
        RestCall* call = queue.front();
        queue.pop_front();
        // Sending or answering a call can end the user. The rest of the queue is then owned by
        // this loop alone, so it is deleted here. self is tested first because doomed_ cannot be
        // read from a deleted user.
        if (!self || doomed_) {
            delete call;
            continue;
        }
        if (!token_.isEmpty())
            sendRestCall(call);
        else if (!renewalRefused_.isEmpty())
            endCall(call, 401, renewalRefused_);
        else
            finishCall(call);
    }
    // From here on only local values are used, since the user may be gone after the loop.
    if (!success)
        return answer.status;
    // A reachable server whose answer holds no token: refused, never offline.
    return answer.parsed ? answer.status : 502;
}

int Student::authenticate(HtmlQtBridge* bridge)
{
    if (hasValidToken())
        return 200;
    // authorize() can end the user, either in the wait or while working off its queue.
    QPointer<Student> self(this);
    const int status = authorize();
    if (!self || doomed_)
        return status;
    if (status >= 200 && status <= 299)
        return status;
    // Only an unreachable server lets the user in from the local credentials.
    if ((status == 0 || status == 503) && checkLocalCredentials(bridge))
        return 200;
    setToken(kelString());
    return status;
}

// Tries the typed password without storing it first, so a wrong one leaves the listed user's
// password and current token as they were.
int Student::reauthenticate(const kelString& typedPassword, HtmlQtBridge* bridge)
{
    QPointer<Student> self(this);
    const TokenAnswer answer = requestToken(typedPassword);
    if (!self || doomed_) {
        // Same rule as in authorize(): the last wait to return arranges the deletion.
        if (self && busy_ == 0)
            deleteLater();
        return answer.status;
    }
    if (answer.status >= 200 && answer.status <= 299 && answer.parsed) {
        password_ = typedPassword;
        setToken(answer.token);
        tokenExpiry_ = answer.expiry;
        renewalMark_.clear();
        renewalRefused_.clear();
        return answer.status;
    }
    kelString id;
    if ((answer.status == 0 || answer.status == 503) && verifyLocalPassword(typedPassword, &id)) {
        password_ = typedPassword;
        // The id has to be set before the user goes on, as the folder and the file key of its
        // stored calls derive from it.
        setUserId(id, bridge);
        setToken(offlineMarker());
        return 200;
    }
    // A 2xx answer without a token becomes 502; otherwise loginUser would take it for a successful
    // login.
    return answer.status >= 200 && answer.status <= 299 ? 502 : answer.status;
}

// ---- Lifecycle ----

void Student::setUserId(const kelString& id, HtmlQtBridge* bridge)
{
    userId_ = id;
    // Has to follow the assignment, because the log folder is built from userId_.
    resetLogger();
    if (id.isEmpty())
        return;
    // Setting the same id again keeps the open page storage, though the saved calls below are
    // still read anew.
    if (!webStorage_ || webStorage_->userId() != id) {
        webStorage_ = std::make_unique<WebStorage>(id);
        webStorage_->load(WebStorage::kGlobalScope, true, true);
        const kelString module = WebStorage::currentModule();
        if (!module.isEmpty())
            webStorage_->load(module, true, true);
    }
    loadSavedCalls(bridge);
}

// ---- Event log ----

void Student::resetLogger()
{
    // Dropped first, so that without a rest folder there is no logger and logRestEvent does
    // nothing.
    logger_.reset();
    const kelString rest = getRestFolder(true);
    if (rest.isEmpty())
        return;
    logger_ = std::make_unique<Logger>(rest + "/logs", "_REST_LOG");
    const kelString days = kelProperty::getProperty("restservice.log.lifespan.days");
    // Seven days unless the property says otherwise.
    const int lifespan = days.isEmpty() ? 7 : days.toInt();
    logger_->deleteOldLogs(QDateTime::currentDateTimeUtc().addDays(-lifespan));
}

void Student::logRestEvent(RestCall* call, const kelString& event)
{
    if (!call || !logger_)
        return;
    const kelString type = event.before(":", false).toLower();
    const kelString selection = kelProperty::getProperty("restservice.log.events").toLower();
    if (selection.isEmpty())
        return;
    const bool all = selection == "all";
    // A plain text search, so the separator between the event types in the property does not
    // matter.
    if (!all && selection.indexOf(type) < 0)
        return;
    // Makes the folder again if it was removed since the logger was opened.
    if (getRestFolder(true).isEmpty())
        return;
    const bool withResponse = all || selection.indexOf("includebody") >= 0;
    std::unique_ptr<kelXMLElement> element(call->toXML(withResponse));
    auto* logEvent = new kelXMLElement("LogEvent", event);
    if (element->childCount() > 0) {
        kelXMLElementVector children;
        element->getAllChildren(children);
        element->insertChild(logEvent, children.front(), true);
    } else {
        element->addChild(logEvent);
    }
    logger_->log("\n" + element->toXMLString());
}

} // namespace nuvelo
