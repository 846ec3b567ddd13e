// The dispatch of REST calls and their answers (the Student's second face):
// waiting lists, cached answers, authentication, the request itself, the
// reply with token renewal and retries, and the answer to the page.
#include "app/web/student.h"

#include "app/web/htmlqtbridge.h"
#include "app/web/networkutils.h"
#include "app/web/outbounddoor.h"
#include "app/web/restcall.h"
#include "toolkit/data/kelproperty.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace nuvelo {

namespace {

// A source is given only for answers that pass through deliverAnswer; the refusals sendRestCall
// hands straight to the page pass false.
QVariantMap answerProps(const RestCall* call, bool withSource)
{
    QVariantMap props{{"path", call->Path.toQString()},
                      {"timestamp", call->Timestamp.toString(Qt::ISODate)},
                      {"restId", call->Id.toQString()}};
    if (withSource)
        props.insert("source", call->source.toQString());
    return props;
}

// Verb -> how it is sent; any other verb is refused with 405.
const std::map<kelString, int>& verbCodes()
{
    static const std::map<kelString, int> codes = {{"get", kelNetworkUtils::VerbGet},
                                                   {"post", kelNetworkUtils::VerbPost},
                                                   {"put", kelNetworkUtils::VerbPut},
                                                   {"delete", kelNetworkUtils::VerbDelete}};
    return codes;
}

// Reads Status, error, QtError and QtErrorString from the call, so the caller has to set them
// first.
kelString failureDetail(const char* lead, const RestCall* call)
{
    return lead + kelString(QByteArray::number(call->Status)) + " Error: " + call->error + "\tQt Code: " +
           kelString(QByteArray::number(call->QtError)) + " Qt Error: " + call->QtErrorString;
}

// Retries wait 0.5 s, doubling per attempt up to 8 s, with 25 % jitter.
int retryDelayMs(int attempts)
{
    // Attempt 1 gives 500 ms, attempt 2 gives 1000 and attempt 5 gives 500 << 4 = 8000. The bound
    // keeps the shift within 0 to 4 however high the count goes.
    const int base = qMin(8000, 500 << qBound(0, attempts - 1, 4));
    // The factor runs from 0.75 to just under 1.25, so a base of 8000 ms waits between 6 and 10
    // seconds and calls that failed together do not all return together.
    const double jitter = 0.75 + 0.5 * QRandomGenerator::global()->generateDouble();
    return int(base * jitter);
}

} // namespace

