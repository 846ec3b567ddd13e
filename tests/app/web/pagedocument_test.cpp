// Answers belong to the document that asked, and a lab page keeps its bridge
// however the student comes back to it: a slow REST answer is not given to
// the page the view moved on to; no untrusted document (a web page, an error
// page, about:blank, handed-in text, a frame the lab page writes) holds any
// channel transport; a lab page reached by Back or Forward from the view's
// context menu (real pointer clicks) answers again; and an answer past the
// size bound is refused while it arrives.
#include "app/actions/actionmanager.h"
#include "app/web/htmlqtbridge.h"
#include "app/web/htmlviewwebengine.h"
#include "app/web/student.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pictures.h"
#include "toolkit/data/kelproperty.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using nuvelo::HtmlViewWebEngine;
using resttest::RestPage;
using resttest::RestServer;

namespace {

QString jsLiteral(const QString& text)
{
    return QString(nuvelo::HtmlQtBridge::scriptLiteral(text));
}

class PageDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RestServer::get().control("reset"));
        nuvelo::ActionManager::instance();
        ASSERT_TRUE(resttest::logInFromPage(RestPage::get(), "alice", "pw"));
        view = webtest::newView("DocumentView", 400, 300);
        first = labPage("first.html");
        second = labPage("second.html");
    }

    void TearDown() override { view.reset(); }

    // A copy of the recording lab page (see tests/data/web/rest.html).
    static QString labPage(const QString& name)
    {
        const QString path = webtest::Labs::get().download + "/docmod/html/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        QFile::copy(kelTest::dataPath("/web/rest.html").toQString(), path);
        return QUrl::fromLocalFile(path).toString();
    }

    bool show(const QString& url, bool lab = true)
    {
        if (!webtest::waitForLoad(view.get(), [&] { view->setUrl(kelString(url.toUtf8())); })) {
            ADD_FAILURE() << "no load of " << url.toStdString() << " finished";
            return false;
        }
        if (!lab || webtest::waitUntil([&] { return view->title() == "channel:ready"; }))
            return true;
        ADD_FAILURE() << "the channel of " << url.toStdString() << " did not open; its title: "
                      << view->title().toStdString() << "; its qt: "
                      << webtest::evaluate(view->page(), "typeof qt").toString().toStdString();
        return false;
    }

    void call(const QString& method, const QString& path, const QJsonObject& args)
    {
        webtest::evaluate(view->page(), QString("call(%1, %2, %3); true")
                                            .arg(jsLiteral(method), jsLiteral(path),
                                                 jsLiteral(QString(QJsonDocument(args).toJson(QJsonDocument::Compact)))));
    }

    bool answered(const QString& id)
    {
        return webtest::evaluate(view->page(), QString("answers.hasOwnProperty(%1)").arg(jsLiteral(id))).toBool();
    }

    QJsonObject answer(const QString& id)
    {
        QJsonObject result;
        webtest::waitUntil([&] {
            result = QJsonDocument::fromJson(
                         webtest::evaluate(view->page(), QString("JSON.stringify(answers[%1] || null)").arg(jsLiteral(id)))
                             .toString()
                             .toUtf8())
                         .object();
            return !result.isEmpty();
        });
        return result;
    }

    static bool serverSaw(const QString& path)
    {
        for (const QJsonValue& entry : RestServer::get().requestLog())
            if (entry.toObject().value("path").toString() == path)
                return true;
        return false;
    }

    // A web page that tells in its title whether its scripts found "qt".
    static bool serveOutsidePage()
    {
        return RestServer::get().serveFile(
            "/outside.html",
            "<!doctype html><html><head><title>loading</title><script>"
            "document.title = (typeof qt === 'undefined') ? 'outside:none' : 'outside:qt';"
            "</script></head><body style='margin:0;background:#c00000'>web</body></html>");
    }

    // The lab page goes to the address itself.
    void leaveBy(const QString& address)
    {
        webtest::evaluate(view->page(), "location.href = " + jsLiteral(address) + "; true");
    }

    bool click(const QPoint& point, int button) { return webtest::clickAt(view->mapToGlobal(point), button); }

    // Opens the view's context menu with the pointer and clicks the item.
    void pickFromContextMenu(QWebEnginePage::WebAction action)
    {
        ASSERT_TRUE(click(view->rect().center(), 3));
        QMenu* menu = nullptr;
        ASSERT_TRUE(webtest::waitUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        }));
        QAction* item = view->page()->action(action);
        ASSERT_TRUE(menu->actions().contains(item));
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        ASSERT_TRUE(webtest::clickAt(menu->mapToGlobal(menu->actionGeometry(item).center()), 1));
    }

    // Whether the screen shows the colour in the view's middle (the picture
    // is kept under the name in the test's picture folder).
    bool shows(const QColor& colour, const QString& name)
    {
        const QPoint middle = view->mapToGlobal(view->rect().center());
        QImage shot;
        const bool seen = webtest::waitUntil([&] {
            shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            return shot.pixelColor(middle) == colour;
        });
        shot.save(kelTest::picturePath(name + ".png"));
        return seen;
    }

    void expectOutsidePage(const QColor& colour, const QString& shot)
    {
        ASSERT_TRUE(webtest::waitUntil([&] { return view->title().startsWith("outside:"); }));
        EXPECT_EQ(view->title(), "outside:none");
        EXPECT_EQ(webtest::evaluate(view->page(), "typeof qt").toString(), "undefined");
        EXPECT_FALSE(view->isChannelAttached());
        EXPECT_TRUE(shows(colour, shot));
    }

    // The lab page is drawn, its channel opens, and an action it asks for
    // is performed and answered; nothing of it is refused.
    void expectLabPageAnswers(const char* step, const QColor& colour, const QString& shot)
    {
        SCOPED_TRACE(step);
        webtest::LogCapture log;
        ASSERT_TRUE(webtest::waitUntil([&] { return view->title() == "channel:ready"; }))
            << view->title().toStdString();
        EXPECT_TRUE(view->isChannelAttached());
        EXPECT_TRUE(shows(colour, shot));
        webtest::ActionRecorder recorder("runsimulation");
        call("GET", "/performaction", {{"callbackId", "run"}, {"action", "action=runsimulation"}});
        EXPECT_EQ(answer("run").value("state").toString(), "resolved");
        EXPECT_EQ(recorder.performed.size(), 1u);
        EXPECT_FALSE(log.contains("Refused page request")) << log.lines.join("\n").toStdString();
    }

    std::unique_ptr<HtmlViewWebEngine> view;
    QString first;
    QString second;
};

