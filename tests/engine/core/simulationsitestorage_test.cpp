/*
 * Checks that a site's state survives being written to a binary stream and read into another site,
 * and that unsuitable data is refused. A test fills one site, stores it, rewinds the stream with
 * load and reads it into a second site built over the same species and environments. Individuals
 * read from the stream wait in a separate list until finishLoading is called. Site data and site
 * extras are separate sections, so they must be read in the order in which they were written. The
 * remaining tests alter the landscape, the model or the bytes to find where loading drops a
 * record, skips a byte or fails.
 */
#include "engine/core/simulationsiteimp.h"

#include "tests/engine/support/site_doubles.h"
#include "tests/engine/support/testmodel_doubles.h"
#include "toolkit/base/kelexception.h"
#include "toolkit/io/kelbinaryobject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace EngineDoubles;

namespace {

// A copy of what should survive storage for one individual. Holding values and not pointers lets
// the contents of two different sites be compared.
struct Stored
{
    kelPosition position;
    bool isGamete;
    int32_t tag;
};

// Sites over a 10 x 10 landscape with the grid environments "Soil" (discrete)
// and "Water" (quantitative) and the object environment "Walls".
class SiteStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loader resolves stored species and environments against this model. A stream that
        // mentions one the model lacks fails to load, as the mismatch test shows.
        model.species = {&fox, &hare};
        model.environments = {&soil, &water, &walls};
    }

    // Builds a site with the full set of layers and no individuals. A loading site needs layers of
    // the same shape as the stored ones, so soilRows exists to produce a deliberate mismatch.
    std::unique_ptr<TestSimulationSite> makeSite(TestModelSite& where, int soilRows = 5)
    {
        auto site = std::make_unique<TestSimulationSite>(2.0f, &where, 5, 5, EDGE_REFLECTING);
        site->createGridEnvLayer(2.0f, &soil, soilRows, 5);
        site->createGridEnvLayer(2.0f, &water, 5, 5);
        site->createObjectEnvLayer(&walls);
        site->addSpecies(&fox);
        site->addSpecies(&hare);
        return site;
    }

    // Creates the individual through the site, as engine code would, then marks it with a tag so
    // that it can be recognised after a reload. The unchecked cast relies on the test site making
    // TestIndividual objects.
    TestIndividual* add(SimulationSiteImp& site, TestSpecies& species, float x, float y,
                        bool gamete, int32_t tag)
    {
        auto* individual = static_cast<TestIndividual*>(
            site.createNewIndividual(&species, kelPosition(x, y), GENDER_NONE, gamete));
        individual->tag = tag;
        return individual;
    }

    // Keeps the site's own order, so comparing two results also checks that individuals come back
    // in the sequence in which they were stored.
    static std::vector<Stored> contents(SimulationSiteImp& site, Species* species)
    {
        std::vector<Stored> out;
        for (IndividualImp* individual : *site.getIndividuals(species)) {
            out.push_back({individual->getPosition(), individual->isGamete(),
                           static_cast<TestIndividual*>(individual)->tag});
        }
        return out;
    }

    // Everything the stream holds from its first byte.
    static QByteArray bytesOf(kelStreamable& stream)
    {
        QByteArray bytes;
        // Rewinds to the first byte. The loop has no other end than the exception thrown when
        // nothing is left to read, so the stream is exhausted afterwards and must be loaded again
        // before further use.
        stream.load("");
        try {
            for (;;)
                bytes.append(stream.readChar());
        } catch (const kelException&) {
        }
        return bytes;
    }

    TestModelSite meadow{"Meadow", kelRect(0.0f, 10.0f, 0.0f, 10.0f, true)};
    TestSpecies fox{"Fox"};
    TestSpecies hare{"Hare"};
    TestEnvironment soil{"Soil", VARIABLE_DISCRETE, LAYER_GRID, {"Sand", "Clay"}};
    TestEnvironment water{"Water", VARIABLE_QUANTITATIVE, LAYER_GRID};
    TestEnvironment walls{"Walls", VARIABLE_DISCRETE, LAYER_OBJECT, {"Wall"}};
    TestModel model;
};

// Has to sit in the same unnamed namespace as Stored, so that argument-dependent lookup finds it
// when the vectors are compared inside the standard library and GoogleTest.
bool operator==(const Stored& a, const Stored& b)
{
    return a.position == b.position && a.isGamete == b.isGamete && a.tag == b.tag;
}

} // namespace

