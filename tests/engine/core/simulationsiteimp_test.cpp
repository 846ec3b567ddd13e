#include "engine/core/simulationsiteimp.h"

#include "engine/population/individualimp.h"
#include "engine/population/locus.h"

#include "tests/engine/support/site_doubles.h"
#include "tests/engine/support/testmodel_doubles.h"
#include "tests/engine/support/species_fixtures.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Vantor;
using namespace EngineDoubles;

namespace {

// A 10 x 10 landscape from (0, 0) with an individual grid of 5 x 5 cells.
class SimulationSiteTest : public ::testing::Test
{
protected:
    void SetUp() override { kelTools::sRandomState = -17; }

    std::unique_ptr<TestSimulationSite> makeSite(EdgeType edge = EDGE_REFLECTING)
    {
        return std::make_unique<TestSimulationSite>(2.0f, &modelSite, 5, 5, edge);
    }

    TestIndividual* add(SimulationSiteImp& site, TestSpecies& species, float x, float y)
    {
        return static_cast<TestIndividual*>(
            site.createNewIndividual(&species, kelPosition(x, y), GENDER_NONE, false));
    }

    TestModelSite modelSite{"Meadow", kelRect(0.0f, 10.0f, 0.0f, 10.0f, true)};
    TestSpecies fox{"Fox"};
    TestSpecies hare{"Hare"};
};

} // namespace

TEST_F(SimulationSiteTest, StartsEmptyWithTheModelSiteNameAndBounds)
{
    auto site = makeSite();
    EXPECT_EQ(site->getName(), kelString("Meadow"));
    EXPECT_EQ(site->getTimestep(), 0u);
    EXPECT_EQ(site->getLandscapeBounds().max.x, 10.0f);
    EXPECT_EQ(site->getModelSite(), &modelSite);
    EXPECT_TRUE(site->isEmpty());
    EXPECT_EQ(site->getIndividuals(&fox), nullptr);
    EXPECT_FALSE(site->setName(""));
    EXPECT_TRUE(site->setName("Field"));
    EXPECT_EQ(site->getName(), kelString("Field"));
}

TEST_F(SimulationSiteTest, EdgeRuleByEdgeType)
{
    const struct {
        EdgeType edge;
        float in;
        float out;
        bool kept;
    } cases[] = {
        {EDGE_REFLECTING, 10.5f, 9.5f, true},
        {EDGE_REFLECTING, -2.0f, 2.0f, true},
        {EDGE_REFLECTING, 10.0f, 10.0f, true}, // the maximum counts as outside, stays put
        {EDGE_REFLECTING, 25.0f, -5.0f, true}, // applied once: still outside
        {EDGE_WRAPAROUND, -1.0f, 9.0f, true},
        {EDGE_WRAPAROUND, 10.0f, 0.0f, true},
        {EDGE_WRAPAROUND, 12.5f, 2.5f, true},
        {EDGE_STICKY, 12.0f, 9.99f, true},
        {EDGE_STICKY, -3.0f, 0.01f, true},
        {EDGE_ABSORBING, 12.0f, 10.0f, false},
        {EDGE_ABSORBING, -0.5f, 0.0f, false},
        {EDGE_ABSORBING, 10.0f, 10.0f, true}, // the maximum itself is inside
        {EdgeType(7), 12.0f, 12.0f, true},
    };
    for (const auto& c : cases) {
        auto site = makeSite(c.edge);
        kelPosition p(c.in, 5.0f);
        EXPECT_EQ(site->applyEdgeRule(p), c.kept) << "edge " << c.edge << " x " << c.in;
        EXPECT_FLOAT_EQ(p.x, c.out) << "edge " << c.edge << " x " << c.in;
        EXPECT_FLOAT_EQ(p.y, 5.0f);
    }
    // Both coordinates are treated, each with its own extent.
    auto site = makeSite(EDGE_WRAPAROUND);
    kelPosition corner(-1.0f, 11.0f);
    site->applyEdgeRule(corner);
    EXPECT_FLOAT_EQ(corner.x, 9.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);
}

