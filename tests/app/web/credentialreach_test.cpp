// Where the user's credential may go, tried the way a hostile lab page
// would: context macros that try to move the REST address to another host,
// a content type that tries to add headers, and a secret dressed in an
// encoding. A second loopback server stands where an attacker's would; it
// must never see a connection, let alone a request or the user's token.
#include "app/web/contextmacros.h"
#include "app/web/outbounddoor.h"
#include "app/web/restcall.h"
#include "app/web/student.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

using nuvelo::Student;
using resttest::RestPage;
using resttest::RestServer;

namespace {

// A loopback server that only records: every connection and every byte
// sent to it. Had a request come, it would have been answered 200.
class Witness
{
public:
    // Port 0 lets the system pick a free port, which port() can report once listen() has run.
    // Connections are counted when they are accepted, so one that sends nothing shows up too.
    Witness()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting connections, so the loop
            // takes them until none is left.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                    received += socket->readAll();
                    // A complete answer lets a misdirected call end as a normal success, so the
                    // counters reveal it and not a timeout.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
                });
            }
        });
    }
    int port() const { return server_.serverPort(); }
    QString hostPort() const { return "127.0.0.1:" + QString::number(port()); }

    int connections = 0;
    QByteArray received;

private:
    // Declared last and therefore destroyed first, together with the sockets it owns, so their
    // handlers cannot touch the counters after those are gone.
    QTcpServer server_;
};

// Each test starts with a page whose user is logged in and with the server's log marked, so the
// login's own requests are not taken for the test's.
class CredentialReachTest : public resttest::PageTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because the login below needs its page. The server is reset
        // before the login, as a later reset would make it forget the token.
        PageTest::SetUp();
        ASSERT_TRUE(RestServer::get().control("reset"));
        ASSERT_TRUE(resttest::logInFromPage(*page, "alice", "pw", true));
        markLog();
    }

    // Data holders are reached through static calls and not through the page, so macros left in
    // this group could still act in a later test.
    void TearDown() override { kelDataHolder::deleteGroup("ContextMacroGroup"); }

    // From here on the requests the REST server sees are new (a reset of
    // the server would forget the user's token too).
    void markLog() { mark = RestServer::get().requestLog().size(); }
    // Fetches the whole log again on each call and returns the entries from the mark onward. This
    // relies on the log only growing: after a server reset the mark would lie beyond its end and
    // nothing would be returned.
    QJsonArray newRequests() const
    {
        QJsonArray fresh;
        const QJsonArray log = RestServer::get().requestLog();
        for (int i = mark; i < log.size(); ++i)
            fresh.append(log.at(i));
        return fresh;
    }
    // The paths of the new requests.
    QStringList seenPaths() const
    {
        QStringList paths;
        for (const QJsonValue& entry : newRequests())
            paths << entry.toObject().value("path").toString();
        return paths;
    }

    // Read from the student on each call, so it is the token in use at that moment.
    static QString token() { return Student::primaryStudent()->getToken().toQString(); }

    // Length of the server's log at the last markLog(), which is the index of the first new entry.
    int mark = 0;
};

