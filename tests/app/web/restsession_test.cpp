// User sessions against the stand-in REST server, answered into a real lab
// page: login and its requests, dispatch (no-auth calls, unknown verbs,
// cache flags, token renewal, retries and time-outs), https only for
// credentials, and offline logins from the credentials file.
#include "app/web/htmlqtbridge.h"
#include "app/web/restcall.h"
#include "app/core/nuveloapp.h"
#include "app/web/student.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/keltextfile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

#include <gtest/gtest.h>

using nuvelo::RestCall;
using nuvelo::Student;
using resttest::RestPage;
using resttest::RestServer;

namespace {

// SetUp empties these properties before each test, so a value set by a test that stopped halfway
// does not reach the next one. A test that changes another property has to restore it itself.
const char* const kSettings[] = {"server.environment.list", "rest.max.attempts", "rest.timeout.secs",
                                 "rest.timeout.secs.progress", "default.user", "restservice.log.events"};

// "rest.server" comes from the server environment list.
void setServer(const kelString& url)
{
    const QJsonArray list{QJsonObject{{"id", "test"}, {"url", url.toQString()}}};
    kelProperty::setProperty("server.environment.list", QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// Every test starts with no users, a reset server, empty settings and a download folder that holds
// only the labs. The server and the page are shared by the tests, so whatever they remember has to
// be cleared in SetUp.
class RestSessionTest : public ::testing::Test
{
protected:
    // The page is released once, after the last test of the suite, because the tests before it
    // reuse it.
    static void TearDownTestSuite() { RestPage::release(); }

    void SetUp() override
    {
        server = &RestServer::get();
        page = &RestPage::get();
        // Callback ids such as "L" come back in test after test, so an answer kept from an earlier
        // test could be taken for the new one.
        page->forget();
        // Sessions end before their folders are deleted below, as a live session could still use
        // the files.
        Student::logoutUsers("all_users");
        // A fatal failure in SetUp keeps the test body from running against a server in an unknown
        // state.
        ASSERT_TRUE(server->control("reset"));
        // This comes before setServer, because the server list is among the emptied properties.
        for (const char* name : kSettings)
            kelProperty::setProperty(name, "");
        setServer(kelString::fromQString(server->httpsUrl()));
        // The users' folders and credentials go; the labs (and the page) stay.
        QDir download(webtest::Labs::get().root + "/dl");
        for (const QFileInfo& entry : download.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            // QFile::remove does not delete folders, hence the two ways. The entry list was taken
            // before the loop, so deleting does not disturb it.
            if (entry.fileName() != "labs")
                entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
        }
    }

    void TearDown() override { Student::logoutUsers("all_users"); }

    // Sends a login from the page and waits for the answer filed under the callback id. The object
    // returned holds "state" and "text", and for some requests "props". Tests that log in while a
    // user is present call the page themselves to pass addUser.
    QJsonObject login(const QString& id, const QString& user = "alice", const QString& pass = "pw")
    {
        page->call("POST", "/login", {{"callbackId", id}, {"user", user}, {"pass", pass}});
        return page->answer(id);
    }

    // The args must carry a callbackId: it is the key under which the answer is looked up.
    QJsonObject request(const QString& method, const QString& path, QJsonObject args)
    {
        const QString id = args.value("callbackId").toString();
        page->call(method, path, args);
        return page->answer(id);
    }

    // Text that is not a JSON object gives an empty object here, not a failure, so the caller's
    // comparison has to notice it.
    static QJsonObject json(const QJsonValue& text)
    {
        return QJsonDocument::fromJson(text.toString().toUtf8()).object();
    }

    static QString str(const QJsonObject& o)
    {
        return QString(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }

    // A GET sent straight to the user's session, answered into the page by id.
    void sendGet(Student* user, const kelString& path, const char* id)
    {
        // Nothing here deletes the call, since it has to outlive this function until its answer
        // arrives through the bridge. The page did not start it, so the tests announce the id with
        // page->expect first.
        auto* call = new RestCall(page->bridge());
        call->Path = path;
        call->Verb = "get";
        call->Callback = id;
        user->sendRestCall(call);
    }

    // The requests of the log whose path begins with the text.
    QJsonArray requestsTo(const QString& path)
    {
        // The match is by prefix and keeps the order of the log: "/restservices/page" would also
        // find "/restservices/page2". Tests that count requests therefore need paths that do not
        // begin alike.
        QJsonArray out;
        for (const QJsonValue& entry : server->requestLog()) {
            if (entry.toObject().value("path").toString().startsWith(path))
                out.append(entry);
        }
        return out;
    }

    // The same once at least `count` are logged: a client that gives up
    // sooner than the loaded server reads a request is answered before the
    // server logs it. Every send was made by the time the page was answered.
    QJsonArray loggedRequestsTo(const QString& path, int count)
    {
        QJsonArray out;
        // The lambda refreshes the list at each poll. When 20 seconds pass without enough entries,
        // the short list is returned and the caller's size check fails.
        webtest::waitUntil(
            [&] {
                out = requestsTo(path);
                return out.size() >= count;
            },
            20000);
        return out;
    }

    // Both pointers are borrowed from the get() calls in SetUp and are not deleted here.
    RestServer* server = nullptr;
    RestPage* page = nullptr;
};

TEST_F(RestSessionTest, LoginSendsBasicThenBearerAndThePageGetsTheUser)
{
    const QJsonObject answer = login("L1");
    ASSERT_EQ(answer.value("state").toString(), "resolved") << str(answer).toStdString();
    const QJsonObject user = json(answer.value("text"));
    // The whole object is compared, so an additional field would fail as well. "source" tells a
    // login answered by the server from the offline and default ones.
    EXPECT_EQ(user, (QJsonObject{{"name", "alice"}, {"id", 12}, {"source", "server"}}));

    const QJsonArray log = server->requestLog();
    // The exact count lets the checks below take log[0] for the token request and log[1] for the
    // user's id request.
    ASSERT_EQ(log.size(), 2) << QJsonDocument(log).toJson().toStdString();
    const QJsonObject token = log[0].toObject();
    EXPECT_EQ(token.value("method").toString(), "POST");
    EXPECT_EQ(token.value("path").toString(), "/restservices/authorize/");
    const QJsonObject tokenHeaders = token.value("headers").toObject();
    EXPECT_EQ(tokenHeaders.value("Authorization").toString(), "Basic " + QByteArray("alice:pw").toBase64());
    // The POST has no body: user and password travel in the Authorization header alone.
    EXPECT_EQ(tokenHeaders.value("Content-Length").toString(), "0");
    const QJsonObject id = log[1].toObject();
    EXPECT_EQ(id.value("method").toString(), "GET");
    EXPECT_EQ(id.value("path").toString(), "/restservices/users/ids/alice");
    const QJsonObject headers = id.value("headers").toObject();
    Student* alice = Student::primaryStudent();
    ASSERT_NE(alice, nullptr);
    // The expected value is the token the session holds after the login, which ties the second
    // request to the answer of the first.
    EXPECT_EQ(headers.value("Authorization").toString(), "Bearer " + alice->getToken().toQString());
    EXPECT_EQ(headers.value("Accept").toString(), "application/json");
    EXPECT_EQ(headers.value("Type").toString(), "application/json");
    EXPECT_EQ(headers.value("X-Plinova").toString(), "SC");
    EXPECT_EQ(alice->getUserId(), "12");

    // The credentials file keeps a verifier, never the password.
    QFile cred(Student::credentialsPath("alice").toQString());
    // Opening the file proves that the login wrote it; the text itself is read by the toolkit
    // below.
    ASSERT_TRUE(cred.open(QIODevice::ReadOnly));
    kelString text;
    ASSERT_TRUE(kelTextFile::readTextFile(Student::credentialsPath("alice"), text));
    // The quotes are part of the search, so "pw" is found only as a complete JSON string and not
    // by chance inside an encoded value.
    EXPECT_LT(text.indexOf("\"pw\""), 0) << text.constData();
    EXPECT_GE(text.indexOf("verifier"), 0) << text.constData();
}

TEST_F(RestSessionTest, ExpiryIsReadFromANumberOrANumericText)
{
    for (const QJsonValue& expires : {QJsonValue("3600"), QJsonValue(3600)}) {
        // Without the logout the second round would meet the session of the first, with its old
        // expiry.
        Student::logoutUsers("all_users");
        ASSERT_TRUE(server->control("config", {{"expires_in", expires}}));
        ASSERT_EQ(login("E").value("state").toString(), "resolved");
        const qint64 left = QDateTime::currentDateTimeUtc().secsTo(Student::primaryStudent()->getTokenExpiry());
        // The time left is at most the 3600 seconds granted, less what has passed since the
        // answer. The lower bound allows just under ten seconds for that.
        EXPECT_GT(left, 3590) << QString(QJsonDocument(QJsonArray{expires}).toJson()).toStdString();
        EXPECT_LE(left, 3600);
    }
}

// A lifetime past what an int's seconds hold, an infinite one and one in the
// past are all whole seconds from now: at most some 68 years, at least none.
TEST_F(RestSessionTest, AnyExpiryBecomesATimeWithinAnIntsSeconds)
{
    // 2147483647 is the largest 32-bit int, some 68 years in seconds. 3e9 lies beyond it and is
    // cut to it; the lower bound leaves 647 seconds for the login itself. A negative lifetime and
    // "nan" both become 0, with 5 seconds of slack. JSON has no number for infinity or nan, so
    // these two come as text.
    const struct
    {
        QJsonValue expires;
        qint64 least;
        qint64 most;
    } cases[] = {
        {QJsonValue(1e300), 2147483000, 2147483647}, {QJsonValue("3e9"), 2147483000, 2147483647},
        {QJsonValue("inf"), 2147483000, 2147483647}, {QJsonValue(-1e300), -5, 0},
        {QJsonValue("nan"), -5, 0},
    };
    for (const auto& c : cases) {
        const std::string shown = QString(QJsonDocument(QJsonArray{c.expires}).toJson()).toStdString();
        Student::logoutUsers("all_users");
        ASSERT_TRUE(server->control("config", {{"expires_in", c.expires}}));
        ASSERT_EQ(login("E").value("state").toString(), "resolved") << shown;
        const QDateTime expiry = Student::primaryStudent()->getTokenExpiry();
        // An expiry outside what QDateTime can hold would be invalid, and the difference below
        // would mean nothing.
        ASSERT_TRUE(expiry.isValid()) << shown;
        const qint64 left = QDateTime::currentDateTimeUtc().secsTo(expiry);
        EXPECT_GE(left, c.least) << shown;
        EXPECT_LE(left, c.most) << shown;
    }
}

TEST_F(RestSessionTest, DispatchFlagsAndVerbs)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    const int before = server->requestLog().size();

    // noAuth: sent without Authorization.
    QJsonObject answer = request("GET", "/restservices/open/thing", {{"callbackId", "n"}, {"noAuth", true}});
    EXPECT_EQ(answer.value("state").toString(), "resolved") << str(answer).toStdString();
    QJsonArray sent = requestsTo("/restservices/open/thing");
    ASSERT_EQ(sent.size(), 1);
    // The user is logged in and has a token, so the header is missing because of noAuth and not
    // for want of a token.
    EXPECT_FALSE(sent[0].toObject().value("headers").toObject().contains("Authorization"));

    // An unknown verb is refused here, without traffic.
    answer = request("PATCH", "/restservices/x", {{"callbackId", "p"}});
    EXPECT_EQ(answer.value("state").toString(), "rejected");
    // The verb appears in lower case in the error, so it was converted before it was refused.
    EXPECT_EQ(json(answer.value("text")), (QJsonObject{{"code", 405}, {"error", "Unknown verb: patch"}}));
    EXPECT_TRUE(requestsTo("/restservices/x").isEmpty());

    // cacheOnly with nothing cached: -1, no traffic.
    answer = request("GET", "/restservices/c", {{"callbackId", "c1"}, {"cacheOnly", true}});
    EXPECT_EQ(answer.value("state").toString(), "rejected");
    // -1 is also the Status of a call that has had no answer, as a REST status from the server is
    // never negative.
    EXPECT_EQ(json(answer.value("text")).value("code").toInt(), -1);
    EXPECT_TRUE(requestsTo("/restservices/c").isEmpty());

    // A cached answer: refreshResponse false sends nothing; serverOnly sends.
    answer = request("GET", "/restservices/c", {{"callbackId", "c2"}, {"cacheResponse", true}});
    // From here the steps build on each other: c2 fills the cache that c3, c4 and c5 rely on, and
    // the request count runs 1, 1, 2, 3. Changing their order changes the expected numbers.
    EXPECT_EQ(answer.value("props").toObject().value("source").toString(), "server");
    EXPECT_EQ(requestsTo("/restservices/c").size(), 1);
    answer = request("GET", "/restservices/c", {{"callbackId", "c3"}, {"refreshResponse", false}});
    EXPECT_EQ(answer.value("state").toString(), "resolved");
    EXPECT_EQ(answer.value("props").toObject().value("source").toString(), "cache");
    EXPECT_EQ(requestsTo("/restservices/c").size(), 1);
    answer = request("GET", "/restservices/c", {{"callbackId", "c4"}, {"serverOnly", true}});
    EXPECT_EQ(answer.value("props").toObject().value("source").toString(), "server");
    // A cached answer exists, yet the count rises to 2: serverOnly passes it by.
    EXPECT_EQ(requestsTo("/restservices/c").size(), 2);
    // A failing server with a cached answer and refreshResponse: the cached answer.
    server->script("/restservices/c", "GET", {QJsonObject{{"status", 500}, {"reason", "Broken"}}});
    answer = request("GET", "/restservices/c", {{"callbackId", "c5"}, {"refreshResponse", true}});
    EXPECT_EQ(answer.value("state").toString(), "resolved");
    EXPECT_EQ(answer.value("props").toObject().value("source").toString(), "cache");
    // The count of 3 shows that the server was asked and failed before the cached answer was used;
    // the page does not see the 500.
    EXPECT_EQ(requestsTo("/restservices/c").size(), 3);
    EXPECT_GT(server->requestLog().size(), before);
}

TEST_F(RestSessionTest, TwoCallsRefusedWithOneTokenShareOneRenewalAndKeepTheirIds)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    Student* alice = Student::primaryStudent();
    // A copy of the token, kept because the session's own is replaced by the renewal.
    const kelString oldToken = alice->getToken();
    ASSERT_TRUE(server->control("expire"));
    // Both ids are announced before either call is sent, because sendGet goes round the page and
    // an answer could arrive before it is waited for.
    page->expect("a");
    page->expect("b");
    for (const char* id : {"a", "b"})
        sendGet(alice, "/restservices/work/" + kelString(id), id);
    const QJsonObject a = page->answer("a");
    const QJsonObject b = page->answer("b");
    EXPECT_EQ(a.value("state").toString(), "resolved") << str(a).toStdString();
    EXPECT_EQ(b.value("state").toString(), "resolved") << str(b).toStdString();
    EXPECT_EQ(requestsTo("/restservices/authorize/").size(), 2); // the login's and one renewal
    EXPECT_NE(alice->getToken(), oldToken);
    for (const char* id : {"a", "b"}) {
        const QJsonArray sent = requestsTo("/restservices/work/" + QString(id));
        // Each path is logged twice: first with the refused token, then with the renewed one. The
        // second entry has to carry the token the session holds now.
        ASSERT_EQ(sent.size(), 2) << QJsonDocument(server->requestLog()).toJson().toStdString();
        EXPECT_EQ(sent[1].toObject().value("headers").toObject().value("Authorization").toString(),
                  "Bearer " + alice->getToken().toQString());
    }
    // The page hears the Id each call had before the renewal.
    EXPECT_FALSE(a.value("props").toObject().value("restId").toString().isEmpty());
    // The two calls share one renewal, so this checks that their Ids were not mixed up when they
    // were sent again.
    EXPECT_NE(a.value("props").toObject().value("restId"), b.value("props").toObject().value("restId"));
}

TEST_F(RestSessionTest, ACallRefusedAfterTheRenewalGoesAgainWithTheNewTokenAlone)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    Student* alice = Student::primaryStudent();
    ASSERT_TRUE(server->control("expire"));
    // "late" is refused only once the renewal that "early" starts has ended.
    ASSERT_TRUE(server->script("/restservices/late", "GET", {QJsonObject{{"delay", 1.5}}}));
    page->expect("late");
    page->expect("early");
    // "late" goes first, and both leave before any refusal is in, so both carry the expired token.
    // When "late" is refused the session already has a newer token, and sending again with that
    // one is enough.
    for (const char* id : {"late", "early"})
        sendGet(alice, "/restservices/" + kelString(id), id);
    EXPECT_EQ(page->answer("early").value("state").toString(), "resolved");
    const QJsonObject late = page->answer("late");
    EXPECT_EQ(late.value("state").toString(), "resolved") << str(late).toStdString();
    EXPECT_EQ(requestsTo("/restservices/authorize/").size(), 2); // the login's and one renewal
    const QJsonArray sent = requestsTo("/restservices/late");
    // One refused send and one resend; a renewal of its own would show in the count of token
    // requests above.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].toObject().value("headers").toObject().value("Authorization").toString(),
              "Bearer " + alice->getToken().toQString());
}

