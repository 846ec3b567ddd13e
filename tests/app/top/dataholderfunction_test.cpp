// The data-holder functions: macros of the form Name{args} answered through
// the data-holder registry by the installed evaluator, with the argument
// rules, the "dh" store, the limits on what content may read, and the
// functions that read a lab graph.
#include "app/core/contentfolders.h"
#include "app/top/dataholderfunction.h"
#include "app/ui/drawtool.h"
#include "app/ui/graphs/graph.h"
#include "tests/app/core/loopbackprobe.h"
#include "tests/app/ui/population/populationtestsupport.h"
#include "tests/support/test_paths.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/views/graph/keldatasetrenderer.h"
#include "toolkit/views/kelviewable.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using nuvelo::DataHolderFunctionEvaluator;

namespace {

// Installs an evaluator and then reads answers by name through kelDataHolder, so each expectation
// also covers the way from the registry to the function. The plain fixture makes a download and a
// temp folder and registers them as the content roots, which the file reading test depends on. The
// two fixtures further down build on the population tests instead: they place individuals, click
// one on a landscape and ask about it. In both branches the evaluator has to be installed before
// the first lookup, and within a test the order counts, because some lookups store a value or
// change the selection.
class DataHolderFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        evaluator.install();
        // A fatal failure here makes gtest skip the test body but still run TearDown, so no test
        // goes on with an unusable folder.
        ASSERT_TRUE(root.isValid());
        const kelString base = kelString::fromQString(root.path());
        folders.download = base + "/download";
        folders.temp = base + "/temp";
        kelFileUtils::makePath(folders.download);
        kelFileUtils::makePath(folders.temp);
        // The roots are process-wide and are given as the address of a member. TearDown withdraws
        // them with nullptr while the fixture still exists, so later tests cannot meet a pointer
        // into a destroyed one.
        nuvelo::ContentFolders::setRoots(&folders);
    }
    void TearDown() override { nuvelo::ContentFolders::setRoots(nullptr); }

    // Leaves out the group, so the lookup goes to the one group in which functions are answered.
    static kelString value(const kelString& name) { return kelDataHolder::getDataHolderValue(name); }

    DataHolderFunctionEvaluator evaluator;
    QTemporaryDir root;
    nuvelo::ContentFolders::Roots folders;
};

TEST_F(DataHolderFunctions, ExpressionsAnswerByTheTable)
{
    // HOME and PATH must hold something, or their rows would prove nothing: an empty PATH would
    // give "" even if the function did answer it.
    ASSERT_FALSE(qgetenv("HOME").isEmpty());
    ASSERT_FALSE(qgetenv("PATH").isEmpty());
    qunsetenv("APPVI_NOT_SET");
    const kelString home(qgetenv("HOME"));
    // A comma starts a new argument, while semicolons separate the items within one. So
    // "strings=p;q,strings=r;s" is the same argument twice, and the later one wins with "rs".
    // Argument names ignore case and blanks around a value are dropped, but the function's own
    // name must match in case, as the "joinstrings" row shows.
    struct Case {
        const char* expression;
        kelString expected;
    } cases[] = {
        {"JoinStrings{strings=a;b;c}", "abc"},
        {"Foo{x=1}", ""},
        // A leading separator is dropped, so the key reads "strings".
        {"JoinStrings{;strings=x;y}", "xy"},
        {"JoinStrings{strings=p;q,strings=r;s}", "rs"},
        {"JoinStrings{STRINGS= u;v }", "uv"},
        {"EnvVarValue{var=HOME}", home},
        {"EnvVarValue{var=APPVI_NOT_SET}", ""},
        // Only a few harmless variables are answered.
        {"EnvVarValue{var=PATH}", ""},
        {"joinstrings{strings=a}", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.expression), c.expected) << c.expression;
    // Adding or removing a function changes this number, so the test has to be updated along with
    // the evaluator.
    EXPECT_EQ(evaluator.functionNames().size(), 14u);
}

