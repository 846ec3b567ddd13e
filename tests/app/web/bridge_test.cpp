// The page bridge end to end: a real page on the web engine calls
// clientService over the web channel and reads its answers from the
// promise queue it keeps.
#include "app/web/htmlqtbridge.h"
#include "app/web/htmlviewwebengine.h"
#include "tests/app/web/websupport.h"
#include "tests/support/alert_capture.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

using nuvelo::HtmlViewWebEngine;
using webtest::Labs;

namespace {

// Each test gets a new view showing the bridge page, sends it work by running scripts in it, and
// reads the outcome from the document title, where the page writes its state as text. After a
// request that text is a JSON object holding the id, the state, the answer text, the props and an
// argument count. The title holds one message at a time, so a test waits for one answer before it
// asks for the next.
class BridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = Labs::copyFixture("bridge.html", "mod/html/bridge.html");
        view = webtest::newView("BridgeView");
        ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] {
            view->setUrl(kelString::fromQString(QUrl::fromLocalFile(path).toString()));
        }));
        // A finished load does not mean that the channel is open, so this second wait looks for
        // the title the page sets once it is. A fatal failure here keeps the test body from
        // running.
        ASSERT_TRUE(webtest::waitUntil([&] { return view->title() == "channel:ready"; }))
            << view->title().toStdString();
    }

    // Sends a request from the page and waits for the answer with this id.
    QJsonObject request(const QString& method, const QString& path, const QString& argsText,
                        const QString& id)
    {
        // argsText is JSON text quoted once more as a script literal, so the page passes on a
        // string and the bridge does the parsing. The three-argument form of arg fills all places
        // in one pass, so a "%1" inside a value is left alone.
        view->page()->runJavaScript(QString("call(%1, %2, %3)")
                                        .arg(literal(method), literal(path), literal(argsText)));
        return waitForAnswer(id);
    }

    // Polls the title until its JSON carries the id. A title that is not JSON, such as
    // "channel:ready", parses to an empty object and does not match. An id must not repeat within
    // a test, or the earlier answer still in the title would match at once. When the wait runs
    // out, the last object read is returned.
    QJsonObject waitForAnswer(const QString& id)
    {
        QJsonObject answer;
        webtest::waitUntil([&] {
            answer = QJsonDocument::fromJson(view->title().toUtf8()).object();
            return answer.value("id").toString() == id;
        });
        return answer;
    }

    // Quotes with the bridge's own function, so quotes, backslashes and line breaks in a test text
    // arrive in the page unchanged.
    static QString literal(const QString& text)
    {
        return QString::fromUtf8(nuvelo::HtmlQtBridge::scriptLiteral(text));
    }

    static QString json(const QJsonObject& object)
    {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    std::unique_ptr<HtmlViewWebEngine> view;
};

