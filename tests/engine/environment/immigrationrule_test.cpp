/*
 * Pins immigration rules and the parts a mix-and-match rule is put together from: a number (how
 * many come), a placer (where they go) and a timer. Factory tests look parts up by name and read
 * the alert raised for an unknown one; formula tests build one part, set its parameters and
 * compare the result with hand-worked numbers on a 10 x 10 site. Loader tests turn small XML texts
 * into rules and read the errors gathered in the load context. Random draws share one static
 * state, kelTools::sRandomState, so several tests seed it first, and two compare it before and
 * after to show that no draw was made.
 */
#include "engine/environment/immigrationrule.h"

#include "engine/core/modeltimer.h"
#include "engine/environment/immrulenumber.h"
#include "engine/environment/immruleplacer.h"
#include "engine/environment/mixmatchimmigrationrule.h"
#include "engine/parameters/ruleelementnames.h"
#include "tests/engine/rules/rules_fixture.h"
#include "tests/support/alert_capture.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Vantor;
using namespace RulesFixture;

namespace {

// The parser hands back a raw pointer that becomes the caller's to free, so it is wrapped at once.
// Tests lend the tree to a loader with get() and keep it until they leave scope.
std::unique_ptr<kelXMLElement> xml(const std::string& text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(kelString(text.c_str()), false, false));
}

// A placer that never finds a place, counting the tries.
class FailingPlacer : public ImmRulePlacer
{
public:
    // The counter belongs to the test and is held by reference, because the placer itself is
    // handed over to a rule as a raw pointer and the test reads the count afterwards.
    explicit FailingPlacer(int& calls) : ImmRulePlacer("Failing", "Failing", nullptr), mCalls(calls) {}
    bool getPosition(kelPosition&, SimulationSite*) override
    {
        ++mCalls;
        return false;
    }

private:
    int& mCalls;
};

// Used in two ways: embedded in a whole model's text, where SiteName ties the rule to site A, and
// parsed alone for the save and reload test. The expected values there follow from it: 3 attempts,
// 1 trait filter, a timer, 5 immigrants and x = 4, so change them together.
const char* const kMixMatch =
    "<ImmigrationRule><MixMatch>true</MixMatch><RuleName>Arrive</RuleName>"
    "<Parameter><ParameterName>Placement attempts</ParameterName><ParameterValue>3</ParameterValue></Parameter>"
    "<TraitFilter><TraitFilterType>Quantitative</TraitFilterType></TraitFilter>"
    "<Timer><TimerName>Periodic</TimerName><Parameter><ParameterName>Timestep period</ParameterName>"
    "<ParameterValue>2</ParameterValue></Parameter></Timer>"
    "<Number><NumberName>Fixed Number</NumberName><Parameter><ParameterName>Number of immigrants"
    "</ParameterName><ParameterValue>5</ParameterValue></Parameter></Number>"
    "<Placer><PlacerName>Fixed Position</PlacerName><Parameter><ParameterName>X Position</ParameterName>"
    "<ParameterValue>4</ParameterValue></Parameter></Placer>"
    "<SiteName>A</SiteName></ImmigrationRule>";

} // namespace

// Lookup is by exact text: another case, a trailing blank, a merely similar name and the empty
// name are refused alike. A refusal returns null and raises exactly one alert, and a null species
// shows up in its message as an empty name instead of crashing.
TEST(ImmigrationRuleFactory, NamesDifferingInCaseOrBlankAreNotKnown)
{
    for (const char* name : {"fire starter", "Fire Starter ", "Fixed at timestep and set trait", ""}) {
        // A fresh capture for each name, so that the count of one alert is not spoilt by the names
        // before it.
        AlertCapture alerts;
        EXPECT_EQ(ImmigrationRule::makeImmigrationRule(name, name, nullptr, nullptr), nullptr) << name;
        ASSERT_EQ(alerts.alerts.size(), 1u) << name;
        EXPECT_EQ(alerts.alerts[0].second,
                  "Immigration Rule '" + kelString(name) + "' for species '' is not a known rule.");
        EXPECT_EQ(alerts.alerts[0].first, "MODEL ERROR");
    }
    // The order of the kinds is checked as well as their number. Adding a rule kind changes the
    // size and may shift these indexes.
    const kelStringVector names = ImmigrationRule::immigrationRuleKinds().names();
    ASSERT_EQ(names.size(), 19u);
    EXPECT_EQ(names[9], kelString("Fire Starter"));
    EXPECT_EQ(names[10], kelString("Fire Starter 2"));
    EXPECT_EQ(names[18], kelString("Pika Forage"));
}

