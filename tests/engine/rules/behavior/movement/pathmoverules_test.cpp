// The path moves: headings, turns, edge bounces and home environments.
#include "engine/rules/behavior/movement/pathmoverules.h"

#include "engine/core/vantorexception.h"
#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/engine/rules/behavior/movement/move_world.h"

#include <cmath>
#include <vector>

namespace {

using namespace Vantor;
using namespace MoveWorld;

// Runs the rules that step along a stored heading and checks landing points, new headings, random
// draws and binding messages. pathRule prepares a rule with its speed and heading trait; a test
// then sets the parameters under study, adds individuals, calls doRule and reads position and
// heading back through World. Headings are in radians with 0 along +x, so kPiF means facing
// straight back. HomeWorld puts a flooded column beside its walker for the home-environment tests.
// The last test drives these rules and a directional move against the edges for many steps.
const float kPiF = 3.1415927f;

// The heading trait defaults to 0, so an individual added afterwards faces +x until a test or a
// rule changes it. Rule can be a base class when the caller needs no members of the derived one.
template <typename Rule>
std::unique_ptr<Rule> pathRule(World& world, const char* key, float speed)
{
    auto rule = world.make<Rule>(key);
    setFloat(*rule, "Speed", speed);
    world.setTrait(*rule, "Heading trait", "Heading");
    return rule;
}

// Two expected headings are kept because the two rules share their landing points but differ in
// how they treat a sticky edge.
struct EdgeCase {
    EdgeType edge;
    float x;             // where a walker at x = 9 heading along +x lands after 3
    float pathHeading;   // its heading afterwards under "Path Movement"
    float towardHeading; // and under "Path Turn Toward"
};

TEST(PathMoves, EachEdgeTypeDecidesTheLandingPointAndTheBounce)
{
    // From x = 9 a step of 3 aims at 12 on a site 10 wide. Reflecting folds that back to 8,
    // absorbing stops at 10, wrapping comes in again at 2, and sticky holds at 9.99. The first
    // three rows also expect the walker to face back, even after wrapping.
    const EdgeCase cases[] = {
        {EDGE_REFLECTING, 8.0f, kPiF, kPiF},
        {EDGE_ABSORBING, 10.0f, kPiF, kPiF},
        {EDGE_WRAPAROUND, 2.0f, kPiF, kPiF},
        // Sticky edges: the path move keeps pressing on, the turning one bounces.
        {EDGE_STICKY, 9.99f, 0.0f, kPiF},
    };
    for (const EdgeCase& c : cases) {
        World world;
        world.site()->setEdgeType(c.edge);
        auto path = pathRule<PathMoveBehRule>(world, "Path Movement", 3.0f);
        auto turn = pathRule<PathTurnTowardBehRule>(world, "Path Turn Toward", 3.0f);
        // Both start on the same spot with the same speed, so one expected x serves for the two
        // rules. Each rule moves an individual of its own, so neither sees a heading the other has
        // changed.
        IndividualImp* walker = world.add(9.0f, 5.0f);
        IndividualImp* turner = world.add(9.0f, 5.0f);
        path->doRule(walker, world.site());
        turn->doRule(turner, world.site());
        for (IndividualImp* individual : {walker, turner}) {
            EXPECT_NEAR(individual->getPosition().x, c.x, 1e-5) << c.edge;
            EXPECT_FLOAT_EQ(individual->getPosition().y, 5.0f) << c.edge;
        }
        EXPECT_NEAR(world.heading(walker), c.pathHeading, 1e-6) << c.edge;
        EXPECT_NEAR(world.heading(turner), c.towardHeading, 1e-6) << c.edge;
    }
}

TEST(PathMovement, TurnsByTheAmountWithTheDrawsAndNeverWithoutAChance)
{
    World world;
    // Speed 0 keeps the walker in place, so no edge can interfere with the heading.
    auto rule = pathRule<PathMoveBehRule>(world, "Path Movement", 0.0f);
    setFloat(*rule, "Heading change amount", 0.5f);
    IndividualImp* walker = world.add(5.0f, 5.0f);
    const int32_t seed = -31;
    // The generator's state is set to a known value so that the check below can tell whether the
    // rule drew a number.
    kelTools::sRandomState = seed;
    rule->doRule(walker, world.site());
    EXPECT_EQ(kelTools::sRandomState, seed); // no chance, no draw
    EXPECT_FLOAT_EQ(world.heading(walker), 0.0f);

    setFloat(*rule, "Probability of heading change", 1.0f);
    // The draws are recorded first and the generator is then rewound, so the rule meets the same
    // numbers and its turns can be predicted.
    std::vector<float> draws;
    for (int i = 0; i < 8; ++i)
        draws.push_back(kelTools::randomFloat());
    kelTools::sRandomState = seed;
    double heading = 0.0;
    for (float u : draws) {
        // One draw a step decides the side: 0.3 would add 0.5 and 0.7 would take 0.5 off. An extra
        // draw inside the rule, for instance for the certain chance of 1, would shift the sequence
        // and break the match.
        heading += 0.5f > u ? 0.5 : -0.5;
        rule->doRule(walker, world.site());
        EXPECT_NEAR(world.heading(walker), heading, 1e-5);
    }
}

// The "Pace" trait defaults to 1e37, which the rules take as a missing value. It is added to the
// model text because traits must be there when the model loads.
TEST(PathMoves, AnUnsetHeadingOrMissingSpeedMovesNobody)
{
    World world(modelText("", std::string(kHeadingTrait) +
                                  "<Trait><TraitName>Pace</TraitName><QuantitativeTrait>"
                                  "<DefaultValue>1e37</DefaultValue></QuantitativeTrait></Trait>"));
    IndividualImp* walker = world.add(5.0f, 5.0f);
    for (const char* key : {"Path Movement", "Path Turn Toward"}) {
        // Has a speed but no heading trait. The rule after it has the heading trait but a missing
        // speed, so the two causes are tested apart.
        auto unset = world.make<MoveBehRule>(key);
        setFloat(*unset, "Speed", 1.0f);
        unset->doRule(walker, world.site());
        auto slow = world.make<MoveBehRule>(key);
        world.setTrait(*slow, "Heading trait", "Heading");
        world.setTrait(*slow, "Speed trait", "Pace");
        slow->doRule(walker, world.site());
        EXPECT_EQ(walker->getPosition(), kelPosition(5.0f, 5.0f)) << key;
    }
}

TEST(PathTurnToward, WithoutTurningItStillEndsItsStepAtACloseTarget)
{
    World world;
    auto rule = pathRule<PathTurnTowardBehRule>(world, "Path Turn Toward", 3.0f);
    // The target is 1 away and the speed is 3. A full step along heading 0 would end at x = 5, a
    // shortened one at x = 3, so the result shows whether the distance to the target limits the
    // step.
    FixedPlace place("place", kelPosition(2.0f, 6.0f));
    kelStringVector errors;
    rule->setInfoGetter("Location getter", &place, errors);
    ASSERT_TRUE(errors.empty());
    IndividualImp* walker = world.add(2.0f, 5.0f);
    rule->doRule(walker, world.site());
    // Maximum heading change 0: along the heading, by the target's distance.
    EXPECT_NEAR(walker->getPosition().x, 3.0f, 1e-5);
    EXPECT_NEAR(walker->getPosition().y, 5.0f, 1e-5);
    EXPECT_FLOAT_EQ(world.heading(walker), 0.0f);

    // Free to turn, it heads for the target and stops on it.
    setFloat(*rule, "Maximum heading change", 3.1415927f);
    // Without the reset the getter could answer with its earlier result, the old target.
    place.resetGetter();
    // From (3, 5) this is 2 straight up, again less than the speed, so the walker should stop on
    // it instead of passing it.
    place.place = kelPosition(3.0f, 7.0f);
    rule->doRule(walker, world.site());
    EXPECT_NEAR(walker->getPosition().x, 3.0f, 1e-5);
    EXPECT_NEAR(walker->getPosition().y, 7.0f, 1e-5);
    EXPECT_NEAR(world.heading(walker), 1.5707963f, 1e-6);
}

TEST(PathTurnToward, TurnsAwayFromTheNeighbourItsGetterFinds)
{
    World world;
    auto rule = pathRule<PathTurnTowardBehRule>(world, "Path Turn Toward", 1.0f);
    // A limit of pi allows a full about-turn in one step, which the walker needs because it starts
    // out facing its neighbour.
    setFloat(*rule, "Maximum heading change", 3.1415927f);
    setBool(*rule, "Avoid closest neighbors", true);
    IndividualImp* walker = world.add(5.0f, 5.0f);
    IndividualImp* neighbour = world.add(6.0f, 5.0f);
    BehaviorDoubles::FixedCrowd crowd("crowd", {neighbour});
    kelStringVector errors;
    rule->setInfoGetter("Neighbor getter", &crowd, errors);
    ASSERT_TRUE(errors.empty());
    rule->doRule(walker, world.site());
    // The neighbour stands at x = 6, so a step of 1 directly away from it ends at x = 4.
    EXPECT_NEAR(walker->getPosition().x, 4.0f, 1e-5);
    EXPECT_NEAR(walker->getPosition().y, 5.0f, 1e-4);
    // Both pi and -pi point along -x, so the sign is dropped before comparing.
    EXPECT_NEAR(std::fabs(world.heading(walker)), kPiF, 1e-5);
    EXPECT_EQ(crowd.resets, 1); // the next individual searches afresh
}

TEST(PathTurnToward, AStepOutOfTheAllowedStatesIsNotTakenAndTheHeadingReverses)
{
    World world(withGround(modelText("", kHeadingTrait)));
    auto rule = pathRule<PathTurnTowardBehRule>(world, "Path Turn Toward", 1.0f);
    world.setEnvironment(*rule, "Environment");
    setStates(*rule, "Allowed environment states", {"Land"});
    // The walker's step of 1 along +x would end at (6.5, 5.5), inside this flooded column, while
    // its own cell stays "Land".
    world.flood(6.5f);
    IndividualImp* walker = world.add(5.5f, 5.5f);
    rule->doRule(walker, world.site());
    // A refused step costs the whole move: the walker does not slide or stop at the border, it
    // just faces the other way for its next turn.
    EXPECT_EQ(walker->getPosition(), kelPosition(5.5f, 5.5f));
    EXPECT_NEAR(world.heading(walker), kPiF, 1e-6);
    // The destination is passed by reference and changed: when the step would leave the allowed
    // states, it is put back to the starting point, here from (6.5, 5.5) to (5.5, 5.5).
    kelPosition to(6.5f, 5.5f);
    EXPECT_TRUE(rule->isLeavingAllowedEnvironment(kelPosition(5.5f, 5.5f), to, world.site()));
    EXPECT_EQ(to, kelPosition(5.5f, 5.5f));
}

TEST(PathTurnToward, BindingMessagesNameTheGetterAndTheUseName)
{
    World world;
    auto rule = pathRule<PathTurnTowardBehRule>(world, "Path Turn Toward", 1.0f);
    FixedPlace place("p1", kelPosition(1.0f, 1.0f));
    kelStringVector errors;
    // The same position getter is tried three times. It is the wrong type under "Neighbor getter",
    // unknown under "Food getter" and accepted under "Location getter", hence two messages.
    rule->setInfoGetter("Neighbor getter", &place, errors);
    rule->setInfoGetter("Food getter", &place, errors);
    rule->setInfoGetter("Location getter", &place, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], kelString("The info getter with ID 'p1' is the wrong type for the Path "
                                   "Turn Toward rule. Must be either Position or Individual "
                                   "getter"));
    EXPECT_EQ(errors[1], kelString("There is no info getter with a Use Name of 'Food getter' for "
                                   "the Path Turn Toward rule. The getter with ID 'p1' was not "
                                   "used."));
    // Both use names are reported in a fixed order, and the one whose getter was refused holds
    // null.
    const auto bindings = rule->getInfoGetterUseNames();
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0], RuleBaseOld::GetterBinding("Location getter", &place));
    EXPECT_EQ(bindings[1], RuleBaseOld::GetterBinding("Neighbor getter", nullptr));
}