TEST_F(PageDocumentTest, ASlowAnswerGoesOnlyToTheDocumentThatAsked)
{
    ASSERT_TRUE(RestServer::get().script("/restservices/slow", "GET", QJsonArray{QJsonObject{{"delay", 1.0}}}));
    ASSERT_TRUE(show(first));
    call("GET", "/restservices/slow", {{"callbackId", "slow"}});
    ASSERT_TRUE(webtest::waitUntil([] { return serverSaw("/restservices/slow"); }));

    // The view moves on to another lab page, which happens to wait for an
    // answer of the same id; its own call is sent once the slow one is done.
    ASSERT_TRUE(show(second));
    webtest::evaluate(view->page(), "expect('slow'); true");
    call("GET", "/restservices/echo/after", {{"callbackId", "after"}, {"executeOnCallback", "slow"}});
    const QJsonObject after = answer("after");
    EXPECT_EQ(after.value("state").toString(), "resolved") << QJsonDocument(after).toJson().toStdString();
    EXPECT_FALSE(answered("slow"));
}

// What no untrusted document may hold, each reached from a lab page: its
// own scripts find no "qt" at all, and what it sends (a flood of requests
// if it found a transport) reaches no bridge, so nothing is logged.
TEST_F(PageDocumentTest, NoUntrustedDocumentHoldsTheTransport)
{
    ASSERT_TRUE(serveOutsidePage());
    const QString server = RestServer::get().httpUrl();
    // What a document does when it finds a transport: ask the bridge again
    // and again (an invoke by method name, as a hand-written page would).
    const QString flood =
        "(function () { var sent = 0; var t = window.qt && qt.webChannelTransport; if (t) {"
        " for (var i = 0; i < 50; ++i) { t.send(JSON.stringify({type: 6, id: i, object: 'kelHtmlObject',"
        " method: 'clientService', args: ['GET', '/echo', '{\"callbackId\":\"f' + i + '\",\"string\":\"x\"}', '']}));"
        " ++sent; } } return (typeof qt) + ':' + ('qt' in window) + ':' + sent; })()";
    struct Row
    {
        const char* name;
        std::function<void()> go; // leaves the lab page
        QString ownScripts;       // what the document's own scripts saw, "" when it runs none of ours
        QString check;            // evaluated in the page's world once it is shown
    };
    const QString frameCheck =
        "(function () { var f = document.createElement('iframe'); document.body.appendChild(f);"
        " var d = f.contentDocument; d.open(); d.write('<script>window.seen = (typeof qt) + \":\" + (\"qt\" in window);"
        " window.sent = 0; if (window.qt && qt.webChannelTransport) { qt.webChannelTransport.send(\"{}\"); window.sent = 1; }"
        "</' + 'script>'); d.close(); return f.contentWindow.seen + ':' + f.contentWindow.sent; })()";
    const std::vector<Row> rows = {
        {"a web page reached by a link",
         [&] { leaveBy(RestServer::get().httpUrl() + "/outside.html"); }, "outside:none", flood},
        {"a redirect's error page at a lab page's address",
         [&] {
             RestServer::get().script("/redirect/lab", "GET",
                                      QJsonArray{QJsonObject{{"status", 302}, {"location", first}}});
             leaveBy(server + "/redirect/lab");
         },
         "", flood},
        {"a redirect's error page at an unreachable address",
         [&] {
             RestServer::get().script("/redirect/nowhere", "GET",
                                      QJsonArray{QJsonObject{{"status", 302}, {"location", "http://127.0.0.1:9/"}}});
             leaveBy(server + "/redirect/nowhere");
         },
         "", flood},
        {"an about:blank the lab page went to", [&] { leaveBy("about:blank"); }, "", flood},
        {"text handed in with a lab page's base address",
         [&] {
             view->setHtml("<html><head><title>loading</title><script>document.title = 'text:' + (typeof qt);"
                           "</script></head><body>text</body></html>",
                           kelString(first.toUtf8()));
         },
         "text:undefined", flood},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(show(first));
        ASSERT_EQ(webtest::evaluate(view->page(), "typeof qt").toString(), "object");
        webtest::LogCapture log;
        ASSERT_TRUE(webtest::waitForLoad(view.get(), row.go));
        if (!row.ownScripts.isEmpty()) {
            ASSERT_TRUE(webtest::waitUntil([&] { return view->title() != "loading"; }));
            EXPECT_EQ(view->title(), row.ownScripts);
        }
        EXPECT_FALSE(view->isChannelAttached());
        EXPECT_EQ(webtest::evaluate(view->page(), row.check).toString(), "undefined:false:0");
        // Anything sent would have been refused by now: the lab page shown
        // next asks and is answered after it.
        ASSERT_TRUE(show(first));
        call("GET", "/echo", {{"callbackId", "after"}, {"string", "x"}});
        EXPECT_EQ(answer("after").value("state").toString(), "resolved");
        EXPECT_FALSE(log.contains("Refused page request")) << log.lines.join("\n").toStdString();
    }

    // Nor does a frame the lab page writes into hold one of its own.
    ASSERT_TRUE(show(first));
    EXPECT_EQ(webtest::evaluate(view->page(), frameCheck).toString(), "undefined:false:0");
}

