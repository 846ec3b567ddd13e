// Charts built through the interface loader: chart, axis and series keys,
// series data read back and written through the data holders, the
// "configurechart" operation and what the chart draws.
#include "app/ui/charts/chart.h"
#include "app/ui/charts/chartdataexport.h"
#include "app/ui/charts/chartseriesinfo.h"
#include "tests/app/ui/charts/chartsupport.h"
#include "tests/support/test_pictures.h"
#include "toolkit/data/keldataholder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtCharts/QBarSet>
#include <QtCharts/QBoxPlotSeries>
#include <QtCharts/QBoxSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

using namespace QtCharts;
using nuvelo::Chart;

namespace {

const char* const kRect = "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>400</Width><Height>300</Height></ScreenRect>";

// Each chart is built by the loader under the id "chart1", the name that the configure and export
// calls use to find it. A test that needs a second chart deletes the first.
class ChartTest : public HostedUiTest
{
protected:
    Chart* chart(const kelString& children)
    {
        return build<Chart>("<Chart><ViewId>chart1</ViewId>" + kelString(kRect) + children + "</Chart>");
    }
    // Gives null for an unknown name and also for a series that is not a line or scatter kind,
    // since the cast accepts a null pointer.
    static QXYSeries* xy(Chart* c, const char* name) { return qobject_cast<QXYSeries*>(c->findSeries(name)); }
};

// Settings come as {key:value} blocks. Each block stands alone: an unknown key, an unknown theme
// or an unreadable number costs that block and leaves the others in force.
TEST_F(ChartTest, ChartKeysSetTitleLegendThemeAndMargins)
{
    Chart* c = chart("<Configuration>{title:Population}{showlegend:no}{theme:ChartThemeDark}</Configuration>");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isType("ChartType"));
    EXPECT_EQ(kelViewable::findViewable("chart1"), c);
    EXPECT_EQ(c->chart()->title(), "Population");
    EXPECT_FALSE(c->chart()->legend()->isVisible());
    EXPECT_EQ(c->chart()->theme(), QChart::ChartThemeDark);

    EXPECT_TRUE(c->configureChart("{TITLE:x}{theme:NoSuchTheme}{nosuchkey:1}"));
    EXPECT_EQ(c->chart()->title(), "x") << "chart keys are lower-cased";
    EXPECT_EQ(c->chart()->theme(), QChart::ChartThemeDark) << "an unknown theme changes nothing";

    const QMargins before = c->chart()->margins();
    c->configureChart("{margins:10,20}");
    EXPECT_EQ(c->chart()->margins(), before) << "two numbers are no margins";
    c->configureChart("{margins:10,20,30,40}");
    EXPECT_EQ(c->chart()->margins(), QMargins(10, 20, 30, 40));

    WarningCapture log;
    // The first margin, 1, is readable and the second is not. The margins must stay as they were
    // as a whole, not change on one side.
    c->configureChart("{margins:1,x,3,4}{title:T}");
    EXPECT_EQ(c->chart()->title(), "T") << "the other blocks still apply";
    EXPECT_EQ(c->chart()->margins(), QMargins(10, 20, 30, 40)) << "the refused block changes nothing";
    const std::vector<QString> refused = log.linesWith("setting '");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0], "Chart setting 'margins' ignored: Unable to convert string to long:x");
}

