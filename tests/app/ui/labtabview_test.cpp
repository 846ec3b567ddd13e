// The lab window's tab view: first pages from "Tab" entries (an existing view
// moved in, or a page from a template), "ActiveTab" by index and by label.
#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "app/ui/labtabview.h"
#include "tests/app/ui/hostedtest.h"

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

} // namespace