TEST_F(SiteStorageTest, ASiteComesBackAsItWasStored)
{
    auto original = makeSite(meadow);
    add(*original, fox, 1.0f, 1.5f, false, 5);
    // The gamete is the last fox added, which is why the check on back() further down can expect a
    // gamete.
    add(*original, fox, 9.0f, 8.0f, true, 6);
    add(*original, hare, 5.0f, 5.0f, false, 7);
    original->setTimestep(12);
    // Point (3, 3) is row 1, column 1 and changes the current grid only; point (9, 1) is row 0,
    // column 4 and changes the initial grid too. The two grids thus differ, and a load that mixed
    // them up would show.
    original->setDiscreteEnvValueAtPoint(&soil, 0, false, 3.0f, 3.0f);
    original->setDiscreteEnvValueAtPoint(&soil, 0, true, 9.0f, 1.0f);
    // The water grids are written directly, in different cells of the current and the initial
    // grid, so that both have to be stored separately.
    original->getQuantGridLayer(&water)->getCurrentGrid()[2][4] = 7.5f;
    original->getQuantGridLayer(&water)->getInitialGrid()[0][1] = -1.0f;
    original->addEnvLineObject(&walls, "3", "Wall", kelPosition(0, 0), kelPosition(1, 1), 1.0f,
                               false, false, kelRect());
    original->siteValue = 3.5f;

    kelBinaryObject stream("snapshot");
    original->storeSiteData(&stream);
    original->storeSiteExtras(&stream);
    ASSERT_TRUE(stream.load(""));

    auto restored = makeSite(meadow);
    ASSERT_TRUE(restored->loadSiteData(&stream, &model));
    ASSERT_TRUE(restored->loadSiteExtras(&stream, &model));
    // All three individuals are still pending here. finishLoading empties the list and resolves
    // the site and its individuals once each, which the resolutions counters confirm.
    EXPECT_EQ(restored->getLoadedIndividuals().size(), 3u);
    restored->finishLoading();
    EXPECT_TRUE(restored->getLoadedIndividuals().empty());
    EXPECT_EQ(restored->resolutions, 1);

    EXPECT_EQ(restored->getTimestep(), 12u);
    EXPECT_EQ(contents(*restored, &fox), contents(*original, &fox));
    EXPECT_EQ(contents(*restored, &hare), contents(*original, &hare));
    EXPECT_TRUE(restored->getIndividuals(&fox)->back()->isGamete());
    for (IndividualImp* individual : *restored->getIndividuals(&fox))
        EXPECT_EQ(static_cast<TestIndividual*>(individual)->resolutions, 1);

    auto* soilBefore = static_cast<TestDiscreteGridLayer*>(original->getDiscreteGridLayer(&soil));
    auto* soilAfter = static_cast<TestDiscreteGridLayer*>(restored->getDiscreteGridLayer(&soil));
    Grid<float>& waterBefore = original->getQuantGridLayer(&water)->getCurrentGrid();
    Grid<float>& waterAfter = restored->getQuantGridLayer(&water)->getCurrentGrid();
    Grid<float>& waterBeforeInitial = original->getQuantGridLayer(&water)->getInitialGrid();
    Grid<float>& waterAfterInitial = restored->getQuantGridLayer(&water)->getInitialGrid();
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 5; ++col) {
            EXPECT_EQ(soilAfter->current[row][col], soilBefore->current[row][col]);
            EXPECT_EQ(soilAfter->initial[row][col], soilBefore->initial[row][col]);
            EXPECT_EQ(waterAfter[row][col], waterBefore[row][col]);
            EXPECT_EQ(waterAfterInitial[row][col], waterBeforeInitial[row][col]);
        }
    }
    EXPECT_EQ(soilAfter->current[1][1], 0);
    EXPECT_EQ(static_cast<TestObjectLayer*>(restored->getObjectLayer(&walls))->objects,
              (std::map<kelString, kelString>{{"3", "Wall"}}));
    EXPECT_FLOAT_EQ(restored->siteValue, 3.5f);
    // The loaded grid counts as changed at the loaded time step.
    EXPECT_EQ(restored->getTimestepOfLastEnvChange(&soil), 12u);
}