// The misspelling is part of the registered key itself. Correcting it in the factory would make
// the first lookup fail, and the correct spelling is refused here just like a name in the wrong
// case.
TEST(ImmRulePlacerFactory, MisspeltKeyMatchesOnlyAsWritten)
{
    std::unique_ptr<ImmRulePlacer> placer(
        ImmRulePlacer::makePlacer("Random Not Near Mulitple Species Placement", "p", nullptr));
    EXPECT_TRUE(placer);
    for (const char* name : {"Random Not Near Multiple Species Placement", "random placement"}) {
        AlertCapture alerts;
        EXPECT_EQ(ImmRulePlacer::makePlacer(name, name, nullptr), nullptr);
        ASSERT_EQ(alerts.alerts.size(), 1u);
        EXPECT_EQ(alerts.alerts[0].second,
                  "Immigration Placer Rule '" + kelString(name) + "' is not a known rule.");
    }
    // Number rules follow the same exact-match policy, with their own wording in the alert.
    AlertCapture alerts;
    EXPECT_EQ(ImmRuleNumber::makeNumber("fixed number", "n", nullptr), nullptr);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, kelString("Immigration Number Rule 'fixed number' is not a known rule."));
}

// The fraction is the chance of rounding up: 2.25 gives 3 about a quarter of the time and 2
// otherwise, so the mean is kept over many steps.
TEST(ImmigrationRule, StochasticRounding)
{
    // Seeded so that the 4000 draws below are the same on each run.
    kelTools::sRandomState = 7;
    const int32_t before = kelTools::sRandomState;
    EXPECT_EQ(ImmigrationRule::stochasticRound(2.0f), 2);
    EXPECT_EQ(kelTools::sRandomState, before); // no draw for a whole number
    int threes = 0;
    for (int i = 0; i < 4000; ++i) {
        const int n = ImmigrationRule::stochasticRound(2.25f);
        ASSERT_TRUE(n == 2 || n == 3);
        threes += n == 3;
    }
    // The standard deviation of the share is sqrt(0.25 * 0.75 / 4000), about 0.007, so a tolerance
    // of 0.03 leaves more than four deviations.
    EXPECT_NEAR(threes / 4000.0, 0.25, 0.03);
    // Huge counts stay within an int.
    EXPECT_EQ(ImmigrationRule::stochasticRound(1e37f), 32767);
}

// The perimeter of the 100 x 50 rectangle is walked from (0, 0) along y = 0, up the side x = 100,
// back along y = 50 and down x = 0, and the point is then drawn inward by 5. Distance 120 is 100
// along plus 20 up, giving (95, 20); 280 is 250 for three sides plus 30 down from y = 50, giving
// (5, 20).
TEST(ImmigrationRule, PerimeterPoints)
{
    struct Case { float s; float x; float y; };
    for (const Case& c : {Case{30, 30, 5}, Case{120, 95, 20}, Case{200, 50, 45}, Case{280, 5, 20}}) {
        const kelPosition p = RandomPerimeterPlacer::perimeterPoint(0, 0, 100, 50, c.s, 5);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.s;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.s;
    }
    // Halves round away from zero on both sides. Adding 0.5 and taking the floor would turn -2.5
    // into -2 instead.
    const kelPosition rounded = ImmRulePlacer::roundedToGrid(kelPosition(-2.5f, 2.5f));
    EXPECT_FLOAT_EQ(rounded.x, -3.0f);
    EXPECT_FLOAT_EQ(rounded.y, 3.0f);
}

