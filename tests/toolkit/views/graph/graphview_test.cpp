// The graph's mapping between data and pixels, its scrollers, borders, data
// range and the renderers its configuration builds.
#include "tests/toolkit/views/graph/graphtestsupport.h"
#include "toolkit/views/graph/kelrescalerenderer.h"

#include <QScrollBar>

#include <cmath>

namespace {

// Configures small graphs from XML and checks what the graph itself then reports: pixels for data
// and data for pixels, the state and place of the scroll bars, the plot rectangle, the data range
// and the renderers it built. Apart from the cases that set borders, the plot is the default 420 x
// 320 graph less 10 pixels on each side. Wrong configuration is expected to leave a usable graph,
// and the alerts collected by the base fixture show which mistakes are reported.
class GraphViewTest : public ViewTest
{
};

struct MappingCase {
    const char* name;
    kelString config;
    float x, y;
    float px, py; // expected pixel
    // The expected return value of dataToScreen, which still gives a usable pixel when this is
    // false.
    bool inside;
};

TEST_F(GraphViewTest, MapsDataToThePlotArea)
{
    // Plot area 10..410 x 10..310 for every case.
    const MappingCase cases[] = {
        {"minimum edge", bounds(0, 10, 0, 100), 0, 0, 10, 310, true},
        {"maximum edge", bounds(0, 10, 0, 100), 10, 100, 410, 10, true},
        {"0.1% outside counts inside", bounds(0, 10, 0, 100), 10.009f, -0.09f, 410.36f, 310.27f, true},
        {"1% outside", bounds(0, 10, 0, 100), 10.1f, 50, 414, 160, false},
        {"log x: 10 one third across", bounds(1, 1000, 0, 100) + "<LogScaleBase><X>10</X></LogScaleBase>", 10,
         50, 10 + 400.f / 3.f, 160, true},
        {"log x: x <= 0 maps linearly", bounds(1, 1000, 0, 100) + "<LogScaleBase><X>10</X></LogScaleBase>",
         -98.9f, 50, 10 - 40, 160, false},
    };
    for (const MappingCase& c : cases) {
        auto graph = makeGraph(&tool, c.config);
        kelPosition pixel;
        int xo = 9, yo = 9;
        const bool inside = graph->dataToScreen(kelPosition(c.x, c.y), pixel, xo, yo);
        EXPECT_NEAR(pixel.x, c.px, 0.05) << c.name;
        EXPECT_NEAR(pixel.y, c.py, 0.05) << c.name;
        EXPECT_EQ(inside, c.inside) << c.name;
        kelPosition back;
        graph->screenToData(pixel, back);
        EXPECT_NEAR(back.y, c.y, 1e-3) << c.name;
        // The way back is checked for positive x alone. At x = 0 the relative tolerance would be
        // zero, and on the log axis the pixel of -98.9 is also that of about 0.5, since log10(0.5)
        // / 3 is about -0.1.
        if (c.x > 0) {
            EXPECT_NEAR(back.x, c.x, 1e-3 * std::fabs(c.x)) << c.name;
        }
    }
}

// The flags give the side on the screen, not in the data: a y above the data maximum gives -1
// because it lies towards smaller pixel rows.
TEST_F(GraphViewTest, OutsideFlagsFollowTheScreenDirections)
{
    auto graph = makeGraph(&tool, bounds(0, 10, 0, 10));
    kelPosition pixel;
    int xo = 0, yo = 0;
    graph->dataToScreen(kelPosition(-1, 20), pixel, xo, yo);
    EXPECT_EQ(xo, -1);
    EXPECT_EQ(yo, -1); // above the plot
    graph->dataToScreen(kelPosition(20, -1), pixel, xo, yo);
    EXPECT_EQ(xo, 1);
    EXPECT_EQ(yo, 1); // below the plot
}

// With equal limits the position within the span would be 0 / 0. The mapping has to fall back on
// the minimum edge, pixel (10, 310), and the way back gives the one value of the range wherever
// the pixel lies.
TEST_F(GraphViewTest, AZeroSpanGivesAFinitePixel)
{
    auto graph = makeGraph(&tool, bounds(5, 5, 3, 3));
    kelPosition pixel;
    int xo = 0, yo = 0;
    graph->dataToScreen(kelPosition(5, 3), pixel, xo, yo);
    EXPECT_TRUE(std::isfinite(pixel.x) && std::isfinite(pixel.y));
    EXPECT_FLOAT_EQ(pixel.x, 10.f);
    EXPECT_FLOAT_EQ(pixel.y, 310.f);
    kelPosition data;
    graph->screenToData(kelPosition(200, 100), data);
    EXPECT_FLOAT_EQ(data.x, 5.f);
    EXPECT_FLOAT_EQ(data.y, 3.f);
}

// Plot bounds win over the show keys as long as the whole extent is visible. The second graph has
// the key but no bounds, which proves that the key works by itself.
TEST_F(GraphViewTest, PlotBoundsHideBothScrollersWhateverTheShowKeys)
{
    auto graph = makeGraph(&tool, "<ShowXScroller>true</ShowXScroller><ShowYScroller>true</ShowYScroller>" +
                                      bounds(0, 10, 0, 10));
    EXPECT_TRUE(graph->getXScroller()->getBar()->isHidden());
    EXPECT_TRUE(graph->getYScroller()->getBar()->isHidden());

    auto shown = makeGraph(&tool, "<ShowXScroller>true</ShowXScroller>");
    EXPECT_FALSE(shown->getXScroller()->getBar()->isHidden());

    // A narrower range than the extent shows the X scroller; Y stays hidden.
    graph->setVisibleBounds(kelRect(2, 4, 2, 4, false));
    EXPECT_FALSE(graph->getXScroller()->getBar()->isHidden());
    EXPECT_TRUE(graph->getYScroller()->getBar()->isHidden());
    EXPECT_FLOAT_EQ(graph->getVisibleBounds().min.x, 2.f);
    EXPECT_FLOAT_EQ(graph->getVisibleBounds().max.x, 4.f);
    // Narrowing the view must leave the scroll extent at 0..10, or the user could not scroll back
    // to the rest.
    EXPECT_FLOAT_EQ(graph->getScrollExtent().max.x, 10.f);
}

// The offset moves the bar down through the bottom border, from 0, right under the plot, to 1, at
// the edge of the view; values beyond are clamped. The plot ends at 320 - 40 = 280, so at offset 0
// a bar 16 pixels high would have its lower edge at 296, and at offset 1 at 320.
TEST_F(GraphViewTest, RelativeScrollerOffsetsAreClamped)
{
    const int height = 320, bottom = 40;
    struct Case {
        const char* value;
        bool atViewEdge;
    } cases[] = {{"2", true}, {"1", true}, {"-1", false}, {"0", false}};
    for (const Case& c : cases) {
        auto graph = makeGraph(&tool, "<PlotBorders><Left>10</Left><Right>10</Right><Top>10</Top><Bottom>40</Bottom>"
                                      "</PlotBorders><XScrollerRelativeOffset>" +
                                          kelString(c.value) + "</XScrollerRelativeOffset>",
                               420, height);
        const QRect bar = graph->getXScroller()->getBar()->geometry();
        // The height of the bar is read back rather than fixed, so the check holds for whatever
        // height the bar gets.
        const int g = bar.height();
        // y() + height() is one past the last row, unlike QRect::bottom(), and so compares
        // directly with the view's height.
        const int lowerEdge = bar.y() + g;
        EXPECT_EQ(lowerEdge, c.atViewEdge ? height : height - (bottom - g)) << c.value;
        EXPECT_EQ(bar.x(), 10) << c.value;
        EXPECT_EQ(bar.width(), 400) << c.value;
    }
}

// One missing border raises one alert and leaves the three given ones in force: right is 420 - 20
// = 400 and bottom 320 - 50 = 270.
TEST_F(GraphViewTest, BordersWithoutAChildAlertAndUseTen)
{
    auto graph = makeGraph(&tool, "<PlotBorders><Left>30</Left><Right>20</Right><Bottom>50</Bottom></PlotBorders>");
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, "Graph '': PlotBorders lacks Top; 10 pixels are used instead.");
    const kelRect p = graph->getPlotRect();
    EXPECT_FLOAT_EQ(p.min.x, 30.f);
    EXPECT_FLOAT_EQ(p.max.x, 400.f);
    EXPECT_FLOAT_EQ(p.min.y, 10.f);
    EXPECT_FLOAT_EQ(p.max.y, 270.f);

