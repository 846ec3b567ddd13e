// A lab page keeps its bridge whatever the view showed before it: a page
// from a web server, text set with "sethtml", or nothing. Each lab page
// shown afterwards opens its channel and has "/performaction" answered, and
// the pages in between never reach the bridge.
#include "app/actions/actionmanager.h"
#include "app/web/htmlqtbridge.h"
#include "app/web/htmlviewwebengine.h"
#include "tests/app/web/websupport.h"
#include "toolkit/base/guimode.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using nuvelo::HtmlViewWebEngine;
using webtest::Labs;

namespace {

class BridgeNavigationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        labPage = QUrl::fromLocalFile(Labs::copyFixture("bridge.html", "navmod/html/bridge.html")).toString();
        const QString folder = Labs::get().root + "/served-nav";
        QDir().mkpath(folder);
        QFile page(folder + "/outside.html");
        page.open(QIODevice::WriteOnly);
        page.write("<!doctype html><html><head><title>outside</title>"
                   "<script>document.title = (typeof qt === 'undefined') ? 'outside:none' : 'outside:qt';"
                   "</script></head><body style='background:#c00000'>web</body></html>");
        page.close();
        server = new QProcess();
        server->setProcessChannelMode(QProcess::MergedChannels);
        server->start("/usr/bin/python3",
                      {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder});
        QString port;
        webtest::waitUntil([&] {
            const QString out = QString::fromUtf8(server->readAll());
            const QRegularExpressionMatch match = QRegularExpression("port (\\d+)").match(out);
            if (match.hasMatch())
                port = match.captured(1);
            return !port.isEmpty();
        });
        webPage = port.isEmpty() ? QString() : "http://127.0.0.1:" + port + "/outside.html";
    }

    static void TearDownTestSuite()
    {
        server->kill();
        server->waitForFinished();
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_FALSE(webPage.isEmpty()) << "the loopback server did not start";
        view = webtest::newView("NavView");
    }

    bool show(const QString& url)
    {
        return webtest::waitForLoad(view.get(), [&] { view->setUrl(kelString(url.toUtf8())); });
    }

    // Shows the lab page and has it ask for an action through its bridge;
    // true when the page's channel opened and the action was answered.
    void expectLabPageAnswers(const char* step)
    {
        SCOPED_TRACE(step);
        ASSERT_TRUE(show(labPage));
        ASSERT_TRUE(webtest::waitUntil([&] { return view->title() == "channel:ready"; }, 15000))
            << "title: " << view->title().toStdString();
        EXPECT_TRUE(view->isChannelAttached());
        webtest::ActionRecorder recorder("runsimulation");
        view->page()->runJavaScript(
            "call('GET', '/performaction', '{\"callbackId\":\"nav\",\"action\":\"action=runsimulation\"}')");
        QJsonObject answer;
        ASSERT_TRUE(webtest::waitUntil([&] {
            answer = QJsonDocument::fromJson(view->title().toUtf8()).object();
            return answer.value("id").toString() == "nav";
        }));
        EXPECT_EQ(answer.value("state").toString(), "resolved");
        EXPECT_EQ(answer.value("text").toString(), "action=runsimulation");
        ASSERT_EQ(recorder.performed.size(), 1u);
        EXPECT_EQ(recorder.performed[0].origin, nuvelo::Action::Origin::Page);
    }

    // The web page shows without anything of the channel in its scripts.
    void expectOutsidePageReachesNothing()
    {
        ASSERT_TRUE(show(webPage));
        EXPECT_FALSE(view->isChannelAttached());
        ASSERT_TRUE(webtest::waitUntil([&] { return view->title().startsWith("outside:"); }));
        EXPECT_EQ(view->title(), "outside:none");
        EXPECT_EQ(webtest::evaluate(view->page(), "typeof qt").toString(), "undefined");
    }

    static QString labPage;
    static QString webPage;
    static QProcess* server;
    std::unique_ptr<HtmlViewWebEngine> view;
};

QString BridgeNavigationTest::labPage;
QString BridgeNavigationTest::webPage;
QProcess* BridgeNavigationTest::server = nullptr;

TEST_F(BridgeNavigationTest, LabPageAfterAWebPageKeepsItsBridge)
{
    expectLabPageAnswers("first lab page");
    expectOutsidePageReachesNothing();
    expectLabPageAnswers("lab page after the web page");
    expectOutsidePageReachesNothing();
    expectLabPageAnswers("lab page after the web page again");
}