TEST_F(SimulationSiteTest, RandomPointsOffTheLandscapeAreRefusedUnderAbsorbingEdges)
{
    auto site = makeSite(EDGE_ABSORBING);
    const kelPosition refused(1e37f, 1e37f);
    EXPECT_EQ(site->getRandomPositionAtDistance(100.0f, kelPosition(5.0f, 5.0f)), refused);
    EXPECT_EQ(site->getRandomPositionInDistanceRange(50.0f, kelPosition(5.0f, 5.0f), 60.0f),
              refused);
    // Fleeing from a point on the same spot picks a random direction; its
    // refusal reaches the caller untouched by the edge rule.
    EXPECT_EQ(site->getPositionAwayFrom(kelPosition(5.0f, 5.0f), kelPosition(5.0f, 5.0f), 100.0f),
              refused);

    const kelPosition near = site->getRandomPositionAtDistance(2.0f, kelPosition(5.0f, 5.0f));
    EXPECT_NEAR(near.distanceTo(5.0f, 5.0f), 2.0, 1e-4);
    const kelPosition ranged =
        site->getRandomPositionInDistanceRange(3.0f, kelPosition(5.0f, 5.0f), 1.0f);
    EXPECT_GE(ranged.distanceTo(5.0f, 5.0f), 1.0 - 1e-4);
    EXPECT_LE(ranged.distanceTo(5.0f, 5.0f), 3.0 + 1e-4);
}

TEST_F(SimulationSiteTest, MovesTowardAndAwayFromPoints)
{
    const kelPosition target(3.0f, 4.0f);
    EXPECT_EQ(SimulationSiteImp::getPositionToward(kelPosition(0.0f, 0.0f), target, 7.0f), target);
    const kelPosition part =
        SimulationSiteImp::getPositionToward(kelPosition(0.0f, 0.0f), target, 2.5f);
    EXPECT_FLOAT_EQ(part.x, 1.5f);
    EXPECT_FLOAT_EQ(part.y, 2.0f);

    auto site = makeSite(EDGE_REFLECTING);
    const kelPosition away =
        site->getPositionAwayFrom(kelPosition(8.0f, 5.0f), kelPosition(6.0f, 5.0f), 3.0f);
    EXPECT_FLOAT_EQ(away.x, 9.0f); // 11 reflected at 10
    EXPECT_FLOAT_EQ(away.y, 5.0f);
}

TEST_F(SimulationSiteTest, RandomPositionsLieInTheBounds)
{
    auto site = makeSite();
    std::vector<kelPosition> positions{kelPosition(99.0f, 99.0f)};
    site->getRandomPositions(positions, 50);
    ASSERT_EQ(positions.size(), 50u);
    for (const kelPosition& p : positions)
        EXPECT_TRUE(site->getLandscapeBounds().contains(p));
}

TEST_F(SimulationSiteTest, NewIndividualsEnterEveryIndex)
{
    auto site = makeSite();
    TestIndividual* a = add(*site, fox, 1.0f, 1.0f);
    TestIndividual* b = add(*site, fox, 9.0f, 9.0f);
    TestIndividual* c = add(*site, hare, 5.0f, 5.0f);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(fox.lastGender, GENDER_NONE);
    EXPECT_EQ(a->getPosition(), kelPosition(1.0f, 1.0f));
    EXPECT_EQ(*site->getIndividuals(&fox), (SimulationSite::IndividualList{a, b}));
    EXPECT_EQ(c->getActionIndex(), 2);
    EXPECT_FALSE(site->isEmpty(&hare));
    std::vector<IndividualImp*> found;
    site->getIndividualGrid().getIndividualsInRect(kelRect(0.0f, 2.0f, 0.0f, 2.0f, true), found,
                                                   {&fox});
    EXPECT_EQ(found, std::vector<IndividualImp*>{a});

    Individual* gamete = site->createIndividual(&hare, kelPosition(2.0f, 2.0f), true);
    ASSERT_NE(gamete, nullptr);
    EXPECT_TRUE(gamete->isGamete());

    std::vector<IndividualImp*> all;
    site->getAllIndividualsRandomOrder(all);
    EXPECT_EQ(all.size(), 4u);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->getActionIndex(), int(i));
}