TEST_F(DataHolderFunctions, DhArgumentAlsoStoresTheAnswer)
{
    const kelString home(qgetenv("HOME"));
    // This lookup has to come first: answering it writes the holder "appvi_home", which the next
    // line reads back as an ordinary value without braces.
    EXPECT_EQ(value("EnvVarValue{var=HOME,dh=appvi_home}"), home);
    EXPECT_EQ(value("appvi_home"), home);
    // Inside a text, the macro reaches the evaluator too.
    EXPECT_EQ(kelDataHolder::expandMacros("[$$_JoinStrings{strings=1;2}_$$]"), "[12]");
}

TEST_F(DataHolderFunctions, NamesWithoutBracesAreOrdinaryHolders)
{
    LoopbackProbe probe;
    ASSERT_TRUE(probe.open());
    // An ordinary holder gets the same name as a function, with a value the function would not
    // give, so the answers show which of the two was asked.
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("NetworkIsAvailable", "stored"));
    EXPECT_EQ(value("NetworkIsAvailable"), "stored");
    EXPECT_EQ(value("NetworkIsAvailable{}"), "true");
    // Closing the probe turns the function's answer from "true" to "false", so the first answer is
    // not kept for later calls. The stored holder stays as it was.
    probe.close();
    EXPECT_EQ(value("NetworkIsAvailable{}"), "false") << "nothing listens on the probed port";
    EXPECT_EQ(value("NetworkIsAvailable"), "stored");
    // A group other than the empty one never calls a function.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("JoinStrings{strings=a;b}", "somegroup"), "");
}

TEST_F(DataHolderFunctions, TextFileReadsOnlyWhereContentMayRead)
{
    const kelString inside = folders.download + "/notes.txt";
    // Lies beside the download and temp folders under the same temporary root, and so outside both
    // content roots.
    const kelString outsideFolder = kelString::fromQString(root.path()) + "/elsewhere";
    kelFileUtils::makePath(outsideFolder);
    const kelString outside = outsideFolder + "/secret.txt";
    ASSERT_TRUE(kelTextFile::writeTextFile(inside, "hello notes"));
    // The outside file really exists and has text, so an empty answer below comes from the refusal
    // and not from a missing file.
    ASSERT_TRUE(kelTextFile::writeTextFile(outside, "secret"));
    EXPECT_EQ(value("TextFile{path=" + inside + "}"), "hello notes");
    EXPECT_EQ(value("TextFile{path=" + outside + "}"), "");
    // This path begins with the download folder but climbs out of it with "..", so comparing only
    // the start of the text would let it through.
    EXPECT_EQ(value("TextFile{path=" + folders.download + "/../elsewhere/secret.txt}"), "");
    EXPECT_EQ(value("TextFile{path=" + folders.download + "/missing.txt}"), "");
}

