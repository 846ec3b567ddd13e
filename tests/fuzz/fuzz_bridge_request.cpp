// The services a lab page asks for through its bridge: the input's first
// line says whether a user is logged in ("user": an offline user, whose REST
// calls are answered from stored calls or with status 0; anything else: no
// user), then come the method, the path and the arguments' JSON text, each on
// a line of its own, and the body is the rest. The request is built as the
// bridge builds it from a trusted page and served through a detached bridge
// (which answers nothing); the events that answers and downloads post are
// then delivered.
#include "app/web/bridgeservices.h"
#include "app/web/htmlqtbridge.h"
#include "app/web/student.h"

#include "tests/fuzz/appfuzz.h"

#include <QJsonDocument>

namespace {

// The offline user, let in from the credentials file it wrote at its first
// login.
void logInOfflineUser()
{
    if (nuvelo::Student::primaryStudent())
        return;
    auto* user = new nuvelo::Student("fuzzer", "pw");
    if (!nuvelo::Student::addStudent(user)) {
        delete user;
        return;
    }
    user->setUserId("7", nullptr);
    static const bool saved = user->saveLocalCredentials();
    (void)saved;
    user->checkLocalCredentials(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    appfuzz::setUp();
    static nuvelo::HtmlQtBridge* bridge = new nuvelo::HtmlQtBridge(nullptr);
    const kelString text = fuzzText(data, size);
    kelStringVector parts;
    int from = 0;
    for (int i = 0; i < 4; ++i) {
        const int end = text.indexOf('\n', from);
        parts.push_back(end < 0 ? text.mid(from) : text.mid(from, end - from));
        from = end < 0 ? text.size() : end + 1;
    }
    const kelString body = text.mid(from);

    if (parts[0].trimmed() == "user")
        logInOfflineUser();
    else
        nuvelo::Student::logoutUsers("all_users");

    const QJsonDocument document = QJsonDocument::fromJson(parts[3]);
    if (!document.isObject() || document.object().isEmpty())
        return 0;
    nuvelo::BridgeRequest request;
    request.bridge = bridge;
    request.args = document.object();
    request.pagePath = parts[2];
    request.path = request.pagePath.toLower();
    request.method = parts[1].toLower();
    request.body = body;
    request.callbackId = request.text("callbackId");
    request.contentType = request.text("contentType");
    request.props.insert("path", parts[2].toQString());
    request.props.insert("showResponseInAlert", request.flag("showResponseInAlert"));
    nuvelo::BridgeServices::dispatch(request);
    appfuzz::finishInput();
    return 0;
}