// Attempts are counted anew for each immigrant: 5 immigrants with 3 tries make 15 calls. With 0
// attempts the placer is not asked even once. In both cases no individual may be left behind in
// the world.
TEST(MixMatchImmigrationRule, FailingPlacerIsTriedAttemptsTimesEachImmigrant)
{
    struct Case { int attempts; int calls; };
    for (const Case& c : {Case{3, 15}, Case{0, 0}}) {
        TextModel world(modelText(""));
        ASSERT_TRUE(world.loaded) << joined(world.errors);
        kelTools::sRandomState = 11;
        MixMatchImmigrationRule rule("Arrive", "Arrive", &world.model, world.fish());
        std::unique_ptr<ImmRuleNumber> unused;
        ImmRuleNumber* number = ImmRuleNumber::makeNumber("Fixed Number", "n", &world.model);
        setFloat(*number, "Number of immigrants", 5.0f);
        rule.setNumber(number);
        int calls = 0;
        rule.setPlacer(new FailingPlacer(calls));
        const int32_t attempts = c.attempts;
        // setValue takes an untyped address plus a type name, so the variable behind the pointer
        // has to match the "int" given here.
        rule.getParameter("Placement attempts")->setValue(&attempts, "int");
        rule.doImmigration(world.site(), 0);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(world.count(), 0u);
    }
}

// Takes the rule through the whole model load, then runs the copy that the species keeps for this
// site. All five immigrants end up at x = 4, so sharing a place does not stop them.
TEST(MixMatchImmigrationRule, PlacesAtTheFixedPosition)
{
    TextModel world(modelText("", kMixMatch));
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto* species = dynamic_cast<SpeciesImp*>(world.fish());
    ASSERT_TRUE(species);
    const auto& rules = species->getSimImmRules(world.site());
    // Checked before indexing: a rule that failed to load or was not assigned to site A would
    // leave nothing at rules[0].
    ASSERT_EQ(rules.size(), 1u);
    auto* rule = dynamic_cast<MixMatchImmigrationRule*>(rules[0]);
    ASSERT_TRUE(rule);
    rule->doImmigration(world.site(), 0);
    EXPECT_EQ(world.count(), 5u);
    for (IndividualImp* individual : *world.running()->getIndividuals(world.fish()))
        EXPECT_FLOAT_EQ(individual->getPosition().x, 4.0f);
}

// The two saved texts are compared with each other and not with the source, because saving does
// not repeat the source word for word: it writes a Nickname, here taken from RuleName, that the
// source lacks. A stable second save shows that the reload lost nothing the writer puts out.
TEST(MixMatchImmigrationRule, SavedAndReloadedEqual)
{
    TextModel world(modelText(""));
    ASSERT_TRUE(world.loaded);
    std::unique_ptr<kelXMLElement> element = xml(kMixMatch);
    OwnedLoadContext owned(&world.model);
    std::unique_ptr<ImmigrationRule> rule(
        ImmigrationRule::loadMixMatchImmigrationRule(element.get(), world.fish(), owned.context));
    ASSERT_TRUE(rule);
    EXPECT_TRUE(owned.errors.empty()) << joined(owned.errors);
    EXPECT_EQ(rule->getNickname(), kelString("Arrive"));
    EXPECT_EQ(rule->getTraitFilters().size(), 1u);
    ASSERT_TRUE(rule->getTimer());
    EXPECT_EQ(rule->placementAttempts(), 3);

    std::unique_ptr<kelXMLElement> saved(rule->makeXMLRepresentation());
    EXPECT_EQ(saved->getChildText("MixMatch"), kelString("true"));
    EXPECT_EQ(saved->getChildText("Nickname"), kelString("Arrive"));
    // A second context, so that errors from the reload cannot be confused with those from the
    // first load.
    OwnedLoadContext again(&world.model);
    std::unique_ptr<ImmigrationRule> reloaded(
        ImmigrationRule::loadMixMatchImmigrationRule(saved.get(), world.fish(), again.context));
    EXPECT_TRUE(again.errors.empty()) << joined(again.errors);
    std::unique_ptr<kelXMLElement> resaved(reloaded->makeXMLRepresentation());
    EXPECT_EQ(resaved->toXMLString(), saved->toXMLString());
}

