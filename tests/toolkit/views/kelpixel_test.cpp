// Coordinates of a view's rect as whole pixels: a rect read from an interface
// file may hold any number, and a widget takes only what an int holds within
// its largest size.
#include "toolkit/views/kelpixel.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ViewablePixels, AnyCoordinateBecomesAPixelAWidgetTakes)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        int pixel;
    } cases[] = {
        {12.7f, 12},        {-3.5f, -3},          {0.0f, 0},
        {1e30f, QWIDGETSIZE_MAX}, {-1e30f, -QWIDGETSIZE_MAX}, {inf, 0},
        {-inf, 0},          {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kelPixel(c.value), c.pixel) << c.value;
}

} // namespace
