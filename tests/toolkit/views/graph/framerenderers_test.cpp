// Axes, lines, axis labels and tick marks: their configuration and the
// geometry of their layout.
#include "tests/toolkit/views/graph/graphtestsupport.h"
#include "toolkit/views/graph/kelframerenderers.h"

namespace {

// Builds small graphs from configuration text and checks where frame elements land in pixels and
// what their labels say. Most tests use the default view, whose plot runs from 10 to 410 across
// and from 10 to 310 down, so expected positions follow from the visible bounds by simple scaling.
// The label tests go further: they paint the graph into a picture and compare the dark pixels in a
// label's rectangle with those of the same text painted alone, which shows labels that are cut,
// covered or overlapping. Property tests change a renderer after it is built and read the result
// back at once.
class FrameRendererTest : public ViewTest
{
protected:
    kelTickMarkRenderer* ticks(TestGraph& graph) { return rendererOf<kelTickMarkRenderer>(graph, "t"); }
    // The extra text is placed at graph level, before the renderer, while the keys go inside the
    // tick renderer's own element. Both axes run from 0 to 1.
    std::unique_ptr<TestGraph> tickGraph(const kelString& keys, const kelString& extra = kelString())
    {
        return makeGraph(&tool, bounds(0, 1, 0, 1) + extra + "<TRenderer><Type>tickmarks</Type><RendererId>t</RendererId>" +
                                    keys + "</TRenderer>");
    }
};

TEST_F(FrameRendererTest, MajorTicksAreAtLeastTwo)
{
    // Counts below 2 are raised to 2, which leaves one tick at each end of the axis: pixels 10 and
    // 410, values 0 and 1.
    for (const char* n : {"1", "0", "-1", "2"}) {
        auto graph = tickGraph("<Ticks.MajorNumber>" + kelString(n) + "</Ticks.MajorNumber>");
        const auto& t = ticks(*graph)->getTicks();
        ASSERT_EQ(t.size(), 2u) << n;
        EXPECT_FLOAT_EQ(t[0].start.x, 10.f) << n;
        EXPECT_FLOAT_EQ(t[1].start.x, 410.f) << n;
        EXPECT_EQ(t[0].label, "0.0") << n;
        EXPECT_EQ(t[1].label, "1.0") << n;
    }
}

TEST_F(FrameRendererTest, MinorTicksFollowTheirMajorTick)
{
    auto graph = tickGraph("<Ticks.MajorNumber>5</Ticks.MajorNumber><Ticks.MinorNumber>4</Ticks.MinorNumber>"
                           "<Ticks.ShowMinorValues>true</Ticks.ShowMinorValues>");
    const auto& t = ticks(*graph)->getTicks();
    // Five major ticks leave four gaps with four minor ticks in each: 5 + 4 * 4 = 21.
    ASSERT_EQ(t.size(), 21u);
    for (size_t i = 0; i < t.size(); ++i) {
        // The list runs along the axis with majors and minors mixed, so every fifth entry is a
        // major one. The 400 pixels split into 20 steps of 20.
        EXPECT_EQ(t[i].major, i % 5 == 0) << i;
        EXPECT_NEAR(t[i].start.x, 10.f + 20.f * float(i), 1e-3) << i;
    }
    // Major ticks are 10 long, minor ones 5, centred on the axis line.
    EXPECT_FLOAT_EQ(t[0].start.y, 305.f);
    EXPECT_FLOAT_EQ(t[0].end.y, 315.f);
    // The axis line is at 310. Half of the minor length 5 is cut to 2, so the tick runs from 308
    // to 313 and not from 307.5.
    EXPECT_FLOAT_EQ(t[1].start.y, 308.f);
    EXPECT_FLOAT_EQ(t[1].end.y, 313.f);
    // One minor step is 1 / 20 = 0.05 and one major step is 1 / 4 = 0.25; minor labels have a
    // decimal place more.
    EXPECT_EQ(t[1].label, "0.050");
    EXPECT_EQ(t[5].label, "0.25");
}

TEST_F(FrameRendererTest, DisplayScaleMultipliesTheLabels)
{
    auto graph = tickGraph("<Ticks.MajorNumber>5</Ticks.MajorNumber>", "<DisplayScale><X>100</X></DisplayScale>");
    const auto& t = ticks(*graph)->getTicks();
    ASSERT_EQ(t.size(), 5u);
    // The second tick still stands for 0.25 on the axis; only its text is multiplied by 100.
    EXPECT_EQ(t[1].label, "25");
    EXPECT_EQ(t[1].vAlign, 3);
}

// The dark pixels of a picture inside the rectangle.
int inkIn(const QImage& picture, const QRect& area)
{
    int ink = 0;
    // The area may reach past the picture, so both loops are clamped to it. QRect's bottom and
    // right are the last pixels inside, hence the inclusive comparison.
    for (int y = std::max(0, area.top()); y <= std::min(picture.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(picture.width() - 1, area.right()); ++x)
            ink += qGray(picture.pixel(x, y)) < 100;
    return ink;
}

// The ink of the text drawn on its own.
int inkOfText(kelGraphicsTool& tool, const kelString& text)
{
    QImage alone(200, 60, QImage::Format_ARGB32);
    alone.fill(Qt::white);
    // A failed start gives 0 ink. Callers assert that the result is above 0, since a zero
    // reference would let any label pass the "not cut" check.
    if (!tool.beginPainting(&alone))
        return 0;
    tool.drawText(text, "normal", 1, 3, false, nullptr, kelPosition(10.f, 10.f));
    tool.endPainting();
    return inkIn(alone, alone.rect());
}

// A label's rectangle with a pixel of slack around it.
QRect around(const kelRect& r)
{
    // Casting to int drops fractions, and the 3 extra pixels make up for that on the far side. A
    // label from 10.6 to 30.2 gives a start of 9 and a width of 22, so pixels 9 to 30 are covered.
    return QRect(int(r.min.x) - 1, int(r.min.y) - 1, int(r.max.x - r.min.x) + 3, int(r.max.y - r.min.y) + 3);
}

// Labels of a rescaled axis carry the figures its values need, one decimal
// place for the axis, and each one, the last included, is drawn whole inside
// the view: its rectangle holds as much ink as its text drawn on its own.
TEST_F(FrameRendererTest, TickLabelsShowTheValuesOfTheirAxisInsideTheView)
{
    struct Case {
        const char* axis;
        float min, max;
        std::vector<kelString> labels;
    };
    // Labels are the tick values rounded to the places the axis needs. 725 / 4 = 181.25 gives
    // "181" and twice that, 362.5, gives "363"; 0.003 / 4 = 0.00075 needs five places, and the
    // other labels of that axis, 0 included, take the same five.
    const Case cases[] = {
        {"x", 0.f, 725.f, {"0", "181", "363", "544", "725"}},
        {"x", 0.f, 730.f, {"0", "183", "365", "548", "730"}},
        {"x", 0.f, 14000.f, {"0", "3500", "7000", "10500", "14000"}},
        {"x", 0.f, 200.f, {"0", "50", "100", "150", "200"}},
        {"x", 0.f, 0.003f, {"0.00000", "0.00075", "0.00150", "0.00225", "0.00300"}},
        {"x", 1000.f, 1004.f, {"1000", "1001", "1002", "1003", "1004"}},
        {"y", 0.f, 725.f, {"0", "181", "363", "544", "725"}},
        {"y", -1.f, 1.f, {"-1.00", "-0.50", "0.00", "0.50", "1.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((kelString(c.axis) + " to " + kelString::fromFloat(c.max)).constData());
        const bool x = kelString(c.axis) == "x";
        // The range under test goes to the chosen axis, and the other axis gets 0 to 1.
        auto graph = makeGraph(&tool, (x ? bounds(c.min, c.max, 0, 1) : bounds(0, 1, c.min, c.max)) +
                                          "<PlotBorders><Left>50</Left><Right>10</Right><Top>10</Top>"
                                          "<Bottom>40</Bottom></PlotBorders>"
                                          "<TRenderer><Type>tickmarks</Type><RendererId>t</RendererId>"
                                          "<Ticks.Axis>" + kelString(c.axis) + "</Ticks.Axis>"
                                          "<Ticks.MajorNumber>5</Ticks.MajorNumber></TRenderer>");
        const auto& t = ticks(*graph)->getTicks();
        // A fatal check, because the loop below indexes the five expected labels by tick number.
        ASSERT_EQ(t.size(), 5u);
        const QImage picture = pictureOf(*graph);
        for (size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(t[i].label, c.labels[i]) << i;
            const kelRect& r = t[i].labelRect;
            // The default view is 420 by 320 pixels, and no label rectangle may leave it on any
            // side.
            EXPECT_GE(r.min.x, 0.f) << i;
            EXPECT_LE(r.max.x, 420.f) << i;
            EXPECT_GE(r.min.y, 0.f) << i;
            EXPECT_LE(r.max.y, 320.f) << i;
            const int whole = inkOfText(tool, t[i].label);
            ASSERT_GT(whole, 0) << i;
            // A tenth of the ink may be missing, because the same text placed at another fraction
            // of a pixel is smoothed differently. A text of 50 dark pixels needs at least 45 here.
            EXPECT_GE(inkIn(picture, around(r)), whole * 9 / 10) << i << ": the label is cut";
        }
    }
}

// Two graphs as students meet them: plot bounds that leave out 0 over data
// from step 0 (the rescale must land on 0 itself), and a log axis over four
// decades beside a narrow border. Every label is short, drawn whole, apart
// from its neighbours and off the axis line.
TEST_F(FrameRendererTest, TickLabelsReadOnARescaledAndALogAxis)
{
    struct Case {
        const char* name;
        kelString keys;
        bool x;
        float expectedMin;
        std::vector<kelString> labels;
    };
    // In the first case the x bounds 100 to 200 leave out the data at 0 and 50, so the lower bound
    // must move to 0 while 200 stays, giving steps of 50. In the second, 1 to 10000 in base 10
    // spans four decades, so five ticks fall on one power of ten each.
    const Case cases[] = {
        {"rescaled down to 0", bounds(100, 200, 0, 10) + "<RRenderer><Type>rescale</Type></RRenderer>", true, 0.f,
         {"0", "50", "100", "150", "200"}},
        {"log axis", bounds(0, 1, 1, 10000) + "<LogScaleBase><Y>10</Y></LogScaleBase>", false, 1.f,
         {"1", "10", "100", "1000", "10000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The background is set to white so that only text and lines count as dark pixels.
        auto graph = makeGraph(&tool, "<BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor>"
                                      "<PlotBorders><Left>70</Left><Right>20</Right><Top>10</Top>"
                                      "<Bottom>40</Bottom></PlotBorders>" +
                                          c.keys +
                                          "<ARenderer><Type>axes</Type></ARenderer>"
                                          "<TRenderer><Type>tickmarks</Type><RendererId>t</RendererId>"
                                          "<Ticks.Axis>" + kelString(c.x ? "x" : "y") + "</Ticks.Axis>"
                                          "<Ticks.MajorNumber>5</Ticks.MajorNumber></TRenderer>"
                                          "<SRenderer><Type>scatter</Type><RendererId>s</RendererId></SRenderer>",
                               300, 240);
        // The data arrives after the graph is built, so the rescale has to take effect on this
        // call; the bounds are read right after it.
        rendererOf<kelScatterGraphRenderer>(*graph, "s")
            ->setDataValues({{0.f, 50.f, 150.f}, {2.f, 5.f, 8.f}}, {}, false);
        const kelRect shown = graph->getVisibleBounds();
        // Compared exactly and not within a float tolerance: a lower bound slightly off 0 has to
        // fail.
        EXPECT_EQ(c.x ? shown.min.x : shown.min.y, c.expectedMin);
        const auto& t = ticks(*graph)->getTicks();
        ASSERT_EQ(t.size(), 5u);
        const QImage picture = pictureOf(*graph);
        const kelRect plot = graph->getPlotRect();
        for (size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(t[i].label, c.labels[i]) << i;
            EXPECT_TRUE(t[i].drawn) << i;
            const kelRect& r = t[i].labelRect;
            // Screen y grows downwards, so labels of the x axis must start below the plot's bottom
            // edge, and labels of the y axis must end left of its left edge.
            if (c.x)
                EXPECT_GT(r.min.y, plot.max.y) << i << ": the label crosses the axis line";
            else
                EXPECT_LT(r.max.x, plot.min.x) << i << ": the label crosses the axis line";
            if (i > 0) {
                const kelRect& before = t[i - 1].labelRect;
                // Ticks of the x axis go from left to right. Those of the y axis climb, so each
                // label has to end above the top of the one before it.
                EXPECT_TRUE(c.x ? before.max.x < r.min.x : r.max.y < before.min.y) << i << ": labels overlap";
            }
            const int whole = inkOfText(tool, t[i].label);
            ASSERT_GT(whole, 0) << i;
            EXPECT_GE(inkIn(picture, around(r)), whole * 9 / 10) << i << ": the label is cut";
            // No slack here, unlike around(), so that a nearby tick or axis line outside the label
            // is not counted. With 40 dark pixels in the text alone, up to 52 are accepted.
            const QRect exact(int(r.min.x), int(r.min.y), int(r.max.x - r.min.x), int(r.max.y - r.min.y));
            // Text drawn at another fraction of a pixel inks a few more.
            EXPECT_LE(inkIn(picture, exact), whole * 5 / 4 + 2) << i << ": something else is drawn over the label";
        }
    }
}

TEST_F(FrameRendererTest, TickAxisReadings)
{
    // Text that starts with x in either case selects the x axis. A missing element also means x,
    // but an element that is present and empty means y.
    struct Case {
        const char* element;
        bool x;
    } cases[] = {{"<Ticks.Axis>X</Ticks.Axis>", true},     {"<Ticks.Axis>xylo</Ticks.Axis>", true},
                 {"", true},                                {"<Ticks.Axis></Ticks.Axis>", false},
                 {"<Ticks.Axis>y</Ticks.Axis>", false}};
    for (const Case& c : cases) {
        auto graph = tickGraph(c.element);
        EXPECT_EQ(ticks(*graph)->isXAxis(), c.x) << c.element;
    }
    auto y = tickGraph("<Ticks.Axis>y</Ticks.Axis>");
    const auto& t = ticks(*y)->getTicks();
    EXPECT_FLOAT_EQ(t[0].start.y, 310.f); // the first y tick is at the bottom
    EXPECT_EQ(t[0].hAlign, 2);
}

TEST_F(FrameRendererTest, AxisLabelPositionMovesIntoTheBorder)
{
    for (float fraction : {0.f, 1.f}) {
        auto graph = makeGraph(&tool, "<LRenderer><Type>axislabel</Type><RendererId>l</RendererId>"
                                      "<AxisLabel.Text>Time</AxisLabel.Text><AxisLabel.Position>" +
                                          kelString::fromFloat(fraction) + "</AxisLabel.Position></LRenderer>");
        auto* label = rendererOf<kelAxisLabelRenderer>(*graph, "l");
        // The position is measured in the border under the plot: 0 puts the label on the plot's
        // lower edge at 310, and 1 puts it on the view's edge at 320. Across, it stays at the
        // middle of the plot, (10 + 410) / 2 = 210.
        EXPECT_FLOAT_EQ(label->position.y, fraction == 0.f ? 310.f : 320.f);
        EXPECT_FLOAT_EQ(label->position.x, 210.f);
        EXPECT_EQ(graph->getXAxisLabel(), "Time");
    }
}

TEST_F(FrameRendererTest, LinesKeepInsideTheirLimits)
{
    // Ten units over 400 pixels make 40 pixels a unit, so an XMin of 2 starts the line at 10 + 2 *
    // 40 = 90. An XMin of -5 lies outside the bounds and is held at the plot's left edge.
    struct Case {
        const char* xmin;
        float fromX;
    } cases[] = {{"2", 90.f}, {"-5", 10.f}};
    for (const Case& c : cases) {
        auto graph = makeGraph(&tool, bounds(0, 10, 0, 10) + "<LRenderer><Type>line</Type><RendererId>l</RendererId>"
                                                             "<Orientation>Horizontal</Orientation><Value>5</Value><XMin>" +
                                          kelString(c.xmin) + "</XMin></LRenderer>");
        auto* line = rendererOf<kelLineRenderer>(*graph, "l");
        ASSERT_NE(line, nullptr);
        EXPECT_FLOAT_EQ(line->from.x, c.fromX) << c.xmin;
        // No upper limit is configured, so the line runs to the right edge. The value 5 lies
        // halfway up the plot, at 310 - 150 = 160.
        EXPECT_FLOAT_EQ(line->to.x, 410.f) << c.xmin;
        EXPECT_FLOAT_EQ(line->from.y, 160.f) << c.xmin;
    }
}

TEST_F(FrameRendererTest, OrientationReadings)
{
    // A leading h, in either case, is enough for horizontal; other text gives vertical.
    struct Case {
        const char* orientation;
        bool horizontal;
    } cases[] = {{"Horizontal", true}, {"h", true}, {"vertical", false}, {"x", false}};
    for (const Case& c : cases) {
        auto graph = makeGraph(&tool, "<LRenderer><Type>line</Type><RendererId>l</RendererId><Orientation>" +
                                          kelString(c.orientation) + "</Orientation><Value>1</Value></LRenderer>");
        EXPECT_EQ(rendererOf<kelLineRenderer>(*graph, "l")->isHorizontal(), c.horizontal) << c.orientation;
    }
    auto graph = makeGraph(&tool, bounds(0, 10, 0, 10) + "<LRenderer><Type>line</Type><RendererId>l</RendererId>"
                                                         "<Orientation>h</Orientation><Value>1</Value></LRenderer>");
    auto* line = rendererOf<kelLineRenderer>(*graph, "l");
    // An empty value is accepted, not refused, and turns the line vertical.
    EXPECT_TRUE(line->setProperty("Orientation", ""));
    EXPECT_FALSE(line->isHorizontal());
    EXPECT_TRUE(line->setProperty("Value", "5"));
    // The value 5 now counts along x: 10 + 5 * 40 = 210.
    EXPECT_FLOAT_EQ(line->from.x, 210.f); // laid out again at once
}

TEST_F(FrameRendererTest, ColorPropertyNeedsThreeDashedNumbers)
{
    auto graph = makeGraph(&tool, "<ARenderer><Type>axes</Type><RendererId>a</RendererId></ARenderer>");
    kelGraphRenderer* axes = graph->findRenderer("a");
    ASSERT_NE(axes, nullptr);
    EXPECT_TRUE(axes->setProperty("color", "1-0-0"));
    // The text holds three parts, and the alpha comes out as 1.
    EXPECT_EQ(axes->getColor(), kelColor(1, 0, 0, 1));
    // A refused value returns false and leaves the earlier colour in place.
    EXPECT_FALSE(axes->setProperty("color", "1,0,0"));
    EXPECT_EQ(axes->getColor(), kelColor(1, 0, 0, 1));
    EXPECT_TRUE(axes->setProperty("thickness", "3.7"));
    // The fraction is cut off, not rounded: 3.7 gives 3.
    EXPECT_EQ(axes->getThickness(), 3);
    // The value is well formed here; it is the capital C that is refused, so property names are
    // matched by exact case.
    EXPECT_FALSE(axes->setProperty("Color", "0-0-1"));
}

} // namespace
