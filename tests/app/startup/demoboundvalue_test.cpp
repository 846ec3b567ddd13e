// The demo lab with a model rule whose function reads the rabbits' birth
// chance by id ("Set Float Parameter With Function", its role "s" bound by
// "ValueId" to RabbitBirthChance, a = 0 and b = 0.25, so that its value is
// the birth chance plus 0.25), writing into a value the lab's graph plots.
// A student steps the lab five times, presses a button that removes the
// rabbits' behaviour rule (the real action path), and steps ten times more:
// the program goes on, and the graph shows the function's value falling from
// 0.37 to 0.25, the value with its role unbound (read as 0).
#include "demoprogram.h"

#include <gtest/gtest.h>

#include <functional>

namespace demo {
namespace {

const char* const kShownRules =
    "<ModelRule><RuleName>Set Float Parameter With Function</RuleName><Nickname>Shown</Nickname>"
    "<Function><Type>exp</Type><Id>Shown curve</Id>"
    "<Role><RoleName>a</RoleName><Value>0</Value></Role>"
    "<Role><RoleName>b</RoleName><Value>0.25</Value></Role>"
    "<Role><RoleName>s</RoleName><ValueId>RabbitBirthChance</ValueId></Role></Function>"
    "<UseFunction><UseName>Function</UseName><FunctionID>Shown curve</FunctionID></UseFunction>"
    "<Parameter><ParameterName>Parameter id</ParameterName><ParameterValue>ShownValue</ParameterValue>"
    "</Parameter></ModelRule>"
    "<ModelRule><RuleName>Transplant</RuleName><Nickname>Shown value</Nickname>"
    "<Parameter><ParameterName>Number of individuals</ParameterName><ParameterValue>0</ParameterValue>"
    "<ParameterID>ShownValue</ParameterID></Parameter></ModelRule>";

// The graph plots the shown value against time, 0 to 20 steps, 0 to 1.
const char* const kShownGraph =
    "<PlotBounds><MinX>0</MinX><MaxX>20</MaxX><MinY>0</MinY><MaxY>1</MaxY></PlotBounds>"
    "<PlotBorders><Left>50</Left><Right>15</Right><Top>15</Top><Bottom>30</Bottom></PlotBorders>"
    "<LineRenderer><Type>axes</Type><RendererId>axes</RendererId></LineRenderer>"
    "<ScatterStatGraphRenderer><RendererId>shown</RendererId>"
    "<Color><R>0</R><G>0</G><B>1</B></Color><Scatter.ConnectPoints>true</Scatter.ConnectPoints>"
    "<Stat><StatisticID>CURRENT_TIME</StatisticID></Stat>"
    "<Stat><StatisticID>PARAMETER_VALUE</StatisticID><ParameterID>ShownValue</ParameterID></Stat>"
    "</ScatterStatGraphRenderer>";

const QRgb kShownLine = qRgb(0, 0, 255);

bool rewrite(const QString& path, const std::function<void(QString&)>& change)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QString before = text;
    change(text);
    if (text == before || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) > 0;
}

TEST(DemoBoundValue, ARuleRemovedWhileItsValueIsBoundByIdLeavesTheFunctionUnbound)
{
    DemoProgram demo;
    const QString lab = demo.root() + "/labs/meadow/Meadow/";
    ASSERT_TRUE(rewrite(lab + "model.xml", [](QString& t) {
        t.replace("</FenwoldModel>", QString(kShownRules) + "</FenwoldModel>");
    }));
    ASSERT_TRUE(rewrite(lab + "interface.xml", [](QString& t) {
        t.replace("<PushAction>action=runsimulation*mode=reset</PushAction>\n   </Button>",
                  "<PushAction>action=runsimulation*mode=reset</PushAction>\n   </Button>"
                  "<Button><ViewId>removeButton</ViewId><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                  "<Width>80</Width><Height>40</Height></ScreenRect><Text>Remove</Text>"
                  "<PushAction>action=removebehaviorrule*speciesname=Rabbit</PushAction></Button>");
        const int from = t.indexOf("<PlotBounds>");
        const int to = t.indexOf("</Graph>");
        t.replace(from, to - from, kShownGraph);
    }));

    LabWindow window;
    ASSERT_TRUE(openLab(demo, window));
    ASSERT_GE(window.buttons.size(), 5u);
    const QPoint step = window.buttons[2], remove = window.buttons[4];
    // The plot inside the graph's borders: x 0..20 over its width, y 0..1
    // over its height.
    const QRect plot(520 + 50, window.menuBar + 70 + 15, 470 - 65, 320 - 45);
    const auto columnOf = [&](double t) { return plot.left() + int(t * plot.width() / 20.0 + 0.5); };
    const auto rowOf = [&](double v) { return plot.bottom() - int(v * plot.height() + 0.5); };
    // The line reaches step t once the graph shows blue in its column.
    const auto reached = [&](int t) {
        return [&, t](const QImage& shot) {
            return !shot.isNull() && pixelsNear(shot, QRect(columnOf(t) - 1, plot.top(), 3, plot.height()),
                                                kShownLine) > 0;
        };
    };
    for (int t = 1; t <= 5; ++t) {
        ASSERT_TRUE(demo.click(window.id, step));
        ASSERT_TRUE(reached(t)(demo.screenshotOnce(window.id, "stepping.png", 20000, reached(t))))
            << "step " << t << " did not show";
    }
    ASSERT_TRUE(demo.click(window.id, remove));
    for (int t = 6; t <= 15; ++t) {
        ASSERT_TRUE(demo.click(window.id, step));
        // A window that went (the program ended) gives no picture at all.
        const QImage shot = demo.screenshotOnce(window.id, "after.png", 20000, [&](const QImage& s) {
            return s.isNull() || reached(t)(s);
        });
        ASSERT_FALSE(shot.isNull()) << "the lab window went at step " << t;
        ASSERT_TRUE(demo.isRunning()) << "the program ended at step " << t;
        ASSERT_TRUE(reached(t)(shot)) << "step " << t << " did not show";
    }
    const QImage shot = settledShot(demo, window.id, "bound.png", plot);
    // While the rule was there the value was its birth chance, 0.12, plus
    // 0.25; from the first step after the removal the role reads 0.
    const auto band = [&](double v, int fromStep, int toStep) {
        return QRect(columnOf(fromStep), rowOf(v) - 3, columnOf(toStep) - columnOf(fromStep), 7);
    };
    EXPECT_GT(pixelsNear(shot, band(0.37, 1, 5), kShownLine), 40) << "no line at 0.37 before the removal";
    EXPECT_GT(pixelsNear(shot, band(0.25, 7, 15), kShownLine), 100) << "no line at 0.25 after it";
    EXPECT_EQ(pixelsNear(shot, band(0.37, 7, 15), kShownLine), 0) << "the value stayed after the removal";
    ASSERT_TRUE(demo.close(window.id));
    EXPECT_EQ(demo.waitForExit(), 0);
}

} // namespace
} // namespace demo
