// "Velocity Movement" and "Collision Movement" on a real model's 10 x 10 site.
#include "engine/rules/behavior/movement/velocitymoverules.h"

#include "tests/engine/rules/behavior/collective/listgetter.h"
#include "tests/engine/rules/behavior/family_world.h"

#include <cmath>

namespace {

using namespace Vantor;
using namespace FamilyWorld;
using CollectiveTests::ListGetter;

// Individuals start at rest unless a test sets a velocity. With a radius of 0.5 each, two discs
// touch when their centres are 1 apart, and equal masses make a head-on hit a plain exchange.
const std::string kDiscTraits =
    "<Trait><TraitName>Velocity</TraitName><PositionTrait><DefaultValue><X>0</X><Y>0</Y>"
    "</DefaultValue></PositionTrait></Trait>" +
    quantTrait("Radius", 0.5f) + quantTrait("Mass", 1.f);

// The base World is built before the members, so the model already exists when the getter receives
// its address. Tests fill getter.list by hand to decide who counts as a neighbour.
struct Discs : World {
    Discs() : World(worldText(kDiscTraits)), getter(&model) {}
    void setVelocity(IndividualImp* individual, float x, float y)
    {
        ASSERT_TRUE(individual->setPositionTraitValue(fish()->getTrait("Velocity"), kelPosition(x, y)));
    }
    kelPosition velocity(IndividualImp* individual)
    {
        return individual->getPositionTraitValue(fish()->getTrait("Velocity"));
    }
    ListGetter getter;
};

TEST(VelocityMovement, ZeroVelocityStaysAndTheEdgeReflectsOrSticks)
{
    Discs discs;
    auto rule = discs.make("Velocity Movement");
    IndividualImp* still = discs.addFish(3.f, 3.f);
    EXPECT_TRUE(discs.run(*rule, still));
    EXPECT_EQ(still->getPosition(), kelPosition(3.f, 3.f));

    // One step leads from 9.5 to 10.5, which is 0.5 past the edge at 10. Reflection folds that
    // part back to 9.5 and turns the velocity around.
    discs.running()->setEdgeType(EDGE_REFLECTING);
    IndividualImp* bouncing = discs.addFish(9.5f, 3.f);
    discs.setVelocity(bouncing, 1.f, 0.f);
    discs.run(*rule, bouncing);
    EXPECT_FLOAT_EQ(bouncing->getPosition().x, 9.5f);
    EXPECT_EQ(discs.velocity(bouncing), kelPosition(-1.f, 0.f));

    // The same step on a sticky edge ends just inside the site, at 9.99, a thousandth of the width
    // from the edge. The velocity is kept, so the individual goes on pushing outward.
    discs.running()->setEdgeType(EDGE_STICKY);
    IndividualImp* sticking = discs.addFish(9.5f, 3.f);
    discs.setVelocity(sticking, 1.f, 0.f);
    discs.run(*rule, sticking);
    EXPECT_FLOAT_EQ(sticking->getPosition().x, 10.f - 0.001f * 10.f);
    EXPECT_EQ(discs.velocity(sticking), kelPosition(1.f, 0.f));
}

// The centres are 1.5 apart and touch at 1, so the first disc covers 0.5 in half the step and
// reaches 2.5. With the exchanged velocity it goes back 0.5 in the other half and ends at 2 again.
// The second disc counts as standing still while the first one's contact is worked out.
TEST(CollisionMovement, EqualDiscsHeadOnAlongXExchangeVelocities)
{
    Discs discs;
    auto rule = discs.make("Collision Movement");
    kelStringVector errors;
    rule->setInfoGetter("Neighbor getter", &discs.getter, errors);
    ASSERT_TRUE(errors.empty());
    IndividualImp* a = discs.addFish(2.f, 5.f);
    IndividualImp* b = discs.addFish(3.5f, 5.f);
    discs.setVelocity(a, 1.f, 0.f);
    discs.setVelocity(b, -1.f, 0.f);
    discs.getter.list = {b};
    discs.run(*rule, a);
    // a touches b after 0.5 and takes b's velocity for the rest of the call.
    EXPECT_NEAR(discs.velocity(a).x, -1.f, 1e-5);
    EXPECT_NEAR(discs.velocity(a).y, 0.f, 1e-5);
    EXPECT_NEAR(discs.velocity(b).x, 1.f, 1e-5);
    EXPECT_NEAR(a->getPosition().x, 2.f, 1e-3);
    EXPECT_FLOAT_EQ(a->getPosition().y, 5.f);
}

// An unknown use name yields a message and binds nothing. The disc then runs from 2 to 4, straight
// through the one at 3, whose velocity stays zero. With the getter bound they would have met.
TEST(CollisionMovement, BindingMessagesAndAnUnboundGetterFindsNobody)
{
    Discs discs;
    auto rule = discs.make("Collision Movement");
    kelStringVector errors;
    rule->setInfoGetter("Other", &discs.getter, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], kelString("Unrecognized name 'Other' for the info getter in Collide Move rule"));
    IndividualImp* a = discs.addFish(2.f, 5.f);
    IndividualImp* b = discs.addFish(3.f, 5.f);
    discs.setVelocity(a, 2.f, 0.f);
    discs.run(*rule, a);
    EXPECT_FLOAT_EQ(a->getPosition().x, 4.f);
    EXPECT_EQ(discs.velocity(b), kelPosition(0.f, 0.f));
}