TEST_F(ChartTest, AxesShowOnlyWithAnAlignmentAndReadTheirTypeKeys)
{
    // The axis has a title and a range but no alignment, so it is neither shown nor found by its
    // title.
    Chart* hidden = chart("<ValueAxis>{title:Time}{min:0}{max:100}</ValueAxis>");
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->chart()->axes().isEmpty()) << "no alignment: the axis is not shown";
    EXPECT_EQ(hidden->findAxis("Time"), nullptr);
    // Frees the id "chart1" for the chart built next.
    delete hidden;

    Chart* c = chart("<ValueAxis>{title:Time}{min:0}{max:100}{alignment:bottom}{gridWidth:3}</ValueAxis>"
                     "<CategoryAxis>{Alignment:Left}{categories:low,10;medium, high,20}{startValue:2}</CategoryAxis>"
                     "<NoSuchAxis>{alignment:top}</NoSuchAxis>");
    ASSERT_TRUE(c);
    auto* time = qobject_cast<QValueAxis*>(c->findAxis("Time"));
    ASSERT_TRUE(time);
    EXPECT_EQ(c->chart()->axes(Qt::Horizontal), QList<QAbstractAxis*>{time});
    EXPECT_EQ(time->alignment(), Qt::AlignBottom);
    EXPECT_EQ(time->min(), 0.0);
    EXPECT_EQ(time->max(), 100.0);
    EXPECT_EQ(time->gridLinePen().width(), 3) << "gridwidth matches once lower-cased";
    EXPECT_TRUE(time->isGridLineVisible());

    // The category axis has no title to find it by, so it is taken from the list of vertical axes.
    const QList<QAbstractAxis*> vertical = c->chart()->axes(Qt::Vertical);
    ASSERT_EQ(vertical.size(), 1);
    auto* categories = qobject_cast<QCategoryAxis*>(vertical[0]);
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->alignment(), Qt::AlignLeft);
    // A category ends at its last comma: "medium, high,20" is the label "medium, high" with the
    // end value 20, so a label may itself hold commas.
    EXPECT_EQ(categories->categoriesLabels(), (QStringList{"low", "medium, high"}));
    EXPECT_EQ(categories->endValue("low"), 10.0);
    EXPECT_EQ(categories->endValue("medium, high"), 20.0);
    EXPECT_EQ(categories->startValue("low"), 2.0) << "the start of the first category";
    EXPECT_EQ(c->chart()->axes().size(), 2) << "an unknown axis kind adds nothing";
}

// Elements are handled in document order, so a series can attach to an axis only if that axis
// stands before it. The two line series name the same axis from either side of it.
TEST_F(ChartTest, SeriesAttachOnlyToEarlierAxesAndTakeTheirData)
{
    Chart* c = chart("<LineSeries>{name:Early}{axisX:Time}</LineSeries>"
                     "<ValueAxis>{alignment:bottom}{title:Time}</ValueAxis>"
                     "<LineSeries>{name:Late}{axisX:Time}{lineWidth:5}</LineSeries>"
                     "<PolarChartSeries>{name:Polar}</PolarChartSeries>"
                     "<BoxPlotSeries>{name:Box}{data:1,2,3,4,5;1,2,3}</BoxPlotSeries>");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->findSeries("Early")->attachedAxes().isEmpty()) << "the axis came later";
    EXPECT_EQ(c->findSeries("Late")->attachedAxes(), QList<QAbstractAxis*>{c->findAxis("Time")});
    EXPECT_EQ(xy(c, "Late")->pen().width(), 5);
    EXPECT_EQ(c->findSeries("Polar"), nullptr);
    EXPECT_EQ(c->chart()->series().size(), 3) << "an unknown series kind adds nothing";

    auto* box = qobject_cast<QBoxPlotSeries*>(c->findSeries("Box"));
    ASSERT_TRUE(box);
    ASSERT_EQ(box->count(), 1) << "only the group of five values is a box";
    // A box takes its five values as lower extreme, lower quartile, median, upper quartile and
    // upper extreme, so the median of 1 to 5 is the third value, 3.
    EXPECT_EQ(box->boxSets()[0]->at(QBoxSet::Median), 3.0);

    QXYSeries* line = xy(c, "Early");
    // By default the first list holds the x values and the second the y values: 1,2,3;4,5,6 gives
    // (1,4), (2,5) and (3,6).
    EXPECT_TRUE(c->configureSeries(line, "{data:1,2,3;4,5,6}"));
    EXPECT_EQ(line->points(), (QList<QPointF>{{1, 4}, {2, 5}, {3, 6}}));
    // With format=paired each group is one point instead, so three groups are added to the three
    // points already there, and the last is (11,12).
    EXPECT_TRUE(c->configureSeries(line, "{appendData:(format=paired)7,8;9,10;11,12}"));
    EXPECT_EQ(line->count(), 6);
    EXPECT_EQ(line->at(5), QPointF(11, 12));
    // Plain data replaces the points, so a list of x values without y values empties the series
    // and does not leave the old six.
    EXPECT_TRUE(c->configureSeries(line, "{data:1,2,3}"));
    EXPECT_EQ(line->count(), 0) << "one list gives no points";
    EXPECT_FALSE(c->configureSeries(line, "no blocks"));
}