// The functions that read views find them afresh by ViewId.
TEST_F(DataHolderFunctions, GraphDataSetsAndGeometry)
{
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromFile(kelTest::dataPath("/app/appvi_graph.xml")));
    ASSERT_TRUE(element);
    nuvelo::Graph graph(nullptr, nuvelo::DrawTool::instance(), element.get());
    auto* points = dynamic_cast<kelDataSetRenderer*>(graph.findRenderer("appvi_points"));
    ASSERT_NE(points, nullptr);
    // The packet makes three points: (1, 2), (1, 5) and (3, 9). The first two share their x, which
    // gives the table its case without a slope.
    kelDataPacket packet;
    packet.addFloats({1, 1, 3}, "x");
    packet.addFloats({2, 5, 9}, "y");
    points->receive(packet, true);

    const kelString args = "graph=appvi_graph,renderer=appvi_points";
    // Indexes count from 1. From point 1 to point 3 the slope is (9 - 2) / (3 - 1) = 3.5, shown
    // with three significant figures as "3.50". A data set can be named or numbered: "1" is the x
    // column, whose second value is 1, shown as "1.0" with sigfigs=2. A missing index, one past
    // the three points, or an unknown view gives "".
    struct Case {
        kelString expression;
        kelString expected;
    } cases[] = {
        {"DataSetRendererSlope{" + args + ",index1=1,index2=2}", "INF"},
        {"DataSetRendererSlope{" + args + ",index1=1,index2=3}", "3.50"},
        // Going back in x is no slope either.
        {"DataSetRendererSlope{" + args + ",index1=3,index2=1}", "INF"},
        {"DataSetRendererSlope{" + args + ",index1=1}", ""},
        {"DataSetRendererSlope{" + args + ",index1=1,index2=9}", ""},
        {"DataSetRendererValue{" + args + ",dataset=y,index=3}", "9.00"},
        {"DataSetRendererValue{" + args + ",dataset=1,index=2,sigfigs=2}", "1.0"},
        {"DataSetRendererValue{" + args + ",dataset=q,index=2}", ""},
        {"DataSetRendererValue{graph=nograph,renderer=appvi_points,dataset=y,index=1}", ""},
        {"ViewGeometry{view=appvi_graph,dim=w}", "300"},
        {"ViewGeometry{view=appvi_graph,dimension=height}", "200"},
        {"ViewGeometry{view=appvi_graph,dim=z}", ""},
        {"ViewGeometry{view=noview,dim=w}", ""},
        {"ActiveTabView{tabview=appvi_graph}", ""},
        {"BoxArrowDiagramConnections{id=appvi_graph}", ""},
        {"LandscapeHasSelections{landscapes=appvi_graph}", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.expression), c.expected) << c.expression.constData();
}

} // namespace

