// Site elements whose grid once asked for gigabytes or converted a huge count
// to int, and cell sizes that once failed only when the grid was made.
#include "engine/core/model.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationdata.h"
#include "engine/core/vantorexception.h"
#include "tests/support/test_paths.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Vantor;

kelString fixtureModelsitelimits(const char* name)
{
    return kelTest::dataPath("/engine/sites/") + name;
}

TEST(ModelSiteLimits, SitesFromTheFileGetUsableGridsAndSayWhatWasRefused)
{
    struct Case
    {
        const char* file;
        const char* message;
        float maxX;      // of the site's rectangle after loading
        float cellSize;  // of the site after loading
    };
    const Case cases[] = {
        {"site-grid-too-large.xml", "Improper site rect for S", 50.f, 1.f},
        {"site-rect-out-of-range.xml", "Improper site rect for S", 50.f, 1.f},
        {"site-cell-size-not-a-number.xml", "Improper cell size for S", 100.f, 2.f},
        {"site-cell-size-zero.xml", "Improper cell size for S", 100.f, 2.f},
        {"site-cell-size-tiny.xml", "Improper cell size for S", 50.f, 1.f},
        // 60 by 60 cells on a 100 by 40 site: the default, 40 / 50, instead.
        {"site-cell-size-larger-than-site.xml", "Improper cell size for S", 100.f, 0.8f},
    };
    for (const Case& c : cases) {
        Model model;
        kelStringVector errors;
        EXPECT_TRUE(model.loadModel(fixtureModelsitelimits(c.file), &errors)) << c.file;
        EXPECT_EQ(errors, kelStringVector{c.message}) << c.file;
        ModelSite* site = model.getModelSite("S");
        ASSERT_NE(site, nullptr) << c.file;
        EXPECT_EQ(site->getLandscapeBounds().max.x, c.maxX) << c.file;
        EXPECT_EQ(site->getIndivGridCellSize(), c.cellSize) << c.file;
        ASSERT_NE(model.getSimulationData(), nullptr) << c.file;
        EXPECT_NE(model.getSimulationData()->getSimulationSite("S"), nullptr) << c.file;

        // Saved and read again, the model has the same site and no message.
        std::unique_ptr<kelXMLElement> saved(model.makeXMLRepresentation());
        Model reread;
        kelStringVector none;
        EXPECT_TRUE(reread.loadModel(saved.get(), &none)) << c.file;
        EXPECT_TRUE(none.empty()) << c.file;
        ASSERT_NE(reread.getModelSite("S"), nullptr) << c.file;
        EXPECT_EQ(reread.getModelSite("S")->getIndivGridCellSize(), c.cellSize) << c.file;
    }
}

// A name that simulation data cannot store (it holds a NUL byte) is refused with the name, the NUL shown as
// "\0"; the other sites load, and the model saves and reads again as it is.
TEST(ModelSiteLimits, ASiteNameHoldingANulIsRefusedByName)
{
    Model model;
    kelStringVector errors;
    model.loadModel(fixtureModelsitelimits("site-name-with-a-nul.xml"), &errors);
    EXPECT_EQ(errors, kelStringVector{"SiteName refused: it holds a NUL character, which simulation data cannot "
                                      "store: T\\0x"});
    ASSERT_NE(model.getModelSite("S"), nullptr);
    EXPECT_EQ(model.getModelSite(kelString("T\0x", 3)), nullptr);
    std::unique_ptr<kelXMLElement> saved(model.makeXMLRepresentation());
    Model reread;
    kelStringVector none;
    EXPECT_TRUE(reread.loadModel(saved.get(), &none));
    EXPECT_TRUE(none.empty()) << kelString::joinWithCommaSpace(none).constData();
    EXPECT_NE(reread.getModelSite("S"), nullptr);
}

TEST(ModelSiteLimits, GridLimitSitsAtFourMillionCells)
{
    struct Case
    {
        float side;
        float cellSize;
        bool fits;
    };
    const Case cases[] = {
        {2048.f, 1.f, true},     // 4194304 cells
        {2049.f, 1.f, false},
        {2048.f, 0.999f, false},
        {1e20f, 1e18f, true},    // 100 by 100
        {100.f, 200.f, true},    // refused later by the grid itself, as always
    };
    for (const Case& c : cases) {
        const kelRect bounds(0.f, c.side, 0.f, c.side, false);
        EXPECT_EQ(ModelSiteImp::gridFitsWithinLimits(bounds, true, c.cellSize), c.fits)
            << c.side << " / " << c.cellSize;
    }
    // Without a cell size the site's default (the shorter side / 50) is used.
    EXPECT_TRUE(ModelSiteImp::gridFitsWithinLimits(kelRect(0.f, 1e20f, 0.f, 1e20f, false), false, 0.f));
    EXPECT_FALSE(ModelSiteImp::gridFitsWithinLimits(kelRect(0.f, 1e20f, 0.f, 1.f, false), false, 0.f));
}

