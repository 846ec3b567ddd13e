/*
 * Carries one REST request from its making to its end, under two single-shot timers and a size
 * bound. setReply takes the network reply, sets the call to RestCallWaiting and arms the response
 * timer. Arriving data then goes through onDownloadProgress, which completes the call, refuses it
 * as too large or restarts the pause timer. Both timers end in onTimeout, which aborts the reply.
 * The state field tells these paths apart, so it is set before an abort. The XML functions write a
 * call out and build a fresh one from that text.
 */
#include "app/web/restcall.h"

#include "app/web/htmlqtbridge.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QAtomicInt>
#include <QNetworkReply>

#include <memory>

namespace nuvelo {

namespace {

// Numbers the calls of this process, so two calls made within the same second still get different
// ids.
QAtomicInt callCounter(0);

kelString boolText(bool value)
{
    return value ? "true" : "false";
}

// Only the first character counts: "yes" and "True" are true, "1" and "on" are false. The empty
// check comes first because at(0) needs a character.
bool textToBool(const kelString& text)
{
    return !text.isEmpty() && kelString("TYty").indexOf(text.at(0)) >= 0;
}

void addChild(kelXMLElement* parent, const char* tag, const kelString& text)
{
    parent->addChild(new kelXMLElement(tag, text));
}

void addCData(kelXMLElement* parent, const char* tag, const kelString& text)
{
    auto* child = new kelXMLElement(tag);
    child->setText("<![CDATA[" + text + "]]>");
    parent->addChild(child);
}

// Settings hold seconds and may have a fraction: 2.5 gives 2500. Zero or a negative number gives
// 0, which the callers take as "no timer".
int timerMs(const char* setting)
{
    const double seconds = kelProperty::getProperty(setting).toDouble();
    return seconds > 0 ? int(seconds * 1000) : 0;
}

} // namespace

// Without a bridge the document serial is 0, which marks a call no page made; pageHasGone is then
// false for good.
RestCall::RestCall(HtmlQtBridge* bridge)
    : QObject(nullptr), bridge(bridge), document(bridge ? bridge->documentSerial() : 0)
{
    Id = kelString::fromQString(QDateTime::currentDateTimeUtc().toString("yyMMddhhmmss")) + "_" +
         kelString(QByteArray::number(callCounter.fetchAndAddRelaxed(1) + 1));
    // Both timers share one slot. It does not learn which of them fired and judges by the state of
    // the call instead.
    for (QTimer* timer : {&responseTimer_, &progressTimer_}) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &RestCall::onTimeout);
    }
}

RestCall::~RestCall()
{
    stopTimeoutTimers();
    responseTimer_.disconnect();
    progressTimer_.disconnect();
    releaseReply();
}

void RestCall::releaseReply()
{
    if (!reply_)
        return;
    // The member is cleared and the connections are cut first, so the old reply can no longer call
    // back into this object. Deletion waits for the event loop because the release may run inside
    // one of the reply's own signals.
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
}

bool RestCall::pageHasGone() const
{
    return document != 0 && !HtmlQtBridge::showsDocument(bridge, document);
}

qint64 RestCall::maxResponseBytes()
{
    // Zero or a negative limit also falls back to the default of 16777216 bytes, so the bound
    // cannot be switched off.
    const qint64 limit = kelProperty::getProperty("rest.max.response.bytes").toLongLong();
    return limit > 0 ? limit : qint64(16) * 1024 * 1024;
}

bool RestCall::paramFlag(const char* name) const
{
    // Parameters from a page keep their JSON type, while those read back by fromXML are all text;
    // both forms have to give the same answer. A JSON number 1 becomes the text "1" and so counts
    // as false.
    const QVariant value = Params.value(QLatin1String(name));
    if (value.type() == QVariant::Bool)
        return value.toBool();
    return textToBool(kelString::fromQString(value.toString()));
}

// Parameter values are written as text, so their types are lost. Run-time fields such as the
// attempts, the state and the token sent are not written.
kelXMLElement* RestCall::toXML(bool withResponse) const
{
    auto* root = new kelXMLElement("RestCall");
    addChild(root, "Path", Path);
    addChild(root, "Verb", Verb);
    addChild(root, "Callback", Callback);
    addChild(root, "Id", Id);
    for (auto it = Params.constBegin(); it != Params.constEnd(); ++it) {
        auto* param = new kelXMLElement("Param");
        addChild(param, "Name", kelString::fromQString(it.key()));
        addChild(param, "Value", kelString::fromQString(it.value().toString()));
        root->addChild(param);
    }
    addChild(root, "NoRetry", boolText(NoRetry));
    addChild(root, "NoAuth", boolText(NoAuth));
    addChild(root, "Status", kelString(QByteArray::number(Status)));
    addChild(root, "QtError", kelString(QByteArray::number(QtError)));
    addChild(root, "QtErrorString", QtErrorString);
    if (withResponse)
        addCData(root, "Response", Response);
    addChild(root, "Timestamp",
             Timestamp.isValid() ? kelString::fromQString(Timestamp.toString(Qt::ISODateWithMs)) : kelString());
    if (!Body.isEmpty())
        addCData(root, "Body", Body);
    if (!ContentType.isEmpty())
        addChild(root, "ContentType", ContentType);
    return root;
}

kelString RestCall::toXMLText(bool withResponse) const
{
    std::unique_ptr<kelXMLElement> element(toXML(withResponse));
    return element->toXMLString();
}

