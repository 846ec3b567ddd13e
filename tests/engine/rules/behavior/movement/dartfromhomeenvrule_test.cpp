// "Dart From Home Environment": chases, recovery and walking at home.
#include "engine/rules/behavior/movement/dartfromhomeenvrule.h"

#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/engine/rules/behavior/movement/move_world.h"

#include <cmath>
#include <vector>

namespace {

using namespace Vantor;
using namespace MoveWorld;

// The count starts at 0, which means neither chasing nor recovering.
const char* const kChase = "<Trait><TraitName>Chase</TraitName><QuantitativeTrait>"
                           "<DefaultValue>0</DefaultValue></QuantitativeTrait></Trait>";

// A jay at (5.5, 5.5) with "Size" 1 (hungry below a threshold of 2), at home
// on "Land", food at (8.5, 5.5).
struct Jay {
    // The order of the members matters: rule, jay and food come from world, and foodGetter copies
    // the food pointer into its crowd, so food must exist by then.
    World world{withGround(modelText("", std::string(kHeadingTrait) + kChase))};
    std::unique_ptr<DartFromHomeEnvRule> rule =
        world.make<DartFromHomeEnvRule>("Dart From Home Environment");
    IndividualImp* jay = world.add(5.5f, 5.5f);
    IndividualImp* food = world.add(8.5f, 5.5f);
    BehaviorDoubles::FixedCrowd foodGetter{"food", {food}};
    FixedPlace homeGetter{"home", kelPosition(5.5f, 5.5f)};

