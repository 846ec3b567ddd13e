// The clipboard table, the graph's data-holder value and playback.
#include "tests/toolkit/views/graph/graphtestsupport.h"
#include "toolkit/views/kelviewservices.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Checks what leaves a graph, as clipboard text and as its data-holder value, and how playback
// moves through the data. The sound hook is replaced for the length of a test, so that the names
// of played sounds are collected in a list instead of being heard. Playback is stepped by sending
// the timer event by hand, so no test waits for a real timer.
class GraphExportTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        saved_ = kelViewServices::instance().playSound;
        // The services object is shared beyond this fixture and the hook captures this, so
        // TearDown has to put the saved one back before the fixture is destroyed.
        kelViewServices::instance().playSound = [this](const kelString& name) { played.push_back(name); };
    }
    void TearDown() override
    {
        kelViewServices::instance().playSound = saved_;
        ViewTest::TearDown();
    }
    std::vector<kelString> played;

private:
    std::function<void(const kelString&)> saved_;
};

TEST_F(GraphExportTest, ColumnsThatRunOutKeepTheirCells)
{
    auto graph = makeGraph(&tool, "<ARenderer><Type>scatter</Type><RendererId>a</RendererId><XOutputLabel>t</XOutputLabel>"
                                  "<YOutputLabel>n</YOutputLabel></ARenderer>"
                                  "<BRenderer><Type>scatter</Type><RendererId>b</RendererId><XOutputLabel>u</XOutputLabel>"
                                  "<YOutputLabel>v</YOutputLabel></BRenderer>");
    rendererOf<kelScatterGraphRenderer>(*graph, "a")->receive(xyPacket({1, 2, 3}, {4, 5}));
    rendererOf<kelScatterGraphRenderer>(*graph, "b")->receive(xyPacket({0.5f}, {2.5f}));
    // The first renderer has three x values but two y values. Its third row still exists, so the
    // missing y is written as 0.00, while the second renderer has no rows left and gets a single
    // space per cell. Every cell ends in a tab, the last one included.
    const kelString expected = "t\tn\tu\tv\t\n"
                               "1.00\t4.00\t0.500\t2.50\t\n"
                               "2.00\t5.00\t \t \t\n"
                               "3.00\t0.00\t \t \t\n";
    EXPECT_EQ(graph->getExportText(), expected);
    graph->contextMenuItemChosen("Export Data to Clipboard", graph.get());
    EXPECT_EQ(kelString::fromQString(QGuiApplication::clipboard()->text()), expected);
    EXPECT_EQ(played, std::vector<kelString>{"Copy"});

    // This value has one line per column and no filling: the short y column simply ends after 5.
    EXPECT_EQ(std::string(graph->getData().constData()), "1.00000,2.00000,3.00000\n4.00000,5.00000\n0.500000\n2.50000");
}

TEST_F(GraphExportTest, AFrameOnlyGraphExportsNothingAndStillPlaysCopy)
{
    // Text is put there first, so that an empty clipboard afterwards proves that the export
    // replaced it.
    QGuiApplication::clipboard()->setText("before");
    auto graph = makeGraph(&tool, "<ARenderer><Type>axes</Type></ARenderer><TRenderer><Type>tickmarks</Type></TRenderer>");
    graph->contextMenuItemChosen("Export Data to Clipboard", graph.get());
    EXPECT_EQ(kelString::fromQString(QGuiApplication::clipboard()->text()), "");
    EXPECT_EQ(played, std::vector<kelString>{"Copy"});
    EXPECT_EQ(graph->getData(), "");
}

TEST_F(GraphExportTest, PlaybackIntervalFollowsTheSpeed)
{
    auto graph = makeGraph(&tool, "<PlaybackStepsPerSecond>4</PlaybackStepsPerSecond>");
    graph->setPlaying(1, true);
    // 1000 ms divided by 4 steps per second.
    EXPECT_EQ(graph->getPlaybackInterval(), 250);
    EXPECT_TRUE(graph->isPlaybackTimerActive());
    // A speed of 0 gives no usable interval, and the 250 stays.
    graph->setPlaybackSpeed(0);
    graph->setPlaying(1, true);
    EXPECT_EQ(graph->getPlaybackInterval(), 250);
    graph->setPlaybackSpeed(3000);
    graph->setPlaying(2, true);
    // 1000 / 3000 is below one millisecond, so the interval is held at 1.
    EXPECT_EQ(graph->getPlaybackInterval(), 1);
    graph->setPlaying(2, false);
    EXPECT_FALSE(graph->isPlaybackTimerActive());
    EXPECT_FALSE(graph->isPlaying());
}

TEST_F(GraphExportTest, PlaybackStepsUntilNoRendererHasMore)
{
    auto graph = makeGraph(&tool, bounds(0, 10, 0, 10) +
                                      "<ARenderer><Type>scatter</Type><RendererId>a</RendererId></ARenderer>");
    auto* a = rendererOf<kelScatterGraphRenderer>(*graph, "a");
    a->receive(xyPacket({1, 2, 3}, {1, 2, 3}));
    graph->setPlaying(1, true);
    graph->handleEvent(kelEvent("PlaybackStepTimerExpired"), nullptr);
    EXPECT_EQ(graph->getPlaybackStep(), 2);
    // At 40 pixels a unit, 50 is the place of x = 1. The event marks the first point and then
    // moves the step on to 2.
    EXPECT_DOUBLE_EQ(a->getPlaybackMarkerTop().x(), 50.0);
    // The event name is matched without regard to case.
    graph->handleEvent(kelEvent("playbacksteptimerexpired"), nullptr);
    EXPECT_EQ(graph->getPlaybackStep(), 3);

    // Without data the renderer has nothing more: the step stays.
    a->clearGroups();
    graph->handleEvent(kelEvent("PlaybackStepTimerExpired"), nullptr);
    EXPECT_EQ(graph->getPlaybackStep(), 3);
    // A step that finds nothing more also ends playback: the timer stops and the marker is taken
    // away.
    EXPECT_FALSE(graph->isPlaybackTimerActive());
    EXPECT_FALSE(a->hasPlaybackMarker());
}

} // namespace
