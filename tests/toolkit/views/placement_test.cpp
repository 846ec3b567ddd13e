// Placing viewables: beside a target box, centred on a point, kept inside.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelviewablewidget.h"
#include "toolkit/views/kelwindow.h"

namespace {

// Works out by hand where a 40 x 20 child should land in a 400 x 300 parent and compares that with
// what the views compute. Some tests read the rectangle that placeBesideTarget writes to its
// output argument, others the screen rectangle left after a move. Rectangles are built as min x,
// max x, min y, max y. The remaining tests cover how fractions are cut off and which siblings
// count as overlapping.
class PlacementTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        parent_.reset(new kelView(nullptr, &tool, false));
        parent_->setScreenRect(kelRect(0, 400, 0, 300, false));
        child_ = new kelView(parent_.get(), &tool, true);
        child_->setScreenRect(kelRect(0, 40, 0, 20, false));
    }
    std::unique_ptr<kelView> parent_;
    // Made as a child of parent_, so the fixture keeps a plain pointer and does not delete it.
    kelView* child_ = nullptr;
};

struct Corners
{
    int minX, maxX, minY, maxY;
};

// Fractions are cut off before comparing, so 101.7 matches 101; `what` names the failing case.
void expectRect(const kelRect& r, const Corners& c, const char* what)
{
    EXPECT_EQ(int(r.min.x), c.minX) << what;
    EXPECT_EQ(int(r.max.x), c.maxX) << what;
    EXPECT_EQ(int(r.min.y), c.minY) << what;
    EXPECT_EQ(int(r.max.y), c.maxY) << what;
}

// With an empty code the side follows from dx = 100 - x2 and dy = 100 - y2: the larger of the two
// picks the axis and its sign the side. The child is centred along the other axis. With x2 = 50
// and y2 = 90 the target spans x 50 to 100, so the child starts at 101, and its y is 95 - 10 = 85.
TEST_F(PlacementTest, EmptyCodeChoosesTheSideByDirection)
{
    // Target box from (100, 100) to (x2, y2); the child is 40 x 20.
    struct Case
    {
        const char* what;
        float x2, y2;
        Corners expected;
    };
    // Right and below leave a gap of one pixel (101), while left and above end on the target's
    // edge (100).
    const Case cases[] = {
        {"same point: above", 100, 100, {80, 120, 80, 100}},
        {"dx>=0, dy>=0, wide: right", 50, 90, {101, 141, 85, 105}},
        {"dx>=0, dy<0, wide: right", 50, 110, {101, 141, 95, 115}},
        {"dx<0, dy>=0, wide: left", 150, 90, {60, 100, 85, 105}},
        {"dx<0, dy<0, wide: left", 150, 110, {60, 100, 95, 115}},
        {"dx>=0, dy>=0, tall: below", 90, 50, {75, 115, 101, 121}},
        {"dx>=0, dy<0, tall: above", 90, 150, {75, 115, 80, 100}},
        {"dx<0, dy>=0, tall: below", 110, 50, {85, 125, 101, 121}},
        {"dx<0, dy<0, tall: above", 110, 150, {85, 125, 80, 100}},
    };
    for (const Case& c : cases) {
        kelRect out;
        EXPECT_TRUE(child_->placeBesideTarget(100, 100, out, true, c.x2, c.y2, "")) << c.what;
        expectRect(out, c.expected, c.what);
    }
}

TEST_F(PlacementTest, NoRoomShiftsTheFirstLettersCandidateAndFails)
{
    auto tiny = std::make_unique<kelView>(nullptr, &tool, false);
    tiny->setScreenRect(kelRect(0, 50, 0, 30, false));
    auto* big = new kelView(tiny.get(), &tool, true);
    big->setScreenRect(kelRect(0, 40, 0, 20, false));
    kelRect out;
    // The target fills the middle: no side has room for 40 x 20.
    EXPECT_FALSE(big->placeBesideTarget(10, 10, out, true, 40, 20, "rblt"));
    // 'r' was x 41..81, y 5..25: shifted left into 10..50.
    expectRect(out, {10, 50, 5, 25}, "shifted right candidate");
}