TEST_F(BridgeNavigationTest, LabPageAfterSetHtmlKeepsItsBridge)
{
    // "sethtml" is an action of the graphical application's manager.
    struct GuiManager
    {
        GuiManager() : wasGui(kelTools::isGuiMode())
        {
            kelTools::setGuiMode(true);
            nuvelo::ActionManager::release();
            nuvelo::ActionManager::instance();
        }
        ~GuiManager()
        {
            nuvelo::ActionManager::release();
            kelTools::setGuiMode(wasGui);
        }
        bool wasGui;
    } gui;
    expectLabPageAnswers("first lab page");
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] {
        nuvelo::ActionManager::performActionStatic(
            "action=sethtml*htmlview=NavView*html=<html><head><title>set:shown</title></head>"
            "<body>text</body></html>",
            nullptr, false);
    }));
    ASSERT_TRUE(webtest::waitUntil([&] { return view->title() == "set:shown"; }));
    EXPECT_EQ(webtest::evaluate(view->page(), "typeof qt").toString(), "undefined");
    EXPECT_FALSE(view->isChannelAttached());
    expectLabPageAnswers("lab page after sethtml");
}

TEST_F(BridgeNavigationTest, LabPageAfterAWebPageFirstGetsItsBridge)
{
    expectOutsidePageReachesNothing();
    expectLabPageAnswers("lab page after a first web page");
}

// The engine now and then ends a cross-site navigation before it commits
// anything, when the navigation's new frame lands in the renderer process
// that the last lab page left while that process is on its way out: the
// document of before stays and nothing says why. That race cannot be made
// to happen on demand, so each row ends the navigation the same way, by the
// engine's own Stop as the load starts, as often as the row says; the lab
// page must still be shown with its bridge, and only a lab page is loaded
// again, at most twice.
TEST_F(BridgeNavigationTest, ALabPageLoadTheEngineDropsIsMadeAgain)
{
    struct Row
    {
        const char* name;
        std::function<void()> before; // what the view shows first
        std::function<void()> go;     // the navigation the engine drops
        int drops;
        bool shown; // the lab page is shown in the end
    };
    const auto handedText = [&] {
        ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] {
            view->setHtml("<html><head><title>set:shown</title></head><body>text</body></html>", "");
        }));
    };
    const auto webThenBack = [&] {
        ASSERT_TRUE(show(labPage));
        ASSERT_TRUE(show(webPage));
    };
    const auto toLab = [&] { view->setUrl(kelString(labPage.toUtf8())); };
    const auto back = [&] { view->back(); };
    const std::vector<Row> rows = {
        {"after handed text, dropped once", handedText, toLab, 1, true},
        {"after a web page, dropped twice", [&] { ASSERT_TRUE(show(webPage)); }, toLab, 2, true},
        {"by Back from a web page, dropped once", webThenBack, back, 1, true},
        {"after handed text, dropped three times", handedText, toLab, 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view = webtest::newView("NavView");
        row.before();
        const QString before = view->title();
        webtest::LogCapture log;
        int drops = 0;
        const QMetaObject::Connection dropper =
            QObject::connect(view.get(), &QWebEngineView::loadStarted, [&] {
                if (drops < row.drops) {
                    ++drops;
                    view->page()->triggerAction(QWebEnginePage::Stop);
                }
            });
        int ends = 0;
        const QMetaObject::Connection counter =
            QObject::connect(view.get(), &QWebEngineView::loadFinished, [&](bool) { ++ends; });
        row.go();
        // Each drop ends a load; a shown lab page ends one more.
        ASSERT_TRUE(webtest::waitUntil([&] { return ends >= (row.shown ? row.drops + 1 : row.drops); }));
        QObject::disconnect(dropper);
        QObject::disconnect(counter);
        EXPECT_EQ(drops, row.drops);
        const QString again = "The web engine dropped the load of " + labPage;
        if (row.shown) {
            ASSERT_TRUE(webtest::waitUntil([&] { return view->title() == "channel:ready"; }))
                << "title: " << view->title().toStdString();
            EXPECT_EQ(log.lines.filter(again).size(), row.drops) << log.lines.join("\n").toStdString();
            expectLabPageAnswers("the lab page afterwards");
        } else {
            // Nothing more is tried: the page before stays, and says so once.
            EXPECT_EQ(view->title(), before);
            EXPECT_EQ(log.lines.filter(again + " in view NavView 3 times").size(), 1)
                << log.lines.join("\n").toStdString();
        }
    }
}

// A web page's load that ends without committing is the server's or the
// engine's business: nothing is made again, and the lab page stays.
TEST_F(BridgeNavigationTest, AWebPageLoadThatEndsIsNotMadeAgain)
{
    expectLabPageAnswers("the lab page first");
    webtest::LogCapture log;
    bool dropped = false;
    const QMetaObject::Connection dropper = QObject::connect(view.get(), &QWebEngineView::loadStarted, [&] {
        if (!dropped) {
            dropped = true;
            view->page()->triggerAction(QWebEnginePage::Stop);
        }
    });
    // The view decides on a retry as the load ends, before this wait hears it.
    ASSERT_TRUE(show(webPage));
    QObject::disconnect(dropper);
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(log.contains("dropped the load")) << log.lines.join("\n").toStdString();
    EXPECT_EQ(view->url().toString(), labPage);
    expectLabPageAnswers("the lab page still answers");
    EXPECT_FALSE(log.contains("dropped the load")) << log.lines.join("\n").toStdString();
}

} // namespace