// A bad rule name yields no rule at all, while a mix-and-match rule with a bad number, timer,
// trait filter or parameter is still returned, with the problem recorded in the context. Callers
// therefore have to look at the errors and not just at the pointer.
TEST(ImmigrationRuleLoader, Messages)
{
    TextModel world(modelText(""));
    ASSERT_TRUE(world.loaded);
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"<ImmigrationRule><RuleName>Nothing</RuleName></ImmigrationRule>", nullptr},
        {"<ImmigrationRule><RuleName>M</RuleName></ImmigrationRule>",
         "Immigration rule number name not recognized: "},
        {"<ImmigrationRule><RuleName>M</RuleName><Number><NumberName>Fixed Number</NumberName>"
         "</Number><Placer><PlacerName>Random Placement</PlacerName></Placer>"
         "<Timer><TimerName>Never</TimerName></Timer></ImmigrationRule>",
         "Immigration rule timer name not recognized: Never"},
        {"<ImmigrationRule><RuleName>M</RuleName><Number><NumberName>Fixed Number</NumberName>"
         "</Number><Placer><PlacerName>Random Placement</PlacerName></Placer>"
         "<TraitFilter><TraitFilterType>discrte</TraitFilterType></TraitFilter></ImmigrationRule>",
         "Unknown trait filter type 'discrte' in immigration rule M"},
        {"<ImmigrationRule><RuleName>M</RuleName><Number><NumberName>Fixed Number</NumberName>"
         "</Number><Placer><PlacerName>Random Placement</PlacerName></Placer><Parameter>"
         "<ParameterName>No such</ParameterName><ParameterValue>1</ParameterValue></Parameter>"
         "</ImmigrationRule>",
         "Error loading parameters for immigration rule:M"},
    };
    for (const Case& c : cases) {
        AlertCapture alerts;
        std::unique_ptr<kelXMLElement> element = xml(c.text);
        OwnedLoadContext owned(&world.model);
        // A null message marks the case that goes through the general loader, which picks a rule
        // by its name. The other cases call the mix-and-match loader directly, since their texts
        // carry no MixMatch element.
        if (!c.message) {
            EXPECT_EQ(ImmigrationRule::loadImmigrationRule(element.get(), world.fish(), owned.context),
                      nullptr);
            ASSERT_FALSE(owned.errors.empty());
            EXPECT_EQ(owned.errors.back(), kelString("Immigration rule name not recognized: Nothing"));
            continue;
        }
        std::unique_ptr<ImmigrationRule> rule(
            ImmigrationRule::loadMixMatchImmigrationRule(element.get(), world.fish(), owned.context));
        ASSERT_TRUE(rule);
        // Loading may record several errors for one text, so the wanted message is searched for
        // among them instead of being expected at a fixed place.
        bool found = false;
        for (const kelString& error : owned.errors)
            found = found || error == kelString(c.message);
        EXPECT_TRUE(found) << c.message << " in " << joined(owned.errors);
    }
}

// Both forms are given with different values, 5 and 3, so the result tells which one was used. The
// text names no number or placer; the rule is built regardless, and only the attempts are
// examined.
TEST(ImmigrationRuleLoader, PlacementAttemptsElementWinsOverParameter)
{
    TextModel world(modelText(""));
    ASSERT_TRUE(world.loaded);
    std::unique_ptr<kelXMLElement> element = xml(
        "<ImmigrationRule><RuleName>M</RuleName><PlacementAttempts>5</PlacementAttempts>"
        "<Parameter><ParameterName>Placement attempts</ParameterName><ParameterValue>3"
        "</ParameterValue></Parameter></ImmigrationRule>");
    OwnedLoadContext owned(&world.model);
    std::unique_ptr<ImmigrationRule> rule(
        ImmigrationRule::loadMixMatchImmigrationRule(element.get(), world.fish(), owned.context));
    EXPECT_EQ(rule->placementAttempts(), 5);
}