TEST_F(SimulationSiteTest, RefusedOrFailedSetUpAddsNothing)
{
    auto site = makeSite();
    fox.setUp = TestSpecies::SetUp::Refuse;
    EXPECT_EQ(add(*site, fox, 1.0f, 1.0f), nullptr);
    EXPECT_TRUE(site->isEmpty());

    const struct {
        TestSpecies::SetUp setUp;
        const char* message;
    } failures[] = {{TestSpecies::SetUp::RaiseEngineError, "Error implementing genetic code"},
                    {TestSpecies::SetUp::RaiseOther, "Simulation error"}};
    for (const auto& f : failures) {
        fox.setUp = f.setUp;
        try {
            add(*site, fox, 1.0f, 1.0f);
            ADD_FAILURE() << "no exception for " << f.message;
        } catch (const VantorException& e) {
            EXPECT_EQ(e.getMessage(), kelString(f.message));
        }
        EXPECT_TRUE(site->isEmpty());
        EXPECT_TRUE(site->getActionArray().getEntries().empty());
    }
}

TEST_F(SimulationSiteTest, KillingIsDeferredAndHappensOnce)
{
    auto site = makeSite();
    TestIndividual* a = add(*site, fox, 1.0f, 1.0f);
    add(*site, fox, 3.0f, 3.0f);
    a->tag = 42;
    site->deleteIndividual(a);
    site->killIndividual(a);
    EXPECT_EQ(site->getDeadIndividuals(), std::vector<IndividualImp*>{a});
    EXPECT_FALSE(a->isAlive());
    EXPECT_EQ(a->tag, 42); // still readable until the site's next step
    EXPECT_EQ(site->getIndividuals(&fox)->size(), 1u);
    EXPECT_FALSE(site->getActionArray().holds(a));
    site->deleteDeadIndividuals();
    EXPECT_TRUE(site->getDeadIndividuals().empty());
}

TEST_F(SimulationSiteTest, RemovedIndividualsStayAlive)
{
    auto site = makeSite();
    TestIndividual* a = add(*site, fox, 1.0f, 1.0f);
    site->removeIndividualFromSite(a);
    EXPECT_TRUE(a->isAlive());
    EXPECT_TRUE(site->isEmpty(&fox));
    EXPECT_TRUE(site->getDeadIndividuals().empty());
    delete a; // a transplant would hand it to another site
}

TEST_F(SimulationSiteTest, LeavingTheSpeciesListKeepsTheOthersInOrder)
{
    auto site = makeSite();
    auto other = makeSite();
    std::vector<TestIndividual*> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(add(*site, fox, 1.0f + i, 1.0f));
    site->killIndividual(made[2]);
    site->killIndividual(made[0]);
    site->removeIndividualFromSite(made[5]);
    // A transplanted individual enters the other site's list and can leave it
    // again; coming back puts it at the end of the first list.
    other->addIndividual(made[5], kelPosition(4.0f, 4.0f));
    EXPECT_EQ(*other->getIndividuals(&fox), SimulationSite::IndividualList{made[5]});
    other->removeIndividualFromSite(made[5]);
    EXPECT_TRUE(other->isEmpty(&fox));
    site->addIndividual(made[5], kelPosition(2.0f, 2.0f));
    site->killIndividual(made[3]);
    EXPECT_EQ(*site->getIndividuals(&fox),
              (SimulationSite::IndividualList{made[1], made[4], made[5]}));
    site->deleteAllIndividuals(&fox);
    EXPECT_TRUE(site->isEmpty(&fox));
    // Individuals emptied out of a list can be listed again.
    site->removeIndividualFromSite(made[4]);
    EXPECT_TRUE(site->isEmpty(&fox));
}

