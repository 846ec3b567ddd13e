// Function samples and vector-field grids.
#include "tests/toolkit/views/graph/graphtestsupport.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelfloatdatasetgroup.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/views/graph/kelfunctionrenderer.h"
#include "toolkit/views/graph/kelvectorfieldrenderer.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples a function into a curve and evaluates two functions over a grid of arrows, then checks
// both against values worked out by hand. The helpers configure the simple function y = x, and for
// the field a second function that is 0, so arrows lie flat and grow with x. Each helper returns
// the graph and also stores a plain pointer to its renderer in the fixture. That pointer is good
// only while the caller keeps the returned graph, and building another graph of the same kind
// replaces it.
class FunctionRendererTest : public ViewTest
{
protected:
    // The interval goes inside the function element, while the keys go beside it in the renderer,
    // where they can narrow the sampled range.
    std::unique_ptr<TestGraph> functionGraph(const kelString& interval, const kelString& keys = kelString())
    {
        auto graph = makeGraph(&tool, bounds(0, 10, 0, 10) +
                                          "<FRenderer><Type>function</Type><RendererId>f</RendererId>"
                                          "<Function><Type>poly</Type><Poly.Coefficients>1,0</Poly.Coefficients>"
                                          "<Interval>" +
                                          interval + "</Interval></Function>" + keys + "</FRenderer>");
        f = rendererOf<kelFunctionRenderer>(*graph, "f");
        return graph;
    }
    // Column 0 holds the x values and column 1 the function values. There is no null check, so f
    // must be set and already have samples.
    std::vector<float> samples(int column)
    {
        return f->getDataSet(0, false)->getColumn(column, false)->getValues();
    }
    std::unique_ptr<TestGraph> fieldGraph(const kelString& keys, int w = 420, int h = 320)
    {
        auto graph = makeGraph(&tool, bounds(0, 10, 0, 10) + "<VRenderer><Type>vectorfield</Type><RendererId>v</RendererId>"
                                                             "<Function1><Type>poly</Type><Poly.Coefficients>1,0"
                                                             "</Poly.Coefficients></Function1>"
                                                             "<Function2><Type>poly</Type><Poly.Coefficients>0"
                                                             "</Poly.Coefficients></Function2>" +
                                          keys + "</VRenderer>",
                               w, h);
        v = rendererOf<kelVectorFieldRenderer>(*graph, "v");
        return graph;
    }
    kelFunctionRenderer* f = nullptr;
    kelVectorFieldRenderer* v = nullptr;
};

TEST_F(FunctionRendererTest, SamplesEndOnTheMaximum)
{
    // A negative interval is a number of parts: -4 over 0 to 10 gives steps of 2.5 and five
    // samples. A positive one is the step itself: 3 gives 0, 3, 6, 9, and the last sample is put
    // on 10 instead of 12. In the third case the renderer's own range of 2 to 4 replaces the
    // visible bounds.
    struct Case {
        const char* interval;
        kelString keys;
        std::vector<float> xs;
    } cases[] = {
        {"-4", "", {0, 2.5f, 5, 7.5f, 10}},
        {"3", "", {0, 3, 6, 9, 10}},
        {"1", "<Function.Interval.Min>2</Function.Interval.Min><Function.Interval.Max>4</Function.Interval.Max>",
         {2, 3, 4}},
    };
    for (const Case& c : cases) {
        auto graph = functionGraph(c.interval, c.keys);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(samples(0), c.xs) << c.interval;
        EXPECT_EQ(samples(1), c.xs) << c.interval; // y = x
        EXPECT_TRUE(f->isExcludedFromRescale());
    }
}

TEST_F(FunctionRendererTest, LayoutsReplaceTheSamples)
{
    // With -1 no group is ever dropped for age, so a layout that added a group instead of
    // replacing the samples would show in the count.
    auto graph = functionGraph("-4", "<ArchivedDataSetLimit>-1</ArchivedDataSetLimit>");
    for (int i = 0; i < 50; ++i) {
        graph->resize(300 + i, 200);
        graph->onResize();
    }
    EXPECT_EQ(f->getGroupCount(), 1);
    // The count depends on the four parts and not on the width in pixels, so 50 resizes leave it
    // at five.
    EXPECT_EQ(samples(0).size(), 5u);

    // A step of 0 leaves the curve alone.
    f->getFunction()->setDataAndNotify(kelString());
    kelSetFunctionRole(f->getFunction(), "calc interval", 0.f);
    // With four parts, the wider bounds would give 0, 5, 10, 15, 20. A step of 0 cannot advance,
    // so the earlier samples are kept.
    graph->setVisibleBounds(kelRect(0, 20, 0, 10, false));
    EXPECT_EQ(samples(0), (std::vector<float>{0, 2.5f, 5, 7.5f, 10}));
}