TEST_F(SiteStorageTest, RecordsOutsideTheLandscapeAreReadAndDropped)
{
    // Both sites have 5 x 5 cells, but with cells of 4 the stored landscape spans 20 x 20 and with
    // cells of 2 the loading one spans 10 x 10. The sites carry no layers, so only the positions
    // matter.
    TestModelSite wide("Wide", kelRect(0.0f, 20.0f, 0.0f, 20.0f, true));
    auto original = std::make_unique<TestSimulationSite>(4.0f, &wide, 5, 5, EDGE_REFLECTING);
    // This fox lies outside the smaller landscape and is added before the others. Its record must
    // be read to its end even though it is dropped, or the records after it would be misread.
    add(*original, fox, 15.0f, 15.0f, false, 1);
    add(*original, fox, 2.0f, 2.0f, false, 2);
    add(*original, hare, 10.0f, 10.0f, false, 3); // on the border: inside
    kelBinaryObject stream("snapshot");
    original->storeSiteData(&stream);
    ASSERT_TRUE(stream.load(""));

    auto restored = std::make_unique<TestSimulationSite>(2.0f, &meadow, 5, 5, EDGE_REFLECTING);
    // Dropping an individual is not an error: the load still reports success.
    ASSERT_TRUE(restored->loadSiteData(&stream, &model));
    const std::vector<Stored> foxes = contents(*restored, &fox);
    ASSERT_EQ(foxes.size(), 1u);
    EXPECT_EQ(foxes[0].tag, 2);
    EXPECT_EQ(restored->getIndividuals(&hare)->size(), 1u);
}

TEST_F(SiteStorageTest, MismatchedOrUnknownOrShortDataFailsTheLoad)
{
    auto original = makeSite(meadow);
    add(*original, fox, 1.0f, 1.0f, false, 5);
    add(*original, hare, 2.0f, 2.0f, false, 6);
    kelBinaryObject stream("snapshot");
    original->storeSiteData(&stream);
    // Reading the bytes leaves the stream at its end, so each block below rewinds it before
    // loading.
    const QByteArray bytes = bytesOf(stream);

    {
        auto otherShape = makeSite(meadow, 4); // soil with 4 rows instead of 5
        stream.load("");
        EXPECT_FALSE(otherShape->loadSiteData(&stream, &model));
    }
    {
        // The environments stay complete here, so the hare in the stream is the only thing the
        // model can't resolve. The next block does the reverse and leaves out just "Soil".
        TestModel noHares;
        noHares.species = {&fox};
        noHares.environments = model.environments;
        auto site = makeSite(meadow);
        stream.load("");
        EXPECT_FALSE(site->loadSiteData(&stream, &noHares));
    }
    {
        TestModel noSoil;
        noSoil.species = model.species;
        noSoil.environments = {&water, &walls};
        auto site = makeSite(meadow);
        stream.load("");
        EXPECT_FALSE(site->loadSiteData(&stream, &noSoil));
    }
    // The cuts run from a single byte to all but the last one. Even one missing byte at the end
    // must make the load return false and not let an exception escape.
    for (int cut : {1, 5, int(bytes.size()) / 2, int(bytes.size()) - 1}) {
        kelBinaryObject truncated("short");
        truncated.writeCharData(bytes.constData(), cut);
        truncated.load("");
        auto site = makeSite(meadow);
        EXPECT_FALSE(site->loadSiteData(&truncated, &model)) << "cut at " << cut;
    }
}

TEST_F(SiteStorageTest, UnknownBytesBetweenRecordsAreSkipped)
{
    kelBinaryObject stream("handmade");
    stream.writeChar('z');
    // The byte 'm' introduces the time step, which follows as one unsigned integer. The unknown
    // bytes 'z' and 'q' stand on either side of this record, so reading has to find its place
    // again both before and after it.
    stream.writeChar('m');
    const uint32_t step = 4;
    stream.writeUnsignedInts(&step, 1);
    stream.writeChar('q');
    stream.writeChar('e');
    stream.load("");
    auto site = makeSite(meadow);
    ASSERT_TRUE(site->loadSiteData(&stream, &model));
    EXPECT_EQ(site->getTimestep(), 4u);
}

// Extras are stricter than site data. A record for a layer the site doesn't have is refused, and
// so is the unknown byte 'z', which loadSiteData would skip.
TEST_F(SiteStorageTest, ExtraRecordsRefuseWhatTheyCannotPlace)
{
    auto original = makeSite(meadow);
    kelBinaryObject stream("extras");
    original->storeSiteExtras(&stream);
    stream.load("");
    auto withoutWater = std::make_unique<TestSimulationSite>(2.0f, &meadow, 5, 5, EDGE_REFLECTING);
    EXPECT_FALSE(withoutWater->loadSiteExtras(&stream, &model));

    kelBinaryObject odd("odd");
    odd.writeChar('z');
    odd.load("");
    EXPECT_FALSE(original->loadSiteExtras(&odd, &model));
}
