// The interactive graph with mouse input through QTest: snapping, adding to
// the named data set, the point limit, data order, removal outside the plot,
// the data-holder text, bounds changes and picking near a handle; and on a
// real X display, points placed and dragged with the pointer.
#include "app/actions/actionmanager.h"
#include "app/ui/drawtool.h"
#include "app/ui/graphs/interactivegraph.h"
#include "app/ui/interfaceloader.h"
#include "tests/app/ui/uitestsupport.h"
#include "tests/toolkit/views/xpointer.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/views/graph/keldatasetrenderer.h"
#include "toolkit/views/kelmousemode.h"

#include <QTest>

using nuvelo::DrawTool;
using nuvelo::InteractiveGraph;

namespace {

// 220 x 220 pixels, plot 10..210 on both axes over data 0..10: 20 pixels a
// unit, x = 10 + 20 * data, y = 210 - 20 * data.
class InteractiveGraphTest : public UiTest
{
protected:
    // The mouse mode belongs to kelTools and not to one graph, so it is set here before a test
    // makes its graph; a test that needs a named set overrides it afterwards.
    void SetUp() override
    {
        UiTest::SetUp();
        host.reset(new kelView(nullptr, DrawTool::instance(), true));
        host->resize(400, 400);
        kelTools::setMouseMode("add_data_point");
    }
    void TearDown() override
    {
        // The mode outlives the fixture, so it is put back; otherwise the next test would start in
        // point-adding mode.
        kelTools::setMouseMode("select");
        // The view goes before the base fixture is torn down, while what UiTest set up is still
        // there for it.
        host.reset();
        UiTest::TearDown();
    }
    // minX..maxX over width - 20 pixels.
    InteractiveGraph* make(const kelString& keys, int width = 220, int minX = 0, int maxX = 10)
    {
        // Only the x range and the width vary. The plot is the width less 10 pixels on either
        // side, so the defaults give 200 pixels for 10 units. The ViewId "entry" is the name an
        // action uses to find the graph.
        auto element = parseXml("<InteractiveGraph><ViewId>entry</ViewId>"
                                "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>" + kelString::fromInt(width) +
                                "</Width><Height>220</Height></ScreenRect><PlotBounds><MinX>" +
                                kelString::fromInt(minX) + "</MinX><MaxX>" + kelString::fromInt(maxX) +
                                "</MaxX><MinY>0</MinY><MaxY>10</MaxY></PlotBounds>" + keys + "</InteractiveGraph>");
        // The cast gives null both when the loader builds nothing and when it builds another type,
        // so callers assert on the result before using it.
        auto* graph = dynamic_cast<InteractiveGraph*>(
            nuvelo::InterfaceLoader(host.get(), DrawTool::instance()).createView(element.get()));
        if (graph)
            graph->show();
        return graph;
    }
    // Press and release fall on the same pixel: the press places or picks a point, and the release
    // ends the entry without a move between them.
    static void click(QWidget* w, int x, int y)
    {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }
    // Reads what the renderer plots and not the handles, so a test can compare the two. Sets are
    // looked up by their Id in lower case, "samplea" for SampleA, and by the empty string when the
    // graph names no renderer. A missing data set or column gives an empty vector, the same result
    // as a column without points.
    static std::vector<float> column(InteractiveGraph* graph, const kelString& set, int c)
    {
        kelFloatDataSet* data = graph->getDataSets().at(set)->renderer->getDataSet(0, false);
        kelFloatData* values = data ? data->getColumn(c, false) : nullptr;
        return values ? values->getValues() : std::vector<float>{};
    }
    // Counts the draggable handles of a set, which should match the number of rows in its columns.
    static size_t handles(InteractiveGraph* graph, const kelString& set)
    {
        return graph->getDataSets().at(set)->handles.size();
    }
    std::unique_ptr<kelView> host;
};

TEST_F(InteractiveGraphTest, SnappingRoundsToTheNearerStepTiesAwayFromZero)
{
    // The range -5..5 keeps 20 pixels a unit but puts zero at pixel 110, so that ties can be tried
    // on both sides of zero.
    InteractiveGraph* graph = make("<SnapX>0.5</SnapX><SnapY>0</SnapY>", 220, -5, 5);
    ASSERT_TRUE(graph);
    // In steps of 0.5 the inputs are 2.4, 2.6, 2.5 and -2.5 steps, which round to 2, 3, 3 and -3.
    // The values 1.25 and -1.25 are exact in binary, so they are true ties and not near misses.
    const std::pair<float, float> cases[] = {{1.2f, 1.0f}, {1.3f, 1.5f}, {1.25f, 1.5f}, {-1.25f, -1.5f}};
    for (const auto& c : cases) {
        kelPosition pixel, data;
        int xo = 0, yo = 0;
        // Snapping works on pixels, so each value goes to the screen, is snapped there and comes
        // back. For 1.2 that is pixel 134, snapped to 130, which reads back as 1.0.
        graph->dataToScreen(kelPosition(c.first, 3.3f), pixel, xo, yo);
        graph->screenToData(graph->snapToGrid(pixel), data);
        EXPECT_NEAR(data.x, c.second, 1e-4) << c.first;
        EXPECT_NEAR(data.y, 3.3f, 1e-4) << "snap 0 leaves y";
    }
}

TEST_F(InteractiveGraphTest, TheModeNamesTheDataSetByItsBeginning)
{
    InteractiveGraph* graph = make("<SnapX>0</SnapX><SnapY>0</SnapY>"
                                   "<InteractiveScatterGraphRenderer><Id>Control</Id></InteractiveScatterGraphRenderer>"
                                   "<InteractiveScatterGraphRenderer><Id>SampleA</Id></InteractiveScatterGraphRenderer>");
    ASSERT_TRUE(graph);
    // The text after the dash need only begin the set's name, and here it picks the second
    // renderer although Control comes first.
    kelTools::setMouseMode("add_data_point-Sample");
    // Pixel (50, 170) is data (2, 2): (50 - 10) / 20 and (210 - 170) / 20.
    click(graph, 50, 170);
    EXPECT_EQ(handles(graph, "samplea"), 1u);
    EXPECT_EQ(handles(graph, "control"), 0u);
    EXPECT_EQ(column(graph, "samplea", 0), std::vector<float>{2.f});
    EXPECT_EQ(column(graph, "samplea", 1), std::vector<float>{2.f});
    // Without a dash and a name the mode leaves the choice of set to the graph.
    kelTools::setMouseMode("add_data_point");
    click(graph, 90, 170);
    EXPECT_EQ(handles(graph, "control"), 1u) << "the first set in name order";
    EXPECT_EQ(graph->getActivePoint(), nullptr) << "the release ends the entry";
}

TEST_F(InteractiveGraphTest, MaxPointsRefusesAThirdPoint)
{
    InteractiveGraph* graph = make("<MaxPoints>2</MaxPoints><ShowWarnings>true</ShowWarnings>");
    ASSERT_TRUE(graph);
    // The clicks are 50 pixels apart, so none of them lands on an earlier handle and picks it up
    // instead of asking for a new point.
    click(graph, 30, 100);
    click(graph, 80, 100);
    // Reaching the limit is silent; only the press that would go past it raises the alert.
    EXPECT_TRUE(alerts.alerts.empty());
    click(graph, 130, 100);
    EXPECT_EQ(handles(graph, ""), 2u);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, kelString("Point Limit Exceeded"));
    EXPECT_EQ(alerts.alerts[0].second, kelString("Number of data points limited to 2"));
}