TEST_F(SimulationSiteTest, MassKillsBySpeciesAndRectangle)
{
    auto site = makeSite();
    add(*site, fox, 1.0f, 1.0f);
    add(*site, fox, 9.0f, 9.0f);
    TestIndividual* hareInside = add(*site, hare, 1.5f, 1.5f);
    TestIndividual* hareOutside = add(*site, hare, 8.0f, 1.0f);

    TestModel model;
    model.species = {&fox, &hare};
    site->deleteIndividualsInRect(kelRect(0.0f, 2.0f, 0.0f, 2.0f, true), nullptr, &model);
    EXPECT_EQ(site->getIndividuals(&fox)->size(), 1u);
    EXPECT_EQ(*site->getIndividuals(&hare), SimulationSite::IndividualList{hareOutside});
    EXPECT_FALSE(hareInside->isAlive());

    site->deleteAllIndividuals(&fox);
    site->deleteAllIndividuals(nullptr);
    EXPECT_TRUE(site->isEmpty(&fox));
    EXPECT_EQ(site->getDeadIndividuals().size(), 3u);
    std::vector<IndividualImp*> all;
    site->getAllIndividualsRandomOrder(all);
    EXPECT_EQ(all, std::vector<IndividualImp*>{hareOutside});
}

TEST_F(SimulationSiteTest, RelocationStaysInsideTheBounds)
{
    auto site = makeSite();
    TestIndividual* a = add(*site, fox, 1.0f, 1.0f);
    EXPECT_FALSE(site->relocateIndividual(a, kelPosition(10.5f, 5.0f)));
    EXPECT_EQ(a->getPosition(), kelPosition(1.0f, 1.0f));
    EXPECT_TRUE(site->relocateIndividual(a, kelPosition(10.0f, 0.0f)));
    EXPECT_EQ(a->getPosition(), kelPosition(10.0f, 0.0f));
    std::vector<IndividualImp*> found;
    site->getIndividualGrid().addIndividualsInCell(0, 4, found, {&fox});
    EXPECT_EQ(found, std::vector<IndividualImp*>{a});
}

TEST_F(SimulationSiteTest, GametesAreNeverClonedOrCrossed)
{
    auto site = makeSite();
    TestIndividual* parent = add(*site, fox, 1.0f, 1.0f);
    parent->tag = 7;
    auto* gamete = static_cast<TestIndividual*>(
        site->createNewIndividual(&fox, kelPosition(2.0f, 2.0f), GENDER_NONE, true));
    const std::vector<kelPosition> at = {kelPosition(3.0f, 3.0f), kelPosition(4.0f, 4.0f)};
    EXPECT_TRUE(site->cloneIndividualAtPositions(gamete, 2, at, true).empty());
    EXPECT_TRUE(site->crossIndividualsAtPositions(parent, gamete, 2, at).empty());

    const std::vector<IndividualImp*> clones =
        site->cloneIndividualAtPositions(parent, 2, at, true);
    ASSERT_EQ(clones.size(), 2u);
    EXPECT_EQ(clones[1]->getPosition(), kelPosition(4.0f, 4.0f));
    EXPECT_EQ(static_cast<TestIndividual*>(clones[0])->tag, 7);
    // More clones asked than positions given: one per position.
    EXPECT_EQ(site->cloneIndividualAtPositions(parent, 5, at, false).size(), 2u);
}

TEST_F(SimulationSiteTest, GeneticRecalculationQueuesAnIndividualThatDies)
{
    auto site = makeSite();
    TestTrait genetic("Colour", TRAIT_INIT_GENETIC);
    TestTrait fixed("Age", TRAIT_INIT_DEFAULT_VALUE);
    TestIndividual* a = add(*site, fox, 1.0f, 1.0f);
    EXPECT_TRUE(site->recalculateIndivGeneticTrait(a, &fixed));
    EXPECT_EQ(a->initializations, 0);
    EXPECT_TRUE(site->recalculateIndivGeneticTrait(a, &genetic));
    EXPECT_EQ(a->initializations, 1);
    a->dieWhenInitialized = true;
    EXPECT_FALSE(site->recalculateIndivGeneticTrait(a, &genetic));
    EXPECT_EQ(site->getDeadIndividuals(), std::vector<IndividualImp*>{a});
    EXPECT_TRUE(site->isEmpty(&fox));
}

