// The application actions on data holders, settings and values, and on data
// packets, chart selections and output logs, performed through the real
// action manager.
#include "tests/app/actions/appactions_fixture.h"

#include "app/core/tabledataformatter.h"
#include "app/ui/drawtool.h"
#include "app/ui/graphs/graph.h"
#include "tests/app/core/fresh_session.h"
#include "tests/support/alert_capture.h"
#include "tests/support/test_paths.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/graph/keldatasetrenderer.h"
#include "toolkit/xml/kelxmlelement.h"

#include <cmath>
#include <limits>
#include <memory>

using nuvelo::Action;

namespace {

using ValueActions = AppActionsTest;

// Drives the value, XML, chart data and output log actions through action strings and reads the
// outcome from holders, properties, the columns of a data set or the rows of a log. Several tests
// run a table of cases and preset the target first, so that a value left by the case before cannot
// pass for a result. DataActions adds a graph whose renderer receives the data, and captures
// alerts. Files meant to be read lie in the download folder, while those under "outside" exist to
// be refused.
TEST_F(ValueActions, SettingHoldersByNameAndValue)
{
    EXPECT_EQ(perform("action=setdh*idvalue=appvi_score:12"), 0);
    EXPECT_EQ(holder("appvi_score"), "12");
    // Without a colon there is neither a name nor a value: nothing changes.
    EXPECT_EQ(perform("action=setdh*idvalue=appvi_score"), 0);
    EXPECT_EQ(holder("appvi_score"), "12");
    // Three significant figures turn 3.14159 into 3.14; the holder keeps the rounded text.
    EXPECT_EQ(perform("action=setdataholdervalue*dataholder=appvi_pi*value=3.14159*sigfigs=3"), 0);
    EXPECT_EQ(holder("appvi_pi"), "3.14");
    // Both hyphens are replaced, not just the first.
    EXPECT_EQ(perform("action=setdataholder*dh=appvi_text*value=a-b-c*replacein=-*replaceout=+"), 0);
    EXPECT_EQ(holder("appvi_text"), "a+b+c");
}

TEST_F(ValueActions, SecuritySettingsAreNotForContent)
{
    // Kept so that the end of the test can compare with it, whatever the session's setting is.
    const kelString before = kelProperty::getProperty("rest.server");
    // From a page the guard refuses before any handler runs; installed
    // content outside developer mode is refused by the handler.
    EXPECT_EQ(perform("action=setapplicationsetting*setting=rest.server*value=http://evil.invalid",
                      Action::Origin::Page),
              1);
    // The joined name:value form is held to the same rule as separate setting and value
    // parameters.
    EXPECT_EQ(perform("action=setapplicationsetting*idvalue=rest.server:http://evil.invalid"), 1);
    EXPECT_EQ(perform("action=setproperty*property=instrumentation.container*value=x",
                      Action::Origin::DownloadedModule),
              1);
    // The keys pages may not write through the settings service are the same
    // keys an action from a page may not set.
    for (const char* key : {"default.user", "cloud.apikey", "Cache.Container", "module.download.baseurl"}) {
        EXPECT_EQ(perform(kelString("action=setapplicationsetting*setting=") + key + "*value=x",
                          Action::Origin::Page),
                  1)
            << key;
        // These keys are empty in the test session, so an empty value here means the refused write
        // left no trace.
        EXPECT_EQ(kelProperty::getProperty(key), "") << key;
    }
    EXPECT_EQ(kelProperty::getProperty("rest.server"), before);
    EXPECT_EQ(kelProperty::getProperty("instrumentation.container"), "");
    // An ordinary property is content's to set.
    EXPECT_EQ(perform("action=setproperty*property=lab.colour*value=blue", Action::Origin::Page), 0);
    EXPECT_EQ(kelProperty::getProperty("lab.colour"), "blue");
}

TEST_F(ValueActions, DataHolderMathInItsFixedOrder)
{
    // The first case works out as (2 + 3) * 4 = 20, then 20 squared = 400, shown with the default
    // of four significant figures. An exponent of 0 counts as given and yields 1. Text that is no
    // number starts as 0, so "words" plus 1.5 is 1.500. Dividing by zero is no failure: the action
    // returns 0 and stores the formatted infinity.
    struct Case {
        const char* start;
        const char* operands;
        kelString expected;
    } cases[] = {
        {"2", "*add=3*multiply=4*exponent=2", "400.0"},
        {"2", "*add=3*multiply=4*exponent=0", "1.000"},
        {"words", "*exponent=0", "1.000"},
        {"words", "*add=1.5", "1.500"},
        {"10", "*subtract=4*divide=3", "2.000"},
        {"1", "*divide=3*sigfigs=2", "0.33"},
        {"1", "*divide=0", kelTools::formatSignificant(std::numeric_limits<float>::infinity(), 4)},
    };
    for (const Case& c : cases) {
        // The result overwrites the source holder, so the start value has to be set again for each
        // case.
        ASSERT_TRUE(kelDataHolder::setDataHolderValue("appvi_x", c.start));
        EXPECT_EQ(perform(kelString("action=dataholdermath*dataholder=appvi_x") + c.operands), 0) << c.operands;
        EXPECT_EQ(holder("appvi_x"), c.expected) << c.start << c.operands;
    }
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("appvi_x", "5"));
    // With a result holder named, the source keeps its 5 and the sum goes to the other holder.
    EXPECT_EQ(perform("action=dataholdermath*dataholder=appvi_x*add=1*resultdataholder=appvi_y"), 0);
    EXPECT_EQ(holder("appvi_x"), "5");
    EXPECT_EQ(holder("appvi_y"), "6.000");
}

