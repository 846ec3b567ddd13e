// Scatter renderers: the linear fit and its holders, screen points with
// their crossings, sonification, statistic feeds and the playback marker.
#include "tests/toolkit/views/graph/graphtestsupport.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelstat.h"
#include "toolkit/data/kelstatloader.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/views/graph/kelfunctionrenderer.h"
#include "toolkit/views/kelmidiplayer.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// The messages the MIDI player kept, as (status, data 1, data 2, channel).
using Midi = std::vector<std::array<int, 4>>;
// Reads the player through existing() and accepts null, so a run without a player gives an empty
// list, just like a player that recorded nothing. The status is kept without the channel, which is
// why a note on channel 2 is listed as 144 with a separate 2.
Midi recordedMidi()
{
    Midi out;
    if (const kelMidiPlayer* player = kelMidiPlayer::existing())
        for (const auto& e : player->events())
            out.push_back({e->status(), e->data1(), e->data2(), e->channel()});
    return out;
}

// Statistics are the engine's; the view layer sees them only through the
// loader interface, so the tests load these instead.
class FixedStat : public kelStat
{
public:
    // The value is borrowed, not copied: each reading follows the pointer, so a test can change
    // the number between steps. What it points to must outlive the statistic.
    FixedStat(const kelString& id, kelStatResultType type, float* value) : id_(id), type_(type), value_(value) {}
    kelString getStatIDString() override { return id_; }
    kelStatResultType getStatResultType() override { return type_; }
    // The kind of number added follows the declared result type; for an int statistic the float is
    // truncated.
    void getCurrentDataValues(kelDataPacket& packet) override
    {
        if (type_ == SRT_INT)
            packet.addInt(int(*value_));
        else
            packet.addFloat(*value_);
    }
    kelString getData() override { return kelString::fromFloat(*value_); }
    void setData(const kelString&) override {}

private:
    kelString id_;
    kelStatResultType type_;
    float* value_;
};

// Every statistic it makes reads the one field value, so setting that field changes them all at
// once. The loader keeps no record of the objects it creates; they pass to the caller. Tests
// declare it before the graph, so that it is destroyed after the graph.
class FixedStatLoader : public kelStatLoader
{
public:
    kelStat* loadStatistic(kelXMLElement* element, kelStringVector*) override
    {
        // Only CURRENT_TIME is an int; any other id gives a float statistic, so no id is refused.
        const kelString id = element->getChildText("StatisticID");
        return new FixedStat(id, id == "CURRENT_TIME" ? SRT_INT : SRT_FLOAT, &value);
    }
    float value = 0.f;
};

class ScatterTest : public ViewTest
{
protected:
    // The MIDI player is shared by the whole process, so it is released before each test, or
    // messages of an earlier test would be counted.
    void SetUp() override
    {
        ViewTest::SetUp();
        kelMidiPlayer::release();
    }
    // Builds the graph and also points s at its renderer. A second call moves s to the new graph,
    // even while the first still exists, so later checks through s concern the newest graph.
    std::unique_ptr<TestGraph> scatterGraph(const kelString& keys = kelString())
    {
        auto graph = makeGraph(&tool, bounds(0, 10, 0, 10) + "<SRenderer><Type>scatter</Type><RendererId>s</RendererId>" +
                                          keys + "</SRenderer>");
        s = rendererOf<kelScatterGraphRenderer>(*graph, "s");
        return graph;
    }
    // Belongs to the graph last returned by scatterGraph and is valid only while the test keeps
    // that graph.
    kelScatterGraphRenderer* s = nullptr;
};

