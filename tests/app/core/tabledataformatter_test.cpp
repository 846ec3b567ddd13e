// Output logs: file names, the text and HTML tables they write after a run
// of the lab model, their yes/no settings and their replacement by id.
#include "app/core/tabledataformatter.h"

#include "app/core/dostepper.h"
#include "appcore_fixture.h"
#include "tests/app/core/fresh_session.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

using nuvelo::TableDataFormatter;

std::unique_ptr<kelXMLElement> parsedElement(const kelString& xml)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(xml, false, false));
}

// A file that cannot be opened reads as empty, so a missing log shows up as a failed comparison of
// contents.
QByteArray contents(const kelString& path)
{
    QFile file(path.toQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TableDataFormatterNames, TheStampGoesBeforeTheExtensionOrEndsInLog)
{
    // The stamp carries its own leading dash and closing dot, so the extension can follow it
    // directly: results, the stamp, then txt.
    const kelString stamp = "-2017-06-06_10.20.30.";
    // The three letters of txt and the four of html count as an extension, the five of table do
    // not, and a dot in a folder name is ignored. Names without an extension get log.
    const std::pair<const char*, const char*> cases[] = {
        {"results.txt", "results-2017-06-06_10.20.30.txt"},
        {"results", "results-2017-06-06_10.20.30.log"},
        {"logs/run.html", "logs/run-2017-06-06_10.20.30.html"},
        {"my.logs/results", "my.logs/results-2017-06-06_10.20.30.log"},
        {"out/a.table", "out/a.table-2017-06-06_10.20.30.log"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableDataFormatter::stampedFileName(c.first, stamp), c.second) << c.first;
}

class Formatters : public ::testing::Test
{
protected:
    // The out path has to be set before make() is called, as it becomes part of the OutputFile
    // element.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        out = kelString::fromQString(folder.path());
        model = loadAppModel("lab_model.xml");
        manager.addModel("Lab", model, true);
    }
    // This runs before the fixture's members are destroyed, so the manager and its model still
    // exist, while formatters local to a test body are already gone.
    void TearDown() override { forgetLab(); }

    // The element is freed once the constructor has returned, so a formatter has to take all its
    // settings while it is being built.
    std::unique_ptr<TableDataFormatter> make(const kelString& body)
    {
        return std::make_unique<TableDataFormatter>(
            parsedElement("<OutputLog><OutputFile>" + out + "/results.txt</OutputFile>" + body +
                    "</OutputLog>")
                .get());
    }
    // The one file the formatter writes.
    QByteArray written(const TableDataFormatter& formatter)
    {
        // This check does not stop the test, so the empty case is handled again below before the
        // first name is read.
        EXPECT_EQ(formatter.getFileNames().size(), 1u);
        return formatter.getFileNames().empty() ? QByteArray()
                                                : contents(formatter.getFileNames()[0]);
    }

    QTemporaryDir folder;
    kelString out;
    nuvelo::ModelManager manager;
    Vantor::Model* model = nullptr;
};

TEST_F(Formatters, ARunOfFiveStepsIsWrittenOnReset)
{
    auto formatter = make("<DataSources><Timestep/><Parameter><Id>density</Id></Parameter>"
                          "</DataSources>");
    // The name is stamped with the current time, so only its shape can be checked.
    const QString name = formatter->getFileNames()[0].toQString();
    EXPECT_TRUE(QRegularExpression("/results-\\d{4}-\\d\\d-\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d\\.txt$")
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    // Steps 0 to 5 inclusive make six rows, out of twelve refreshes.
    for (unsigned step = 0; step <= 5; ++step) {
        model->setTimestep(step);
        // A second refresh in the same step adds no row.
        nuvelo::DoStepper::updateAllSteppers(model, nullptr);
        nuvelo::DoStepper::updateAllSteppers(model, nullptr);
    }
    EXPECT_EQ(formatter->getRows().size(), 6u);
    // The reset names the model by the id it was added under. It makes the formatter write its
    // rows and then, with the default settings, drop them.
    Broadcaster::broadcastGlobal("SimulationReset", "Lab");
    // A tab follows every cell, the last one included, before the line ends.
    EXPECT_EQ(written(*formatter), "Timestep\tParameter:density\t\n"
                                   "0\t5\t\n1\t5\t\n2\t5\t\n3\t5\t\n4\t5\t\n5\t5\t\n");
    EXPECT_TRUE(formatter->getRows().empty());

    // The next run is appended, without a second header.
    model->setTimestep(1);
    // Step 1 was already logged in the first run, yet it gives a row again after the reset.
    nuvelo::DoStepper::updateAllSteppers(model, nullptr);
    formatter->broadcastFormatted();
    // The old last row is followed directly by the new one, which shows that no header came
    // between them.
    EXPECT_TRUE(written(*formatter).endsWith("5\t5\t\n1\t5\t\n"));
}

TEST_F(Formatters, HtmlEscapesEveryCell)
{
    // The value is set through a static call and is not part of the fixture, so the test has to
    // reset it at its end.
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("formatterCell", "a<b"));
    auto formatter = make("<Format>HTML</Format><DataSources><DataHolder><Id>formatterCell</Id>"
                          "</DataHolder></DataSources>");
    formatter->collectPackets();
    formatter->broadcastFormatted();
    EXPECT_EQ(written(*formatter), "<html>\n\t<body>\n\t<table title=\"LOGGED DATA\">\n"
                                   "\t<tr>\n\t<td>a&lt;b</td>\n\t</tr>\n"
                                   "\t</table>\n\t</body>\n</html>\n");
    kelDataHolder::setDataHolderValue("formatterCell", "");
}

TEST_F(Formatters, ArraysGoDownWhenVerticalAndColumnsGetRowsOfTheirOwn)
{
    Vantor::SimulationSite* pond = model->getModelSite("Pond")->getSimulationSite();
    Vantor::Species* a = model->getSpecies("A");
    // Three individuals make the Size trait an array of three values, while Timestep has just one.
    // That difference is what the three layouts below show.
    for (float x : {1.0f, 2.0f, 3.0f})
        ASSERT_TRUE(pond->createIndividual(a, kelPosition(x, x), Vantor::GENDER_MALE, false));
    const kelString sources = "<DataSources><Timestep/><IndividualTrait><Site>Pond</Site>"
                              "<Species>A</Species><Trait>Size</Trait><SigFigs>2</SigFigs>"
                              "</IndividualTrait></DataSources>";
    {
        auto vertical = make("<VerticalArrays>true</VerticalArrays>" + sources);
        vertical->collectPackets();
        vertical->broadcastFormatted();
        // The array runs down the rows, and Timestep leaves a blank cell in the second and third
        // because it has no more values.
        EXPECT_EQ(written(*vertical), "Timestep\tSize\t\n0\t1.0\t\n\t1.0\t\n\t1.0\t\n");
    }
    {
        auto across = make(sources);
        across->collectPackets();
        across->broadcastFormatted();
        // The three sizes take three cells of one row, though the header has a single Size cell.
        EXPECT_EQ(written(*across), "Timestep\tSize\t\n0\t1.0\t1.0\t1.0\t\n");
    }
    {
        auto perRow = make("<OneValuePerRow>true</OneValuePerRow>" + sources);
        perRow->collectPackets();
        perRow->broadcastFormatted();
        // There is no header row here: each source gets a row that starts with its label, and its
        // array still runs across.
        EXPECT_EQ(written(*perRow), "Timestep\t0\t\nSize\t1.0\t1.0\t1.0\t\n");
    }
}

TEST_F(Formatters, ResetSettingsReadALeadingT)
{
    // Once the element is present, only text starting with a t, in either case as far as True
    // shows, turns the setting on, so yes counts as false. Leaving the element out keeps the
    // default, true.
    const std::pair<const char*, bool> cases[] = {
        {"<ClearOnReset>yes</ClearOnReset>", false},
        {"<ClearOnReset>no</ClearOnReset>", false},
        {"<ClearOnReset>True</ClearOnReset>", true},
        {"<ClearOnReset></ClearOnReset>", false},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        TableDataFormatter formatter(parsedElement(kelString("<OutputLog>") + c.first + "</OutputLog>").get());
        EXPECT_EQ(formatter.getClearOnReset(), c.second);
        // No case sets these two, so they stay at their default of true whatever ClearOnReset
        // says.
        EXPECT_TRUE(formatter.getWriteOnReset());
        EXPECT_TRUE(formatter.getDeleteDataOnWrite());
    }
}

TEST_F(Formatters, ALaterFormatterTakesTheIdAndTheEarlierOneIsGone)
{
    auto lab = parsedElement("<Interface>"
                       "<OutputLog><Id>log</Id><DataSources><RunCount/></DataSources></OutputLog>"
                       "<DataFormatter><Id>other</Id></DataFormatter>"
                       "<OutputLog><Id>log</Id><DataSources><Timestep/></DataSources></OutputLog>"
                       "</Interface>");
    // Three elements give two formatters, because the second log replaces the first. It also takes
    // its place in the list, ahead of other, although it comes last in the document.
    const std::vector<TableDataFormatter*> made = TableDataFormatter::createFromXML(lab.get());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(TableDataFormatter::createdFormatters(), made);
    EXPECT_EQ(kelDataFormatter::findFormatter("log"), made[0]);
    // The label tells the two apart: the replaced formatter had RunCount as its source, the
    // surviving one has Timestep.
    EXPECT_EQ(made[0]->getLabels(), kelStringVector({"Timestep"}));
    EXPECT_EQ(kelDataPacketSource::findSource("log"), made[0]);
    EXPECT_EQ(kelDataFormatter::findFormatter("other"), made[1]);
    // The pointers in made must not be followed after this call, so the checks below go only
    // through the lookups.
    TableDataFormatter::deleteAll();
    EXPECT_TRUE(TableDataFormatter::createdFormatters().empty());
    EXPECT_FALSE(kelDataFormatter::findFormatter("log"));
    EXPECT_FALSE(kelDataFormatter::findFormatter("other"));
}

TEST_F(Formatters, AFormatterIsASourceOfItsColumns)
{
    // Labels are matched to the sources by order, so Step names the Timestep column and Runs the
    // RunCount column.
    auto formatter = make("<Id>columns</Id><DataSources><Timestep/><RunCount/>"
                          "<Label>Step</Label><Label>Runs</Label></DataSources>");
    EXPECT_EQ(formatter->getLabels(), kelStringVector({"Step", "Runs"}));
    model->setTimestep(2);
    // Rows are collected directly here, without a stepper, one at step 2 and one at step 3.
    formatter->collectPackets();
    model->setTimestep(3);
    formatter->collectPackets();
    kelDataPacket packet;
    formatter->getCurrentDataValues(packet);
    // Each label holds its column over all collected rows, so Step reads 2, 3 from the two calls
    // above.
    EXPECT_EQ(packet.getInts("Step"), std::vector<int32_t>({2, 3}));
    EXPECT_EQ(packet.getInts("Runs"), std::vector<int32_t>({0, 0}));
    kelDataPacket labels;
    formatter->getSuggestedDataLabels(labels);
    EXPECT_EQ(labels.getStrings(), kelStringVector({"Step", "Runs"}));
}

} // namespace
