/*
 * Checks the rules by which plants are replaced by other species and by which new settlers arrive
 * on a site. Probabilities are first normalised and stored; a random draw then walks their running
 * sum to choose a species, and the site is changed to match. Replacement handles one individual at
 * a time, while settlement works on the grid cells and compares their density with a limit. Tests
 * that draw at random assert either a range or an outcome that the probabilities make certain.
 */
#include "engine/core/succession.h"

#include "tests/engine/support/site_doubles.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace EngineDoubles;

namespace {

class SuccessionTest : public ::testing::Test
{
protected:
    // The random state is global and outlives a test, so it is set before each one. The draws then
    // don't depend on which tests ran earlier.
    void SetUp() override { kelTools::sRandomState = -23; }

    IndividualImp* add(SpeciesImp& species, float x, float y)
    {
        return site.createNewIndividual(&species, kelPosition(x, y), GENDER_NONE, false);
    }

    TestModelSite meadow{"Meadow", kelRect(0.0f, 10.0f, 0.0f, 10.0f, true)};
    TestSimulationSite site{2.0f, &meadow, 5, 5, EDGE_REFLECTING};
    SpeciesImp grass{"Grass"};
    SpeciesImp shrub{"Shrub"};
};

} // namespace

// A density of 0 is replaced by 1 and a negative settler count by 10, but a settler count of 0 is
// kept, since it is a valid way to switch settlement off.
TEST_F(SuccessionTest, DefaultsReplaceOnlyMeaningfulSettings)
{
    const Succession defaults(0, -1, {});
    EXPECT_EQ(defaults.getMaxGridSquareDensity(), 1);
    EXPECT_EQ(defaults.getMaxSettlers(), 10);
    const Succession given(3, 0, {&grass});
    EXPECT_EQ(given.getMaxGridSquareDensity(), 3);
    EXPECT_EQ(given.getMaxSettlers(), 0);
}

TEST_F(SuccessionTest, ProbabilitiesAreStoredNormalised)
{
    Succession succession(1, 10, {});
    // The sum is 0.5, so the entries become 0.2 / 0.5 = 0.4 and 0.3 / 0.5 = 0.6. The caller's own
    // vector is rewritten as well, which the check on settlers[0] relies on.
    std::vector<SpeciesProb> settlers = {{&grass, 0.2f}, {&shrub, 0.3f}};
    ASSERT_TRUE(succession.setSettlementProbabilities(settlers));
    EXPECT_FLOAT_EQ(settlers[0].probability, 0.4f);
    EXPECT_FLOAT_EQ(succession.getSettlementProbabilities()[1].probability, 0.6f);

    // A list that sums to 0 can't be normalised. It is refused, and the two entries stored before
    // stay in force.
    std::vector<SpeciesProb> none = {{&grass, 0.0f}};
    EXPECT_FALSE(succession.setSettlementProbabilities(none));
    EXPECT_EQ(succession.getSettlementProbabilities().size(), 2u);

    // Succession vectors follow the same rule for each species: 3 / (3 + 1) = 0.75. A species
    // without a vector yields an empty one.
    std::vector<SpeciesProb> replace = {{&grass, 3.0f}, {&shrub, 1.0f}};
    ASSERT_TRUE(succession.setSuccessionProbabilityVector(&grass, replace));
    const std::vector<SpeciesProb> stored = succession.getSuccessionProbabilityVector(&grass);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_FLOAT_EQ(stored[0].probability, 0.75f);
    EXPECT_FALSE(succession.setSuccessionProbabilityVector(&grass, none));
    EXPECT_EQ(succession.getSuccessionProbabilityVector(&grass).size(), 2u);
    EXPECT_TRUE(succession.getSuccessionProbabilityVector(&shrub).empty());
}

