// Damaged copies of the demo lab, each started as the program it is: the
// author's mistake (a missing model file, a malformed interface file, a
// misspelt view, rule or parameter) must be named in what the program says,
// file and element, and then the program either shows a usable window or
// ends by itself within 10 s; it never crashes and never idles without a
// window.
#include "demoprogram.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

struct DamagedCopy
{
    const char* name;
    const char* file;      // below labs/meadow/Meadow
    const char* from;      // the text replaced everywhere (null: the file is removed)
    const char* to;
    QStringList said;      // texts the program's alerts hold (none: no alert)
    bool window;           // a usable window follows; otherwise an exit
};

void PrintTo(const DamagedCopy& damage, std::ostream* out) { *out << damage.name; }

class DemoDamaged : public ::testing::TestWithParam<DamagedCopy>
{
};

// The titles of the program's alert boxes.
const char* const kDamagedAlertTitles = "^(Error|Alert|Interface Error|Site not defined)$";

TEST_P(DemoDamaged, IsNamedAndLeavesAWindowOrAnExit)
{
    const DamagedCopy& c = GetParam();
    DemoProgram demo;
    const QString path = QString("labs/meadow/Meadow/") + c.file;
    if (!c.from) {
        ASSERT_TRUE(QFile::remove(demo.root() + "/" + path));
    } else {
        ASSERT_TRUE(demo.replaceIn(path, c.from, c.to));
    }
    demo.start();

    // Each alert box is answered as the user would; then the lab window
    // shows, or the program ends.
    QString window;
    QElapsedTimer clock;
    clock.start();
    qint64 lastAlert = 0;
    int alerts = 0;
    while (clock.elapsed() < 40000 && demo.isRunning()) {
        const QString box = demo.findWindow(kDamagedAlertTitles, 300, true);
        if (!box.isEmpty()) {
            ++alerts;
            lastAlert = clock.elapsed();
            QThread::msleep(300);
            EXPECT_TRUE(demo.close(box));
            continue;
        }
        window = demo.findWindow("Meadow", 300, true);
        if (!window.isEmpty())
            break;
        if (alerts > 0 && clock.elapsed() - lastAlert > 10000)
            break; // the last alert closed 10 s ago: neither window nor exit
    }
    const QString said = demo.output();
    for (const QString& text : c.said)
        EXPECT_TRUE(said.contains(text)) << "not said: " << text.toStdString() << "\nsaid:\n"
                                         << said.toStdString();
    // Content the program mends (a count cut to its bound) says so in its
    // log, not in an alert box.
    if (!c.said.isEmpty())
        EXPECT_GT(alerts, 0) << "no alert box opened";
    else
        EXPECT_EQ(alerts, 0) << "an alert box opened";

    if (c.window) {
        ASSERT_FALSE(window.isEmpty()) << "no lab window after the alerts";
        // Usable: it paints (within fifteen seconds on a loaded machine), and
        // it closes as usual.
        const auto panelPixels = [](const QImage& shot) {
            return shot.isNull() ? 0 : pixelsNear(shot, QRect(0, 0, shot.width(), shot.height()), qRgb(237, 242, 230));
        };
        const QImage shot = demo.screenshotOnce(window, "window.png", 15000,
                                                [&](const QImage& s) { return panelPixels(s) > 10000; });
        ASSERT_FALSE(shot.isNull());
        EXPECT_GT(panelPixels(shot), 10000) << "the lab's panel did not paint";
        ASSERT_TRUE(demo.close(window));
        EXPECT_EQ(demo.waitForExit(), 0);
    } else {
        EXPECT_TRUE(window.isEmpty());
        const int code = demo.waitForExit(std::max<qint64>(1000, 10000 - (clock.elapsed() - lastAlert)));
        EXPECT_NE(code, -1) << "the program idled without a window";
        EXPECT_NE(code, -2) << "the program crashed";
        EXPECT_NE(code, 0) << "a lab that did not load ended as if all went well";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Content, DemoDamaged,
    ::testing::Values(
        DamagedCopy{"missingModel", "model.xml", nullptr, nullptr,
               {"/labs/meadow/Meadow/model.xml", "Model element 'Meadow'", "does not exist"}, true},
        DamagedCopy{"malformedInterface", "interface.xml", "</MainPanel>", "",
               {"/labs/meadow/Meadow/interface.xml", "Mismatched XML tags 'MainPanel' and 'Interface'"}, false},
        DamagedCopy{"unknownView", "interface.xml", "Graph>", "Grap>",
               {"Interface element 'Grap' (ViewId 'populations') is not a view kind"}, true},
        DamagedCopy{"ruleTypo", "model.xml", "<RuleName>Random Movement</RuleName>",
               "<RuleName>Random Movment</RuleName>",
               {"/labs/meadow/Meadow/model.xml:\n",
                "Behavior Rule 'Random Movment' is not a known rule. [species 'Rabbit']\n"}, true},
        DamagedCopy{"parameterTypo", "model.xml", "<ParameterName>Speed</ParameterName>",
               "<ParameterName>Sped</ParameterName>",
               {"/labs/meadow/Meadow/model.xml:\n",
                "Parameter name not recognized: Sped [rule 'Random Movement', species 'Rabbit']\n"}, true},
        // Rows times columns past what Qt can allocate: the table is cut to
        // the cells a table holds (which the log says) and the lab shows.
        DamagedCopy{"tableTooLarge", "interface.xml", "</MainPanel>",
               "<Table><ViewId>big</ViewId><Configuration>{rows:20000000}{columns:100}</Configuration>"
               "<ScreenRect><MinX>0</MinX><MinY>600</MinY><Width>200</Width><Height>100</Height></ScreenRect>"
               "</Table></MainPanel>",
               {}, true}),
    [](const ::testing::TestParamInfo<DamagedCopy>& info) { return std::string(info.param.name); });

} // namespace
} // namespace demo