// The points lie exactly on y = 2x + 1, which gives slope 2, intercept 1 and a perfect fit. The
// figures are published as text in holders found by name: two decimals for the measures, a plain
// whole number for the sample size.
TEST_F(ScatterTest, LinearFitPublishesItsFigures)
{
    auto graph = scatterGraph();
    s->receive(xyPacket({0, 1, 2}, {1, 3, 5}));
    s->computeLinearFit(true);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("linear_fit_rval"), "1.00");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("linear_fit_slope"), "2.00");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("linear_fit_intercept"), "1.00");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("linear_fit_samplesize"), "3");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("linear_fit_label"), "R2: 1.00  s: 2.00  y0: 1.00");
    kelFunctionRenderer* fit = s->getFitRenderer();
    ASSERT_NE(fit, nullptr);
    EXPECT_TRUE(fit->isEnabled());
    EXPECT_EQ(fit->getRendererId(), "s_linearfit");
    // The line y = 2x + 1 sampled in fifths of the visible range.
    const std::vector<float>& ys = fit->getDataSet(0, false)->getColumn(1, false)->getValues();
    // The samples are at x = 0, 2, 4, 6, 8 and 10. Their y values run past the visible 10 up to
    // 21, as the curve's data are not cut at the plot.
    EXPECT_EQ(ys, (std::vector<float>{1, 5, 9, 13, 17, 21}));
    // The fit renderer belongs to the scatter renderer and is not entered in the graph's list,
    // which holds the scatter alone.
    EXPECT_TRUE(graph->getRendererList().size() == 1u);

    // Two points with the same x have no slope, so the fit is withdrawn and the holders are
    // emptied, or they would go on showing figures of the old data. The fit renderer is disabled
    // but kept, so the pointer taken above stays usable.
    s->setData("x:0,0;y:0,1");
    EXPECT_FALSE(s->isFitShown());
    EXPECT_FALSE(fit->isEnabled());
    for (const char* name : {"linear_fit_rval", "linear_fit_slope", "linear_fit_intercept",
                             "linear_fit_samplesize", "linear_fit_label"})
        EXPECT_EQ(kelDataHolder::getDataHolderValue(name), "") << name;
}

// A unit is 40 pixels on x and 30 on y, so the points fall at (50, 160), (90, -290) and (130,
// 160). The line up to the second one meets the top edge, y = 10, after 150 of its 450 pixels, at
// x = 50 + 40 / 3 = 63.3.
TEST_F(ScatterTest, LinesStopAtThePlotEdge)
{
    auto graph = scatterGraph();
    s->receive(xyPacket({1, 2, 3, 11}, {5, 20, 5, 5}));
    // 0 is a point in the plot, 1 a point outside it and 2 a crossing put in where the line meets
    // the edge. The crossings stand on both sides of the outside point, in drawing order.
    const std::vector<unsigned char> kinds{0, 2, 1, 2, 0};
    EXPECT_EQ(s->getPointKinds(), kinds); // the point beyond x = 10 is not listed
    const auto& p = s->getScreenPoints();
    EXPECT_DOUBLE_EQ(p[1].y(), 10.0);
    EXPECT_DOUBLE_EQ(p[3].y(), 10.0);
    EXPECT_NEAR(p[1].x(), 50 + 40.0 * (150.0 / 450.0), 1e-3);
    // The screen points can be read without drawing, but the segments are read after a picture has
    // been made.
    pictureOf(*graph);
    const auto& segments = s->getDrawnSegments();
    // Only the parts inside the plot are drawn: up to the first crossing and down from the second.
    // Nothing is drawn towards the point beyond x = 10.
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].p1(), QPointF(50, 160));
    EXPECT_EQ(segments[1].p2(), QPointF(130, 160));
}

TEST_F(ScatterTest, MidiFollowsTheSimulation)
{
    auto graph = scatterGraph("<MidiInstrument>5</MidiInstrument><MidiChannel>2</MidiChannel>");
    // The start is sent twice on purpose: a note that already sounds must not be started again, so
    // only one note-on is expected.
    Broadcaster::broadcastGlobal("SimulationStarted", Broadcaster::kAllModels);
    Broadcaster::broadcastGlobal("SimulationStarted", Broadcaster::kAllModels);
    Broadcaster::broadcastGlobal("StopMidi", Broadcaster::kAllModels);
    // In MIDI terms these are a program change to instrument 5, a note-on and the matching
    // note-off, all on channel 2.
    const Midi expected{{192, 5, 0, 2}, {144, 64, 127, 2}, {128, 64, 127, 2}};
    EXPECT_EQ(recordedMidi(), expected);

    // Releasing the player drops the three messages above, so the next list holds the bends alone.
    kelMidiPlayer::release();
    for (float y : {0.f, 5.f, 10.f, 30.f})
        s->bendMidiPitch(y);
    // The visible y range 0..10 is mapped to 0..255: 5 gives 127.5, cut to 127, and 30 is held at
    // 255.
    const Midi bends{{224, 0, 0, 2}, {224, 0, 127, 2}, {224, 0, 255, 2}, {224, 0, 255, 2}};
    EXPECT_EQ(recordedMidi(), bends);

    // A channel without an instrument is not enough to make sound: neither the note nor the bend
    // may send a message.
    auto silent = scatterGraph("<MidiChannel>2</MidiChannel>");
    kelMidiPlayer::release();
    s->startMidiNote();
    s->bendMidiPitch(3);
    EXPECT_TRUE(recordedMidi().empty());
}