    explicit Jay(bool withChaseTrait = true)
    {
        setFloat(*rule, "Speed", 0.5f);
        world.setTrait(*rule, "Heading trait", "Heading");
        world.setTrait(*rule, "Hunger trait", "Size");
        setFloat(*rule, "Hunger threshold", 2.0f);
        world.setEnvironment(*rule, "Environment");
        setStates(*rule, "Home environment state", {"Land"});
        // Left unbound, the rule has no count to keep, and the chase goes on without recovery.
        if (withChaseTrait)
            world.setTrait(*rule, "Chase time trait", "Chase");
        kelStringVector errors;
        rule->setInfoGetter("Food getter", &foodGetter, errors);
        rule->setInfoGetter("Home environment getter", &homeGetter, errors);
        EXPECT_TRUE(errors.empty()) << BehaviorDoubles::joined(errors);
    }
    // One call as the rule tree makes it: the getters start afresh.
    void run()
    {
        // Only the food getter is reset; a test that needs a fresh home getter resets it itself.
        foodGetter.resetGetter();
        EXPECT_TRUE(rule->doRule(jay, world.site()));
    }
    float chase() { return jay->getQuantTraitValue(world.text.fish()->getTrait("Chase")); }
};

struct CycleCase {
    int maxChase;
    std::vector<float> counts; // the stored count after each call
    std::vector<bool> chased;  // whether the call asked for food
};

TEST(DartFromHomeEnvironment, ChaseCountRunsThroughChaseAndRecovery)
{
    // With a maximum of 5 the count climbs from 1 to 5, the sixth call turns it to -5, and it then
    // rises by one per call. Food is not asked for from -5 up to and including 0; the twelfth call
    // starts a new chase at 1. A maximum of 1 gives the shortest cycle: 1, -1, 0, 1.
    const CycleCase cases[] = {
        {5,
         {1, 2, 3, 4, 5, -5, -4, -3, -2, -1, 0, 1},
         {true, true, true, true, true, false, false, false, false, false, false, true}},
        {1, {1, -1, 0, 1}, {true, false, false, true}},
    };
    for (const CycleCase& c : cases) {
        Jay jay;
        int maxChase = c.maxChase;
        jay.rule->getParameter("Maximum chase time")->setValue(&maxChase, "int");
        for (size_t call = 0; call < c.counts.size(); ++call) {
            // asked is a running total, so a call counts as a chase when it raises the total.
            const int askedBefore = jay.foodGetter.asked;
            jay.run();
            EXPECT_FLOAT_EQ(jay.chase(), c.counts[call]) << c.maxChase << " call " << call;
            EXPECT_EQ(jay.foodGetter.asked > askedBefore, c.chased[call])
                << c.maxChase << " call " << call;
        }
    }
}

TEST(DartFromHomeEnvironment, AChaseHeadsForTheFoodAndSatietyEndsIt)
{
    Jay jay;
    // Starts off course, so that the heading of 0 below can only come from turning to the food,
    // which lies along +x. One step of 0.5 then leads from 5.5 to 6.0.
    jay.world.setHeading(jay.jay, 2.0f);
    jay.run();
    EXPECT_NEAR(jay.jay->getPosition().x, 6.0f, 1e-5);
    EXPECT_NEAR(jay.jay->getPosition().y, 5.5f, 1e-5);
    EXPECT_NEAR(jay.world.heading(jay.jay), 0.0f, 1e-6);
    // No longer hungry: the chase ends with the same recovery.
    jay.jay->setQuantTraitValue(jay.world.text.fish()->getTrait("Size"), 3.0f);
    // The recovery has the full length of 5, the maximum this test leaves at its default, although
    // the chase lasted just one call.
    jay.run();
    EXPECT_FLOAT_EQ(jay.chase(), -5.0f);
}

TEST(DartFromHomeEnvironment, WithoutAChaseTraitAHungryJayChasesOnEveryCall)
{
    Jay jay(false);
    // Eight calls go past the point where the count would have forced a recovery, at the sixth.
    for (int call = 0; call < 8; ++call)
        jay.run();
    EXPECT_EQ(jay.foodGetter.asked, 8);
    EXPECT_FLOAT_EQ(jay.chase(), 0.0f);
}

TEST(DartFromHomeEnvironment, AtHomeItWalksAndTurnsWhereTheNextStepLeavesHome)
{
    Jay jay;
    // A size of 3 is above the hunger threshold of 2, so the food getter is not asked at all.
    jay.jay->setQuantTraitValue(jay.world.text.fish()->getTrait("Size"), 3.0f); // sated
    jay.world.flood(7.5f);
    jay.run();
    jay.run(); // 5.5 -> 6.0 -> 6.5, still on land
    EXPECT_NEAR(jay.jay->getPosition().x, 6.5f, 1e-5);
    EXPECT_FLOAT_EQ(jay.world.heading(jay.jay), 0.0f);
    // 6.5 + 0.5 = 7.0 already counts as water after flood(7.5), so this call turns the jay on the
    // spot instead of moving it.
    jay.run(); // the next step would reach the water
    EXPECT_NEAR(jay.jay->getPosition().x, 6.5f, 1e-5);
    EXPECT_NE(jay.world.heading(jay.jay), 0.0f);
    EXPECT_EQ(jay.foodGetter.asked, 0);
}

TEST(DartFromHomeEnvironment, AHungryJayThatFindsNoFoodStaysHomeAndStillCounts)
{
    Jay jay;
    jay.foodGetter.crowd.clear();
    jay.world.flood(6.5f); // the next step reaches the water
    // A fixed random state makes the turn come out the same on each run.
    kelTools::sRandomState = -12;
    jay.run();
    EXPECT_EQ(jay.jay->getPosition(), kelPosition(5.5f, 5.5f));
    EXPECT_NE(jay.world.heading(jay.jay), 0.0f);
    // The call counts as the first of a chase although nothing was found to chase.
    EXPECT_FLOAT_EQ(jay.chase(), 1.0f);
}

TEST(DartFromHomeEnvironment, AwayFromHomeTheHomeGetterSteersItBack)
{
    Jay jay;
    jay.jay->setQuantTraitValue(jay.world.text.fish()->getTrait("Size"), 3.0f);
    // Puts the jay's own position under water, so it is no longer at home.
    jay.world.flood(5.5f);
    jay.homeGetter.place = kelPosition(5.5f, 9.5f);
    jay.run();
    EXPECT_NEAR(jay.jay->getPosition().x, 5.5f, 1e-5);
    EXPECT_NEAR(jay.jay->getPosition().y, 6.0f, 1e-5);
    // The home place lies straight up along y, a heading of pi / 2, and one step of 0.5 leads from
    // 5.5 to 6.0.
    EXPECT_NEAR(jay.world.heading(jay.jay), 1.5707963f, 1e-6);
}

TEST(DartFromHomeEnvironment, BindingMessagesAreTheBlueJayOnes)
{
    Jay jay;
    kelStringVector errors;
    // The two getters are swapped on purpose: each is valid, but of the wrong kind for its use
    // name.
    jay.rule->setInfoGetter("Food getter", &jay.homeGetter, errors);
    jay.rule->setInfoGetter("Home environment getter", &jay.foodGetter, errors);
    jay.rule->setInfoGetter("Nest getter", &jay.foodGetter, errors);
    const kelStringVector expected{
        "Food getter for Blue Jay behavior rule was not the right kind of info getter",
        "Home environment getter for Blue Jay behavior rule was not the right kind of info getter",
        "Unrecognized name 'Nest getter' for the info getter in Blue Jay behavior rule"};
    EXPECT_EQ(errors, expected);
    const auto bindings = jay.rule->getInfoGetterUseNames();
    ASSERT_EQ(bindings.size(), 2u);
    // The refused calls must leave the bindings made by the Jay constructor in place.
    EXPECT_EQ(bindings[0], RuleBaseOld::GetterBinding("Food getter", &jay.foodGetter));
    EXPECT_EQ(bindings[1], RuleBaseOld::GetterBinding("Home environment getter", &jay.homeGetter));
}

// Read from its element with its two getters, written back and read again:
// the same bindings, by getter id.
TEST(DartFromHomeEnvironment, ItsGetterBindingsSurviveWritingAndReading)
{
    World world;
    const char* const text =
        "<BehaviorRule><RuleName>Dart From Home Environment</RuleName><Nickname>jay</Nickname>"
        "<InfoGetter><InfoGetterName>Pick Random From All</InfoGetterName>"
        "<InfoGetterID>food</InfoGetterID></InfoGetter>"
        "<InfoGetter><InfoGetterName>Self Position</InfoGetterName>"
        "<InfoGetterID>home</InfoGetterID></InfoGetter>"
        "<UseInfoGetter><UseName>Food getter</UseName><InfoGetterID>food</InfoGetterID>"
        "</UseInfoGetter>"
        "<UseInfoGetter><UseName>Home environment getter</UseName><InfoGetterID>home"
        "</InfoGetterID></UseInfoGetter></BehaviorRule>";
    // The load context ends with each call while the bindings are read later, so a loaded rule
    // must not depend on it. The caller owns the returned rule.
    auto load = [&](kelXMLElement* element) {
        OwnedLoadContext owned(&world.text.model);
        std::unique_ptr<BehaviorRule> rule(
            BehaviorRule::loadBehaviorRule(element, {}, {}, world.species(), owned.context));
        EXPECT_TRUE(owned.errors.empty()) << BehaviorDoubles::joined(owned.errors);
        return rule;
    };
    auto element = BehaviorDoubles::parse(text);
    std::unique_ptr<BehaviorRule> first = load(element.get());
    ASSERT_TRUE(dynamic_cast<DartFromHomeEnvRule*>(first.get()));
    std::unique_ptr<kelXMLElement> written(first->makeXMLRepresentation());
    // Reads what the first rule wrote, so a binding lost in writing shows up in the second rule.
    std::unique_ptr<BehaviorRule> second = load(written.get());
    ASSERT_TRUE(second);
    for (BehaviorRule* rule : {first.get(), second.get()}) {
        const auto bindings = rule->getInfoGetterUseNames();
        ASSERT_EQ(bindings.size(), 2u);
        // Each pointer is checked before getID is called on it below.
        ASSERT_TRUE(bindings[0].second && bindings[1].second);
        EXPECT_EQ(bindings[0].second->getID(), kelString("food"));
        EXPECT_EQ(bindings[1].second->getID(), kelString("home"));
    }
}

TEST(DartFromHomeEnvironment, NoJayEverLeavesTheSiteUnderAnyEdgeType)
{
    for (EdgeType edge : {EDGE_REFLECTING, EDGE_ABSORBING, EDGE_WRAPAROUND, EDGE_STICKY}) {
        Jay jay;
        jay.world.site()->setEdgeType(edge);
        setFloat(*jay.rule, "Speed", 1.3f);
        // Places the food close to y = 0, much nearer than one step of 1.3, so the chase leads the
        // jay to the border.
        jay.world.site()->moveIndividualTo(jay.food, kelPosition(9.9f, 0.1f));
        // Each edge type starts from the same random state, so a failure can be repeated.
        kelTools::sRandomState = -77;
        for (int step = 0; step < 300; ++step) {
            // Jay::run leaves this getter alone, so it is made fresh here before each step.
            jay.homeGetter.resetGetter();
            jay.run();
            ASSERT_TRUE(inside(jay.jay->getPosition())) << "edge " << edge << " step " << step;
        }
    }
}

} // namespace