TEST_F(SimulationSiteTest, ImmigrationSwitchIsTheSpeciesOwn)
{
    auto site = makeSite();
    site->enableImmigration(&fox, false);
    EXPECT_FALSE(fox.getImmigrate());
    site->enableImmigration(&fox, true);
    EXPECT_TRUE(fox.getImmigrate());
}

TEST_F(SimulationSiteTest, SiteTraitsAreFoundByNameInTheModelSite)
{
    auto site = makeSite();
    EXPECT_FALSE(site->setQuantTraitValue("Rainfall", 3.0f));
    EXPECT_FALSE(site->setDiscreteTraitValue("Season", "Spring"));
}

TEST_F(SimulationSiteTest, CellBlocksNearAnEdgeByEdgeType)
{
    // Individuals in the corner cell (0, 0) and in the far corner (4, 4).
    const struct {
        EdgeType edge;
        float x, y;
        size_t found;
    } cases[] = {
        {EDGE_REFLECTING, 1.0f, 1.0f, 1}, // rows and columns -1..1 clamped to 0..1
        {EDGE_STICKY, 1.0f, 1.0f, 1},
        {EDGE_ABSORBING, 1.0f, 1.0f, 1},  // cut at the grid, never read outside it
        {EDGE_ABSORBING, 9.0f, 9.0f, 1},
        {EDGE_WRAPAROUND, 5.0f, 5.0f, 0}, // centre block 1..3 holds neither corner
        // The block of rows and columns -1..1 continues on the far edge and
        // so reaches the far corner.
        {EDGE_WRAPAROUND, 1.0f, 1.0f, 2},
    };
    for (const auto& c : cases) {
        auto site = makeSite(c.edge);
        add(*site, fox, 0.5f, 0.5f);
        add(*site, fox, 9.5f, 9.5f);
        std::vector<IndividualImp*> out;
        site->getIndividualsNearCell(kelPosition(c.x, c.y), 2, {&fox}, out);
        EXPECT_EQ(out.size(), c.found) << "edge " << c.edge << " at " << c.x;
        std::vector<IndividualImp*> none;
        site->getIndividualsNearCell(kelPosition(c.x, c.y), 0, {&fox}, none);
        EXPECT_TRUE(none.empty());
    }
}

TEST_F(SimulationSiteTest, ResetClearsIndividualsAndTimeAndReinitialisesValues)
{
    auto site = makeSite();
    TestIndividual* a = add(*site, fox, 1.0f, 1.0f);
    site->setTimestep(12);
    site->reset();
    EXPECT_TRUE(site->isEmpty());
    EXPECT_EQ(site->getTimestep(), 0u);
    EXPECT_FALSE(a->isAlive());
    EXPECT_EQ(site->getDeadIndividuals(), std::vector<IndividualImp*>{a});
    EXPECT_TRUE(site->getActionArray().getEntries().empty());
    EXPECT_EQ(site->traitInitializations, 1);

    site->failTraitInitialization = true;
    try {
        site->reset();
        FAIL() << "no exception";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Error resetting model"));
    }
}

namespace {

// The site with a real diploid species: genomes set up, crossed, copied and
// made into gametes by the species itself.
class SiteWithSpeciesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelTools::sRandomState = -23;
        SpeciesFixtures::addDiploidGenome(vole);
    }

    IndividualImp* add(float x, float y, GenderType gender = GENDER_NONE)
    {
        return site.createNewIndividual(&vole, kelPosition(x, y), gender, false);
    }

    TestModelSite modelSite{"Meadow", kelRect(0.0f, 10.0f, 0.0f, 10.0f, true)};
    SimulationSiteImp site{2.0f, &modelSite, 5, 5, EDGE_REFLECTING};
    SpeciesFixtures::TestableSpecies vole{"Vole"};
};

} // namespace

