// The network utility against the stand-in server: raw header lists, verb
// codes, waiting with a limit, SSL errors, proxy settings, and the probes of
// the network check.
#include "app/web/networkutils.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"

#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>

#include <gtest/gtest.h>

using nuvelo::kelNetworkUtils;
using resttest::RestServer;

namespace {

// Long enough for a loaded machine: these limits catch hangs, they time nothing.
constexpr int kAnswerLimitMs = 20000;

// RestServer hands out its addresses as QString while kelNetworkUtils takes kelString; converting
// the base first makes the path that each test appends part of a kelString too.
kelString url(const QString& text)
{
    return kelString::fromQString(text);
}

// The server object is shared by the tests and keeps its log and scripts between them, so each
// test starts by resetting it. The manager under test is a plain member, and GoogleTest builds a
// new fixture per test, so no reply or recorded SSL error carries over.
class NetworkUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = &RestServer::get();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // server that still holds another test's scripts.
        ASSERT_TRUE(server->control("reset"));
    }

    // Empty when nothing reached the server, so that a lost request fails the
    // checks instead of reading past the log.
    QJsonObject lastRequest()
    {
        // The last entry is the request just made because the tests ask only after sendAndWait has
        // returned.
        const QJsonArray log = server->requestLog();
        return log.isEmpty() ? QJsonObject() : log.last().toObject();
    }

    RestServer* server = nullptr;
    kelNetworkUtils net;
};

TEST_F(NetworkUtilsTest, HeaderListsAndVerbCodes)
{
    QByteArray body;
    // The header list is split at semicolons and each entry at its first equals sign: "X-Eq=a=b"
    // becomes the name X-Eq with the value a=b, "X-Empty=" is sent with an empty value, and
    // "NoEquals" is dropped without spoiling its neighbours.
    const int status = net.sendAndWait(kelNetworkUtils::VerbPost, url(server->httpUrl()) + "/restservices/h", kAnswerLimitMs,
                                       "Accept=text/xml;X-Empty=;NoEquals;X-Eq=a=b", "", &body);
    EXPECT_EQ(status, 200);
    const QJsonObject headers = lastRequest().value("headers").toObject();
    EXPECT_EQ(headers.value("Accept").toString(), "text/xml");
    // Presence is checked apart from the value, since Qt's value() gives an empty string for a
    // missing key as well.
    EXPECT_TRUE(headers.contains("X-Empty"));
    EXPECT_EQ(headers.value("X-Empty").toString(), "");
    EXPECT_FALSE(headers.contains("NoEquals"));
    EXPECT_EQ(headers.value("X-Eq").toString(), "a=b");
    // A POST without a body must still state its length, so that a server does not wait for one.
    EXPECT_EQ(headers.value("Content-Length").toString(), "0");
    EXPECT_EQ(QJsonDocument::fromJson(body).object().value("method").toString(), "POST");

    // DELETE with a body carries it; HEAD and PUT go as named.
    EXPECT_EQ(net.sendAndWait(kelNetworkUtils::VerbDelete, url(server->httpUrl()) + "/restservices/d", kAnswerLimitMs, "", "[1,2]"), 200);
    EXPECT_EQ(lastRequest().value("body").toString(), "[1,2]");
    EXPECT_EQ(lastRequest().value("method").toString(), "DELETE");
    EXPECT_EQ(net.sendAndWait(kelNetworkUtils::VerbPut, url(server->httpUrl()) + "/restservices/p", kAnswerLimitMs, "", "x"), 200);
    EXPECT_EQ(lastRequest().value("headers").toObject().value("Content-Length").toString(), "1");
    EXPECT_EQ(net.sendAndWait(kelNetworkUtils::VerbHead, url(server->httpUrl()) + "/restservices/h", kAnswerLimitMs, "", ""), 200);
    EXPECT_EQ(lastRequest().value("method").toString(), "HEAD");

    // 4 is no verb code: sendRequest gives no reply object, sendAndWait gives status 0, and the
    // unchanged log length shows that neither of them reached the server.
    const int before = server->requestLog().size();
    EXPECT_EQ(net.sendRequest(4, url(server->httpUrl()) + "/restservices/x", "", ""), nullptr);
    EXPECT_EQ(net.sendAndWait(4, url(server->httpUrl()) + "/restservices/x", 1000, "", ""), 0);
    EXPECT_EQ(server->requestLog().size(), before);

    // Response headers by name, "" when absent.
    std::map<kelString, kelString> wanted{{"Content-Type", ""}, {"X-None", "old"}};
    // The map works both ways: its keys name the headers wanted and its values are overwritten.
    // X-None starts as "old" so that an entry merely left alone would fail the check.
    net.sendAndWait(kelNetworkUtils::VerbGet, url(server->httpUrl()) + "/restservices/g", kAnswerLimitMs, "", "", nullptr, &wanted);
    EXPECT_EQ(wanted["Content-Type"], "application/json");
    EXPECT_EQ(wanted["X-None"], "");
}