TEST_F(ChartTest, ScatterMarkersFollowKeysAndDataAttributes)
{
    Chart* c = chart("<ScatterSeries>{name:Dots}{markerShape:Circle}</ScatterSeries>");
    ASSERT_TRUE(c);
    auto* dots = qobject_cast<QScatterSeries*>(c->findSeries("Dots"));
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->markerShape(), QScatterSeries::MarkerShapeCircle);
    c->configureSeries(dots, "{markerShape:square}");
    EXPECT_EQ(dots->markerShape(), QScatterSeries::MarkerShapeRectangle);
    // Attributes in front of the data set the series too. The short form "Circ" is accepted, and
    // the size 7.9 is cut to 7, not rounded to 8.
    c->configureSeries(dots, "{data:(markerShape=Circ)(markerSize=7.9)1,2;3,4}");
    EXPECT_EQ(dots->markerShape(), QScatterSeries::MarkerShapeCircle);
    EXPECT_EQ(dots->markerSize(), 7.0);
    // The text read back starts with the attributes as they were given, 7.9 included, and then
    // states what the series really uses, such as the size 7. No colour was set, so it is the
    // series' own: 0.0980392 is 25 / 255.
    EXPECT_EQ(c->getSeriesData("Dots", ""),
              "(markerShape=Circ)(markerSize=7.9)(color=0.0980392,0.0980392,0.0980392,1) "
              "(markerShape=circle) (markerSize=7) 1,2; 3,4");
}

// A series is also a data holder under its own name. Reading the holder gives the same text as
// getSeriesData, and writing data text to it changes the series.
TEST_F(ChartTest, SeriesReadBackAsDataTextAndTakeDataThroughTheirHolders)
{
    Chart* c = chart("<LineSeries>{name:Red}{color:1,0,0,1}{data:1,2;4,5}</LineSeries>"
                     "<BarSeries>{name:Bars}{color:0,0,1}{data:(label=a)1,2;(label=b)(tag=t)3,4}</BarSeries>"
                     "<PieSeries>{name:Pie}{data:x,1;y,2.5}</PieSeries>"
                     "<BoxPlotSeries>{name:Box}{data:(n=1)1,2,3,4,5}</BoxPlotSeries>"
                     "<AreaSeries>{name:Area}{upperSeries:Red}</AreaSeries>");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getSeriesData("Red", ""), "(color=1,0,0,1) 1,2; 4,5");
    // The colour was given without alpha and reads back with 1 added. Each bar set carries its own
    // attributes as well as the colour.
    EXPECT_EQ(c->getSeriesData("Bars", ""),
              "(label=a) (color=0,0,1,1) 1,2; (tag=t)(label=b) (color=0,0,1,1) 3,4");
    EXPECT_EQ(c->getSeriesData("Pie", ""), "x,1; y,2.5");
    EXPECT_EQ(c->getSeriesData("Box", ""), "(n=1)1,2,3,4,5");
    // An area has no data of its own to read back, so it gives the same empty text as a name that
    // is not in the chart.
    EXPECT_EQ(c->getSeriesData("Area", ""), "");
    EXPECT_EQ(c->getSeriesData("Nobody", ""), "");
    EXPECT_EQ(c->getSeriesData("Bars", "b"), "(color=0,0,1,1) (label=b) (tag=t) 3,4");

    EXPECT_EQ(kelDataHolder::getDataHolderValue("Red"), "(color=1,0,0,1) 1,2; 4,5");
    // The index counts lists from 1, not points. In 1,2;4,5 the second list holds the y values, so
    // the holder then reads "4,5" and not the second point, (2,5).
    EXPECT_EQ(nuvelo::ChartDataOwner::selectData("Red", "INDEX:2"), 0);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("Red"), "4,5");
    // The selection stays with the name between reads, so it is set to empty before the test
    // writes through the holder.
    nuvelo::ChartDataOwner::selectData("Red", "");

    // The pointer is taken once and kept over the renaming below, so the second write reaches the
    // same holder although the series has a new name.
    kelDataHolder* holder = kelDataHolder::getDataHolder("Red");
    ASSERT_TRUE(holder);
    holder->setData("(color=0,1,0)7,8,9;1,2,3");
    EXPECT_EQ(xy(c, "Red")->count(), 3);
    EXPECT_EQ(xy(c, "Red")->color(), QColor(0, 255, 0));

    c->configureSeries(c->findSeries("Red"), "{name:Renamed}");
    holder->setData("1,2;3,4");
    EXPECT_EQ(xy(c, "Renamed")->count(), 3) << "the info no longer finds its renamed series";
}