TEST_F(ValueActions, RegularExpressionsStoreTheLastGroup)
{
    // In "xaabbb" the pattern (a+)(b+) matches from the second character, and its last group,
    // "bbb", is stored. A pattern without groups stores the whole match. No match and a pattern
    // that does not compile both return 1 and store an empty text.
    struct Case {
        const char* pattern;
        const char* text;
        int result;
        kelString stored;
    } cases[] = {
        {"(a+)(b+)", "xaabbb", 0, "bbb"},
        {"ab", "xabx", 0, "ab"},
        {"(z)", "xabx", 1, ""},
        {"(a", "xabx", 1, ""},
    };
    for (const Case& c : cases) {
        // Presetting "old" shows that a failed match empties the holder instead of leaving the
        // former value there.
        ASSERT_TRUE(kelDataHolder::setDataHolderValue("appvi_cap", "old"));
        EXPECT_EQ(perform(kelString("action=regexp*regexp=") + c.pattern + "*string=" + c.text +
                          "*capturedh=appvi_cap"),
                  c.result)
            << c.pattern;
        EXPECT_EQ(holder("appvi_cap"), c.stored) << c.pattern;
    }
    EXPECT_EQ(perform("action=regexp*regexp=(b)*string=abc*capturedataholder=appvi_cap2"), 0);
    EXPECT_EQ(holder("appvi_cap2"), "b");
}

TEST_F(ValueActions, XmlValuesFromFilesAndTexts)
{
    const kelString file = folders.download + "/values.xml";
    ASSERT_TRUE(kelTextFile::writeTextFile(file, "<Root><A><B>from file</B></A></Root>"));
    // A valid file with the same element path: if it were read, the holder would show "secret", so
    // the failure expected below is due to the folder and not to the content.
    const kelString hidden = outside + "/values.xml";
    ASSERT_TRUE(kelTextFile::writeTextFile(hidden, "<Root><A><B>secret</B></A></Root>"));
    // The element path begins below the root and joins its steps with a colon, so A:B finds B
    // inside A while Root is not named.
    struct Case {
        kelString parameters;
        int result;
        kelString stored;
    } cases[] = {
        {"*file=" + file + "*element=A:B", 0, "from file"},
        {"*file=" + folders.download + "/missing.xml", 1, ""},
        {"*xml=<R><C>from text</C></R>*element=C", 0, "from text"},
        {"*xml=<R><C>x</C></R>*element=D", 1, ""},
        // A file outside the readable folders is not read.
        {"*file=" + hidden + "*element=A:B", 1, ""},
    };
    for (const Case& c : cases) {
        // As "old" is set before each case, the empty text expected after a failure has to come
        // from the action.
        ASSERT_TRUE(kelDataHolder::setDataHolderValue("appvi_xml", "old"));
        EXPECT_EQ(perform("action=xmlvalue*valuedh=appvi_xml" + c.parameters), c.result) << c.parameters.constData();
        EXPECT_EQ(holder("appvi_xml"), c.stored) << c.parameters.constData();
    }
}