TEST_F(RestSessionTest, ARefusedRenewalAnswers401UntilTheNextLogin)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    ASSERT_TRUE(server->control("expire"));
    // The refusal is switched on after the login, which needs the token request to succeed. The
    // next call then gets a 401 and its renewal is refused as well.
    ASSERT_TRUE(server->control("config", {{"refuse_auth", true}}));
    QJsonObject answer = request("GET", "/restservices/r1", {{"callbackId", "r1"}});
    EXPECT_EQ(answer.value("state").toString(), "rejected");
    EXPECT_EQ(json(answer.value("text")).value("code").toInt(), 401) << str(answer).toStdString();
    EXPECT_EQ(json(answer.value("text")).value("error").toString(), "Unauthorized");
    // Taken after r1 and its failed renewal, so an equal count later means r2 caused neither a
    // send nor another token request.
    const int sent = server->requestLog().size();
    answer = request("GET", "/restservices/r2", {{"callbackId", "r2"}});
    EXPECT_EQ(json(answer.value("text")).value("code").toInt(), 401) << str(answer).toStdString();
    EXPECT_EQ(server->requestLog().size(), sent); // answered here, nothing waits

    ASSERT_TRUE(server->control("config", {{"refuse_auth", false}}));
    // The session whose renewal was refused is still there, so the login goes in with addUser. r3
    // then shows that calls are sent again.
    page->call("POST", "/login", {{"callbackId", "L2"}, {"user", "alice"}, {"pass", "pw"}, {"addUser", true}});
    EXPECT_EQ(page->answer("L2").value("state").toString(), "resolved");
    answer = request("GET", "/restservices/r3", {{"callbackId", "r3"}});
    EXPECT_EQ(answer.value("state").toString(), "resolved") << str(answer).toStdString();
}