// Places a walker on "Land" one step from water: it stands at (5.5, 5.5) facing +x with speed 1,
// and the column from x = 6 to 7 is flooded. An untouched HomeWorld is therefore about to leave
// home on its first move.
struct HomeWorld {
    // Comes before rule and walker, whose initialisers use it. The "Carried" trait can hold other
    // individuals and matters to the carrier test alone.
    World world{withGround(modelText("", kHeadingTrait +
                                             std::string("<Trait><TraitName>Carried</TraitName>"
                                                         "<IndividualTrait></IndividualTrait>"
                                                         "</Trait>")))};
    std::unique_ptr<PathMoveHomeEnvBehRule> rule =
        pathRule<PathMoveHomeEnvBehRule>(world, "Path Movement with Home Environment", 1.0f);
    IndividualImp* walker = world.add(5.5f, 5.5f);
    HomeWorld()
    {
        world.setEnvironment(*rule, "Home environment");
        setStates(*rule, "Home environment states", {"Land"});
        world.flood(6.5f);
    }
};

TEST(PathMovementWithHomeEnvironment, AtTheBorderItLeavesOnlyWithItsChance)
{
    struct Case {
        float leave;
        kelPosition expected;
        float heading;
    };
    // Chances of 0 and 1 make the result independent of the draws, so no seed is needed.
    const Case cases[] = {
        {0.0f, {5.5f, 5.5f}, kPiF}, // never leaves: turns back, stays
        {1.0f, {6.5f, 5.5f}, 0.0f}, // always leaves
    };
    for (const Case& c : cases) {
        HomeWorld home;
        setFloat(*home.rule, "Probability of leaving home environment", c.leave);
        home.rule->doRule(home.walker, home.world.site());
        EXPECT_NEAR(home.walker->getPosition().x, c.expected.x, 1e-5) << c.leave;
        EXPECT_NEAR(home.walker->getPosition().y, c.expected.y, 1e-5) << c.leave;
        EXPECT_NEAR(home.world.heading(home.walker), c.heading, 1e-6) << c.leave;
    }
}

