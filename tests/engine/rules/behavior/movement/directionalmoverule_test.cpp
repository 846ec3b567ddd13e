// "Directional Movement": toward or away from what its location getter finds.
#include "engine/rules/behavior/movement/directionalmoverule.h"

#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/engine/rules/behavior/movement/move_world.h"

#include <cmath>

namespace {

using namespace Vantor;
using namespace MoveWorld;

// Runs the directional move rule on single individuals and checks where they land and which way
// they face. Mover joins a world that has the "Ground" grid, a rule made through that world, a
// fixed target and an individual at (5, 5). A test builds a Mover with a speed, places the target
// if the default (6, 5) does not suit, calls bind to hand the getter to the rule, and then calls
// run. Leaving out bind gives a rule without a target, which the getterless test relies on.
struct Mover {
    // Must stay the first member: the initialisers of rule and mover call it, and members are
    // built in declaration order.
    World world{withGround(modelText("", kHeadingTrait))};
    std::unique_ptr<DirectionalMoveBehRule> rule =
        world.make<DirectionalMoveBehRule>("Directional Movement");
    FixedPlace place{"place", kelPosition(6.0f, 5.0f)};
    IndividualImp* mover = world.add(5.0f, 5.0f);

    explicit Mover(float speed)
    {
        setFloat(*rule, "Speed", speed);
        world.setTrait(*rule, "Heading trait", "Heading");
        // A heading of 1 differs from the 0, pi/2 and pi that the target table expects, so a
        // heading left untouched cannot pass for a correct turn.
        world.setHeading(mover, 1.0f);
    }
    void bind()
    {
        kelStringVector errors;
        rule->setInfoGetter("Location getter", &place, errors);
        EXPECT_TRUE(errors.empty()) << BehaviorDoubles::joined(errors);
    }
    void run()
    {
        // Clears what the getter found before, so the rule searches again and sees the current
        // place.
        place.resetGetter();
        EXPECT_TRUE(rule->doRule(mover, world.site()));
    }
    // Measured from the starting point (5, 5), not from the target, so it can check the length of
    // a step whose direction is random.
    float gap() const
    {
        const kelPosition p = mover->getPosition();
        return std::hypot(p.x - 5.0f, p.y - 5.0f);
    }
};

TEST(DirectionalMovement, SpeedZeroNeitherMovesNorTurns)
{
    Mover s(0.0f);
    s.bind();
    s.run();
    EXPECT_EQ(s.mover->getPosition(), kelPosition(5.0f, 5.0f));
    // The target lies along +x, so a turn without a step would have shown up as heading 0.
    EXPECT_FLOAT_EQ(s.world.heading(s.mover), 1.0f);
}

struct TargetCase {
    const char* what;
    bool toward;
    kelPosition target;
    float speed;
    kelPosition expected;
    float heading;
};

TEST(DirectionalMovement, StepsTowardOrAwayAndFacesItsCandidate)
{
    // In the first row the target is 1 away and the speed is 3, so the step is cut short at the
    // target. In the last row the target is 2 away along +x, so a step of 1 away from it ends at x
    // = 4, facing pi.
    const TargetCase cases[] = {
        {"toward, within reach: onto the target", true, {6.0f, 5.0f}, 3.0f, {6.0f, 5.0f}, 0.0f},
        {"toward by the speed", true, {5.0f, 9.0f}, 2.0f, {5.0f, 7.0f}, 1.5707963f},
        {"away by the speed", false, {7.0f, 5.0f}, 1.0f, {4.0f, 5.0f}, 3.1415927f},
    };
    for (const TargetCase& c : cases) {
        Mover s(c.speed);
        s.place.place = c.target;
        s.bind();
        setBool(*s.rule, "Move toward? (false = away)", c.toward);
        s.run();
        EXPECT_NEAR(s.mover->getPosition().x, c.expected.x, 1e-5) << c.what;
        EXPECT_NEAR(s.mover->getPosition().y, c.expected.y, 1e-5) << c.what;
        EXPECT_NEAR(s.world.heading(s.mover), c.heading, 1e-5) << c.what;
    }
}

// With no distance between mover and target there is no direction to flee in, so the length of the
// step is checked and its direction is left open.
TEST(DirectionalMovement, AwayFromATargetOnItsOwnSpotGoesARandomWay)
{
    Mover s(1.5f);
    s.place.place = kelPosition(5.0f, 5.0f);
    s.bind();
    setBool(*s.rule, "Move toward? (false = away)", false);
    s.run();
    EXPECT_NEAR(s.gap(), 1.5f, 1e-5);
}

TEST(DirectionalMovement, ARefusedStepBecomesARandomMoveFacingItsCandidate)
{
    Mover s(1.0f);
    s.bind();
    // The environment and its allowed states must both be set: the environment alone, with an
    // empty list, would refuse all moves and the random one too.
    s.world.setEnvironment(*s.rule, "Environment");
    setStates(*s.rule, "Allowed environment states", {"Land"});
    s.world.flood(6.5f); // the target's column is water
    s.run();
    const kelPosition p = s.mover->getPosition();
    // The direct step of 1 would land on (6, 5), in the flooded column from x = 6 to 7. Other
    // directions from (5, 5) end below x = 6 on "Land", so a random step can succeed where the
    // direct one fails.
    EXPECT_NE(p, kelPosition(6.0f, 5.0f));
    EXPECT_NEAR(s.gap(), 1.0f, 1e-5);
    EXPECT_NEAR(s.world.heading(s.mover), std::atan2(p.y - 5.0f, p.x - 5.0f), 1e-4);
}

TEST(DirectionalMovement, WithoutAGetterItMovesAtRandomOnlyWhenTold)
{
    // No bind here: the rule has no getter at all, which is a different case from a getter that
    // finds nothing.
    Mover s(1.0f);
    setBool(*s.rule, "Move random if no target?", false);
    s.run();
    EXPECT_EQ(s.mover->getPosition(), kelPosition(5.0f, 5.0f));
    EXPECT_FLOAT_EQ(s.world.heading(s.mover), 1.0f);
    setBool(*s.rule, "Move random if no target?", true);
    s.run();
    EXPECT_NEAR(s.gap(), 1.0f, 1e-5);
}

TEST(DirectionalMovement, BindsPositionOrIndividualGettersOnlyUnderItsUseName)
{
    Mover s(1.0f);
    BehaviorDoubles::FixedNumber number("n7", 1.0f);
    BehaviorDoubles::FixedCrowd crowd("crowd", {});
    kelStringVector errors;
    s.rule->setInfoGetter("Location getter", &number, errors);
    s.rule->setInfoGetter("Where", &s.place, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], kelString("The info getter with ID 'n7' is the wrong type for the "
                                   "Directional Movement rule. Must be either Position or "
                                   "Individual getter"));
    EXPECT_EQ(errors[1], kelString("There is no info getter with a Use Name of 'Where' for the "
                                   "Directional Movement rule. The getter with ID 'place' was "
                                   "not used."));
    // The use name is listed even while nothing is bound to it, and neither refused getter was
    // kept.
    EXPECT_EQ(s.rule->getInfoGetterUseNames().front().second, nullptr);
    s.rule->setInfoGetter("Location getter", &crowd, errors);
    // The same error list is passed on, so a count still at two means the crowd getter was
    // accepted without a message.
    EXPECT_EQ(errors.size(), 2u);
    const auto bindings = s.rule->getInfoGetterUseNames();
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings.front().first, kelString("Location getter"));
    EXPECT_EQ(bindings.front().second, &crowd);
}

} // namespace
