/*
 * Lets the cloud tests drive an object store and the identity host in front of it. The first get()
 * reads the fixture's name=value file and sets the CA certificate and network check for the whole
 * process; useClient() then points RackspaceTask at the identity host. Control requests configure
 * that host, reset it and read its log, while storeRequest() talks to the store directly with a
 * token that storeToken() fetches and keeps. These go through the blocking request(), but
 * putObject() writes to a socket itself.
 */
#include "tests/app/web/cloudsupport.h"

#include "app/web/rackspacetask.h"
#include "toolkit/data/kelproperty.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <gtest/gtest.h>

namespace cloudtest {

namespace {

struct Answer
{
    int status = 0;
    QByteArray body;
    std::map<QByteArray, QByteArray> headers;
};

// Waits in a local event loop, so other events of this thread run meanwhile. After ten seconds
// without an answer it returns status 0, which callers treat as failure.
Answer request(const QByteArray& verb, const QString& url, const std::map<QByteArray, QByteArray>& headers,
               const QByteArray& body)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request{QUrl(url, QUrl::StrictMode)};
    for (const auto& header : headers)
        request.setRawHeader(header.first, header.second);
    // An empty PUT or POST still states its length, as 0.
    if (!body.isEmpty() || verb == "PUT" || verb == "POST")
        request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    // Declared after the manager, its parent, so that it is destroyed first and not deleted twice.
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, verb, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    // Names are stored in lower case so that lookups such as x-auth-token work however the server
    // spells them.
    for (const QNetworkReply::RawHeaderPair& pair : reply->rawHeaderPairs())
        answer.headers[pair.first.toLower()] = pair.second;
    return answer;
}

} // namespace

// Loading is tried again at each call until it succeeds. A failure marks the running test as
// failed but still returns the store, without values.
ObjectStore& ObjectStore::get()
{
    static ObjectStore store;
    if (!store.ready_ && !store.load())
        ADD_FAILURE() << "the object store fixture is not running (NUVELO_OBJECT_STORE_ENV)";
    return store;
}

bool ObjectStore::load()
{
    QFile file(qEnvironmentVariable("NUVELO_OBJECT_STORE_ENV"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Splits at the first equals sign, so A=b=c gives A the value b=c. Lines without a name
        // are skipped.
        const int equals = line.indexOf('=');
        if (equals > 0)
            values_[QString(line.left(equals))] = QString(line.mid(equals + 1));
    }
    ready_ = !value("IDENTITY_HOST").isEmpty() && !value("SWIFT_STORAGE_URL").isEmpty();
    if (!ready_)
        return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromPath(value("IDENTITY_CA")));
    QSslConfiguration::setDefaultConfiguration(configuration);
    // The network check (its method is read once per process) asks the store.
    const QUrl swift(value("SWIFT_URL"));
    kelProperty::setProperty("network.check.default",
                             kelString::fromQString(QString("tcp,127.0.0.1:%1,1000").arg(swift.port())));
    return true;
}

QString ObjectStore::value(const QString& name) const
{
    const auto found = values_.find(name);
    return found == values_.end() ? QString() : found->second;
}

void ObjectStore::useClient()
{
    kelProperty::setProperty(nuvelo::RackspaceTask::kIdentityHostSetting, kelString::fromQString(identityHost()));
    kelProperty::setProperty(nuvelo::RackspaceTask::kUserSetting, kelString::fromQString(value("IDENTITY_USER")));
    kelProperty::setProperty(nuvelo::RackspaceTask::kApiKeySetting, kelString::fromQString(value("IDENTITY_KEY")));
    // Login data shared from an earlier test would otherwise outlive the change of settings.
    nuvelo::RackspaceTask::clearSharedAuthInfo();
    resetShim();
}

bool ObjectStore::configure(const QJsonObject& config)
{
    return request("POST", "https://" + identityHost() + "/_control/config", {},
                   QJsonDocument(config).toJson(QJsonDocument::Compact))
               .status == 200;
}

bool ObjectStore::resetShim()
{
    return request("POST", "https://" + identityHost() + "/_control/reset", {}, "{}").status == 200;
}

// A failed request also gives an empty array, which looks the same as an empty log.
QJsonArray ObjectStore::requestLog()
{
    return QJsonDocument::fromJson(request("GET", "https://" + identityHost() + "/_control/log", {}, {}).body)
        .array();
}

