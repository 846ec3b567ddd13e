// HtmlQtBridge: the object a lab page reaches as "kelHtmlObject" on its web
// channel. The page calls clientService(method, path, argsJson, body); the
// service of the path (BridgeServices) answers at once or later, and every
// answer goes through handleCallback, which settles the page's promise
// nuvelo.clientBridge.queue[id] by running one line of script in the page.
//
// Values are bound into that script, never pasted: the callback id, the
// payload and the props are written as JSON literals (U+2028 and U+2029
// escaped too), so a payload reaches the page exactly, line breaks
// included, and no answer text can end the literal and run as script.
//
// Requests are answered only while the view shows a trusted page (a file
// inside the labs folders, or qrc:); from any other page they are refused
// and logged, and their promise never settles.
//
// Answers belong to the document that asked: the view starts a new document
// serial at every load, a request takes the serial of the document that
// sent it, and an answer (however late: a slow REST call, a download) is
// delivered only while that document is still shown.
//
// Ownership: the view creates its bridge and deletes it with itself; the
// bridge never owns the view (null for a detached bridge, which answers
// nothing). The registry of live bridges lets late answers find out whether
// their page is still there. Main thread only.
#pragma once

#include "toolkit/events/broadcaster.h"
#include "toolkit/text/kelstring.h"

#include <QObject>
#include <QVariantMap>

#include <map>
#include <vector>

class QJsonValue;

namespace nuvelo {

class HtmlView;
class Student;

class HtmlQtBridge : public QObject, public Broadcaster
{
    Q_OBJECT

public:
    explicit HtmlQtBridge(HtmlView* view);
    ~HtmlQtBridge() override;

    HtmlView* getView() const { return view_; }

    // The serial of the document shown now (never 0); the view starts a
    // new one at every load.
    quint64 documentSerial() const { return document_; }
    void beginDocument();
    // Back to the document shown before a load that never replaced it (a
    // navigation the view refused).
    void resumeDocument(quint64 document) { document_ = document; }
    // Whether the bridge still lives and shows the document of that serial.
    static bool showsDocument(const HtmlQtBridge* bridge, quint64 document);

    // The page function registered for a (lower-cased) event, "" when none.
    kelString getJavaScriptListener(const kelString& event) const;
    void setJavaScriptListener(const kelString& event, const kelString& function);

    static std::vector<HtmlQtBridge*> allBridges();
    static bool isLive(const HtmlQtBridge* bridge);

    // The session of calls marked "noAuth": one user without name or
    // password, made on first use and kept for the process (restservices.cpp).
    static Student* noAuthStudent();

    // The script that settles the page's promise for callbackId.
    static kelString settlePagePromise(const kelString& callbackId, bool resolve,
                                       const kelString& payload, const QVariantMap& props);
    // A value as a script literal: its JSON text with U+2028/U+2029 escaped.
    static kelString scriptLiteral(const QJsonValue& value);
    // The rejection payload of an answer without a text (or with code 503).
    static kelString errorObjectText(int code, const kelString& error, int qtErrorCode,
                                     const kelString& qtErrorString);

    // Answers one request of the document of that serial: resolves for 200
    // to 299, else rejects. Nothing for an empty callback id, nor once the
    // view has moved on to another document. props receives "timestamp"
    // when it lacks one. (A plain method, not a slot, so pages cannot call
    // it over the channel.)
    void handleCallback(quint64 document, int respCode, const kelString& response, const kelString& error,
                        const kelString& callbackId, QVariantMap& props, int qtErrorCode = -1,
                        const kelString& qtErrorString = kelString());

public Q_SLOTS:
    // What a page calls. argsJson must hold a non-empty JSON object, else
    // nothing is done.
    void clientService(const QString& method, const QString& path, const QString& argsJson = QString(),
                       const QString& body = QString());

private:
    HtmlView* view_;
    quint64 document_ = 1;
    quint64 refusedDocument_ = 0; // the last document whose refusal was logged
    std::map<kelString, kelString> listeners_;
};

} // namespace nuvelo