TEST_F(SiteWithSpeciesTest, NewIndividualsGetTheirGenomeFromTheSpecies)
{
    IndividualImp* male = add(1.0f, 1.0f, GENDER_MALE);
    ASSERT_NE(male, nullptr);
    EXPECT_EQ(male->getGender(), GENDER_MALE);
    EXPECT_FALSE(male->getCopy2isX("XY"));
    EXPECT_EQ(male->getGenotype(vole.getLocus("Coat")).size(), 2);
    EXPECT_EQ(*site.getIndividuals(&vole), SimulationSite::IndividualList{male});
}

TEST_F(SiteWithSpeciesTest, ABirthGetsExactlyWhatItsSpeciesDefines)
{
    // One kind of definition per species: a birth with none skips the
    // set-up, every other still gets its part, and only what is drawn
    // takes numbers from the generator.
    using Define = void (*)(SpeciesImp&);
    const struct {
        const char* what;
        Define define;
        size_t values;
        bool sequence, locus, chromosome;
        bool draws;
    } cases[] = {
        {"nothing", [](SpeciesImp&) {}, 0, false, false, false, false},
        {"a trait with a default",
         [](SpeciesImp& s) { SpeciesFixtures::addQuantTrait(s, "Energy", 5.0f, false); }, 1,
         false, false, false, false},
        {"a drawn gender", [](SpeciesImp& s) { SpeciesFixtures::addDrawnSexTrait(s, 0.5f); }, 1,
         false, false, false, true},
        {"a sequence",
         [](SpeciesImp& s) {
             const kelString bases("ACGTACGTACGT");
             ASSERT_TRUE(s.addSequence("Gene", MUTATION_NONE, 12, nullptr, &bases, false, 0.0f));
         },
         0, true, false, false, false},
        {"an unlinked locus",
         [](SpeciesImp& s) {
             ASSERT_TRUE(s.addUnlinkedLocus("Coat", MUTATION_NONE, SpeciesFixtures::coatAlleles(),
                                            0.0f, {}, false));
         },
         0, false, true, false, true},
        {"a chromosome",
         [](SpeciesImp& s) {
             LocusImp* eye = s.genome().addLocus("Eye", MUTATION_NONE,
                                                 SpeciesFixtures::eyeAlleles(), 0.0f, {}, false);
             ASSERT_TRUE(eye);
             ASSERT_TRUE(s.addChromosome("XY", 10.0f, 2.0f, {LocusLocation{eye, 6.0f}}, false,
                                         3.0f));
         },
         0, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpeciesFixtures::TestableSpecies kind("Kind");
        c.define(kind);
        const int before = kelTools::sRandomState;
        IndividualImp* made = site.createNewIndividual(&kind, kelPosition(3.0f, 4.0f),
                                                       GENDER_NONE, false);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getNumberOfValues(), c.values);
        for (Trait* trait : kind.getAllTraits())
            EXPECT_NE(made->getTraitValue(trait), nullptr);
        Sequence* gene = kind.getSequence("Gene");
        Locus* coat = kind.getLocus("Coat");
        Chromosome* xy = kind.getChromosome("XY");
        EXPECT_EQ(gene && made->getSequenceCopy(gene), c.sequence);
        if (c.sequence) {
            EXPECT_EQ(made->getSequence1(gene).size(), 12u);
        }
        EXPECT_EQ(coat && made->getLocusCopy(coat), c.locus);
        if (c.locus) {
            EXPECT_TRUE(coat->isAllele(made->getAllele1(coat)));
        }
        EXPECT_EQ(xy && made->getDiploidChromosomeCopy(xy), c.chromosome);
        EXPECT_EQ(kelTools::sRandomState != before, c.draws);
        EXPECT_EQ(made->getPosition(), kelPosition(3.0f, 4.0f));
        site.killIndividual(made);
        site.deleteDeadIndividuals();
    }
}