// Asks again every 50 ms for about three seconds. The last log is returned even when nothing
// matched, so the caller must check it.
QJsonArray ObjectStore::waitForLog(const std::function<bool(const QJsonObject&)>& match)
{
    QElapsedTimer clock;
    clock.start();
    QJsonArray log;
    while (clock.elapsed() < 3000) {
        log = requestLog();
        for (const QJsonValue& entry : log) {
            if (match(entry.toObject()))
                return log;
        }
        QThread::msleep(50);
    }
    return log;
}

// A null path counts requests to any path; an empty but non-null one is compared like the rest.
int ObjectStore::count(const QJsonArray& log, const QString& source, const QString& method, const QString& path)
{
    int n = 0;
    for (const QJsonValue& entry : log) {
        const QJsonObject object = entry.toObject();
        if (object.value("source").toString() == source && object.value("method").toString() == method
            && (path.isNull() || object.value("path").toString() == path))
            ++n;
    }
    return n;
}

QByteArray ObjectStore::storeToken()
{
    // A failed login leaves the token empty, so the next call tries again.
    if (token_.isEmpty()) {
        const Answer answer = request("GET", swiftUrl() + "/auth/v1.0",
                                      {{"X-Auth-User", value("SWIFT_USER").toUtf8()},
                                       {"X-Auth-Key", value("SWIFT_KEY").toUtf8()}},
                                      {});
        const auto found = answer.headers.find("x-auth-token");
        if (found != answer.headers.end())
            token_ = found->second;
    }
    return token_;
}

// The path must start with a slash and be percent-encoded already. The store's token replaces one
// given in the headers.
int ObjectStore::storeRequest(const QByteArray& verb, const QString& path,
                              const std::map<QByteArray, QByteArray>& headers, const QByteArray& body,
                              QByteArray* answer, std::map<QByteArray, QByteArray>* answerHeaders)
{
    std::map<QByteArray, QByteArray> all = headers;
    all["X-Auth-Token"] = storeToken();
    Answer got = request(verb, storageUrl() + path, all, body);
    if (answer)
        *answer = got.body;
    if (answerHeaders)
        *answerHeaders = got.headers;
    return got.status;
}

bool ObjectStore::makeContainer(const QString& name, bool publicRead)
{
    const QString path = "/" + QString(QUrl::toPercentEncoding(name));
    QByteArray listing;
    // A container that doesn't exist yet isn't answered with 200, and there is nothing to empty.
    if (storeRequest("GET", path + "?format=json", {}, {}, &listing) == 200) {
        for (const QJsonValue& entry : QJsonDocument::fromJson(listing).array()) {
            const QByteArray object = entry.toObject().value("name").toString().toUtf8();
            // Segments are encoded one by one to keep the slashes: "a b/c" becomes a%20b/c.
            QList<QByteArray> segments = object.split('/');
            for (QByteArray& segment : segments)
                segment = segment.toPercentEncoding();
            storeRequest("DELETE", path + "/" + QString(segments.join('/')));
        }
    }
    std::map<QByteArray, QByteArray> headers;
    if (publicRead)
        headers["X-Container-Read"] = ".r:*,.rlistings";
    else
        headers["X-Remove-Container-Read"] = "x";
    // Swift answers 201 for a new container and 202 for one that was there already.
    const int status = storeRequest("PUT", path, headers);
    return status == 201 || status == 202;
}

// The object name goes out exactly as the caller encoded it, with no URL class to rewrite it; the
// container name is encoded here.
bool ObjectStore::putObject(const QString& container, const QString& encodedName, const QByteArray& data)
{
    const QUrl store(storageUrl());
    QTcpSocket socket;
    socket.connectToHost(store.host(), quint16(store.port()));
    if (!socket.waitForConnected(5000))
        return false;
    const QByteArray target = store.path().toUtf8() + "/" + QUrl::toPercentEncoding(container) + "/" + encodedName.toUtf8();
    // With HTTP/1.0 the server closes the connection after answering, which ends the read loop
    // below without its five-second wait.
    socket.write("PUT " + target + " HTTP/1.0\r\nX-Auth-Token: " + storeToken() +
                 "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(data.size()) + "\r\n\r\n" +
                 data);
    QByteArray answer;
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer.startsWith("HTTP/1.1 201") || answer.startsWith("HTTP/1.0 201");
}

} // namespace cloudtest
