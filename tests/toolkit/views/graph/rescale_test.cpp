// The rescale renderer's moves of the visible bounds, and the placing of
// info boxes.
#include "tests/toolkit/views/graph/graphtestsupport.h"
#include "toolkit/views/graph/kelinfoboxrenderer.h"
#include "toolkit/views/graph/kelrescalerenderer.h"

namespace {

// Checks where the visible bounds end up after data arrive. The rescale renderer acts on its own
// when a scatter renderer gets values, so most tests set the bounds, hand over the points and read
// the bounds back; rescale() is called directly where its return value matters. The bounds shown
// before the data are the starting point of each move, so they have to be set first. The last test
// is about the info box alone and uses the graph only for its plot rectangle.
class RescaleTest : public ViewTest
{
protected:
    // A graph over 0..10 on x whose scatter holds points at the given x.
    std::unique_ptr<TestGraph> graphWith(const kelString& rescaleKeys, const std::vector<float>& xs,
                                         float extentMax = 10.f)
    {
        auto graph = makeGraph(&tool, bounds(0, extentMax, 0, 10) +
                                          "<RRenderer><Type>rescale</Type>" + rescaleKeys + "</RRenderer>"
                                          "<SRenderer><Type>scatter</Type><RendererId>s</RendererId></SRenderer>");
        // The view is put back to 0..10 before the data come, so extentMax changes only the extent
        // and not the start of the rescale.
        graph->setVisibleBounds(kelRect(0, 10, 0, 10, false));
        // Every point gets y = 5, the middle of 0..10, so the cases differ on x alone.
        rendererOf<kelScatterGraphRenderer>(*graph, "s")
            ->setDataValues({xs, std::vector<float>(xs.size(), 5.f)}, {}, false);
        return graph;
    }
};

// Point 11 moves the maximum to 12 when the extent ends at 10, but point 30 opens the view to the
// whole extent of 50. With a fixed size of 100 the maximum moves to 12 first and the minimum
// follows at 12 - 100 = -88. In the shrinking case the data lie from 0.4 to 0.5 of the range,
// above the 0.3 set for the minimum and below the 0.8 for the maximum, so both ends move in.
TEST_F(RescaleTest, GrowsTheBoundsTheDataPass)
{
    struct Case {
        const char* name;
        kelString keys;
        std::vector<float> xs;
        float extent;
        float min, max;
    } cases[] = {
        {"first candidate", "", {1, 11}, 10, 0, 12},
        {"up to the extent", "", {1, 30}, 50, 0, 50},
        {"minimum stretches", "", {-3, 5}, 10, -3, 10},
        {"fixed size follows", "<Rescale.FixedSizes><X>100</X><Y>-1</Y></Rescale.FixedSizes>", {-40, 11}, 10, -88,
         12},
        {"default shrink never shrinks", "", {4, 5}, 10, 0, 10},
        {"shrinks when asked",
         "<Rescale.ShrinkThresholds><MinX>0.3</MinX><MaxX>0.8</MaxX><MinY>1</MinY><MaxY>0</MaxY>"
         "</Rescale.ShrinkThresholds>",
         {4, 5}, 10, 3.1f, 6.2f},
    };
    for (const Case& c : cases) {
        auto graph = graphWith(c.keys, c.xs, c.extent);
        EXPECT_NEAR(graph->getVisibleBounds().min.x, c.min, 1e-4) << c.name;
        EXPECT_NEAR(graph->getVisibleBounds().max.x, c.max, 1e-4) << c.name;
    }
}

// Data that jump a hundredfold past a bound, up or down, are caught in one
// rescale however many spans away they land; a graph without plot bounds
// follows its data on both axes as well.
TEST_F(RescaleTest, FollowsJumpsOfAHundredfoldBothWays)
{
    // The y values 1 and 0 are thresholds that data within the range cannot pass, so only x
    // shrinks.
    const kelString shrink = "<Rescale.ShrinkThresholds><MinX>0.3</MinX><MaxX>0.8</MaxX><MinY>1</MinY>"
                             "<MaxY>0</MaxY></Rescale.ShrinkThresholds>";
    struct Case {
        const char* name;
        kelString plotBounds; // empty: none
        kelString keys;
        std::vector<float> xs, ys;
        kelRect expected;
    } cases[] = {
        {"boom on x", bounds(0, 10, 0, 10), "", {5, 500}, {5, 5}, kelRect(0, 500, 0, 10, false)},
        {"crash on x", bounds(0, 10, 0, 10), "", {-500, 5}, {5, 5}, kelRect(-500, 10, 0, 10, false)},
        {"boom on y", bounds(0, 10, 0, 10), "", {5, 5}, {5, 1000}, kelRect(0, 10, 0, 1000, false)},
        {"far beyond the floats' steps", bounds(0, 10, 0, 10), "", {5, 1.0e7f}, {5, 5},
         kelRect(0, 1.0e7f, 0, 10, false)},
        {"shrinks a hundredfold", bounds(0, 1000, 0, 10), shrink, {4, 10}, {5, 5}, kelRect(0, 10, 0, 10, false)},
        {"no plot bounds", "", "", {0, 1700}, {0, 480}, kelRect(0, 1700, 0, 480, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto graph = makeGraph(&tool, c.plotBounds + "<RRenderer><Type>rescale</Type>" + c.keys +
                                          "</RRenderer><SRenderer><Type>scatter</Type><RendererId>s</RendererId>"
                                          "</SRenderer>");
        // One call brings all the points, so the bounds read next are the result of a single
        // update and not of several smaller moves.
        rendererOf<kelScatterGraphRenderer>(*graph, "s")->setDataValues({c.xs, c.ys}, {}, false);
        const kelRect shown = graph->getVisibleBounds();
        // The comparison is nearly exact: after a large jump the bound has to land on the
        // outermost value itself, not on a rounded one above it.
        EXPECT_FLOAT_EQ(shown.min.x, c.expected.min.x);
        EXPECT_FLOAT_EQ(shown.max.x, c.expected.max.x);
        EXPECT_FLOAT_EQ(shown.min.y, c.expected.min.y);
        EXPECT_FLOAT_EQ(shown.max.y, c.expected.max.y);
    }
}

// Both cases are about ending: rescale() returns false and does not loop. With no width there is
// no fraction to compare with a threshold, so the bounds stay at 5 although the data lie at 3..4.
TEST_F(RescaleTest, AZeroSpanAndImpossibleSearchesEnd)
{
    auto graph = graphWith("", {3, 4});
    graph->setVisibleBounds(kelRect(5, 5, 0, 10, false));
    EXPECT_FALSE(graph->getRescaleRenderer()->rescale(1));
    EXPECT_EQ(graph->getVisibleBounds().min.x, 5.f);

    // A grow fraction of 0 on the maximum can never be met: the search gives up.
    auto never = graphWith("<Rescale.GrowThresholds><MinX>0</MinX><MaxX>0</MaxX><MinY>0</MinY><MaxY>1</MaxY>"
                           "</Rescale.GrowThresholds>",
                           {1, 11});
    EXPECT_FALSE(never->getRescaleRenderer()->rescale(1));
}

// The value 500 is far past the maximum of 10, yet the bound stays, because the x axis has a log
// base.
TEST_F(RescaleTest, LogAxesAreNotRescaled)
{
    auto graph = makeGraph(&tool, bounds(1, 10, 0, 10) + "<LogScaleBase><X>10</X></LogScaleBase>"
                                                         "<RRenderer><Type>rescale</Type></RRenderer>"
                                                         "<SRenderer><Type>scatter</Type><RendererId>s</RendererId>"
                                                         "</SRenderer>");
    rendererOf<kelScatterGraphRenderer>(*graph, "s")->receive(xyPacket({1, 500}, {1, 2}));
    EXPECT_EQ(graph->getVisibleBounds().max.x, 10.f);
}

// The middle of the plot is at y = 160, which decides the side: a point at 50 gets its box below
// and one at 250 above. The box is 60 + 10 = 70 wide, so near the right edge it is pushed left to
// cover 340..410.
TEST_F(RescaleTest, InfoBoxesStayInsideThePlot)
{
    auto graph = makeGraph(&tool, "");
    // Plot 10..410 x 10..310; a 60 x 12 text.
    const kelRect right = kelInfoBoxRenderer::placeBox(graph.get(), 405, 50, 60, 12, 10);
    EXPECT_FLOAT_EQ(right.max.x, 410.f);
    EXPECT_FLOAT_EQ(right.max.x - right.min.x, 70.f);
    EXPECT_FLOAT_EQ(right.min.y, 60.f); // below the point in the upper half

    const kelRect lower = kelInfoBoxRenderer::placeBox(graph.get(), 200, 250, 60, 12, 10);
    EXPECT_LT(lower.max.y, 250.f); // above the point in the lower half
    EXPECT_FLOAT_EQ(lower.min.y, 250.f + 10.f - 42.f);

    kelInfoBoxRenderer box;
    // configureInfoBox takes the element that contains InfoBox, not InfoBox itself, hence the
    // outer R.
    std::unique_ptr<kelXMLElement> e = parseXml("<R><InfoBox><YLabel>n</YLabel></InfoBox></R>");
    box.configureInfoBox(e.get());
    EXPECT_EQ(box.xLabel, "");
    EXPECT_EQ(box.yLabel, "n");
}

} // namespace
