/*
 * Exercises a freehand line as a list of points: adding and replacing points with optional
 * snapping, skipping repeats, shifting, copying and hit testing. Snapping and repeat checks depend
 * on the points already stored, so the calls within a test build on one another and their order
 * matters.
 */
#include "toolkit/geometry/kelline.h"

#include "tests/toolkit/geometry/geometry_printers.h"

#include <gtest/gtest.h>

namespace {

// Gives the expected points the vector type that getPoints is compared with; the comparison covers
// order and count too.
std::vector<kelPosition> points(std::initializer_list<kelPosition> list) { return list; }

TEST(KelLine, SnappingMakesHorizontalOrVerticalSegments)
{
    kelLine line(1.f, 0.f, 0.f, 1.f, 2);
    line.addPoint(0.f, 0.f, true); // no last point: stored as given
    // The step from (0, 0) is 5 across and 2 up, so the larger x step stays and y is taken from
    // the previous point.
    line.addPoint(5.f, 2.f, true);
    EXPECT_EQ(line.getPoints().back(), kelPosition(5.f, 0.f));
    // The new end snaps against the point before the replaced one. From (0, 0) it becomes (0, 5);
    // measured from the old end (5, 0) it would be (5, 5).
    line.replaceLastPoint(2.f, 5.f, true);
    EXPECT_EQ(line.getPoints(), points({{0.f, 0.f}, {0.f, 5.f}}));
    // A tie goes vertical.
    line.addPoint(3.f, 8.f, true);
    EXPECT_EQ(line.getPoints().back(), kelPosition(0.f, 8.f));
    line.addPoint(7.f, 9.f, false);
    EXPECT_EQ(line.getPoints().back(), kelPosition(7.f, 9.f));
}

TEST(KelLine, AddPointIfNewSkipsTheLastTwoPoints)
{
    kelLine line(0.f, 0.f, 0.f, 1.f, 1);
    line.addPointIfNew(1.f, 1.f, false);
    line.addPointIfNew(1.f, 1.f, false);
    line.addPointIfNew(2.f, 1.f, false);
    line.addPointIfNew(1.f, 1.f, false); // back to the second-to-last: ignored
    line.addPointIfNew(3.f, 1.f, false);
    EXPECT_EQ(line.getPoints(), points({{1.f, 1.f}, {2.f, 1.f}, {3.f, 1.f}}));

    line.moveBy(1.f, -1.f);
    EXPECT_EQ(line.getPoints(), points({{2.f, 0.f}, {3.f, 0.f}, {4.f, 0.f}}));
}

TEST(KelLine, CopyKeepsPointsAndColourButNotTheSelection)
{
    // Red, green, blue, alpha and pen width, in that order.
    kelLine line(0.25f, 0.5f, 0.75f, 0.5f, 3);
    line.addPoint(1.f, 2.f, false);
    line.setSelected(true);
    const kelLine copy(line);
    EXPECT_FALSE(copy.isSelected());
    EXPECT_EQ(copy.getPoints(), line.getPoints());
    EXPECT_EQ(copy.getRed(), 0.25f);
    EXPECT_EQ(copy.getGreen(), 0.5f);
    EXPECT_EQ(copy.getBlue(), 0.75f);
    EXPECT_EQ(copy.getAlpha(), 0.5f);
    EXPECT_EQ(copy.getPenWidth(), 3);
}

TEST(KelLine, IsNearWithTolerance)
{
    kelLine line(0.f, 0.f, 0.f, 1.f, 1);
    EXPECT_FALSE(line.isNear(kelPosition(0.f, 0.f), 4.f));
    line.addPoint(0.f, 0.f, false);
    EXPECT_FALSE(line.isNear(kelPosition(0.f, 0.f), 4.f)); // one point is no segment
    line.addPoint(10.f, 0.f, false);
    line.addPoint(10.f, 10.f, false);

    struct Case { kelPosition p; bool near; };
    // A hit needs both the distance and the box widened by the tolerance: (5, 5) is 5 from both
    // segments and misses.
    const Case cases[] = {
        {{5.f, 3.f}, true},
        {{5.f, -3.f}, true},
        {{5.f, 5.f}, false},
        {{5.f, -5.f}, false},
        {{13.f, 5.f}, true},   // 3 beside the second segment
        {{14.f, 0.f}, true},   // on the first segment's line, inside its box plus tolerance
        {{15.f, -1.f}, false}, // beyond every box
    };
    for (const Case& c : cases)
        EXPECT_EQ(line.isNear(c.p, 4.f), c.near) << c.p.toString().constData();
}

// Without a direction, the distance to the point itself decides. With tolerance 4, (3, 3) is about
// 2.83 away and hits; (4, 4) lies inside the widened box but is about 4.24 away and misses.
TEST(KelLine, IsNearOnASegmentOfOneRepeatedPoint)
{
    kelLine line(0.f, 0.f, 0.f, 1.f, 1);
    line.addPoint(1.f, 1.f, false);
    line.addPoint(1.f, 1.f, false);
    EXPECT_TRUE(line.isNear(kelPosition(1.f, 1.f), 4.f));
    EXPECT_TRUE(line.isNear(kelPosition(3.f, 3.f), 4.f));
    EXPECT_FALSE(line.isNear(kelPosition(4.f, 4.f), 4.f));
}

} // namespace