// A model of `sites` sites of 2048 by 2048 cells (each just inside the
// limit of one site) and `environments` grid environments of cells of 1.
std::unique_ptr<kelXMLElement> bigModel(int sites, float siteCellSize, int environments)
{
    kelString text = "<FenwoldModel><ModelName>Big</ModelName>";
    for (int i = 0; i < sites; ++i)
        text += "<Site><SiteName>S" + kelString::fromInt(i)
                + "</SiteName><SiteRect><MinPoint><X>0</X><Y>0</Y></MinPoint><MaxPoint><X>2048</X>"
                  "<Y>2048</Y></MaxPoint></SiteRect><CellSize>"
                + kelString::fromFloat(siteCellSize) + "</CellSize></Site>";
    for (int i = 0; i < environments; ++i)
        text += "<Environment><EnvironmentName>E" + kelString::fromInt(i)
                + "</EnvironmentName><VariableType>discrete</VariableType><LayerType>grid"
                  "</LayerType><CellSize>1</CellSize><DefaultState>x</DefaultState></Environment>";
    text += "</FenwoldModel>";
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

TEST(ModelSiteLimits, AllSitesOfAModelShareOneMemoryBudget)
{
    // Forty sites that each fit their own limit would need gigabytes; the
    // sites past the model's budget get the default rectangle and cell size.
    std::unique_ptr<kelXMLElement> root = bigModel(40, 1.f, 0);
    ASSERT_NE(root, nullptr);
    Model model;
    kelStringVector errors;
    EXPECT_TRUE(model.loadModel(root.get(), &errors));
    ASSERT_EQ(errors.size(), 38u);
    EXPECT_EQ(errors.front(),
              "Site grid too large for S2: the model's grids would need more than 256 MB");
    EXPECT_EQ(errors.back(),
              "Site grid too large for S39: the model's grids would need more than 256 MB");
    EXPECT_EQ(model.getModelSite("S1")->getLandscapeBounds().max.x, 2048.f);
    EXPECT_EQ(model.getModelSite("S2")->getLandscapeBounds().max.x, 50.f);
    EXPECT_EQ(model.getModelSite("S2")->getIndivGridCellSize(), 1.f);
    ASSERT_NE(model.getSimulationData(), nullptr);
    EXPECT_EQ(model.getSimulationData()->getAllSimulationSites().size(), 40u);

    // Saved and read again, the model is within its budget.
    std::unique_ptr<kelXMLElement> saved(model.makeXMLRepresentation());
    Model reread;
    kelStringVector none;
    EXPECT_TRUE(reread.loadModel(saved.get(), &none));
    EXPECT_TRUE(none.empty()) << none.front().constData();
}

TEST(ModelSiteLimits, GridEnvironmentsCountInTheModelsBudget)
{
    // One site of 32 by 32 cells; every grid environment of cells of 1 puts
    // 2048 by 2048 cells on it.
    std::unique_ptr<kelXMLElement> root = bigModel(1, 64.f, 5);
    ASSERT_NE(root, nullptr);
    Model model;
    kelStringVector errors;
    model.loadModel(root.get(), &errors);
    // Three such layers (4 million cells of 16 bytes each) and the site fit
    // in the budget; a fourth would not.
    kelStringVector expected;
    for (const char* name : {"E3", "E4"})
        expected.push_back(kelString("Environment grid too large for ") + name
                           + ": the model's grids would need more than 256 MB");
    EXPECT_EQ(errors, expected);
    EXPECT_NE(model.getEnvironment("E2"), nullptr);
    EXPECT_EQ(model.getEnvironment("E3"), nullptr);
}

TEST(ModelSiteLimits, ACompressedFileUnfoldingIntoMillionsOfElementsIsRefused)
{
    // A few kilobytes on disk, millions of elements once opened.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const kelString path = kelString::fromQString(dir.filePath("model.xml"));
    kelString text = "<FenwoldModel><ModelName>M</ModelName>";
    text += kelString(QByteArray(4 * 2000000, 'x').replace("xxxx", "<a/>"));
    text += "</FenwoldModel>";
    ASSERT_TRUE(kelTextFile::writeTextFile(path, text, true));
    ASSERT_LT(QFileInfo(path.toQString()).size(), 100000);
    Model model;
    kelStringVector errors;
    EXPECT_FALSE(model.loadModel(path, &errors));
    EXPECT_EQ(errors, (kelStringVector{"Model xml file too large: its elements need more than "
                                       "128 MB"}));
}

TEST(ModelSiteLimits, AnEditedSiteWithAHugeGridIsNotMade)
{
    Model model;
    kelStringVector errors;
    ASSERT_TRUE(model.loadModel(fixtureModelsitelimits("site-cell-size-zero.xml"), &errors));
    kelRect huge(0.f, 20000.f, 0.f, 20000.f, false);
    EXPECT_THROW(model.addSite(kelString("Big"), false, &huge, -1, true, 1.f, true), VantorException);
    EXPECT_EQ(model.getModelSite("Big"), nullptr);
}

} // namespace
