// The movement-rule table and the random moves, run on a real model's site.
#include "engine/rules/behavior/movement/randommoverules.h"

#include "engine/parameters/parameterownerimp.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/behaviorrulefactory.h"
#include "tests/engine/rules/behavior/movement/move_world.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantor;
using namespace RulesFixture;
using namespace MoveWorld;

// Checks which names the movement-rule table knows and how the random moves use their parameters,
// the site and the random generator. Rules are made by key through World and run on a real site.
// Several tests work by replay: they set kelTools::sRandomState, take the draws or ask the site
// for its point, set the same state again and run the rule, which makes the landing point
// predictable and the number of draws countable. The last test runs a crowd of random movers under
// four edge types and checks that they stay inside.
TEST(MovementRuleTable, KeysInOrderBuiltOnesMakeTheirClassUnbuiltAndMiscasedOnesDoNot)
{
    World world;
    const char* const built[] = {"Random Movement", "Random Movement No Overlap",
                                 "Random Movement with Tether", "Directional Movement",
                                 "Directional Movement Toward Individual via Trait",
                                 "Directional Movement Toward Position via Trait",
                                 "Path Movement", "Path Turn Toward",
                                 "Path Movement with Home Environment", "Sink", "Jump",
                                 "Vertical Circulation", "Biased Random Walk",
                                 "Dart From Home Environment", "Turn", "Transplant To Site",
                                 "Move To Location"};
    for (const char* key : built) {
        kelStringVector errors;
        std::unique_ptr<BehaviorRule> rule(BehaviorRule::makeBehaviorRule(
            key, "nick", &world.text.model, world.species(), errors));
        ASSERT_NE(rule, nullptr) << key;
        EXPECT_EQ(rule->getRuleName(), kelString(key));
        EXPECT_TRUE(errors.empty()) << key;
    }
    EXPECT_TRUE(dynamic_cast<RandomMoveTetherBehRule*>(
        world.make<RandomMoveBehRule>("Random Movement with Tether").get()));
    EXPECT_FALSE(dynamic_cast<RandomMoveTetherBehRule*>(
        world.make<RandomMoveBehRule>("Random Movement").get()));

    const BehaviorRuleTable& table = movementRuleTable();
    const char* const keys[] = {"Random Movement",
                                "Random Movement No Overlap",
                                "Random Movement with Tether",
                                "Directional Movement",
                                "Directional Movement Toward Individual via Trait",
                                "Directional Movement Toward Position via Trait",
                                "Path Movement",
                                "Path Turn Toward",
                                "Path Movement with Home Environment",
                                "Sink",
                                "Jump",
                                "Vertical Circulation",
                                "Biased Random Walk",
                                "Dart From Home Environment",
                                "Turn",
                                "Velocity Movement",
                                "Collision Movement",
                                "Transplant To Site",
                                "Move To Location"};
    for (const char* key : keys)
        EXPECT_NE(table.find(key), nullptr) << key;
    EXPECT_EQ(makeFromTable(table, "random movement", "n", &world.text.model, world.species()),
              nullptr);
    EXPECT_EQ(table.find("random movement"), nullptr);
}

// The four parameters of the base class come before the three that belong to the tether rule. The
// test fixes names and order, so inserting a parameter among them breaks it.
TEST(MoveBehRule, BaseParametersComeFirstInOrderWithDefaults)
{
    World world;
    auto rule = world.make<RandomMoveTetherBehRule>("Random Movement with Tether");
    const char* const names[] = {"Speed", "Speed trait", "Environment",
                                 "Allowed environment states", "Tether length",
                                 "Home base trait", "Move if null home base"};
    std::vector<kelValue*> all = rule->getParameters();
    ASSERT_EQ(all.size(), 7u);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->getName(), kelString(names[i])) << i;
    IndividualImp* individual = world.add(5, 5);
    // Speed has not been set, so this is its default. Once a speed trait is named, the value is
    // read from the individual instead.
    EXPECT_EQ(rule->getSpeed(individual), 0.0f);
    world.setTrait(*rule, "Speed trait", "Size");
    individual->setQuantTraitValue(world.text.fish()->getTrait("Size"), 2.5f);
    EXPECT_EQ(rule->getSpeed(individual), 2.5f);
}