// A probability of 1 forces a new direction in each run, while the speed stays at 0.5, the length
// of (0.3, 0.4). Five runs cover at most 2.5 from the middle of the site, so no edge can
// interfere.
TEST(CollisionMovement, RandomizeProbabilityOneKeepsTheSpeed)
{
    Discs discs;
    auto rule = discs.make("Collision Movement");
    set(*rule, "Randomize direction probability", "1");
    IndividualImp* a = discs.addFish(5.f, 5.f);
    discs.setVelocity(a, 0.3f, 0.4f);
    for (int i = 0; i < 5; ++i) {
        const kelPosition before = discs.velocity(a);
        discs.run(*rule, a);
        const kelPosition after = discs.velocity(a);
        EXPECT_NEAR(std::hypot(after.x, after.y), 0.5, 1e-5);
        EXPECT_NE(after, before);
    }
}

struct ContactCase {
    kelPosition p, q, v, c;
    float r, rc;
    double expected;
};

TEST(CollisionMovement, TimeToContactAlongAnyLineOfMotion)
{
    // This large number is the answer for "no contact". A step lasts 1, so it can never be taken
    // for a hit within the step.
    const double none = 100000.0;
    // In the first case the centres are 3 apart and the radii add up to 1, which leaves 2 to cover
    // at speed 4: 0.5. The diagonal works the same way with distance and speed taken along the
    // line. The fourth misses because its centre lies 2 to the side, more than the radii together.
    // The last overlaps from the start, but without motion it still counts as no contact.
    const ContactCase cases[] = {
        {{0, 0}, {4, 0}, {4, 0}, {3, 0}, 0.5f, 0.5f, 0.5},   // along x
        {{0, 0}, {0, 4}, {0, 4}, {0, 3}, 0.5f, 0.5f, 0.5},   // along y
        {{0, 0}, {4, 4}, {4, 4}, {2, 2}, 0.5f, 0.5f, (std::sqrt(8.0) - 1.0) / std::sqrt(32.0)},
        {{0, 0}, {4, 0}, {4, 0}, {3, 2}, 0.5f, 0.5f, none},  // passes beside
        {{0, 0}, {1, 0}, {1, 0}, {5, 0}, 0.5f, 0.5f, none},  // beyond the path
        {{0, 0}, {0, 0}, {0, 0}, {0.5f, 0}, 0.5f, 0.5f, none}, // no motion
    };
    for (const ContactCase& c : cases)
        EXPECT_NEAR(CollisionMoveBehRule::timeToContact(c.p, c.q, c.v, c.r, c.c, c.rc), c.expected,
                    1e-6)
            << c.c.x << "," << c.c.y;
}

TEST(CollisionMovement, NoCollisionWithAMassThatIsNotPositive)
{
    kelPosition va(1.f, 0.f), vb(-1.f, 0.f);
    // A mass of zero is refused before anything is changed: the call returns false and the
    // velocity passed in stays (1, 0).
    EXPECT_FALSE(CollisionMoveBehRule::collideVelocities({0, 0}, va, 0.0, {1, 0}, vb, 1.0));
    EXPECT_EQ(va, kelPosition(1.f, 0.f));
    EXPECT_TRUE(CollisionMoveBehRule::collideVelocities({0, 0}, va, 1.0, {1, 0}, vb, 3.0));
    // Momentum along x is kept.
    EXPECT_NEAR(va.x + 3.0 * vb.x, 1.0 - 3.0, 1e-5);
    // The momentum before the hit is 1 - 3 = -2 and must be the same afterwards. The velocities
    // are changed in place, so this also checks that no division spoiled them.
    EXPECT_TRUE(std::isfinite(va.x) && std::isfinite(vb.x));
}

} // namespace
