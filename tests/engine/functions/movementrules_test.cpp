/*
 * Runs the movement rules on a small landscape and compares where the fox ends up, which way it
 * faces and how far it went with values worked out by hand. Pond builds the landscape, add places
 * a fox with its two traits, and focus binds that fox, the site and the traits to a rule; a test
 * then sets the remaining roles and calls evaluate. The environment check is also called directly
 * through Probe. Where chance matters, the random state is seeded after the setup and right before
 * the rule runs, so that the rule's first draw is known.
 */
#include "engine/functions/movementrules.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantspatialobject.h"
#include "engine/environment/spatialobject.h"
#include "engine/parameters/stringparameter.h"
#include "tests/engine/functions/rule_fixtures.h"
#include "tests/engine/support/engine_doubles.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantor;
using namespace EngineDoubles;
using namespace RuleFixtures;

namespace {

// A test site whose object layers are real ones, so that rules see the
// objects' shapes.
class ObjectSite : public TestSimulationSite
{
public:
    using TestSimulationSite::TestSimulationSite;

protected:
    // The argument is unused: a layer of the same kind is returned whatever environment is asked
    // for.
    ObjectEnvLayer* makeObjectLayer(Environment*) override { return new DiscreteObjectEnvLayer(nullptr); }
};

// Shared by the model site and the circles, so that objects and landscape have the same bounds.
const kelRect kLand(0.0f, 10.0f, 0.0f, 10.0f, true);

// A 10 x 10 landscape: a grid of cells of size 1 whose columns 0-4 are
// water, 5-7 land and 8-9 rock; an object layer with a circle of radius 2
// at the origin; a fox with heading and distance traits.
struct Pond {
    // The body runs after the members are built, so it may use fox, grid and den although they are
    // declared after site. The run-time site is linked first, and each layer is created before it
    // is fetched and filled.
    explicit Pond(EdgeType edges = EDGE_REFLECTING) : site(2.0f, &modelSite, 5, 5, edges)
    {
        modelSite.runtime = &site;
        site.addSpecies(&fox);
        site.createGridEnvLayer(1.0f, &grid, 10, 10);
        auto* layer = static_cast<TestDiscreteGridLayer*>(site.getDiscreteGridLayer(&grid));
        for (int row = 0; row < 10; ++row) {
            // The codes 0, 1 and 2 are positions in the state list of grid: water, land, rock.
            // With cells of size 1 the column is the whole part of x, so x = 4.5 is water, 6 is
            // land and 9 is rock.
            for (int col = 0; col < 10; ++col)
                layer->current[row][col] = short(col < 5 ? 0 : col < 8 ? 1 : 2);
        }
        site.createObjectEnvLayer(&den);
        site.getObjectLayer(&den)->addSpatialObject(new DiscreteSpatialObject(
            new kelMovingCircle(2.0f, 1.0f, kelPosition(0.0f, 0.0f), kLand), "1", "den"));
    }
    // The traits are added before they are set. Both start at 0, so a test can tell a rule that
    // wrote a heading from one that left it alone.
    IndividualImp* add(float x, float y)
    {
        IndividualImp* one = site.createNewIndividual(&fox, kelPosition(x, y), GENDER_NONE, false);
        one->addTraitValue(&heading);
        one->addTraitValue(&distance);
        one->setQuantTraitValue(&heading, 0.0f);
        one->setQuantTraitValue(&distance, 0.0f);
        return one;
    }
    // The parameter is an Individual* so that setRole sees the type that "individual" stands for,
    // even when the caller passes an IndividualImp*.
    void focus(ModelFunction& rule, Individual* one)
    {
        setRole(rule, "focal individual", one, "individual");
        setRole(rule, "focal site", static_cast<ModelSite*>(&modelSite), "site");
        setRole(rule, "heading trait", SpeciesTraitPair(&fox, &heading), "species trait");
        setRole(rule, "distance trait", SpeciesTraitPair(&fox, &distance), "species trait");
    }
    RunModelSite modelSite{"Pond", kLand};
    ObjectSite site;
    TestSpecies fox{"Fox"};
    TestTrait heading{"Heading", TRAIT_INIT_DEFAULT_VALUE};
    TestTrait distance{"Distance", TRAIT_INIT_DEFAULT_VALUE};
    TestEnvironment grid{"Ground", VARIABLE_DISCRETE, LAYER_GRID, {"water", "land", "rock"}};
    TestEnvironment den{"Den", VARIABLE_DISCRETE, LAYER_OBJECT};
};

// Opens the environment test of the movers.
class Probe : public RandomMoveRuleMF
{
public:
    using RandomMoveRuleMF::RandomMoveRuleMF;
    using MoveRuleMF::canMoveTo;
};

float heading(Pond& pond, IndividualImp* one)
{
    return one->getQuantTraitValue(&pond.heading);
}

} // namespace

