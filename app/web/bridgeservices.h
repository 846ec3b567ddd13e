// BridgeServices: the services a lab page can ask for through its bridge,
// as one table from (lower-cased) path to handler. A new service is a new
// row; a path no row names is answered 400 "Undefined client service: ".
//
// A handler reads its arguments from the request's JSON object and answers
// through the request (answer / error), or marks it answered later (a user
// session or a download answers it). A request with a callback id always
// settles: one that a handler neither answered nor handed on is answered 200
// with an empty response. Main thread only.
#pragma once

#include "toolkit/base/kelkindtable.h"
#include "toolkit/text/kelstring.h"

#include <QJsonObject>
#include <QVariantMap>

namespace nuvelo {

class HtmlQtBridge;

// One page request while it is being served.
struct BridgeRequest
{
    HtmlQtBridge* bridge = nullptr;
    quint64 document = 0; // the serial of the document that asked
    kelString method;   // lower-cased
    kelString path;     // lower-cased
    kelString pagePath; // as the page sent it
    kelString callbackId;
    kelString contentType;
    kelString body;
    QJsonObject args;
    QVariantMap props;

    // A JSON string member as text ("" for any other type or none).
    kelString text(const char* key) const;
    // A JSON boolean member (false for any other type or none).
    bool flag(const char* key) const;
    // A member counted true when it is JSON true or a text beginning with
    // T, t, Y or y.
    bool flagText(const char* key) const;

    void answer(int code, const kelString& response);
    void error(int code, const kelString& errorText);
    // A refusal that carries a response as well as its error text.
    void answerWithError(int code, const kelString& response, const kelString& errorText);
    // The page is answered later by whoever took the request on.
    void answerLater() { handedOn = true; }
    // The two answers every service gives alike.
    void unsupportedMethod() { error(405, "Unsupported method: " + method); }
    void noUser() { error(400, "No user"); }

    bool settled = false;
    bool handedOn = false;
};

namespace BridgeServices {

using Handler = void (*)(BridgeRequest& request);

const kelKindTable<Handler>& table();

// Serves the request: the row of its path, else the 400 answer.
void dispatch(BridgeRequest& request);

// Whether a text is a dotted identifier ("app.onEvent"), the only form a
// page listener's function name may take.
bool isDottedIdentifier(const kelString& name);

} // namespace BridgeServices

} // namespace nuvelo