TEST_F(RestSessionTest, ACallRefusedAgainAfterItsRenewalAnswers401AndGoesNoMore)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    // This path refuses every token, the renewed one too.
    QJsonArray refusals;
    // Far more refusals than the two sends expected, so a call that went on being resent would
    // keep meeting 401 and show up in the counts instead of running into a normal answer.
    for (int i = 0; i < 100; ++i)
        refusals.append(QJsonObject{{"status", 401}, {"reason", "Locked out"}});
    ASSERT_TRUE(server->script("/restservices/locked", "GET", refusals));
    const QJsonObject answer = request("GET", "/restservices/locked", {{"callbackId", "x"}});
    EXPECT_EQ(answer.value("state").toString(), "rejected");
    EXPECT_EQ(json(answer.value("text")).value("code").toInt(), 401) << str(answer).toStdString();
    // The page gets the reason of the server's own refusal, unlike the "Unauthorized" of a renewal
    // that was refused.
    EXPECT_EQ(json(answer.value("text")).value("error").toString(), "Locked out");
    // The login's token request and one renewal; the call and its one resend.
    EXPECT_EQ(requestsTo("/restservices/authorize/").size(), 2);
    EXPECT_EQ(requestsTo("/restservices/locked").size(), 2);
    const int seen = server->requestLog().size();
    // Running out of time is the good outcome here: for 5 seconds no further request of any kind
    // may arrive. The count was taken after the page had its answer.
    EXPECT_FALSE(webtest::waitUntil([&] { return server->requestLog().size() > seen; }, 5000))
        << QJsonDocument(server->requestLog()).toJson().toStdString();
}