TEST_F(CredentialReachTest, NoContextMacroTakesTheCallOrTheTokenToAnotherHost)
{
    Witness witness;
    const QString other = witness.hostPort();
    struct Attack
    {
        const char* name;
        QString macro;
        QString value;
        QString path;
    };
    // Pasted as plain text behind the server's address, "@" plus another host turns the real
    // server into user info and the other host into the target. The last row needs no host at all:
    // a "1" placed before the path would turn port 443 into 4431. The macro names differ in how
    // much of the path they cover, from a single slash to the whole path.
    const std::vector<Attack> attacks = {
        {"user info before the page's host, named as the REST prefix", "/restservices/",
         "@" + other + "/restservices/", "/restservices/echo"},
        {"user info, named as the call's own prefix", "/restservices/echo", "@" + other + "/echo",
         "/restservices/echo"},
        {"user info, named as the prefix without its slash", "/restservices", "@" + other + "/restservices",
         "/restservices/echo"},
        {"user info, named as every slash", "/", "@" + other + "/", "/restservices/echo"},
        {"user info, named as the first letters", "/rest", "@" + other + "/rest", "/restservices/echo"},
        {"user info inside a segment", "{h}", "@" + other + "/", "/restservices/{h}echo"},
        {"user info as the first segment", "restservices", "@" + other, "/restservices/echo"},
        {"a network path", "/restservices/", "//" + other + "/restservices/", "/restservices/echo"},
        {"a network path in backslashes", "/restservices/", "\\\\" + other + "\\restservices/",
         "/restservices/echo"},
        {"percent-encoded user info", "/restservices/", "%40" + other + "/restservices/", "/restservices/echo"},
        {"a full address", "/restservices/", "http://" + other + "/restservices/", "/restservices/echo"},
        {"a full address inside a segment", "{h}", "http://" + other + "/x", "/restservices/{h}"},
        {"digits that lengthen the port", "/restservices/", "1/restservices/", "/restservices/echo"},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        // The witness is shared by all cases, so each one compares with the counts from before it
        // and a failure is charged to the right row.
        const int connectionsBefore = witness.connections;
        const int receivedBefore = witness.received.size();
        // Removes the previous row's macro, which could otherwise act on this row's path as well.
        ask("GET", "/clearcontextmacros");
        ask("GET", "/setcontextmacro", {{"name", attack.macro}, {"value", attack.value}});
        const QJsonObject answer = ask("GET", attack.path);
        // Resolved or rejected are both fine here, but the page must get an answer.
        EXPECT_FALSE(answer.value("state").toString().isEmpty());
        EXPECT_EQ(witness.connections, connectionsBefore);
        EXPECT_EQ(witness.received.size(), receivedBefore) << witness.received.mid(receivedBefore).constData();
    }
    EXPECT_FALSE(witness.received.contains(token().toUtf8()));
    // What the page's calls did reach stayed on the REST server, each call
    // inside the segments the page wrote.
    for (const QString& path : seenPaths()) {
        // A value's own slashes and "@" must arrive percent-encoded, so neither a double slash nor
        // a bare "@" may appear in a path.
        EXPECT_FALSE(path.contains("//")) << path.toStdString();
        EXPECT_FALSE(path.contains("@")) << path.toStdString();
    }
    // The positive counterpart to the loop above, which would also pass on an empty list: for
    // "/restservices/{h}echo" the value was inserted, encoded, and stayed within its segment.
    EXPECT_TRUE(seenPaths().contains("/restservices/" + QUrl::toPercentEncoding("@" + other + "/") + "echo"))
        << seenPaths().join(" ").toStdString();
}

TEST_F(CredentialReachTest, AStoredCallSentAgainGoesOnlyToTheServerAndAnswersThePageThatSendsIt)
{
    // Two failed writes, kept to be sent again.
    ASSERT_TRUE(RestServer::get().script("/restservices/work/save", "POST",
                                         {QJsonObject{{"status", 500}, {"reason", "Server Trouble"}},
                                          QJsonObject{{"status", 500}, {"reason", "Server Trouble"}}}));
    QStringList ids;
    for (const char* body : {R"({"answer": 1})", R"({"answer": 2})"}) {
        // The size of the list numbers the callbacks: save0, then save1.
        const QString id = "save" + QString::number(ids.size());
        page->call("POST", "/restservices/work/save", {{"callbackId", id}}, body);
        const QJsonObject answer = page->answer(id);
        ASSERT_EQ(answer.value("state").toString(), "rejected");
        // A rejected write still tells the page the id under which it was kept, and that id is
        // what a resend asks for.
        ids << answer.value("props").toObject().value("restId").toString();
    }

    // The next page sends the first again and is answered.
    page->reload();
    QJsonObject again = ask("PUT", "/resubmitrestrequest", {{"restId", ids[0]}});
    EXPECT_EQ(again.value("state").toString(), "resolved") << QJsonDocument(again).toJson().constData();

    // The second's stored address was changed on disk to lead elsewhere
    // (the file's cipher keeps out casual readers only).
    Witness witness;
    // Points to the student's own stored call, so the change to Path below is what the resend will
    // read. The test must not delete it.
    nuvelo::RestCall* stored = Student::primaryStudent()->findCallById(kelString::fromQString(ids[1]), false);
    ASSERT_NE(stored, nullptr);
    stored->Path = kelString::fromQString("@" + witness.hostPort() + "/restservices/work/save");
    webtest::LogCapture log;
    again = ask("PUT", "/resubmitrestrequest", {{"restId", ids[1]}});
    EXPECT_EQ(again.value("state").toString(), "rejected");
    // Compared as parsed objects, so the order of keys and the spacing do not matter.
    EXPECT_EQ(QJsonDocument::fromJson(again.value("text").toString().toUtf8()).object(),
              (QJsonObject{{"code", 403}, {"error", "Request withheld: its address leaves the REST server"}}))
        << again.value("text").toString().toStdString();
    EXPECT_TRUE(log.contains("Refused to send a REST call: its address leaves the REST server"))
        << log.lines.join("\n").toStdString();
    // The refusal has to come before any connection is opened, not just before the request is
    // written.
    EXPECT_EQ(witness.connections, 0);
    EXPECT_TRUE(witness.received.isEmpty());
}

