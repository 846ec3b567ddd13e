// Damaged copies of the demo lab, each started as the program it is: the
// author's mistake (a start-up lab that is not there, an experiment list,
// interface list, interface, model, image or page missing or malformed, a
// misspelt view, rule or parameter) must be named in what the program says,
// file and reason, in exactly one alert box; and then the program either
// shows a usable window or ends by itself within 10 s; it never crashes and
// never idles without a window.
#include "demoprogram.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// One change to the copy, to a file below its root: `from` replaced by `to`
// everywhere; with no `from`, the file removed, or moved to `to` when given.
struct Edit
{
    const char* file;
    const char* from;
    const char* to;
    const char* written = nullptr; // the file is written with this text
};

struct DamagedCopy
{
    const char* name;
    std::vector<Edit> edits;
    QStringList said;      // texts the one alert holds (none: no alert)
    bool window;           // a usable window follows; otherwise an exit
    bool noModel = false;  // the lab's model did not load: the clock is blank
};

void PrintTo(const DamagedCopy& damage, std::ostream* out) { *out << damage.name; }

class DemoDamaged : public ::testing::TestWithParam<DamagedCopy>
{
};

bool apply(DemoProgram& demo, const Edit& edit)
{
    const QString path = demo.root() + "/" + edit.file;
    if (edit.written) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(edit.written) == qint64(qstrlen(edit.written));
    }
    if (edit.from)
        return demo.replaceIn(edit.file, edit.from, edit.to);
    if (edit.to)
        return QFile::rename(path, demo.root() + "/" + edit.to);
    return QFile::remove(path);
}

