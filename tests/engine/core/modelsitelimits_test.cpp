// Site elements whose grid once asked for gigabytes or converted a huge count
// to int, and cell sizes that once failed only when the grid was made.
#include "engine/core/model.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationdata.h"
#include "engine/core/vantorexception.h"
#include "tests/support/test_paths.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Vantor;

kelString fixture(const char* name)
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
    };
    for (const Case& c : cases) {
        Model model;
        kelStringVector errors;
        EXPECT_TRUE(model.loadModel(fixture(c.file), &errors)) << c.file;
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

TEST(ModelSiteLimits, AnEditedSiteWithAHugeGridIsNotMade)
{
    Model model;
    kelStringVector errors;
    ASSERT_TRUE(model.loadModel(fixture("site-cell-size-zero.xml"), &errors));
    kelRect huge(0.f, 20000.f, 0.f, 20000.f, false);
    EXPECT_THROW(model.addSite(kelString("Big"), false, &huge, -1, true, 1.f, true), VantorException);
    EXPECT_EQ(model.getModelSite("Big"), nullptr);
}

} // namespace