TEST_F(InteractiveGraphTest, PointsAreInDataOrderAndOneDroppedOutsideIsRemoved)
{
    // A plot 300 pixels wide over 0..300 makes one pixel one unit, so x is simply data + 10.
    InteractiveGraph* graph = make("<SnapX>0</SnapX><SnapY>0</SnapY>", 320, 0, 300);
    ASSERT_TRUE(graph);
    // The points are entered out of order, so the sorted column below cannot come from the order
    // of entry. The first lies on the right edge of the plot, at pixel 310, which still counts as
    // inside.
    for (int x : {300, 100, 200})
        click(graph, x + 10, 110);
    EXPECT_EQ(column(graph, "", 0), (std::vector<float>{100.f, 200.f, 300.f}));

    // Drag the middle point 20 pixels below the plot and let go.
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, QPoint(210, 110));
    // The press on a handle makes it the active point, which shows that a drag has begun and no
    // new point was added.
    ASSERT_NE(graph->getActivePoint(), nullptr);
    // The first move stays within the plot; the second passes its lower edge at 210.
    QTest::mouseMove(graph, QPoint(210, 160));
    QTest::mouseMove(graph, QPoint(210, 230));
    // The point is let go outside the plot, and both its handle and its row in the columns must be
    // gone afterwards.
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, QPoint(210, 230));
    EXPECT_EQ(handles(graph, ""), 2u);
    EXPECT_EQ(column(graph, "", 0), (std::vector<float>{100.f, 300.f}));
}

