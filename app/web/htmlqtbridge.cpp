/*
 * Carries requests from a page to the services and their answers back as script. clientService
 * checks the page and its arguments, stamps the request with the current document serial and
 * dispatches it. The service later passes that serial to handleCallback, which drops the answer if
 * the document has changed, screens it for secrets and has settlePagePromise write the line the
 * view runs. A static registry of living bridges lets code that kept only a pointer and a serial
 * ask showsDocument before it touches the bridge.
 */
#include "app/web/htmlqtbridge.h"

#include "app/web/bridgeservices.h"
#include "app/web/htmlview.h"
#include "app/web/pageaccess.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/kelliveinstances.h"
#include "toolkit/data/kelproperty.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

namespace nuvelo {

namespace {
const char* const kWithheld = "Answer withheld: it holds a secret";

using LiveBridges = kelLiveInstances<HtmlQtBridge>;

} // namespace

HtmlQtBridge::HtmlQtBridge(HtmlView* view) : QObject(nullptr), Broadcaster(3), view_(view)
{
    LiveBridges::join(this);
}

HtmlQtBridge::~HtmlQtBridge()
{
    // From here on isLive and showsDocument answer false for this pointer, so a late answer can
    // find out without reading the object.
    LiveBridges::leave(this);
}

kelString HtmlQtBridge::getJavaScriptListener(const kelString& event) const
{
    const auto found = listeners_.find(event);
    return found == listeners_.end() ? kelString() : found->second;
}

void HtmlQtBridge::setJavaScriptListener(const kelString& event, const kelString& function)
{
    // Only the writing side lower-cases the event. getJavaScriptListener looks the text up as
    // given, so its caller must lower-case it first, as HtmlView::handleEvent does.
    listeners_[event.toLower()] = function;
}

void HtmlQtBridge::beginDocument()
{
    ++document_;
}

bool HtmlQtBridge::showsDocument(const HtmlQtBridge* bridge, quint64 document)
{
    // isLive must come first: it only looks the pointer up, while the second test reads the object
    // and needs it alive.
    return isLive(bridge) && bridge->document_ == document;
}

std::vector<HtmlQtBridge*> HtmlQtBridge::allBridges()
{
    return LiveBridges::all();
}

bool HtmlQtBridge::isLive(const HtmlQtBridge* bridge)
{
    return LiveBridges::contains(bridge);
}

void HtmlQtBridge::clientService(const QString& method, const QString& path, const QString& argsJson,
                                 const QString& body)
{
    if (!view_)
        return;
    if (!view_->showsTrustedPage()) {
        // One line per document: a page that keeps asking does not flood the log.
        if (refusedDocument_ != document_) {
            refusedDocument_ = document_;
            qWarning("Refused page request %s from untrusted page: %s (further requests of this page are "
                     "refused silently)",
                     qPrintable(path), view_->currentUrl().constData());
        }
        return;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(argsJson.toUtf8(), &parseError);
    // Missing arguments, an empty object and valid JSON that is no object, such as [1], end here
    // without a log line; only text that fails to parse is logged. The page's promise is not
    // settled in any of these cases.
    if (!document.isObject() || document.object().isEmpty()) {
        if (!argsJson.isEmpty() && parseError.error != QJsonParseError::NoError)
            qWarning("Ignored page request %s: its arguments are not JSON (%s)", qPrintable(path),
                     qPrintable(parseError.errorString()));
        return;
    }

    BridgeRequest request;
    request.bridge = this;
    // The serial is copied now, because the view may have begun another document by the time the
    // service answers.
    request.document = document_;
    request.args = document.object();
    request.pagePath = kelString::fromQString(path);
    request.path = request.pagePath.toLower();
    request.method = kelString::fromQString(method).toLower();
    request.body = kelString::fromQString(body);
    request.callbackId = request.text("callbackId");
    request.contentType = request.text("contentType");
    request.props.insert("path", path);
    request.props.insert("showResponseInAlert", request.flag("showResponseInAlert"));
    BridgeServices::dispatch(request);
}

void HtmlQtBridge::handleCallback(quint64 document, int respCode, const kelString& response,
                                  const kelString& error, const kelString& callbackId, QVariantMap& props,
                                  int qtErrorCode, const kelString& qtErrorString)
{
    if (callbackId.isEmpty() || document != document_)
        return;
    if (!props.contains("timestamp"))
        props.insert("timestamp",
                     QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    bool resolve = respCode >= 200 && respCode <= 299;
    // A failed answer keeps its own text where it has one: a 404 with a body rejects with that
    // body. An empty body, or any 503, is replaced by the error object.
    kelString payload = response;
    if (!resolve && (response.isEmpty() || respCode == 503))
        payload = errorObjectText(respCode, error, qtErrorCode, qtErrorString);
    // Whatever chain of holders, settings, storage or servers produced it, no
    // answer carries a secret to a page.
    if (PageAccess::revealsSecret(payload) || PageAccess::revealsSecret(error)) {
        qWarning("Withheld an answer for %s: it holds a secret",
                 qPrintable(props.value("path").toString()));
        resolve = false;
        payload = errorObjectText(403, kWithheld, -1, kelString());
    }
    const kelString script = settlePagePromise(callbackId, resolve, payload, props);
    if (!view_)
        return;
    if (kelString::fromQString(props.value("showResponseInAlert").toString()).toBool())
        kelTools::alert("Html View", "Sending to html view:\n\n" + script);
    view_->runJavaScript(script);
}

kelString HtmlQtBridge::scriptLiteral(const QJsonValue& value)
{
    // A lone value is written inside an array, then unwrapped.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For the value "a" the text is ["a"], five bytes, and mid(1, 3) leaves the quoted a. This
    // needs the compact form, since the indented one puts line breaks inside the brackets.
    text = text.mid(1, text.size() - 2);
    // JSON allows these two separators unescaped in a string, but older JavaScript engines read
    // them as line ends, which would break the literal. The search is for their UTF-8 bytes.
    text.replace("\xE2\x80\xA8", "\\u2028");
    text.replace("\xE2\x80\xA9", "\\u2029");
    return kelString(text);
}

kelString HtmlQtBridge::errorObjectText(int code, const kelString& error, int qtErrorCode,
                                        const kelString& qtErrorString)
{
    QJsonObject object{{"code", code}, {"error", error.toQString()}};
    if (qtErrorCode >= 0) {
        object.insert("qtCode", QString::number(qtErrorCode));
        object.insert("qtError", qtErrorString.toQString());
    }
    return kelString(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

kelString HtmlQtBridge::settlePagePromise(const kelString& callbackId, bool resolve,
                                          const kelString& payload, const QVariantMap& props)
{
    // For id 7 and payload ok the script begins nuvelo.clientBridge.queue["7"].resolve("ok". The
    // payload is bound as a string, so an answer that is JSON reaches the page as text.
    kelString script = "nuvelo.clientBridge.queue[" + scriptLiteral(callbackId.toQString()) + "]." +
                       (resolve ? "resolve" : "reject") + "(" + scriptLiteral(payload.toQString());
    if (!kelProperty::getBoolProperty("deferred.callback.single.arg"))
        script += "," + scriptLiteral(QJsonObject::fromVariantMap(props));
    script += ");";
    return script;
}

} // namespace nuvelo
