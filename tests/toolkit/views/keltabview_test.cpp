// The tab view: adding pages (templates, limits, labels), activating and
// deleting them, the page area of each placement, and what the tabs draw.
#include "toolkit/views/keltabview.h"

#include "tests/toolkit/views/modaldialog.h"
#include "tests/toolkit/views/tabviewtestsupport.h"
#include "toolkit/base/guimode.h"

#include <QInputDialog>

namespace {

// Writes a rectangle in the constructor's order, so kelRect(0, 400, 25, 300, false) becomes "0,400
// 25,300". A failed comparison then prints readable numbers. Fractions are cut off by the casts
// and do not count.
kelString text(const kelRect& r)
{
    return kelString::fromInt(int(r.min.x)) + "," + kelString::fromInt(int(r.max.x)) + " " +
           kelString::fromInt(int(r.min.y)) + "," + kelString::fromInt(int(r.max.y));
}

class TabViewTest : public ViewTest
{
protected:
    // Puts the test's keys ahead of the shared kTabRect, so the views of all these tests have the
    // same outer rectangle. The caller owns the view.
    std::unique_ptr<TestTabView> make(const kelString& keys)
    {
        auto view = std::make_unique<TestTabView>(&tool);
        auto element = parseXml("<TabView>" + keys + kTabRect + "</TabView>");
        view->configureWithXML(element.get());
        return view;
    }
};

TEST_F(TabViewTest, OneTemplateAddsAPageWithoutAskingItsType)
{
    auto view = make("<TabHeight>20</TabHeight>" + kelString(kNoteTemplate));
    ASSERT_TRUE(view->getAddButton());
    EXPECT_EQ(view->getAddButton()->getViewId(), "__add-tab__");
    const bool wasGui = kelTools::isGuiMode();
    kelTools::setGuiMode(true);
    // The only dialog must be the name question.
    kelString asked;
    // The answer has to be set up before the button event, because the name question is modal and
    // the event handler returns only once it is closed.
    answerNextDialog([&asked](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        asked = kelString::fromQString(input->labelText());
        input->setTextValue("Pond notes");
        input->accept();
    });
    view->onButtonEvent(view->getAddButton());
    // Restored before the checks below, since a failing ASSERT leaves the test at once and would
    // carry GUI mode into later tests.
    kelTools::setGuiMode(wasGui);
    EXPECT_EQ(asked, "New page name: ");
    ASSERT_EQ(view->pageCount(), 1);
    EXPECT_EQ(view->getTabLabel(0), "Pond notes");
    EXPECT_EQ(view->getActivePageIndex(), 0);

    // No template: no add button even when asked for.
    auto bare = make("<ShowAddButton>true</ShowAddButton>");
    EXPECT_EQ(bare->getAddButton(), nullptr);
}

TEST_F(TabViewTest, TabLimitAndGeneratedLabels)
{
    auto limited = make("<TabLimit>2</TabLimit><TabLabelPrefix>Page </TabLabelPrefix>" +
                        kelString(kNoteTemplate));
    ASSERT_TRUE(limited->addPage("note", "one", ""));
    // Read just before the add, because pages made by earlier tests have already advanced the
    // counter. If it stands at 7, the new page gets the label "Page 8", the button id "8" and the
    // page id "__TabView__8".
    const int before = kelTabView::pageCounter();
    ASSERT_TRUE(limited->addPage("note", "", ""));
    // The process-wide counter, not the page's place, names it.
    EXPECT_EQ(limited->getTabLabel(1), "Page " + kelString::fromInt(before + 1));
    EXPECT_EQ(limited->getTabButton(1)->getViewId(), kelString::fromInt(before + 1));
    EXPECT_EQ(limited->getPage(1)->getViewId(), "__TabView__" + kelString::fromInt(before + 1));
    // With a limit of 2 the third page is refused with a null pointer, and the count stays as it
    // was.
    EXPECT_EQ(limited->addPage("note", "three", ""), nullptr);
    EXPECT_EQ(limited->pageCount(), 2);
    EXPECT_EQ(limited->addPage("nothing", "x", ""), nullptr);

    auto none = make("<TabLimit>0</TabLimit>" + kelString(kNoteTemplate));
    EXPECT_EQ(none->addPage("note", "one", ""), nullptr);
    EXPECT_EQ(none->pageCount(), 0);
    // An index of -1 means that no page is active, both in a view that never had one and after the
    // last one is deleted.
    EXPECT_EQ(none->getActivePageIndex(), -1);
}

TEST_F(TabViewTest, DeletingKeepsTheRightPageShown)
{
    auto view = make(kNoteTemplate);
    kelViewable* a = view->addPage("note", "a", "pa");
    kelViewable* b = view->addPage("note", "b", "pb");
    kelViewable* c = view->addPage("note", "c", "pc");
    ASSERT_TRUE(a && b && c);
    // Adding a page also activates it, so after three adds the last one, at index 2, is shown.
    EXPECT_EQ(view->getActivePageIndex(), 2);
    // The indices -1 and 3 lie just outside the valid range 0 to 2, and a refused call must leave
    // the three pages alone.
    EXPECT_FALSE(view->deletePage(-1, ""));
    EXPECT_FALSE(view->deletePage(3, ""));

    // A page before the active one: the same page stays shown.
    ASSERT_TRUE(view->setActivePage(1));
    ASSERT_TRUE(view->deletePage(0, ""));
    // Page b was active at index 1 and moves to 0 when a is removed. The active index has to drop
    // with it, or c would be shown instead.
    EXPECT_EQ(view->getActivePageIndex(), 0);
    EXPECT_TRUE(view->getPage(0) == b);
    EXPECT_TRUE(b->getWidget()->isVisibleTo(view.get()));
    // A tab that is not up is the pressed one, so the buttons must agree with the page on show.
    EXPECT_FALSE(view->getTabButton(0)->isUp());
    EXPECT_TRUE(view->getTabButton(1)->isUp());

    // The active last page: the one before it is shown.
    ASSERT_TRUE(view->setActivePage(1));
    ASSERT_TRUE(view->deleteActivePage(""));
    EXPECT_EQ(view->getActivePageIndex(), 0);
    EXPECT_TRUE(b->getWidget()->isVisibleTo(view.get()));

    // The only page: nothing is shown.
    ASSERT_TRUE(view->deletePage(0, ""));
    EXPECT_EQ(view->pageCount(), 0);
    EXPECT_EQ(view->getActivePageIndex(), -1);
    // Deleting the page also takes its id out of the global lookup, which would otherwise still
    // find a page that is gone.
    EXPECT_EQ(kelViewable::findViewable("pb"), nullptr);
    EXPECT_FALSE(view->setActivePage(0));
}

TEST_F(TabViewTest, PageAreaForEachPlacement)
{
    // The strip is as deep as one tab plus the pad on both sides: 2 + 20 + 2 = 24 at the top or
    // bottom, 2 + 60 + 2 = 64 at the left or right. The page area starts one unit beyond it, so at
    // the top the strip ends at 24 and the page begins at 25, and at the bottom the strip starts
    // at 276 and the page ends at 275.
    struct Case
    {
        const char* placement;
        kelRect strip;
        kelRect area;
    };
    // 400 x 300, tab height 20, tab width 60, pad 2.
    const Case cases[] = {
        {"top", kelRect(0, 400, 0, 24, false), kelRect(0, 400, 25, 300, false)},
        {"Bottom", kelRect(0, 400, 276, 300, false), kelRect(0, 400, 0, 275, false)},
        {"left", kelRect(0, 64, 0, 300, false), kelRect(65, 400, 0, 300, false)},
        {"right", kelRect(336, 400, 0, 300, false), kelRect(0, 335, 0, 300, false)},
    };
    for (const Case& c : cases) {
        auto view = make(kelString("<TabPlacement>") + c.placement +
                         "</TabPlacement><TabHeight>20</TabHeight><TabWidth>60</TabWidth>" +
                         kNoteTemplate);
        EXPECT_EQ(text(view->getTabStripRect()), text(c.strip)) << c.placement;
        EXPECT_EQ(text(view->getPageArea()), text(c.area)) << c.placement;
        kelViewable* page = view->addPage("note", "p", "");
        ASSERT_TRUE(page);
        // The page must receive the area already when it is added, with no further layout call.
        EXPECT_EQ(text(page->getScreenRect()), text(c.area)) << c.placement;
    }
}

TEST_F(TabViewTest, ActiveTabIsDrawnInTheOnColour)
{
    auto view = make("<TabHeight>20</TabHeight><TabWidth>60</TabWidth>"
                     "<TabOnColor><R>1</R><G>0</G><B>0</B><A>1</A></TabOnColor>"
                     "<TabOffColor><R>0</R><G>0</G><B>1</B><A>1</A></TabOffColor>" +
                     kelString(kNoteTemplate));
    ASSERT_TRUE(view->addPage("note", "", ""));
    ASSERT_TRUE(view->addPage("note", "", ""));
    // The second add left tab 1 active, so tab 0 is chosen again here, by the label generated for
    // its empty one.
    ASSERT_TRUE(view->setActivePageByLabel(view->getTabLabel(0)));
    const QImage picture = pictureOf(*view);
    // Tab 0 spans x 2..62, tab 1 x 64..124, both y 2..22; sample off the labels.
    const QColor on = pixel(picture, 6, 5), off = pixel(picture, 68, 5);
    // Bounds instead of exact values leave room for shading on the tab, while pure red and pure
    // blue still stay far apart.
    EXPECT_GT(on.red(), 200);
    EXPECT_LT(on.blue(), 60);
    EXPECT_GT(off.blue(), 200);
    EXPECT_LT(off.red(), 60);
}

} // namespace
