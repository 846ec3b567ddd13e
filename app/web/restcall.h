// RestCall: one request of a lab page to the REST server and everything
// that happens to it: what the page asked for (path, verb, body, parameters,
// callback id), how it fared (status, response, error texts, the network
// layer's error), when it was sent, and two single-shot timers that end a
// request taking too long ("rest.timeout.secs" for the whole answer,
// "rest.timeout.secs.progress" for the pause between two pieces of it).
//
// Its XML form ("RestCall") is what stored calls are written as and what the
// REST event log records.
//
// Ownership: a call has no parent; whoever holds it last deletes it (the user
// session after answering, unless its stored calls keep it). The call owns
// its reply in flight and deletes it later. The bridge is held by QPointer:
// a page may go while its call is still out. Main thread only.
#pragma once

#include "app/web/student.h"
#include "toolkit/text/kelstring.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>

class QNetworkReply;
class kelXMLElement;

namespace nuvelo {

class HtmlQtBridge;

enum RestCallState { RestCallNew = 0, RestCallWaiting = 2, RestCallComplete = 3, RestCallTimedOut = 9, RestCallTooLarge = 10 };

class RestCall : public QObject
{
    Q_OBJECT

public:
    explicit RestCall(HtmlQtBridge* bridge);
    ~RestCall() override;

    // A new element (the caller owns it); "Response" only with withResponse.
    kelXMLElement* toXML(bool withResponse) const;
    kelString toXMLText(bool withResponse) const;
    // A call read from its XML text for the bridge, or null when the text
    // does not parse or holds no "RestCall".
    static RestCall* fromXML(const kelString& text, HtmlQtBridge* bridge);

    void setReply(QNetworkReply* reply);
    QNetworkReply* getReply() const { return reply_; }
    // Forgets the reply and deletes it later.
    void releaseReply();

    // A parameter as a boolean: JSON true, or a text beginning T/t/Y/y.
    bool paramFlag(const char* name) const;
    bool isSuccess() const { return Status >= 200 && Status <= 299; }
    // Whether a page asked and no longer shows the document that did.
    bool pageHasGone() const;
    // The largest answer taken ("rest.max.response.bytes", 16 MB unless set):
    // a longer one is aborted while it arrives and answered 413.
    static qint64 maxResponseBytes();

    QPointer<HtmlQtBridge> bridge;
    // The document of the page that asked (its bridge's serial when the call
    // was made; 0 for a call no page made): only it is answered, and a call
    // whose page has gone is not sent again.
    quint64 document = 0;
    QPointer<Student> student;
    kelString Path;
    kelString Verb;
    kelString Body;
    kelString Callback;
    kelString ContentType;
    QMap<QString, QVariant> Params;
    int32_t attempts = 0;
    int32_t Status = -1;
    kelString Response;
    kelString source;
    kelString error;
    kelString sentToken;
    // Set once the call has waited for a token renewal: refused again, it
    // fails with the server's answer instead of renewing once more.
    bool renewed = false;
    bool sendFlag = false;
    bool NoRetry = false;
    bool NoAuth = false;
    int32_t state = RestCallNew;
    int32_t QtError = -1;
    kelString QtErrorString;
    QDateTime Timestamp;
    kelString Id;
    kelString afterCallback;

public Q_SLOTS:
    void onTimeout();
    void stopTimeoutTimers();
    void onDownloadProgress(qint64 received, qint64 total);
    void forgetReply(const QNetworkReply* reply);

private:
    QNetworkReply* reply_ = nullptr;
    QTimer responseTimer_;
    QTimer progressTimer_;
};

} // namespace nuvelo