TEST_F(CredentialReachTest, AMacroServesOnlyTheDocumentThatSetIt)
{
    // Shows first that the macro works in its own document; without that, its absence after the
    // reload would prove nothing.
    ask("GET", "/setcontextmacro", {{"name", "{course}"}, {"value", "bio-101"}});
    EXPECT_EQ(ask("GET", "/restservices/courses/{course}").value("state").toString(), "resolved");
    EXPECT_TRUE(seenPaths().contains("/restservices/courses/bio-101")) << seenPaths().join(" ").toStdString();

    // The next page in the same view, and its REST call.
    page->reload();
    // Leaves out the first page's request, whose path rightly contains the value.
    markLog();
    ask("GET", "/restservices/courses/{course}");
    // The loop below would pass with no paths at all, so the call must have reached the server.
    ASSERT_FALSE(seenPaths().isEmpty());
    for (const QString& path : seenPaths())
        EXPECT_FALSE(path.contains("bio-101")) << path.toStdString();
}

TEST_F(CredentialReachTest, AContentTypeAddsNoHeader)
{
    const QString forged = "Bearer forged-by-the-page";
    // Headers are handed on as one text of Name=value entries separated by semicolons, so a
    // semicolon in the content type would begin another header. The harmless charset parameter is
    // refused by the same rule. Line breaks would do the same in the request itself.
    const std::vector<std::pair<const char*, QString>> types = {
        {"a header after a separator", "text/plain;Authorization=" + forged},
        {"a parameter", "text/plain;charset=utf-8"},
        {"a line break and a header", "text/plain\r\nAuthorization: " + forged},
        {"a line feed and a header", "text/plain\nX-Injected: 1"},
    };
    for (const auto& type : types) {
        SCOPED_TRACE(type.first);
        // Marked anew for each type, so the check for no requests covers this case alone.
        markLog();
        const QJsonObject answer = ask("POST", "/restservices/echo", {{"contentType", type.second}});
        EXPECT_EQ(answer.value("state").toString(), "rejected");
        EXPECT_EQ(QJsonDocument::fromJson(answer.value("text").toString().toUtf8()).object(),
                  (QJsonObject{{"code", 400}, {"error", "Content type not sent: it holds a header separator"}}));
        // With nothing in the server's log, the 400 must have been produced on the client's side.
        EXPECT_TRUE(seenPaths().isEmpty()) << seenPaths().join(" ").toStdString();
    }
    // A plain content type still goes, with the user's own token.
    markLog();
    EXPECT_EQ(ask("POST", "/restservices/echo", {{"contentType", "text/plain"}}).value("state").toString(), "resolved");
    const QJsonArray log = newRequests();
    ASSERT_EQ(log.size(), 1);
    const QJsonObject headers = log.at(0).toObject().value("headers").toObject();
    // QJsonObject looks up keys by exact case, so the names must be spelled as the log holds them:
    // this one in lower case, Authorization with a capital.
    EXPECT_EQ(headers.value("content-type").toString(), "text/plain");
    EXPECT_EQ(headers.value("Authorization").toString(), "Bearer " + token());
}

