// The access-menu panel on the web engine: the scripts that drive its page
// (values as JSON literals), the keys it keeps and the keys it hands on, and
// the typed text that comes back from the page.
#include "app/actions/actionmanager.h"
#include "app/core/nuveloapp.h"
#include "app/web/accessmenuhtmlpanel.h"
#include "app/ui/mainframe.h"
#include "tests/app/web/websupport.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pictures.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWebEnginePage>

#include <gtest/gtest.h>

using nuvelo::AccessMenuHtmlPanel;
using nuvelo::AccessMenuItem;
using webtest::Labs;

namespace {

class AccessPanelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString folder = Labs::get().download + "/sharedassets/html";
        QDir().mkpath(folder);
        QFile::remove(folder + "/AccessMenu.html");
        QFile::copy(kelTest::dataPath("/access/AccessMenu.html").toQString(),
                    folder + "/AccessMenu.html");
        nuvelo::NuveloApp::setCurrentModulePath(
            kelString::fromQString(Labs::get().download + "/somelab"));
    }
    void SetUp() override
    {
        wasGui_ = kelTools::isGuiMode();
        kelTools::setGuiMode(true);
        manager = nuvelo::ActionManager::instance();
        frame = nuvelo::MainFrame::instance(true);
        frame->resize(500, 400);
        frame->show();
        panel = AccessMenuHtmlPanel::instance();
        ASSERT_TRUE(webtest::waitUntil([&] {
            return evaluate("document.title") == QVariant(QStringLiteral("ready"));
        }));
        evaluate("calls = []; 0");
    }
    void TearDown() override
    {
        if (panel && panel->inSession())
            panel->closeMenu();
        delete nuvelo::MainFrame::instance(); // takes the panel with it
        EXPECT_EQ(AccessMenuHtmlPanel::existing(), nullptr);
        nuvelo::ActionManager::release();
        kelTools::setGuiMode(wasGui_);
    }
    QVariant evaluate(const QString& script) { return webtest::evaluate(panel->webPage(), script); }
    // The calls the page recorded, as JSON.
    QJsonArray calls()
    {
        return QJsonDocument::fromJson(evaluate("JSON.stringify(calls)").toString().toUtf8()).array();
    }
    // Waits until the page has recorded a call to the function; its arguments.
    QJsonArray waitForCall(const QString& function, int count = 1)
    {
        QJsonArray found;
        webtest::waitUntil([&] {
            int seen = 0;
            for (const QJsonValue& call : calls())
                if (call["f"].toString() == function && ++seen == count)
                    found = call["args"].toArray();
            return !found.isEmpty();
        });
        return found;
    }
    int countCalls(const QString& function)
    {
        int seen = 0;
        for (const QJsonValue& call : calls())
            seen += call["f"].toString() == function;
        return seen;
    }
    bool key(int code, const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text);
        return QApplication::sendEvent(panel, &event);
    }
    // A round trip through the page: everything sent before has been run.
    void flush() { evaluate("0"); }

    nuvelo::ActionManager* manager = nullptr;
    nuvelo::MainFrame* frame = nullptr;
    AccessMenuHtmlPanel* panel = nullptr;

private:
    bool wasGui_ = false;
};

TEST(AccessPanelScripts, ValuesAreJsonLiterals)
{
    AccessMenuItem two(kelString("Title##One##it's'); x('"), nullptr);
    EXPECT_EQ(AccessMenuHtmlPanel::configureScript(two),
              "configureMenu(\"Title\", [ \"One\", \"it's'); x('\"]);");
    AccessMenuItem empty(kelString("Nothing"), nullptr);
    EXPECT_EQ(AccessMenuHtmlPanel::configureScript(empty), "configureMenu(\"Nothing\", [ ]);");
    EXPECT_EQ(AccessMenuHtmlPanel::selectScript("a\"b\\c"), "selectButton(\"a\\\"b\\\\c\");");
    EXPECT_EQ(AccessMenuHtmlPanel::keyScript("'"), "onKeyPress(\"'\");");
}

