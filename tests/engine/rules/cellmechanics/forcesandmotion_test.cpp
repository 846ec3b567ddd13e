// Springs, Brownian noise, collisions and the motion rule.
#include "engine/rules/cellmechanics/elasticforcerules.h"
#include "tests/engine/rules/cellmechanics/cell_fixture.h"
#include "engine/core/modelenums.h"
#include "tests/engine/support/getter_doubles.h"

#include <cmath>

using namespace Vantor;
using namespace CellFixture;

namespace {

// Checks the rules that gather forces on parts and the one that turns them into movement.
// Membrane, Collision and Mover each hold a cell and a rule with its traits bound, and the tests
// place parts at round coordinates so that the expected force or position can be worked out by
// hand. The force rules add to the Force and Torque traits of the parts, while the motion rule
// reads those traits together with the drag and leaves them unchanged.
struct Membrane
{
    Cell cell;
    std::unique_ptr<PopulationRule> rule = cell.population("Calculate Membrane Elastic Forces");
    Membrane()
    {
        use(cell, *rule, "Orientation trait", "Part", "Orientation");
        use(cell, *rule, "Plus neighbor trait", "Part", "Plus");
        use(cell, *rule, "Minus neighbor trait", "Part", "Minus");
    }
};

TEST(MembraneElasticForces, GapAboveTheThresholdInsertsASegmentAndSkipsTheForce)
{
    struct Case
    {
        float gap;
        bool inserts;
    };
    for (const Case c : {Case{1.06f, true}, Case{1.05f, false}, Case{0.0f, false}}) {
        Membrane m;
        setFloat(*m.rule, "Translational constant", 1.0f);
        // Length 1 segments: i's plus end at 1, j's minus end at 1 + gap.
        IndividualImp* i = m.cell.add("Part", 0.5f, 10.0f);
        IndividualImp* j = m.cell.add("Part", 1.5f + c.gap, 10.0f);
        m.cell.join(i, j);
        m.cell.runOnAll(*m.rule);
        EXPECT_EQ(m.cell.count("Part"), c.inserts ? 3u : 2u) << c.gap;
        IndividualImp* next = m.cell.first(i, "Part", "Plus");
        if (c.inserts) {
            ASSERT_NE(next, j);
            // The new segment is centred in the gap: for 1.06 that is 1 + 0.53 = 1.53.
            EXPECT_NEAR(next->getPosition().x, 1.0f + c.gap / 2.0f, 1e-5);
            // Insertion has to rewire both directions, i to next to j and j back to next, or a
            // walk from one end would miss the new segment.
            EXPECT_EQ(m.cell.first(next, "Part", "Plus"), j);
            EXPECT_EQ(m.cell.first(j, "Part", "Minus"), next);
            // The pair that was split gets no spring in this run, so i has no force at all.
            EXPECT_EQ(m.cell.force(i).x, 0.0f);
        } else {
            EXPECT_EQ(next, j);
            // With a constant of 1 the force equals the gap, 1.05 in the second row and 0 for
            // touching ends.
            EXPECT_NEAR(m.cell.force(i).x, c.gap, 1e-5) << c.gap;
        }
    }
}

TEST(MembraneElasticForces, SpringOfMagnitudeSixWithTorquesAtTheEnds)
{
    Membrane m;
    setFloat(*m.rule, "Translational constant", 3.0f);
    IndividualImp* i = m.cell.add("Part", 10.0f, 10.0f);
    // The longer segment matters: here a gap of 2 gets the spring, while two segments of length 1
    // would get an insertion at that distance.
    i->setQuantTraitValue(m.cell.trait("Part", "Length"), 4.0f);
    // i's plus end (12, 10); j (length 1, turned a quarter) has its minus end at (12, 12).
    IndividualImp* j = m.cell.add("Part", 12.0f, 12.5f, float(M_PI / 2));
    m.cell.join(i, j);
    m.cell.runOnAll(*m.rule);
    const kelPosition fi = m.cell.force(i), fj = m.cell.force(j);
    // The gap from (12, 10) to (12, 12) is 2, and 2 * 3 = 6, pointing straight up from i to j.
    EXPECT_NEAR(std::hypot(fi.x, fi.y), 6.0, 1e-4);
    EXPECT_NEAR(fi.y, 6.0f, 1e-4);
    // The spring pulls both segments with equal and opposite force, so the pair as a whole gains
    // no momentum.
    EXPECT_NEAR(fj.x, -fi.x, 1e-5);
    EXPECT_NEAR(fj.y, -fi.y, 1e-5);
    // At (12, 10) about (10, 10): 2 * 6; at (12, 12) about (12, 12.5): (0.5) * 0 ...
    EXPECT_NEAR(m.cell.torque(i), 12.0f, 1e-3);
    // The lever of j is (0, -0.5) and its force (0, -6); they are parallel, so their cross product
    // is 0.
    EXPECT_NEAR(m.cell.torque(j), 0.0f, 1e-3);
}

// With centres 1.5 apart, a ends at 20.5 and b starts at 21, which leaves 0.5 for a segment of
// length 1, and it is removed. With 4 there is room for 3, and it stays.
TEST(MembraneElasticForces, SegmentBetweenCloseNeighboursIsRemoved)
{
    struct Case
    {
        float neighbourGap;
        bool removed;
    };
    for (const Case c : {Case{1.5f, true}, Case{4.0f, false}}) {
        Membrane m;
        IndividualImp* a = m.cell.add("Part", 20.0f, 20.0f);
        IndividualImp* i = m.cell.add("Part", 20.0f + c.neighbourGap / 2, 20.0f);
        IndividualImp* b = m.cell.add("Part", 20.0f + c.neighbourGap, 20.0f);
        m.cell.join(a, i);
        m.cell.join(i, b);
        // Passes i alone, so that a and b do not get a turn of their own and the outcome comes
        // from i.
        PopulationRule::IndividualVector only{i};
        m.rule->doRule(only, m.cell.running());
        EXPECT_EQ(!i->isAlive(), c.removed) << c.neighbourGap;
        if (c.removed) {
            // The neighbours must be joined to each other in both directions, or the removal would
            // cut the membrane in two.
            EXPECT_EQ(m.cell.first(a, "Part", "Plus"), b);
            EXPECT_EQ(m.cell.first(b, "Part", "Minus"), a);
        }
    }
}

TEST(CalculateElasticForces, TheBaseRuleChangesNothing)
{
    Cell cell;
    std::unique_ptr<PopulationRule> rule = cell.population("Calculate Elastic Forces");
    IndividualImp* a = cell.add("Part", 1, 1);
    cell.runOnAll(*rule);
    EXPECT_EQ(cell.force(a).x, 0.0f);
    EXPECT_EQ(cell.count("Part"), 1u);
}

// Counts the draws without seeing them: the random stream after the rule must stand where it
// stands after nine plain Gaussian draws, three for each of three parts. An attenuation of 0 must
// use them up too, or later random results would depend on it.
TEST(ApplyBrownianForces, ThreeGaussianDrawsPerPartAlsoWithoutAttenuation)
{
    for (float attenuation : {1.0f, 0.0f}) {
        Cell cell;
        std::unique_ptr<PopulationRule> rule = cell.population("Apply Brownian Forces");
        use(cell, *rule, "Translational drag trait", "Part", "Drag");
        use(cell, *rule, "Rotational drag trait", "Part", "RotDrag");
        use(cell, *rule, "Brownian attenuation trait", "Part", "Atten");
        use(cell, *rule, "Orientation trait", "Part", "Orientation");
        for (int k = 0; k < 3; ++k)
            cell.add("Part", 5, 5)->setQuantTraitValue(cell.trait("Part", "Atten"), attenuation);
        // Gaussian draws come in pairs and the second is kept for the next call. A leftover from
        // before would be handed out first, whatever the seed, so it is used up before seeding.
        if (kelTools::isNormalSparePending())
            kelTools::randomGaussian(0, 1);
        kelTools::sRandomState = -77;
        cell.runOnAll(*rule);
        // Read before the next draw, as part of the state to compare: nine is odd, so one half of
        // a pair is left over.
        const bool spare = kelTools::isNormalSparePending();
        const float after = kelTools::randomFloat();

        if (kelTools::isNormalSparePending())
            kelTools::randomGaussian(0, 1);
        kelTools::sRandomState = -77;
        // Replays the same seed with 3 * 3 draws; one draw more or fewer in the rule would shift
        // the float that follows.
        for (int k = 0; k < 9; ++k)
            kelTools::randomGaussian(0, 1);
        EXPECT_EQ(kelTools::isNormalSparePending(), spare);
        EXPECT_EQ(kelTools::randomFloat(), after);
        for (IndividualImp* part : cell.all("Part")) {
            EXPECT_EQ(cell.force(part).x != 0.0f, attenuation > 0.0f);
            EXPECT_TRUE(std::isfinite(cell.force(part).y));
        }
    }
}

struct Collision
{
    Cell cell;
    // Declared before the rule, and so destroyed after it: the rule is given the address of this
    // getter and must not outlive it.
    GetterDoubles::ListIndividualGetter neighbors;
    std::unique_ptr<BehaviorRule> rule = cell.behavior("Calculate Collisions");
    Collision()
    {
        use(cell, *rule, "Orientation trait", "Part", "Orientation");
        setFloat(*rule, "Collider radius", 1.0f);
        setFloat(*rule, "Collidee radius", 1.0f);
        kelStringVector errors;
        rule->setInfoGetter("Neighbor getter", &neighbors, errors);
        EXPECT_TRUE(errors.empty());
    }
};

// Contact is at 1 + 1 = 2. A distance of 1.5 overlaps by 0.5 and pushes each part with 0.05; at
// exactly 2 there is no force.
TEST(CalculateCollisions, OverlapPushesBothApartAndTheContactDistanceIsStrict)
{
    struct Case
    {
        float distance;
        float magnitude;
    };
    for (const Case c : {Case{1.5f, 0.05f}, Case{2.0f, 0.0f}, Case{3.0f, 0.0f}}) {
        Collision k;
        IndividualImp* x = k.cell.add("Part", 10.0f, 10.0f);
        IndividualImp* o = k.cell.add("Part", 10.0f + c.distance, 10.0f);
        k.neighbors.answer = {o};
        // Runs for x alone, yet o is pushed as well, so the rule writes to the neighbour too. If o
        // ran the rule with x as its neighbour, the pair would be counted twice.
        EXPECT_TRUE(k.rule->doRules(x, k.cell.running()));
        EXPECT_NEAR(k.cell.force(x).x, -c.magnitude, 1e-6) << c.distance;
        EXPECT_NEAR(k.cell.force(o).x, c.magnitude, 1e-6);
    }
    kelStringVector errors;
    Collision k;
    k.rule->setInfoGetter("Other", &k.neighbors, errors);
    // An unknown getter name adds one message to the list, and its wording is compared in full.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unrecognized name 'Other' for the info getter in Collide Move rule");
}

struct Mover
{
    Cell cell;
    std::unique_ptr<BehaviorRule> rule = cell.behavior("Velocity Move from Force and Torque");
    Mover()
    {
        use(cell, *rule, "Translational drag trait", "Part", "Drag");
        use(cell, *rule, "Rotational drag trait", "Part", "RotDrag");
        use(cell, *rule, "Orientation trait", "Part", "Orientation");
        use(cell, *rule, "Move state trait", "Part", "Move");
        setText(*rule, "Fixed state", "Fixed");
    }
    IndividualImp* part(float fx, float fy, float torque)
    {
        IndividualImp* p = cell.add("Part", 50.0f, 50.0f);
        // The first component is the drag along the axis and the second across it. The parts start
        // at angle 0, so these are x and y here.
        p->setPositionTraitValue(cell.trait("Part", "Drag"), kelPosition(2.0f, 5.0f));
        p->setPositionTraitValue(cell.trait("Part", "Force"), kelPosition(fx, fy));
        p->setQuantTraitValue(cell.trait("Part", "Torque"), torque);
        return p;
    }
};

// The step is force over drag, divided by the timestep factor: 4 / 2 = 2 gives x = 52, and 10 / 5
// / 2 = 1 gives y = 51. In the last row 120 / 2 = 60 leads to 110, which the edge at 100 reflects
// to 90.
TEST(VelocityMove, DragAlongAndAcrossTheAxisAndTheTurn)
{
    struct Case
    {
        float fx, fy, torque, factor;
        float x, y, angle;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 50, 50, 0},
        {4, 0, 0, 1, 52, 50, 0},
        {0, 10, 0, 2, 50, 51, 0},
        {0, 0, 3, 1, 50, 50, 3},
        {120, 0, 0, 1, 90, 50, 0}, // reflected by the edge
    };
    for (const Case& c : cases) {
        Mover m;
        m.cell.running()->setEdgeType(EDGE_REFLECTING);
        setFloat(*m.rule, "Timestep factor", c.factor);
        IndividualImp* p = m.part(c.fx, c.fy, c.torque);
        EXPECT_TRUE(m.rule->doRules(p, m.cell.running()));
        EXPECT_FLOAT_EQ(p->getPosition().x, c.x) << c.fx;
        EXPECT_FLOAT_EQ(p->getPosition().y, c.y) << c.fy;
        EXPECT_FLOAT_EQ(p->getQuantTraitValue(m.cell.trait("Part", "Orientation")), c.angle);
        // The accumulators are left as they are.
        EXPECT_EQ(m.cell.force(p).x, c.fx);
    }
}