TEST(PathMovementWithHomeEnvironment, InsideHomeItWalksAndACarrierStays)
{
    HomeWorld home;
    // Turned to face -x, the walker steps from 5.5 to 4.5, which is still "Land", so the chance of
    // leaving plays no part.
    home.world.setHeading(home.walker, kPiF);
    home.rule->doRule(home.walker, home.world.site());
    EXPECT_NEAR(home.walker->getPosition().x, 4.5f, 1e-5);

    IndividualImp* carried = home.world.add(1.0f, 1.0f);
    home.world.setTrait(*home.rule, "Check individual trait", "Carried");
    // With an individual held in the checked trait the walker stays put. If it were free to go,
    // the second run would take it on to x = 3.5.
    ASSERT_TRUE(home.walker->setIndividualTraitValue(home.world.text.fish()->getTrait("Carried"),
                                                     {carried}));
    home.rule->doRule(home.walker, home.world.site());
    EXPECT_NEAR(home.walker->getPosition().x, 4.5f, 1e-5);
}

TEST(PathMovementWithHomeEnvironment, WithoutAHomeEnvironmentTheStepFails)
{
    World world;
    auto rule = pathRule<PathMoveHomeEnvBehRule>(world, "Path Movement with Home Environment", 1.0f);
    IndividualImp* walker = world.add(5.0f, 5.0f);
    // The home environment is required by this rule: without one, doRule throws instead of moving
    // or skipping the walker. Returning normally counts as a failure.
    try {
        rule->doRule(walker, world.site());
        ADD_FAILURE() << "no exception";
    } catch (const VantorException& error) {
        EXPECT_EQ(error.getMessage(), kelString("Error implementing environment"));
    }
}

