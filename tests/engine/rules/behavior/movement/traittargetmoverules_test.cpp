// The moves toward or away from a target that a position trait names.
#include "engine/rules/behavior/movement/traittargetmoverules.h"

#include "engine/parameters/speciestraitparameter.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "tests/engine/rules/rules_fixture.h"

#include <cmath>
#include <memory>

namespace {

using namespace Vantor;
using namespace RulesFixture;

// The tests give no individual a Home of its own, so this default is the target: (8, 5), which is
// 3 to the right of the start at (5, 5).
const char* const kHome = "<Trait><TraitName>Home</TraitName><PositionTrait><DefaultValue><X>8</X>"
                          "<Y>5</Y></DefaultValue></PositionTrait></Trait>";

struct Case {
    const char* what;
    bool toward;
    float speed;
    kelPosition expected;
};

// The target lies 3 away along x. A speed of 1 leads from 5 to 6, or to 4 when moving away. A
// speed of 5 would reach 10, but the step is cut at the target and ends at 8.
TEST(DirMoveTowardPosTrait, StepsTowardOrAwayAndNeverPassesTheTarget)
{
    const Case cases[] = {
        {"toward by one", true, 1.0f, kelPosition(6.0f, 5.0f)},
        {"toward, target within reach", true, 5.0f, kelPosition(8.0f, 5.0f)},
        {"away by one", false, 1.0f, kelPosition(4.0f, 5.0f)},
    };
    for (const Case& c : cases) {
        TextModel world(modelText("", kHome));
        ASSERT_TRUE(world.loaded) << joined(world.errors);
        kelStringVector errors;
        // Building the rule by its name also covers the lookup. The unique_ptr owns the result,
        // and the cast below fails both for a null pointer and for a rule of another class.
        std::unique_ptr<BehaviorRule> rule(BehaviorRule::makeBehaviorRule(
            "Directional Movement Toward Position via Trait", "n", &world.model,
            dynamic_cast<SpeciesImp*>(world.fish()), errors));
        ASSERT_TRUE(dynamic_cast<DirMoveTowardPosTraitBehRule*>(rule.get()));
        SpeciesTraitPair pair(world.fish(), world.fish()->getTrait("Home"));
        ASSERT_TRUE(rule->getParameter("Target position trait")->setValue(&pair, "species trait"));
        bool toward = c.toward;
        rule->getParameter("Move toward? (false = away)")->setValue(&toward, "bool");
        setFloat(*rule, "Speed", c.speed);
        auto* individual = static_cast<IndividualImp*>(
            world.running()->createIndividual(world.fish(), kelPosition(5.0f, 5.0f), false));
        EXPECT_TRUE(rule->doRule(individual, world.running()));
        EXPECT_NEAR(individual->getPosition().x, c.expected.x, 1e-5) << c.what;
        EXPECT_NEAR(individual->getPosition().y, c.expected.y, 1e-5) << c.what;
    }
}

// The target trait is left unset on purpose. One individual serves both halves: the first must
// leave it at (5, 5), because the second measures its distance from there.
TEST(DirMoveTowardPosTrait, WithoutATraitItMovesAtRandomOnlyWhenTold)
{
    TextModel world(modelText("", kHome));
    ASSERT_TRUE(world.loaded);
    DirMoveTowardPosTraitBehRule rule("Directional Movement Toward Position via Trait", "n",
                                      &world.model, dynamic_cast<SpeciesImp*>(world.fish()));
    setFloat(rule, "Speed", 1.0f);
    auto* individual = static_cast<IndividualImp*>(
        world.running()->createIndividual(world.fish(), kelPosition(5.0f, 5.0f), false));
    // setValue takes the address of a variable of the named type, so the flag needs a variable and
    // cannot be passed as a literal.
    bool no = false;
    rule.getParameter("Move random if no target?")->setValue(&no, "bool");
    rule.doRule(individual, world.running());
    EXPECT_EQ(individual->getPosition(), kelPosition(5.0f, 5.0f));
    bool yes = true;
    rule.getParameter("Move random if no target?")->setValue(&yes, "bool");
    rule.doRule(individual, world.running());
    const kelPosition p = individual->getPosition();
    // The direction is random, so the test checks the length of the step alone: it equals the
    // speed of 1 whichever way it leads.
    EXPECT_NEAR(std::hypot(p.x - 5.0f, p.y - 5.0f), 1.0f, 1e-5);
}

} // namespace