TEST_F(InteractiveGraphTest, DataHolderTextAndBoundsKeepDataCoordinates)
{
    InteractiveGraph* graph = make("<SnapX>0.5</SnapX><SnapY>0.5</SnapY>");
    ASSERT_TRUE(graph);
    // The text is a flat list of x,y pairs, here (1.3, 2.1) and (3, 4). Snapping is on at 0.5, so
    // a snapped first point would read 1.5, 2.0.
    graph->setData("1.3,2.1,3,4");
    ASSERT_EQ(handles(graph, ""), 2u);
    const std::vector<float> xs = column(graph, "", 0), ys = column(graph, "", 1);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], 1.3f, 1e-4) << "not snapped";
    EXPECT_NEAR(ys[0], 2.1f, 1e-4);
    EXPECT_NEAR(xs[1], 3.f, 1e-4);
    EXPECT_NEAR(ys[1], 4.f, 1e-4);

    // The new range is 0..5 in x and 0..20 in y, so a unit becomes 40 pixels wide and 10 high. The
    // handles must move to keep their data: the point at x = 3 was at pixel 70, which would now
    // read as 1.5.
    graph->setVisibleBounds(kelRect(0.f, 5.f, 0.f, 20.f, false));
    // The columns are brought up to date again before they are read, so a handle left at its old
    // pixel could not hide behind old values.
    graph->updateDataSet("all");
    const std::vector<float> after = column(graph, "", 0);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NEAR(after[0], 1.3f, 1e-3);
    EXPECT_NEAR(column(graph, "", 1)[1], 4.f, 1e-3);
    EXPECT_NEAR(graph->getDataSets().at("")->handles[1]->getPosition().x, 10.f + 3.f * 40.f, 0.01f);

    // Clearing must empty handles and columns together. The return value tells whether the name
    // was accepted: "all" is, an unknown set is not.
    EXPECT_TRUE(graph->clearPoints("all"));
    EXPECT_EQ(handles(graph, ""), 0u);
    EXPECT_TRUE(column(graph, "", 0).empty());
    EXPECT_FALSE(graph->clearPoints("nosuchset"));
}

TEST_F(InteractiveGraphTest, WithoutSnappingAPressBesideAHandlePicksIt)
{
    InteractiveGraph* graph = make("<SnapX>0</SnapX><SnapY>0</SnapY>");
    ASSERT_TRUE(graph);
    click(graph, 100, 100);
    ASSERT_EQ(handles(graph, ""), 1u);
    // Three pixels off the centre is still on the handle. The active point must be the very handle
    // already in the set, and not a new one at the same place.
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, QPoint(103, 100));
    EXPECT_EQ(graph->getActivePoint(), graph->getDataSets().at("")->handles[0]);
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, QPoint(103, 100));
    EXPECT_EQ(handles(graph, ""), 1u) << "no second point";
    click(graph, 120, 100);
    EXPECT_EQ(handles(graph, ""), 2u) << "20 pixels away is a new point";
}

