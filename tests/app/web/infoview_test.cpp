// Info views built from templates, HTML windows and the web inspector.
#include "app/core/nuveloapp.h"
#include "app/ui/interfacepanel.h"
#include "app/web/htmlviewwebengine.h"
#include "app/web/htmlwindow.h"
#include "app/web/infoview.h"
#include "app/web/webinspector.h"
#include "tests/app/web/websupport.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

using webtest::Labs;

namespace {

// Opens info views from an XML template and checks their numbering, placement, page content and
// hiding, then checks the lookup of HTML windows and the single inspector window. The fixture
// loads one template, reachable under two ids, and gives the views a shown panel of 400 by 300 as
// parent, so the expected rectangles are in that panel's coordinates. Page content arrives
// asynchronously, so it is waited for before it is read. The window cases use no fixture and rely
// on static lookups, so they delete their windows before they end.
const char* const kTemplates = R"(<Landscape>
  <InfoViewTemplate>
    <TemplateId>organism</TemplateId>
    <TemplateId>plant</TemplateId>
    <ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>120</Width><Height>80</Height></ScreenRect>
    <HtmlSrc><![CDATA[<html><head><title>INFO_VIEW_ID</title></head><body><p id="m">$$_infomacro_$$</p></body></html>]]></HtmlSrc>
  </InfoViewTemplate>
</Landscape>)";

class InfoViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before a view is opened: a template with an HtmlSrc needs a module folder, as
        // the case without a lab shows.
        nuvelo::NuveloApp::setCurrentModulePath(kelString::fromQString(Labs::get().download + "/mod"));
        const auto host = webtest::element(
            "<InterfacePanel><ViewId>InfoHost</ViewId><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
            "<Width>400</Width><Height>300</Height></ScreenRect></InterfacePanel>");
        parent = std::make_unique<nuvelo::InterfacePanel>(nullptr, &tool, host.get());
        parent->show();
        const auto templates = webtest::element(kTemplates);
        owner.loadInfoViewTemplates(templates.get());
    }

    nuvelo::InfoView* open(const char* templateId, kelPosition at)
    {
        // The cast gives null both when nothing was made and when the widget is of another type,
        // so callers assert on the result.
        QWidget* made = owner.createInfoView(parent.get(), at, templateId);
        return dynamic_cast<nuvelo::InfoView*>(made);
    }

    // The panel holds this tool's address. Members are destroyed in reverse order, so the tool
    // outlives the panel.
    kelGraphicsTool tool;
    std::unique_ptr<nuvelo::InterfacePanel> parent;
    nuvelo::InfoViewParent owner;
};