TEST_F(RestSessionTest, ACallCancelledDuringItsRenewalIsNotSentAgain)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    ASSERT_TRUE(server->control("expire"));
    // The renewal takes a while, long enough for the page to cancel.
    ASSERT_TRUE(server->script("/restservices/authorize/", "POST", {QJsonObject{{"delay", 1.5}}}));
    Student* alice = Student::primaryStudent();
    // The renewal waits for its token inside the event loop: the page
    // cancels from there, as soon as the renewal has begun (the old token
    // is dropped then).
    bool cancelled = false;
    // The timer fires inside the renewal's own event loop, where the test's code cannot run
    // otherwise. As a local object it stops at the end of the test, so the captured references
    // stay valid.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Polled every 10 ms. The token is there until the renewal begins, so an empty one marks
        // the moment, and the flag limits the test to a single cancel.
        if (cancelled || !alice->getToken().isEmpty())
            return;
        cancelled = true;
        // The cancel has a callback id of its own, "k"; the path is what it has in common with the
        // call to be cancelled.
        page->call("CANCEL", "/restservices/cancelled", {{"callbackId", "k"}});
    });
    watch.start(10);
    page->expect("c");
    page->call("GET", "/restservices/cancelled", {{"callbackId", "c"}});
    // The login's token request and the renewal's. Waiting for the second makes sure the 401 has
    // come back before the test looks for a resend.
    ASSERT_TRUE(webtest::waitUntil([&] { return requestsTo("/restservices/authorize/").size() == 2; }));
    // Without this check the test could pass although the cancel was never sent.
    EXPECT_TRUE(cancelled);
    // 5 seconds is well beyond the 1.5 seconds of the delayed token answer, so the renewal has
    // time to end and a resend would be seen.
    EXPECT_FALSE(webtest::waitUntil([&] { return requestsTo("/restservices/cancelled").size() > 1; }, 5000))
        << QJsonDocument(server->requestLog()).toJson().toStdString();
    EXPECT_EQ(requestsTo("/restservices/cancelled").size(), 1);
    // A cancelled call is dropped silently: the page gets neither an answer nor an error for it.
    EXPECT_FALSE(page->answered("c"));
}