// The student's way back to a lab page: a link followed with the pointer,
// then "Back" and "Forward" from the view's context menu. The lab page is
// drawn again, its channel opens and its requests are answered; the web
// page in between is drawn and holds nothing of the channel.
TEST_F(PageDocumentTest, ALabPageReachedByBackOrForwardFromTheContextMenuAnswers)
{
    ASSERT_TRUE(serveOutsidePage());
    const QString outside = RestServer::get().httpUrl() + "/outside.html";
    const QColor labBlue(0x20, 0x50, 0xc0);
    const QColor webRed(0xc0, 0x00, 0x00);

    // Back: the lab page, a link clicked with the pointer, the web page.
    ASSERT_TRUE(show(first));
    ASSERT_TRUE(shows(labBlue, "103d-lab-first"));
    webtest::evaluate(view->page(), "var a = document.createElement('a'); a.href = " + jsLiteral(outside) +
                                        "; a.style.cssText = 'display:block;height:100vh'; document.body.appendChild(a);"
                                        " true");
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] { ASSERT_TRUE(click(view->rect().center(), 1)); }));
    expectOutsidePage(webRed, "103d-web-after-link");
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] { pickFromContextMenu(QWebEnginePage::Back); }));
    expectLabPageAnswers("back", labBlue, "103d-lab-after-back");

    // Forward to the web page and Back again.
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] { pickFromContextMenu(QWebEnginePage::Forward); }));
    expectOutsidePage(webRed, "103d-web-after-forward");
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] { pickFromContextMenu(QWebEnginePage::Back); }));
    expectLabPageAnswers("back again", labBlue, "103d-lab-after-second-back");

    // Forward: a web page first, the lab page after it, Back to the web
    // page and Forward to the lab page.
    ASSERT_TRUE(show(outside, false));
    ASSERT_TRUE(show(second));
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] { pickFromContextMenu(QWebEnginePage::Back); }));
    expectOutsidePage(webRed, "103d-web-after-back");
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] { pickFromContextMenu(QWebEnginePage::Forward); }));
    expectLabPageAnswers("forward", labBlue, "103d-lab-after-forward");
    EXPECT_EQ(view->url().toString(), second);
}

TEST_F(PageDocumentTest, AnAnswerPastTheBoundIsRefusedWhileItArrives)
{
    const int size = 48 * 1024 * 1024;
    ASSERT_TRUE(RestServer::get().script("/restservices/big", "GET", QJsonArray{QJsonObject{{"size", size}}}));
    ASSERT_TRUE(show(first));
    call("GET", "/restservices/big", {{"callbackId", "big"}});
    const QJsonObject big = answer("big");
    EXPECT_EQ(big.value("state").toString(), "rejected");
    EXPECT_EQ(QJsonDocument::fromJson(big.value("text").toString().toUtf8()).object().value("code").toInt(), 413)
        << big.value("text").toString().toStdString();
    // The server could not hand over the whole answer: the client stopped
    // reading at the bound.
    int sent = -1;
    ASSERT_TRUE(webtest::waitUntil([&] {
        for (const QJsonValue& entry : RestServer::get().requestLog())
            if (entry.toObject().value("method").toString() == "STREAMED")
                sent = entry.toObject().value("sent").toInt();
        return sent >= 0;
    }));
    EXPECT_LT(sent, size);
    // A smaller answer still arrives whole.
    call("GET", "/restservices/echo/small", {{"callbackId", "small"}});
    EXPECT_EQ(answer("small").value("state").toString(), "resolved");
}

} // namespace