    // In this second spelling the four values are still border widths, not corners of a rectangle:
    // MinX is the left border, MaxX the right, MinY the top and MaxY the bottom.
    auto rect = makeGraph(&tool, "<PlotBorders><MinX>5</MinX><MaxX>6</MaxX><MinY>7</MinY><MaxY>8</MaxY></PlotBorders>");
    EXPECT_EQ(rect->getBorderLeft(), 5.f);
    EXPECT_EQ(rect->getBorderRight(), 6.f);
    EXPECT_EQ(rect->getBorderTop(), 7.f);
    EXPECT_EQ(rect->getBorderBottom(), 8.f);
}

// Axis 1 is x and axis 2 is y. The renderer f holds -50..90 on both axes but is excluded from
// rescaling, so the range is that of s alone: 1..4 on x and from -2 on y.
TEST_F(GraphViewTest, DataRangeNeedsRenderersWithData)
{
    auto graph = makeGraph(&tool, "");
    EXPECT_FALSE(graph->computeDataRange(1));
    EXPECT_FALSE(graph->hasDataRange(2));

    auto scatter = makeGraph(&tool, bounds(0, 10, 0, 10) +
                                        "<ScatterRenderer><Type>scatter</Type><RendererId>s</RendererId></ScatterRenderer>"
                                        "<FRenderer><Type>scatter</Type><RendererId>f</RendererId>"
                                        "<ExcludeFromRescale>true</ExcludeFromRescale></FRenderer>");
    rendererOf<kelScatterGraphRenderer>(*scatter, "s")->receive(xyPacket({1, 4}, {-2, 3}));
    rendererOf<kelScatterGraphRenderer>(*scatter, "f")->receive(xyPacket({-50, 90}, {-50, 90}));
    EXPECT_TRUE(scatter->computeDataRange(1));
    EXPECT_EQ(scatter->getDataMin(1), 1.f);
    EXPECT_EQ(scatter->getDataMax(1), 4.f);
    EXPECT_EQ(scatter->getDataMin(2), -2.f);
}