TEST_F(NetworkUtilsTest, ATimeLimitAbortsTheRequestAndNothingFinishesLater)
{
    // The scripted reply stays silent, so only the 300 ms limit can end the wait.
    server->script("/restservices/slow", "GET", {QJsonObject{{"silent", true}}});
    int finishedLater = 0;
    // Filled beforehand to show that a request that timed out empties the caller's buffer.
    QByteArray body = "stale";
    EXPECT_EQ(net.sendAndWait(kelNetworkUtils::VerbGet, url(server->httpUrl()) + "/restservices/slow", 300, "", "", &body), 0);
    EXPECT_TRUE(body.isEmpty());
    QObject counting; // ends the connection with the test, before the manager goes
    // Connected only after sendAndWait has returned, so the count holds nothing but signals that
    // come after the abort.
    QObject::connect(&net, &QNetworkAccessManager::finished, &counting, [&](QNetworkReply*) { ++finishedLater; });
    // The condition cannot become true, so this spends the full 700 ms, more than twice the
    // request's limit, in which a late finish would show.
    webtest::waitUntil([] { return false; }, 700);
    EXPECT_EQ(finishedLater, 0);
}

TEST_F(NetworkUtilsTest, SslErrorsGive409AndATrustedCaWorks)
{
    QByteArray body;
    // A certificate that fails the check is reported as status 409, which sets it apart from the 0
    // of a timeout or an unknown verb.
    EXPECT_EQ(net.sendAndWait(kelNetworkUtils::VerbGet, url(server->untrustedUrl()) + "/restservices/s", kAnswerLimitMs, "", "", &body),
              409);
    EXPECT_TRUE(body.isEmpty());
    // The same manager and buffer are used again, so this also shows that an earlier SSL failure
    // does not stick.
    EXPECT_EQ(net.sendAndWait(kelNetworkUtils::VerbGet, url(server->httpsUrl()) + "/restservices/s", kAnswerLimitMs, "", "", &body), 200);
    EXPECT_FALSE(body.isEmpty());

    // A manager may go while a reply whose SSL errors it recorded is still its child.
    auto* owner = new kelNetworkUtils;
    // QPointer turns null when its object is destroyed, which lets the test look at the reply
    // after its owner is gone.
    QPointer<QNetworkReply> reply =
        owner->sendRequest(kelNetworkUtils::VerbGet, url(server->untrustedUrl()) + "/restservices/s", "", "");
    ASSERT_TRUE(webtest::waitUntil([&] { return reply->isFinished(); }, kAnswerLimitMs));
    // Asked for only once the reply has finished, when the errors of the handshake have been
    // recorded.
    EXPECT_FALSE(owner->takeSslErrors(reply).isEmpty());
    delete owner;
    EXPECT_TRUE(reply.isNull());
}