TEST_F(ScatterTest, StatisticsGiveOnePointPerStep)
{
    // Declared before the graph, because the statistics read its value for as long as the graph
    // lives.
    FixedStatLoader loader;
    auto graph = makeGraph(&tool, bounds(0, 10, 0, 10) +
                                      "<SRenderer><Type>scatter-stat</Type><RendererId>st</RendererId>"
                                      "<Stat><StatisticID>CURRENT_TIME</StatisticID></Stat>"
                                      "<Stat><StatisticID>POP</StatisticID></Stat></SRenderer>",
                           420, 320, &loader);
    auto* st = rendererOf<kelStatScatterGraphRenderer>(*graph, "st");
    ASSERT_NE(st, nullptr);
    ASSERT_EQ(st->getStatistics().size(), 2u);
    loader.value = 1;
    graph->updateToTimestep(3);
    loader.value = 2;
    // The same step shown again replaces the point's value, 1 by 2, instead of adding a second
    // point.
    graph->updateToTimestep(3);
    loader.value = 7;
    graph->updateToTimestep(4);
    kelFloatDataSet* set = st->getDataSet(0, false);
    // Both statistics would read 2 and then 7 from the loader, so the 3 and 4 in this column come
    // from the step passed to updateToTimestep and not from the CURRENT_TIME statistic.
    EXPECT_EQ(set->getColumn(0, false)->getValues(), (std::vector<float>{3, 4}));
    EXPECT_EQ(set->getColumn(1, false)->getValues(), (std::vector<float>{2, 7}));
}