TEST_F(FunctionRendererTest, GridColumnsSpreadAcrossThePlot)
{
    auto graph = fieldGraph("<GridXPoints>4</GridXPoints><GridYPoints>3</GridYPoints>", 420, 320);
    // Plot 10..410: columns 50 px in from each quarter's edge.
    kelFloatDataSetGroup* group = v->getCurrentDataSetGroup();
    ASSERT_EQ(group->count(), 4);
    // The third set of the group holds the pixel x of the grid points, with one column for each
    // grid column and one value for each of the three rows.
    kelFloatDataSet* pixelX = group->getDataSet(2);
    ASSERT_EQ(pixelX->columnCount(), 4);
    const float expected[] = {60, 160, 260, 360};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pixelX->getColumn(i, false)->size(), 3u);
        EXPECT_FLOAT_EQ(pixelX->getColumn(i, false)->getValueAt(0), expected[i]);
    }
    EXPECT_EQ(v->getGroupCount(), 1);
}

TEST_F(FunctionRendererTest, ExcludedRegionsWinOverIncludedOnes)
{
    // The excluded region is given with its x limits reversed and still covers 3 to 5. Of the
    // included columns 0.5 to 4.5 it takes out 3.5 and 4.5, which leaves 3 columns of 10 rows.
    auto graph = fieldGraph("<GridXPoints>10</GridXPoints><GridYPoints>10</GridYPoints>"
                            "<IncludeRegion><MinX>0</MinX><MaxX>5</MaxX><MinY>0</MinY><MaxY>10</MaxY></IncludeRegion>"
                            "<ExcludeRegion><MinX>5</MinX><MaxX>3</MaxX><MinY>0</MinY><MaxY>10</MaxY></ExcludeRegion>");
    const auto arrows = v->arrows();
    // Without this check an empty list would pass the loop below unseen.
    ASSERT_FALSE(arrows.empty());
    for (const auto& a : arrows) {
        kelPosition d;
        // An arrow is a pair of pixel positions; its start is turned back into data coordinates to
        // compare it with the regions.
        graph->screenToData(a.first, d);
        EXPECT_LT(d.x, 3.f);
    }
    EXPECT_EQ(arrows.size(), 30u); // columns at x = 0.5, 1.5, 2.5
}

TEST_F(FunctionRendererTest, ArrowLengthsFollowTheAmplitude)
{
    // Steps of 20 px (400 / 20) and 30 px (300 / 10).
    for (const char* amplitude : {"2", "-1"}) {
        auto graph = fieldGraph("<GridXPoints>20</GridXPoints><GridYPoints>10</GridYPoints><ArrowAmplitude>" +
                                kelString(amplitude) + "</ArrowAmplitude>");
        float longest = 0.f, shortest = 1e9f;
        for (const auto& a : v->arrows()) {
            const kelPosition d = a.second - a.first;
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            longest = std::max(longest, len);
            shortest = std::min(shortest, len);
        }
        if (kelString(amplitude) == "2") {
            // The smaller step, 20 pixels, is the unit: amplitude 2 makes the longest arrow 40.
            // The first column is at x = 0.25 and the last at 9.75, so in proportion the shortest
            // is about 1 pixel.
            EXPECT_NEAR(longest, 40.f, 1e-3);
            EXPECT_LT(shortest, 2.f);
        } else {
            // With -1 the values no longer matter for the length: every arrow is one 20 pixel step
            // long.
            EXPECT_NEAR(longest, 20.f, 1e-3);
            EXPECT_NEAR(shortest, 20.f, 1e-3);
        }
    }
}

TEST_F(FunctionRendererTest, BadGridsDrawNothingAndMissingFunctionsAlert)
{
    auto graph = fieldGraph("<GridXPoints>0</GridXPoints>");
    EXPECT_TRUE(v->arrows().empty());
    auto missing = makeGraph(&tool, "<VRenderer><Type>vectorfield</Type><RendererId>w</RendererId></VRenderer>");
    // The count covers the whole test, so it also shows that the grid with 0 points raised no
    // alert.
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[0].second, "1st function not specified for vector field renderer!");
    EXPECT_EQ(alerts.alerts[1].second, "2nd function not specified for vector field renderer!");
}

} // namespace