// Walks one rule through three stages: no environment, an environment with an empty list, and an
// environment with a list of states.
TEST(MoveBehRule, AllowedStatesNeedBothEndsAndAnEmptyListRefusesEveryMove)
{
    World world(withGround(modelText("", kHeadingTrait)));
    auto rule = world.make<RandomMoveBehRule>("Random Movement");
    SimulationSiteImp* site = world.site();
    // Two points in different cells, columns 1 and 6 of the same row, so that the state of one can
    // change without the other.
    const kelPosition a(1.5f, 1.5f), b(6.5f, 1.5f);
    // Without an environment there is nothing to check, and all moves are allowed.
    EXPECT_TRUE(rule->isInAllowedEnvironment(a, b, site));
    Environment* ground = world.text.model.getEnvironment("Ground");
    ASSERT_NE(ground, nullptr);
    ASSERT_TRUE(rule->getParameter("Environment")->setValue(&ground, "environment"));
    // Naming the environment turns the check on, and an empty list matches no state, so the move
    // is refused although both ends are "Land".
    EXPECT_FALSE(rule->isInAllowedEnvironment(a, b, site));
    kelStringVector land{"Land"};
    ASSERT_TRUE(rule->getParameter("Allowed environment states")->setValue(&land, "string vector"));
    EXPECT_TRUE(rule->isInAllowedEnvironment(a, b, site));
    // Only the cell under b becomes "Water". The move is then refused in both directions, which
    // shows that the starting cell counts as much as the destination.
    site->setDiscreteEnvValueAtPoint(ground, 1, false, b.x, b.y);
    EXPECT_FALSE(rule->isInAllowedEnvironment(a, b, site));
    EXPECT_FALSE(rule->isInAllowedEnvironment(b, a, site));

    // A refused move leaves the individual where it stood.
    IndividualImp* individual = world.add(a.x, a.y);
    // Long enough that an allowed move would be plain to see. With "Water" as the sole allowed
    // state, the "Land" under the start refuses whatever point the draw gives.
    setFloat(*rule, "Speed", 5.0f);
    kelStringVector water{"Water"};
    ASSERT_TRUE(rule->getParameter("Allowed environment states")->setValue(&water, "string vector"));
    rule->doRule(individual, site);
    EXPECT_EQ(individual->getPosition(), a);
}

// The positions the draws give, worked out in double precision.
TEST(RandomMovement, SeededRunFollowsTheDrawsStepByStep)
{
    World world;
    world.site()->setEdgeType(EDGE_REFLECTING);
    auto rule = world.make<RandomMoveBehRule>("Random Movement");
    setFloat(*rule, "Speed", 0.75f);
    // Six steps of 0.75 reach at most 4.5 from the centre, and the edges are 5 away, so no
    // reflection can enter the prediction.
    IndividualImp* individual = world.add(5.0f, 5.0f);

    kelTools::sRandomState = -4242;
    std::vector<double> draws;
    for (int i = 0; i < 6; ++i)
        draws.push_back(double(kelTools::randomFloat()));
    // Remembered so that the end of the test can show the rule used these six draws and nothing
    // beyond them.
    const int32_t stateAfterDraws = kelTools::sRandomState;

    // Back to the same state, so the rule meets the numbers just recorded.
    kelTools::sRandomState = -4242;
    double x = 5.0, y = 5.0;
    for (double u : draws) {
        // A draw from 0 to 1 becomes a full-circle angle. For example, u = 0.25 gives a quarter
        // turn, so x stays and y grows by 0.75.
        const double angle = 2.0 * 3.1415926538 * u;
        x += 0.75 * std::cos(angle);
        y += 0.75 * std::sin(angle);
        EXPECT_TRUE(rule->doRule(individual, world.site()));
        EXPECT_NEAR(individual->getPosition().x, x, 1e-4);
        EXPECT_NEAR(individual->getPosition().y, y, 1e-4);
    }
    // One draw per move and no more.
    EXPECT_EQ(kelTools::sRandomState, stateAfterDraws);
}