TEST(MoveRules, TheEnvironmentAllowsOrRefusesSteps)
{
    struct Case {
        const char* what;
        bool objects;
        kelStringVector states;
        kelStringVector restricted;
        std::vector<double> probabilities;
        bool stayIn, stayOut;
        kelPosition from, to;
        int allowed; // 1 allowed, 0 refused, -1 allowed exactly when the draw is below 0.75
    };
    // A state list holds back only those already in a listed state: water to land is refused,
    // while land to water or rock is free. Restricted states guard entry only: leaving rock is
    // allowed, and entering it is refused with the given probability, or in any case if none is
    // given. "Stay in" binds only a mover that starts inside the circle, so (3, 0) to (4, 0)
    // passes, and "stay out" refuses the way from (3, 0) to (1, 0).
    const Case cases[] = {
        {"water to land", false, {"water"}, {}, {}, false, false, {2, 5}, {6, 5}, 0},
        {"water to water", false, {"water"}, {}, {}, false, false, {2, 5}, {4, 5}, 1},
        {"land to water", false, {"water"}, {}, {}, false, false, {6, 5}, {2, 5}, 1},
        {"land to rock", false, {"water"}, {}, {}, false, false, {6, 5}, {9, 5}, 1},
        {"into rock by chance", false, {}, {"rock"}, {0.25}, false, false, {6, 5}, {9, 5}, -1},
        {"into rock, no chance", false, {}, {"rock"}, {}, false, false, {6, 5}, {9, 5}, 0},
        {"out of rock", false, {}, {"rock"}, {}, false, false, {9, 5}, {6, 5}, 1},
        {"land to land", false, {}, {"rock"}, {}, false, false, {6, 5}, {7, 5}, 1},
        {"out of the circle", true, {}, {}, {}, true, false, {1, 0}, {3, 0}, 0},
        {"outside the circle", true, {}, {}, {}, true, false, {3, 0}, {4, 0}, 1},
        {"within the circle", true, {}, {}, {}, true, false, {1, 0}, {0, 1}, 1},
        {"into the circle", true, {}, {}, {}, false, true, {3, 0}, {1, 0}, 0},
        {"into the circle, free", true, {}, {}, {}, false, false, {3, 0}, {1, 0}, 1},
    };
    int chanceAllowed = 0, chanceRefused = 0;
    for (const Case& c : cases) {
        // Cases with a sure answer run once. The one left to chance runs with the twelve seeds -1
        // to -12, so that both answers turn up, as the counts at the end demand.
        for (int32_t seed = -1; seed >= (c.allowed < 0 ? -12 : -1); --seed) {
            SCOPED_TRACE(c.what);
            Pond pond;
            Probe probe("Random Movement", nullptr);
            // The cast gives the whole expression the type Environment*, which setRole must see
            // for "environment".
            Environment* environment = c.objects ? static_cast<Environment*>(&pond.den) : &pond.grid;
            setRole(probe, "environment", environment, "environment");
            setRole(probe, "environment states", c.states, "string vector");
            setRole(probe, "restricted states", c.restricted, "string vector");
            setRole(probe, "restricted probabilities", c.probabilities, "double vector");
            setRole(probe, "stay in object?", c.stayIn, "bool");
            setRole(probe, "stay out of object?", c.stayOut, "bool");
            kelTools::sRandomState = seed;
            const float draw = kelTools::randomFloat();
            kelTools::sRandomState = seed;
            const bool allowed = probe.canMoveTo(c.from, c.to, &pond.site);
            if (c.allowed >= 0) {
                EXPECT_EQ(allowed, c.allowed == 1);
                continue;
            }
            // The probability 0.25 is that of being refused, so a draw below 1 - 0.25 lets the
            // step through.
            EXPECT_EQ(allowed, draw < 0.75f) << "draw " << draw;
            (allowed ? chanceAllowed : chanceRefused) += 1;
        }
    }
    EXPECT_GT(chanceAllowed, 0);
    EXPECT_GT(chanceRefused, 0);
}