TEST_F(NetworkUtilsTest, ProxySettingsAreFollowedByEveryInstance)
{
    kelProperty::setProperty("proxy.enabled", "true");
    kelProperty::setProperty("proxy.host", "");
    // The properties take effect through this static call. Enabling the proxy without naming a
    // host still means no proxy.
    kelNetworkUtils::updateProxySettings();
    EXPECT_EQ(net.proxy().type(), QNetworkProxy::NoProxy);

    // Made while no proxy is in force, so both managers can learn the new host only from the next
    // static update.
    kelNetworkUtils other;
    kelProperty::setProperty("proxy.host", "proxy.school.example");
    kelProperty::setProperty("proxy.port", "3128");
    kelProperty::setProperty("proxy.user", "teacher");
    kelNetworkUtils::updateProxySettings();
    for (kelNetworkUtils* manager : {&net, &other}) {
        EXPECT_EQ(manager->proxy().type(), QNetworkProxy::HttpProxy);
        EXPECT_EQ(manager->proxy().hostName(), "proxy.school.example");
        EXPECT_EQ(manager->proxy().port(), 3128);
        EXPECT_EQ(manager->proxy().user(), ""); // a user without a password is not used
    }
    kelProperty::setProperty("proxy.password", "secret");
    kelNetworkUtils::updateProxySettings();
    EXPECT_EQ(other.proxy().user(), "teacher");

    // Properties outlive the test. They are emptied and then applied once more; without the second
    // step later managers could still be sent through a host that does not exist.
    for (const char* name : {"proxy.enabled", "proxy.host", "proxy.port", "proxy.user", "proxy.password"})
        kelProperty::setProperty(name, "");
    kelNetworkUtils::updateProxySettings();
    EXPECT_EQ(net.proxy().type(), QNetworkProxy::NoProxy);
}

TEST_F(NetworkUtilsTest, ProbeTable)
{
    // A bare method name gets the defaults: port 80 and a limit of 1000 ms.
    const kelNetworkUtils::ProbeMethod qt = kelNetworkUtils::parseProbeMethod("qt");
    EXPECT_EQ(qt.method, "qt");
    EXPECT_EQ(qt.target, "");
    EXPECT_EQ(qt.port, 80);
    EXPECT_EQ(qt.limitMs, 1000);
    // The full form is method,host:port,limit, with the method's name put in lower case:
    // "TCP,example.org:443,250" gives tcp, example.org, 443 and 250.
    const kelNetworkUtils::ProbeMethod tcp = kelNetworkUtils::parseProbeMethod("TCP,example.org:443,250");
    EXPECT_EQ(tcp.method, "tcp");
    EXPECT_EQ(tcp.host, "example.org");
    EXPECT_EQ(tcp.port, 443);
    EXPECT_EQ(tcp.limitMs, 250);

    const QString port = QString::number(server->httpPort());
    struct Case
    {
        QString method;
        bool expected;
    };
    // Qt marks networkAccessible() as deprecated, hence the silenced warning. The "qt" row expects
    // whatever Qt reports on this machine, not a fixed answer.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const bool accessible = net.networkAccessible() == QNetworkAccessManager::Accessible;
    QT_WARNING_POP
    const Case cases[] = {
        {"qt", accessible},
        {"tcp,127.0.0.1:" + port, true},
        {"tcp,127.0.0.1:" + QString::number(resttest::closedPort()) + ",500", false},
        {"tcp_chilkat,127.0.0.1:" + port, true},
        {"icmp,127.0.0.1", false},
        {"udp,127.0.0.1:9,500", true},
        {"ping,127.0.0.1,3000", true},
        {"ping,10.255.255.1,1000", false}, // unreachable (or no answer)
        {"ping,-f,1000", false},
        {"ping,127.0.0.1 -f,1000", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(net.runProbe(c.method.toUtf8()), c.expected) << c.method.toStdString();
    // A target that begins with a dash could be taken for an option by a command-line ping, so it
    // does not count as a host. "::1" shows that IPv6 addresses pass.
    EXPECT_FALSE(kelNetworkUtils::isHostNameOrAddress("-f"));
    EXPECT_TRUE(kelNetworkUtils::isHostNameOrAddress("www.example.org"));
    EXPECT_TRUE(kelNetworkUtils::isHostNameOrAddress("::1"));

    kelProperty::setProperty("dev.mode", "true");
    // With dev.mode on, the outcome of a probe is also left in the LastNetworkCheck data holder.
    // Only the beginning is compared, as the measured time differs from run to run.
    net.runProbe("icmp");
    EXPECT_TRUE(kelDataHolder::getDataHolderValue("LastNetworkCheck", "")
                    .startsWith("Network check method: icmp, result: false, time(ms): "));
    kelProperty::setProperty("dev.mode", "");
}

} // namespace
