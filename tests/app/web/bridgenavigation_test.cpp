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

} // namespace
