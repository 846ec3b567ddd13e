// kelNetworkUtils: the application's HTTP utility and network check.
//
// A QNetworkAccessManager that sends requests described by a verb code, a
// URL text, a raw header list ("Name=value;Name=value") and a body, can wait
// for one in a local event loop with a time limit, records the SSL errors of
// its replies (SSL errors are never ignored: such a reply fails and its
// waited form reports 409), and follows the user's proxy settings, again
// whenever "ProxySettingsChanged" is broadcast.
//
// There is one process-wide instance (made on first use, never deleted) and
// any number of others: every user session owns one. An instance is used only
// on the thread it belongs to. Threads other than the main thread (the cloud
// transfers) take their own instance from forCurrentThread(); it follows the
// application-wide proxy, since settings and events belong to the main thread.
//
// sendAndWait runs a local event loop, so callers must expect re-entry:
// timers, other replies and page requests are handled while it waits. When
// its limit passes first it aborts and deletes the reply, so a late finish
// never reaches anyone.
//
// Network checks (isNetworkAvailable) run one configurable probe; the method
// texts are read once per process. The macOS proxy-discovery probe is off on
// this platform (always false), and "tcp_chilkat" uses a plain QTcpSocket.
#pragma once

#include "app/web/outbounddoor.h"
#include "toolkit/events/listener.h"
#include "toolkit/text/kelstring.h"

#include <QNetworkAccessManager>
#include <QSslError>

#include <map>

class QNetworkReply;

namespace nuvelo {

class kelNetworkUtils : public QNetworkAccessManager, public Listener
{
    Q_OBJECT

public:
    enum RequestVerbCode { VerbGet = 0, VerbPost = 1, VerbPut = 2, VerbDelete = 3, VerbHead = 5 };

    static constexpr const char* kProxyChangedEvent = "ProxySettingsChanged";

    kelNetworkUtils();
    ~kelNetworkUtils() override;

    static kelNetworkUtils* instance();
    // The shared instance on the main thread; on any other thread an instance
    // of that thread, made on first use and deleted when the thread ends.
    static kelNetworkUtils* forCurrentThread();

    // The new reply (owned by the caller), or null for an unsupported verb
    // code or a request the outbound door refuses (a secret in its address,
    // headers or body; the body passes with one only as the program's own
    // credentials).
    QNetworkReply* sendRequest(int verb, const kelString& url, const kelString& headers,
                               const kelString& body, OutboundDoor::Body kind = OutboundDoor::Body::Content);

    // Sends and waits at most limitMs: the HTTP status (0 when none came in
    // time, the verb is unsupported or the request was refused; 409 with an
    // empty body after SSL errors). response gets the body read so far; every
    // name of responseHeaders gets that raw header's value ("" when absent).
    int sendAndWait(int verb, const kelString& url, int limitMs, const kelString& headers,
                    const kelString& body, QByteArray* response = nullptr,
                    std::map<kelString, kelString>* responseHeaders = nullptr,
                    OutboundDoor::Body kind = OutboundDoor::Body::Content);

    // The recorded SSL-error text of a reply ("" when none); the record goes.
    kelString takeSslErrors(QNetworkReply* reply);

    // The proxy settings on a manager, or application-wide for none.
    static void applyProxySettings(QNetworkAccessManager* manager);
    // Applies them application-wide and tells every instance.
    static void updateProxySettings();

    void handleEvent(kelEvent event, Broadcaster* sender) override;

    // Network checks.
    struct ProbeMethod
    {
        kelString method; // lower-cased
        kelString target;
        kelString host;
        int port = 80;
        int limitMs = 1000;
    };
    static ProbeMethod parseProbeMethod(const kelString& text);
    bool isNetworkAvailable();
    // Runs the probe a method text names (what isNetworkAvailable does with
    // the configured text).
    bool runProbe(const kelString& methodText);
    static bool isProxyAutoDiscoveryOn();
    bool checkSocketConnect(const kelString& method, const kelString& host, int port, int limitMs);
    bool checkKitSocket(const kelString& host, int port, int limitMs);
    bool checkGetRequest(const kelString& host, int limitMs);
    // Only a host name or an IP address is handed to the ping program.
    bool checkPing(const kelString& target, int limitMs);
    static bool isHostNameOrAddress(const kelString& target);

public Q_SLOTS:
    void onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

private:
    // followSettings false: no proxy settings read and no event listened to.
    explicit kelNetworkUtils(bool followSettings);

    std::map<QNetworkReply*, kelString> sslErrors_;
};

} // namespace nuvelo