// The first entry whose running sum is greater than the draw wins. For 0.25 the first sum is equal
// but not greater, so the walk goes on to the second entry. Null comes back when no entry has a
// positive probability.
TEST_F(SuccessionTest, DrawsWalkTheRunningSum)
{
    const std::vector<SpeciesProb> probabilities = {{&grass, 0.25f}, {&shrub, 0.75f},
                                                    {nullptr, 0.0f}};
    EXPECT_EQ(Succession::speciesForDraw(probabilities, 0.1f), &grass);
    EXPECT_EQ(Succession::speciesForDraw(probabilities, 0.25f), &shrub); // must exceed the sum
    // Past the total (rounding): the last entry with a positive probability.
    EXPECT_EQ(Succession::speciesForDraw(probabilities, 1.0f), &shrub);
    EXPECT_EQ(Succession::speciesForDraw({}, 0.5f), nullptr);
    EXPECT_EQ(Succession::speciesForDraw({{&grass, 0.0f}}, 0.5f), nullptr);
}

// Without a vector the species is its own successor. A true result from applySpeciesSuccession
// means that the individual stays alive and in place.
TEST_F(SuccessionTest, SpeciesWithoutAVectorKeepThemselves)
{
    Succession succession(1, 10, {});
    EXPECT_EQ(succession.pickSuccessorSpecies(&grass), &grass);
    IndividualImp* a = add(grass, 1.0f, 1.0f);
    EXPECT_TRUE(succession.applySpeciesSuccession(a, &site));
    EXPECT_TRUE(a->isAlive());
}

TEST_F(SuccessionTest, ReplacedIndividualsMakeWayAtTheSamePlace)
{
    Succession succession(1, 10, {});
    std::vector<SpeciesProb> probabilities = {{&grass, 0.9f}, {&shrub, 0.1f}};
    succession.setSuccessionProbabilityVector(&grass, probabilities);

    // Kept apart from the site's own list, which changes while the loop below replaces plants. The
    // x positions run from 0 to 9.95, inside the landscape.
    std::vector<IndividualImp*> plants;
    for (int i = 0; i < 200; ++i)
        plants.push_back(add(grass, 0.05f * float(i), 5.0f));
    int kept = 0;
    for (IndividualImp* plant : plants) {
        // Copied before the call, since the plant may be dead afterwards. A replaced plant can
        // still be asked whether it is alive, because the site moves it to its list of dead
        // individuals.
        const kelPosition at = plant->getPosition();
        if (succession.applySpeciesSuccession(plant, &site)) {
            ++kept;
            EXPECT_TRUE(plant->isAlive());
            continue;
        }
        EXPECT_FALSE(plant->isAlive());
        // The replacement stands where the old plant stood.
        IndividualImp* successor = site.getIndividuals(&shrub)->back();
        EXPECT_EQ(successor->getPosition(), at);
    }
    EXPECT_EQ(site.getIndividuals(&grass)->size(), size_t(kept));
    EXPECT_EQ(site.getIndividuals(&shrub)->size(), size_t(200 - kept));
    // With a probability of 0.9, about 180 of 200 plants are expected to stay. The bounds leave
    // room for chance but still require at least one replacement.
    EXPECT_GT(kept, 160);
    EXPECT_LT(kept, 200);
}

// Null is a legal entry with a probability of its own and means that nothing grows back. The plant
// leaves the living population, so the site counts as empty, yet it is still held in the list of
// the dead.
TEST_F(SuccessionTest, ANullSuccessorRemovesWithoutReplacement)
{
    Succession succession(1, 10, {});
    std::vector<SpeciesProb> probabilities = {{nullptr, 1.0f}};
    succession.setSuccessionProbabilityVector(&grass, probabilities);
    IndividualImp* a = add(grass, 1.0f, 1.0f);
    EXPECT_FALSE(succession.applySpeciesSuccession(a, &site));
    EXPECT_TRUE(site.isEmpty());
    EXPECT_EQ(site.getDeadIndividuals().size(), 1u);
}