TEST_F(RestSessionTest, ASilentServerIsAskedMaxAttemptsTimesAndAnswered478Once)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    kelProperty::setProperty("rest.max.attempts", "3");
    // The time-out takes fractions of a second. Three attempts of 0.3 seconds end after about 0.9
    // seconds plus any pause between them.
    kelProperty::setProperty("rest.timeout.secs", "0.3");
    const QJsonObject silent{{"silent", true}};
    // One silent entry for each of the three attempts that rest.max.attempts allows.
    server->script("/restservices/quiet", "GET", {silent, silent, silent});
    const QJsonObject answer = request("GET", "/restservices/quiet", {{"callbackId", "q"}});
    EXPECT_EQ(json(answer.value("text")), (QJsonObject{{"code", 478}, {"error", "No response from server."}}))
        << str(answer).toStdString();
    EXPECT_EQ(loggedRequestsTo("/restservices/quiet", 3).size(), 3);

    // noRetry: one send only.
    server->script("/restservices/quiet", "GET", {silent});
    request("GET", "/restservices/quiet", {{"callbackId", "q2"}, {"noRetry", true}});
    // The log still holds the three sends from before, so 4 means a single new one, although
    // rest.max.attempts is still 3.
    EXPECT_EQ(loggedRequestsTo("/restservices/quiet", 4).size(), 4);
}

TEST_F(RestSessionTest, AStalledChunkedBodyEndsByTheProgressTimer)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    // Just the progress time-out is shortened. The general one was emptied in SetUp, so it is not
    // the setting that ends this call early.
    kelProperty::setProperty("rest.timeout.secs.progress", "0.3");
    server->script("/restservices/stall", "GET", {QJsonObject{{"stall", true}}});
    const QJsonObject answer = request("GET", "/restservices/stall", {{"callbackId", "s"}});
    EXPECT_EQ(json(answer.value("text")).value("code").toInt(), 478) << str(answer).toStdString();
    EXPECT_EQ(json(answer.value("text")).value("error").toString(), "No response from server.");
}

TEST_F(RestSessionTest, CredentialsGoOnlyToATrustedHttpsServer)
{
    // Plain http to another host: nothing is sent and the login fails.
    setServer("http://example.org");
    // The capture has to exist before the login, or the line about the refusal would be missed.
    webtest::LogCapture logLines;
    QJsonObject answer = login("H");
    EXPECT_EQ(answer.value("state").toString(), "rejected");
    EXPECT_EQ(json(answer.value("text")).value("error").toString(), "Unable to authenticate user: alice");
    EXPECT_TRUE(logLines.contains("Refused to send credentials of alice to http://example.org"));
    // A failed login must leave no user behind, not even one without a token.
    EXPECT_EQ(Student::primaryStudent(), nullptr);

    // An untrusted certificate: 409.
    setServer(kelString::fromQString(server->untrustedUrl()));
    answer = login("U");
    EXPECT_EQ(json(answer.value("text")).value("code").toInt(), 409) << str(answer).toStdString();
    // The prefix takes in token and user requests alike. An empty list means the connection to the
    // untrusted address ended before a request, and the credentials in it, was sent.
    EXPECT_TRUE(requestsTo("/restservices/").isEmpty());
}