// Density 0.5 on an area of 100 asks for 50 fish, and 30 are present, so 20 come; at 0.2 the
// target is 20, and the shortfall of -10 becomes 0. A threshold of 36.5 leaves 6.5, cut down to 6.
TEST(ImmRuleNumber, Formulas)
{
    TextModel world(modelText(""));
    ASSERT_TRUE(world.loaded);
    world.addFish(30);
    struct Case { const char* kind; const char* parameter; float value; int expected; };
    // The site is 10 x 10 with 30 fish.
    const Case cases[] = {
        {"Fixed Number", "Number of immigrants", 4.0f, 4},
        {"Fixed Number", "Number of immigrants", 0.0f, 0},
        {"Constant Density Number", "Density", 0.5f, 20},
        {"Constant Density Number", "Density", 0.2f, 0},
        {"Threshold Population Number", "Threshold population size", 36.5f, 6},
        {"Threshold Population Number", "Threshold population size", 20.0f, 0},
        {"Density Dependent Number", "Maximum number of immigrants", 10.0f, 0}, // threshold 0
    };
    for (const Case& c : cases) {
        std::unique_ptr<ImmRuleNumber> number(ImmRuleNumber::makeNumber(c.kind, c.kind, &world.model));
        ASSERT_TRUE(number);
        setFloat(*number, c.parameter, c.value);
        EXPECT_EQ(number->getNumber(0, world.running(), world.fish()), c.expected) << c.kind;
    }
    std::unique_ptr<ImmRuleNumber> density(
        ImmRuleNumber::makeNumber("Density Dependent Number", "d", &world.model));
    setFloat(*density, "Maximum number of immigrants", 10.0f);
    setFloat(*density, "Density threshold", 0.6f);
    EXPECT_EQ(density->getNumber(0, world.running(), world.fish()), 5); // 10 - trunc(16.67*0.3)
    std::unique_ptr<ImmRuleNumber> uniform(
        ImmRuleNumber::makeNumber("Random Number (Uniform)", "u", &world.model));
    struct Range { int lo; int hi; int min; int max; };
    // The upper bound is excluded: 2 to 5 gives 2, 3 or 4. Equal bounds give that very number, and
    // reversed bounds give 0 instead of an error.
    for (const Range& r : {Range{2, 5, 2, 4}, Range{3, 3, 3, 3}, Range{5, 2, 0, 0}}) {
        uniform->getParameter("Minimum number of immigrants")->setValue(&r.lo, "int");
        uniform->getParameter("Maximum number of immigrants")->setValue(&r.hi, "int");
        for (int i = 0; i < 200; ++i) {
            const int n = uniform->getNumber(0, world.running(), world.fish());
            ASSERT_GE(n, r.min);
            ASSERT_LE(n, r.max);
        }
    }
    std::unique_ptr<ImmRuleNumber> linear(
        ImmRuleNumber::makeNumber("Linear Function of Other Species Number", "l", &world.model));
    setSpecies(*linear, "Other species", world.fish());
    setFloat(*linear, "Slope", -1.0f);
    setFloat(*linear, "Intercept", 25.0f);
    // -1 * 30 + 25 = -5 is passed on as it is. Unlike the density and threshold kinds above, this
    // one does not stop at zero, so code using the count has to cope with a negative one.
    EXPECT_EQ(linear->getNumber(0, world.running(), world.fish()), -5);
}