// The second element gives no SigFigs, so the 2 read back is the default: settings are replaced as
// a whole, not merged with the 3 of the first. The type matches in either case of its first
// letter, and a rescale renderer is kept out of the renderer list.
TEST_F(GraphViewTest, ASecondRescaleElementReplacesTheFirst)
{
    auto graph = makeGraph(&tool, "<R1Renderer><Type>rescale</Type><Rescale.SigFigs><X>3</X><Y>3</Y></Rescale.SigFigs>"
                                  "</R1Renderer><R2Renderer><Type>Rescale</Type></R2Renderer>");
    ASSERT_NE(graph->getRescaleRenderer(), nullptr);
    EXPECT_EQ(graph->getRescaleRenderer()->settings(1).sigFigs, 2);
    EXPECT_TRUE(graph->getRendererList().empty());
}

TEST_F(GraphViewTest, APacketWithoutDataIndexChangesNothing)
{
    auto graph = makeGraph(&tool, "<ScatterRenderer><Type>scatter</Type><RendererId>s</RendererId></ScatterRenderer>");
    auto* s = rendererOf<kelScatterGraphRenderer>(*graph, "s");
    // Starting from 0 makes both outcomes visible: 0 must survive the packet without the value,
    // and -1 can then only come from the second packet.
    s->setCurrentGroupIndex(0);
    kelDataPacket none;
    none.addInt(3, "other");
    EXPECT_FALSE(graph->selectDataIndex(none));
    EXPECT_EQ(s->getCurrentGroupIndex(), 0);
    kelDataPacket packet;
    packet.addInt(4, "dataIndex");
    EXPECT_TRUE(graph->selectDataIndex(packet));
    EXPECT_EQ(s->getCurrentGroupIndex(), -1); // past the groups: the latest
}

// Neither element makes a renderer, but they differ in what is reported: the unknown type passes
// silently and the incomplete line raises the single alert.
TEST_F(GraphViewTest, UnknownTypesAndLinesWithoutValueBuildNothing)
{
    auto graph = makeGraph(&tool, "<XRenderer><Type>nothing</Type></XRenderer>"
                                  "<LRenderer><Type>line</Type><RendererId>l</RendererId>"
                                  "<Orientation>h</Orientation></LRenderer>");
    EXPECT_TRUE(graph->getRendererList().empty());
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, "Line renderer 'l' needs both Orientation and Value: it is not drawn.");
}

} // namespace
