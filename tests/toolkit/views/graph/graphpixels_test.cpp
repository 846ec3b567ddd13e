// A framed scatter graph drawn offscreen: its axes lie on the plot borders
// and every point has its mark where the mapping puts it.
#include "tests/toolkit/views/graph/graphtestsupport.h"
#include "tests/support/test_pictures.h"

namespace {

// Draws one 400 x 300 graph into an image and reads single pixels back from it. The points go in
// one packet at a time, the picture is taken, and the expected place of each mark is then asked of
// the graph's own dataToScreen. The marks are thus checked against the mapping, while the axes are
// checked against plot edges worked out by hand from the borders.
class GraphPixelsTest : public ViewTest
{
};

// Looks at the 3 x 3 pixels round the truncated position, so a mark that lands a pixel off still
// counts. The colour limits let a slightly blended red pass.
bool redNear(const QImage& image, const kelPosition& p)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = pixel(image, int(p.x) + dx, int(p.y) + dy);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                return true;
        }
    return false;
}

TEST_F(GraphPixelsTest, AxesAndMarksLandWhereTheMappingSays)
{
    // With connections off no line runs through the points, so red found at a point comes from its
    // mark.
    auto graph = makeGraph(&tool, "<BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor>"
                                  "<PlotBorders><Left>40</Left><Right>20</Right><Top>15</Top><Bottom>35</Bottom>"
                                  "</PlotBorders>" +
                                      bounds(0, 20, 0, 40) +
                                      "<ARenderer><Type>axes</Type><Thickness>1</Thickness></ARenderer>"
                                      "<SRenderer><Type>scatter</Type><RendererId>s</RendererId>"
                                      "<Color><R>1</R><G>0</G><B>0</B></Color><Scatter.PointRadius>2</Scatter.PointRadius>"
                                      "<Scatter.ConnectPoints>false</Scatter.ConnectPoints></SRenderer>",
                           400, 300);
    auto* s = rendererOf<kelScatterGraphRenderer>(*graph, "s");
    for (int i = 0; i < 20; ++i) {
        kelDataPacket packet;
        packet.addFloats({float(i) + 0.5f}, "x");
        packet.addFloats({float((i * 7) % 37) + 1.f}, "y");
        s->receive(packet);
    }
    const QImage image = pictureOf(*graph);
    image.save(kelTest::picturePath("graph_pixels.png"));
    // Plot area 40..380 x 15..265.
    for (int x = 45; x < 375; x += 15) {
        const QColor c = pixel(image, x, 265);
        EXPECT_LT(c.lightness(), 60) << "x axis at " << x;
    }
    for (int y = 20; y < 260; y += 15) {
        const QColor c = pixel(image, 40, y);
        EXPECT_LT(c.lightness(), 60) << "y axis at " << y;
    }
    // This pixel is data (4.7, 4); the closest column, point 4 at x = 4.5, has its mark far above
    // at y = 29.
    EXPECT_GT(pixel(image, 120, 240).lightness(), 240); // the plot is empty between points
    for (int i = 0; i < 20; ++i) {
        kelPosition p;
        int xo = 0, yo = 0;
        // The plot gives 17 pixels to a unit of x and 6.25 to a unit of y, so point 0 at (0.5, 1)
        // falls on pixel (48.5, 258.75).
        ASSERT_TRUE(graph->dataToScreen(kelPosition(float(i) + 0.5f, float((i * 7) % 37) + 1.f), p, xo, yo));
        EXPECT_TRUE(redNear(image, p)) << "point " << i;
    }
}

} // namespace
