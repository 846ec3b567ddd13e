// Shelves: where items go, their labels, radio shelves, the buttons that
// stop drawing while their target is out, and what bad input gives.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelscrollarea.h"
#include "toolkit/views/kelshelf.h"

namespace {

// Targets are put on a shelf by its id, and the items, buttons, activations and deletions that
// follow are checked. shelf() builds a shelf with the id dock around the shared templates, and
// shelve() reaches it by that id, so the shelf has to be alive first. A click on an item's button
// activates its target, which CountingTarget counts. An item owns its target and deletes it, while
// a failed call leaves the target with the caller; the death counter, which may be null, makes
// this visible.
struct CountingTarget : kelShelfItemTarget
{
    CountingTarget(int* activations, int* deaths) : activations(activations), deaths(deaths) {}
    ~CountingTarget() override
    {
        if (deaths)
            ++*deaths;
    }
    bool activate() override
    {
        ++*activations;
        return true;
    }
    int* activations;
    int* deaths;
};

// ghost names an up image that is never added to the tool, and the last template has no id; both
// are there to be refused.
const char* const kTemplates =
    "<ItemTemplate><Id>tab</Id><UpImage>up</UpImage><DownImage>down</DownImage>"
    "<HotImage>up</HotImage></ItemTemplate>"
    "<ItemTemplate><Id>sticky</Id><UpImage>up</UpImage><DownImage>down</DownImage>"
    "<HotImage>up</HotImage><DisableButtonWhenActive>true</DisableButtonWhenActive></ItemTemplate>"
    "<ItemTemplate><Id>ghost</Id><UpImage>missing</UpImage><DownImage>down</DownImage>"
    "<HotImage>up</HotImage></ItemTemplate>"
    "<ItemTemplate><UpImage>up</UpImage><DownImage>down</DownImage><HotImage>up</HotImage>"
    "</ItemTemplate>";

class ShelfTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        auto* up = new QImage(40, 30, QImage::Format_ARGB32);
        up->fill(QColor(0, 160, 0));
        tool.addImage("up", up);
        auto* down = new QImage(40, 30, QImage::Format_ARGB32);
        down->fill(QColor(160, 0, 0));
        tool.addImage("down", down);
    }
    std::unique_ptr<kelShelf> shelf(const kelString& extra, int w = 300, int h = 100)
    {
        std::unique_ptr<kelXMLElement> element = parseXml(
            "<Shelf><ViewId>dock</ViewId><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>" +
            kelString::fromInt(w) + "</Width><Height>" + kelString::fromInt(h) +
            "</Height></ScreenRect><BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor>" +
            kelString(kTemplates) + extra + "</Shelf>");
        auto made = std::make_unique<kelShelf>(nullptr, &tool, element.get());
        made->show();
        return made;
    }
    kelShelfItem* shelve(const kelString& templateId, const kelString& label = "item",
                         kelShelfItemTarget* target = nullptr)
    {
        if (!target)
            target = new CountingTarget(&activations, &deaths);
        kelShelfItem* item = kelShelf::shelveTarget("dock", target, templateId, label);
        // Without an item nobody else owns the target, so it is deleted here; a test that passes
        // its own target must not use it after a null result.
        if (!item)
            delete target;
        return item;
    }
    void click(QWidget& button)
    {
        const QPointF centre(button.width() / 2, button.height() / 2);
        sendMouse(button, QEvent::MouseButtonPress, centre);
        sendMouse(button, QEvent::MouseButtonRelease, centre);
    }
    int activations = 0;
    int deaths = 0;
};

TEST_F(ShelfTest, OrientationTexts)
{
    // Case does not matter and the short form hor is enough; an unknown or missing text gives 0.
    const std::vector<std::pair<kelString, int>> cases = {
        {"<Orientation>Horizontal</Orientation>", 1}, {"<Orientation>hor</Orientation>", 1},
        {"<Orientation>vertical</Orientation>", 2},   {"<Orientation>diagonal</Orientation>", 0},
        {"", 0}};
    for (const auto& c : cases) {
        // The shelf is a temporary, so each dock is gone before the next one takes the id.
        EXPECT_EQ(shelf(c.first)->getOrientation(), c.second) << c.first.constData();
    }
    std::unique_ptr<kelShelf> plain = shelf("");
    EXPECT_EQ(plain->getItemPad(), 10);
    EXPECT_NE(plain->findTemplate("tab"), nullptr);
    EXPECT_EQ(plain->findTemplate(""), nullptr) << "a template without an id is left out";
}