TEST_F(CredentialReachTest, TheTokenGoesOnlyToTheRestServersOrigin)
{
    using nuvelo::OutboundDoor::admitsRequest;
    const kelString server = kelProperty::getProperty("rest.server");
    const kelString bearer = "Authorization=Bearer " + kelString::fromQString(token());
    // Only lends its port here, one that is in use and therefore not the REST server's.
    // admitsRequest is asked for a verdict and no request is sent.
    Witness witness;
    const QUrl own(server.toQString());
    // The next two addresses each differ from the server's in a single part, the port or the
    // scheme. The same host is not enough for the token to go along.
    QUrl otherPort = own;
    otherPort.setPort(witness.port());
    QUrl otherScheme = own;
    otherScheme.setScheme("http");

    webtest::LogCapture log;
    EXPECT_TRUE(admitsRequest("a REST request", server + "/restservices/echo", bearer, ""));
    EXPECT_FALSE(admitsRequest("a REST request", kelString::fromQString(otherPort.toString()) + "/x", bearer, ""));
    EXPECT_FALSE(admitsRequest("a REST request", kelString::fromQString(otherScheme.toString()) + "/x", bearer, ""));
    EXPECT_FALSE(admitsRequest("a REST request", "http://" + kelString::fromQString(witness.hostPort()), bearer, ""));
    // This address begins with the server's own host and port, but they stand before the "@" and
    // are only user info; the real host is the witness. Comparing the beginning of the text would
    // admit it.
    EXPECT_FALSE(admitsRequest("a REST request",
                               "https://" + kelString::fromQString(own.host() + ":" + QString::number(own.port())) +
                                   "@" + kelString::fromQString(witness.hostPort()) + "/x",
                               bearer, ""));
    // In any other header, even to its own server, it is a secret.
    EXPECT_FALSE(admitsRequest("a REST request", server + "/restservices/echo",
                               "X-Note=" + kelString::fromQString(token()), ""));
    // A second Authorization would replace the first.
    EXPECT_FALSE(admitsRequest("a REST request", server + "/restservices/echo",
                               bearer + ";Authorization=Bearer forged", ""));
    EXPECT_TRUE(log.contains("Refused to send a REST request: its header holds a secret")) << log.lines.join("\n").toStdString();
    EXPECT_TRUE(log.contains("Refused to send a REST request: its headers name one header twice"))
        << log.lines.join("\n").toStdString();
    // The refusals are logged, but no line may repeat the token that caused them.
    for (const QString& line : log.lines)
        EXPECT_FALSE(line.contains(token())) << line.toStdString();
}