TEST_F(ValueActions, SimValueWithoutOwnerIsNotCarriedOut)
{
    // No simulation value belongs to this owner, and the action says so by returning 1.
    EXPECT_EQ(perform("action=setsimvalue*valueOwner=nobody*valueIndex=0*value=3"), 1);
}

// Provides a graph with the data set renderer "appvi_points" as receiver for senddata. The points
// pointer is looked up in the graph and must not be used once the graph is reset.
class DataActions : public AppActionsTest
{
protected:
    void SetUp() override
    {
        AppActionsTest::SetUp();
        // The element is freed when SetUp ends while the graph lives on, so it serves only to
        // build the graph.
        std::unique_ptr<kelXMLElement> element(kelXMLElement::fromFile(kelTest::dataPath("/app/appvi_graph.xml")));
        ASSERT_TRUE(element);
        graph = std::make_unique<nuvelo::Graph>(nullptr, nuvelo::DrawTool::instance(), element.get());
        // The cast gives null both when the renderer is missing and when it is of another kind;
        // the assertion below stops the test in either case.
        points = dynamic_cast<kelDataSetRenderer*>(graph->findRenderer("appvi_points"));
        ASSERT_NE(points, nullptr);
    }
    void TearDown() override
    {
        // The graph goes first, before the base class takes down the session it was built in.
        graph.reset();
        forgetLab();
        AppActionsTest::TearDown();
    }
    // Returns the values of one column of the first data set. If the set or the column is missing
    // it returns a single -99, a value no case uses, so the comparison fails visibly instead of
    // following a null pointer.
    std::vector<float> column(int index)
    {
        kelFloatDataSet* set = points->getDataSet(0, false);
        kelFloatData* data = set ? set->getColumn(index, false) : nullptr;
        return data ? data->getValues() : std::vector<float>{-99.f};
    }
    kelString dataFile(const char* name, const kelString& text)
    {
        const kelString path = folders.download + "/" + name;
        // EXPECT and not ASSERT, because a Google Test ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(kelTextFile::writeTextFile(path, text));
        return path;
    }

    std::unique_ptr<nuvelo::Graph> graph;
    kelDataSetRenderer* points = nullptr;
    AlertCapture alerts;
};

TEST_F(DataActions, DataFilesFillTheNamedSeries)
{
    // Column 0 is x and column 1 is y. Without tags the first field goes to x; with "Tags:y;x" it
    // goes to y, so the rows 1;2 and 3;4 give x = 2, 4 and y = 1, 3. With ignorefirstrow the row
    // 5,6 is skipped and just 1,2 arrives.
    struct Case {
        kelString text;
        kelString parameters;
        std::vector<float> x;
        std::vector<float> y;
    } cases[] = {
        // The tags line names the series and is not data.
        {"Tags:y;x\n1;2\n3;4\n", "*delimiter=;", {2, 4}, {1, 3}},
        {"1,2\n3,4\n", "", {1, 3}, {2, 4}},
        {"5,6\n1,2\n", "*ignorefirstrow=true", {1}, {2}},
        {"1\t2\n3\t4\n", "*delimiter=TAB", {1, 3}, {2, 4}},
        // More fields than tags: the extra ones are dropped.
        {"1,2,7\n", "", {1}, {2}},
        // Blank lines and CR LF ends add no points.
        {"1,2\r\n\r\n3,4\r\n", "", {1, 3}, {2, 4}},
    };
    for (const Case& c : cases) {
        // Each case rewrites the same file, and clearprevious drops the points of the case before,
        // so the columns hold this case's data alone.
        const kelString path = dataFile("data.txt", c.text);
        EXPECT_EQ(perform("action=senddata*to=appvi_points*clearprevious=true*fromfile=" + path + c.parameters), 0)
            << c.text.constData();
        EXPECT_EQ(column(0), c.x) << c.text.constData();
        EXPECT_EQ(column(1), c.y) << c.text.constData();
    }
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(DataActions, SendDataRefusalsAndMessages)
{
    const kelString path = dataFile("data.txt", "1,2\n");
    EXPECT_EQ(perform("action=senddata*to=noreceiver*fromfile=" + path), 1);
    // A missing file raises an alert but returns 0, whereas the empty file below raises one and
    // returns 1.
    EXPECT_EQ(perform("action=senddata*to=appvi_points*file=" + folders.download + "/missing.txt"), 0);
    const kelString empty = dataFile("empty.txt", "");
    EXPECT_EQ(perform("action=senddata*to=appvi_points*file=" + empty), 1);
    // Two alerts, from the missing and the empty file: the unknown receiver before them returned 1
    // without one.
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[0].second, "senddata: Unable to locate file: " + folders.download + "/missing.txt");
    EXPECT_EQ(alerts.alerts[1].second, "senddata: No data found in file: " + empty);
    // A file outside the readable folders is refused.
    ASSERT_TRUE(kelTextFile::writeTextFile(outside + "/data.txt", "8,9\n"));
    EXPECT_EQ(perform("action=senddata*to=appvi_points*clearprevious=true*file=" + outside + "/data.txt"), 1);
    // If the refused file had been read, its row 8,9 would have left exactly one 8 in x.
    EXPECT_NE(column(0), std::vector<float>{8});
    // A packet text goes straight to the receiver.
    EXPECT_EQ(perform("action=senddata*to=appvi_points*clearprevious=true*data=x:4,5;y:6,7"), 0);
}