TEST_F(PlacementTest, SideCandidateFittingOnItsAxisIsShiftedAndTaken)
{
    kelRect out;
    // Right of a target at the top edge: fits horizontally, shifted down.
    EXPECT_TRUE(child_->placeBesideTarget(100, 0, out, true, 100, 4, "rtbl"));
    expectRect(out, {101, 141, 0, 20}, "right, shifted down");
    // Without keep-inside the first candidate is taken as it is.
    EXPECT_TRUE(child_->placeBesideTarget(100, 0, out, false, 100, 4, "rtbl"));
    expectRect(out, {101, 141, -8, 12}, "right, unchecked");
}

TEST_F(PlacementTest, CenterOnHalvesWholeSizesAndKeepsInside)
{
    child_->setScreenRect(kelRect(0, 41, 0, 21, false));
    // Half of 41 x 21 is taken as 20 x 10, so y starts at 50 - 10 = 40, where an exact half would
    // give 39.5. In x, 100.5 - 20 = 80.5 is cut to 80.
    child_->centerOn(kelPosition(100.5f, 50.f), false);
    expectRect(child_->getScreenRect(), {80, 121, 40, 61}, "centred");
    // Unchecked this would span x 375 to 416 and y -13 to 8, so it is pushed back to the right and
    // top edges without changing size.
    child_->centerOn(kelPosition(395, -3), true);
    expectRect(child_->getScreenRect(), {359, 400, 0, 21}, "kept inside");
}

TEST_F(PlacementTest, ScreenRectTruncatesCornersOrViewSizes)
{
    // A plain viewable truncates each corner; a view truncates its origin
    // and its width and height.
    const kelRect r(10.9f, 50.2f, 5.5f, 25.99f, false);
    kelViewableWidget plain(parent_.get());
    plain.setScreenRect(r);
    expectRect(plain.getScreenRect(), {10, 50, 5, 25}, "viewable");
    child_->setScreenRect(r);
    // The width 50.2 - 10.9 = 39.3 becomes 39, so the right edge is 10 + 39 = 49 and not 50. The
    // height 20.49 becomes 20, which happens to give the same 25.
    expectRect(child_->getScreenRect(), {10, 49, 5, 25}, "view");
}

TEST_F(PlacementTest, OddWindowCentresWithIntegerHalf)
{
    kelWindow window(nullptr, &tool, 0, nullptr);
    window.setScreenRect(kelRect(0, 301, 0, 101, false));
    window.moveCenterTo(kelPosition(100, 100));
    // 301 / 2 = 150 and 101 / 2 = 50 give the origin (-50, 50); the negative x is kept.
    expectRect(window.getScreenRect(), {-50, 251, 50, 151}, "301 wide at 100");
}

TEST_F(PlacementTest, OverlapsAreReportedForTouchingOnlyWhenTheyCross)
{
    auto root = std::make_unique<kelView>(nullptr, &tool, false);
    root->setScreenRect(kelRect(0, 300, 0, 300, false));
    std::unique_ptr<kelXMLElement> none = parseXml("<View><ViewId>root</ViewId></View>");
    // Ids are needed because the report names views by them, but keeping these views out of the
    // view map leaves the shared registry alone.
    auto child = [&](const char* id, float x0, float x1, bool visible) {
        auto* v = new kelView(root.get(), &tool, visible);
        std::unique_ptr<kelXMLElement> e = parseXml(kelString("<View><ViewId>") + id +
                                                    "</ViewId><AddToViewMap>false</AddToViewMap></View>");
        v->configureWithXML(e.get());
        v->setScreenRect(kelRect(x0, x1, 0, 10, false));
        // The qualified call runs kelViewable's own version, not an override.
        v->kelViewable::setVisible(visible);
        return v;
    };
    root->kelViewable::configureWithXML(none.get());
    child("a", 0, 50, true);
    child("b", 50, 100, true);   // touches a
    child("c", 40, 60, false);   // crosses a and b, hidden
    kelStringVector visible;
    // With the second argument true hidden children are left out. That leaves a and b, which share
    // only the edge at x 50, and this does not count.
    EXPECT_FALSE(root->findOverlappingChildren(visible, true, false));
    kelStringVector all;
    // With hidden children included, c shares x 40 to 50 with a and 50 to 60 with b, so two pairs
    // are reported, each under the parent's id.
    EXPECT_TRUE(root->findOverlappingChildren(all, false, false));
    EXPECT_EQ(all, (kelStringVector{"root - a(x:0-50, y:0-10), c(x:40-60, y:0-10)",
                                    "root - b(x:50-100, y:0-10), c(x:40-60, y:0-10)"}));
}

} // namespace
