/*
 * Covers the basic point type: defaults, arithmetic, cloning, conversion to and from text, and the
 * geometry of angles, segment distances and unit vectors. Results that floats hold exactly are
 * compared for equality, the others with a tolerance.
 */
#include "toolkit/geometry/kelposition.h"

#include "tests/toolkit/geometry/geometry_printers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(KelPosition, DefaultsAndArithmetic)
{
    const kelPosition none;
    EXPECT_EQ(none.x, -1.f);
    EXPECT_EQ(none.y, -1.f);
    EXPECT_EQ(none.getShapeType(), 0);

    const kelPosition a(1.f, 2.f);
    const kelPosition b(4.f, -6.f);
    EXPECT_EQ(a + b, kelPosition(5.f, -4.f));
    EXPECT_EQ(a - b, kelPosition(-3.f, 8.f));
    EXPECT_EQ(b * 0.5f, kelPosition(2.f, -3.f));
    EXPECT_EQ(a.midpointWith(b), kelPosition(2.5f, -2.f));
    EXPECT_TRUE(a != kelPosition(1.f, 2.5f));
    EXPECT_FALSE(a != kelPosition(1.f, 2.f));
    EXPECT_DOUBLE_EQ(kelPosition(0.f, 0.f).distanceTo(3.f, 4.f), 5.0);

    // Copied through the interface, as data packets copy their objects.
    const kelCloneableObject& cloneable = a;
    // The clone belongs to the caller. The cast shows that the copy keeps its concrete type, and
    // the assertion stops the test before a null pointer is dereferenced.
    std::unique_ptr<kelCloneableObject> copy(cloneable.clone());
    const auto* position = dynamic_cast<const kelPosition*>(copy.get());
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(*position, a);
    EXPECT_NE(position, &a);
}

TEST(KelPosition, TextForms)
{
    const kelPosition p(kelString("3.5,-2"));
    EXPECT_EQ(p, kelPosition(3.5f, -2.f));
    EXPECT_EQ(p.toString(), "3.5,-2");
    // No comma: both coordinates 0, not the default -1.
    EXPECT_EQ(kelPosition(kelString("4")), kelPosition(0.f, 0.f));
    // Parts that are no numbers read as 0; everything after the first comma is y.
    EXPECT_EQ(kelPosition(kelString("a,b")), kelPosition(0.f, 0.f));
    // The y part is "2,3", which as a whole is no number and so reads 0.
    EXPECT_EQ(kelPosition(kelString("1,2,3")), kelPosition(1.f, 0.f));
    // Text holds six significant digits, so turning a position into text and back can lose
    // precision. The XML form writes this same value as 1234567.
    EXPECT_EQ(kelPosition(1234567.f, 0.25f).toString(), "1.23457e+06,0.25");
}

// The constants differ from the true values by about 1e-10 and the tolerance is 1e-12, so
// switching to exact ones would fail here. An x of 5e-8 is treated as zero: its true angle is
// about 5e-8 below the constant. With x zero, a y of zero counts with the negative side.
TEST(KelPosition, AngleUsesTheTenDecimalConstants)
{
    struct Case { float x, y; double angle; };
    const Case cases[] = {
        {0.f, 1.f, 1.5707963269},
        {0.f, 0.f, -1.5707963269},
        {0.f, -1.f, -1.5707963269},
        {5e-8f, 1.f, 1.5707963269},
        {1.f, 0.f, 0.0},
        {1.f, 1.f, 0.78539816339744831},
        // 3.1415926538 - pi/4 and pi/4 - 3.1415926538.
        {-1.f, 1.f, 2.3561944904025517},
        {-1.f, -1.f, -2.3561944904025517},
        // Along the negative x axis the direction is pi (the constant).
        {-1.f, 0.f, 3.1415926538},
        {-2.f, -0.f, 3.1415926538},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(kelPosition(c.x, c.y).getAngle(), c.angle, 1e-12) << c.x << "," << c.y;
}

// The results are squared: (3, 0) is 2 beyond the end and gives 4, and (-2, 2) gives 1 + 4 = 5.
TEST(KelPosition, DistanceSquaredToSegment)
{
    const kelPosition a(-1.f, 0.f);
    const kelPosition b(1.f, 0.f);
    EXPECT_FLOAT_EQ(kelPosition(0.f, 1.f).distanceSquaredToSegment(a, b), 1.f);
    EXPECT_FLOAT_EQ(kelPosition(0.5f, -2.f).distanceSquaredToSegment(a, b), 4.f);
    // Beyond an end the nearer end point counts.
    EXPECT_FLOAT_EQ(kelPosition(3.f, 0.f).distanceSquaredToSegment(a, b), 4.f);
    EXPECT_FLOAT_EQ(kelPosition(-2.f, 2.f).distanceSquaredToSegment(a, b), 5.f);
}

TEST(KelPosition, Normalize)
{
    kelPosition p(3.f, -4.f);
    EXPECT_TRUE(p.normalize());
    EXPECT_FLOAT_EQ(p.x, 0.6f);
    EXPECT_FLOAT_EQ(p.y, -0.8f);

    // A zero vector has no direction; the false result tells the caller that it was left
    // unchanged.
    kelPosition zero(0.f, 0.f);
    EXPECT_FALSE(zero.normalize());
    EXPECT_EQ(zero, kelPosition(0.f, 0.f));
}

} // namespace
