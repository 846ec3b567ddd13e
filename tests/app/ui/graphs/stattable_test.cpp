// The stat table on a real engine model: its entries, their data holders,
// its rows and alignments, and its drawing.
#include "app/core/dostepper.h"
#include "app/core/modelmanager.h"
#include "app/ui/drawtool.h"
#include "app/ui/graphs/stattable.h"
#include "app/ui/interfaceloader.h"
#include "engine/core/model.h"
#include "tests/app/ui/uitestsupport.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pictures.h"
#include "toolkit/data/keldataholder.h"

using nuvelo::DrawTool;
using nuvelo::StatTable;

namespace {

// The fixture holds a model named "Pond", which tables reach through their ModelId, and a host
// view in which the loader builds them. Tables come from inline XML or from the fixture file, and
// step advances the model and refreshes them.
class StatTableTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        auto* model = new Vantor::Model();
        kelStringVector errors;
        ASSERT_TRUE(model->loadModel(kelTest::dataPath("/graphs/pond_model.xml"), &errors));
        manager.addModel("Pond", model, true);
        host.reset(new kelView(nullptr, DrawTool::instance(), true));
        host->resize(300, 200);
    }
    void TearDown() override
    {
        // The host goes before the base fixture is torn down and before the manager, a member, is
        // destroyed.
        host.reset();
        UiTest::TearDown();
    }
    // Gives null when the loader builds nothing or something other than a table.
    StatTable* load(const kelString& xml)
    {
        auto element = parseXml(xml);
        return dynamic_cast<StatTable*>(
            nuvelo::InterfaceLoader(host.get(), DrawTool::instance()).createView(element.get()));
    }
    // The element read from the file belongs to the caller and is freed on return, so the table
    // may not depend on it later.
    StatTable* loadFixture()
    {
        std::unique_ptr<kelXMLElement> element(
            kelXMLElement::fromFile(kelTest::dataPath("/graphs/stat_table.xml")));
        return dynamic_cast<StatTable*>(
            nuvelo::InterfaceLoader(host.get(), DrawTool::instance()).createView(element.get()));
    }
    // Refreshes after every single step, so the table passes through each state and not just the
    // last.
    void step(int count)
    {
        Vantor::VisibleModel* model = manager.getModel("Pond");
        for (int i = 0; i < count; ++i) {
            model->doStep();
            nuvelo::DoStepper::updateAllSteppers(model, nullptr);
        }
    }
    nuvelo::ModelManager manager;
    std::unique_ptr<kelView> host;
};

TEST_F(StatTableTest, EntriesShowTheirStatisticsAndAnswerAsDataHolders)
{
    // The file, not this test, holds the entries; the expected counts, labels and holder names
    // below must change along with it.
    StatTable* table = loadFixture();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->getEntries().size(), 3u) << "StatTableEntry wins over StatEntry; PopulationStat follows";
    EXPECT_EQ(table->getEntries()[2]->getLabel(), "Odd");
    // An entry whose statistic cannot be made is kept with its label and stays blank, so the rows
    // after it would not shift.
    EXPECT_FALSE(table->getEntries()[2]->hasStatistic());
    ASSERT_EQ(alerts.alerts.size(), 1u) << "the unknown statistic";
    EXPECT_EQ(alerts.alerts[0].first, kelString("Interface Error"));
    EXPECT_EQ(alerts.alerts[0].second,
              kelString("The stat table 'table' names a statistic that this lab cannot make as given: "
                        "'NO_SUCH_STAT' is not a known statistic."));
    EXPECT_EQ(table->getLabelAlign(), StatTable::Left) << "LabelHAlign only without LabelAlign";

    // Loading a table does not fill its values; they come with the first stepper update.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("newts"), "") << "nothing before the first refresh";
    step(3);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("newts"), "6");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("size"), "3.1") << "SigFigs 2 of 3.14159";
    EXPECT_EQ(kelDataHolder::getDataHolderValue("odd"), "");

    // While the model is still in a step the table keeps what it shows.
    Vantor::VisibleModel* model = manager.getModel("Pond");
    // The model is stepped directly, without the steppers, so the table refreshes only when the
    // test calls its doStep. The count is now 8 while the table still shows 6.
    model->doStep();
    model->setIsProcessingStep(true);
    table->doStep();
    EXPECT_EQ(kelDataHolder::getDataHolderValue("newts"), "6");
    // Ending the step does not refresh the table by itself; the next doStep picks up the 8.
    model->setIsProcessingStep(false);
    table->doStep();
    EXPECT_EQ(kelDataHolder::getDataHolderValue("newts"), "8");
}

