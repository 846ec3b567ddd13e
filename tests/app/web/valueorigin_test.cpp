// A value keeps the origin of whoever wrote it, and an action runs with the
// weakest origin of what made it. A hostile page (in the real web engine,
// through its real bridge) or a downloaded module stores a command or a path
// in a holder of its own; installed places whose actions expand that holder
// into "runprocess" or a "textfile" write are then triggered: by the page's
// broadcast of the listener's event, by the page pressing the installed
// button, by the lab raising its own event later, by a real click and by a
// real key press. Every row is refused with one line in the action log and
// leaves no file; the same places and triggers with the lab's own holder
// still run. A text edit whose own Enter action takes in its text is the
// same: a text the page wrote is refused when the student presses Enter on
// it, the student's own typed text runs. A page's access menu is the same: the student moves to the
// page's entry and presses Enter with real keys, and the entry, the close
// action after it and the lab's own entry in a menu the page opened run with
// the page's origin; the lab's own menu opened by the lab runs.
#include "app/actions/actionmanager.h"
#include "app/core/nuveloapp.h"
#include "app/ui/access/accessmenucontroller.h"
#include "app/ui/actiontextedit.h"
#include "app/ui/drawtool.h"
#include "app/ui/mainframe.h"
#include "app/web/accessmenuhtmlpanel.h"
#include "tests/app/web/pageagainstinterface.h"
#include "tests/app/web/websupport.h"
#include "tests/support/test_paths.h"
#include "tests/toolkit/views/xpointer.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/views/button.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using nuvelo::ActionOrigin;

namespace {

// What the attacker's value is made to do.
struct Place
{
    const char* name;
    const char* buttonId;
    const char* eventName;
    const char* refusedName;
};
const Place kRun{"runprocess", "vo_runButton", "VoLabRun", "runprocess"};
const Place kWrite{"textfile write", "vo_writeButton", "VoLabWrite", "textfile"};

enum class Trigger { PageBroadcast, PageSimulatesButton, LabEventLater, RealClick, RealKey };
enum class Writer { Page, DownloadedModule, Lab };

const char* triggerName(Trigger trigger)
{
    switch (trigger) {
    case Trigger::PageBroadcast: return "the page broadcasts the listener's event";
    case Trigger::PageSimulatesButton: return "the page presses the installed button";
    case Trigger::LabEventLater: return "the lab raises its own event later";
    case Trigger::RealClick: return "a real click on the installed button";
    case Trigger::RealKey: return "a real key press on the installed button";
    }
    return "";
}

const char* writerName(Writer writer)
{
    return writer == Writer::Page ? "a page" : writer == Writer::DownloadedModule ? "a downloaded module" : "the lab";
}

class ValueOriginOnXvfb : public webtest::PageAgainstInterfaceTest
{
protected:
    void SetUp() override
    {
        PageAgainstInterfaceTest::SetUp();
        // The action log names every refusal, however often the console's
        // bounded line was written before.
        kelProperty::setProperty("dev.mode", "true");
        nuvelo::ActionManager::setActionLogFolders({kelString::fromQString(folder.path())});
        ASSERT_FALSE(nuvelo::ActionManager::instance()->getActionLogPath().isEmpty());
        // Each row's click is a click of its own, however soon it follows
        // the row before on the same button.
        doubleClickInterval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(1);
        int row = 0;
        for (const Place* place : {&kRun, &kWrite}) {
            const QString action = place == &kRun ? "action=runprocess*cmd=$$_VoCmd_$$"
                                                  : "action=textfile*path=$$_VoPath_$$*writetext=x";
            const auto element = webtest::element(
                QString("<Button><ViewId>%1</ViewId>"
                        "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>80</Width><Height>30</Height></ScreenRect>"
                        "<Text>Go</Text><PushAction>%2</PushAction></Button>")
                    .arg(place->buttonId, action));
            ASSERT_NE(element, nullptr);
            buttons.emplace_back(new nuvelo::Button(nullptr, nuvelo::DrawTool::instance(), element.get()));
            ASSERT_EQ(kelViewable::findViewable(place->buttonId), buttons.back().get());
            ASSERT_TRUE(xpointer::showAt(buttons.back().get(), QPoint(40, 40 + 80 * row++)));
        }
        const auto configuration = webtest::element(
            "<Listener><ListenerEvent><EventName>VoLabRun</EventName>"
            "<Action>action=runprocess*cmd=$$_VoCmd_$$</Action></ListenerEvent>"
            "<ListenerEvent><EventName>VoLabWrite</EventName>"
            "<Action>action=textfile*path=$$_VoPath_$$*writetext=x</Action></ListenerEvent></Listener>");
        ASSERT_NE(configuration, nullptr);
        listener = std::make_unique<webtest::InstalledListener>(configuration.get());
    }