TEST_F(AccessPanelTest, TheMenuReachesThePageWithItsLabelsIntact)
{
    ASSERT_EQ(AccessMenuHtmlPanel::pageUrl(),
              kelString(QUrl::fromLocalFile(Labs::get().download +
                                            "/sharedassets/html/AccessMenu.html")
                            .toString(QUrl::FullyEncoded)
                            .toUtf8()));
    AccessMenuItem menu(kelString("Pick##Seeds##it's'); x('"), nullptr);
    panel->showMenu(&menu, "it's'); x('");
    const QJsonArray args = waitForCall("configureMenu");
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0].toString(), "Pick");
    EXPECT_EQ(args[1].toArray(), (QJsonArray{"Seeds", "it's'); x('"}));
    EXPECT_EQ(waitForCall("selectButton"), QJsonArray{"it's'); x('"});
    // No script ran that the page did not define.
    EXPECT_EQ(evaluate("typeof x"), QVariant(QStringLiteral("undefined")));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(QPoint(0, 0), frame->size()));
    EXPECT_TRUE(manager->queuesPaused);

    // The panel covers the main window: grab it and see the page drawn.
    ASSERT_TRUE(webtest::waitUntil([&] {
        const QImage image = panel->grab().toImage();
        image.save(kelTest::picturePath("panel.png"));
        return image.pixelColor(20, 20) == QColor(0, 255, 0);
    }));

    // The controller's keys never reach the page.
    for (int code : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right})
        EXPECT_TRUE(key(code));
    EXPECT_TRUE(key(Qt::Key_Escape));
    flush();
    EXPECT_EQ(countCalls("onKeyPress"), 0);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(manager->queuesPaused);
}

TEST_F(AccessPanelTest, TypedKeysGoToThePageAndItsTextComesBack)
{
    auto* other = new QLineEdit(frame);
    other->show();
    AccessMenuItem menu(kelString("Your name##(field)"), nullptr);
    panel->showMenu(&menu, "(field)");
    waitForCall("selectButton");
    panel->setFocus();
    QWidget* focused = QApplication::focusWidget();

    EXPECT_TRUE(key(Qt::Key_Tab));
    EXPECT_TRUE(key(Qt::Key_Backtab));
    EXPECT_EQ(QApplication::focusWidget(), focused);
    key(Qt::Key_A, "a");
    key(Qt::Key_B, "b");
    key(Qt::Key_Backspace);
    key(Qt::Key_C, "C");
    key(Qt::Key_Left); // on a text field the arrows go to the page
    EXPECT_EQ(waitForCall("onKeyPress", 5), QJsonArray{"_LEFT_ARROW_"});
    QStringList sent;
    for (const QJsonValue& call : calls())
        if (call["f"].toString() == "onKeyPress")
            sent << call["args"].toArray()[0].toString();
    EXPECT_EQ(sent, (QStringList{"a", "b", "_DELETE_KEY_", "C", "_LEFT_ARROW_"}));

    // The page's report of the typed text becomes the entry's value.
    ASSERT_TRUE(webtest::waitUntil([&] { return menu.entryAt(0)->path.startsWith("aC"); }));
    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_EQ(kelDataHolder::getDataHolderValue("AccessMenuResult"), menu.entryAt(0)->path);
    EXPECT_FALSE(panel->inSession());
}

TEST_F(AccessPanelTest, APromptOnThePanelAnswersTheTypedText)
{
    // Every timer here belongs to the test: a timer left running would fire
    // into a later test after this fixture is gone.
    QTimer typing;
    typing.setSingleShot(true);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        key(Qt::Key_O, "o");
        key(Qt::Key_K, "k");
    });
    typing.start(0);
    // Enter once the page's report has come back.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        AccessMenuItem* shown = panel->shownMenu();
        if (shown && shown->entryCount() == 1 && shown->entryAt(0)->path == "ok")
            key(Qt::Key_Enter);
    });
    poll.start(20);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&] {
        if (panel->inSession())
            key(Qt::Key_Escape); // bounds a broken run
    });
    bound.start(20000);
    EXPECT_EQ(nuvelo::AccessMenuController::promptText("Say it", ""), "ok");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("PROMPT_USER_RESPONSE"), "ok");
}

} // namespace