TEST_F(StatTableTest, RowsAndAlignments)
{
    // Three entries in a table 90 pixels high give rows of 30 when no height is set.
    const char* entries = "<StatTableEntry><Label>A</Label><Stat><StatisticID>CURRENT_TIME</StatisticID></Stat>"
                          "</StatTableEntry>"
                          "<StatTableEntry><Label>B</Label><Stat><StatisticID>CURRENT_TIME</StatisticID></Stat>"
                          "</StatTableEntry>"
                          "<StatTableEntry><Label>C</Label><Stat><StatisticID>CURRENT_TIME</StatisticID></Stat>"
                          "</StatTableEntry>";
    // A missing RowHeight and a height of 0 both mean an equal share of the table, 90 / 3 = 30; a
    // positive height is taken as it is.
    const struct
    {
        const char* keys;
        int rowHeight;
    } rows[] = {{"", 30}, {"<RowHeight>0</RowHeight>", 30}, {"<RowHeight>20</RowHeight>", 20}};
    for (const auto& r : rows) {
        StatTable* table = load("<StatTable><ModelId>Pond</ModelId><LabelWidth>100</LabelWidth>"
                                "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>200</Width><Height>90</Height>"
                                "</ScreenRect>" + kelString(r.keys) + entries + "</StatTable>");
        ASSERT_TRUE(table) << r.keys;
        EXPECT_EQ(table->rowHeight(), r.rowHeight) << r.keys;
        // Each table is removed before the next is built, so that two never share the host.
        delete table;
    }
    // The rows try a single letter, a whole word in either case and the HAlign spelling. In the
    // last one "middle" gives the centre, and so does the value alignment that is not given at
    // all.
    const struct
    {
        const char* keys;
        StatTable::Align label, value;
    } aligns[] = {
        {"<LabelAlign>l</LabelAlign><ValueAlign>Right</ValueAlign>", StatTable::Left, StatTable::Right},
        {"<LabelHAlign>r</LabelHAlign><ValueHAlign>left</ValueHAlign>", StatTable::Right, StatTable::Left},
        {"<LabelAlign>middle</LabelAlign>", StatTable::Centre, StatTable::Centre},
    };
    for (const auto& a : aligns) {
        // LabelWidth is set because a table without it raises an alert, and the test ends by
        // checking that there was none.
        StatTable* table = load("<StatTable><LabelWidth>100</LabelWidth>" + kelString(a.keys) + "</StatTable>");
        ASSERT_TRUE(table);
        EXPECT_EQ(table->getLabelAlign(), a.label) << a.keys;
        EXPECT_EQ(table->getValueAlign(), a.value) << a.keys;
        delete table;
    }
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(StatTableTest, WithoutLabelWidthItAlertsAndUsesHalfItsWidth)
{
    // The only thing left out is LabelWidth, so the one alert must be about it: the label column
    // becomes 180 / 2 = 90 pixels, and the alert names the table by its ViewId.
    StatTable* table = load("<StatTable><ViewId>t</ViewId><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                            "<Width>180</Width><Height>60</Height></ScreenRect></StatTable>");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->getLabelWidth(), 90);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, kelString("The stat table 't' has no LabelWidth; half its width is used."));
}

// The ink rows of a picture: the first and last dark row.
std::pair<int, int> inkRows(const QImage& image, int x0, int x1)
{
    // Both stay -1 when no pixel in columns x0 up to but not including x1 is dark, so a caller can
    // tell an empty strip from one with ink in row 0.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (QColor::fromRgba(image.pixel(x, y)).lightness() < 100) {
                // The first dark pixel settles the row. It sets the start once and moves the end
                // each time, and the rest of the row is skipped.
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST_F(StatTableTest, FixedRowsLeaveTheSpaceBelowEmpty)
{
    // Three rows of 20 fill 60 of the 90 pixels, leaving 30 that must stay empty. The white
    // background makes the text the only dark ink.
    StatTable* table = load("<StatTable><ModelId>Pond</ModelId><LabelWidth>100</LabelWidth><RowHeight>20</RowHeight>"
                            "<LabelAlign>Left</LabelAlign>"
                            "<BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor>"
                            "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>200</Width><Height>90</Height>"
                            "</ScreenRect>"
                            "<StatTableEntry><Label>Time</Label><Stat><StatisticID>CURRENT_TIME</StatisticID></Stat>"
                            "</StatTableEntry><StatTableEntry><Label>Time</Label><Stat><StatisticID>CURRENT_TIME"
                            "</StatisticID></Stat></StatTableEntry><StatTableEntry><Label>Time</Label><Stat>"
                            "<StatisticID>CURRENT_TIME</StatisticID></Stat></StatTableEntry></StatTable>");
    ASSERT_TRUE(table);
    // The values are blank until a refresh, so the model must step before the picture is taken.
    step(7);
    const QImage image = pictureOf(*table);
    image.save(kelTest::picturePath("stattable.png"));
    const auto labels = inkRows(image, 0, 100);
    // The lower bound matters: with nothing drawn both rows would be -1, and the check against 60
    // would pass on an empty picture.
    EXPECT_GE(labels.first, 0);
    EXPECT_LT(labels.second, 60) << "nothing below three rows of 20";
    // The value strip starts just past column 100, where the label column ends, so that the two
    // are measured apart.
    const auto values = inkRows(image, 101, 200);
    EXPECT_GE(values.first, 0) << "the values are drawn";
    EXPECT_LT(values.second, 60);
    EXPECT_LT(inkRows(image, 0, 20).first, 6) << "left-aligned labels start at the left edge";
}

} // namespace
