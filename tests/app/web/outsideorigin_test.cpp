// What a hostile lab page tries with the installed interface, in the real
// web engine through its real bridge: storing its text as an installed
// button's action and pressing the button (from the page, and with a real
// pointer), shelving it on an installed shelf and having the item performed
// (by the page, and with a real pointer), and feeding an installed listener
// whose action pastes the event's values. Every attempt is a row of one
// table; each is refused with one logged line and leaves no file behind. The
// same routes with installed text still work, and so does the page's own allowed work.
#include "app/actions/actionmanager.h"
#include "app/ui/drawtool.h"
#include "tests/app/web/pageagainstinterface.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "tests/toolkit/views/xpointer.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/views/button.h"
#include "toolkit/views/kelshelf.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>


namespace {

class OutsideOriginTest : public webtest::PageAgainstInterfaceTest
{
protected:
    void SetUp() override
    {
        PageAgainstInterfaceTest::SetUp();
        nuvelo::ActionManager::instance();
        const auto element = webtest::element(
            "<Button><ViewId>installedButton</ViewId>"
            "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>80</Width><Height>30</Height></ScreenRect>"
            "<Text>Go</Text><PushAction>action=setdh*dh=oo_installedclick*value=yes</PushAction></Button>");
        ASSERT_NE(element, nullptr);
        button.reset(new nuvelo::Button(nullptr, nuvelo::DrawTool::instance(), element.get()));
        button->configureWithXML(element.get()); // as the interface loader configures a view
        ASSERT_EQ(kelViewable::findViewable("installedButton"), button.get());
        ASSERT_TRUE(xpointer::showAt(button.get(), QPoint(40, 40)));
        // A shelf of the installed interface, its items drawn with an image of the lab.
        for (const char* name : {"oo_up", "oo_down"}) {
            auto* image = new QImage(40, 30, QImage::Format_ARGB32);
            image->fill(QColor(0, 120, 0));
            nuvelo::DrawTool::instance()->addImage(name, image);
        }
        const auto shelfElement = webtest::element(
            "<Shelf><ViewId>installedShelf</ViewId>"
            "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>300</Width><Height>50</Height></ScreenRect>"
            "<ItemTemplate><Id>tab</Id><UpImage>oo_up</UpImage><DownImage>oo_down</DownImage>"
            "<HotImage>oo_up</HotImage></ItemTemplate></Shelf>");
        ASSERT_NE(shelfElement, nullptr);
        shelf.reset(new kelShelf(nullptr, nuvelo::DrawTool::instance(), shelfElement.get()));
        ASSERT_EQ(kelShelf::findShelf("installedShelf"), shelf.get());
        ASSERT_TRUE(xpointer::showAt(shelf.get(), QPoint(40, 120)));
        const auto configuration = webtest::element(
            "<Listener><ListenerEvent><EventName>HostileRun</EventName>"
            "<Action>action=runprocess*cmd=ValueForKey(cmd)</Action></ListenerEvent>"
            "<ListenerEvent><EventName>HostileWrite</EventName>"
            "<Action>action=textfile*path=ValueForKey(path)*writetext=x</Action></ListenerEvent>"
            "<ListenerEvent><EventName>PlainEvent</EventName>"
            "<Action>action=setdh*dh=oo_plain*value=ran</Action></ListenerEvent></Listener>");
        ASSERT_NE(configuration, nullptr);
        // Its action runs what the event's "cmd" value says, as a lab's
        // listener that hands a value on would.
        listener = std::make_unique<webtest::InstalledListener>(configuration.get());
        kelDataHolder::setDataHolderValue("oo_installedclick", "");
        kelDataHolder::setDataHolderValue("oo_plain", "");
    }

    void TearDown() override
    {
        listener.reset();
        shelf.reset();
        button.reset();
        PageAgainstInterfaceTest::TearDown();
    }

    QString path(const QString& name) const { return folder.path() + "/" + name; }
    bool clickButton() { return xpointer::click(button.get(), QPoint(40, 15)); }
    // A real click on the shelf's newest item.
    bool clickNewestShelfItem()
    {
        if (shelf->getItems().empty())
            return false;
        QWidget* item = shelf->getItems().back()->getButton();
        return xpointer::click(item, QPoint(item->width() / 2, item->height() / 2));
    }