TEST_F(BridgeTest, EchoReachesThePageExactlyAndRunsNoScript)
{
    // The bytes E2 80 A8 are U+2028, a line separator that JSON allows unescaped in a string but
    // older JavaScript does not allow in a string literal. The text also holds a bare quote, a
    // backslash before a quote and a newline.
    const QString tricky = QString::fromUtf8("it's a \\' quote\nnext line \xE2\x80\xA8 end");
    const QJsonObject answer =
        request("GET", "/Echo", json({{"callbackId", "1"}, {"string", tricky}}), "1");
    ASSERT_EQ(answer.value("state").toString(), "resolved") << json(answer).toStdString();
    // The answer's text is itself a JSON document inside the JSON title, so it is parsed a second
    // time.
    const QJsonObject echoed = QJsonDocument::fromJson(answer.value("text").toString().toUtf8()).object();
    EXPECT_EQ(echoed.value("echoString").toString(), "you said: " + tricky);
    const QJsonObject props = answer.value("props").toObject();
    EXPECT_EQ(props.value("path").toString(), "/Echo");
    EXPECT_TRUE(props.value("timestamp").toString().endsWith("Z"));
    // UTC time to the whole second: a fraction or a numeric offset in place of the Z would fail
    // the match.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")
                    .match(props.value("timestamp").toString())
                    .hasMatch());

    // "hi" is the bytes 68 69, which encode to "aGk=". The prefix "you said: " stays plain, so the
    // encoding covers just the echoed string. The path is in lower case here and was "/Echo"
    // above; both reach the same service.
    const QJsonObject encoded = request(
        "GET", "/echo", json({{"callbackId", "b64"}, {"string", "hi"}, {"base64", true}}), "b64");
    EXPECT_EQ(encoded.value("text").toString(), R"({"echoString":"you said: aGk="})");
    // The flag also counts as set when it comes as the text "Yes" instead of a JSON true.
    const QJsonObject flagged = request(
        "GET", "/echo", json({{"callbackId", "b64t"}, {"string", "hi"}, {"base64", "Yes"}}), "b64t");
    EXPECT_EQ(flagged.value("text").toString(), R"({"echoString":"you said: aGk="})");

    // Texts built to end the literal in every way the old script allowed.
    const QStringList escapes = {"'); window.sentinel = 1; ('", "\\'); window.sentinel = 1; //",
                                 "\"]); window.sentinel = 1; //",
                                 QString::fromUtf8("\xE2\x80\xA8'); window.sentinel = 1; //")};
    int id = 10;
    for (const QString& escape : escapes) {
        // The counter rises before use, so the four texts get the ids 11 to 14, none of which was
        // used earlier in this test.
        const QString callback = QString::number(++id);
        const QJsonObject settled =
            request("GET", "/echo", json({{"callbackId", callback}, {"string", escape}}), callback);
        EXPECT_EQ(settled.value("state").toString(), "resolved") << escape.toStdString();
    }
    // The callback id is bound too.
    const QString oddId = "x']); window.sentinel = 1; //";
    const QJsonObject odd = request("GET", "/echo", json({{"callbackId", oddId}, {"string", "a"}}), oddId);
    EXPECT_EQ(odd.value("state").toString(), "resolved");
    // One check covers the four texts and the odd id: had any of them run as script, the type
    // would be "number".
    EXPECT_EQ(webtest::evaluate(view->page(), "typeof window.sentinel").toString(), "undefined");
}

