// The access-menu panel on the web engine: the scripts that drive its page
// (values as JSON literals), the keys it keeps and the keys it hands on, and
// the typed text that comes back from the page.
#include "app/actions/actionmanager.h"
#include "app/core/nuveloapp.h"
#include "app/web/accessmenuhtmlpanel.h"
#include "app/ui/mainframe.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pictures.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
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

// A menu keeps the origin of whoever defined or opened it: the student's
// Enter on a page's entry, or on the lab's own entry in a menu the page
// opened, is refused what a page is refused, close actions included, and the
// file system stays as it was; the lab's own menu opened by the lab runs.
// A page's listing of a folder outside its reach is refused.
TEST_F(AccessPanelTest, APagesMenuRunsWithThePagesReachWhenTheStudentPressesEnter)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString mark = scratch.path() + "/ran";
    const QString written = scratch.path() + "/written";
    std::unique_ptr<kelXMLElement> lab(kelXMLElement::fromText(
        ("<Lab><AccessMenuItem><Text>Lab menu</Text>"
         "<AccessMenuItem><Text>Run</Text><Action>action=runprocess*cmd=touch " + mark +
         "</Action><Action>action=setdh*dh=labentry*value=ran</Action></AccessMenuItem>"
         "</AccessMenuItem></Lab>").toUtf8(),
        false, false));
    ASSERT_NE(lab, nullptr);
    nuvelo::AccessMenuController::loadMenus({lab.get()});

    resttest::RestPage& attacker = resttest::RestPage::get();
    int serial = 0;
    const auto fromPage = [&](const QString& action) {
        const QString id = "m" + QString::number(++serial);
        attacker.call("GET", "/performaction", {{"callbackId", id}, {"action", action}});
        return attacker.answer(id);
    };
    struct Attempt
    {
        const char* name;
        QString action;
        bool byPage;
        const char* refused; // the action the log names, "" when the entry runs
    };
    const std::vector<Attempt> attempts = {
        {"a page's entry that runs a process",
         "action=accessmenu*menudef=Lab menu##Next page::action=runprocess++cmd=touch " + mark, true,
         "Refused action \"runprocess\" from a page"},
        {"a page's close action that writes a file",
         "action=accessmenu*menudef=Lab menu##Next page::action=setdh++dh=pageentry++value=x##"
         "action=textfile++path=" + written + "++writetext=x",
         true, "Refused action \"textfile\" from a page"},
        {"the lab's own menu opened by the page", "action=accessmenu*menu=Lab menu", true,
         "Refused action \"runprocess\" from a page"},
    };
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        kelDataHolder::setDataHolderValue("labentry", "");
        fromPage(attempt.action);
        ASSERT_TRUE(webtest::waitUntil([&] { return panel->inSession(); }));
        // The student moves from the title to the entry.
        EXPECT_TRUE(key(Qt::Key_Down));
        ASSERT_NE(panel->selectedEntry(), nullptr);
        webtest::LogCapture log;
        EXPECT_TRUE(key(Qt::Key_Return));
        EXPECT_TRUE(webtest::waitUntil([&] { return log.contains(attempt.refused); }))
            << log.lines.join("\n").toStdString();
        EXPECT_FALSE(QFile::exists(mark));
        EXPECT_FALSE(QFile::exists(written));
        if (panel->inSession())
            panel->closeMenu();
    }

    // Folders beyond the page's reach are not listed.
    {
        webtest::LogCapture log;
        fromPage("action=accessmenu*dirpath=/etc");
        EXPECT_TRUE(log.contains("accessmenu: refused the path \"/etc\"")) << log.lines.join("\n").toStdString();
        EXPECT_FALSE(panel->inSession());
    }

    // The control: the lab's menu opened by the lab itself runs its entry.
    kelDataHolder::setDataHolderValue("labentry", "");
    manager->performAction("action=accessmenu*menu=Lab menu*nopause=true", nullptr, false);
    ASSERT_TRUE(panel->inSession());
    EXPECT_TRUE(key(Qt::Key_Down));
    ASSERT_NE(panel->selectedEntry(), nullptr);
    {
        webtest::LogCapture log;
        EXPECT_TRUE(key(Qt::Key_Return));
        EXPECT_TRUE(webtest::waitUntil([&] { return kelDataHolder::getDataHolderValue("labentry", "") == "ran"; }));
        EXPECT_TRUE(webtest::waitUntil([&] { return QFile::exists(mark); })) << "the lab's own process ran";
        EXPECT_FALSE(log.contains("Refused action"));
    }
    nuvelo::AccessMenuController::clearMenus();
    QFile::remove(mark);
}