TEST_F(InfoViewTest, NumbersPlacesAndEscapes)
{
    // An unknown template id gives null and must not leave a half-built child under the panel
    // either.
    EXPECT_EQ(owner.createInfoView(parent.get(), kelPosition(50, 50), "nosuch"), nullptr);
    EXPECT_TRUE(parent->findChildrenOfType("InfoView").empty());

    // The value is markup on purpose. Inserted raw, the paragraph would have a b element as child
    // and the text content would be only x.
    kelDataHolder::setDataHolderValue("infomacro", "<b>x</b>");
    // Read before the views are opened, because other cases may have moved the counter on. If it
    // says 7, the two views get the numbers 7 and 8.
    const int first = nuvelo::InfoViewParent::nextInfoViewNumber();
    nuvelo::InfoView* near = open("organism", kelPosition(200, 150));
    nuvelo::InfoView* top = open("plant", kelPosition(100, 20));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(top, nullptr);
    const kelString firstId = "GEN_INFO_VIEW_ID_" + kelString::fromInt(first);
    const kelString secondId = "GEN_INFO_VIEW_ID_" + kelString::fromInt(first + 1);
    EXPECT_EQ(near->getViewId(), firstId);
    EXPECT_EQ(top->getViewId(), secondId);
    EXPECT_EQ(kelViewable::findViewable(secondId), top);

    // 5 pixels above the point, centred on it; below it when there is no room.
    EXPECT_EQ(near->geometry(), QRect(140, 65, 120, 80));
    // Centred, the left edge is 100 - 60 = 40. Above the point the top would be 20 - 5 - 80 = -65,
    // outside the panel, so the view goes below at 20 + 5 = 25.
    EXPECT_EQ(top->geometry(), QRect(40, 25, 120, 80));
    // Near the bottom right corner it is pushed inside.
    EXPECT_TRUE(near->positionAt(kelPosition(390, 295)));
    // Centring gives 390 - 60 = 330, but the last left edge that fits is 400 - 120 = 280. The top,
    // 295 - 5 - 80 = 210, fits as it is.
    EXPECT_EQ(near->geometry(), QRect(280, 210, 120, 80));

    // Each view shows its own page: its id in place of INFO_VIEW_ID and the
    // macro value as text.
    for (nuvelo::InfoView* view : {near, top}) {
        const QString id = QString::fromUtf8(view->getViewId());
        // The title holds the replaced id, so this wait proves the replacement and also that the
        // page has loaded before scripts run in it.
        ASSERT_TRUE(webtest::waitUntil([&] { return view->title() == id; })) << view->title().toStdString();
        EXPECT_EQ(webtest::evaluate(view->page(), "document.getElementById('m').textContent").toString(), "<b>x</b>");
        EXPECT_EQ(webtest::evaluate(view->page(), "document.getElementById('m').children.length").toInt(), 0);
    }

    // A click on the parent hides them, and nothing is destroyed.
    emit parent->mousePressed(QPoint(1, 1), false, false);
    // The template says nothing about DeleteOnClickParent, so hiding is the default. The drag
    // template in the next case turns it off.
    EXPECT_FALSE(near->isVisible());
    EXPECT_FALSE(top->isVisible());
    EXPECT_EQ(parent->findChildrenOfType("InfoView").size(), 2u);
}

TEST_F(InfoViewTest, DragsStayInsideAndAStillClickOnlyHidesWhenAsked)
{
    // This root is Graph and its HTML is entity-escaped, where the fixture's template uses
    // Landscape and CDATA. Both forms are accepted.
    const auto templates = webtest::element(R"(<Graph><InfoViewTemplate><TemplateId>drag</TemplateId>
        <DragOnClickSelf>true</DragOnClickSelf><DeleteOnClickParent>false</DeleteOnClickParent>
        <ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>100</Width><Height>50</Height></ScreenRect>
        <HtmlSrc>&lt;p&gt;drag&lt;/p&gt;</HtmlSrc></InfoViewTemplate></Graph>)");
    owner.loadInfoViewTemplates(templates.get());
    nuvelo::InfoView* view = open("drag", kelPosition(200, 150));
    ASSERT_NE(view, nullptr);
    const QRect start = view->geometry();
    view->mousePressed(kelPosition(10, 10), false, false);
    view->mouseMoved(kelPosition(30, 20), false, false);
    // The view moves by the distance from the press point: 30 - 10 = 20 across and 20 - 10 = 10
    // down.
    EXPECT_EQ(view->geometry(), start.translated(20, 10));
    view->mouseMoved(kelPosition(-500, 10), false, false);
    EXPECT_EQ(view->geometry().left(), 0);
    view->mouseReleased(kelPosition(-500, 10), false, false);
    // Press and release at one point, without a move between them, make a still click rather than
    // a drag.
    view->mousePressed(kelPosition(10, 10), false, false);
    view->mouseReleased(kelPosition(10, 10), false, false);
    EXPECT_TRUE(view->isVisible());
    emit parent->mousePressed(QPoint(1, 1), false, false);
    EXPECT_TRUE(view->isVisible());
}

TEST_F(InfoViewTest, AParentShowingOneChildAtATimeShowsOnlyTheNewest)
{
    parent->setShowsOneChildAtATime(true);
    nuvelo::InfoView* first = open("organism", kelPosition(200, 150));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    nuvelo::InfoView* second = open("plant", kelPosition(100, 150));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    // The older view is hidden but not deleted, so its pointer can still be used here.
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(parent->getExclusiveChild(), second);
}

TEST_F(InfoViewTest, WithoutALabAnHtmlSrcIsWrittenNowhere)
{
    // Undoes what SetUp set. The setting is static, and the next SetUp of this fixture sets it
    // again.
    nuvelo::NuveloApp::setCurrentModulePath("");
    webtest::LogCapture log;
    nuvelo::InfoView* view = open("organism", kelPosition(200, 150));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(log.contains("no lab module is loaded"));
    // With an empty module path, a file name built by appending /html would land at the top of the
    // file system.
    EXPECT_TRUE(QDir("/html").entryList({"infoview_*.html"}).isEmpty());
}