// One correct and one unknown site are named together, so the message has to pick out 'Aa' alone.
// The error turns up among the errors of the whole model load.
TEST(ImmigrationRuleLoader, MisspeltSiteNameIsReported)
{
    TextModel world(modelText("", "<ImmigrationRule><MixMatch>true</MixMatch><RuleName>Arrive"
                                  "</RuleName><Number><NumberName>Fixed Number</NumberName></Number>"
                                  "<Placer><PlacerName>Random Placement</PlacerName></Placer>"
                                  "<SiteName>A</SiteName><SiteName>Aa</SiteName></ImmigrationRule>"));
    bool found = false;
    for (const kelString& error : world.errors)
        found = found || error == kelString("Immigration rule 'Arrive' of species 'Fish' names no "
                                            "model site 'Aa'");
    EXPECT_TRUE(found) << joined(world.errors);
}

TEST(ImmRulePlacer, RectangleEdgeCases)
{
    TextModel world(modelText(""));
    ASSERT_TRUE(world.loaded);
    kelTools::sRandomState = 5;
    // Default rectangle: the strict test excludes nothing, the inclusive one
    // admits only (0, 0).
    std::unique_ptr<ImmRulePlacer> notNear(
        ImmRulePlacer::makePlacer("Random Not Near Neighbors Placement", "p", &world.model));
    std::unique_ptr<ImmRulePlacer> inRect(
        ImmRulePlacer::makePlacer("Random Not Near Neighbors In Rect Placement", "p", &world.model));
    std::unique_ptr<ImmRulePlacer> outside(
        ImmRulePlacer::makePlacer("Random In Rect Placement", "p", &world.model));
    setFloat(*outside, "Min X", 150.0f);
    setFloat(*outside, "Max X", 200.0f);
    // The placer with the outlying rectangle runs last, so p.x is its result: the range 150 to 200
    // lies beyond the site, which ends at 10, and the position is pulled back to that edge.
    for (int i = 0; i < 50; ++i) {
        kelPosition p(-1.0f, -1.0f);
        EXPECT_TRUE(notNear->getPosition(p, world.running()));
        EXPECT_FALSE(inRect->getPosition(p, world.running()));
        EXPECT_TRUE(outside->getPosition(p, world.running()));
        EXPECT_FLOAT_EQ(p.x, 10.0f);
    }
    // A clump needs a member: without neighbours it fails.
    std::unique_ptr<ImmRulePlacer> clumped(
        ImmRulePlacer::makePlacer("Clumped Placement", "p", &world.model));
    kelPosition p;
    EXPECT_FALSE(clumped->getPosition(p, world.running()));
    kelStringVector errors;
    // A null getter is reported through the errors list, which names the placer by its nickname p
    // and the tag that was asked for.
    clumped->setInfoGetter("Neighbour getter", nullptr, errors);
    EXPECT_EQ(errors, (kelStringVector{"There is no info getter used in the immigration rule p "
                                       "with the tag Neighbour getter"}));
}

// The random state is shared, so a draw made before giving up would shift the sequence for
// whatever draws next.
TEST(ImmRulePlacer, DiscreteEnvironmentPlacerFailsWithoutAnEnvironment)
{
    TextModel world(modelText(""));
    ASSERT_TRUE(world.loaded);
    std::unique_ptr<ImmRulePlacer> placer(
        ImmRulePlacer::makePlacer("Random In Discrete Environment Placement", "p", &world.model));
    ASSERT_TRUE(placer);
    const int32_t before = kelTools::sRandomState;
    kelPosition p;
    EXPECT_FALSE(placer->getPosition(p, world.running()));
    EXPECT_EQ(kelTools::sRandomState, before); // no draw before the environment check
}

TEST(ImmRuleNumber, EnvironmentDensityWithoutAnEnvironmentGivesNone)
{
    TextModel world(modelText(""));
    ASSERT_TRUE(world.loaded);
    std::unique_ptr<ImmRuleNumber> number(
        ImmRuleNumber::makeNumber("Environment Density Number", "e", &world.model));
    ASSERT_TRUE(number);
    // Set above zero so that the result of 0 can only come from the missing environment and not
    // from a density of nothing.
    setFloat(*number, "Density", 3.0f);
    EXPECT_EQ(number->getNumber(0, world.running(), world.fish()), 0);
}
