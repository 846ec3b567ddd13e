/*
 * Checks how rectangles are built, put in order, queried, moved and cut by a line. Corner order is
 * the theme that links the cases: some constructors keep the corners as given, while copying,
 * assigning and the derived rectangles bring the smaller values into min. Borders belong to the
 * rectangle.
 */
#include "toolkit/geometry/kelrect.h"

#include <QRect>

#include "tests/toolkit/geometry/geometry_printers.h"

#include <gtest/gtest.h>

namespace {

// Takes a reference on purpose: copying a rectangle sorts its corners, so a parameter by value
// would hide the unordered ones that some tests expect.
void expectRect(const kelRect& r, float minX, float minY, float maxX, float maxY)
{
    EXPECT_EQ(r.min, kelPosition(minX, minY));
    EXPECT_EQ(r.max, kelPosition(maxX, maxY));
}

TEST(KelRect, FourNumbersTakeBothXFirstAndOrderOnRequest)
{
    // Both x values come first, then both y values; the flag asks for sorting. Unsorted, min.x
    // stays 10 and max.x stays 0.
    expectRect(kelRect(10.f, 0.f, 5.f, 7.f, true), 0.f, 5.f, 10.f, 7.f);
    expectRect(kelRect(10.f, 0.f, 5.f, 7.f, false), 10.f, 5.f, 0.f, 7.f);
    // Copies and corner pairs are always put in order.
    const kelRect reversed(10.f, 0.f, 7.f, 5.f, false);
    const kelRect copy(reversed);
    expectRect(copy, 0.f, 5.f, 10.f, 7.f);
    kelRect assigned;
    assigned = reversed;
    expectRect(assigned, 0.f, 5.f, 10.f, 7.f);
    expectRect(kelRect(kelPosition(4.f, 1.f), kelPosition(2.f, 3.f)), 2.f, 1.f, 4.f, 3.f);
    expectRect(kelRect(), 0.f, 0.f, 0.f, 0.f);
    EXPECT_EQ(kelRect().getShapeType(), 1);
}

TEST(KelRect, FromText)
{
    struct Case { const char* text; bool order; float minX, minY, maxX, maxY; };
    // Text goes x, y, x, y, unlike the four-number constructor. Any count other than four parts
    // gives an all-zero rectangle. Fractions are cut off, not rounded: 1.7 reads 1 and 3.9 reads
    // 3.
    const Case cases[] = {
        {"1,2,3", true, 0.f, 0.f, 0.f, 0.f},
        {"1,2,3,4,5", true, 0.f, 0.f, 0.f, 0.f},
        {"4,3,2,1", true, 2.f, 1.f, 4.f, 3.f},
        {"4,3,2,1", false, 4.f, 3.f, 2.f, 1.f},
        // Parts are whole numbers; a part that is no number reads as 0.
        {"1.7,2,3.9,4", true, 1.f, 2.f, 3.f, 4.f},
        {"4,x,2,1", true, 2.f, 0.f, 4.f, 1.f},
        {"", true, 0.f, 0.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectRect(kelRect(kelString(c.text), c.order), c.minX, c.minY, c.maxX, c.maxY);
    }
}

TEST(KelRect, FromQRectIncludesTheLastPixel)
{
    // QRect takes a position and a size, and its own right() would be 10. The maximum here is
    // position plus size: 1 + 10 = 11 and 2 + 20 = 22.
    expectRect(kelRect(QRect(1, 2, 10, 20)), 1.f, 2.f, 11.f, 22.f);
}

TEST(KelRect, ContainsItsBorders)
{
    const kelRect r(0.f, 10.f, 0.f, 10.f, true);
    for (const kelPosition& p : {kelPosition(0.f, 0.f), kelPosition(10.f, 10.f), kelPosition(0.f, 10.f),
                                 kelPosition(10.f, 0.f), kelPosition(5.f, 0.f), kelPosition(10.f, 5.f)})
        EXPECT_TRUE(r.contains(p)) << p.x << "," << p.y;
    EXPECT_FALSE(r.contains(10.001f, 5.f));
    EXPECT_FALSE(r.contains(5.f, -0.001f));
}

TEST(KelRect, Centres)
{
    // The centre 2.5 rounds up to 3. In the third case y is (0.5 + 3.5) / 2 = 2, which needs no
    // rounding.
    EXPECT_EQ(kelRect(0.f, 5.f, 0.f, 5.f, true).getIntegerCenter(), kelPosition(3.f, 3.f));
    EXPECT_EQ(kelRect(0.f, 4.f, 0.f, 4.f, true).getIntegerCenter(), kelPosition(2.f, 2.f));
    EXPECT_EQ(kelRect(1.f, 4.f, 0.5f, 3.5f, true).getIntegerCenter(), kelPosition(3.f, 2.f));
    EXPECT_EQ(kelRect(0.f, 5.f, 0.f, 3.f, true).getCenter(), kelPosition(2.5f, 1.5f));
    // Gives the share of width and height: 5 / 10 and 5 / 20.
    EXPECT_EQ(kelRect(0.f, 10.f, 0.f, 20.f, true).toRelativePosition(5.f, 5.f), kelPosition(0.5f, 0.25f));
}

// The size is kept, as the whole rectangle shifts: a left edge at -5 moves it by 5, a right edge
// at 110 by -10. A rectangle already inside stays put.
TEST(KelRect, MoveInsideShiftsByWholeUnits)
{
    const kelRect area(0.f, 100.f, 0.f, 100.f, true);
    kelRect left(-5.f, 5.f, 0.f, 10.f, true);
    left.moveInside(area);
    expectRect(left, 0.f, 0.f, 10.f, 10.f);

    kelRect right(90.f, 110.f, 0.f, 10.f, true);
    right.moveInside(area);
    expectRect(right, 80.f, 0.f, 100.f, 10.f);

    kelRect inside(20.f, 30.f, 40.f, 50.f, true);
    inside.moveInside(area);
    expectRect(inside, 20.f, 40.f, 30.f, 50.f);

    // Only whole units move: -0.5 truncates to no shift.
    kelRect fraction(-0.5f, 9.5f, 0.f, 10.f, true);
    fraction.moveInside(area);
    expectRect(fraction, -0.5f, 0.f, 9.5f, 10.f);
}

TEST(KelRect, DerivedRectangles)
{
    const kelRect r(0.f, 10.f, 0.f, 10.f, true);
    expectRect(r.expandedBy(1.f), -1.f, -1.f, 11.f, 11.f);
    // Shrinking by 6 on each side makes the edges cross, at 6 and 4; ordering them turns the
    // result into 4 to 6 instead of an inverted rectangle.
    expectRect(r.expandedBy(-6.f), 4.f, 4.f, 6.f, 6.f);
    expectRect(r.translatedBy(kelPosition(2.f, -3.f)), 2.f, -3.f, 12.f, 7.f);
    expectRect(kelRect(0.f, 1.f, 0.f, 1.f, true).unitedWith(kelRect(5.f, 6.f, -2.f, 0.f, true)),
               0.f, -2.f, 6.f, 1.f);

    kelRect moved(0.f, 4.f, 0.f, 2.f, true);
    // The size 4 by 2 is kept, so the edges lie 2 and 1 away from the new centre.
    moved.centerOn(kelPosition(10.f, 10.f));
    expectRect(moved, 8.f, 9.f, 12.f, 11.f);
}

TEST(KelRect, BorderIntersection)
{
    const kelRect r(0.f, 10.f, 0.f, 10.f, true);
    kelPosition hit;
    // A zero direction defines no line, so there is no intersection even from inside.
    EXPECT_FALSE(r.getBorderIntersection(kelPosition(5.f, 5.f), 0.f, 0.f, &hit));

    EXPECT_TRUE(r.getBorderIntersection(kelPosition(8.f, 5.f), 1.f, 0.f, &hit));
    EXPECT_EQ(hit, kelPosition(10.f, 5.f));
    // The side tried is the one nearer to the point, whatever the direction.
    EXPECT_TRUE(r.getBorderIntersection(kelPosition(2.f, 5.f), 1.f, 0.f, &hit));
    // The hit lies behind the point: the direction (1, 0) gives the line, not which way along it
    // to search.
    EXPECT_EQ(hit, kelPosition(0.f, 5.f));
    // Vertical ray: the horizontal side.
    EXPECT_TRUE(r.getBorderIntersection(kelPosition(5.f, 8.f), 0.f, 1.f, &hit));
    EXPECT_EQ(hit, kelPosition(5.f, 10.f));
    // Steep ray: misses the vertical side (y would be 12) and meets y = 0 at x = 7.6.
    EXPECT_TRUE(r.getBorderIntersection(kelPosition(8.f, 2.f), 1.f, 5.f, &hit));
    // At the nearer vertical side x = 10 the line has y = 2 + 2 * 5 = 12, outside the rectangle.
    // The nearer horizontal side is y = 0, met at x = 8 - 2 / 5 = 7.6.
    EXPECT_FLOAT_EQ(hit.x, 7.6f);
    EXPECT_FLOAT_EQ(hit.y, 0.f);
    // A horizontal ray outside the rectangle crosses nothing; no output needed.
    EXPECT_FALSE(r.getBorderIntersection(kelPosition(20.f, 20.f), 1.f, 0.f));
}

} // namespace
