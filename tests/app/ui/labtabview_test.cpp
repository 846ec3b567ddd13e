// The lab window's tab view: first pages from "Tab" entries (an existing view
// moved in, or a page from a template), "ActiveTab" by index and by label.
#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "app/ui/labtabview.h"
#include "app/ui/actiontextedit.h"
#include "tests/app/ui/hostedtest.h"

#include <QTemporaryDir>
#include <QtTest/QTest>

using nuvelo::TabView;

namespace {

class LabTabViewTest : public HostedUiTest
{
protected:
    TabView* make(const kelString& keys)
    {
        auto element = parseXml(
            "<TabView><TabHeight>20</TabHeight>"
            "<ViewTemplate id=\"panel\"><InterfacePanel><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
            "<Width>50</Width><Height>50</Height></ScreenRect></InterfacePanel></ViewTemplate>" +
            keys +
            "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>400</Width><Height>300</Height>"
            "</ScreenRect></TabView>");
        return dynamic_cast<TabView*>(nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                                          .createView(element.get()));
    }
};

TEST_F(LabTabViewTest, TabsMoveExistingViewsInAndBuildTheRest)
{
    auto earlier = parseXml("<InterfacePanel><ViewId>earlier</ViewId></InterfacePanel>");
    kelViewable* moved = nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                             .createView(earlier.get());
    ASSERT_TRUE(moved);
    TabView* tabs = make("<Tab><ViewId>earlier</ViewId><Label>Old</Label></Tab>"
                         "<Tab><TemplateId>panel</TemplateId><Label>New</Label><ViewId>fresh</ViewId></Tab>"
                         "<Tab><TemplateId>unknown</TemplateId><Label>None</Label></Tab>");
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->pageCount(), 2);
    EXPECT_TRUE(tabs->getPage(0) == moved);
    EXPECT_TRUE(moved->getParentViewable() == tabs);
    EXPECT_EQ(moved->getWidget()->parentWidget(), static_cast<QWidget*>(tabs));
    EXPECT_EQ(tabs->getTabLabel(1), "New");
    EXPECT_TRUE(kelViewable::findViewable("fresh") == tabs->getPage(1));
    // Without "ActiveTab" the last page added is shown.
    EXPECT_EQ(tabs->getActivePageIndex(), 1);
    EXPECT_TRUE(tabs->getPage(1)->getWidget()->isVisibleTo(tabs));
    EXPECT_FALSE(moved->getWidget()->isVisibleTo(tabs));
}

TEST_F(LabTabViewTest, ActiveTabByIndexAndByLabel)
{
    const kelString pages = "<Tab><TemplateId>panel</TemplateId><Label>One</Label></Tab>"
                            "<Tab><TemplateId>panel</TemplateId><Label>Two</Label></Tab>"
                            "<Tab><TemplateId>panel</TemplateId><Label>Three</Label></Tab>";
    TabView* byIndex = make(pages + "<ActiveTab>1</ActiveTab>");
    ASSERT_TRUE(byIndex);
    EXPECT_EQ(byIndex->getActivePageIndex(), 1);
    TabView* byLabel = make(pages + "<ActiveTab>One</ActiveTab>");
    ASSERT_TRUE(byLabel);
    EXPECT_EQ(byLabel->getActivePageIndex(), 0);
    EXPECT_TRUE(byLabel->getPage(0)->getWidget()->isVisibleTo(byLabel));

    // Saved with its active page; the archive's "ActiveTab" element builds no page.
    std::unique_ptr<kelXMLElement> saved(byLabel->saveToXML("", nullptr));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getName(), "TabView");
    EXPECT_EQ(saved->getChildText("ActiveTab"), "0");
    auto active = parseXml("<ActiveTab>2</ActiveTab>");
    EXPECT_EQ(byLabel->createPageView(active.get()), nullptr);
}

// A student types into a notes page's text edit; the archive keeps the text
// and its edit's own keys, and loading it gives the page back with the text.
// A page saved before (no text edit on it) loads as it did.
TEST_F(LabTabViewTest, NotesKeepTheTextTypedIntoAPage)
{
    auto element = parseXml(
        "<TabView><TabHeight>20</TabHeight>"
        "<ViewTemplate id=\"page\"><InterfacePanel><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
        "<Width>300</Width><Height>200</Height></ScreenRect>"
        "<ActionTextEdit><ViewId>answer</ViewId><MultiLine>true</MultiLine>"
        "<ScreenRect><MinX>10</MinX><MinY>10</MinY><Width>200</Width><Height>80</Height></ScreenRect>"
        "</ActionTextEdit></InterfacePanel></ViewTemplate>"
        "<Tab><TemplateId>page</TemplateId><Label>Notes &amp; more</Label></Tab>"
        "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>400</Width><Height>300</Height></ScreenRect>"
        "</TabView>");
    auto* tabs = dynamic_cast<TabView*>(
        nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance()).createView(element.get()));
    ASSERT_TRUE(tabs);
    auto* edit = kelViewable::findViewableAs<nuvelo::ActionTextEdit>("answer", "kelTextEdit");
    ASSERT_TRUE(edit);
    host->getWidget()->show();
    edit->setFocus();
    QTest::keyClicks(edit, "Frogs jump");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "far");
    ASSERT_EQ(edit->getText(), kelString("Frogs jump\nfar"));

    QTemporaryDir dir;
    const kelString archive = kelString::fromQString(dir.path() + "/mine.kelnote");
    ASSERT_TRUE(tabs->saveNotesArchive(archive));
    edit->setText("");
    ASSERT_TRUE(tabs->loadNotesArchive(archive));
    ASSERT_EQ(tabs->pageCount(), 1);
    EXPECT_EQ(tabs->getTabLabel(0), "Notes & more");
    auto* back = kelViewable::findViewableAs<nuvelo::ActionTextEdit>("answer", "kelTextEdit");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getText(), kelString("Frogs jump\nfar"));
    // The edit keeps its frame: it was not made transparent.
    EXPECT_NE(back->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(back->getWidget()->isVisibleTo(tabs));
}

} // namespace