// A run that does not go on from the points shown leaves no line from them:
// after a load only the next step goes on; a step back to a recorded step
// takes back the later points; any other step starts the loaded run alone,
// or, in a renderer that gathers runs, a new line beside the old ones.
TEST_F(ScatterTest, APointOfAnotherRunIsNeverJoinedToTheCurve)
{
    struct Case {
        const char* name;
        bool gathers;                  // IgnoreGraphReset
        std::vector<int> shown;        // the steps shown before
        bool loaded;                   // a run was loaded before the next step
        int next;                      // the next step shown
        std::vector<float> steps;      // the x values after it
        // One flag for each point after the step: 1 marks a point that starts a new line, and the
        // first point of all has 0.
        std::vector<unsigned char> breaks;
    };
    // The cases turn on how the next step relates to the steps shown. Steps 0..3 followed by 8
    // after a load leave only 8, while 0..2 followed by 6 without a load is a mere gap and stays
    // one line. A step already recorded cuts the curve back to it, but a gathering renderer that
    // returns to 0 keeps its points and starts a new line with a break.
    const Case cases[] = {
        {"loaded after a restart", false, {0}, true, 119, {119}, {0}},
        {"loaded after a shorter run", false, {0, 1, 2, 3}, true, 8, {8}, {0}},
        {"loaded at the next step", false, {0, 1, 2, 3}, true, 4, {0, 1, 2, 3, 4}, {0, 0, 0, 0, 0}},
        {"loaded back at a saved step", false, {0, 1, 2, 3, 4, 5}, true, 3, {0, 1, 2, 3}, {0, 0, 0, 0}},
        {"loaded at the step shown", false, {0, 1, 2}, true, 2, {0, 1, 2}, {0, 0, 0}},
        {"stepped back without a load", false, {0, 1, 2, 3, 4, 5}, false, 2, {0, 1, 2}, {0, 0, 0}},
        {"stepped on past a gap", false, {0, 1, 2}, false, 6, {0, 1, 2, 6}, {0, 0, 0, 0}},
        {"gathering, reset to 0", true, {0, 1, 2, 3}, false, 0, {0, 1, 2, 3, 0}, {0, 0, 0, 0, 1}},
        {"gathering, loaded later", true, {0, 1, 2, 3}, true, 9, {0, 1, 2, 3, 9}, {0, 0, 0, 0, 1}},
        {"gathering, loaded at the next step", true, {0, 1}, true, 2, {0, 1, 2}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedStatLoader loader;
        // The bounds reach 200 on both axes, well past the highest step 119 and the value 100. No
        // point leaves the plot, so no segment is cut and the count at the end depends on the
        // breaks alone.
        auto graph = makeGraph(&tool,
                               bounds(0, 200, 0, 200) +
                                   "<SRenderer><Type>scatter-stat</Type><RendererId>st</RendererId>" +
                                   (c.gathers ? "<IgnoreGraphReset>true</IgnoreGraphReset>" : "") +
                                   "<Stat><StatisticID>CURRENT_TIME</StatisticID></Stat>"
                                   "<Stat><StatisticID>POP</StatisticID></Stat></SRenderer>",
                               420, 320, &loader);
        auto* st = rendererOf<kelStatScatterGraphRenderer>(*graph, "st");
        ASSERT_NE(st, nullptr);
        for (int t : c.shown) {
            loader.value = float(t);
            graph->updateToTimestep(t);
        }
        if (c.loaded)
            graph->runReplaced();
        // No step shown before had the value 100, so finding it last proves that the point was
        // written anew, even where the step number was already there.
        loader.value = 100.f;
        graph->updateToTimestep(c.next);
        kelFloatDataSet* set = st->getDataSet(0, false);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->getColumn(0, false)->getValues(), c.steps);
        EXPECT_EQ(set->getColumn(1, false)->getValues().back(), 100.f) << "the last point is the new step's";
        EXPECT_EQ(st->getRunBreaks(), c.breaks);
        // Every two neighbours of one run are joined, no two of two runs.
        pictureOf(*graph);
        // Five points have four neighbouring pairs; with one break, as in the gathering case that
        // goes on at 9, three segments remain. A single point gives none.
        const size_t breaks = size_t(std::count(c.breaks.begin(), c.breaks.end(), 1));
        EXPECT_EQ(st->getDrawnSegments().size(), c.steps.size() - 1 - breaks);
    }
}

// Every scatter renderer follows loads, whoever feeds it; a function's curve
// and the student's points of an interactive graph are not the run's.
TEST_F(ScatterTest, ALoadedRunClearsPointsThatCameStepByStep)
{
    auto graph = makeGraph(&tool, bounds(0, 200, 0, 200) +
                                      "<SRenderer><Type>scatter</Type><RendererId>s</RendererId></SRenderer>");
    auto* fed = rendererOf<kelScatterGraphRenderer>(*graph, "s");
    ASSERT_NE(fed, nullptr);
    for (int t = 0; t < 3; ++t) {
        // The step is announced before its packet arrives, so the graph is already at step t when
        // the point is received.
        graph->updateToTimestep(t);
        fed->receive(xyPacket({float(t)}, {1.f}));
    }
    graph->runReplaced();
    // Step 50 does not go on from step 2, so after the load the old points have to go. No packet
    // follows, which leaves the column empty.
    graph->updateToTimestep(50);
    EXPECT_EQ(fed->getDataSet(0, true)->getColumn(0, true)->size(), 0u);
    EXPECT_TRUE(fed->followsRun());
    EXPECT_FALSE(kelFunctionRenderer(graph.get(), nullptr).followsRun());
}