// The caller owns the result. It starts as a new call, with state RestCallNew and no attempts,
// whatever the stored one went through.
RestCall* RestCall::fromXML(const kelString& text, HtmlQtBridge* bridge)
{
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(text, false, false));
    if (!root || root->getName() != "RestCall")
        return nullptr;
    auto* call = new RestCall(bridge);
    call->Path = root->getChildText("Path");
    call->Verb = root->getChildText("Verb").toLower();
    call->Callback = root->getChildText("Callback");
    // An empty id leaves the fresh one the constructor made, so a call is not left without an id.
    const kelString id = root->getChildText("Id");
    if (!id.isEmpty())
        call->Id = id;
    kelXMLElementVector params;
    root->getChildrenWithTags(params, "Param");
    for (kelXMLElement* param : params)
        call->Params.insert(param->getChildText("Name").toQString(), param->getChildText("Value").toQString());
    call->NoRetry = textToBool(root->getChildText("NoRetry"));
    call->NoAuth = textToBool(root->getChildText("NoAuth"));
    const kelString status = root->getChildText("Status");
    // -1 is the value of a call that has no status yet; it keeps a missing element apart from a
    // real 0.
    call->Status = status.isEmpty() ? -1 : status.toInt();
    call->Response = root->getChildText("Response");
    const kelString qtError = root->getChildText("QtError");
    call->QtError = qtError.isEmpty() ? -1 : qtError.toInt();
    call->QtErrorString = root->getChildText("QtErrorString");
    const kelString timestamp = root->getChildText("Timestamp");
    if (!timestamp.isEmpty())
        call->Timestamp = QDateTime::fromString(timestamp.toQString(), Qt::ISODateWithMs);
    call->Body = root->getChildText("Body");
    call->ContentType = root->getChildText("ContentType");
    return call;
}

// Replaces the reply in flight and begins waiting for the new one. Being given the same reply
// again changes nothing, so its timer is not started afresh.
void RestCall::setReply(QNetworkReply* reply)
{
    if (reply == reply_)
        return;
    releaseReply();
    reply_ = reply;
    if (reply) {
        // The reply is compared as the pointer it was given as: at "destroyed"
        // it is only a QObject, and no conversion of it is defined any more.
        connect(reply, &QObject::destroyed, this, [this, reply] { forgetReply(reply); });
        connect(reply, &QNetworkReply::finished, this, &RestCall::stopTimeoutTimers);
        connect(reply, &QNetworkReply::downloadProgress, this, &RestCall::onDownloadProgress);
        // Qt holds back progress reports that come sooner than 100 ms after
        // the last one, so a first piece arriving at once and then a stall
        // would never start the progress timer: every arrival counts too.
        connect(reply, &QIODevice::readyRead, this, [this] {
            // The total of -1 means unknown, so this path can never complete the call by received
            // == total. The count is raised to at least 1 because onDownloadProgress ignores zero.
            if (reply_)
                onDownloadProgress(qMax<qint64>(1, reply_->bytesAvailable()), -1);
        });
    }
    state = RestCallWaiting;
    // This timer covers the whole answer and is not restarted by progress. With a limit of 0 it
    // does not run.
    const int limit = timerMs("rest.timeout.secs");
    if (limit > 0)
        responseTimer_.start(limit);
}

void RestCall::onTimeout()
{
    stopTimeoutTimers();
    // A call whose session has gone, or that never had one, is left as it is.
    if (!student)
        return;
    // Status and error are filled in only while source is empty; otherwise the values already
    // there stay. A completed call with an empty source is not turned into a timeout.
    if (source.isEmpty()) {
        if (state == RestCallComplete)
            return;
        if (state == RestCallWaiting) {
            Status = 478;
            error = "No response from server.";
        } else {
            Status = 479;
            error = "Unknown timeout error";
        }
    }
    // The state must change before abort, which can emit signals at once: onDownloadProgress then
    // sees the timeout and leaves the call alone.
    state = RestCallTimedOut;
    if (reply_ && reply_->isRunning())
        reply_->abort();
}

void RestCall::stopTimeoutTimers()
{
    responseTimer_.stop();
    progressTimer_.stop();
}

void RestCall::onDownloadProgress(qint64 received, qint64 total)
{
    // A timed-out call stays so: the abort itself reports the bytes held.
    if (received <= 0 || state == RestCallTimedOut || state == RestCallTooLarge)
        return;
    // An answer past the bound is refused as it arrives, before it is held
    // whole (the window stays responsive; nothing is read into memory).
    const qint64 bound = maxResponseBytes();
    // Three measures are needed: the bytes reported, the length announced and the bytes waiting
    // unread. With the default bound, an announced length of 20000000 is refused at the first
    // piece.
    if (received > bound || total > bound || (reply_ && reply_->bytesAvailable() > bound)) {
        stopTimeoutTimers();
        state = RestCallTooLarge;
        if (reply_ && reply_->isRunning())
            reply_->abort();
        return;
    }
    // An answer of unknown length reports -1 as its total and is therefore not completed here.
    if (received == total && state != RestCallTimedOut) {
        stopTimeoutTimers();
        state = RestCallComplete;
        return;
    }
    state = RestCallWaiting;
    // A running timer restarts with the interval it has; the setting is read only when the timer
    // is idle. Until the first bytes arrive, only the response timer runs.
    if (progressTimer_.isActive()) {
        progressTimer_.start();
        return;
    }
    const int limit = timerMs("rest.timeout.secs.progress");
    if (limit > 0)
        progressTimer_.start(limit);
}

void RestCall::forgetReply(const QNetworkReply* reply)
{
    // The comparison keeps the end of an older reply from clearing the pointer to a newer one.
    if (reply == reply_)
        reply_ = nullptr;
}

} // namespace nuvelo