// A move lands where the site's random point at the speed lies, the grid
// following it; a point the edge refuses leaves the walker where it stood.
TEST(RandomMovement, LandsOnTheSitesRandomPointUnderEveryEdgeRule)
{
    for (EdgeType edge : {EDGE_REFLECTING, EDGE_ABSORBING, EDGE_WRAPAROUND, EDGE_STICKY}) {
        World world;
        SimulationSiteImp* site = world.site();
        site->setEdgeType(edge);
        auto rule = world.make<RandomMoveBehRule>("Random Movement");
        setFloat(*rule, "Speed", 1.5f);
        // Near a corner: 0.6 from the right edge and 0.8 from the lower one, with a step of 1.5.
        // Many directions therefore cross an edge at the start.
        IndividualImp* individual = world.add(9.4f, 0.8f);
        int refused = 0;
        for (int seed = 1; seed <= 24; ++seed) {
            const kelPosition from = individual->getPosition();
            kelTools::sRandomState = -seed;
            // Asks the site directly what the rule should get. This uses up draws, so the seed has
            // to be set again before the rule runs.
            const kelPosition expected = site->getRandomPositionAtDistance(1.5f, from);
            // An edge can answer with a marker instead of a point. It must be told apart from a
            // real position before comparing, because the walker then stays at from.
            const bool refusedHere = MoveBehRule::isNoPosition(expected);
            refused += refusedHere ? 1 : 0;
            kelTools::sRandomState = -seed;
            rule->doRule(individual, site);
            const kelPosition landed = individual->getPosition();
            EXPECT_EQ(landed, refusedHere ? from : expected) << edge << " seed " << seed;
            std::vector<IndividualImp*> near;
            // Searches a tiny circle around the landing point. Finding exactly this individual
            // shows that the grid was updated with the move; a stale entry would leave the result
            // empty.
            site->getIndividualGrid().getIndividualsWithinDistance(landed, 1e-3f, near,
                                                                   {world.species()});
            EXPECT_EQ(near, std::vector<IndividualImp*>{individual}) << edge << " seed " << seed;
        }
        // Of the four edge types just the absorbing one refuses points, and it has to do so at
        // least once in the 24 seeds. Otherwise the refused branch above would go untested.
        EXPECT_EQ(refused > 0, edge == EDGE_ABSORBING) << edge;
    }
}

// Lives in an unnamed namespace, so it does not clash with the struct of the same name and
// different fields in the path-move tests.
struct EdgeCase {
    EdgeType edge;
    float expectedX; // where a walker at x = 9.5 heading along +x lands after 2
    bool turned;     // whether its heading is drawn again
};

TEST(BiasedRandomWalk, EachEdgeTypeDecidesTheLandingPointAndTurnsTheWalker)
{
    // From 9.5 a step of 2 aims at 11.5 on a site 10 wide: folded back to 8.5, stopped at 10,
    // wrapped to 1.5, or held at 9.99.
    const EdgeCase cases[] = {
        {EDGE_REFLECTING, 8.5f, true},
        {EDGE_ABSORBING, 10.0f, true},
        {EDGE_WRAPAROUND, 1.5f, true},
        {EDGE_STICKY, 9.99f, true},
    };
    for (const EdgeCase& c : cases) {
        World world;
        world.site()->setEdgeType(c.edge);
        auto rule = world.make<BiasedRandomWalkBehRule>("Biased Random Walk");
        setFloat(*rule, "Speed", 2.0f);
        world.setTrait(*rule, "Heading trait", "Heading");
        IndividualImp* individual = world.add(9.5f, 5.0f);
        Trait* heading = world.text.fish()->getTrait("Heading");
        // The heading after the edge is drawn at random, so the seed keeps the drawn value the
        // same from run to run.
        kelTools::sRandomState = -99;
        rule->doRule(individual, world.site());
        EXPECT_NEAR(individual->getPosition().x, c.expectedX, 1e-5) << c.edge;
        EXPECT_FLOAT_EQ(individual->getPosition().y, 5.0f) << c.edge;
        const float h = individual->getQuantTraitValue(heading);
        // The walker starts with the default heading 0, so any other value means that it was drawn
        // again. The new heading must lie from 0 up to, but not including, a full turn.
        EXPECT_EQ(h != 0.0f, c.turned) << c.edge;
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 6.2831853076f);
    }
}