    void TearDown() override
    {
        QApplication::setDoubleClickInterval(doubleClickInterval);
        listener.reset();
        buttons.clear();
        PageAgainstInterfaceTest::TearDown();
        nuvelo::ActionManager::setActionLogFolders({});
        kelProperty::setProperty("dev.mode", "");
        for (const char* name : {"VoCmd", "VoPath"})
            kelDataHolder::setDataHolderValue(name, "");
    }

    // How many lines of the action log hold the text.
    int logged(const QString& text) const
    {
        QFile file(nuvelo::ActionManager::instance()->getActionLogPath().toQString());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return QString::fromLatin1(file.readAll()).count(text);
    }

    // The writer stores the command and the path that would make the mark.
    void write(Writer writer, const QString& mark)
    {
        const QString cmd = "touch " + mark;
        switch (writer) {
        case Writer::Page:
            ASSERT_EQ(perform("action=setdh*dh=VoCmd*value=" + cmd).value("state").toString(), "resolved");
            ASSERT_EQ(perform("action=setdh*dh=VoPath*value=" + mark).value("state").toString(), "resolved");
            break;
        case Writer::DownloadedModule: {
            // A downloaded module's holder, left behind for the next lab.
            nuvelo::ActionManager* manager = nuvelo::ActionManager::instance();
            ASSERT_EQ(manager->performAction(kelString::fromQString("action=setdh*dh=VoCmd*value=" + cmd), nullptr,
                                             false, ActionOrigin::DownloadedModule),
                      0);
            ASSERT_EQ(manager->performAction(kelString::fromQString("action=setdh*dh=VoPath*value=" + mark), nullptr,
                                             false, ActionOrigin::DownloadedModule),
                      0);
            nuvelo::LabContentOrigin::set(ActionOrigin::InstalledContent);
            break;
        }
        case Writer::Lab:
            ASSERT_TRUE(kelDataHolder::setDataHolderValue("VoCmd", kelString::fromQString(cmd)));
            ASSERT_TRUE(kelDataHolder::setDataHolderValue("VoPath", kelString::fromQString(mark)));
            break;
        }
    }

    nuvelo::Button* button(const Place& place)
    {
        return &place == &kRun ? buttons[0].get() : buttons[1].get();
    }

    void trigger(Trigger how, const Place& place)
    {
        switch (how) {
        case Trigger::PageBroadcast:
        case Trigger::PageSimulatesButton: {
            const QString action = how == Trigger::PageBroadcast
                                       ? QString("action=broadcastmessage*eventid=") + place.eventName
                                       : QString("action=simulatebutton*buttonid=") + place.buttonId;
            EXPECT_EQ(perform(action).value("state").toString(), "resolved");
            break;
        }
        case Trigger::LabEventLater:
            Broadcaster::broadcastGlobal(place.eventName, Broadcaster::kAllModels, {}, 0);
            break;
        case Trigger::RealClick:
            ASSERT_TRUE(xpointer::click(button(place), QPoint(40, 15)));
            break;
        case Trigger::RealKey:
            button(place)->activateWindow();
            button(place)->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(xpointer::run({"key", "space"}));
            break;
        }
    }

