// The collective-motion table, the steering conventions and the bird,
// scatter and neighbour-state rules, run on a real model's 10 x 10 site.
#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualgetter.h"
#include "engine/rules/behavior/behaviorrulefactory.h"
#include "engine/rules/behavior/collective/birdrules.h"
#include "engine/rules/behavior/collective/collectivesteering.h"
#include "engine/rules/behavior/collective/neighborstaterules.h"
#include "tests/engine/rules/behavior/collective/listgetter.h"
#include "tests/engine/rules/behavior/family_world.h"

#include <cmath>
#include <vector>

namespace {

using namespace Vantor;
using namespace FamilyWorld;
using CollectiveTests::ListGetter;

// Last starts at -5, a step number that no test reaches, so finding Last equal to the current step
// proves that the rule wrote it. With 0 as the start, a flash at step 0 could not be told from no
// flash at all.
const std::string kBirdTraits =
    quantTrait("Heading", 0) + quantTrait("Speed", 0) + quantTrait("Code", 0) + quantTrait("Excite", 0) +
    quantTrait("Count", 0) + quantTrait("Last", -5) +
    "<Trait><TraitName>Fire</TraitName><DiscreteTrait><TraitState>Yes</TraitState>"
    "<TraitState>No</TraitState><DefaultValue>No</DefaultValue></DiscreteTrait></Trait>"
    "<Trait><TraitName>Cool</TraitName><DiscreteTrait><TraitState>Yes</TraitState>"
    "<TraitState>No</TraitState><DefaultValue>No</DefaultValue></DiscreteTrait></Trait>"
    "<Trait><TraitName>State</TraitName><DiscreteTrait><TraitState>A</TraitState>"
    "<TraitState>B</TraitState><DefaultValue>A</DefaultValue></DiscreteTrait></Trait>";

// The getter lives in the fixture and is bound by address, so a Birds object has to outlive the
// rules made from it. The tests get this by declaring birds before the rule, which is then
// destroyed first.
struct Birds : World {
    // The World base is built before the getter member, so model already exists when its address
    // is taken.
    Birds() : World(worldText(kBirdTraits)), getter(&model) {}
    using World::trait;
    // This overload sets a rule parameter, while the one in World reads an individual's value.
    // Without the using declaration above, declaring this one would hide the reader. A failed
    // ASSERT returns only from this helper; the calling test runs on.
    void trait(BehaviorRule& rule, const char* parameter, const char* name)
    {
        SpeciesTraitPair pair(fish(), fish()->getTrait(name));
        ASSERT_TRUE(rule.getParameter(parameter)->setValue(&pair, "species trait")) << parameter;
    }
    // Expects no errors, so a misspelt getter name shows up here and not later as a rule that sees
    // no neighbours.
    void bind(BehaviorRule& rule)
    {
        kelStringVector errors;
        rule.setInfoGetter("Neighbor getter", &getter, errors);
        EXPECT_TRUE(errors.empty()) << RulesFixture::joined(errors);
    }
    // A bird rule flying by "Heading" and "Speed", its neighbours from the list.
    std::unique_ptr<BehaviorRule> bird(const char* key)
    {
        std::unique_ptr<BehaviorRule> rule = make(key);
        trait(*rule, "Heading trait", "Heading");
        trait(*rule, "Speed trait", "Speed");
        bind(*rule);
        return rule;
    }
    // Tests swap getter.list between steps, so the getter is reset before the run and not after
    // it. Tests that need no neighbours from the list call run() directly.
    bool step(BehaviorRule& rule, IndividualImp* individual)
    {
        getter.resetGetter();
        return run(rule, individual);
    }
    kelString state(IndividualImp* individual, const char* name)
    {
        return individual->getDiscreteTraitValue(fish()->getTrait(name));
    }
    // The ASSERT catches a state name the trait refuses; otherwise the test would go on with the
    // old state and fail somewhere less clear.
    void setState(IndividualImp* individual, const char* name, const char* value)
    {
        ASSERT_TRUE(individual->setDiscreteTraitValue(fish()->getTrait(name), value));
    }
    ListGetter getter;
};

TEST(CollectiveMotionTable, SevenKeysInOrderMatchExactly)
{
    const char* const keys[] = {"Bird Movement", "Bird Flock", "Firefly Scatter", "Fish Scatter",
                                "Wex Flock", "Match Neighbor State", "Blink With Neighbors"};
    // Compares the whole list, so a change of order fails as surely as a missing or an added key.
    EXPECT_EQ(collectiveMotionRuleTable().names(), kelStringVector(std::begin(keys), std::end(keys)));
    World world;
    for (const char* key : keys)
        EXPECT_EQ(world.make(key)->getRuleName(), kelString(key));
    // Keys must match to the letter: a change of case or one trailing space finds nothing, and the
    // table answers null.
    for (const char* near : {"bird flock", "Bird Flock ", "wex flock"})
        EXPECT_EQ(makeFromTable(collectiveMotionRuleTable(), near, "n", &world.model,
                                world.fishImp()),
                  nullptr)
            << near;
}

TEST(CollectiveMotionTable, NeighborGetterBindsOnlyAnIndividualGetterUnderItsName)
{
    Birds birds;
    auto rule = birds.make("Bird Flock");
    kelStringVector errors;
    // The British spelling is deliberate input: an unknown use name adds one error and leaves the
    // slot null. The same getter under the exact name is then accepted.
    rule->setInfoGetter("Neighbour getter", &birds.getter, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(rule->getInfoGetterUseNames().front().second, nullptr);
    rule->setInfoGetter("Neighbor getter", &birds.getter, errors);
    EXPECT_EQ(rule->getInfoGetterUseNames().front().second, &birds.getter);
}

struct AngleCase {
    float dx, dy;
    double expected;
};

TEST(Steering, DirectionAngleAndAngularDifference)
{
    // The zero vector has no direction, and the convention tested here gives it half a turn's
    // half, straight along positive y. The result is signed: (0, -1) gives minus a quarter turn,
    // not three quarters.
    const AngleCase cases[] = {{0, 0, VantorGlobals::kHalfPi},
                               {-1, 0, VantorGlobals::kPi},
                               {0, -1, -VantorGlobals::kHalfPi},
                               {1, 1, 0.7853981633974483}};
    for (const AngleCase& c : cases)
        EXPECT_NEAR(Steering::directionAngle(c.dx, c.dy), c.expected, 1e-6) << c.dx << "," << c.dy;
    // The plain difference is 6.1, more than half a turn, so the answer is the way round the other
    // side: 6.2832 - 6.1 = 0.1832.
    EXPECT_NEAR(Steering::angularDifference(0.1, 6.2), 6.2831853076 - 6.1, 1e-9);
    EXPECT_NEAR(Steering::angularDifference(-0.5, 0.5), 1.0, 1e-9);
}

struct LimitCase {
    float from, to, expected;
};

TEST(Steering, HeadingLimitTurnsTheShortWayByAtMostTheMaximum)
{
    // From 3 to -3 the plain gap is 6 but the short way is 0.283, within the 0.5 limit, so the
    // target itself comes back. From -3 to 2 the short way is 1.283 downwards, so the turn stops
    // at -3.5, which is returned as 2.783 after adding a full turn.
    const LimitCase cases[] = {{0.f, 1.0f, 0.5f}, {3.0f, -3.0f, -3.0f}, {1.0f, 0.f, 0.5f},
                               {0.f, 0.3f, 0.3f}, {-3.0f, 2.0f, float(-3.5 + 6.2831853076)}};
    for (const LimitCase& c : cases) {
        // The 7s are markers that no speed of 2 could produce, so they show whether limitHeading
        // wrote to the velocity.
        float vx = 7.f, vy = 7.f;
        const float heading = Steering::limitHeading(c.from, c.to, 2.f, 0.5f, vx, vy);
        EXPECT_NEAR(heading, c.expected, 1e-5) << c.from << " -> " << c.to;
        // An exact comparison is meant: a target within reach is returned unchanged, and the
        // velocity is then left alone. Only a limited turn recomputes it, from speed 2 and the new
        // heading.
        if (heading == c.to) {
            EXPECT_EQ(vx, 7.f);
        } else {
            EXPECT_NEAR(vx, 2.f * std::cos(heading), 1e-5);
        }
    }
}

TEST(BirdFlock, WithEveryOptionOffFliesStraightAndReflectsOnlyTheAxisItHit)
{
    Birds birds;
    auto rule = birds.bird("Bird Flock");
    IndividualImp* bird = birds.addFish(5.f, 5.f);
    birds.setTrait(bird, "Heading", 0.f);
    birds.setTrait(bird, "Speed", 1.f);
    EXPECT_TRUE(birds.step(*rule, bird));
    EXPECT_FLOAT_EQ(bird->getPosition().x, 6.f);
    EXPECT_FLOAT_EQ(birds.trait(bird, "Heading"), 0.f);
    // Near the right border along a heading up and to the right.
    IndividualImp* edge = birds.addFish(9.5f, 5.f);
    // One step would take x to 9.5 + cos(0.5) = 10.38, past the border at 10, while y only reaches
    // 5.48. So only the x part of the flight may turn round.
    birds.setTrait(edge, "Heading", 0.5f);
    birds.setTrait(edge, "Speed", 1.f);
    birds.step(*rule, edge);
    // Checking cosine and sine separately accepts the reflected heading in whichever full turn it
    // is stored. The sideways part changes sign and the upward part stays.
    const float heading = birds.trait(edge, "Heading");
    EXPECT_LT(std::cos(heading), 0.f);
    EXPECT_NEAR(std::sin(heading), std::sin(0.5f), 1e-5);
    EXPECT_FLOAT_EQ(birds.trait(edge, "Speed"), 1.f);
}

TEST(BirdFlock, PersonalSpaceStopsAtTheFirstNeighbourNotNearerThanTheDistance)
{
    Birds birds;
    auto rule = birds.bird("Bird Flock");
    set(*rule, "Personal space", "true");
    set(*rule, "Personal space distance", "2");
    set(*rule, "Personal space strength", "1");
    IndividualImp* bird = birds.addFish(5.f, 5.f);
    // A near one to the left, a far one, then a near one below: only the
    // first pushes.
    birds.getter.list = {birds.addFish(4.f, 5.f), birds.addFish(5.f, 9.f), birds.addFish(5.f, 4.f)};
    // At speed 0 the bird adds no motion of its own, so the whole move of 1 along x is the push
    // away from the left neighbour.
    birds.setTrait(bird, "Speed", 0.f);
    birds.step(*rule, bird);
    EXPECT_NEAR(bird->getPosition().x, 6.f, 1e-5);
    EXPECT_NEAR(bird->getPosition().y, 5.f, 1e-5);
    EXPECT_NEAR(birds.trait(bird, "Heading"), 0.f, 1e-6);
}

TEST(BirdFlock, SummedVelocityAboveTheSpeedMaximumFliesAtTheMaximum)
{
    // The maximum comes from the bounds of the Speed trait and not from a rule parameter. The
    // shared bird traits set no such bounds, so this test builds its own world and binds the
    // parameters by hand.
    const std::string bounded =
        quantTrait("Heading", 0) +
        "<Trait><TraitName>Speed</TraitName><QuantitativeTrait><TraitIsBounded>true"
        "</TraitIsBounded><TraitMinValue>0</TraitMinValue><TraitMaxValue>1.5</TraitMaxValue>"
        "<DefaultValue>1</DefaultValue></QuantitativeTrait></Trait>";
    World world(worldText(bounded));
    ListGetter getter(&world.model);
    auto rule = world.make("Bird Flock");
    for (auto name : {"Heading", "Speed"}) {
        SpeciesTraitPair pair(world.fish(), world.fish()->getTrait(name));
        rule->getParameter(std::string(name) == "Heading" ? "Heading trait" : "Speed trait")
            ->setValue(&pair, "species trait");
    }
    kelStringVector errors;
    rule->setInfoGetter("Neighbor getter", &getter, errors);
    set(*rule, "Move toward neighbors", "true");
    set(*rule, "Move toward neighbors strength", "3");
    IndividualImp* bird = world.addFish(2.f, 2.f);
    // The neighbour is straight above, so the pull is purely along y and at right angles to the
    // flight along x, which keeps the sum easy to check.
    getter.list = {world.addFish(2.f, 8.f)};
    world.run(*rule, bird);
    // Speed 1 along x plus 3 along y, capped at 1.5 in that direction.
    const float angle = std::atan2(3.f, 1.f);
    EXPECT_NEAR(world.trait(bird, "Speed"), 1.5f, 1e-5);
    EXPECT_NEAR(world.trait(bird, "Heading"), angle, 1e-5);
    EXPECT_NEAR(bird->getPosition().x, 2.f + 1.5f * std::cos(angle), 1e-5);
    EXPECT_NEAR(bird->getPosition().y, 2.f + 1.5f * std::sin(angle), 1e-5);
}

TEST(BirdMovement, DefaultViewSeesOnlyNeighboursOnTheHeadingLine)
{
    Birds birds;
    auto rule = birds.bird("Bird Movement");
    set(*rule, "Move toward neighbors", "true");
    set(*rule, "Move toward neighbors strength", "1");
    IndividualImp* bird = birds.addFish(5.f, 5.f);
    // With no speed of its own the bird moves only if it has seen a neighbour, so its position
    // tells whether the view let one through.
    birds.setTrait(bird, "Speed", 0.f);
    // Off the line: not seen, the bird stays.
    birds.getter.list = {birds.addFish(5.f, 8.f)};
    birds.step(*rule, bird);
    EXPECT_FLOAT_EQ(bird->getPosition().y, 5.f);
    // On the heading line (heading 0, straight ahead): seen.
    birds.getter.list = {birds.addFish(8.f, 5.f)};
    // The view parameters are still at their defaults; only the neighbour has changed place. The
    // pull of strength 1 takes x from 5 to 6.
    birds.step(*rule, bird);
    EXPECT_NEAR(bird->getPosition().x, 6.f, 1e-5);
}

TEST(FishScatter, SwimsDuringTheWindowAndLetsSubrulesRunOutsideIt)
{
    Birds birds;
    auto rule = birds.make("Fish Scatter");
    birds.trait(*rule, "Heading trait", "Heading");
    set(*rule, "Speed", "0");
    IndividualImp* fish = birds.addFish(5.f, 5.f);
    // Global time step 0: the window, a fish at speed 0 stays and answers false.
    EXPECT_FALSE(birds.run(*rule, fish));
    EXPECT_EQ(fish->getPosition(), kelPosition(5.f, 5.f));
    // Only the range is checked, not a value: from 0 up to but not including a full turn.
    const float heading = birds.trait(fish, "Heading");
    EXPECT_GE(heading, 0.f);
    EXPECT_LT(heading, 6.2831853076f);
    set(*rule, "Scatter Time", "0");
    set(*rule, "Scatter Interval", "0");
    // With both the scatter time and the interval at 0 the window is closed even at step 0. The
    // answer turns true, which lets subrules run.
    EXPECT_TRUE(birds.run(*rule, fish));
}

struct CodeCase {
    float heading, speed, code;
};

TEST(FireflyScatter, BeforeTheFirstIntervalOnlyTheDrawingCodeIsWritten)
{
    // The expected codes fit a heading cut into sixteenths of a turn (0.3927 each) and rounded
    // down: 0.6 is 1.53 sixteenths and gives 1, while 6.28 is 15.99 and gives 15, not 16 or 0. A
    // fly with speed 1 gets 100 on top.
    const CodeCase cases[] = {{0.f, 0.f, 0.f}, {0.f, 1.f, 100.f}, {0.6f, 0.f, 1.f},
                              {6.28f, 0.f, 15.f}};
    for (const CodeCase& c : cases) {
        // A fresh world for each case keeps traits written by one run out of the next.
        Birds birds;
        auto rule = birds.make("Firefly Scatter");
        birds.trait(*rule, "Heading trait", "Heading");
        birds.trait(*rule, "Speed trait", "Speed");
        birds.trait(*rule, "Drawing Code trait", "Code");
        birds.trait(*rule, "Excitation Trait", "Excite");
        IndividualImp* fly = birds.addFish(5.f, 5.f);
        birds.setTrait(fly, "Heading", c.heading);
        birds.setTrait(fly, "Speed", c.speed);
        EXPECT_TRUE(birds.run(*rule, fly));
        EXPECT_EQ(birds.trait(fly, "Code"), c.code) << c.heading << " " << c.speed;
        // Position and speed must come out as they went in: in this phase the rule reads the speed
        // for the code but does not fly the insect.
        EXPECT_EQ(fly->getPosition(), kelPosition(5.f, 5.f));
        EXPECT_EQ(birds.trait(fly, "Speed"), c.speed);
    }
}

TEST(FireflyScatter, ScatterTimeFortyFliesOutwardAtATwelfthOfTheDiagonal)
{
    Birds birds;
    auto rule = birds.make("Firefly Scatter");
    birds.trait(*rule, "Heading trait", "Heading");
    birds.trait(*rule, "Speed trait", "Speed");
    birds.trait(*rule, "Drawing Code trait", "Code");
    birds.trait(*rule, "Excitation Trait", "Excite");
    set(*rule, "Scatter Time", "40");
    IndividualImp* fly = birds.addFish(5.f, 5.f);
    birds.running()->setTimestep(108);
    birds.run(*rule, fly);
    // The site is 10 by 10, so its diagonal is the root of 200, about 14.14, and a twelfth of it
    // is 1.18. The fly keeps heading 0, so all of that goes into x, from 5 to 6.18.
    const float g = std::sqrt(200.f);
    EXPECT_NEAR(birds.trait(fly, "Speed"), g / 12.f, 1e-5);
    EXPECT_NEAR(fly->getPosition().x, 5.f + g / 12.f, 1e-5);
    EXPECT_GE(birds.trait(fly, "Code"), 100.f);
}

TEST(MatchNeighborState, CasesOnOddSteps)
{
    struct Case {
        const char *own, *cool, *x1, *x2, *x3;
        float chance;
        const char* expected;
        bool answer;
    };
    // With three equal neighbours the state is taken over even at chance 0. With two equal ones
    // the chance decides: 1 takes over A, 0 keeps B. The answer is false in each row, whether or
    // not the state changed.
    const Case cases[] = {
        {"B", "No", "A", "A", "A", 0.f, "A", false},
        {"B", "No", "A", "A", "B", 1.f, "A", false},
        {"B", "No", "A", "A", "B", 0.f, "B", false},
        {"A", "Yes", "A", "A", "B", 1.f, "A", false},
        // One neighbour: the missing two match nothing, nothing fails.
        {"B", "No", "A", nullptr, nullptr, 1.f, "B", false},
    };
    for (const Case& c : cases) {
        Birds birds;
        auto rule = birds.make("Match Neighbor State");
        birds.trait(*rule, "State Trait", "State");
        birds.trait(*rule, "Cool Trait", "Cool");
        birds.bind(*rule);
        rule->getParameter("Chance Match 2 Neighbors")->setValue(&c.chance, "float");
        IndividualImp* me = birds.addFish();
        birds.setState(me, "State", c.own);
        birds.setState(me, "Cool", c.cool);
        // Neighbours are added in the order x1, x2, x3, and the list getter keeps that order. A
        // null entry adds none, which gives the row with a single neighbour.
        for (const char* x : {c.x1, c.x2, c.x3}) {
            if (!x)
                continue;
            IndividualImp* n = birds.addFish();
            birds.setState(n, "State", x);
            birds.getter.list.push_back(n);
        }
        birds.running()->setTimestep(1);
        EXPECT_EQ(birds.step(*rule, me), c.answer) << c.own << c.x1;
        EXPECT_EQ(birds.state(me, "State"), kelString(c.expected)) << c.own << c.cool << c.x1;
        // On an even step the rule answers true and leaves the state alone. The own state is put
        // back first, since step 1 may have changed it and would hide a change made here.
        birds.running()->setTimestep(2);
        birds.setState(me, "State", c.own);
        EXPECT_TRUE(birds.step(*rule, me));
        EXPECT_EQ(birds.state(me, "State"), kelString(c.own));
    }
}

TEST(BlinkWithNeighbors, WholeNumbersRoundHalfUpFromTruncation)
{
    // The fraction is cut off first, and one is added only if the part cut off is at least a half.
    // So -2.7 becomes -2, where rounding to the nearest would give -3.
    const std::pair<float, int> cases[] = {{3.5f, 4}, {-2.7f, -2}, {3.4f, 3}, {0.f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(BlinkWithNeighborsBehRule::wholeNumber(c.first), c.second) << c.first;
}

TEST(BlinkWithNeighbors, DefaultsFireEveryHundredStepsForTenSteps)
{
    Birds birds;
    auto rule = birds.make("Blink With Neighbors");
    birds.trait(*rule, "Excitation Trait", "Excite");
    birds.trait(*rule, "Countdown Trait", "Count");
    birds.trait(*rule, "Firing Trait", "Fire");
    birds.trait(*rule, "Last Firing Trait", "Last");
    IndividualImp* fly = birds.addFish();
    // Excitation 0 and not firing: fires in its first step.
    std::vector<uint32_t> flashes;
    int firingSteps = 0;
    for (uint32_t t = 0; t < 250; ++t) {
        birds.running()->setTimestep(t);
        ASSERT_TRUE(birds.run(*rule, fly));
        // Last holds the step of the latest flash, so it equals t only in the step where a flash
        // begins, not through the steps in which firing goes on.
        if (birds.trait(fly, "Last") == float(t))
            flashes.push_back(t);
        // Counting stops before step 100, where the second flash begins, so the sum is the length
        // of one flash alone.
        if (t < 100 && birds.state(fly, "Fire") == "Yes")
            ++firingSteps;
    }
    EXPECT_EQ(flashes, (std::vector<uint32_t>{0, 100, 200}));
    EXPECT_EQ(firingSteps, 10);
}

TEST(BlinkWithNeighbors, AFlashSeenInThePreviousStepRestartsTheCountdown)
{
    Birds birds;
    auto rule = birds.make("Blink With Neighbors");
    birds.trait(*rule, "Excitation Trait", "Excite");
    birds.trait(*rule, "Countdown Trait", "Count");
    birds.trait(*rule, "Firing Trait", "Fire");
    birds.trait(*rule, "Last Firing Trait", "Last");
    IndividualImp* fly = birds.addFish(1.f, 1.f);
    IndividualImp* other = birds.addFish(1.f, 1.f);
    birds.setTrait(fly, "Excite", -1.f);
    // The fly is 97 steps into its count, 3 short of 100, and the other one flashed at step 9, one
    // step before the current one. Excitation becomes 100 - 97 = 3, and the count starts over and
    // reads 1 after this run.
    birds.setTrait(fly, "Count", 97.f);
    birds.setTrait(other, "Last", 9.f);
    birds.running()->setTimestep(10);
    birds.run(*rule, fly);
    // A signal of 100 from distance 0; within the buffer: next flash in 3.
    EXPECT_EQ(birds.trait(fly, "Count"), 1.f);
    EXPECT_EQ(birds.trait(fly, "Excite"), 3.f);
}

TEST(BlinkWithNeighbors, ARefusedWriteIsASimulationError)
{
    Birds birds;
    auto rule = birds.make("Blink With Neighbors");
    IndividualImp* fly = birds.addFish();
    // None of the trait parameters is set, so the rule has no trait to write to. It must raise and
    // not carry on quietly.
    EXPECT_THROW(birds.run(*rule, fly), VantorException);
}

} // namespace
