#include "app/web/bridgeservices.h"

#include "app/actions/actionmanager.h"
#include "app/web/htmlqtbridge.h"
#include "app/web/htmlview.h"
#include "app/web/restservices.h"
#include "app/web/webstorageservices.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/views/kelviewable.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace nuvelo {

kelString BridgeRequest::text(const char* key) const
{
    const QJsonValue value = args.value(QLatin1String(key));
    return value.isString() ? kelString::fromQString(value.toString()) : kelString();
}

bool BridgeRequest::flag(const char* key) const
{
    return args.value(QLatin1String(key)).toBool(false);
}

bool BridgeRequest::flagText(const char* key) const
{
    const QJsonValue value = args.value(QLatin1String(key));
    if (value.isBool())
        return value.toBool();
    return text(key).toBool();
}

void BridgeRequest::answer(int code, const kelString& response)
{
    bridge->handleCallback(code, response, kelString(), callbackId, props);
}

void BridgeRequest::error(int code, const kelString& errorText)
{
    bridge->handleCallback(code, kelString(), errorText, callbackId, props);
}

namespace BridgeServices {

namespace {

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
    // The page origin lets the manager refuse the actions pages may not run.
    ActionManager* manager = ActionManager::existing();
    const int result =
        manager ? manager->performAction(action, nullptr, false, Action::Origin::Page) : 1;
    request.answer(result == 0 ? 200 : 385, action);
}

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
        kelViewable* named = kelViewable::findViewable(viewId);
        view = named && named->isType("HtmlView") ? dynamic_cast<HtmlView*>(named) : nullptr;
        if (!view) {
            request.error(400, "No HTML view with the ViewId: " + viewId);
            return;
        }
    }
    if (!view)
        return;
    const kelString event = request.text("event").toLower();
    view->listenToEvent(event, Broadcaster::kAllModels);
    view->getBridge()->setJavaScriptListener(event, function);
}

} // namespace

const kelKindTable<Handler>& table()
{
    static const kelKindTable<Handler> services(
        {
            {"/echo", echo},
            {"/login", RestServices::login},
            {"/logout", RestServices::logout},
            {RestServices::kRestPrefix, RestServices::forward},
            {"/clearconditionalrestcalls", RestServices::clearConditionalCalls},
            {"/failedrestrequests", RestServices::failedRequests},
            {"/resubmitrestrequest", RestServices::resubmitRequest},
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
    if (const Handler* handler = table().makerFor(rest ? kelString(RestServices::kRestPrefix) : request.path)) {
        (*handler)(request);
        return;
    }
    request.error(400, table().unknownMessage(request.pagePath));
}

bool isDottedIdentifier(const kelString& name)
{
    static const QRegularExpression identifier(
        QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*$"));
    return identifier.match(name.toQString()).hasMatch();
}

} // namespace BridgeServices

} // namespace nuvelo