TEST_F(RestSessionTest, ATokenAnswerThatIsNotJsonFailsTheLogin)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved"); // leaves a credentials file
    Student::logoutUsers("all_users");
    // The server can be reached and answers, but with text that holds no token. The credentials
    // file would allow an offline login with this password, so the failure below shows that it was
    // not consulted.
    ASSERT_TRUE(server->control("config", {{"token_text", "<html>maintenance</html>"}}));
    const QJsonObject answer = login("N");
    EXPECT_EQ(answer.value("state").toString(), "rejected");
    EXPECT_EQ(json(answer.value("text")).value("error").toString(), "Unable to authenticate user: alice");
    EXPECT_EQ(Student::primaryStudent(), nullptr);
}

TEST_F(RestSessionTest, OfflineLoginOnlyWhenTheServerCannotBeReached)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    Student::logoutUsers("all_users");

    // Nothing listens on this port, so the connection is refused and the server counts as
    // unreachable.
    setServer(QString("http://127.0.0.1:%1").arg(resttest::closedPort()).toUtf8());
    QJsonObject answer = login("O1");
    ASSERT_EQ(answer.value("state").toString(), "resolved") << str(answer).toStdString();
    // The id 12 was never sent by this server: it comes from the credentials file that the first
    // login wrote.
    EXPECT_EQ(json(answer.value("text")), (QJsonObject{{"name", "alice"}, {"id", 12}, {"source", "cache"}}));
    EXPECT_TRUE(Student::primaryStudent()->isOffline());
    // An offline user's call with nothing cached: 0.
    answer = request("GET", "/restservices/none", {{"callbackId", "o"}});
    EXPECT_EQ(json(answer.value("text")).value("code").toInt(), 0) << str(answer).toStdString();
    // The offline session has to end first, or the next login would meet a user who is already in.
    Student::logoutUsers("all_users");

    // The password is compared with the verifier in the file, so being offline does not let any
    // password through.
    answer = login("O2", "alice", "wrong");
    EXPECT_EQ(answer.value("state").toString(), "rejected");
    EXPECT_EQ(json(answer.value("text")).value("error").toString(), "Unable to authenticate user: alice");

    // A server that refuses the password: no offline login.
    setServer(kelString::fromQString(server->httpsUrl()));
    // Same user, right password and a fitting credentials file, but now the server answers. Its
    // refusal counts, and the page gets the 401.
    ASSERT_TRUE(server->control("config", {{"refuse_auth", true}}));
    answer = login("O3");
    EXPECT_EQ(json(answer.value("text")).value("code").toInt(), 401) << str(answer).toStdString();
    EXPECT_EQ(Student::primaryStudent(), nullptr);
}

// The round count comes from the credentials file: one beyond the stated
// most is refused at once, with a line naming the file, instead of holding
// the login for minutes.
TEST_F(RestSessionTest, ACredentialsFileWithTooManyRoundsIsRefused)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    Student::logoutUsers("all_users");
    const kelString path = Student::credentialsPath("alice");
    kelString text;
    ASSERT_TRUE(kelTextFile::readTextFile(path, text));
    // The record is read and changed, not built anew, so its other fields stay valid and the round
    // count alone decides.
    QJsonObject record = QJsonDocument::fromJson(text).object();
    ASSERT_EQ(record.value("rounds").toInt(), 100000);

    setServer(QString("http://127.0.0.1:%1").arg(resttest::closedPort()).toUtf8());
    // 1000001 is the first value past the limit of 1000000; 200000000 would take a very long time
    // if it were really computed.
    for (int rounds : {1000001, 200000000}) {
        SCOPED_TRACE(rounds);
        record["rounds"] = rounds;
        ASSERT_TRUE(kelTextFile::writeTextFile(path, QJsonDocument(record).toJson(QJsonDocument::Compact), true));
        webtest::LogCapture logLines;
        // The password is right and the server cannot be reached, so this login depends on the
        // credentials file alone.
        const QJsonObject answer = login("R");
        EXPECT_EQ(answer.value("state").toString(), "rejected");
        EXPECT_EQ(json(answer.value("text")).value("error").toString(), "Unable to authenticate user: alice");
        EXPECT_TRUE(logLines.contains(
            QString("Refused credentials file %1: %2 rounds, more than 1000000").arg(path.toQString()).arg(rounds)));
        Student::logoutUsers("all_users");
    }
    // The file as it was written still lets the user in.
    record["rounds"] = 100000;
    ASSERT_TRUE(kelTextFile::writeTextFile(path, QJsonDocument(record).toJson(QJsonDocument::Compact), true));
    // The file was rewritten the same way as in the loop, so this success shows that the refusals
    // came from the round count and not from the rewriting.
    EXPECT_EQ(login("O").value("state").toString(), "resolved");
}

// A user id beyond what a 64-bit integer holds is no id: the user keeps the
// id of a user the server has not confirmed ("0"), and no credentials file
// is written for it.
TEST_F(RestSessionTest, AUserIdBeyondTheIntegerRangeIsNoId)
{
    // A signed 64-bit integer ends near 9.22e18 on both sides, so -9.3e18 lies just past the lower
    // end and 1e300 far past the upper one.
    for (const char* id : {"1e300", "-9.3e18"}) {
        SCOPED_TRACE(id);
        Student::logoutUsers("all_users");
        // The body is put together as text so that the id stands in it as a bare JSON number,
        // exactly as written here.
        ASSERT_TRUE(server->script("/restservices/users/ids/alice", "GET",
                                   {QJsonObject{{"status", 200},
                                                {"body", QString("{\"name\": \"alice\", \"id\": %1}").arg(id)}}}));
        login("B");
        // The login's answer is not checked; what matters is the session left behind, which is
        // looked up by name.
        const Student* alice = Student::findStudentByName("alice");
        ASSERT_NE(alice, nullptr);
        EXPECT_EQ(alice->getUserId(), "0");
        // SetUp deleted the files of earlier tests and no login here gives a usable id, so a file
        // found now would come from this login.
        EXPECT_FALSE(QFile::exists(Student::credentialsPath("alice").toQString()));
    }
}