// At a factor of 1, a force of 1000 over drag 2 aims at 550. The absorbing edge holds that at 100,
// while one reflection turns it into 200 - 550 = -350, which is held at 0. Wrapping -450 once
// gives -350, and so 0 as well.
TEST(VelocityMove, EveryMoveEndsInsideTheSite)
{
    struct Case
    {
        EdgeType edge;
        float fx;
        float x;
    };
    // A step longer than the site is held at the border whatever the edge.
    for (const Case c : {Case{EDGE_ABSORBING, 1000, 100}, Case{EDGE_REFLECTING, 1000, 0},
                         Case{EDGE_WRAPAROUND, -1000, 0}, Case{EDGE_ABSORBING, -1000, 0}}) {
        Mover m;
        m.cell.running()->setEdgeType(c.edge);
        IndividualImp* p = m.part(c.fx, 0, 0);
        m.rule->doRules(p, m.cell.running());
        EXPECT_FLOAT_EQ(p->getPosition().x, c.x) << int(c.edge) << " " << c.fx;
    }
}

// The force and torque here would move and turn a free part. The state must stop both, so position
// and angle are compared exactly with their starting values.
TEST(VelocityMove, FixedPartNeverMoves)
{
    Mover m;
    IndividualImp* p = m.part(4, 4, 1);
    p->setDiscreteTraitValue(m.cell.trait("Part", "Move"), "Fixed");
    m.rule->doRules(p, m.cell.running());
    EXPECT_EQ(p->getPosition().x, 50.0f);
    EXPECT_EQ(p->getQuantTraitValue(m.cell.trait("Part", "Orientation")), 0.0f);
}

} // namespace