TEST_F(BridgeTest, TableAnswersAndSilences)
{
    const QJsonObject unknown = request("POST", "/Nope", json({{"callbackId", "u"}}), "u");
    EXPECT_EQ(unknown.value("state").toString(), "rejected");
    EXPECT_EQ(unknown.value("text").toString(), R"({"code":400,"error":"Undefined client service: /Nope"})");
    EXPECT_EQ(unknown.value("props").toObject().value("path").toString(), "/Nope");

    // Bad or empty arguments do nothing; a request without an id runs silently.
    webtest::ActionRecorder recorder("runsimulation");
    webtest::LogCapture log;
    // Of these three calls just the last names an action, so the recorder must end with one entry.
    // None of them has a callback id, so no answer marks their end; the "after" request below
    // follows them through the same channel and serves as that mark.
    view->page()->runJavaScript("call('GET', '/echo', 'not json'); call('GET', '/performaction', '{}');"
                                "call('GET', '/performaction', '{\"action\":\"action=runsimulation\"}');");
    // The bridge object offers the page nothing that ends it.
    EXPECT_EQ(webtest::evaluate(view->page(), "typeof bridge.handleCallback").toString(), "undefined");
    webtest::evaluate(view->page(), "bridge.deleteLater(); true");
    const QJsonObject after = request("GET", "/echo", json({{"callbackId", "after"}, {"string", "x"}}), "after");
    EXPECT_EQ(after.value("state").toString(), "resolved");
    // Carries out at once any deletion still waiting in the event queue, so that the check on the
    // next line cannot pass merely because a posted delete has not run yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(nuvelo::HtmlQtBridge::isLive(view->getBridge()));
    ASSERT_EQ(recorder.performed.size(), 1u);
    EXPECT_EQ(recorder.performed[0].origin, nuvelo::Action::Origin::Page);
    EXPECT_TRUE(log.contains("Ignored page request /echo: its arguments are not JSON"));

    const QJsonObject performed = request(
        "GET", "/performaction", json({{"callbackId", "p"}, {"action", "action=runsimulation"}}), "p");
    EXPECT_EQ(performed.value("state").toString(), "resolved");
    EXPECT_EQ(performed.value("text").toString(), "action=runsimulation");
    // An action that cannot be performed rejects the promise, and the text is the action string in
    // both outcomes.
    const QJsonObject failed = request(
        "GET", "/performaction", json({{"callbackId", "f"}, {"action", "action=nosuchaction"}}), "f");
    EXPECT_EQ(failed.value("state").toString(), "rejected");
    EXPECT_EQ(failed.value("text").toString(), "action=nosuchaction");

    // The page's answer can be shown before it is sent.
    {
        AlertCapture alerts;
        const QJsonObject shown = request(
            "GET", "/echo", json({{"callbackId", "a"}, {"string", "x"}, {"showResponseInAlert", true}}), "a");
        EXPECT_EQ(shown.value("state").toString(), "resolved");
        ASSERT_EQ(alerts.alerts.size(), 1u);
        // The alert shows the script that settles the promise, with the callback id as a quoted
        // key into the page's queue.
        EXPECT_TRUE(alerts.alerts[0].second.startsWith("Sending to html view:\n\nnuvelo.clientBridge.queue[\"a\"].resolve("))
            << alerts.alerts[0].second.constData();
        EXPECT_EQ(shown.value("props").toObject().value("showResponseInAlert").toBool(), true);
    }

    // One argument when the setting says so.
    kelProperty::setProperty("deferred.callback.single.arg", "yes");
    const QJsonObject single = request("GET", "/echo", json({{"callbackId", "s"}, {"string", "x"}}), "s");
    // The property is shared by the whole process, so it is set back before the next request;
    // otherwise later answers would keep the one-argument form.
    kelProperty::setProperty("deferred.callback.single.arg", "no");
    EXPECT_EQ(single.value("count").toInt(), 1);
    const QJsonObject two = request("GET", "/echo", json({{"callbackId", "t"}, {"string", "x"}}), "t");
    EXPECT_EQ(two.value("count").toInt(), 2);

    // A 503 sends the error object even with a text; other codes send the text.
    webtest::evaluate(view->page(), "expect('b'); expect('n'); true");
    QVariantMap props{{"path", "/later"}};
    // The text "busy now" is dropped in favour of the error object, where the number 7 becomes the
    // string "7" and the quotes in the host message are escaped.
    view->getBridge()->handleCallback(view->getBridge()->documentSerial(), 503, "busy now", "Service unavailable", "b", props, 7, "Host \"down\"");
    const QJsonObject busy = waitForAnswer("b");
    EXPECT_EQ(busy.value("state").toString(), "rejected");
    EXPECT_EQ(busy.value("text").toString(),
              R"({"code":503,"error":"Service unavailable","qtCode":"7","qtError":"Host \"down\""})");
    QVariantMap more{{"path", "/later"}};
    view->getBridge()->handleCallback(view->getBridge()->documentSerial(), 404, "not here", "Not found", "n", more);
    EXPECT_EQ(waitForAnswer("n").value("text").toString(), "not here");
}