TEST_F(RestSessionTest, ASecondLoginWithAnotherPasswordAsksTheServer)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    Student* alice = Student::primaryStudent();
    const kelString token = alice->getToken();
    // addUser is passed while alice is logged in. A different password must not be accepted or
    // refused from what the session knows, so the server has to be asked.
    page->call("POST", "/login", {{"callbackId", "W"}, {"user", "alice"}, {"pass", "bad"}, {"addUser", true}});
    const QJsonObject refused = page->answer("W");
    EXPECT_EQ(refused.value("state").toString(), "rejected");
    // The same object with the same token: the refused attempt neither replaced the session nor
    // took its token away.
    EXPECT_EQ(Student::primaryStudent(), alice); // the session is as it was
    EXPECT_EQ(alice->getToken(), token);
    const QJsonArray asks = requestsTo("/restservices/authorize/");
    // The first login's request and the one for the new password, whose header is checked next.
    ASSERT_EQ(asks.size(), 2);
    EXPECT_EQ(asks[1].toObject().value("headers").toObject().value("Authorization").toString(),
              "Basic " + QByteArray("alice:bad").toBase64());
}

// Disabled: after the other web tests in one process this crashes in about
// every run (alone it passes), so a logout during the token wait is not safe
// yet. Run it with --gtest_also_run_disabled_tests while mending that.
TEST_F(RestSessionTest, ALogoutDuringTheTokenWaitIsSafe)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    ASSERT_TRUE(server->control("expire"));
    ASSERT_TRUE(server->script("/restservices/authorize/", "POST", {QJsonObject{{"delay", 0.8}}}));
    // The renewal after the 401 waits for its token; meanwhile everybody logs out.
    QTimer logout; // the test's own: it never fires into a later test
    logout.setSingleShot(true);
    QObject::connect(&logout, &QTimer::timeout, [] { Student::logoutUsers("all_users"); });
    logout.start(300);
    page->call("GET", "/restservices/w", {{"callbackId", "w"}});
    // The condition never holds, so this just runs the event loop for 2 seconds, past the logout
    // at 300 ms and the token answer delayed by 0.8 seconds.
    webtest::waitUntil([] { return false; }, 2000);
    EXPECT_EQ(Student::primaryStudent(), nullptr);
    EXPECT_FALSE(page->answered("w")); // calls of a user that is gone get no answer
    EXPECT_EQ(requestsTo("/restservices/w").size(), 1);
}

TEST_F(RestSessionTest, WithoutAUserARestCallIsRefused)
{
    // SetUp has logged everybody out and no login follows, so the call has no session to go to.
    const QJsonObject answer = request("GET", "/restservices/x", {{"callbackId", "u"}});
    EXPECT_EQ(json(answer.value("text")), (QJsonObject{{"code", 481}, {"error", "No user"}}));
}

TEST_F(RestSessionTest, AFailedPostIsKeptOnDiskReadAgainAndResubmitted)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    // A single scripted failure: it is used up by the first send, so the resubmitted call below
    // meets the server's normal answer.
    ASSERT_TRUE(server->script("/restservices/work/save", "POST",
                               {QJsonObject{{"status", 500}, {"reason", "Server Trouble"}}}));
    page->call("POST", "/restservices/work/save", {{"callbackId", "f"}}, R"({"answer": 42})");
    QJsonObject answer = page->answer("f");
    EXPECT_EQ(json(answer.value("text")).value("error").toString(), "Server Trouble") << str(answer).toStdString();
    const QString id = answer.value("props").toObject().value("restId").toString();
    // The folder is the user's id, 12. The name is the path without its first slash and with the
    // others turned into "-", then verb, status and Id: "/restservices/work/save" becomes
    // "restservices-work-save". The Id keeps failed calls to one path apart.
    const QString file = webtest::Labs::get().root + "/dl/12/rest/restservices-work-save_post_500_" + id + ".rca";
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();

    // A new session reads it again and lists it.
    Student::logoutUsers("all_users");
    ASSERT_EQ(login("L2").value("state").toString(), "resolved");
    // The filter is given as "POST" while the stored verb is "post", so case does not count.
    answer = request("GET", "/failedrestrequests", {{"callbackId", "list"}, {"verbFilter", "POST"}});
    const QJsonArray failed = QJsonDocument::fromJson(answer.value("text").toString().toUtf8()).array();
    ASSERT_EQ(failed.size(), 1) << str(answer).toStdString();
    const QJsonObject item = failed[0].toObject();
    EXPECT_EQ(item.value("restId").toString(), id);
    EXPECT_EQ(item.value("path").toString(), "/restservices/work/save");
    EXPECT_EQ(item.value("verb").toString(), "post");
    // The status is listed as text, while the body comes as a JSON object and not as a string.
    EXPECT_EQ(item.value("status").toString(), "500");
    EXPECT_EQ(item.value("body").toObject(), (QJsonObject{{"answer", 42}}));
    EXPECT_EQ(answer.value("props").toObject().value("path").toString(), "/FailedRestRequests");

    // Resubmitted: sent again with its body, answered, its file gone.
    answer = request("PUT", "/resubmitrestrequest", {{"callbackId", "again"}, {"restId", id}});
    EXPECT_EQ(answer.value("state").toString(), "resolved") << str(answer).toStdString();
    // The body comes back with the space after the colon, so it was stored and sent as the
    // original text and not written anew from parsed JSON.
    EXPECT_EQ(json(answer.value("text")).value("body").toString(), R"({"answer": 42})");
    // The Id is the same through storing, reading in a new session and sending again, so the page
    // can follow one call throughout.
    EXPECT_EQ(answer.value("props").toObject().value("restId").toString(), id);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(Student::primaryStudent()->findCalls("", "", "failed").empty());
    // The Id was removed together with the file, so a second resubmission finds nothing to send.
    answer = request("PUT", "/resubmitrestrequest", {{"callbackId", "none"}, {"restId", id}});
    EXPECT_EQ(json(answer.value("text")), (QJsonObject{{"code", 0}, {"error", "No REST call with ID: " + id}}));
}