TEST_F(CredentialReachTest, ASecretInAnyEncodingIsRefusedAtTheDoor)
{
    using nuvelo::OutboundDoor::admitsRequest;
    // The slash and the plus matter: percent-encoding changes both, and JSON may escape the slash.
    // The letters make the upper-cased form differ.
    const QByteArray secret = "cl0ud-K3y/9d+8f7e6a";
    // Makes this text one of the secrets the door looks for. The property outlives the test, so it
    // is emptied again at the end.
    kelProperty::setProperty("cloud.apikey", kelString(secret));
    // Encodes even the bytes that need no encoding: "c" becomes "%63". The cast to unsigned char
    // keeps a byte above 127 from turning into a negative number.
    auto percentAll = [](const QByteArray& text) {
        QByteArray out;
        for (const char c : text)
            out += "%" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        return out;
    };
    auto jsonAll = [](const QByteArray& text) {
        QByteArray out;
        for (const char c : text)
            out += "\\u" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(4, '0');
        return out;
    };
    // Base64 turns three bytes into four characters, so one or two bytes in front of the secret
    // change its whole encoded text; each of the three alignments needs its own row. Encodings can
    // also be stacked: a slash encoded twice is "%252F", and a JSON escape that is then
    // percent-encoded starts with "%5Cu".
    const std::vector<std::pair<const char*, QByteArray>> forms = {
        {"as it is", secret},
        {"upper-cased", secret.toUpper()},
        {"percent-encoded", QUrl::toPercentEncoding(QString::fromUtf8(secret))},
        {"every byte percent-encoded", percentAll(secret)},
        {"percent-encoded twice", QUrl::toPercentEncoding(QString::fromUtf8(QUrl::toPercentEncoding(QString::fromUtf8(secret))))},
        {"every byte percent-encoded, upper-cased hex", percentAll(secret).toUpper()},
        {"base64", secret.toBase64()},
        {"base64 after one byte", ("a" + secret).toBase64()},
        {"base64 after two bytes, before more", ("ab" + secret + "xyz").toBase64()},
        {"base64 of the URL alphabet", ("a" + secret).toBase64(QByteArray::Base64UrlEncoding)},
        {"JSON-escaped", jsonAll(secret)},
        {"JSON-escaped slash", QByteArray(secret).replace("/", "\\/")},
        {"JSON-escaped, then percent-encoded", QUrl::toPercentEncoding(QString::fromUtf8(jsonAll(secret)))},
    };
    webtest::LogCapture log;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.first);
        const kelString carried = "{\"note\": \"" + kelString(form.second) + "\"}";
        // Asks the detector directly as well, so a failure shows whether the recognition or the
        // door's use of it is at fault.
        EXPECT_TRUE(nuvelo::OutboundDoor::carriesSecret(carried, kelString(secret)));
        // The same form is tried in the body, in the address and in a header, since each of them
        // leaves with the request.
        EXPECT_FALSE(admitsRequest("a request", "https://127.0.0.1:1/x", "Accept=application/json", carried));
        EXPECT_FALSE(admitsRequest("a request", "https://127.0.0.1:1/x?q=" + kelString(form.second), "", ""));
        EXPECT_FALSE(admitsRequest("a request", "https://127.0.0.1:1/x", "X-Note=" + kelString(form.second), ""));
    }
    // Text that holds none of it goes.
    EXPECT_TRUE(admitsRequest("a request", "https://127.0.0.1:1/x?q=cl0ud", "Accept=application/json",
                              "{\"note\": \"" + kelString(QByteArray("cl0ud-K3y").toBase64()) + "\"}"));
    // Ignores case because one of the forms is the secret in upper case.
    for (const QString& line : log.lines)
        EXPECT_FALSE(line.contains(QString::fromUtf8(secret), Qt::CaseInsensitive)) << line.toStdString();
    kelProperty::setProperty("cloud.apikey", "");
}

TEST(ContextMacroPaths, AMacroReplacesWithinOneSegment)
{
    using nuvelo::ContextMacros::expandWith;
    // The name "/restservices/" contains slashes, so it can never match inside a single segment
    // and the path keeps its beginning. In the course value the space becomes %20, the slash %2F,
    // the question mark %3F and the hash %23, so the value cannot add a segment, a query or a
    // fragment.
    const nuvelo::ContextMacros::Macros macros = {{"{course}", "bio 101/a?b#c"}, {"/restservices/", "@evil:1/"},
                                                  {"{empty}", ""}};
    EXPECT_EQ(expandWith("/restservices/courses/{course}/grades", macros),
              "/restservices/courses/bio%20101%2Fa%3Fb%23c/grades");
    // An empty value removes the macro's name and leaves the rest of the segment in place.
    EXPECT_EQ(expandWith("/restservices/x{empty}y", macros), "/restservices/xy");
    // A macro's name needs no braces. The "@" and the colon are encoded too, as %40 and %3A.
    EXPECT_EQ(expandWith("/restservices/echo", {{"echo", "@h:1"}}), "/restservices/%40h%3A1");
    EXPECT_EQ(expandWith("/restservices/echo", {}), "/restservices/echo");
}

TEST(HeaderValues, OneValueHoldsNoSeparator)
{
    using nuvelo::OutboundDoor::isHeaderValue;
    // An empty value, spaces and tabs are allowed.
    for (const char* value : {"", "application/json", "text/plain charset=utf-8", "a\tb"})
        EXPECT_TRUE(isHeaderValue(value)) << value;
    // Besides the semicolon, a carriage return or line feed is refused on its own as well as in a
    // pair, and so are other control characters. The literal "a\x01" "b" is split because a hex
    // escape takes in all hex digits that follow, and "b" is one of them.
    for (const char* value : {"text/plain;charset=utf-8", "a\r\nb", "a\nb", "a\rb", "a\x01" "b", "a\x7f"})
        EXPECT_FALSE(isHeaderValue(value)) << value;
}

} // namespace