TEST_F(ChartTest, ExportDataGivesTheNamedSeries)
{
    Chart* c = chart("<LineSeries>{name:Red}{color:1,0,0,1}{data:1,2;4,5}</LineSeries>");
    ASSERT_TRUE(c);
    EXPECT_EQ(nuvelo::ChartDataExport::exportData("", "chart1", "", "CLIPBOARD", "Red"), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "(color=1,0,0,1) 1,2; 4,5");
    // An empty destination also means the clipboard. An unknown series is not reported as an
    // error: the result is 0, and empty text replaces what was there.
    EXPECT_EQ(nuvelo::ChartDataExport::exportData("", "chart1", "", "", "Blue"), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

TEST_F(ChartTest, AnAreaWithoutBoundariesDrawsNothing)
{
    // The first area names no boundaries, and the second names two that do not exist. Both are
    // still added to the chart and must get through drawing without a line to follow.
    Chart* c = chart("<AreaSeries>{name:Empty}{color:0,1,0}</AreaSeries>"
                     "<AreaSeries>{name:Lower}{lowerSeries:Nobody}{upperSeries:Nobody}</AreaSeries>");
    ASSERT_TRUE(c);
    host->show();
    settle();
    const QImage picture = pictureOf(*c);
    EXPECT_EQ(c->chart()->series().size(), 2);
    // The rectangle is 400 by 300, so this is the centre of the chart, where a filled area would
    // show the green set above.
    EXPECT_NE(pixel(picture, 200, 150), QColor(0, 255, 0));
}

TEST_F(ChartTest, BadBlocksAreLoggedAndTheSeriesKeepsWhatItHad)
{
    Chart* c = chart("<LineSeries>{name:L}{color:1,0,0}{data:1;2}</LineSeries>");
    ASSERT_TRUE(c);
    WarningCapture log;
    // The colour fails at its second number and the series stays red, while the opacity in the
    // next block is still applied.
    c->configureSeries(c->findSeries("L"), "{color:1,zero,0}{opacity:0.5}{unknown:3}");
    c->configureChart("{backgroundColor:1,x,1}{title:Kept}");
    EXPECT_EQ(log.linesWith("Chart setting 'backgroundColor' ignored").size(), 1u);
    EXPECT_EQ(c->chart()->title(), "Kept");
    EXPECT_EQ(log.linesWith("Chart setting 'color' ignored").size(), 1u) << "one line for the block";
    EXPECT_EQ(xy(c, "L")->color(), QColor(255, 0, 0));
    EXPECT_EQ(c->findSeries("L")->opacity(), 0.5);
}

// One call does several jobs, depending on its target and flags: it replaces a series, sets up an
// axis or the chart, adds a series, or removes one. The steps build on each other, so their order
// matters.
TEST_F(ChartTest, ConfigureChartReplacesAddsAndConfigures)
{
    Chart* c = chart("<ValueAxis>{alignment:left}{title:Count}</ValueAxis>"
                     "<LineSeries>{name:Births}{data:1,2;3,4}</LineSeries>");
    ASSERT_TRUE(c);
    // The target exists but is a line series, and the call asks for a scatter series. A new object
    // takes its place, so earlier pointers to the series must not be used and it is looked up
    // again.
    EXPECT_EQ(Chart::configureChartAction("chart1", "Births", "{name:Births}{data:5,6,7;1,2,3}", "ScatterSeries", false), 0);
    ASSERT_EQ(c->chart()->series().size(), 1);
    auto* births = qobject_cast<QScatterSeries*>(c->findSeries("Births"));
    ASSERT_TRUE(births) << "the line series is replaced by a scatter series of that name";
    EXPECT_EQ(births->count(), 3);
    // The old and new series share a name, and one name leads to one holder. The old info has to
    // give it up, or reads of "Births" would miss the new data.
    EXPECT_EQ(kelDataHolder::getDataHolder("Births"), c->getSeriesInfo(births))
        << "the new series' info holds the name";

    EXPECT_EQ(Chart::configureChartAction("chart1", "Count", "{min:2}{max:9}", "", false), 0);
    EXPECT_EQ(qobject_cast<QValueAxis*>(c->findAxis("Count"))->max(), 9.0);
    // With no target, the same blocks go to the chart and to a new series: the title is taken by
    // the chart, the name by the line series.
    EXPECT_EQ(Chart::configureChartAction("chart1", "", "{title:Added}{name:Extra}", "LineSeries", false), 0);
    EXPECT_EQ(c->chart()->title(), "Added") << "an empty target configures the chart";
    EXPECT_TRUE(c->findSeries("Extra"));
    EXPECT_EQ(Chart::configureChartAction("chart1", "chart1", "{title:Own}", "", false), 0);
    EXPECT_EQ(c->chart()->title(), "Own");
    // The last argument asks for removal; no blocks or kind are needed then. The same flag removes
    // an axis further down.
    EXPECT_EQ(Chart::configureChartAction("chart1", "Extra", "", "", true), 0);
    EXPECT_EQ(c->findSeries("Extra"), nullptr);
    EXPECT_EQ(kelDataHolder::getDataHolder("Extra"), nullptr) << "the removed series' info left the registry";
    EXPECT_EQ(Chart::configureChartAction("chart1", "Count", "", "", true), 0);
    EXPECT_EQ(c->findAxis("Count"), nullptr);

    // An unknown series kind is an error and gives 1, while an unknown chart in the next call
    // gives 0 and leaves this chart's title alone.
    EXPECT_EQ(Chart::configureChartAction("chart1", "", "", "RadarSeries", false), 1);
    EXPECT_EQ(Chart::configureChartAction("nochart", "", "{title:No}", "LineSeries", false), 0);
    EXPECT_EQ(c->chart()->title(), "Own");
}

TEST_F(ChartTest, TheLineIsDrawnInItsColourBetweenItsPoints)
{
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromFile(kelTest::dataPath("/charts/two_axes_line.xml")));
    ASSERT_TRUE(element);
    auto* c = dynamic_cast<Chart*>(
        nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance()).createView(element.get()));
    ASSERT_TRUE(c);
    host->show();
    // The chart must be shown and laid out before the picture is taken, since the sampled pixels
    // are worked out from its final geometry.
    settle();
    const QImage picture = pictureOf(*c);
    picture.save(kelTest::picturePath("chart.png"));
    QAbstractSeries* series = c->findSeries("Line");
    ASSERT_TRUE(series);
    // The mapping below goes through the series' axes, so both must be attached before a data
    // point can be turned into the right pixel.
    ASSERT_EQ(series->attachedAxes().size(), 2);
    const auto at = [&](double x, double y) {
        // Goes from data values to a position in the chart, and from there to a pixel of the view,
        // so the test does not depend on the margins or the size of the plot area.
        const QPoint p = c->mapFromScene(c->chart()->mapToPosition(QPointF(x, y), series));
        return pixel(picture, p.x(), p.y());
    };
    // The points lie on the segment that rises by 1 for each 1 in x: t = 0.5 is (1.5, 4.5). The
    // ends are left out.
    for (double t : {0.25, 0.5, 0.75}) {
        const QColor on = at(1 + t, 4 + t);
        EXPECT_GT(on.red(), 200) << t;
        EXPECT_LT(on.green(), 60) << t;
        EXPECT_LT(on.blue(), 60) << t;
    }
    // At x = 1.5 the line is at 4.5, so this point is a whole unit above it.
    const QColor off = at(1.5, 5.5);
    EXPECT_FALSE(off.red() > 200 && off.green() < 60) << "away from the segment is no line";
}

} // namespace
