/*
 * Turns requests from pages into operations on the user sessions. Each service reads its arguments
 * from the BridgeRequest and, where it needs a session, takes the primary one; forward can use the
 * shared session without a user instead. Work that ends later is marked with answerLater before it
 * is handed to the session along with the callback id.
 */
#include "app/web/restservices.h"

#include "app/web/bridgeservices.h"
#include "app/web/contextmacros.h"
#include "app/web/htmlqtbridge.h"
#include "app/web/restcall.h"
#include "app/web/student.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace nuvelo {

// Made at first use, with empty name and password, and kept until the process ends. All calls
// marked noAuth share it.
Student* HtmlQtBridge::noAuthStudent()
{
    static Student* student = new Student(kelString(), kelString());
    return student;
}

namespace RestServices {

void login(BridgeRequest& request)
{
    // Unless the page asks to add a user, everybody is logged out before the new login begins.
    if (!request.flag("addUser"))
        Student::logoutUsers("all_users");
    request.answerLater();
    Student::loginUser(request.text("user"), request.text("pass"), request.callbackId, request.bridge);
}

void logout(BridgeRequest& request)
{
    Student::logoutUsers(request.flag("keepPrimary") ? "all_except_primary" : "all_users");
    request.answer(200, kelString());
}

// The RestCall made here passes to the session in sendRestCall; on the paths that return earlier
// it must be deleted here.
void forward(BridgeRequest& request)
{
    auto* call = new RestCall(request.bridge);
    // Expanded once, with the macros of the document that asked: a retry, a
    // renewal or a wait for another call sends the same address.
    call->Path = ContextMacros::expand(request.bridge, request.document, request.pagePath);
    call->Verb = request.method;
    call->ContentType = request.contentType;
    call->Callback = request.callbackId;
    // The values keep their JSON types, so RestCall::paramFlag can still tell a true boolean from
    // a text.
    call->Params = request.args.toVariantMap();
    call->Body = request.body;
    call->NoAuth = request.flag("noAuth");
    call->afterCallback = request.text("executeOnCallback");
    Student* session = call->NoAuth ? HtmlQtBridge::noAuthStudent() : Student::primaryStudent();
    // For a cancel the new call serves only to choose the session, with or without a user, and is
    // never sent.
    if (request.method == "cancel") {
        if (session)
            session->cancelRestCalls(request.bridge);
        delete call;
        return;
    }
    // Only calls that need a user can get here, since noAuthStudent always returns a session.
    if (!session) {
        delete call;
        request.error(481, "No user");
        return;
    }
    request.answerLater();
    session->sendRestCall(call);
}

void failedRequests(BridgeRequest& request)
{
    Student* primary = Student::primaryStudent();
    if (!primary) {
        request.noUser();
        return;
    }
    if (request.method == "delete") {
        // Several ids may come in one text, and blanks around the commas do no harm: "a1, b2"
        // removes a1 and b2.
        for (const kelString& id : kelString::split(request.text("restId"), ','))
            primary->removeCall(id.trimmed());
        return;
    }
    if (request.method != "get") {
        request.unsupportedMethod();
        return;
    }
    // forward stores paths with their macros already expanded, so the filter needs the same
    // treatment to be comparable with them.
    const kelString pathFilter = ContextMacros::expand(request.bridge, request.document, request.text("pathFilter"));
    QJsonArray list;
    for (const RestCall* call : primary->findCalls(request.text("verbFilter"), pathFilter, "failed")) {
        QJsonObject item{{"restId", call->Id.toQString()},
                         {"timestamp", call->Timestamp.toString(Qt::ISODate)},
                         {"path", call->Path.toQString()},
                         {"verb", call->Verb.toQString()},
                         {"status", QString::number(call->Status)}};
        // A body is listed only when it parses as a JSON array or object; an empty or plain text
        // body is left out of the item.
        const QJsonDocument body = QJsonDocument::fromJson(call->Body);
        if (body.isArray())
            item.insert("body", body.array());
        else if (body.isObject())
            item.insert("body", body.object());
        list.append(item);
    }
    QVariantMap props{{"path", "/FailedRestRequests"}};
    // The answer goes straight to the bridge because it carries extra properties, so the request
    // is marked settled by hand.
    request.settled = true;
    request.bridge->handleCallback(request.document, 200, kelString(QJsonDocument(list).toJson(QJsonDocument::Compact)),
                                   kelString(), request.callbackId, props);
}

void resubmitRequest(BridgeRequest& request)
{
    Student* primary = Student::primaryStudent();
    if (!primary) {
        request.noUser();
        return;
    }
    if (request.method != "put") {
        request.unsupportedMethod();
        return;
    }
    const kelString id = request.text("restId");
    request.answerLater();
    // A false result is answered here with status 0; otherwise the callback id has gone to the
    // session along with the bridge and document.
    if (!primary->resubmitCall(id, request.bridge, request.document, request.callbackId, request.args))
        request.error(0, "No REST call with ID: " + id);
}

// Does nothing when there is no primary user.
void clearConditionalCalls(BridgeRequest&)
{
    if (Student* primary = Student::primaryStudent())
        primary->clearConditionalCalls();
}

} // namespace RestServices

} // namespace nuvelo
