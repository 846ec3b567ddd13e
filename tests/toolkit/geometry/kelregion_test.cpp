/*
 * Checks the regions that makeRegion builds from XML: which shape it picks, which actions it
 * gathers, and what area and containment the shape then reports. The trees are built in memory and
 * passed through regionFrom, and the tests cast the result down to reach data of the concrete
 * shape.
 */
#include "tests/toolkit/geometry/geometry_printers.h"
#include "tests/toolkit/xmltree.h"
#include "toolkit/geometry/kelregion.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The caller owns the region. The element tree is gone when this returns, so a region must not
// keep pointers into it.
std::unique_ptr<kelRegion> regionFrom(const XmlNode& node)
{
    const auto element = buildXml(node);
    return std::unique_ptr<kelRegion>(kelRegion::makeRegion(element.get()));
}

// MinX is larger than MaxX on purpose, so tests that use this node also show that the area gets
// ordered.
const XmlNode kRect{"Rect", "", {{"MinX", "4"}, {"MaxX", "0"}, {"MinY", "0"}, {"Height", "2"}}};
const XmlNode kCircle{"Circle", "", {{"Center", "", {{"X", "1"}, {"Y", "1"}}}, {"Radius", "9"}}};

TEST(KelRegion, KindChosenByChild)
{
    // The rectangle wins although the circle comes first in the document.
    const auto both = regionFrom({"Region", "", {kCircle, kRect}});
    ASSERT_TRUE(both);
    EXPECT_NE(dynamic_cast<kelRectangularRegion*>(both.get()), nullptr);

    const auto circle = regionFrom({"Region", "", {kCircle}});
    ASSERT_TRUE(circle);
    EXPECT_NE(dynamic_cast<kelCircularRegion*>(circle.get()), nullptr);

    // Actions alone make no region: without a shape the result is null, as it is for a null
    // element.
    EXPECT_FALSE(regionFrom({"Region", "", {{"Action", "action=x"}}}));
    EXPECT_EQ(kelRegion::makeRegion(nullptr), nullptr);
}

// The three kinds go into separate lists. The shape and the shifted action between the two plain
// ones do not disturb their order.
TEST(KelRegion, ActionsByModifierInDocumentOrder)
{
    const auto region = regionFrom({"Region", "", {
        {"Action", "action=first"}, kRect, {"ShiftKeyAction", "action=shifted"},
        {"Action", "action=$$_g::n_$$"}, {"ControlKeyAction", "action=control"}}});
    ASSERT_TRUE(region);
    EXPECT_EQ(region->getActions(), (kelStringVector{"action=first", "action=$$_g::n_$$"}));
    EXPECT_EQ(region->getShiftKeyActions(), kelStringVector{"action=shifted"});
    EXPECT_EQ(region->getControlKeyActions(), kelStringVector{"action=control"});
}

TEST(KelRegion, RectangularAreaIsOrderedAndKeepsItsBorders)
{
    const auto region = regionFrom({"Region", "", {kRect}});
    const auto& rect = dynamic_cast<const kelRectangularRegion&>(*region).getRect();
    EXPECT_EQ(rect.min, kelPosition(0.f, 0.f));
    EXPECT_EQ(rect.max, kelPosition(4.f, 2.f));
    EXPECT_FLOAT_EQ(region->getArea(), 8.f);
    EXPECT_TRUE(region->contains(kelPosition(4.f, 2.f)));
    EXPECT_TRUE(region->contains(kelPosition(0.f, 1.f)));
    EXPECT_FALSE(region->contains(kelPosition(4.01f, 1.f)));

    // Built directly, without the choice made by makeRegion, a region lacking a "Rect" child gets
    // an all-zero rectangle.
    kelRectangularRegion empty(buildXml({"Region"}).get());
    EXPECT_EQ(empty.getRect().max, kelPosition(0.f, 0.f));
    EXPECT_FLOAT_EQ(empty.getArea(), 0.f);
}

TEST(KelRegion, CircleRadiusStandsBesideTheCircle)
{
    // The "Radius" inside "Circle" is not the one read.
    const auto region = regionFrom({"Region", "", {kCircle, {"Radius", "2"}}});
    // The node carries radius 9 inside the circle and 2 beside it. With 9, the point (3, 2), about
    // 2.24 from the centre, would be inside.
    const auto& circle = dynamic_cast<const kelCircularRegion&>(*region);
    EXPECT_EQ(circle.getCenter(), kelPosition(1.f, 1.f));
    EXPECT_EQ(circle.getRadius(), 2.f);
    EXPECT_FLOAT_EQ(region->getArea(), 12.566371f);
    EXPECT_TRUE(region->contains(kelPosition(3.f, 1.f)));  // on the border
    EXPECT_TRUE(region->contains(kelPosition(2.f, 2.f)));
    EXPECT_FALSE(region->contains(kelPosition(3.f, 2.f)));

    // An empty "Circle" is enough to choose the circular kind. The centre falls back to (-1, -1)
    // and the radius to 0, and since the border counts as inside, the centre itself is still
    // contained.
    const auto defaults = regionFrom({"Region", "", {{"Circle"}}});
    const auto& bare = dynamic_cast<const kelCircularRegion&>(*defaults);
    EXPECT_EQ(bare.getCenter(), kelPosition(-1.f, -1.f));
    EXPECT_EQ(bare.getRadius(), 0.f);
    EXPECT_TRUE(defaults->contains(kelPosition(-1.f, -1.f)));
    EXPECT_FALSE(defaults->contains(kelPosition(0.f, 0.f)));
}

} // namespace