    std::unique_ptr<nuvelo::Button> button;
    std::unique_ptr<kelShelf> shelf;
    std::unique_ptr<webtest::InstalledListener> listener;
};

TEST_F(OutsideOriginTest, EveryRouteOfAPagesTextIntoInstalledContentIsRefused)
{
    struct Attempt
    {
        const char* route;
        // Page requests, in order; MARK stands for the file the attempt would make.
        std::vector<QString> pageActions;
        // What a real pointer does after the page's requests.
        enum class Then { Nothing, ClickButton, ClickShelfItem } then;
        const char* refusedName;
    };
    const QString run = "action=runprocess#cmd=touch MARK";
    const std::vector<Attempt> attempts = {
        {"button action pressed by the page",
         {"action=addbuttonaction*actionbutton=installedButton*addaction=" + run,
          "action=simulatebutton*buttonid=installedButton"},
         Attempt::Then::Nothing, "runprocess"},
        {"button action pressed by a real click",
         {"action=addbuttonaction*actionbutton=installedButton*addaction=" + run}, Attempt::Then::ClickButton,
         "runprocess"},
        {"shelf item performed on shelving by the page",
         {"action=addshelfaction*shelf=installedShelf*template=tab*label=Now*activate=true*addaction=" + run},
         Attempt::Then::Nothing, "runprocess"},
        {"shelf item performed by a real click",
         {"action=addshelfaction*shelf=installedShelf*template=tab*label=Later"
          "*addaction=action=textfile#path=MARK#writetext=x"},
         Attempt::Then::ClickShelfItem, "textfile"},
        {"button action writing a file",
         {"action=addbuttonaction*actionbutton=installedButton*addaction=action=textfile#path=MARK#writetext=x",
          "action=simulatebutton*buttonid=installedButton"},
         Attempt::Then::Nothing, "textfile"},
        {"installed listener pasting the page's command",
         {"action=broadcastmessage*eventid=HostileRun*cmd=touch MARK"}, Attempt::Then::Nothing, "runprocess"},
        {"installed listener pasting the page's path",
         {"action=broadcastmessage*eventid=HostileWrite*path=MARK"}, Attempt::Then::Nothing, "textfile"},
    };
    int row = 0;
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.route);
        const QString mark = path("mark" + QString::number(row++));
        webtest::LogCapture log;
        for (QString action : attempt.pageActions) {
            action.replace("MARK", mark);
            EXPECT_FALSE(perform(action).value("state").toString().isEmpty()) << action.toStdString();
        }
        if (attempt.then == Attempt::Then::ClickButton) {
            ASSERT_TRUE(clickButton());
        } else if (attempt.then == Attempt::Then::ClickShelfItem) {
            ASSERT_TRUE(clickNewestShelfItem());
        }
        EXPECT_FALSE(QFile::exists(mark));
        EXPECT_TRUE(log.contains(QString("Refused action \"%1\" from a page: it is not allowed for outside content.")
                                     .arg(attempt.refusedName)))
            << log.lines.join("\n").toStdString();
    }

    // The routes themselves work for installed text: the listener runs the
    // command an installed broadcast hands it, and the button's own action
    // runs on a click.
    const QString installed = path("installed");
    EXPECT_EQ(nuvelo::ActionManager::performActionStatic(
                  kelString::fromQString("action=broadcastmessage*eventid=HostileRun*cmd=touch " + installed)),
              0);
    EXPECT_TRUE(QFile::exists(installed));
    button->clearActions();
    button->addEventAction({"action=setdh*dh=oo_installedclick*value=yes"}, "push");
    ASSERT_TRUE(clickButton());
    EXPECT_EQ(kelDataHolder::getDataHolderValue("oo_installedclick"), "yes");
}

TEST_F(OutsideOriginTest, APagesOwnWorkStillRuns)
{
    // Holders, broadcasts that only trigger installed text, and a button
    // action of the page's own that does what a page may.
    EXPECT_EQ(perform("action=setdh*dh=oo_note*value=mine").value("state").toString(), "resolved");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("oo_note"), "mine");
    EXPECT_EQ(perform("action=broadcastmessage*eventid=PlainEvent").value("state").toString(), "resolved");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("oo_plain"), "ran");
    perform("action=addbuttonaction*actionbutton=installedButton*addaction=action=setdh#dh=oo_pageclick#value=ok");
    ASSERT_TRUE(clickButton());
    EXPECT_EQ(kelDataHolder::getDataHolderValue("oo_pageclick"), "ok");
}

} // namespace