// Takes over the call: on return it may be parked in a list, in flight in replies_, finished or
// already deleted, so the caller must not touch it again. Retries, renewed calls and released
// conditional calls come through here again from the top.
void Student::sendRestCall(RestCall* call)
{
    if (!call)
        return;
    // A user logged out but not yet deleted sends nothing more.
    if (doomed_) {
        delete call;
        return;
    }
    // Parked under the callback it waits for. releaseConditionalCalls clears afterCallback before
    // sending it again; otherwise it would be parked here once more.
    if (!call->afterCallback.isEmpty()) {
        conditionalCalls_[call->afterCallback].push_back(call);
        return;
    }
    // A non-empty mark means a token renewal is running. Every call that gets this far waits for
    // it, even one that needs no token.
    if (!renewalMark_.isEmpty()) {
        waitingQueue_.push_back(call);
        return;
    }
    // A call may be on its second or later pass, so traces of the earlier one are wiped. The empty
    // source matters most: onRestReply takes it to mean that no stored answer was found.
    call->Timestamp = QDateTime::currentDateTimeUtc();
    call->source.clear();
    call->error.clear();
    call->student = this;
    call->sendFlag = false;

    const bool refresh = call->paramFlag("refreshResponse");
    const bool serverOnly = call->paramFlag("serverOnly");
    const bool cacheOnly = call->paramFlag("cacheOnly");
    call->NoRetry = call->paramFlag("noRetry");
    logRestEvent(call, "ReceivedByClient");

    if (!renewalRefused_.isEmpty() && !call->NoAuth) {
        logRestEvent(call, "Error: token renewal refused");
        endCall(call, 401, renewalRefused_);
        return;
    }

    bool cached = false;
    if (!serverOnly && !name_.isEmpty()) {
        if (RestCall* stored = findCachedResponse(call)) {
            call->Status = stored->Status;
            call->Response = stored->Response;
            call->source = "cache";
            cached = true;
            logRestEvent(call, "FoundInCache");
        }
    }

    // A stored answer ends the search unless refreshResponse is set; then the server is asked as
    // well and the stored answer stays in the call as the fallback. With cacheOnly the server is
    // not asked, whether or not something was found.
    const kelString server = kelProperty::getProperty("rest.server");
    if (!cacheOnly && (!cached || refresh)) {
        if (isDefaultUser()) {
            answerFromDefaultData(call);
        } else if (call->NoAuth) {
            call->sendFlag = true;
        } else {
            // The user may be logged out or the call deleted while authenticate runs. The guarded
            // pointer turns null in the second case, so the call is not read again before this
            // check.
            QPointer<RestCall> held(call);
            const int status = authenticate(call->bridge);
            if (doomed_ || !held) {
                delete held.data(); // null when the call went during the wait
                return;
            }
            if (status < 200 || status > 299) {
                const kelString error = "Primary user not authenticated: " + name_;
                logRestEvent(call, "Error: " + error);
                QVariantMap props = answerProps(call, false);
                if (call->bridge)
                    call->bridge->handleCallback(call->document, status, kelString(), error, call->Callback, props);
                delete call;
                return;
            }
            // Offline, a stored answer keeps its own status. Without one the status becomes 0,
            // which deliverAnswer turns into 503 when the server is known to be unavailable.
            if (!isOffline())
                call->sendFlag = true;
            else if (!cached)
                call->Status = 0;
        }
    }

    // A page's content type is one header value; a ";" or a line break in
    // it would add headers of the page's choosing (another Authorization).
    if (call->sendFlag && !OutboundDoor::isHeaderValue(call->ContentType)) {
        qWarning("Refused to send a REST call: its content type holds a header separator");
        withholdCall(call, 400, "Content type not sent: it holds a header separator");
        return;
    }
    kelString headers = "Accept=application/json;Type=application/json;X-Plinova=SC";
    if (!call->NoAuth)
        headers += ";Authorization=Bearer " + token_;
    if (!call->ContentType.isEmpty())
        headers += ";content-type=" + call->ContentType;
    // Counted on each pass that gets here, so answers from the cache and resends after a renewal
    // count too. onRestReply compares the number with rest.max.attempts.
    ++call->attempts;

    // Nothing is to be sent: the answer came from the cache or the default data, or there is none
    // because the user is offline or the call was cacheOnly.
    if (!call->sendFlag) {
        finishCall(call);
        return;
    }
    const auto verb = verbCodes().find(call->Verb);
    if (verb == verbCodes().end()) {
        const kelString error = "Unknown verb: " + call->Verb;
        logRestEvent(call, "Error: " + error);
        QVariantMap props = answerProps(call, false);
        if (call->bridge)
            call->bridge->handleCallback(call->document, 405, kelString(), error, call->Callback, props);
        delete call;
        return;
    }
    if (!call->NoAuth && !OutboundDoor::allowsCredentials(server)) {
        qWarning("Refused to send a bearer token to %s: the REST server must use https", server.constData());
        endCall(call, 480, "Primary user not authenticated: " + name_);
        return;
    }
    // Whatever the path holds, the call goes to the configured server.
    const kelString address = server + call->Path;
    // Path is joined on as plain text and could alter the host: a server ending in "host" and a
    // path ".other/x" would give "host.other". The check therefore looks at the parsed whole, not
    // at the path alone.
    if (!OutboundDoor::liesWithin(QUrl(address.toQString(), QUrl::TolerantMode),
                                  QUrl(server.toQString(), QUrl::TolerantMode))) {
        qWarning("Refused to send a REST call: its address leaves the REST server %s", server.constData());
        withholdCall(call, 403, "Request withheld: its address leaves the REST server");
        return;
    }
    // Kept so that onRestReply can tell, after a 401, whether the refused token is the current
    // one, the one being renewed or one already replaced.
    call->sentToken = token_;
    const kelString body = call->Verb == "post" || call->Verb == "put" ? call->Body : kelString();
    QNetworkReply* reply = manager_->sendRequest(verb->second, address, headers, body);
    if (!reply) {
        // The outbound door refused it (the verb is known).
        withholdCall(call, 403, "Request withheld: it holds a secret");
        return;
    }
    // Forgotten by the pointer kept here: at "destroyed" the reply is only a
    // QObject, and no conversion of it is defined any more.
    connect(reply, &QObject::destroyed, this, [this, reply] { forgetReply(reply); });
    call->setReply(reply);
    // From here until the reply is handled or cancelled, this entry is what leads from the reply
    // back to its call.
    replies_[reply] = call;
    logRestEvent(call, "SentToServer");
}

