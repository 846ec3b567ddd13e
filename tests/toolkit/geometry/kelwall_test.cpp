/*
 * Checks how a wall between two points reports its slope code, length and midpoint, and that walls
 * and circles give different shape codes.
 */
#include "toolkit/geometry/kelcircle.h"
#include "toolkit/geometry/kelwall.h"

#include "tests/toolkit/geometry/geometry_printers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(KelWall, SlopeTypeAndLength)
{
    struct Case { kelPosition first, second; int slope; float length; };
    // The slope code does not depend on which point comes first: (3, 4) to (0, 0) lies along the
    // same kind of rising line as (0, 0) to (1, 1), so both give 2. Its length is sqrt(9 + 16) =
    // 5.
    const Case cases[] = {
        {{0.f, 0.f}, {10.f, 0.f}, 0, 10.f},
        {{10.f, 0.f}, {0.f, 0.f}, 0, 10.f},
        {{0.f, 0.f}, {0.f, 10.f}, 1, 10.f},
        {{0.f, 0.f}, {1.f, 1.f}, 2, std::sqrt(2.f)},
        {{0.f, 1.f}, {1.f, 0.f}, 3, std::sqrt(2.f)},
        {{3.f, 4.f}, {0.f, 0.f}, 2, 5.f},
        // A wall of one point counts as vertical, of length 0.
        {{2.f, 2.f}, {2.f, 2.f}, 1, 0.f},
    };
    for (const Case& c : cases) {
        const kelWall wall(c.first, c.second);
        SCOPED_TRACE(testing::Message() << c.first.toString().constData() << " to " << c.second.toString().constData());
        EXPECT_EQ(wall.getSlopeType(), c.slope);
        EXPECT_FLOAT_EQ(wall.getLength(), c.length);
    }
}

TEST(KelWall, MidpointAndShapeKinds)
{
    const kelWall wall(kelPosition(0.f, 2.f), kelPosition(4.f, 6.f));
    EXPECT_EQ(wall.getMidpoint(), kelPosition(2.f, 4.f));
    EXPECT_EQ(wall.getShapeType(), 2);
    const kelCircle circle(2.5f, kelPosition(1.f, 1.f));
    EXPECT_EQ(circle.getShapeType(), 3);
    EXPECT_EQ(circle.getRadius(), 2.5f);
    EXPECT_EQ(circle.getCenter(), kelPosition(1.f, 1.f));
}

} // namespace