TEST(BiasedRandomWalk, WithoutAChanceToTurnItKeepsItsHeadingInsideTheLandscape)
{
    World world;
    auto rule = world.make<BiasedRandomWalkBehRule>("Biased Random Walk");
    setFloat(*rule, "Speed", 1.0f);
    world.setTrait(*rule, "Heading trait", "Heading");
    IndividualImp* individual = world.add(2.0f, 3.0f);
    Trait* heading = world.text.fish()->getTrait("Heading");
    // A quarter turn, facing +y. Four steps of 1 lead from y = 3 to 7, which stays clear of the
    // edges, so nothing gives the walker a reason to turn.
    individual->setQuantTraitValue(heading, 1.5707963f);
    for (int i = 0; i < 4; ++i)
        rule->doRule(individual, world.site());
    EXPECT_NEAR(individual->getPosition().x, 2.0f, 1e-5);
    EXPECT_NEAR(individual->getPosition().y, 7.0f, 1e-5);
    EXPECT_FLOAT_EQ(individual->getQuantTraitValue(heading), 1.5707963f);
}

TEST(MovementRules, AnUnsetHeadingOrMissingSpeedMovesNobody)
{
    World world;
    auto walk = world.make<BiasedRandomWalkBehRule>("Biased Random Walk");
    // The speed is set but the heading trait is not, so the missing heading alone must stop the
    // walk.
    setFloat(*walk, "Speed", 1.0f);
    IndividualImp* individual = world.add(5.0f, 5.0f);
    const int32_t before = kelTools::sRandomState;
    EXPECT_TRUE(walk->doRule(individual, world.site()));
    EXPECT_EQ(individual->getPosition(), kelPosition(5.0f, 5.0f));
    // The unchanged state shows that the rule gave up before drawing. The run thus leaves the
    // random sequence of later moves as it was.
    EXPECT_EQ(kelTools::sRandomState, before);

    // A speed that reads as the missing value moves no random mover.
    World other(modelText("", std::string(kHeadingTrait) +
                                  "<Trait><TraitName>Pace</TraitName><QuantitativeTrait>"
                                  "<DefaultValue>1e37</DefaultValue></QuantitativeTrait></Trait>"));
    IndividualImp* mover = other.add(5.0f, 5.0f);
    // Makes sure that the model really delivers the missing value. Without this the loop below
    // could pass for another reason.
    ASSERT_GE(mover->getQuantTraitValue(other.text.fish()->getTrait("Pace")), 1e37f);
    for (const char* key : {"Random Movement", "Random Movement No Overlap",
                            "Random Movement with Tether"}) {
        auto rule = other.make<MoveBehRule>(key);
        other.setTrait(*rule, "Speed trait", "Pace");
        EXPECT_TRUE(rule->doRule(mover, other.site()));
        EXPECT_EQ(mover->getPosition(), kelPosition(5.0f, 5.0f)) << key;
    }
}

TEST(RandomMovementNoOverlap, AvoidsLandingNearAnotherAndIgnoresItself)
{
    World world;
    auto rule = world.make<RandomMoveNoOverlapBehRule>("Random Movement No Overlap");
    // Speed 0: every candidate is the mover's own spot, next to itself only.
    IndividualImp* mover = world.add(5.0f, 5.0f);
    // The radius takes in the mover's own spot, so a rule that counted the mover as its own
    // neighbour would see an overlap here.
    setFloat(*rule, "No Overlap Radius", 1.0f);
    kelTools::sRandomState = -7;
    rule->doRule(mover, world.site());
    // The position cannot show whether the rule tried at all, since a step of 0 ends where it
    // began. The changed state proves that a draw was made.
    EXPECT_NE(kelTools::sRandomState, -7);
    EXPECT_EQ(mover->getPosition(), kelPosition(5.0f, 5.0f));

    // A neighbour on the spot refuses all five attempts: five draws, no move.
    world.add(5.2f, 5.0f);
    setFloat(*rule, "Speed", 0.0f);
    kelTools::sRandomState = -7;
    // Takes five draws by hand to find the state the generator must have after five attempts at
    // one draw each.
    for (int i = 0; i < 5; ++i)
        kelTools::randomFloat();
    const int32_t afterFive = kelTools::sRandomState;
    kelTools::sRandomState = -7;
    // Candidates lie 0.1 from the mover and so at most 0.3 from the neighbour at 5.2. All are well
    // within the radius of 1, whichever way the draws point.
    setFloat(*rule, "Speed", 0.1f);
    const kelPosition before = mover->getPosition();
    rule->doRule(mover, world.site());
    // Compares the whole state, so a sixth attempt or an early stop would both be noticed, even
    // though the mover stands still in either case.
    EXPECT_EQ(kelTools::sRandomState, afterFive);
    EXPECT_EQ(mover->getPosition(), before);
}

