/*
 * Pins the exact XML text that positions, rectangles, walls and circles write, down to tabs and
 * line ends, and the values that positions and rectangles read from element trees. Reader cases
 * take their trees from buildXml instead of the writers, so a change on one side cannot hide a
 * matching change on the other. A single round trip of a position joins the two directions.
 */
#include "tests/toolkit/geometry/geometry_printers.h"
#include "tests/toolkit/xmltree.h"
#include "toolkit/geometry/kelcircle.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/geometry/kelwall.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// makeXMLRepresentation hands over a raw pointer that the caller must free. The text is returned
// by value, so it outlives the element destroyed at the end of the call.
kelString written(kelXMLSaver& saver)
{
    const std::unique_ptr<kelXMLElement> element(saver.makeXMLRepresentation());
    return element->toXMLString();
}

TEST(KelGeometryXml, WrittenForms)
{
    kelPosition p(3.5f, -2.f);
    EXPECT_EQ(written(p), "<Position>\n\t<X>3.5</X>\n\t<Y>-2</Y>\n</Position>\n");

    // The numbers go x, x, y, y, so the corners are (0, 5) and (10, 7.25).
    kelRect r(0.f, 10.f, 5.f, 7.25f, true);
    EXPECT_EQ(written(r), "<Rectangle>\n"
                          "\t<MinPoint>\n\t\t<X>0</X>\n\t\t<Y>5</Y>\n\t</MinPoint>\n"
                          "\t<MaxPoint>\n\t\t<X>10</X>\n\t\t<Y>7.25</Y>\n\t</MaxPoint>\n"
                          "</Rectangle>\n");

    kelWall w(kelPosition(1.f, 2.f), kelPosition(3.f, 4.f));
    // Both ends share one tag, so their order alone tells the first from the second.
    EXPECT_EQ(written(w), "<Line>\n"
                          "\t<EndPoint>\n\t\t<X>1</X>\n\t\t<Y>2</Y>\n\t</EndPoint>\n"
                          "\t<EndPoint>\n\t\t<X>3</X>\n\t\t<Y>4</Y>\n\t</EndPoint>\n"
                          "</Line>\n");

    // Written numbers keep every figure the float holds.
    kelCircle c(0.5f, kelPosition(1234567.f, 0.f));
    EXPECT_EQ(written(c), "<Circle>\n"
                          "\t<Center>\n\t\t<X>1234567</X>\n\t\t<Y>0</Y>\n\t</Center>\n"
                          "\t<Radius>0.5</Radius>\n"
                          "</Circle>\n");
}

TEST(KelGeometryXml, PositionFromElement)
{
    const auto both = buildXml({"Position", "", {{"X", "3"}, {"Y", "-2.5"}}});
    EXPECT_EQ(kelPosition(both.get()), kelPosition(3.f, -2.5f));
    // A missing coordinate keeps the default -1; text that is no number reads 0.
    const auto onlyX = buildXml({"Position", "", {{"X", "3"}}});
    EXPECT_EQ(kelPosition(onlyX.get()), kelPosition(3.f, -1.f));
    const auto word = buildXml({"Position", "", {{"X", "abc"}, {"Y", "1"}}});
    EXPECT_EQ(kelPosition(word.get()), kelPosition(0.f, 1.f));
    // The cast selects the constructor that takes an element; null leaves both coordinates at the
    // default.
    EXPECT_EQ(kelPosition(static_cast<const kelXMLElement*>(nullptr)), kelPosition(-1.f, -1.f));

    // What the writer makes, the reader takes back.
    kelPosition original(-7.5f, 0.125f);
    const std::unique_ptr<kelXMLElement> element(original.makeXMLRepresentation());
    EXPECT_EQ(kelPosition(element.get()), original);
}

TEST(KelGeometryXml, RectangleReaderForms)
{
    // With order true the reader sorts the two values of an axis; with false the corners stay as
    // read.
    struct Case { const char* name; std::vector<XmlNode> children; bool order; float minX, minY, maxX, maxY; };
    // Width and Height are added to the minimum: MinX 1 with Width 4 gives 5, and MaxX 99 is
    // ignored. A missing maximum counts as 0, so MinX 3 becomes the range 0 to 3 when ordered.
    const Case cases[] = {
        {"width wins over MaxX", {{"MinX", "1"}, {"Width", "4"}, {"MaxX", "99"}, {"MinY", "2"}, {"MaxY", "3"}},
         true, 1.f, 2.f, 5.f, 3.f},
        {"height wins over MaxY", {{"MinY", "2"}, {"Height", "3"}, {"MaxY", "10"}, {"MaxX", "4"}},
         true, 0.f, 2.f, 4.f, 5.f},
        {"empty width falls back to MaxX", {{"MinX", "1"}, {"Width", ""}, {"MaxX", "7"}},
         true, 1.f, 0.f, 7.f, 0.f},
        {"missing max gives 0, ordered", {{"MinX", "3"}, {"MinY", "4"}}, true, 0.f, 0.f, 3.f, 4.f},
        {"missing max gives 0, as read", {{"MinX", "3"}, {"MinY", "4"}}, false, 3.f, 4.f, 0.f, 0.f},
        {"no number reads 0", {{"MinX", "abc"}, {"MaxX", "2"}, {"MinY", "1"}, {"MaxY", "x"}},
         false, 0.f, 1.f, 2.f, 0.f},
        {"fractions kept", {{"MinX", "0.5"}, {"Width", "0.25"}, {"MinY", "-1.5"}, {"Height", "3"}},
         true, 0.5f, -1.5f, 0.75f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto element = buildXml({"Rect", "", c.children});
        const kelRect r(element.get(), c.order);
        EXPECT_EQ(r.min, kelPosition(c.minX, c.minY));
        EXPECT_EQ(r.max, kelPosition(c.maxX, c.maxY));
    }
    // A rectangle without an element is all zeros, unlike a position, which falls back to -1.
    const kelRect none(static_cast<const kelXMLElement*>(nullptr), true);
    EXPECT_EQ(none.min, kelPosition(0.f, 0.f));
    EXPECT_EQ(none.max, kelPosition(0.f, 0.f));
}

} // namespace