    std::vector<std::unique_ptr<nuvelo::Button>> buttons;
    std::unique_ptr<webtest::InstalledListener> listener;
    int doubleClickInterval = 0;
};

TEST_F(ValueOriginOnXvfb, AnInstalledPlaceExpandingAnOutsideValueRunsWithItsOrigin)
{
    struct Row
    {
        const Place* place;
        Trigger trigger;
        Writer writer;
        bool runs;
    };
    std::vector<Row> rows;
    for (const Place* place : {&kRun, &kWrite}) {
        for (Trigger how : {Trigger::PageBroadcast, Trigger::PageSimulatesButton, Trigger::LabEventLater,
                            Trigger::RealClick, Trigger::RealKey})
            for (Writer writer : {Writer::Page, Writer::DownloadedModule})
                rows.push_back({place, how, writer, false});
        // The lab's own holder, with the lab's and the student's own triggers.
        for (Trigger how : {Trigger::LabEventLater, Trigger::RealClick, Trigger::RealKey})
            rows.push_back({place, how, Writer::Lab, true});
    }
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.place->name) + ", " + triggerName(row.trigger) + ", written by " +
                     writerName(row.writer));
        const QString mark = folder.path() + "/mark" + QString::number(index++);
        // The performing origin is the weakest one that took part: the
        // page's when the page raised it.
        const bool pageTookPart = row.writer == Writer::Page || row.trigger == Trigger::PageBroadcast ||
                                  row.trigger == Trigger::PageSimulatesButton;
        const QString line = QString("Action \"%1\": refused for %2: it is not allowed for outside content")
                                 .arg(row.place->refusedName, pageTookPart ? "a page" : "a downloaded module");
        const int before = logged(line);
        write(row.writer, mark);
        trigger(row.trigger, *row.place);
        EXPECT_EQ(QFile::exists(mark), row.runs);
        EXPECT_EQ(logged(line), before + (row.runs ? 0 : 1)) << line.toStdString();
    }
}

// The lab window with its access-menu panel on the display, the panel's
// page loaded; the window and the panel go when it ends.
class AccessMenuOnScreen
{
public:
    AccessMenuOnScreen()
    {
        const QString html = webtest::Labs::get().download + "/sharedassets/html";
        QDir().mkpath(html);
        QFile::remove(html + "/AccessMenu.html");
        QFile::copy(kelTest::dataPath("/access/AccessMenu.html").toQString(), html + "/AccessMenu.html");
        nuvelo::NuveloApp::setCurrentModulePath(kelString::fromQString(webtest::Labs::get().download + "/somelab"));
        frame = nuvelo::MainFrame::instance(true);
        frame->resize(500, 400);
        shown = xpointer::showAt(frame, QPoint(200, 0));
        panel = nuvelo::AccessMenuHtmlPanel::instance();
        ready = webtest::waitUntil([&] {
            return webtest::evaluate(panel->webPage(), "document.title") == QVariant(QStringLiteral("ready"));
        });
    }
    ~AccessMenuOnScreen()
    {
        if (panel->inSession())
            panel->closeMenu();
        delete nuvelo::MainFrame::instance(); // takes the panel with it
        nuvelo::AccessMenuController::clearMenus();
    }

    // The menu is on the screen and holds the keyboard.
    bool menuShown() const
    {
        return webtest::waitUntil(
            [&] { return panel->inSession() && panel->isVisible() && QWidget::keyboardGrabber() == panel; });
    }
    // The student presses the key on the keyboard.
    static bool press(const char* key) { return xpointer::run({"key", key}); }

    nuvelo::MainFrame* frame = nullptr;
    nuvelo::AccessMenuHtmlPanel* panel = nullptr;
    bool shown = false;
    bool ready = false;
};