TEST(MoveRules, RandomAndTargetSteps)
{
    struct Case {
        const char* what;
        const char* rule;
        float speed;
        bool toward;
        bool randomIfNone;
        kelPosition start, target;
        kelPosition end;
        float heading, distance;
    };
    const float pi = 3.14159265f;
    // Traced for "away": the fox at (6, 3) flees from (9, 3) by 2 to (4, 3), facing pi. In
    // "toward, not past" the speed is 5 but the target is 1 away, so the step ends on it with
    // distance 1. At speed 0 the two target rules leave the heading at 0, whereas the random rule
    // sets it to -pi/2 although the fox stays put.
    const Case cases[] = {
        {"random, speed 0", "Random Movement", 0.0f, true, true, {4, 4}, {0, 0}, {4, 4}, -1.5707963269f, 0.0f},
        {"toward", "Target Movement", 1.0f, true, true, {6, 3}, {6, 9}, {6, 4}, pi / 2, 1.0f},
        {"away", "Target Movement", 2.0f, false, true, {6, 3}, {9, 3}, {4, 3}, pi, 2.0f},
        {"toward, not past", "Target Movement", 5.0f, true, true, {6, 3}, {7, 3}, {7, 3}, 0.0f, 1.0f},
        {"target speed 0", "Target Movement", 0.0f, true, true, {6, 3}, {9, 3}, {6, 3}, 0.0f, 0.0f},
        {"point", "Target Position Movement", 1.0f, true, true, {6, 3}, {6, 0}, {6, 2}, -pi / 2, 1.0f},
        {"point speed 0", "Target Position Movement", 0.0f, true, true, {6, 3}, {6, 0}, {6, 3}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pond pond;
        IndividualImp* fox = pond.add(c.start.x, c.start.y);
        IndividualImp* target = pond.add(c.target.x, c.target.y);
        std::unique_ptr<BehaviorRuleMF> rule(BehaviorRuleMF::makeBehaviorRule(c.rule, nullptr));
        ASSERT_NE(rule, nullptr);
        pond.focus(*rule, fox);
        setRole(*rule, "speed", c.speed, "float");
        // These roles concern targets, so the random rule is left out. The names are wrapped in
        // kelString because == on two char pointers would compare addresses.
        if (kelString(c.rule) != kelString("Random Movement")) {
            setRole(*rule, "move toward?", c.toward, "bool");
            setRole(*rule, "move random if no target?", c.randomIfNone, "bool");
        }
        if (kelString(c.rule) == kelString("Target Movement"))
            setRole(*rule, "target", static_cast<Individual*>(target), "individual");
        if (kelString(c.rule) == kelString("Target Position Movement")) {
            setRole(*rule, "has target?", true, "bool");
            setRole(*rule, "target x", c.target.x, "float");
            setRole(*rule, "target y", c.target.y, "float");
        }
        rule->evaluate();
        EXPECT_TRUE(rule->getOutcome());
        EXPECT_NEAR(fox->getPosition().x, c.end.x, 1e-5f);
        EXPECT_NEAR(fox->getPosition().y, c.end.y, 1e-5f);
        EXPECT_NEAR(heading(pond, fox), c.heading, 1e-5f);
        EXPECT_NEAR(fox->getQuantTraitValue(&pond.distance), c.distance, 1e-5f);
    }
}

// The direct step would go from (4.5, 5) to (5.5, 5), out of water into land, and is refused.
// Without the random fallback the fox must not move at all, yet the rule still succeeds.
TEST(MoveRules, ARefusedTargetStepFallsBackToARandomOne)
{
    int moved = 0;
    for (int32_t seed = -1; seed >= -10; --seed) {
        for (bool randomIfNone : {false, true}) {
            Pond pond;
            // On water, with the target on land: the step toward it is refused.
            IndividualImp* fox = pond.add(4.5f, 5.0f);
            IndividualImp* target = pond.add(9.0f, 5.0f);
            TargetMoveRuleMF rule("Target Movement", nullptr);
            pond.focus(rule, fox);
            setRole(rule, "speed", 1.0f, "float");
            setRole(rule, "environment", static_cast<Environment*>(&pond.grid), "environment");
            setRole(rule, "environment states", kelStringVector{"water"}, "string vector");
            setRole(rule, "target", static_cast<Individual*>(target), "individual");
            setRole(rule, "move random if no target?", randomIfNone, "bool");
            kelTools::sRandomState = seed;
            rule.evaluate();
            EXPECT_TRUE(rule.getOutcome());
            const kelPosition at = fox->getPosition();
            const double gone = at.distanceTo(4.5f, 5.0f);
            EXPECT_LT(at.x, 5.0f) << "never on land";
            if (!randomIfNone) {
                EXPECT_EQ(gone, 0.0);
                continue;
            }
            // The random step obeys the same environment check, so it is either a full step of
            // length 1 that stays on water or no step. The count of moves makes sure that not all
            // of them were refused.
            EXPECT_TRUE(gone < 1e-6 || std::fabs(gone - 1.0) < 1e-5) << gone;
            moved += gone > 0.5;
        }
    }
    EXPECT_GT(moved, 2);
}

TEST(MoveRules, AQuantitativeTargetFollowsItsCompareTypeAndValueAsTheyAreEdited)
{
    // Three objects of a quantitative environment, 1, 5 and 9, each a step
    // of about 4.2 from the fox at (5, 5); the first in id order whose value
    // compares so with the target value is the one walked to. One rule
    // meets every edit in turn, as a rule bound once does across steps.
    Pond pond;
    TestEnvironment depth{"Depth", VARIABLE_QUANTITATIVE, LAYER_OBJECT};
    pond.site.createObjectEnvLayer(&depth);
    ObjectEnvLayer* layer = pond.site.getObjectLayer(&depth);
    const struct {
        const char* id;
        float value;
        kelPosition at;
    } objects[] = {{"1", 1.0f, {2, 8}}, {"2", 5.0f, {8, 8}}, {"3", 9.0f, {8, 2}}};
    for (const auto& o : objects)
        layer->addSpatialObject(
            new QuantSpatialObject(new kelMovingCircle(0.5f, 1.0f, o.at, kLand), o.id, o.value));
    // The model file binds the two texts to parameters, which the user may
    // edit between steps.
    StringParameter compare("Compare", "");
    StringParameter value("Value", "");
    TargetPositionMoveRuleMF rule("Target Position Movement", nullptr);
    ASSERT_TRUE(rule.setValueForRole("value compare type", &compare, false));
    ASSERT_TRUE(rule.setValueForRole("target object value", &value, false));
    // The objects are sqrt(9 + 9), about 4.24, away, so a speed of 5 reaches any of them in one
    // step and the end position names the object chosen.
    setRole(rule, "speed", 5.0f, "float");
    setRole(rule, "move toward?", true, "bool");
    setRole(rule, "move random if no target?", false, "bool");
    setRole(rule, "has target?", true, "bool");
    setRole(rule, "target environment", static_cast<Environment*>(&depth), "environment");
    struct Edit {
        const char* compare;
        const char* value;
        kelPosition end;
    };
    // The value text is compared as a number. With "greater than" and "1" both 5 and 9 qualify,
    // and the object with id "2" wins, so the fox ends at (8, 8). With "greater than" and "5" only
    // 9 is left, at (8, 2).
    const Edit edits[] = {
        {"less than", "5", {2, 8}},
        {"greater than", "5", {8, 2}},
        {"equal to", "5", {8, 8}},
        // The same words again, in a text of their own.
        {"equal to", "5", {8, 8}},
        {"greater than", "1", {8, 8}},
        {"greater than or equal to", "9", {8, 2}},
        // Nothing is greater than 9: no target, and no random step.
        {"greater than", "9", {5, 5}},
        {"less than or equal to", "1", {2, 8}},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(std::string(e.compare) + " " + e.value);
        // A new fox starts from the centre for each edit, while the rule stays the same. Anything
        // it kept from the edit before would send this fox to the wrong object.
        IndividualImp* fox = pond.add(5.0f, 5.0f);
        pond.focus(rule, fox);
        const kelString compareText(e.compare), valueText(e.value);
        // The edit goes to the parameters only, and the rule is not told. It has to notice the new
        // text when it is evaluated.
        ASSERT_TRUE(compare.setValue(&compareText, "string"));
        ASSERT_TRUE(value.setValue(&valueText, "string"));
        rule.evaluate();
        EXPECT_TRUE(rule.getOutcome());
        EXPECT_NEAR(fox->getPosition().x, e.end.x, 1e-4f);
        EXPECT_NEAR(fox->getPosition().y, e.end.y, 1e-4f);
    }
}

// From the centre the farthest corner is sqrt(50), about 7.07, away, so a step of 20 crosses the
// border in any direction. The rule then fails and the mover dies, while the bystander must live.
TEST(MoveRules, AnAbsorbingBorderKillsTheMover)
{
    for (const char* name : {"Random Movement", "Target Movement", "Path Movement"}) {
        SCOPED_TRACE(name);
        Pond pond(EDGE_ABSORBING);
        IndividualImp* fox = pond.add(5.0f, 5.0f);
        IndividualImp* target = pond.add(5.0f, 6.0f);
        std::unique_ptr<BehaviorRuleMF> rule(BehaviorRuleMF::makeBehaviorRule(name, nullptr));
        pond.focus(*rule, fox);
        setRole(*rule, "speed", 20.0f, "float");
        // Target Movement has no target, so its step is a random one; at
        // this speed every step leaves the landscape.
        rule->evaluate();
        EXPECT_FALSE(rule->getOutcome());
        EXPECT_FALSE(fox->isAlive());
        EXPECT_TRUE(target->isAlive());
    }
}

TEST(MoveRules, PathHeadingsTurnBounceAndKeepToTheLimit)
{
    struct Case {
        const char* what;
        kelPosition start;
        float heading, maximumTurn, randomTurn;
        bool refuse; // inside the den circle, which the fox may not leave
        bool attractor;
        kelPosition end;
        float endHeading;
    };
    const float pi = 3.14159265f;
    // Traced for "right border": 9.5 + 2 cos 0.5 is about 11.26, mirrored at 10 to 8.74, and the
    // heading 0.5 becomes pi - 0.5. In "refused" the step from (1, 0) to (3, 0) would leave the
    // circle, so the fox stays and turns about to pi. A maximum turn of 0 cancels the random turn
    // of 1, while a limit of 2 lets 0.5 through. The attractor is 0.5 away, so the step of 2 ends
    // there.
    const Case cases[] = {
        {"straight on", {5, 5}, 0.0f, 0.0f, 0.0f, false, false, {7, 5}, 0.0f},
        {"random turn blocked by the limit", {5, 5}, 0.0f, 0.0f, 1.0f, false, false, {7, 5}, 0.0f},
        {"random turn within the limit", {5, 5}, 0.0f, 2.0f, 0.5f, false, false, {5 + 2 * std::cos(0.5f), 5 + 2 * std::sin(0.5f)}, 0.5f},
        {"right border", {9.5f, 5}, 0.5f, 0.0f, 0.0f, false, false, {20 - (9.5f + 2 * std::cos(0.5f)), 5 + 2 * std::sin(0.5f)}, pi - 0.5f},
        {"refused", {1, 0}, 0.0f, 0.0f, 0.0f, true, false, {1, 0}, pi},
        {"attractor not overshot", {5, 5}, 0.0f, 0.0f, 0.0f, false, true, {5.5f, 5}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pond pond;
        IndividualImp* fox = pond.add(c.start.x, c.start.y);
        // Comes after add, which sets the heading to 0.
        fox->setQuantTraitValue(&pond.heading, c.heading);
        // Placed in each case but bound as a target only in the attractor case; elsewhere it must
        // have no influence.
        IndividualImp* lure = pond.add(5.5f, 5.0f);
        PathMoveRuleMF rule("Path Movement", nullptr);
        pond.focus(rule, fox);
        setRole(rule, "speed", 2.0f, "float");
        setRole(rule, "maximum heading change", c.maximumTurn, "float");
        setRole(rule, "random heading change", c.randomTurn, "float");
        // With a probability of 1 the turn is certain and the draw decides only its side, half and
        // half.
        setRole(rule, "random heading change probability", 1.0f, "float");
        if (c.refuse) {
            setRole(rule, "environment", static_cast<Environment*>(&pond.den), "environment");
            setRole(rule, "stay in object?", true, "bool");
        }
        if (c.attractor)
            setRole(rule, "attractive target", static_cast<Individual*>(lure), "individual");
        // A draw below half the probability turns to the left.
        int32_t seed = -1;
        // Looks for the first seed whose first draw is below 0.5, so that the turn is positive as
        // the table expects. The search uses up draws, hence the seed is set once more before the
        // rule runs, and the rule's first draw must be the one for the turn.
        for (;; --seed) {
            kelTools::sRandomState = seed;
            if (kelTools::randomFloat() < 0.5f)
                break;
        }
        kelTools::sRandomState = seed;
        rule.evaluate();
        EXPECT_TRUE(rule.getOutcome());
        EXPECT_NEAR(heading(pond, fox), c.endHeading, 1e-5f);
        const kelPosition at = fox->getPosition();
        EXPECT_NEAR(at.x, c.end.x, 1e-5f);
        EXPECT_NEAR(at.y, c.end.y, 1e-5f);
    }
}
