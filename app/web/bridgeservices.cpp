/*
 * Routes a page's request to the function that serves it and carries the answer back through the
 * bridge. The dispatcher looks the lower-cased path up in one static table and calls the handler
 * found there, which reads its arguments from the request's JSON object. Plain answers and errors
 * both end in answerWithError, which marks the request settled and calls the bridge. Once the
 * handler returns, the dispatcher reads the settled and handedOn flags, so a handler with nothing
 * to report may simply return.
 */
#include "app/web/bridgeservices.h"

#include "app/web/htmlqtbridge.h"
#include "app/web/htmlview.h"
#include "app/web/moduleservices.h"
#include "app/web/restservices.h"
#include "app/web/valueservices.h"
#include "app/web/webstorageservices.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/views/kelviewable.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace nuvelo {

// A wrong type and a missing member look alike to the caller: {"event": 5} reads as empty text,
// not as "5".
kelString BridgeRequest::text(const char* key) const
{
    const QJsonValue value = args.value(QLatin1String(key));
    return value.isString() ? kelString::fromQString(value.toString()) : kelString();
}

bool BridgeRequest::flag(const char* key) const
{
    return args.value(QLatin1String(key)).toBool(false);
}

// A JSON boolean decides at once and anything else goes through text(), so "yes" counts as true
// while the number 1 becomes empty text and counts as false.
bool BridgeRequest::flagText(const char* key) const
{
    const QJsonValue value = args.value(QLatin1String(key));
    if (value.isBool())
        return value.toBool();
    return text(key).toBool();
}

void BridgeRequest::answer(int code, const kelString& response)
{
    answerWithError(code, response, kelString());
}

void BridgeRequest::error(int code, const kelString& errorText)
{
    answerWithError(code, kelString(), errorText);
}

void BridgeRequest::answerWithError(int code, const kelString& response, const kelString& errorText)
{
    // Set before the bridge is called, so that whatever the callback sets off already finds the
    // request settled. Nothing here refuses a second call, so a handler must return once it has
    // answered.
    settled = true;
    bridge->handleCallback(document, code, response, errorText, callbackId, props);
}

namespace BridgeServices {

namespace {

// With base64 set, the text is encoded before the prefix is added: "hi" comes back as "you said:
// aGk=".
void echo(BridgeRequest& request)
{
    kelString string = request.text("string");
    if (request.flagText("base64"))
        string = kelString(string.toBase64());
    const QJsonObject answer{{"echoString", QString("you said: " + string.toQString())}};
    request.answer(200, kelString(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
}

void performAction(BridgeRequest& request)
{
    const kelString action = request.text("action");
    // The action comes from the bridge's own view, whatever view its text
    // names; the page origin lets the manager refuse the actions pages may
    // not run.
    HtmlView* view = request.bridge->getView();
    // A bridge without a view takes the value 1, so it gets the same 385 as an action that did not
    // return 0.
    const int result = view ? view->runPageAction(action, nullptr) : 1;
    request.answer(result == 0 ? 200 : 385, action);
}

// Checks the function name first, then picks the view: the bridge's own, or the one named by
// htmlView. It sends no answer of its own on success; dispatch then settles the request with 200.
void registerListener(BridgeRequest& request)
{
    const kelString function = request.text("callbackFunction");
    if (!isDottedIdentifier(function)) {
        request.error(400, "Invalid listener function name: " + function);
        return;
    }
    const kelString viewId = request.text("htmlView");
    HtmlView* view = request.bridge->getView();
    if (!viewId.isEmpty()) {
        view = kelViewable::findViewableAs<HtmlView>(viewId, "HtmlView");
        if (!view) {
            request.error(400, "No HTML view with the ViewId: " + viewId);
            return;
        }
    }
    if (!view)
        return;
    // Lower-cased once, so that the view's subscription and the listener entry on its bridge use
    // the same key. The listener goes to the chosen view's bridge, which need not be the one that
    // asked.
    const kelString event = request.text("event").toLower();
    view->listenToEvent(event, Broadcaster::kAllModels);
    view->getBridge()->setJavaScriptListener(event, function);
}

} // namespace

// Built on the first call and shared afterwards. Keys must be written in lower case, because
// dispatch looks up the lower-cased path; a key with a capital would never match.
const kelKindTable<Handler>& table()
{
    static const kelKindTable<Handler> services(
        {
            {"/expressionevaluator", ValueServices::evaluateExpression},
            {"evaluateexpression", ValueServices::evaluateExpression},
            {"/echo", echo},
            {"/localmodules", ModuleServices::localModules},
            {"/login", RestServices::login},
            {"/logout", RestServices::logout},
            {"/weblayerevent", ModuleServices::webLayerEvent},
            {RestServices::kRestPrefix, RestServices::forward},
            {"/textfile", ModuleServices::textFile},
            {"/clearconditionalrestcalls", RestServices::clearConditionalCalls},
            {"/downloadmodule", ModuleServices::downloadModule},
            {"/cancelmoduledownload", ModuleServices::cancelModuleDownload},
            {"/failedrestrequests", RestServices::failedRequests},
            {"/resubmitrestrequest", RestServices::resubmitRequest},
            {"/dataholdergroupvalues", ValueServices::dataHolderGroupValues},
            {"/dataholdervalues", ValueServices::dataHolderValues},
            {"/applicationsettings", ValueServices::applicationSettings},
            {"/dataholdervalue", ValueServices::dataHolderValue},
            {"/scenedata", ValueServices::sceneData},
            {"/setcontextmacro", ValueServices::setContextMacro},
            {"/clearcontextmacros", ValueServices::clearContextMacros},
            {"/modulequestions", ModuleServices::moduleQuestions},
            {"/performaction", performAction},
            {"/registerjavascriptlistener", registerListener},
            {"/webstoragemodulevalues", WebStorageServices::moduleValues},
            {"/webstoragevalues", WebStorageServices::values},
            {"/webstoragevalue", WebStorageServices::value},
            {"/clearwebstorage", WebStorageServices::clear},
        },
        "Undefined client service: %1");
    return services;
}

void dispatch(BridgeRequest& request)
{
    // Every REST path is served by the one row of its prefix.
    const bool rest = request.path.startsWith(RestServices::kRestPrefix);
    // A REST path is looked up by its prefix alone, while the request keeps its full path for the
    // handler.
    if (const Handler* handler = table().makerFor(rest ? kelString(RestServices::kRestPrefix) : request.path)) {
        (*handler)(request);
        if (!request.settled && !request.handedOn)
            request.answer(200, kelString());
        return;
    }
    // Quotes the path as the page sent it, not the lower-cased one used for the lookup.
    request.error(400, table().unknownMessage(request.pagePath));
}

// Names joined by single dots match, such as "app.onEvent"; "app..x", "1a" and "f(1)" do not.
bool isDottedIdentifier(const kelString& name)
{
    static const QRegularExpression identifier(
        QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*$"));
    return identifier.match(name.toQString()).hasMatch();
}

} // namespace BridgeServices

} // namespace nuvelo
