/*
 * Sends HTTP requests through a network manager that fits the calling thread, keeps proxy settings
 * current and probes whether the network is up. sendRequest() asks OutboundDoor before anything
 * leaves; sendAndWait() builds on it and blocks in a local event loop through waitFor(), as most
 * of the probes do. SSL errors are recorded per reply by onSslErrors() and collected by
 * sendAndWait(). A proxy change reaches the managers that listen for it as a broadcast. Since
 * other events run while a call waits, objects may change or vanish in the meantime.
 */
#include "app/web/networkutils.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QThreadStorage>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>

#include <cstdio>

namespace nuvelo {

namespace {

const char* const kDefaultProbeHost = "www.google.com";

// Runs a local loop until `finish` is emitted or the limit passes; true when
// the signal came first.
template <typename Sender, typename Signal>
bool waitFor(Sender* sender, Signal signal, int limitMs)
{
    // A signal emitted before this call is missed and costs the whole limit, so callers whose
    // sender may already be done test its state first. Other events are handled while the loop
    // runs, so the sender itself may be deleted; the result is then false once the limit passes.
    // The connection ends with the loop, so a late signal can't touch these locals.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool signalled = false;
    QObject::connect(sender, signal, &loop, [&] {
        signalled = true;
        loop.quit();
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(limitMs);
    loop.exec();
    timer.stop();
    return signalled;
}

} // namespace

kelNetworkUtils::kelNetworkUtils() : kelNetworkUtils(true) {}

kelNetworkUtils::kelNetworkUtils(bool followSettings) : QNetworkAccessManager(nullptr), Listener(nullptr)
{
    connect(this, &QNetworkAccessManager::sslErrors, this, &kelNetworkUtils::onSslErrors);
    // A manager made this way sets no proxy of its own, which leaves it with Qt's application
    // proxy, the one updateProxySettings() sets.
    if (!followSettings)
        return;
    listenToEvent(kProxyChangedEvent, Broadcaster::kAllModels);
    applyProxySettings(this);
}

kelNetworkUtils::~kelNetworkUtils()
{
    // The base class deletes the replies still held only after this object's
    // members are gone, and a reply with SSL errors erases its record as it
    // goes: they go here, while the record still exists.
    const QList<QNetworkReply*> replies = findChildren<QNetworkReply*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(replies);
}

kelNetworkUtils* kelNetworkUtils::instance()
{
    // Never deleted, so the pointer stays valid until the process ends.
    static kelNetworkUtils* shared = new kelNetworkUtils();
    return shared;
}

kelNetworkUtils* kelNetworkUtils::forCurrentThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        return instance();
    // A QNetworkAccessManager may be used only from the thread it lives in, so each other thread
    // gets its own on first use. The storage owns it and deletes it when that thread ends.
    static QThreadStorage<kelNetworkUtils*> perThread;
    if (!perThread.hasLocalData())
        perThread.setLocalData(new kelNetworkUtils(false));
    return perThread.localData();
}

// Returns null when OutboundDoor refuses the request or the verb is unknown. Otherwise the caller
// has to dispose of the reply.
QNetworkReply* kelNetworkUtils::sendRequest(int verb, const kelString& url, const kelString& headers,
                                            const kelString& body, OutboundDoor::Body kind)
{
    instance();
    if (!OutboundDoor::admitsRequest("a request", url, headers, body, kind))
        return nullptr;
    QNetworkRequest request(QUrl(QString::fromUtf8(url), QUrl::TolerantMode));
    if (!headers.isEmpty()) {
        // Headers come as one text of name=value pairs. "A=b;C=d=e" sets A to "b" and C to "d=e",
        // since only the first equals sign splits. A part without one is skipped, and a value
        // can't contain a semicolon.
        for (const QByteArray& entry : static_cast<const QByteArray&>(headers).split(';')) {
            const int equals = entry.indexOf('=');
            if (equals < 0)
                continue;
            request.setRawHeader(entry.left(equals), entry.mid(equals + 1));
        }
    }
    const QByteArray length = QByteArray::number(body.size());
    switch (verb) {
    case VerbGet:
        return get(request);
    case VerbPost:
        request.setRawHeader("Content-Length", length);
        return post(request, body);
    case VerbPut:
        request.setRawHeader("Content-Length", length);
        return put(request, body);
    case VerbDelete:
        // deleteResource() takes no body, so a DELETE with one has to go as a custom request.
        if (body.isEmpty())
            return deleteResource(request);
        request.setRawHeader("Content-Length", length);
        return sendCustomRequest(request, "DELETE", body);
    case VerbHead:
        return head(request);
    default:
        return nullptr;
    }
}

// Returns the HTTP status, 409 for SSL errors, or 0 when the request was refused, got no status,
// timed out or lost its reply while waiting.
int kelNetworkUtils::sendAndWait(int verb, const kelString& url, int limitMs, const kelString& headers,
                                 const kelString& body, QByteArray* response,
                                 std::map<kelString, kelString>* responseHeaders, OutboundDoor::Body kind)
{
    QByteArray scratch;
    QByteArray& out = response ? *response : scratch;
    // Emptied first, so a refused request doesn't leave an earlier response in the caller's
    // buffer.
    out.clear();
    // Guarded because handlers running inside the wait may delete the reply; the pointer then
    // turns null and is tested after the wait.
    QPointer<QNetworkReply> reply = sendRequest(verb, url, headers, body, kind);
    if (!reply)
        return 0;
    const bool finished = reply->isFinished() || waitFor(reply.data(), &QNetworkReply::finished, limitMs);
    if (!reply)
        return 0;
    int status = 0;
    const kelString sslText = takeSslErrors(reply);
    // SSL errors outrank whatever else arrived: the body is dropped and the caller's header map
    // stays untouched.
    if (!sslText.isEmpty()) {
        out.clear();
        status = 409;
    } else {
        // Without a status line, as after a refused connection, the attribute is invalid and
        // toInt() gives 0.
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out = reply->readAll();
        if (responseHeaders) {
            // The caller's keys say which headers are wanted. One the response lacks gets an empty
            // value.
            for (auto& pair : *responseHeaders)
                pair.second = reply->rawHeader(pair.first);
        }
    }
    // On a timeout the status is 0 even if a 200 had already come in, so a partial body read above
    // can't pass for a full answer. SSL errors keep their 409.
    if (!finished) {
        // A late finish must reach nobody: the reply goes now.
        status = sslText.isEmpty() ? 0 : status;
        reply->abort();
    }
    // The abort's finished signal may already have taken the reply away.
    if (reply) {
        takeSslErrors(reply);
        reply->deleteLater();
    }
    return status;
}

// Only records the errors. They are not ignored here, so Qt goes on to fail the connection.
void kelNetworkUtils::onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    QStringList texts;
    for (const QSslError& error : errors)
        texts << error.errorString();
    // The record is keyed by the reply's address. It must go with the reply, or a later one at the
    // same address would inherit the errors. The signal can come more than once for a reply; while
    // a record stands, no second connection is made.
    if (sslErrors_.find(reply) == sslErrors_.end())
        connect(reply, &QObject::destroyed, this, [this, reply] { sslErrors_.erase(reply); });
    sslErrors_[reply] = kelString::fromQString(texts.join(", "));
}

kelString kelNetworkUtils::takeSslErrors(QNetworkReply* reply)
{
    const auto found = sslErrors_.find(reply);
    if (found == sslErrors_.end())
        return kelString();
    const kelString text = found->second;
    sslErrors_.erase(found);
    return text;
}

void kelNetworkUtils::applyProxySettings(QNetworkAccessManager* manager)
{
    // Starting from NoProxy means that switching the proxy off also clears one set earlier.
    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    const kelString host = kelProperty::getProperty("proxy.host");
    if (kelProperty::getBoolProperty("proxy.enabled") && !host.isEmpty()) {
        proxy = QNetworkProxy(QNetworkProxy::HttpProxy, host.toQString(),
                              quint16(kelProperty::getProperty("proxy.port").toInt()));
        const kelString user = kelProperty::getProperty("proxy.user");
        const kelString password = kelProperty::getProperty("proxy.password");
        // The login is set only when both parts are present.
        if (!user.isEmpty() && !password.isEmpty()) {
            proxy.setUser(user.toQString());
            proxy.setPassword(password.toQString());
        }
    }
    // Null stands for the application-wide proxy.
    if (manager)
        manager->setProxy(proxy);
    else
        QNetworkProxy::setApplicationProxy(proxy);
}

// Both steps are needed: a manager with its own proxy does not follow the application's, so the
// listening managers set theirs again in handleEvent().
void kelNetworkUtils::updateProxySettings()
{
    applyProxySettings(nullptr);
    Broadcaster::broadcastGlobal(kProxyChangedEvent, Broadcaster::kAllModels);
}

void kelNetworkUtils::handleEvent(kelEvent event, Broadcaster*)
{
    if (event.isEvent(kProxyChangedEvent))
        applyProxySettings(this);
}

// ---- Network checks ----

kelNetworkUtils::ProbeMethod kelNetworkUtils::parseProbeMethod(const kelString& text)
{
    // Reads "method,target,limit": "tcp,host:8080,500" gives method tcp, host "host", port 8080
    // and 500 ms. value() returns an empty field for a missing one, so "tcp,host" gets 1000 ms and
    // keeps the default port. target keeps the port text, while host goes without it.
    ProbeMethod probe;
    const QList<QByteArray> fields = static_cast<const QByteArray&>(text).split(',');
    probe.method = kelString(fields.value(0)).trimmed().toLower();
    probe.target = kelString(fields.value(1)).trimmed();
    const kelString limit = kelString(fields.value(2)).trimmed();
    probe.limitMs = limit.isEmpty() ? 1000 : limit.toInt();
    const int colon = probe.target.lastIndexOf(kelString(":"));
    probe.host = colon < 0 ? probe.target : probe.target.left(colon);
    if (colon >= 0)
        probe.port = probe.target.mid(colon + 1).toInt();
    return probe;
}

bool kelNetworkUtils::isProxyAutoDiscoveryOn()
{
    // Automatic proxy discovery is read from macOS 10.12 only.
    return false;
}

bool kelNetworkUtils::isNetworkAvailable()
{
    struct Methods
    {
        kelString defaultText, proxyText, discoveryText;
        bool discovery = false;
    };
    // The three probe texts are read once, at the first check; changing them later has no effect
    // until a restart. "proxy.enabled" is read on each call.
    static const Methods methods = [] {
        const kelString host = kDefaultProbeHost;
        Methods m;
        m.defaultText = kelProperty::getStringProperty("network.check.default", "tcp," + host + ",1000");
        m.proxyText = kelProperty::getStringProperty("network.check.proxy", "ping," + host + ",1000");
        m.discoveryText = kelProperty::getStringProperty("network.check.14911", "ping," + host + ",1000");
        m.discovery = isProxyAutoDiscoveryOn();
        return m;
    }();
    if (kelProperty::getBoolProperty("proxy.enabled"))
        return runProbe(methods.proxyText);
    return runProbe(methods.discovery ? methods.discoveryText : methods.defaultText);
}

bool kelNetworkUtils::runProbe(const kelString& methodText)
{
    using Probe = bool (*)(kelNetworkUtils&, const ProbeMethod&);
    // The table is static and shared, so its functions capture nothing and get the manager as an
    // argument.
    static const std::map<kelString, Probe> probes = {
        {"tcp", [](kelNetworkUtils& n, const ProbeMethod& p) { return n.checkSocketConnect(p.method, p.host, p.port, p.limitMs); }},
        {"udp", [](kelNetworkUtils& n, const ProbeMethod& p) { return n.checkSocketConnect(p.method, p.host, p.port, p.limitMs); }},
        {"tcp_chilkat", [](kelNetworkUtils& n, const ProbeMethod& p) { return n.checkKitSocket(p.host, p.port, p.limitMs); }},
        {"get", [](kelNetworkUtils& n, const ProbeMethod& p) { return n.checkGetRequest(p.host, p.limitMs); }},
        {"ping", [](kelNetworkUtils& n, const ProbeMethod& p) { return n.checkPing(p.target, p.limitMs); }},
        {"qt", [](kelNetworkUtils& n, const ProbeMethod&) {
             QT_WARNING_PUSH
             QT_WARNING_DISABLE_DEPRECATED
             return n.networkAccessible() == QNetworkAccessManager::Accessible;
             QT_WARNING_POP
         }},
    };
    const ProbeMethod probe = parseProbeMethod(methodText);
    QElapsedTimer clock;
    clock.start();
    const auto found = probes.find(probe.method);
    // An unknown method counts as a failed probe; the first test also keeps the end iterator from
    // being used.
    const bool result = found != probes.end() && found->second(*this, probe);
    if (kelProperty::getBoolProperty("dev.mode")) {
        const kelString line = "Network check method: " + probe.method + ", result: " +
                               (result ? "true" : "false") + ", time(ms): " +
                               kelString(QByteArray::number(clock.elapsed()));
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
        kelDataHolder::setDataHolderValue("LastNetworkCheck", line, "");
    }
    return result;
}

bool kelNetworkUtils::checkSocketConnect(const kelString& method, const kelString& host, int port,
                                         int limitMs)
{
    std::unique_ptr<QAbstractSocket> socket;
    if (method == "udp")
        socket = std::make_unique<QUdpSocket>();
    else
        socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(host.toQString(), quint16(port), QIODevice::ReadWrite,
                          QAbstractSocket::AnyIPProtocol);
    // If the socket is already connected the signal has passed, and waiting for it would use up
    // the whole limit.
    if (socket->state() != QAbstractSocket::ConnectedState)
        waitFor(socket.get(), &QAbstractSocket::connected, limitMs);
    // Must be read before abort(), which resets the state. For UDP, connecting exchanges no
    // packets, so success doesn't mean that the far end answered.
    const auto state = socket->state();
    socket->abort();
    return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::BoundState;
}

bool kelNetworkUtils::checkKitSocket(const kelString& host, int port, int limitMs)
{
    // The networking kit's plain socket is a TCP connection without TLS.
    QTcpSocket socket;
    socket.connectToHost(host.toQString(), quint16(port));
    // Blocks without an event loop, unlike waitFor(), so no other events are handled meanwhile.
    const bool connected = socket.waitForConnected(limitMs);
    if (connected) {
        socket.disconnectFromHost();
        // The result is settled by now; closing may add up to 500 ms to the caller's limit.
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(500);
    }
    return connected;
}

bool kelNetworkUtils::checkGetRequest(const kelString& host, int limitMs)
{
    std::unique_ptr<QNetworkReply> reply(
        get(QNetworkRequest(QUrl(QString("http://") + host.toQString(), QUrl::TolerantMode))));
    waitFor(reply.get(), &QIODevice::readyRead, limitMs);
    // Some body bytes within the limit are enough, whatever the status. An answer with an empty
    // body counts as none.
    const bool answered = reply->bytesAvailable() > 0;
    reply->abort();
    return answered;
}

bool kelNetworkUtils::isHostNameOrAddress(const kelString& target)
{
    if (QHostAddress().setAddress(target.toQString()))
        return true;
    // Dot-separated labels of 1 to 63 letters, digits and hyphens (1 + 61 + 1), with no hyphen at
    // either end, and optionally a final dot. checkPing() relies on this: a target such as "-f"
    // fails here and so can't be read by ping as an option.
    static const QRegularExpression hostName(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                       "(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    return target.size() <= 253 && hostName.match(target.toQString()).hasMatch();
}

bool kelNetworkUtils::checkPing(const kelString& target, int limitMs)
{
    if (!isHostNameOrAddress(target))
        return false;
    // Rounds up to whole seconds, with 1 as the least: 1000 gives 1, 1500 gives 2 and 0 gives 1.
    const int seconds = qMax(1, (limitMs + 999) / 1000);
    QProcess ping;
    ping.start("ping", {"-c", "1", "-W", QString::number(seconds), target.toQString()});
    if (!ping.waitForStarted(limitMs))
        return false;
    // A quick ping may have ended already, and its finished signal would then be missed.
    const bool finished = ping.state() == QProcess::NotRunning ||
                          waitFor(&ping, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), limitMs);
    if (!finished) {
        // Disconnected first so that the end caused by kill() reaches no handler; the short wait
        // then lets the process end before the QProcess object goes.
        ping.disconnect();
        ping.kill();
        ping.waitForFinished(500);
        return false;
    }
    // A crashed ping can also leave an exit code, so the kind of exit is tested first.
    return ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0;
}

} // namespace nuvelo