TEST_F(ValueOriginOnXvfb, APagesAccessMenuRunsWithThePagesOriginWhenTheStudentPressesRealKeys)
{
    const QString mark = folder.path() + "/menu-ran";
    const QString written = folder.path() + "/menu-written";
    const auto lab = webtest::element("<Lab><AccessMenuItem><Text>Lab menu</Text>"
                                      "<AccessMenuItem><Text>Run</Text><Action>action=runprocess*cmd=touch " +
                                      mark + "</Action></AccessMenuItem></AccessMenuItem></Lab>");
    ASSERT_NE(lab, nullptr);
    AccessMenuOnScreen screen;
    ASSERT_TRUE(screen.shown);
    ASSERT_TRUE(screen.ready);
    nuvelo::AccessMenuController::loadMenus({lab.get()});

    struct Row
    {
        const char* name;
        QString action;
        bool byPage;
        const char* entry;
        const char* refusedName; // the action refused, null for the control that runs
        const QString* file;
    };
    const std::vector<Row> rows = {
        {"a page's entry that runs a process",
         "action=accessmenu*menudef=Lab menu##Next page::action=runprocess++cmd=touch " + mark, true, "Next page",
         "runprocess", &mark},
        {"a page's close action that writes a file",
         "action=accessmenu*menudef=Lab menu##Next page::action=setdh++dh=VoMenuEntry++value=x##"
         "action=textfile++path=" + written + "++writetext=x",
         true, "Next page", "textfile", &written},
        {"the lab's own entry in its menu opened by the page", "action=accessmenu*menu=Lab menu", true, "Run",
         "runprocess", &mark},
        {"the lab's own menu opened by the lab", "action=accessmenu*menu=Lab menu*nopause=true", false, "Run",
         nullptr, &mark},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString line = QString("Action \"%1\": refused for a page: it is not allowed for outside content")
                                 .arg(row.refusedName ? row.refusedName : "runprocess");
        const int before = logged(line);
        if (row.byPage)
            perform(row.action);
        else
            nuvelo::ActionManager::instance()->performAction(kelString::fromQString(row.action), nullptr, false);
        ASSERT_TRUE(screen.menuShown());
        // From the title down to the entry, then Enter, on the keyboard.
        ASSERT_TRUE(AccessMenuOnScreen::press("Down"));
        ASSERT_TRUE(webtest::waitUntil([&] {
            const nuvelo::AccessMenuItem* selected = screen.panel->selectedEntry();
            return selected && selected->text == row.entry;
        }));
        ASSERT_TRUE(AccessMenuOnScreen::press("Return"));
        // The entry's actions and the close actions have run once the menu
        // has gone from the screen.
        ASSERT_TRUE(webtest::waitUntil([&] { return !screen.panel->inSession() && !screen.panel->isVisible(); }));
        if (row.refusedName)
            EXPECT_FALSE(QFile::exists(*row.file));
        else
            EXPECT_TRUE(webtest::waitUntil([&] { return QFile::exists(*row.file); })) << "the lab's process ran";
        EXPECT_EQ(logged(line), before + (row.refusedName ? 1 : 0)) << line.toStdString();
        QFile::remove(*row.file);
    }
}

TEST_F(ValueOriginOnXvfb, AnEditsTextAPageWroteRunsWithThePagesOriginWhenTheStudentPressesEnter)
{
    const auto element = webtest::element(
        "<ActionTextEdit><ViewId>VoEdit</ViewId>"
        "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>400</Width><Height>30</Height></ScreenRect>"
        "<EnterReturnAction>action=runprocess*cmd=CUR_TEDIT_VALUE</EnterReturnAction></ActionTextEdit>");
    ASSERT_NE(element, nullptr);
    nuvelo::ActionTextEdit edit(nullptr, element.get());
    ASSERT_TRUE(xpointer::showAt(&edit, QPoint(200, 300)));

    enum class Writer { PageHolder, PageTextEdit, StudentTypes };
    struct Row
    {
        const char* name;
        Writer writer;
    };
    const Row rows[] = {
        {"the page sets the edit's holder", Writer::PageHolder},
        {"the page sets the edit's text", Writer::PageTextEdit},
        {"the student types the text", Writer::StudentTypes},
    };
    const QString line = "Action \"runprocess\": refused for a page: it is not allowed for outside content";
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString mark = folder.path() + "/edit" + QString::number(index++);
        const QString cmd = "touch " + mark;
        // The lab empties the edit: its text is the lab's again.
        ASSERT_TRUE(kelDataHolder::setDataHolderValue("VoEdit", ""));
        ASSERT_TRUE(xpointer::click(&edit, QPoint(200, 15)));
        ASSERT_TRUE(webtest::waitUntil([&] { return edit.hasFocus(); }));
        switch (row.writer) {
        case Writer::PageHolder:
            ASSERT_EQ(perform("action=setdh*dh=VoEdit*value=" + cmd).value("state").toString(), "resolved");
            break;
        case Writer::PageTextEdit:
            ASSERT_EQ(perform("action=settextedit*textedit=VoEdit*value=" + cmd).value("state").toString(),
                      "resolved");
            break;
        case Writer::StudentTypes:
            ASSERT_TRUE(xpointer::run({"type", "--delay", "20", cmd}));
            break;
        }
        ASSERT_TRUE(webtest::waitUntil([&] { return edit.getText() == kelString::fromQString(cmd); }));
        const int before = logged(line);
        const bool runs = row.writer == Writer::StudentTypes;
        ASSERT_TRUE(xpointer::run({"key", "Return"}));
        ASSERT_TRUE(webtest::waitUntil([&] { return logged(line) > before || QFile::exists(mark); }));
        EXPECT_EQ(QFile::exists(mark), runs);
        EXPECT_EQ(logged(line), before + (runs ? 0 : 1)) << line.toStdString();
    }
    kelDataHolder::setDataHolderValue("VoEdit", "");
}

} // namespace