TEST_P(DemoDamaged, IsNamedAndLeavesAWindowOrAnExit)
{
    const DamagedCopy& c = GetParam();
    DemoProgram demo;
    for (const Edit& edit : c.edits)
        ASSERT_TRUE(apply(demo, edit)) << edit.file;
    demo.start();

    // Each alert box is answered as the user would; then the lab window
    // shows (an alert may follow it: a page is asked for once it is up), or
    // the program ends.
    QString window;
    QElapsedTimer clock;
    clock.start();
    qint64 lastAlert = 0;
    int alerts = 0;
    while (clock.elapsed() < 40000 && demo.isRunning()) {
        const QString box = demo.findAlert(300);
        if (!box.isEmpty()) {
            ++alerts;
            lastAlert = clock.elapsed();
            QThread::msleep(300);
            EXPECT_TRUE(demo.close(box));
            continue;
        }
        if (window.isEmpty())
            window = demo.findWindow("Meadow", 300, true);
        if (!window.isEmpty() && (c.said.isEmpty() || alerts > 0))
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
    EXPECT_EQ(alerts, c.said.isEmpty() ? 0 : 1) << "alert boxes opened";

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
        // The clock's number, right of its caption, in the row of controls
        // below the menu bar: the step (0) when the model loaded, nothing
        // when it did not.
        const int menuBar = shot.height() - 700;
        const QRect number(920, menuBar + 10, 75, 40);
        int ink = 0;
        for (int y = number.top(); y <= number.bottom(); ++y)
            for (int x = number.left(); x <= number.right(); ++x)
                ink += isText(shot.pixel(x, y));
        if (c.noModel)
            EXPECT_EQ(ink, 0) << "the clock shows a time without a model";
        else
            EXPECT_GT(ink, 0) << "the clock shows no time";
        // No second alert for the same fault came up meanwhile.
        EXPECT_TRUE(demo.findAlert(500).isEmpty()) << "a second alert box opened";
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
        DamagedCopy{"missingStartupLab", {{"labs/kelProps.xml", "<Value>meadow</Value>", "<Value>nosuchlab</Value>"}},
                    {"The start-up lab nosuchlab (setting startup.lab) cannot be opened: the folder ",
                     "/labs/nosuchlab does not exist."}, false},
        // The start-up lab's own file: its list of experiments.
        DamagedCopy{"malformedStartupLab", {{"labs/meadow/exps.xml", "</Exps>", ""}},
                    {"/labs/meadow/exps.xml cannot be read: Malformed XML structure at the end of the file (line 1)"},
                    false},
        // Without the list the interface is looked for in the usual places;
        // one it is not in is said with every place looked at.
        DamagedCopy{"missingInterfaceList",
                    {{"labs/meadow/Meadow/interface_files.xml", nullptr, nullptr},
                     {"labs/meadow/Meadow/interface.xml", nullptr, "labs/meadow/Meadow/meadow-ui.xml"}},
                    {"no interface files found", "Looked for interface_files.xml in ",
                     "/labs/meadow/Meadow and ", "/labs/meadow/Meadow/interface.xml."}, false},
        // The experiment's interface.xml is the last of the usual places.
        DamagedCopy{"malformedInterfaceList", {{"labs/meadow/Meadow/interface_files.xml", "</Files>", ""}},
                    {"Error loading file: ",
                     "/labs/meadow/Meadow/interface_files.xml: Malformed XML structure at the end of the file"},
                    true},
        DamagedCopy{"missingInterface", {{"labs/meadow/Meadow/interface.xml", nullptr, nullptr}},
                    {"/labs/meadow/Meadow/interface.xml listed in ",
                     "/labs/meadow/Meadow/interface_files.xml does not exist."}, false},
        DamagedCopy{"malformedInterface", {{"labs/meadow/Meadow/interface.xml", "</MainPanel>", ""}},
               {"/labs/meadow/Meadow/interface.xml", "Mismatched XML tags 'MainPanel' and 'Interface'"}, false},
        DamagedCopy{"missingModel", {{"labs/meadow/Meadow/model.xml", nullptr, nullptr}},
               {"/labs/meadow/Meadow/model.xml", "Model element 'Meadow'", "does not exist"}, true, true},
        DamagedCopy{"malformedModel", {{"labs/meadow/Meadow/model.xml", "</Species>", ""}},
                    {"/labs/meadow/Meadow/model.xml:\n",
                     "Model xml file is malformed: Mismatched XML tags 'Species' and 'FenwoldModel' "
                     "at line "}, true, true},
        DamagedCopy{"missingImage", {{"labs/meadow/images/Rabbit_0.png", nullptr, nullptr}},
                    {"/labs/meadow/images/Rabbit_0.png of the lab image 'Rabbit_0' does not exist",
                     "the species Rabbit is drawn with it"}, true},
        DamagedCopy{"missingSound",
                    {{"labs/kelProps.xml", "<Name>sound.off</Name><Value>true</Value>",
                      "<Name>sound.off</Name><Value>false</Value>"},
                     {"labs/meadow/Meadow/interface.xml", " <LabImages>",
                      " <LabSounds><Sound><Name>Pop</Name><File>pop.wav</File></Sound></LabSounds>\n <LabImages>"}},
                    {"The sound file pop.wav of the lab sound 'Pop' is in none of the sound folders (",
                     "/labs/meadow/Meadow/sounds"}, true},
        DamagedCopy{"misspeltLandscapeModel", {{"labs/meadow/Meadow/interface.xml", "<ViewId>meadow</ViewId>\n   <ModelId>Meadow</ModelId>",
                      "<ViewId>meadow</ViewId>\n   <ModelId>Medow</ModelId>"}},
                    {"The landscape 'meadow' names the model 'Medow', which this lab does not have; its sites (Meadow) "
                     "cannot be shown."}, true},
        DamagedCopy{"malformedSharedCombo",
                    {{"labs/common/PccCombo.xml", nullptr, nullptr, "<ComboActions><ComboAction><Id>x</Id>"}},
                    {"The shared combo file ", "/labs/common/PccCombo.xml cannot be read: ",
                     "its combo actions are missing."}, true},
        DamagedCopy{"missingPage", {{"labs/meadow/instructions/meadow.html", nullptr, nullptr}},
                    {"/labs/meadow/instructions/meadow.html for the view 'instructions' does not exist."}, true},
        DamagedCopy{"malformedScenes", {{"labs/meadow/scenes.xml", "</Scenes>", ""}},
                    {"The scenes file ", "/labs/meadow/scenes.xml cannot be read: Malformed XML structure"}, true},
        DamagedCopy{"unknownView", {{"labs/meadow/Meadow/interface.xml", "Graph>", "Grap>"}},
               {"Interface element 'Grap' (ViewId 'populations') is not a view kind"}, true},
        DamagedCopy{"ruleTypo", {{"labs/meadow/Meadow/model.xml", "<RuleName>Random Movement</RuleName>",
                                  "<RuleName>Random Movment</RuleName>"}},
               {"/labs/meadow/Meadow/model.xml:\n",
                "Behavior Rule 'Random Movment' is not a known rule. [species 'Rabbit']\n"}, true},
        DamagedCopy{"parameterTypo", {{"labs/meadow/Meadow/model.xml", "<ParameterName>Speed</ParameterName>",
                                       "<ParameterName>Sped</ParameterName>"}},
               {"/labs/meadow/Meadow/model.xml:\n",
                "Parameter name not recognized: Sped [rule 'Random Movement', species 'Rabbit']\n"}, true},
        // Rows times columns past what Qt can allocate: the table is cut to
        // the cells a table holds (which the log says) and the lab shows.
        DamagedCopy{"tableTooLarge", {{"labs/meadow/Meadow/interface.xml", "</MainPanel>",
               "<Table><ViewId>big</ViewId><Configuration>{rows:20000000}{columns:100}</Configuration>"
               "<ScreenRect><MinX>0</MinX><MinY>600</MinY><Width>200</Width><Height>100</Height></ScreenRect>"
               "</Table></MainPanel>"}},
               {}, true}),
    [](const ::testing::TestParamInfo<DamagedCopy>& info) { return std::string(info.param.name); });

} // namespace
} // namespace demo