// Steps count the points from 1: step 1 marks the first at x = 50 and step 3 the third at 130.
// Step 0 is held at the first point. The marker starts at the top edge of the plot, y = 10,
// whatever the point's own y.
TEST_F(ScatterTest, PlaybackMarksTheStepsPoint)
{
    auto graph = scatterGraph();
    s->receive(xyPacket({1, 2, 3}, {1, 2, 3}));
    const std::map<int, double> expected{{0, 50}, {1, 50}, {3, 130}};
    for (const auto& [step, x] : expected) {
        EXPECT_TRUE(s->playbackStep(step));
        EXPECT_DOUBLE_EQ(s->getPlaybackMarkerTop().x(), x) << step;
        EXPECT_DOUBLE_EQ(s->getPlaybackMarkerTop().y(), 10.0) << step;
    }
    graph->setPlaying(4, true);
    EXPECT_TRUE(graph->isPlaying());
    // Step 7 is past the three points: the marker stays on the last one, the graph's step is set
    // to 3, and playing ends with its timer. The call still returns true because a point was
    // marked.
    EXPECT_TRUE(s->playbackStep(7));
    EXPECT_DOUBLE_EQ(s->getPlaybackMarkerTop().x(), 130.0);
    EXPECT_EQ(graph->getPlaybackStep(), 3);
    EXPECT_FALSE(graph->isPlaying());
    EXPECT_FALSE(graph->isPlaybackTimerActive());

    s->clearGroups();
    s->setCurrentGroupIndex(-1);
    // s now points at the new graph's renderer, which has received no points: there is nothing to
    // mark, so playbackStep returns false.
    auto empty = scatterGraph();
    EXPECT_FALSE(s->playbackStep(1));
    EXPECT_FALSE(s->hasPlaybackMarker());
}

TEST_F(ScatterTest, ADragPicksTheNearestPointForTheInfoBox)
{
    auto graph = scatterGraph();
    s->receive(xyPacket({1, 5, 9}, {1, 5, 9}));
    // The point (5, 5) is on pixel (210, 160), 5 pixels away from the drag on each axis; the other
    // two are more than 100 pixels away.
    graph->onMouseDrag(kelPosition(205, 165), false, false, graph.get());
    EXPECT_EQ(s->getNearestPoint(), 1);
    EXPECT_EQ(graph->getInfoBoxClaimant(), s);
    const QImage image = pictureOf(*graph);
    EXPECT_TRUE(s->hasOverlay());
    // The box lies below the point (upper half): its grey background shows.
    const QColor box = pixel(image, 180, 160 + 10 + 2);
    EXPECT_NEAR(box.red(), 229, 1);
    EXPECT_EQ(box.red(), box.green());
    EXPECT_EQ(box.red(), box.blue());

    // The plot starts at 10, so (2, 2) is in the border. Such a drag clears the click point and
    // the earlier choice instead of keeping the last one.
    graph->onMouseDrag(kelPosition(2, 2), false, false, graph.get()); // outside the plot
    EXPECT_FALSE(graph->getClickPoint().has_value());
    EXPECT_EQ(s->getNearestPoint(), -1);
}

// SigFigs 2 gives 1.5 and 20, while without it values have two decimals. HIDE_LABEL drops the
// whole x part with its comma. In a free label the number in brackets sets the figures of that
// value alone, so X_VALUE[2] gives 1.5 and the plain Y_VAL gives 20.00.
TEST_F(ScatterTest, InfoTextFollowsTheLabels)
{
    auto graph = scatterGraph("<InfoBox><XLabel>t</XLabel><YLabel>n</YLabel><SigFigs>2</SigFigs></InfoBox>");
    EXPECT_EQ(s->infoText(1.5f, 20.f), "t: 1.5, n: 20");
    auto hidden = scatterGraph("<InfoBox><XLabel>HIDE_LABEL</XLabel><YLabel>n</YLabel></InfoBox>");
    EXPECT_EQ(s->infoText(1.5f, 20.f), "n: 20.00");
    auto custom = scatterGraph("<InfoBox><Label>at X_VALUE[2] is Y_VAL</Label></InfoBox>");
    EXPECT_EQ(s->infoText(1.5f, 20.f), "at 1.5 is 20.00");
}

} // namespace