TEST(HtmlWindowTest, FindsTheFirstAndCentresOnTheScreen)
{
    Labs::get();
    auto first = std::make_unique<nuvelo::HtmlWindow>(nullptr, "helpwin", kelPosition(400, 300),
                                                      kelPosition(-1, -1), false, true);
    // Shares its name with the first window, so the lookup has to prefer the older one for as long
    // as that exists.
    auto second = std::make_unique<nuvelo::HtmlWindow>(nullptr, "helpwin", kelPosition(200, 100),
                                                       kelPosition(300, 300), true, false);
    EXPECT_EQ(nuvelo::HtmlWindow::findHtmlWindow("helpwin"), first.get());
    EXPECT_EQ(nuvelo::HtmlWindow::findHtmlWindow("HelpWin"), nullptr);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The position (-1, -1) asks for the middle of the screen. On 1920 by 1080 that puts the
    // corner at 960 - 200 = 760 and 540 - 150 = 390.
    EXPECT_EQ(first->geometry(), QRect(screen.width() / 2 - 200, screen.height() / 2 - 150, 400, 300));
    EXPECT_EQ(first->htmlView()->geometry(), QRect(0, 0, 400, 300));
    EXPECT_TRUE(second->windowFlags() & Qt::FramelessWindowHint);
    // A given position is the window's centre, not its corner: 300 - 100 = 200 and 300 - 50 = 250.
    EXPECT_EQ(second->geometry(), QRect(200, 250, 200, 100));

    first->show();
    first->resize(500, 360);
    QApplication::processEvents();
    EXPECT_EQ(first->htmlView()->geometry(), QRect(0, 0, 500, 360));
    first.reset();
    EXPECT_EQ(nuvelo::HtmlWindow::findHtmlWindow("helpwin"), second.get());
    second.reset();
    EXPECT_EQ(nuvelo::HtmlWindow::findHtmlWindow("helpwin"), nullptr);
}

TEST(WebInspectorTest, OneWindowSizedToTheScreen)
{
    EXPECT_EQ(nuvelo::WebInspector::placement(QSize(800, 600)), QRect(0, 0, 800, 600));
    // A screen with room gets 1024 by 768 in its middle: (1280 - 1024) / 2 = 128 and (1024 - 768)
    // / 2 = 128. A screen too small in either direction is filled instead, as 1024 by 700 is.
    EXPECT_EQ(nuvelo::WebInspector::placement(QSize(1280, 1024)), QRect(128, 128, 1024, 768));
    EXPECT_EQ(nuvelo::WebInspector::placement(QSize(1024, 700)), QRect(0, 0, 1024, 700));

    nuvelo::WebInspector* inspector = nuvelo::WebInspector::showWebInspector(nullptr);
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->windowTitle(), "Plinova Web Inspector");
    EXPECT_TRUE(inspector->isVisible());
    EXPECT_FALSE(inspector->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(inspector->geometry(), nuvelo::WebInspector::placement(QGuiApplication::primaryScreen()->size()));
    // The requested address is compared, so the check doesn't depend on anything answering there.
    const QUrl front = inspector->view()->page()->requestedUrl();
    EXPECT_EQ(front.host(), "127.0.0.1");
    EXPECT_EQ(front.port(), 9797);
    inspector->hide();
    EXPECT_EQ(nuvelo::WebInspector::showWebInspector(nullptr), inspector);
    EXPECT_TRUE(inspector->isVisible());

    QPointer<nuvelo::WebInspector> closed(inspector);
    inspector->close();
    // Closing must forget the window at once, although the object itself lives until its deferred
    // deletion is delivered below.
    EXPECT_EQ(nuvelo::WebInspector::openInspector(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    nuvelo::WebInspector* fresh = nuvelo::WebInspector::showWebInspector(nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isVisible());
    // A direct delete, without a close first, has to clear the remembered window as well.
    delete fresh;
    EXPECT_EQ(nuvelo::WebInspector::openInspector(), nullptr);
}

} // namespace