// The order of the tests matters: size limit, token renewal, success, then failure. A failure is
// retried, reported, or covered by the stored answer found before sending.
void Student::onRestReply(QNetworkReply* reply)
{
    // The calls of a user logged out meanwhile get no answer; they go with the user.
    if (doomed_)
        return;
    const auto found = replies_.find(reply);
    if (found == replies_.end()) {
        if (reply->isRunning())
            reply->abort();
        return;
    }
    RestCall* call = found->second;
    // Taken out before anything else happens, so a cancelRestCalls that runs while the answer is
    // being shown cannot delete this call a second time.
    replies_.erase(found);
    if (call->state == RestCallTooLarge) {
        logRestEvent(call, "Error: response too large.");
        endCall(call, 413, "Response larger than " + kelString(QByteArray::number(RestCall::maxResponseBytes())) +
                               " bytes");
        return;
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const int networkError = int(reply->error());
    const kelString sslText = manager_->takeSslErrors(reply);
    const kelString reason =
        kelString::fromQString(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());

    bool failed = false;
    // One renewal per call: a call refused again after it waited for one
    // answers the page with the refusal.
    if (status == 401 && !call->NoAuth && !call->renewed) {
        // Calls A and B are both sent with token T1. A's 401 starts the renewal and sets the mark
        // to T1; B's 401 finds that mark and joins the queue. If B's 401 comes after token T2 has
        // arrived, the next test sends it again at once.
        if (!renewalMark_.isEmpty() && renewalMark_ == call->sentToken) {
            call->releaseReply();
            call->renewed = true;
            waitingQueue_.push_back(call);
            return;
        }
        // Refused with a token that has been renewed since it was sent: it
        // goes again with the new one, without another renewal.
        if (renewalMark_.isEmpty() && hasValidToken() && !isOffline() && token_ != call->sentToken) {
            call->releaseReply();
            call->renewed = true;
            sendRestCall(call);
            return;
        }
        if (renewalMark_.isEmpty()) {
            call->releaseReply();
            call->renewed = true;
            // Queued and marked before authorize() runs, so whatever is sent meanwhile meets the
            // mark in sendRestCall and waits as well.
            waitingQueue_.push_back(call);
            // An empty mark would read as no renewal running, so a call sent without a token is
            // marked with "-".
            renewalMark_ = call->sentToken.isEmpty() ? kelString("-") : call->sentToken;
            renewalReason_ = reason;
            setToken(kelString());
            authorize();
            return;
        }
        // A renewal is running for a different token than the one this call was sent with, so the
        // call does not join it and ends with its 401.
        failed = true;
    }

    if (!failed && status >= 200 && status <= 299 && networkError == 0 && sslText.isEmpty() &&
        call->state != RestCallTimedOut) {
        call->Status = status;
        call->QtError = 0;
        call->source = "server";
        call->state = RestCallComplete;
        logRestEvent(call, "ResponseFromServer");
        // Read before finishCall, which begins by releasing the reply.
        call->Response = reply->readAll();
        finishCall(call);
        return;
    }

    // An empty source means there is no stored answer to fall back on. Otherwise the failure is
    // only logged further down, and the page gets the stored status and response.
    if (call->source.isEmpty()) {
        const bool timedOut = call->state == RestCallTimedOut || call->Status == 478 || call->Status == 479;
        if (timedOut) {
            logRestEvent(call, "Error: response timed out.");
            const int maximum = kelProperty::getProperty("rest.max.attempts").toInt();
            // With a maximum of 3, timeouts after the first and second attempt are retried; after
            // the third, 3 < 3 fails and the timeout is reported.
            if (call->attempts < maximum && !call->NoRetry) {
                logRestEvent(call, "Retry: Retrying REST call (previous attempts: " +
                                       kelString(QByteArray::number(call->attempts)) + "max attempts: " +
                                       kelString(QByteArray::number(maximum)));
                call->releaseReply();
                scheduleRetry(call);
                return;
            }
            // Ends with the status and error the call already holds; the values of the broken-off
            // reply are not copied over them.
            if (call->state == RestCallTimedOut) {
                finishCall(call);
                return;
            }
        }
        // The certificate text is more use to the page than the HTTP status, which reads as 0 when
        // no response arrived.
        if (!sslText.isEmpty()) {
            call->Status = 409;
            call->error = sslText;
        } else {
            call->Status = status;
            call->error = reason;
        }
        call->QtError = networkError;
        call->QtErrorString = kelString::fromQString(reply->errorString());
        logRestEvent(call, "Error: " + failureDetail("Response not received.  HTTP code: ", call));
        finishCall(call);
        return;
    }
    logRestEvent(call, "Error: " + failureDetail("Cached response found but no server response.  HTTP code: ", call));
    finishCall(call);
}

// The call must have released its reply already. While it waits, retrying_ is the only list of
// this class that holds it, which is how cancelRestCalls finds it.
void Student::scheduleRetry(RestCall* call)
{
    retrying_.insert(call);
    QTimer::singleShot(retryDelayMs(call->attempts), this, [this, call] {
        // cancelRestCalls may have deleted the call while the timer ran. The pointer is only
        // looked up in the set, and not followed unless it was still there.
        if (retrying_.erase(call) == 0)
            return;
        // Retries end with the page that asked.
        if (call->pageHasGone()) {
            logRestEvent(call, "Error: the page that asked has gone; not retried.");
            delete call;
            return;
        }
        sendRestCall(call);
    });
}

// Goes through finishCall like any answer, so calls waiting on this one's callback are settled
// too.
void Student::endCall(RestCall* call, int status, const kelString& error)
{
    call->Status = status;
    call->error = error;
    finishCall(call);
}

void Student::withholdCall(RestCall* call, int status, const kelString& error)
{
    logRestEvent(call, "Error: request withheld");
    // The value -1 is none of QNetworkReply's error codes, which sets a call that was never sent
    // apart from a network failure.
    call->QtError = -1;
    call->QtErrorString.clear();
    endCall(call, status, error);
}

// The last step for a call, which is deleted here unless keepCallIfNeeded keeps it. The waiting
// calls are released before that, because releaseConditionalCalls still reads the callback and the
// status.
void Student::finishCall(RestCall* call)
{
    call->releaseReply();
    // The answer may be shown in a dialog first (an event loop in which the
    // user may log out): this user stays until the answer is done.
    ++busy_;
    deliverAnswer(call);
    --busy_;
    const bool kept = keepCallIfNeeded(call);
    releaseConditionalCalls(call);
    if (!kept)
        delete call;
    // busy_ is a count because another call may finish inside the dialog of this one, taking it
    // from 1 to 2 and back. Only the outermost finish lets a logged-out user go, and by
    // deleteLater, since its methods are still on the stack.
    if (busy_ == 0 && doomed_)
        deleteLater();
}

void Student::deliverAnswer(RestCall* call)
{
    if (!call->bridge)
        return;
    QVariantMap props = answerProps(call, true);
    if (call->Path.indexOf("/restservices/users/ids/") >= 0 && handleUserIdAnswer(call)) {
        // handleUserIdAnswer may have changed the source to "cache" after the properties were
        // built.
        props.insert("source", call->source.toQString());
        if (call->bridge)
            call->bridge->handleCallback(call->document, 200, kelString::fromQString(QString("{\"name\": \"%1\", \"id\": %2, \"source\": \"%3\"}")
                                                  .arg(name_.toQString(), userId_.toQString(),
                                                       call->source.toQString())),
                                         kelString(), call->Callback, props);
        return;
    }
    // Runs before keepCallIfNeeded and releaseConditionalCalls, so both see 503 rather than 0.
    if (call->Status == 0 && serverUnavailable_)
        call->Status = 503;
    if (call->bridge)
        call->bridge->handleCallback(call->document, call->Status, call->Response, call->error, call->Callback, props,
                                     call->QtError, call->QtErrorString);
}

// True means the user id is known and deliverAnswer sends the page a short object with name, id
// and source in place of the response. False lets the answer go out as it stands, errors included.
bool Student::handleUserIdAnswer(RestCall* call)
{
    if (isOffline()) {
        if (!userId_.isEmpty()) {
            call->source = "cache";
            return true;
        }
        call->error = "Missing ID for local credentials";
        return false;
    }
    if (!call->isSuccess())
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(call->Response);
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    // Only an answer about this very user may set the id. The server's name is lower-cased and
    // name_ is not, so name_ has to be lower case to match.
    if (kelString::fromQString(object.value("name").toString()).toLower() != name_ || !object.contains("id"))
        return false;
    const QJsonValue idValue = object.value("id");
    // A number beyond what a qint64 holds is no id (its conversion would be
    // undefined).
    const double number = idValue.toDouble();
    bool numeric = idValue.isDouble() && std::fabs(number) < 9.2e18;
    // The id may come as a number or as text: 42 and "42" both give 42. A number such as 1e19 is
    // refused, and so is text that is no integer; null or an object yields empty text and fails
    // the same way.
    const qint64 id = idValue.isDouble() ? (numeric ? qint64(number) : 0) : idValue.toString().toLongLong(&numeric);
    if (!numeric)
        return false;
    // Set before saving, because saveLocalCredentials writes userId_ into the credentials file.
    setUserId(kelString(QByteArray::number(id)), call->bridge);
    saveLocalCredentials();
    return true;
}

void Student::releaseConditionalCalls(RestCall* call)
{
    if (call->Callback.isEmpty())
        return;
    const auto found = conditionalCalls_.find(call->Callback);
    if (found == conditionalCalls_.end())
        return;
    // Moved out and erased first: a released call can be answered at once from the cache and come
    // back into this method, or park new calls, while the loop is still running.
    std::vector<RestCall*> waiting = std::move(found->second);
    conditionalCalls_.erase(found);
    const bool success = call->isSuccess();
    for (RestCall* next : waiting) {
        // doomed_ is tested on each round because sending one call may log the user out. Calls
        // that are not released are deleted without an answer to their page.
        if (success && !doomed_) {
            next->afterCallback.clear();
            sendRestCall(next);
        } else {
            delete next;
        }
    }
}

void Student::clearConditionalCalls()
{
    std::map<kelString, std::vector<RestCall*>> calls;
    // Emptied by the swap first, so anything the deletions set off finds no pointer to a deleted
    // call in the map.
    calls.swap(conditionalCalls_);
    for (auto& pair : calls) {
        for (RestCall* call : pair.second)
            delete call;
    }
}

// A null bridge cancels the calls of all pages. Cancelled calls get no answer.
void Student::cancelRestCalls(HtmlQtBridge* bridge)
{
    // Collected before acting, because erasing entries from replies_ inside the loop over it would
    // invalidate the iterator.
    std::vector<std::pair<QNetworkReply*, RestCall*>> cancelled;
    for (const auto& pair : replies_) {
        if (!bridge || pair.second->bridge == bridge)
            cancelled.push_back(pair);
    }
    for (const auto& pair : cancelled) {
        replies_.erase(pair.first);
        // Disconnected before abort(), which emits finished at once and could otherwise lead back
        // into this object for a call about to be deleted.
        pair.first->disconnect(this);
        if (pair.first->isRunning())
            pair.first->abort();
        delete pair.second;
    }
    // Calls waiting for a retry, a token renewal or another call's answer
    // are never sent once cancelled.
    auto dropCancelled = [bridge](auto& calls) {
        for (auto it = calls.begin(); it != calls.end();) {
            if (!bridge || (*it)->bridge == bridge) {
                delete *it;
                // Continuing from what erase returns works for the set and for the vectors alike.
                it = calls.erase(it);
            } else {
                ++it;
            }
        }
    };
    // The timer of a dropped retry still fires, but finds its call gone from the set and does
    // nothing.
    dropCancelled(retrying_);
    dropCancelled(waitingQueue_);
    for (auto& pair : conditionalCalls_)
        dropCancelled(pair.second);
}

void Student::forgetReply(QNetworkReply* reply)
{
    // Uses the pointer as a key only and leaves the call alone. It does nothing when onRestReply
    // or cancelRestCalls has already removed the entry.
    replies_.erase(reply);
}

} // namespace nuvelo