// The blocks share one site, so the grass counts add up: 0 after the first block, 5 after the
// second, still 5 after the crowded case and 25 at the end.
TEST_F(SuccessionTest, SettlementFillsOnlyCellsBelowTheDensity)
{
    std::vector<SpeciesProb> settlers = {{&grass, 1.0f}};
    {
        // The settler limit of 0 alone stops settlement here, as the probabilities are valid.
        Succession none(1, 0, {});
        none.setSettlementProbabilities(settlers);
        none.doSettlement(&site);
        EXPECT_TRUE(site.isEmpty());
    }
    {
        // No density species: every cell counts as empty.
        Succession everywhere(1, 5, {});
        everywhere.setSettlementProbabilities(settlers);
        everywhere.doSettlement(&site);
        EXPECT_EQ(site.getIndividuals(&grass)->size(), 5u);
        for (IndividualImp* settler : *site.getIndividuals(&grass))
            EXPECT_TRUE(site.getLandscapeBounds().contains(settler->getPosition()));
    }
    {
        // A shrub in every cell: no cell is empty enough for grass.
        for (int row = 0; row < 5; ++row) {
            // Places each shrub at a cell centre, from 1 to 9 in both directions, so that each of
            // the 25 cells holds exactly one.
            for (int col = 0; col < 5; ++col)
                add(shrub, 2.0f * float(col) + 1.0f, 2.0f * float(row) + 1.0f);
        }
        // Only shrubs count towards the density, so the grass already present is ignored. One
        // shrub per cell reaches the limit of 1, and no cell is left to settle.
        Succession crowded(1, 20, {&shrub});
        crowded.setSettlementProbabilities(settlers);
        crowded.doSettlement(&site);
        EXPECT_EQ(site.getIndividuals(&grass)->size(), 5u);
        // With a limit of 2, one shrub per cell leaves each cell open. The full 20 settlers arrive
        // and join the 5 from before.
        Succession roomier(2, 20, {&shrub});
        roomier.setSettlementProbabilities(settlers);
        roomier.doSettlement(&site);
        EXPECT_EQ(site.getIndividuals(&grass)->size(), 25u);
    }
}

TEST_F(SuccessionTest, XmlListsSettingsThenProbabilities)
{
    // The constructor takes the density before the settler count, while the XML lists MaxSettlers
    // first. The values 2 and 7 differ so that a swap would be noticed.
    Succession succession(2, 7, {&shrub});
    std::vector<SpeciesProb> settlers = {{&grass, 0.2f}, {&shrub, 0.3f}};
    succession.setSettlementProbabilities(settlers);
    std::vector<SpeciesProb> replace = {{&shrub, 1.0f}};
    succession.setSuccessionProbabilityVector(&grass, replace);

    std::unique_ptr<kelXMLElement> xml(succession.makeXMLRepresentation());
    EXPECT_EQ(xml->getName(), kelString("Succession"));
    kelXMLElementVector children;
    xml->getAllChildren(children);
    kelStringVector tags;
    for (kelXMLElement* child : children)
        tags.push_back(child->getName());
    // There is one settlement element per settler, but just one succession element, because only
    // grass was given a vector.
    EXPECT_EQ(tags, (kelStringVector{"MaxSettlers", "MaxGridSquareDensity", "DensitySpeciesName",
                                     "SettlementProbability", "SettlementProbability",
                                     "SpeciesSuccessionProbability"}));
    EXPECT_EQ(children[0]->getText(), kelString("7"));
    EXPECT_EQ(children[1]->getText(), kelString("2"));
    EXPECT_EQ(children[2]->getText(), kelString("Shrub"));
    EXPECT_EQ(children[3]->getChildText("Species"), kelString("Grass"));
    // The text holds the normalised probability 0.4 and not the 0.2 that was passed in.
    EXPECT_EQ(children[3]->getChildText("Probability"), kelString("0.4"));
    EXPECT_EQ(children[5]->getChildText("Species"), kelString("Grass"));
    // The succession element names the species being replaced, and a nested entry names its
    // successor with the probability.
    kelXMLElement* entry = children[5]->getChild("SuccessionProbability");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getChildText("Species"), kelString("Shrub"));
    EXPECT_EQ(entry->getChildText("Probability"), kelString("1"));
}