namespace {

// The clicked-individual functions read the landscape the user clicked, on
// the real population model of the view tests.
class ClickedIndividualFunctions : public PopulationTest
{
protected:
    void SetUp() override
    {
        // gtest calls just the most derived SetUp, so the population's own preparation has to be
        // called from here.
        PopulationTest::SetUp();
        evaluator.install();
    }
    DataHolderFunctionEvaluator evaluator;
};

TEST_F(ClickedIndividualFunctions, TraitsSpeciesAndCensusOfTheClickedOne)
{
    // Two frogs and one fox, so that the census further down can tell a count of the clicked
    // species, 2, from a count of everyone, 3.
    Vantor::Individual* frog = add("Frog", 30.f, 30.f);
    add("Frog", 70.f, 70.f);
    add("Fox", 150.f, 150.f);
    nuvelo::Landscape* landscape =
        makeLandscape("<SiteData><Name>Meadow</Name></SiteData><StartSite>Meadow</StartSite>");
    ASSERT_TRUE(landscape);
    auto value = [](const char* name) { return kelDataHolder::getDataHolderValue(name); };
    // Nothing clicked yet.
    EXPECT_EQ(value("SpeciesNameForClickedIndividual{}"), "");
    EXPECT_EQ(value("TraitValueForClickedIndividual{traitname=Size,traittype=quant}"), "");
    EXPECT_EQ(value("LandscapeHasSelections{landscape=land}"), "false");

    // pressAt takes a point on the screen, so the frog's position in the model is converted first.
    landscape->pressAt(landscape->modelToScreen(frog->getPosition()));
    ASSERT_TRUE(landscape->getClickedIndividual());
    EXPECT_EQ(value("SpeciesNameForClickedIndividual{}"), "Frog");
    EXPECT_EQ(value("TraitValueForClickedIndividual{traitname=Size,traittype=quant,sigfigs=2}"), "3.0");
    // Without sigfigs a trait is shown with four significant figures, "3.000", where the graph
    // functions above use three. The type may be written "quant" or "Quantitative"; an unknown
    // type gives "".
    EXPECT_EQ(value("TraitValueForClickedIndividual{traitname=Size,traittype=Quantitative}"), "3.000");
    EXPECT_EQ(value("TraitValueForClickedIndividual{traitname=Size,traittype=other}"), "");
    // Guards the comparison below, which would also hold if both sides were empty.
    ASSERT_FALSE(frog->getDiscreteTraitValue("Color").isEmpty());
    EXPECT_EQ(value("TraitValueForClickedIndividual{traitname=Color,traittype=discrete}"),
              frog->getDiscreteTraitValue("Color"));
    // The census selects every frog and counts them.
    EXPECT_EQ(value("CensusForClickedIndividual{}"), "2");
    // Relies on the census having run just before; at the start of the test the same question gave
    // "false".
    EXPECT_EQ(value("LandscapeHasSelections{landscape=land}"), "true");
    // One landscape with a selection is enough, and a name in the list that matches none does not
    // spoil the answer.
    EXPECT_EQ(value("LandscapeHasSelections{landscapes=nothing;land}"), "true");
    EXPECT_EQ(value("LandscapeHasSelections{v=land}"), "true");
}

// A species with the energy role: "energy" in any case reads the trait that
// holds it; a species without one gives "" (the frogs of the first test).
class EnergyOfTheClickedIndividual : public ClickedIndividualFunctions
{
protected:
    void SetUp() override
    {
        ClickedIndividualFunctions::SetUp();
        kelString text;
        ASSERT_TRUE(kelTextFile::readTextFile(kelTest::dataPath("/population/landscape_model.xml"), text));
        // A plain text replacement: it takes effect only while the data file writes the species
        // name in exactly this form.
        text.replace("<SpeciesName>Frog</SpeciesName>",
                     "<SpeciesName>Frog</SpeciesName><EnergyTrait>true</EnergyTrait>"
                     "<DefaultEnergyValue>12.25</DefaultEnergyValue>");
        ASSERT_TRUE(folder.isValid());
        const kelString file = kelString::fromQString(folder.path()) + "/energy_model.xml";
        ASSERT_TRUE(kelTextFile::writeTextFile(file, text));
        auto* loaded = new Vantor::Model();
        kelStringVector errors;
        ASSERT_TRUE(loaded->loadModel(file, &errors)) << kelString::joinWithComma(errors).constData();
        manager.addModel("Lands", loaded, true);
        // The inherited pointers are set again to the model just added; otherwise they would still
        // hold what the base SetUp left in them.
        model = manager.getModel("Lands");
        constructable = dynamic_cast<Vantor::ConstructableModel*>(model);
        ASSERT_TRUE(constructable);
        model->initialize();
    }
    QTemporaryDir folder;
};

TEST_F(EnergyOfTheClickedIndividual, EnergyReadsTheSpeciesEnergyTrait)
{
    Vantor::Individual* frog = add("Frog", 30.f, 30.f);
    Vantor::Individual* fox = add("Fox", 150.f, 150.f);
    nuvelo::Landscape* landscape =
        makeLandscape("<SiteData><Name>Meadow</Name></SiteData><StartSite>Meadow</StartSite>");
    ASSERT_TRUE(landscape);
    auto value = [](const char* name) { return kelDataHolder::getDataHolderValue(name); };
    landscape->pressAt(landscape->modelToScreen(frog->getPosition()));
    // Makes sure the click hit the frog itself before its energy is read; the conditional keeps a
    // click that hit nothing from dereferencing null.
    ASSERT_EQ(landscape->getClickedIndividual() ? landscape->getClickedIndividual()->getIndividual() : nullptr, frog);
    // The stored 12.25 shows as "12.3" with three figures, so a half is rounded up, not to the
    // even digit; with the default four figures it shows in full.
    EXPECT_EQ(value("TraitValueForClickedIndividual{traitname=energy,traittype=quant,sigfigs=3}"), "12.3");
    EXPECT_EQ(value("TraitValueForClickedIndividual{traitname=ENERGY,traittype=q}"), "12.25");

    landscape->pressAt(landscape->modelToScreen(fox->getPosition()));
    ASSERT_EQ(landscape->getClickedIndividual() ? landscape->getClickedIndividual()->getIndividual() : nullptr, fox);
    EXPECT_EQ(value("TraitValueForClickedIndividual{traitname=energy,traittype=quant}"), "");
}

} // namespace