TEST_F(BridgeTest, LinksRunOnlyFromTheMainFrameOfATrustedPage)
{
    webtest::ActionRecorder recorder("runsimulation");
    const QUrl shown = view->url();
    view->page()->runJavaScript("document.getElementById('act').click()");
    ASSERT_TRUE(webtest::waitUntil([&] { return recorder.performed.size() == 1; }));
    EXPECT_EQ(recorder.performed[0].name, "runsimulation");
    EXPECT_EQ(recorder.performed[0].htmlView, "BridgeView");
    EXPECT_EQ(recorder.performed[0].origin, nuvelo::Action::Origin::Page);
    view->page()->runJavaScript("document.getElementById('act2').click()");
    ASSERT_TRUE(webtest::waitUntil([&] { return recorder.performed.size() == 2; }));
    // The view still shows the same address, so the two links were handled as actions and not
    // followed as navigation.
    EXPECT_EQ(view->url(), shown);

    webtest::LogCapture log;
    view->page()->runJavaScript("clickInFrame()");
    // A refused link performs nothing that could be waited for, so the log line marks the moment
    // after which an unchanged count of 2 means something.
    ASSERT_TRUE(webtest::waitUntil([&] { return log.contains("Refused page link"); }));
    EXPECT_TRUE(log.contains("a subframe of"));
    EXPECT_EQ(recorder.performed.size(), 2u);
}

// A link's action names the view the page is in by its whole id, whatever
// characters the id holds, so the action reaches that view and no other.
TEST(PageLinkTest, ALinkNamesItsViewWhateverItsId)
{
    const QString path = Labs::copyFixture("bridge.html", "mod/html/bridge.html");
    // In an action string "*" separates arguments and "=" separates a name from its value. Pasted
    // in unescaped, the first id would read as the view "Pane" followed by a further argument
    // "_htmlview=Other".
    const QString ids[] = {"Pane*_htmlview=Other", "Pane?x=1", "Pane*x=1*y=2"};
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        // A new recorder for each id starts from zero, so a count of 1 belongs to this view's
        // click.
        webtest::ActionRecorder recorder("runsimulation");
        auto view = webtest::newView(id);
        ASSERT_EQ(view->getViewId(), kelString::fromQString(id));
        ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] {
            view->setUrl(kelString::fromQString(QUrl::fromLocalFile(path).toString()));
        }));
        view->page()->runJavaScript("document.getElementById('act').click()");
        ASSERT_TRUE(webtest::waitUntil([&] { return recorder.performed.size() == 1; }));
        EXPECT_EQ(recorder.performed[0].htmlView, kelString::fromQString(id));
    }
}

TEST_F(BridgeTest, RemotePagesGetNoChannelAndRunNoLinks)
{
    const QString folder = Labs::get().root + "/served";
    QDir().mkpath(folder);
    QFile::copy(view->url().toLocalFile(), folder + "/bridge.html");
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the system pick a free port, and -u stops Python from buffering the line that
    // reports it. From "port 40123" the pattern below takes 40123.
    server.start("/usr/bin/python3",
                 {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder});
    QString port;
    ASSERT_TRUE(webtest::waitUntil([&] {
        const QString out = QString::fromUtf8(server.readAll());
        const QRegularExpressionMatch match = QRegularExpression("port (\\d+)").match(out);
        if (match.hasMatch())
            port = match.captured(1);
        return !port.isEmpty();
    }));

    webtest::ActionRecorder recorder("runsimulation");
    webtest::LogCapture log;
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] {
        view->setUrl(kelString(("http://127.0.0.1:" + port + "/bridge.html").toUtf8()));
    }));
    // The page's channel never opens: nothing answers its handshake.
    EXPECT_FALSE(view->isChannelAttached());
    EXPECT_EQ(webtest::evaluate(view->page(), "document.readyState").toString(), "complete");
    // This wait is expected to run out, so it gets its own limit of 1500. The document was already
    // complete on the line before, so a slow load does not explain the missing title.
    EXPECT_FALSE(webtest::waitUntil([&] { return view->title() == "channel:ready"; }, 1500));
    view->page()->runJavaScript("document.getElementById('act').click()");
    ASSERT_TRUE(webtest::waitUntil([&] { return log.contains("Refused page link"); }));
    EXPECT_TRUE(log.contains("untrusted page"));
    EXPECT_TRUE(recorder.performed.empty());
    // A request that reaches the bridge all the same is refused.
    view->getBridge()->clientService("GET", "/echo", R"({"callbackId":"r","string":"x"})");
    EXPECT_TRUE(log.contains("Refused page request /echo from untrusted page"));
    EXPECT_NE(view->title(), "channel:ready");
    server.kill();
    // Waits for the killed server to end, so the QProcess is not destroyed while its process is
    // running.
    server.waitForFinished();
}