TEST_F(ShelfTest, ItemsFillARowFromTheBottomLeft)
{
    std::unique_ptr<kelShelf> s = shelf("");
    kelShelfItem* first = shelve("tab");
    kelShelfItem* second = shelve("tab");
    ASSERT_TRUE(first && second);
    // The height of 100 less a pad of 10 and a button of 30 gives y 60; the next x is 10 + 40 + 10
    // = 60.
    EXPECT_EQ(first->getButton()->geometry(), QRect(10, 60, 40, 30));
    EXPECT_EQ(second->getButton()->geometry(), QRect(60, 60, 40, 30));

    // The button shows its up image on the shelf.
    const QImage shown = pictureOf(*s);
    // (12, 62) lies inside the first button, (55, 62) in the pad between the first two.
    EXPECT_EQ(pixel(shown, 12, 62), QColor(0, 160, 0));
    EXPECT_EQ(pixel(shown, 55, 62), QColor(255, 255, 255));

    // Six fit in the bottom row (the last one flush with the edge); the
    // seventh starts the row above.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(shelve("tab"));
    // 10 + 5 * 50 = 260, and 260 + 40 reaches the width of 300 exactly: no pad is needed after the
    // last button.
    EXPECT_EQ(s->getItems().back()->getButton()->geometry(), QRect(260, 60, 40, 30));
    kelShelfItem* seventh = shelve("tab");
    ASSERT_EQ(seventh, s->getItems().back());
    // One row up is a button height and a pad less: 60 - 30 - 10 = 20.
    EXPECT_EQ(seventh->getButton()->geometry(), QRect(10, 20, 40, 30));

    // Removing an item closes the gap.
    delete first;
    EXPECT_EQ(second->getButton()->geometry(), QRect(10, 60, 40, 30));
    EXPECT_EQ(deaths, 1) << "the item took its target with it";
}

TEST_F(ShelfTest, AnOrientedShelfPutsTheNewestItemFirst)
{
    std::unique_ptr<kelShelf> s = shelf("<Orientation>Horizontal</Orientation><ItemPad>5</ItemPad>");
    kelShelfItem* older = shelve("tab");
    kelShelfItem* newer = shelve("tab");
    // With a pad of 5 the row stands at 100 - 5 - 30 = 65, and the older item moves on to x 5 + 40
    // + 5 = 50.
    EXPECT_EQ(newer->getButton()->geometry(), QRect(5, 65, 40, 30));
    EXPECT_EQ(older->getButton()->geometry(), QRect(50, 65, 40, 30));
}

TEST_F(ShelfTest, LongLabelIsShortenedAndKeptWholeInTheToolTip)
{
    std::unique_ptr<kelShelf> s = shelf("");
    kelShelfItem* item = shelve("tab", "Hello world");
    ASSERT_TRUE(item);
    const kelString shown = item->getShownLabel();
    EXPECT_TRUE(shown.endsWith("...")) << shown.constData();
    EXPECT_TRUE(kelString("Hello world").startsWith(shown.left(shown.size() - 3)));
    // 36 is the button width of 40 less 4.
    EXPECT_LE(tool.measureText(0, shown, "").x, 36.f);
    EXPECT_EQ(item->getButton()->getTextTip(), "Hello world");
    EXPECT_EQ(item->getLabel(), "Hello world");

    kelShelfItem* fits = shelve("tab", "Go");
    EXPECT_EQ(fits->getShownLabel(), "Go");
}

TEST_F(ShelfTest, RadioShelfLeavesOneButtonDown)
{
    std::unique_ptr<kelShelf> s = shelf("<RadioItems>true</RadioItems>");
    kelShelfItem* a = shelve("tab", "a");
    kelShelfItem* b = shelve("tab", "b");
    click(*b->getButton());
    EXPECT_FALSE(b->getButton()->isUp());
    EXPECT_TRUE(a->getButton()->isUp());
    click(*a->getButton());
    EXPECT_FALSE(a->getButton()->isUp());
    EXPECT_TRUE(b->getButton()->isUp());
    EXPECT_EQ(activations, 2);
}