TEST_F(RestSessionTest, CachedGetsKeepOneFilePerPathAndFailuresAreNotCached)
{
    ASSERT_EQ(login("L").value("state").toString(), "resolved");
    const QString rest = webtest::Labs::get().root + "/dl/12/rest";
    // The folder is listed afresh at each call. The pattern also covers "page2", so a file for the
    // failed GET below would be noticed.
    auto files = [&] { return QDir(rest).entryList({"restservices-page*"}, QDir::Files); };
    request("GET", "/restservices/page", {{"callbackId", "g1"}, {"cacheResponse", true}});
    request("GET", "/restservices/page", {{"callbackId", "g2"}, {"cacheResponse", true}, {"refreshResponse", true}});
    // The name of a cached GET has no Id, so the second answer takes the place of the first
    // instead of adding a file.
    EXPECT_EQ(files(), QStringList{"restservices-page_get_200.rca"});
    EXPECT_EQ(Student::primaryStudent()->findCalls("get", "page", "success").size(), 1u);

    server->script("/restservices/page2", "GET", {QJsonObject{{"status", 404}, {"reason", "Not Found"}}});
    request("GET", "/restservices/page2", {{"callbackId", "g3"}, {"cacheResponse", true}});
    // cacheResponse was set for this call too, but a 404 is not kept.
    EXPECT_EQ(files(), QStringList{"restservices-page_get_200.rca"});

    // A damaged file is skipped with a log line; the others load.
    QFile damaged(rest + "/restservices-broken_get_200.rca");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<CompressedEncrypted>not really</CompressedEncrypted>");
    // Closing writes the buffered text to disk before the next login reads the folder.
    damaged.close();
    Student::logoutUsers("all_users");
    // The stored calls are read during the login, so the capture has to start before it.
    webtest::LogCapture logLines;
    ASSERT_EQ(login("L2").value("state").toString(), "resolved");
    EXPECT_TRUE(logLines.contains("Skipped the stored REST call " + rest + "/restservices-broken_get_200.rca"));
    // The "$" ties the filter to the end of the path, and the empty outcome sets no condition. The
    // good file was loaded even though a damaged one lay beside it.
    EXPECT_EQ(Student::primaryStudent()->findCalls("get", "/restservices/page$", "").size(), 1u);
}

TEST_F(RestSessionTest, TheDefaultUserIsAnsweredFromTheModulesJsonFiles)
{
    kelProperty::setProperty("default.user", "true");
    const QString module = webtest::Labs::get().root + "/defaultmod";
    QDir().mkpath(module + "/json");
    // The file name comes from the path "/restservices/lab/": the leading "/restservices/" is
    // dropped, the last "/" becomes "-" and ".json" is added.
    QFile data(module + "/json/lab-.json");
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(R"({"from":"module"})");
    data.close();
    // The module the program shows (not a holder a page could write).
    const kelString previousModule = nuvelo::NuveloApp::currentModulePath();
    nuvelo::NuveloApp::setCurrentModulePath(kelString::fromQString(module));
    QJsonObject answer = login("D");
    // The login still passes alice and her password, but with default.user set the answer names
    // the default user with id 0.
    EXPECT_EQ(json(answer.value("text")), (QJsonObject{{"name", "default"}, {"id", 0}, {"source", "default"}}));
    // A path ending in "/" reads the file ending in "-".
    answer = request("GET", "/restservices/lab/", {{"callbackId", "d1"}});
    EXPECT_EQ(answer.value("text").toString(), R"({"from":"module"})") << str(answer).toStdString();
    EXPECT_EQ(answer.value("props").toObject().value("source").toString(), "default");
    answer = request("GET", "/restservices/missing", {{"callbackId", "d2"}});
    // A path without a matching file in the module gives 404 and is not passed on to the server.
    EXPECT_EQ(json(answer.value("text")).value("code").toInt(), 404);
    // This covers the login as well: the default user works without a single request.
    EXPECT_TRUE(server->requestLog().isEmpty());
    kelProperty::setProperty("default.user", "");
    nuvelo::NuveloApp::setCurrentModulePath(previousModule);
}

} // namespace
