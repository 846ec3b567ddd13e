// The services a lab page asks for through its bridge: the input's first
// line says whether a user is logged in ("user": an offline user, whose REST
// calls are answered from stored calls or with status 0; anything else: no
// user), then come the method, the path and the arguments' JSON text, each on
// a line of its own, and the body is the rest. A line "----" ends a request
// and starts the next one of the same page (a macro, then a REST call). Each
// request is built as the bridge builds it from a trusted page and served
// through a detached bridge (which answers nothing); the events that answers
// and downloads post are then delivered.
#include "app/web/bridgeservices.h"
#include "app/web/htmlqtbridge.h"
#include "app/web/networkutils.h"
#include "app/web/student.h"

#include "tests/fuzz/appfuzz.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPasswordDigestor>
#include <QPointer>

namespace {

// The offline user's credentials file, written once with a single round of
// the key derivation the file names: the password check of every login of
// "fuzzer" (the harness's, and an input's "/login") then costs one hash
// under the sanitizers instead of a hundred thousand.
bool writeQuickCredentials()
{
    const QByteArray salt(16, 's');
    const QJsonObject record{
        {"id", "7"},
        {"salt", QString::fromLatin1(salt.toBase64())},
        {"rounds", 1},
        {"verifier", QString::fromLatin1(
                         QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "pw", salt, 1, 32).toBase64())}};
    return appfuzz::writeBytes(nuvelo::Student::credentialsPath("fuzzer"),
                               QJsonDocument(record).toJson(QJsonDocument::Compact));
}

// The offline user, logged in once: an input without a user takes it out of
// the list, and the next input with one puts it back. Only a logout by an
// input ends it.
QPointer<nuvelo::Student>& offlineUser()
{
    static QPointer<nuvelo::Student> user;
    return user;
}

void useOfflineUser()
{
    if (nuvelo::Student::primaryStudent())
        return;
    nuvelo::Student* kept = offlineUser();
    if (kept && !kept->isDoomed() && nuvelo::Student::addStudent(kept))
        return;
    auto* user = new nuvelo::Student("fuzzer", "pw");
    if (!nuvelo::Student::addStudent(user)) {
        delete user;
        return;
    }
    user->checkLocalCredentials(nullptr);
    offlineUser() = user;
}

void useNoUser()
{
    if (nuvelo::Student* kept = offlineUser())
        nuvelo::Student::takeStudent(kept);
    nuvelo::Student::logoutUsers("all_users");
}

// One request: the method, the path and the arguments' JSON text a line
// each, the body the rest. Arguments that are no JSON object ask nothing,
// as at the bridge.
void serve(nuvelo::HtmlQtBridge* bridge, const kelString& text)
{
    kelStringVector parts;
    int from = 0;
    for (int i = 0; i < 3; ++i) {
        const int end = text.indexOf('\n', from);
        parts.push_back(end < 0 ? text.mid(from) : text.mid(from, end - from));
        from = end < 0 ? text.size() : end + 1;
    }
    const QJsonDocument document = QJsonDocument::fromJson(parts[2]);
    if (!document.isObject() || document.object().isEmpty())
        return;
    nuvelo::BridgeRequest request;
    request.bridge = bridge;
    request.document = bridge->documentSerial();
    request.args = document.object();
    request.pagePath = parts[1];
    request.path = request.pagePath.toLower();
    request.method = parts[0].toLower();
    request.body = text.mid(from);
    request.callbackId = request.text("callbackId");
    request.contentType = request.text("contentType");
    request.props.insert("path", parts[1].toQString());
    request.props.insert("showResponseInAlert", request.flag("showResponseInAlert"));
    nuvelo::BridgeServices::dispatch(request);
}

// The REST calls an input sent end before the next input begins (every
// server is a closed port, so they end at once): none is left connecting
// while the process ends.
void awaitReplies()
{
    auto running = [] {
        for (const nuvelo::Student* user : nuvelo::Student::students())
            for (const QNetworkReply* reply : user->manager()->findChildren<QNetworkReply*>())
                if (reply->isRunning())
                    return true;
        for (const QNetworkReply* reply :
             nuvelo::HtmlQtBridge::noAuthStudent()->manager()->findChildren<QNetworkReply*>())
            if (reply->isRunning())
                return true;
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    while (running() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    appfuzz::setUp();
    static nuvelo::HtmlQtBridge* bridge = new nuvelo::HtmlQtBridge(nullptr);
    static const bool credentials = writeQuickCredentials();
    (void)credentials;
    kelString line;
    kelString rest;
    if (!appfuzz::firstLine(data, size, &line, &rest))
        line = fuzzText(data, size).trimmed();
    if (line == "user")
        useOfflineUser();
    else
        useNoUser();
    // Every input is a page of its own: what one page set (its context
    // macros) is not there for the next.
    bridge->beginDocument();
    for (;;) {
        kelString after;
        const kelString request = appfuzz::splitAtLine(rest, "----", &after);
        if (after == rest) {
            serve(bridge, rest);
            break;
        }
        serve(bridge, request);
        rest = after;
    }
    awaitReplies();
    appfuzz::finishInput();
    return 0;
}
