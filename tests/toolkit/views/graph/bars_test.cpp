// Bar renderers: slot layout, error bars, orientation, colours, images and
// labels, the hover text, and one bar checked by its pixels.
#include "tests/toolkit/views/graph/graphtestsupport.h"
#include "tests/support/test_pictures.h"
#include "toolkit/views/graph/kelbarrenderer.h"

#include <QImage>

namespace {

class BarsTest : public ViewTest
{
protected:
    // A graph whose plot is plotW x 200 pixels from (10, 10), y data 0..10
    // (20 pixels a unit), with one bar renderer "b".
    std::unique_ptr<TestGraph> barGraph(const kelString& keys, float plotW = 300.f)
    {
        return makeGraph(&tool, bounds(0, 3, 0, 10) + "<BRenderer><Type>bar</Type><RendererId>b</RendererId>" +
                                    keys + "</BRenderer>",
                         int(plotW) + 20, 220);
    }
    static kelBarRenderer* bars(TestGraph& graph) { return rendererOf<kelBarRenderer>(graph, "b"); }
    static void setValues(kelBarRenderer* r, const std::vector<std::vector<float>>& values,
                          const std::vector<std::vector<float>>& errors = {})
    {
        std::vector<std::vector<float>> e = errors;
        e.resize(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            e[i].resize(values[i].size(), 0.f);
        r->setDataValues(values, e, true);
        r->layout();
    }
};

TEST_F(BarsTest, SlotsShareTheBarAxis)
{
    struct Case
    {
        const char* keys;
        float plotW;
        std::vector<std::vector<float>> values;
        // Left and right edge of bar j of set i, row by row.
        std::vector<std::vector<std::pair<float, float>>> edges;
    };
    const Case cases[] = {
        {"", 300.f, {{1, 2, 3}}, {{{11, 111}, {111, 211}, {211, 311}}}},
        {"", 300.f, {{1, 2, 3}, {3, 2, 1}}, {{{11, 61}, {111, 161}, {211, 261}}, {{61, 111}, {161, 211}, {261, 311}}}},
        {"<BarSpacing>10</BarSpacing>", 250.f, {{1, 2, 3, 4}}, {{{21, 71}, {81, 131}, {141, 191}, {201, 251}}}},
    };
    for (const Case& c : cases) {
        auto graph = barGraph(c.keys, c.plotW);
        kelBarRenderer* r = bars(*graph);
        ASSERT_TRUE(r);
        setValues(r, c.values);
        ASSERT_EQ(r->getBarSets().size(), c.values.size()) << "default sets are made for the columns";
        for (size_t i = 0; i < c.edges.size(); ++i)
            for (size_t j = 0; j < c.edges[i].size(); ++j) {
                const kelRect& rect = r->getBarSets()[i].bars[j].barRect;
                EXPECT_FLOAT_EQ(rect.min.x, c.edges[i][j].first) << c.keys << " set " << i << " bar " << j;
                EXPECT_FLOAT_EQ(rect.max.x, c.edges[i][j].second) << c.keys << " set " << i << " bar " << j;
                EXPECT_FLOAT_EQ(rect.max.y, 210.f);
                EXPECT_FLOAT_EQ(rect.min.y, 210.f - 20.f * c.values[i][j]);
            }
    }
}

TEST_F(BarsTest, NothingToDrawLaysOutNothing)
{
    auto graph = barGraph("");
    kelBarRenderer* r = bars(*graph);
    float lo = 0.f, hi = 0.f;
    EXPECT_FALSE(r->getDataRange(2, lo, hi)) << "a data set without columns has no range";
    EXPECT_FALSE(r->getDataRange(1, lo, hi));
    setValues(r, {{}});
    EXPECT_TRUE(r->getBarSets()[0].bars.empty()) << "zero bars: no slots divided";
    setValues(r, {{2, 5}});
    ASSERT_TRUE(r->getDataRange(2, lo, hi));
    EXPECT_EQ(lo, 2.f);
    EXPECT_EQ(hi, 5.f);
    EXPECT_TRUE(r->playbackStep(7)) << "bars always ask for more playback";
}

TEST_F(BarsTest, ErrorBarsAppearAboveTheThreshold)
{
    auto graph = barGraph("");
    kelBarRenderer* r = bars(*graph);
    setValues(r, {{4, 4}}, {{0.000005f, 1.f}});
    EXPECT_EQ(r->getBarSets()[0].bars[0].errorRect.max.y - r->getBarSets()[0].bars[0].errorRect.min.y, 0.f);
    const kelRect& error = r->getBarSets()[0].bars[1].errorRect;
    EXPECT_FLOAT_EQ(error.max.y - error.min.y, 40.f);
    EXPECT_FLOAT_EQ((error.max.y + error.min.y) / 2.f, 210.f - 80.f) << "centred on the bar top";
}

TEST_F(BarsTest, OrientationReadings)
{
    const std::pair<const char*, bool> cases[] = {
        {"<BarOrientation>Horizontal</BarOrientation>", false}, {"<BarOrientation>h</BarOrientation>", false},
        {"<BarOrientation>vertical</BarOrientation>", true},    {"<BarOrientation></BarOrientation>", true},
        {"", true},
    };
    for (const auto& c : cases) {
        auto graph = barGraph(c.first);
        EXPECT_EQ(bars(*graph)->isVertical(), c.second) << c.first;
    }
    // Horizontal bars grow rightwards from the left edge, set 0 at the bottom.
    auto graph = makeGraph(&tool, bounds(0, 10, 0, 3) + "<BRenderer><Type>bar</Type><RendererId>b</RendererId>"
                                                       "<BarOrientation>h</BarOrientation></BRenderer>",
                           220, 320);
    kelBarRenderer* r = bars(*graph);
    setValues(r, {{5}});
    const kelRect& rect = r->getBarSets()[0].bars[0].barRect;
    EXPECT_FLOAT_EQ(rect.min.x, 10.f);
    EXPECT_FLOAT_EQ(rect.max.x, 10.f + 5.f * 20.f);
    EXPECT_FLOAT_EQ(rect.max.y, 310.f - 1.f);
}

TEST_F(BarsTest, ABarIsFilledItsColourOrTheRenderersAndLabelledBelow)
{
    auto graph = barGraph("<Color><R>0</R><G>0</G><B>1</B></Color>"
                          "<BarSet><Bar><Color><R>-1</R><G>0</G><B>0</B></Color><Label>A</Label></Bar>"
                          "<Bar><Color><R>1</R><G>0</G><B>0</B></Color></Bar></BarSet>");
    kelBarRenderer* r = bars(*graph);
    setValues(r, {{5, 2}});
    const QImage image = pictureOf(*graph);
    image.save(kelTest::picturePath("bars.png"));
    // Bar 0 spans x 11..161 and y 110..210: the renderer's blue.
    const QColor inside = pixel(image, 80, 160);
    EXPECT_EQ(inside.blue(), 255);
    EXPECT_EQ(inside.red(), 0);
    // Bar 1 spans x 161..311 and y 170..210: its own red.
    EXPECT_EQ(pixel(image, 230, 190).red(), 255);
    EXPECT_EQ(pixel(image, 230, 190).blue(), 0);
    EXPECT_GT(pixel(image, 230, 150).lightness(), 200) << "above the short bar is empty";
}

bool inkBetween(const QImage& image, int x0, int x1, int y0, int y1)
{
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1 && y < image.height(); ++y)
            if (pixel(image, x, y).lightness() < 128)
                return true;
    return false;
}

TEST_F(BarsTest, AnImageOnTheBottomHidesTheLabelOnlyWhenItExists)
{
    auto* dot = new QImage(6, 6, QImage::Format_ARGB32);
    dot->fill(QColor(0, 200, 0));
    tool.addImage("dot", dot);
    for (const char* image : {"dot", "nosuchimage"}) {
        auto graph = makeGraph(&tool, bounds(0, 1, 0, 10) +
                                          "<BRenderer><Type>bar</Type><RendererId>b</RendererId><BarSet>"
                                          "<DefaultImage>" + kelString(image) +
                                          "</DefaultImage><DefaultImageOnBottom>true</DefaultImageOnBottom>"
                                          "<Bar><Label>Wide label</Label></Bar></BarSet></BRenderer>"
                                          "<PlotBorders><Bottom>40</Bottom></PlotBorders>",
                               120, 240);
        setValues(bars(*graph), {{5}});
        const QImage picture = pictureOf(*graph);
        const bool exists = kelString(image) == "dot";
        // The label would be drawn from 2 pixels below the bar (y 200).
        EXPECT_EQ(inkBetween(picture, 15, 105, 212, 235), !exists) << image;
        if (exists) {
            const QColor green = pixel(picture, 60, 205);
            EXPECT_GT(green.green(), 150) << "the image sits below the bar";
        }
    }
}

TEST_F(BarsTest, TheHoverTextFillsInTheBarsLabelAndValue)
{
    auto graph = barGraph("<InfoBox><Label>BAR_LABEL: BAR_VALUE[2]</Label></InfoBox>"
                          "<BarSet><Bar><Label>A</Label></Bar></BarSet>");
    kelBarRenderer* r = bars(*graph);
    setValues(r, {{3.14159f}});
    EXPECT_EQ(r->overlayText(), "") << "nothing hovered";
    graph->setClickPoint(kelPosition(100.f, 190.f));
    r->layout();
    EXPECT_TRUE(r->isHovering());
    EXPECT_EQ(r->overlayText(), "A: 3.1");
}

} // namespace