TEST_F(DataActions, OutputLogs)
{
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
        "<OutputLog><Id>appvi_log</Id><OutputFile>" + folders.download + "/log.txt</OutputFile></OutputLog>",
        false, false));
    // Building the formatter registers it under its id, as the lookup on the next line shows. The
    // test does not delete it: deleteoutputlog does away with it at the end, and the pointer is
    // not used after that.
    auto* log = new nuvelo::TableDataFormatter(element.get());
    ASSERT_EQ(kelDataFormatter::findFormatter("appvi_log"), log);

    // The value "no" returns 0 but leaves the log enabled, "False" disables it, and leaving the
    // parameter out enables it again.
    EXPECT_EQ(perform("action=enableoutputlog*id=appvi_log*enabled=no"), 0);
    EXPECT_TRUE(log->isEnabled());
    EXPECT_EQ(perform("action=enableoutputlog*id=appvi_log*enabled=False"), 0);
    EXPECT_FALSE(log->isEnabled());
    EXPECT_EQ(perform("action=enableoutputlog*id=appvi_log"), 0);
    EXPECT_TRUE(log->isEnabled());
    EXPECT_EQ(perform("action=enableoutputlog*id=nolog*enabled=true"), 1);

    // An empty message is refused and adds no row.
    EXPECT_EQ(perform("action=addlogmessage*id=appvi_log*message="), 1);
    EXPECT_TRUE(log->getRows().empty());
    EXPECT_EQ(perform("action=addlogmessage*id=appvi_log*message=hello log"), 0);
    // The sizes are asserted first because the next line indexes into the row and its single cell.
    ASSERT_EQ(log->getRows().size(), 1u);
    ASSERT_EQ(log->getRows()[0].size(), 1u);
    EXPECT_EQ(log->getRows()[0][0].getString(), "hello log");
    EXPECT_EQ(perform("action=addlogmessage*id=nolog*message=x"), 1);

    EXPECT_EQ(perform("action=writeoutputlog*id=nolog"), 1);
    // Clearing drops the rows but keeps the log registered, so the delete below still finds it.
    EXPECT_EQ(perform("action=clearoutputlog*id=appvi_log"), 0);
    EXPECT_TRUE(log->getRows().empty());
    EXPECT_EQ(perform("action=clearoutputlog*id=nolog"), 1);
    EXPECT_EQ(perform("action=deleteoutputlog*id=appvi_log"), 0);
    EXPECT_EQ(kelDataFormatter::findFormatter("appvi_log"), nullptr);
}

TEST_F(DataActions, SelectDataNeedsAChartOwner)
{
    EXPECT_EQ(perform("action=selectdata*source=nochart*selections=a,b"), 1);
}

} // namespace