// No home base trait is set, so the individual has no home to be tethered to and the "Move if null
// home base" flag alone decides.
TEST(RandomMovementWithTether, WithoutAHomeItMovesOnlyWhenTold)
{
    World world;
    auto rule = world.make<RandomMoveTetherBehRule>("Random Movement with Tether");
    setFloat(*rule, "Speed", 1.0f);
    IndividualImp* individual = world.add(5.0f, 5.0f);
    setBool(*rule, "Move if null home base", false);
    EXPECT_TRUE(rule->doRule(individual, world.site()));
    EXPECT_EQ(individual->getPosition(), kelPosition(5.0f, 5.0f));
    setBool(*rule, "Move if null home base", true);
    EXPECT_TRUE(rule->doRule(individual, world.site()));
    const kelPosition p = individual->getPosition();
    // The direction is random and unseeded, so just the length of the step is checked.
    EXPECT_NEAR(std::hypot(p.x - 5.0f, p.y - 5.0f), 1.0f, 1e-5);
}

// A few hundred seeded steps of every random mover on a crowded 10 x 10
// landscape: nobody ever stands outside it, whatever the edge type.
TEST(RandomMoves, NoIndividualEverLeavesTheSiteUnderAnyEdgeType)
{
    const EdgeType edges[] = {EDGE_REFLECTING, EDGE_ABSORBING, EDGE_WRAPAROUND, EDGE_STICKY};
    for (EdgeType edge : edges) {
        World world;
        world.site()->setEdgeType(edge);
        std::vector<std::unique_ptr<MoveBehRule>> rules;
        // The order of the keys matters: the lines below set the overlap radius on index 1 and the
        // heading and turning chance on index 3.
        for (const char* key : {"Random Movement", "Random Movement No Overlap",
                                "Random Movement with Tether", "Biased Random Walk"}) {
            rules.push_back(world.make<MoveBehRule>(key));
            // A step of 3 on a site 10 wide brings walkers to the edges often.
            setFloat(*rules.back(), "Speed", 3.0f);
        }
        // Smaller than the starting distance between neighbours on the diagonal, about 0.57, so
        // the rule is not blocked from the outset.
        setFloat(*rules[1], "No Overlap Radius", 0.3f);
        world.setTrait(*rules[3], "Heading trait", "Heading");
        setFloat(*rules[3], "Chance to turn", 0.2f);
        std::vector<IndividualImp*> walkers;
        // Twenty-four walkers on a diagonal from (0, 9.9) to (9.2, 0.7), all of them inside the
        // site before the first move.
        for (int i = 0; i < 24; ++i)
            walkers.push_back(world.add(0.4f * float(i), 9.9f - 0.4f * float(i)));
        kelTools::sRandomState = -20261215;
        for (int step = 0; step < 300; ++step) {
            for (size_t i = 0; i < walkers.size(); ++i) {
                // The index modulo four ties each walker to one rule for the whole run, six
                // walkers to a rule.
                rules[i % rules.size()]->doRule(walkers[i], world.site());
                // Stops the test at the first stray and prints its edge type, step, walker and
                // position; with the fixed seed the same run can be repeated.
                ASSERT_TRUE(inside(walkers[i]->getPosition()))
                    << "edge " << edge << " step " << step << " walker " << i << " at "
                    << walkers[i]->getPosition().x << ", " << walkers[i]->getPosition().y;
            }
        }
    }
}

} // namespace