TEST_F(ShelfTest, ShelvingATargetAgainReusesItsItemAndShowsIt)
{
    std::unique_ptr<kelShelf> s = shelf("");
    auto* target = new CountingTarget(&activations, &deaths);
    kelShelfItem* item = shelve("sticky", "notes", target);
    ASSERT_TRUE(item);
    click(*item->getButton());
    EXPECT_EQ(activations, 1);
    // The button stops drawing while its target is out.
    EXPECT_EQ(pixel(pictureOf(*s), 12, 62), QColor(255, 255, 255));

    // An item is found again by its target, so the new label is dropped, no second item appears,
    // and the button is drawn again.
    EXPECT_EQ(kelShelf::shelveTarget("dock", target, "sticky", "again"), item);
    EXPECT_EQ(s->getItems().size(), 1u);
    EXPECT_EQ(item->getLabel(), "notes");
    EXPECT_EQ(pixel(pictureOf(*s), 12, 62), QColor(0, 160, 0));

    // A target that goes first clears the item's pointer to it, so the click below activates
    // nothing and the item has nothing left to delete.
    delete target;
    EXPECT_EQ(item->getTarget(), nullptr);
    click(*item->getButton());
    EXPECT_EQ(activations, 1);
}

TEST_F(ShelfTest, ActionItemsPerformTheirAction)
{
    std::unique_ptr<kelShelf> s = shelf("");
    kelShelfItem* item = shelve("tab", "run", new kelShelfItemTargetAction({"resetmodel"}, nullptr));
    ASSERT_TRUE(item);
    click(*item->getButton());
    EXPECT_EQ(sink.actions, std::vector<kelString>{"resetmodel"});
}

TEST_F(ShelfTest, BadInputShelvesNothing)
{
    std::unique_ptr<kelShelf> s = shelf("");
    EXPECT_EQ(kelShelf::findShelf("dock"), s.get());
    auto* stray = new CountingTarget(&activations, &deaths);
    // An unknown shelf is refused without an alert, and the target stays with the caller, who
    // deletes it.
    EXPECT_EQ(kelShelf::shelveTarget("nowhere", stray, "tab", "x"), nullptr);
    EXPECT_EQ(stray->getShelfItem(), nullptr);
    delete stray;
    EXPECT_TRUE(alerts.alerts.empty());

    // Of the refusals in this test only the unknown template raises an alert; the missing image
    // and the lack of room below leave the count at 1.
    EXPECT_EQ(shelve("nope"), nullptr);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Error");
    EXPECT_EQ(alerts.alerts[0].second, "No shelf item template found for ID: nope");

    EXPECT_EQ(shelve("ghost"), nullptr) << "its up image does not exist";
    EXPECT_EQ(alerts.alerts.size(), 1u);
    EXPECT_TRUE(s->getItems().empty());

    s.reset();
    EXPECT_EQ(kelShelf::findShelf("dock"), nullptr);
    // 30 by 20 cannot hold even one button of 40 by 30.
    std::unique_ptr<kelShelf> tiny = shelf("", 30, 20);
    EXPECT_EQ(shelve("tab"), nullptr) << "no room";
    EXPECT_EQ(alerts.alerts.size(), 1u);
}

TEST_F(ShelfTest, ShelfInAScrollAreaGrowsToItsItems)
{
    std::unique_ptr<kelXMLElement> areaElement = parseXml(
        "<ScrollableShelf><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>120</Width><Height>80"
        "</Height></ScreenRect></ScrollableShelf>");
    kelScrollArea area(nullptr, &tool, areaElement.get());
    std::unique_ptr<kelXMLElement> element = parseXml(
        "<Shelf><ViewId>dock</ViewId><Orientation>horizontal</Orientation>" + kelString(kTemplates) +
        "</Shelf>");
    kelShelf* s = new kelShelf(area.getViewport(), &tool, element.get());
    // With a scroll area set, the shelf grows along its row instead of starting a second one.
    s->setScroller(&area);
    area.setContentView(s);
    s->setScreenRect(area.getViewport()->getScreenRect());
    EXPECT_FALSE(area.getScrollersShown().second);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(shelve("tab"));
    // Four buttons of 40 with pads of 10 end at 200; the viewport is narrower.
    EXPECT_LT(area.getViewport()->width(), 200);
    // 10 + 4 * 40 + 3 * 10 = 200: as on a plain shelf, no pad follows the last button.
    EXPECT_EQ(s->width(), 200);
    EXPECT_EQ(s->getItems().front()->getButton()->x(), 10);
    EXPECT_TRUE(area.getScrollersShown().first);
}

} // namespace