TEST_F(BridgeTest, ListenersHearBroadcastsAndOnlyIdentifiersRegister)
{
    const QJsonObject refused = request(
        "GET", "/registerjavascriptlistener",
        json({{"callbackId", "bad"}, {"event", "LabEvent"}, {"callbackFunction", "alert(1)//"}}), "bad");
    EXPECT_EQ(refused.value("state").toString(), "rejected");
    EXPECT_EQ(refused.value("text").toString(),
              R"({"code":400,"error":"Invalid listener function name: alert(1)//"})");
    // The refused name left nothing behind. Listeners are looked up by the event id in lower case,
    // so "LabEvent" is found as "labevent".
    EXPECT_EQ(view->getBridge()->getJavaScriptListener("labevent"), "");

    view->page()->runJavaScript(
        "call('GET', '/registerjavascriptlistener', '{\"event\":\"LabEvent\",\"callbackFunction\":\"app.onEvent\"}')");
    // The registration carries no callback id, so the test watches the bridge instead of the
    // title. The broadcast has to come after it, or no listener would be there to hear it.
    ASSERT_TRUE(webtest::waitUntil([&] { return view->getBridge()->getJavaScriptListener("labevent") == "app.onEvent"; }));
    Broadcaster::broadcastGlobal("LabEvent", Broadcaster::kAllModels, {{"Who", "it's \"me\""}});
    QJsonObject heard;
    ASSERT_TRUE(webtest::waitUntil([&] {
        // The title still holds the "bad" answer at first, which has no listener part, so the
        // object stays empty until the page's function has run.
        heard = QJsonDocument::fromJson(view->title().toUtf8()).object().value("listener").toObject();
        return !heard.isEmpty();
    }));
    EXPECT_EQ(heard.value("EventId").toString(), "labevent");
    EXPECT_EQ(heard.value("args").toObject().value("Who").toString(), "it's \"me\"");
    // The event id is also added to the arguments, next to the "Who" given in the broadcast.
    EXPECT_EQ(heard.value("args").toObject().value("eventid").toString(), "labevent");

    // Another HTML view is named by its ViewId; anything else changes nothing.
    auto other = webtest::newView("OtherView");
    view->page()->runJavaScript(QString("call('GET', '/registerjavascriptlistener', %1)")
                                    .arg(literal(json({{"event", "Other"},
                                                       {"callbackFunction", "app.onEvent"},
                                                       {"htmlView", "OtherView"}}))));
    ASSERT_TRUE(webtest::waitUntil([&] { return other->getBridge()->getJavaScriptListener("other") == "app.onEvent"; }));
    // The view that sent the request gets no listener itself when it names another view.
    EXPECT_EQ(view->getBridge()->getJavaScriptListener("other"), "");
    const QJsonObject missing = request(
        "GET", "/registerjavascriptlistener",
        json({{"callbackId", "m"}, {"event", "Gone"}, {"callbackFunction", "app.onEvent"}, {"htmlView", "NoSuchView"}}),
        "m");
    EXPECT_EQ(missing.value("text").toString(), R"({"code":400,"error":"No HTML view with the ViewId: NoSuchView"})");
    // An unknown view name does not fall back to the view that asked.
    EXPECT_EQ(view->getBridge()->getJavaScriptListener("gone"), "");
}

} // namespace