TEST_F(SiteWithSpeciesTest, GenomeThatCannotBeSetUpAddsNothing)
{
    SpeciesFixtures::TestableSpecies odd("Odd", 3);
    ASSERT_TRUE(odd.addUnlinkedLocus("Coat", MUTATION_NONE, SpeciesFixtures::coatAlleles(), 0.0f,
                                     {}, false));
    try {
        site.createNewIndividual(&odd, kelPosition(1.0f, 1.0f), GENDER_NONE, false);
        ADD_FAILURE() << "a genome of multiplicity 3 was set up";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Error implementing genetic code"));
    }
    EXPECT_TRUE(site.isEmpty());
    EXPECT_TRUE(site.getActionArray().getEntries().empty());
}

TEST_F(SiteWithSpeciesTest, OffspringCountsFollowTheSpeciesRange)
{
    const struct {
        int min, max, low, high;
    } cases[] = {{2, 5, 2, 4}, {3, 3, 3, 3}, {-1, -1, 10, 10}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        if (c.min < 0)
            vole.clearOffspringRange();
        else
            ASSERT_TRUE(vole.setOffspringRange(c.min, c.max));
        for (int seed = 1; seed <= 12; ++seed) {
            kelTools::sRandomState = -seed;
            site.killAllIndividuals();
            IndividualImp* father = add(1.0f, 1.0f, GENDER_MALE);
            IndividualImp* mother = add(2.0f, 2.0f, GENDER_FEMALE);
            const std::vector<Individual*> offspring = site.crossIndividuals(father, mother);
            EXPECT_GE(offspring.size(), size_t(c.low)) << c.min << ".." << c.max;
            EXPECT_LE(offspring.size(), size_t(c.high)) << c.min << ".." << c.max;
            EXPECT_EQ(site.getIndividuals(&vole)->size(), offspring.size() + 2);
            for (Individual* child : offspring)
                EXPECT_TRUE(site.getLandscapeBounds().contains(child->getPosition()));
        }
    }
}

TEST_F(SiteWithSpeciesTest, ClonesTakeTheParentsGenomeAtTheirPositions)
{
    IndividualImp* parent = add(1.0f, 1.0f, GENDER_FEMALE);
    const std::vector<kelPosition> at = {kelPosition(3.0f, 3.0f), kelPosition(4.0f, 4.0f)};
    const std::vector<IndividualImp*> clones = site.cloneIndividualAtPositions(parent, 2, at, true);
    ASSERT_EQ(clones.size(), 2u);
    EXPECT_EQ(clones[1]->getPosition(), kelPosition(4.0f, 4.0f));
    EXPECT_EQ(clones[0]->getGenotype(vole.getAllLoci()), parent->getGenotype(vole.getAllLoci()));
    EXPECT_EQ(clones[0]->getGender(), GENDER_FEMALE);
}

TEST_F(SiteWithSpeciesTest, GametesMadeAndFusedArePlaced)
{
    IndividualImp* parent = add(1.0f, 1.0f, GENDER_FEMALE);
    const std::vector<Individual*> gametes = site.makeGametes(parent, 2);
    ASSERT_EQ(gametes.size(), 2u);
    EXPECT_TRUE(gametes[0]->isGamete());
    EXPECT_TRUE(site.getLandscapeBounds().contains(gametes[0]->getPosition()));
    Individual* fused = site.fuseGametes(gametes[0], gametes[1]);
    ASSERT_NE(fused, nullptr);
    EXPECT_FALSE(fused->isGamete());
    EXPECT_EQ(fused->getGender(), GENDER_FEMALE);
    EXPECT_EQ(site.getIndividuals(&vole)->size(), 4u);
    Individual* chosen = site.makeSpecificGamete(parent, {{vole.getLocus("Coat"), 1}}, {});
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->getAllele1("Coat"), parent->getAllele1("Coat"));
}