// A few hundred seeded steps of every path move, and of a directional move
// away from the centre, under each edge type: nobody
// ever stands outside the landscape.
TEST(PathMoves, NoIndividualEverLeavesTheSiteUnderAnyEdgeType)
{
    // A fresh world for each edge type keeps positions and headings of one run out of the next.
    for (EdgeType edge : {EDGE_REFLECTING, EDGE_ABSORBING, EDGE_WRAPAROUND, EDGE_STICKY}) {
        World world(withGround(modelText("", kHeadingTrait)));
        world.site()->setEdgeType(edge);
        std::vector<std::unique_ptr<MoveBehRule>> rules;
        // Held through the base class so that one loop can run them all. The order matters,
        // because the parameters below are set by index.
        rules.push_back(pathRule<MoveBehRule>(world, "Path Movement", 1.7f));
        rules.push_back(pathRule<MoveBehRule>(world, "Path Turn Toward", 1.7f));
        rules.push_back(pathRule<MoveBehRule>(world, "Path Movement with Home Environment", 1.7f));
        setFloat(*rules[0], "Probability of heading change", 0.3f);
        setFloat(*rules[0], "Heading change amount", 0.7f);
        world.setEnvironment(*rules[2], "Home environment");
        setStates(*rules[2], "Home environment states", {"Land"});
        setFloat(*rules[2], "Probability of heading change", 0.3f);
        setFloat(*rules[2], "Heading change amount", 0.9f);
        setFloat(*rules[2], "Probability of leaving home environment", 0.5f);
        // Water from x = 3 to 4 splits the land, so walkers under the home rule have a border to
        // meet inside the site as well as at its edges.
        world.flood(3.5f);
        // Away from a fixed point, which drives the walkers into the edges.
        FixedPlace centre("centre", kelPosition(5.0f, 5.0f));
        // Built without pathRule because it gets no heading trait: it takes its direction from the
        // centre point.
        rules.push_back(world.make<MoveBehRule>("Directional Movement"));
        setFloat(*rules[3], "Speed", 1.7f);
        setBool(*rules[3], "Move toward? (false = away)", false);
        kelStringVector errors;
        rules[3]->setInfoGetter("Location getter", &centre, errors);
        ASSERT_TRUE(errors.empty());
        std::vector<IndividualImp*> walkers;
        for (int i = 0; i < 12; ++i) {
            // Spreads the twelve walkers along a diagonal from (0, 9.9) to (8.8, 1.1), all inside
            // the site, with starting headings from -3 to 2.5.
            walkers.push_back(world.add(0.8f * float(i), 9.9f - 0.8f * float(i)));
            world.setHeading(walkers.back(), 0.5f * float(i) - 3.0f);
        }
        // A fixed seed makes a failure repeatable at the same step and walker.
        kelTools::sRandomState = -5150;
        for (int step = 0; step < 300; ++step) {
            for (size_t i = 0; i < walkers.size(); ++i) {
                centre.resetGetter();
                // Walker i keeps the same rule throughout: with twelve walkers and four rules,
                // each rule moves three of them.
                rules[i % rules.size()]->doRule(walkers[i], world.site());
                // Checked after each single move and not once a step, so the first individual to
                // stray is the one named.
                ASSERT_TRUE(inside(walkers[i]->getPosition()))
                    << "edge " << edge << " step " << step << " walker " << i;
            }
        }
    }
}

} // namespace