TEST_F(InteractiveGraphTest, TheClearActionEmptiesTheNamedRenderersPoints)
{
    kelTools::setGuiMode(true);
    // The action manager is a shared instance; the release at the end of the test keeps it from
    // reaching later tests.
    nuvelo::ActionManager* manager = nuvelo::ActionManager::instance();
    InteractiveGraph* graph = make("<SnapX>0</SnapX><SnapY>0</SnapY>"
                                   "<InteractiveScatterGraphRenderer><Id>a</Id><RendererId>ra</RendererId>"
                                   "</InteractiveScatterGraphRenderer>"
                                   "<InteractiveScatterGraphRenderer><Id>b</Id><RendererId>rb</RendererId>"
                                   "</InteractiveScatterGraphRenderer>");
    ASSERT_TRUE(graph);
    // Each set gets one point of its own, so that clearing one can be told from clearing both.
    kelTools::setMouseMode("add_data_point-a");
    click(graph, 50, 50);
    kelTools::setMouseMode("add_data_point-b");
    click(graph, 90, 50);
    // The action finds the graph by its ViewId and the set by its RendererId "rb", not by its Id
    // "b". An asterisk parts the fields.
    EXPECT_EQ(manager->performAction("action=clearinteractivegraph*graph=entry*dataset=rb", nullptr, false),
              nuvelo::ActionManager::kPerformed);
    EXPECT_EQ(handles(graph, "a"), 1u);
    EXPECT_EQ(handles(graph, "b"), 0u);
    EXPECT_TRUE(column(graph, "b", 0).empty());
    // With no dataset field the action clears the whole graph, so the point left in "a" goes too.
    manager->performAction("action=clearinteractivegraph*graph=entry", nullptr, false);
    EXPECT_EQ(handles(graph, "a"), 0u);
    nuvelo::ActionManager::release();
}

// The pointer of the X display, pressed, moved and released through the
// server: the way a student enters and moves points.
class InteractiveGraphOnXvfb : public InteractiveGraphTest
{
protected:
    // Input from the X server reaches only a window that is on the display, so the host is shown
    // first. A failed assertion here makes the test framework skip the test body.
    void SetUp() override
    {
        InteractiveGraphTest::SetUp();
        ASSERT_TRUE(xpointer::showAt(host.get(), QPoint(30, 40)));
    }
};

TEST_F(InteractiveGraphOnXvfb, ADraggedPointLandsWhereThePointerLeftIt)
{
    struct Case
    {
        const char* keys;
        QPoint from, to;
        float x, y; // the data point after the drag
    };
    // The first case starts at data (2, 2) and the second at (3, 4). The second pointer is let go
    // at (4.6, 3.1), whose nearest half steps are 4.5 and 3.
    const Case cases[] = {
        // Free on both axes: 40 pixels right is 2 units, 60 up is 3.
        {"<SnapX>0</SnapX><SnapY>0</SnapY>", {50, 170}, {90, 110}, 4.f, 5.f},
        // On a grid of half units (10 pixels), a drag of 32 by 18 pixels
        // moves the point by whole steps: 3 right, 2 down.
        {"<SnapX>0.5</SnapX><SnapY>0.5</SnapY>", {70, 130}, {102, 148}, 4.5f, 3.f},
    };
    for (const Case& c : cases) {
        InteractiveGraph* graph = make(c.keys);
        ASSERT_TRUE(graph);
        // Pending window events are handled first, so that the new graph is in place when the real
        // pointer arrives.
        settle();
        ASSERT_TRUE(xpointer::click(graph, c.from));
        ASSERT_EQ(handles(graph, ""), 1u) << c.keys;
        // A pause, so that the next press is no double click.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        // The drag starts where the click placed the point, so it must pick that handle; a miss
        // would add a second one, which the next count would show.
        ASSERT_TRUE(xpointer::drag(graph, c.from, c.to));
        ASSERT_EQ(handles(graph, ""), 1u) << c.keys;
        kelPosition expected;
        int xo = 0, yo = 0;
        // The wanted pixel comes from the graph's own mapping, so the handle on the screen and the
        // value in the column are checked against the same data point.
        graph->dataToScreen(kelPosition(c.x, c.y), expected, xo, yo);
        const kelPosition at = graph->getDataSets().at("")->handles[0]->getPosition();
        EXPECT_NEAR(at.x, expected.x, 0.01f) << c.keys;
        EXPECT_NEAR(at.y, expected.y, 0.01f) << c.keys;
        const std::vector<float> xs = column(graph, "", 0), ys = column(graph, "", 1);
        ASSERT_EQ(xs.size(), 1u) << c.keys;
        ASSERT_EQ(ys.size(), 1u) << c.keys;
        EXPECT_NEAR(xs[0], c.x, 1e-3) << c.keys;
        EXPECT_NEAR(ys[0], c.y, 1e-3) << c.keys;
        EXPECT_EQ(graph->getActivePoint(), nullptr) << "the release ends the drag";
        // The next case builds a graph with the same ViewId over the same pixels, so this one must
        // be gone first.
        delete graph;
        settle();
    }
}

} // namespace
