// Shelves built from interface elements: a plain shelf, and one inside a
// scroll area under the "-scrollparent" id.
#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "tests/app/ui/uitestsupport.h"
#include "toolkit/views/kelscrollarea.h"
#include "toolkit/views/kelshelf.h"

namespace {

// Feeds shelf elements to the interface loader and checks what it returns, finding the shelves
// again by their ViewId through kelShelf::findShelf. The fixture adds nothing to UiTest, whose
// main window is the parent of the views.
class ShelfLoaderTest : public UiTest
{
};

TEST_F(ShelfLoaderTest, ScrollableShelfHoldsTheShelfUnderItsOwnId)
{
    nuvelo::InterfaceLoader loader(&frame(), nuvelo::DrawTool::instance());
    auto element = parseXml(
        "<ScrollableShelf><ViewId>tools</ViewId><Orientation>vertical</Orientation><ScreenRect>"
        "<MinX>0</MinX><MinY>0</MinY><Width>80</Width><Height>200</Height></ScreenRect>"
        "</ScrollableShelf>");
    kelViewable* built = loader.createView(element.get());
    auto* area = dynamic_cast<kelScrollArea*>(built);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->getViewId(), "tools-scrollparent");
    // The loader returned the outer area, so the shelf has to be fetched by its plain id. The link
    // between the two is then checked from both ends.
    kelShelf* shelf = kelShelf::findShelf("tools");
    ASSERT_TRUE(shelf);
    EXPECT_EQ(area->getContent(), shelf);
    EXPECT_EQ(shelf->getScroller(), area);
    EXPECT_EQ(shelf->getOrientation(), kelShelf::kVertical);
    EXPECT_EQ(element->getChildText("ViewId"), "tools") << "the element keeps its id";

    auto plain = parseXml("<Shelf><ViewId>dock</ViewId></Shelf>");
    kelViewable* dock = loader.createView(plain.get());
    ASSERT_TRUE(kelShelf::findShelf("dock"));
    // Without scrolling the loader returns the shelf itself, with no area around it.
    EXPECT_EQ(dock, static_cast<kelViewable*>(kelShelf::findShelf("dock")));
}

} // namespace
