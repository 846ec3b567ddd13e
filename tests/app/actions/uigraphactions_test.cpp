// The interface actions on graphs, through the action manager on the
// fixture lab's graph: visible bounds, renderer settings and limits, the
// enabling reading labs rely on, and playback steps.
#include "app/ui/graphs/graph.h"
#include "tests/app/actions/uiactions_fixture.h"
#include "toolkit/views/graph/kelframerenderers.h"
#include "toolkit/views/graph/kelgraphrenderer.h"
#include "toolkit/views/graph/kelscattergraphrenderer.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelfloatdatasetgroup.h"

namespace {

// Actions name a graph or a renderer by id, and each test reads the result back from the same
// object through plot() or renderer(). Settings carry over from one call to the next within a
// test, so the order of the calls is part of what is checked: limits set by one call are gone
// after the next, and a data set is scaled before it is cloned. Numbers meant as whole are cut,
// not rounded. An unknown graph or renderer gives 1.
class UiGraphActionsTest : public UiActionsTest
{
protected:
    nuvelo::Graph& plot() { return *view<nuvelo::Graph>("plot"); }
    static kelGraphRenderer& renderer(const char* id)
    {
        // The cast gives null for an unknown id or a renderer of another kind, and the result is
        // dereferenced at once. Call this only with the id of a graph renderer the lab has.
        return *dynamic_cast<kelGraphRenderer*>(kelViewRenderer::findRenderer(id));
    }
};

TEST_F(UiGraphActionsTest, GraphBoundsChangeOnlyWhenTheTwoEdgesDiffer)
{
    ASSERT_TRUE(view<nuvelo::Graph>("plot"));
    // The first two numbers are the x edges, so the visible range starts as 1 to 9.
    plot().setVisibleBounds(kelRect(1.f, 9.f, 2.f, 8.f, false));
    // Equal edges would leave a range without width. The action still gives 0, but the range 1 to
    // 9 stays.
    EXPECT_EQ(run("action=setgraphbounds*graph=plot*xmin=0*xmax=0"), 0);
    EXPECT_EQ(plot().getVisibleBounds().min.x, 1.f);
    EXPECT_EQ(plot().getVisibleBounds().max.x, 9.f);
    // The edge not given keeps its value, so the range is not moved as a whole: 1 to 9 becomes 5
    // to 9 and its width drops from 8 to 4.
    EXPECT_EQ(run("action=shiftgraphbounds*graph=plot*xmin=5"), 0);
    EXPECT_EQ(plot().getVisibleBounds().min.x, 5.f);
    EXPECT_EQ(plot().getVisibleBounds().max.x, 9.f);
    EXPECT_EQ(run("action=setgraphbounds*graph=nosuchgraph*xmin=5"), 1);
}

TEST_F(UiGraphActionsTest, RendererSettingsLimitsAndEnabling)
{
    ASSERT_TRUE(kelViewRenderer::findRenderer("points"));
    kelGraphRenderer& points = renderer("points");
    const kelColor before = points.getColor();
    // The incomplete colour is skipped without stopping the rest: thickness 3.8 becomes 3 and the
    // lower x limit becomes 2.
    EXPECT_EQ(run("action=configuregraphrenderer*renderer=points*r=1*g=0*thickness=3.8*xmin=2"), 0);
    EXPECT_EQ(points.getColor(), before) << "a colour needs all of r, g and b";
    EXPECT_EQ(points.getThickness(), 3);
    // A limit can be absent, so it is asserted before it is dereferenced.
    ASSERT_TRUE(points.getXMin());
    EXPECT_EQ(*points.getXMin(), 2.f);
    // This call does not mention xmin, and that alone removes the limit of 2 set above. The word
    // none leaves ymax without a limit. With r, g and b all given, alpha is 1.
    EXPECT_EQ(run("action=configuregraphrenderer*renderer=points*r=1*g=0*b=0.5*ymax=none"), 0);
    EXPECT_EQ(points.getColor(), kelColor(1.f, 0.f, 0.5f, 1.f));
    EXPECT_FALSE(points.getXMin()) << "every call replaces all four limits";
    EXPECT_FALSE(points.getYMax());

    auto* level = dynamic_cast<kelLineRenderer*>(&renderer("level"));
    ASSERT_TRUE(level);
    EXPECT_EQ(run("action=configuregraphrenderer*renderer=level*linevalue=4*lineorientation=Vertical"), 0);
    EXPECT_EQ(level->getValue(), 4.f);
    EXPECT_FALSE(level->isHorizontal());

    // Only a lower-case f disables, as labs have always written it.
    struct Case {
        const char* enabled;
        bool on;
    };
    // The reading differs from what the words suggest: "False" and "no" enable. The first four
    // cases switch off, on, off and on again, so each of them has to change the state left by the
    // one before.
    for (const Case& c : {Case{"false", false}, Case{"False", true}, Case{"f", false}, Case{"", true},
                          Case{"no", true}, Case{"yes", true}, Case{"1", true}}) {
        EXPECT_EQ(run(kelString("action=enablerenderer*renderer=points*enabled=") + c.enabled), 0);
        EXPECT_EQ(points.isEnabled(), c.on) << c.enabled;
    }
    EXPECT_EQ(run("action=enablegraphrenderer*renderer=nosuchrenderer"), 1);
    EXPECT_EQ(run("action=configuregraphrenderer*renderer=nosuchrenderer*r=1"), 1);
    // A line renderer draws a value, not data sets, so there is nothing to clear and the action
    // reports 1.
    EXPECT_EQ(run("action=cleargraphrendererdata*renderer=level"), 1) << "no data-set renderer";
    EXPECT_EQ(run("action=cleargraphrendererdata*renderer=points"), 0);
}

TEST_F(UiGraphActionsTest, PlaybackStepsNeverGoBelowZero)
{
    ASSERT_TRUE(view<nuvelo::Graph>("plot"));
    plot().setPlaybackStep(3);
    // 3 - 5 would be -2, which is held at 0.
    EXPECT_EQ(run("action=playbackgraph*graph=plot*relstep=-5"), 0);
    EXPECT_EQ(plot().getPlaybackStep(), 0);
    EXPECT_EQ(run("action=playbackgraph*graph=plot*step=7.9*speed=4"), 0);
    EXPECT_EQ(plot().getPlaybackStep(), 7);
    EXPECT_EQ(plot().getPlaybackSpeed(), 4.f);
    // A relative speed is a factor while a relative step is added: 4 times 0.5 gives 2, where
    // adding would give 4.5.
    EXPECT_EQ(run("action=playbackgraph*graph=plot*relspeed=0.5*play=false"), 0);
    EXPECT_EQ(plot().getPlaybackSpeed(), 2.f);
    EXPECT_FALSE(plot().isPlaying());
    EXPECT_EQ(run("action=playbackgraph*graph=nosuchgraph*step=1"), 1);
}

TEST_F(UiGraphActionsTest, DataSetsAreScaledAndClonedWithOrWithoutOverwrite)
{
    auto* points = dynamic_cast<kelScatterGraphRenderer*>(&renderer("points"));
    ASSERT_TRUE(points);
    auto* set = new kelFloatDataSet("s");
    for (float v : {1.f, 2.f, 3.f}) {
        set->getColumn(0, true)->append(v, 0.f);
        set->getColumn(1, true)->append(10.f * v, 0.f);
    }
    // The test keeps using its own pointer after handing the set over. The scaled values show up
    // through it, so the edit works on this very object and not on a copy.
    points->addDataSet(set, "s");
    // The data index picks the column: 10, 20, 30 in column 1 become 5, 10, 15, and the x values
    // in column 0 stay.
    EXPECT_EQ(run("action=editdataset*graph=plot*renderer=points*dataset=s*edit=scale*dataindex=1*scale=0.5"), 0);
    EXPECT_EQ(set->getColumn(1, false)->getValues(), (std::vector<float>{5.f, 10.f, 15.f}));
    EXPECT_EQ(set->getColumn(0, false)->getValues(), (std::vector<float>{1.f, 2.f, 3.f})) << "only that column";

    // Counts the sets named "c" over all groups. A lookup by name returns a single set and could
    // not show that two share the name.
    auto namedC = [&] {
        int n = 0;
        for (int g = 0; g < points->getGroupCount(); ++g)
            for (int i = 0; i < points->getGroup(g)->count(); ++i)
                n += points->getGroup(g)->getDataSet(i)->getName() == "c";
        return n;
    };
    const char* clone = "action=editdataset*graph=plot*renderer=points*dataset=s*edit=clone*datasetB=c";
    EXPECT_EQ(run(clone), 0);
    EXPECT_EQ(run(clone), 0);
    EXPECT_EQ(namedC(), 2) << "without overwrite both copies stay";
    // One of the two existing copies is removed and a new one added, so the count stays 2. Without
    // a removal it would be 3, and with both removed it would be 1.
    EXPECT_EQ(run(kelString(clone) + "*overwrite=true"), 0);
    EXPECT_EQ(namedC(), 2) << "overwrite replaces one of that name";
    ASSERT_TRUE(points->findDataSet("c"));
    // The clone was made after the scaling, so it carries 5, 10, 15 and not the original 10, 20,
    // 30.
    EXPECT_EQ(points->findDataSet("c")->getColumn(1, false)->getValues(), (std::vector<float>{5.f, 10.f, 15.f}));

    EXPECT_EQ(run("action=editdataset*graph=plot*renderer=level*dataset=s*edit=scale*scale=2"), 1)
        << "not a scatter renderer";
    EXPECT_EQ(run("action=editdataset*graph=plot*renderer=points*dataset=nosuchset*edit=scale*scale=2"), 1);
    EXPECT_EQ(run("action=editdataset*graph=nosuchgraph*renderer=points*edit=scale"), 1);
}

} // namespace
