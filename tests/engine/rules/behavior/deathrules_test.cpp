/*
 * Makes each death rule by its key in a small world, sets its parameters as text and runs it on
 * single individuals. A run gives true when the individual lives on and false when it dies, and
 * many tests check isAlive() as well. Tables that change site values or rule settings build a new
 * World for each row, so no row sees the deaths or values of another. Chance is taken out with
 * probabilities of 0 and 1, with bounds on the deaths among 1000 runs, or by replaying the random
 * sequence from a fixed seed. Rules that need an info getter get it through setInfoGetter before
 * the run, and the survival rule gets its function by being loaded from XML.
 */
#include "engine/rules/behavior/deathrule.h"
#include "engine/rules/behavior/deathrules.h"
#include "engine/rules/behavior/deathrulesbound.h"

#include "engine/rules/behavior/behaviorrulefactory.h"
#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/engine/rules/behavior/family_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vantor;
using namespace FamilyWorld;

// The order matters: the factory test compares these keys with deathRuleTable().names() position
// by position, so a new rule has to be added at the same place in both.
const char* const kDeathKeys[] = {
    "Probabilistic Death", "Probabilistic Death and Regeneration",
    "Probabilistic Death by Discrete Trait", "Probabilistic Death by Quantitative Trait",
    "Energy Death", "Age Death", "Density Dependent Death", "Trait Threshold Death",
    "Trait Threshold Probabilistic Death", "Site Trait Dependent Death", "Chance Death in Rect",
    "Chance Death in Discrete Environment", "Environment Dependent Trait Death",
    "Age-Specific Death Chance", "Proximity to Individual Death Chance",
    "Probabilistic Death by Parasite", "Survival Function"};

TEST(DeathRuleFactory, EveryKeyMakesItsRuleWithTheTwoCommonParametersFirst)
{
    World w;
    for (const char* key : kDeathKeys) {
        std::unique_ptr<BehaviorRule> rule = w.make(key);
        // The assertion ends the test on a null rule, before the next lines dereference it.
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->getRuleName(), kelString(key));
        const kelStringVector names = parameterNames(*rule);
        // An assertion rather than an expectation, because names[0] and names[1] are read next.
        ASSERT_GE(names.size(), 2u) << key;
        EXPECT_EQ(names[0], kelString("Death count site trait")) << key;
        EXPECT_EQ(names[1], kelString("Parasite traits")) << key;
    }
    const kelStringVector order = deathRuleTable().names();
    // The sizes are compared first so that the loop cannot read past the end of kDeathKeys when
    // the table is the longer one.
    ASSERT_EQ(order.size(), sizeof(kDeathKeys) / sizeof(kDeathKeys[0]));
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], kelString(kDeathKeys[i]));
}

// Keys match exactly. Neither letter case nor a trailing blank is smoothed over, and a name
// without a match gives a null rule instead of a near fit.
TEST(DeathRuleFactory, NamesDifferingInCaseOrByATrailingBlankAreNotDeathRules)
{
    World w;
    // The table is asked directly, not through w.make, so the null seen here is the table's own
    // answer.
    for (const char* name : {"probabilistic death", "Age Death ", "Energy death"})
        EXPECT_EQ(makeFromTable(deathRuleTable(), name, name, &w.model, w.fishImp()), nullptr)
            << name;
}

TEST(DeathRule, CountsEachDeathInTheNamedSiteTraitAndTheIndividualStillDies)
{
    struct Case { const char* counter; float before; float after; };
    // Naming "Dead" moves it from 4 to 5. The other two rows leave it at 4, yet the fish dies in
    // all three, so counting is a side effect that must not decide the death.
    for (const Case& c : {Case{"Dead", 4.0f, 5.0f}, Case{"", 4.0f, 4.0f}, Case{"Nothing", 4.0f, 4.0f}}) {
        World w;
        w.set("Dead", c.before);
        std::unique_ptr<BehaviorRule> rule = w.make("Probabilistic Death");
        set(*rule, "Probability of death", "1");
        set(*rule, "Death count site trait", c.counter);
        IndividualImp* fish = w.addFish();
        EXPECT_FALSE(w.run(*rule, fish));
        EXPECT_FALSE(fish->isAlive()) << c.counter;
        EXPECT_FLOAT_EQ(w.value("Dead"), c.after) << c.counter;
    }
}

TEST(DeathRule, RemovesTheParasitesOfTheDyingHostOnlyForItsOwnSpecies)
{
    // A choice is written as species, colon, trait. The host is a fish, so "Fish:Parasites"
    // applies and its worm dies, while "Worm:Size" names another species and leaves the worm
    // alive.
    for (const char* choice : {"Fish:Parasites", "Worm:Size"}) {
        World w;
        IndividualImp* host = w.addFish();
        IndividualImp* worm = w.add(w.worm());
        // The worm has to be stored in the host's trait before the run, because that trait is what
        // links it to the dying host.
        ASSERT_TRUE(host->setIndividualTraitValue(w.fish()->getTrait("Parasites"), {worm}));
        std::unique_ptr<BehaviorRule> rule = w.make("Probabilistic Death");
        set(*rule, "Probability of death", "1");
        set(*rule, "Parasite traits", choice);
        w.run(*rule, host);
        EXPECT_EQ(worm->isAlive(), std::string(choice) == "Worm:Size") << choice;
    }
}

// The deterministic rules, one row per edge case: the rule, its settings,
// the individual's trait and whether it lives.
TEST(DeathRules, ThresholdAgeAndEnergyEdgeCases)
{
    // A null setting means the rule runs with its parameters as made. The trait is the one given a
    // value on the fish before the run.
    struct Case {
        const char* key;
        const char* setting;
        const char* settingValue;
        const char* trait;
        float value;
        bool lives;
    };
    // The rows pin which side of each limit is deadly. An age equal to the maximum of 100 still
    // lives and 100.5 dies, whereas energy of exactly 0 dies. Trait Threshold Death keeps its
    // default threshold here: a value of 0 dies in both directions, so equality kills whether
    // "Above Max?" is true or false, while 0.5 survives the lower test and -1 the upper one.
    const Case cases[] = {
        {"Age Death", "Maximum age", "100", "Age", 100.0f, true},
        {"Age Death", "Maximum age", "100", "Age", 100.5f, false},
        {"Energy Death", nullptr, nullptr, "Energy", 0.0f, false},
        {"Energy Death", nullptr, nullptr, "Energy", 0.1f, true},
        {"Trait Threshold Death", "Above Max?", "false", "Fat", 0.0f, false},
        {"Trait Threshold Death", "Above Max?", "false", "Fat", 0.5f, true},
        {"Trait Threshold Death", "Above Max?", "true", "Fat", 0.0f, false},
        {"Trait Threshold Death", "Above Max?", "true", "Fat", -1.0f, true},
    };
    for (const Case& c : cases) {
        World w;
        std::unique_ptr<BehaviorRule> rule = w.make(c.key);
        if (c.setting)
            set(*rule, c.setting, c.settingValue);
        // This rule has to be told which trait to watch, in the form species, dot, trait. The age
        // and energy rules in the table need no such choice.
        if (std::string(c.key) == "Trait Threshold Death")
            set(*rule, "Death trait", "Fish.Fat");
        IndividualImp* fish = w.addFish();
        w.setTrait(fish, c.trait, c.value);
        EXPECT_EQ(w.run(*rule, fish), c.lives) << c.key << " " << c.value;
        EXPECT_EQ(fish->isAlive(), c.lives) << c.key << " " << c.value;
    }
}

TEST(DeathRules, ATraitTheIndividualHoldsNoValueOfKillsNobody)
{
    World w;
    std::unique_ptr<BehaviorRule> threshold = w.make("Trait Threshold Death");
    set(*threshold, "Death trait", "Worm.Size"); // not a trait of Fish: reads as unset
    std::unique_ptr<BehaviorRule> none = w.make("Trait Threshold Death"); // no trait at all
    // One fish goes through both rules, so the second run also depends on the first having left it
    // alive.
    IndividualImp* fish = w.addFish();
    EXPECT_TRUE(w.run(*threshold, fish));
    EXPECT_TRUE(w.run(*none, fish));
    EXPECT_TRUE(fish->isAlive());
}

TEST(DeathRules, ProbabilityZeroNeverKillsAndOneAlwaysKills)
{
    World w;
    // The probability is left unset on purpose, so this also pins that a newly made rule kills
    // nobody.
    std::unique_ptr<BehaviorRule> never = w.make("Probabilistic Death");
    std::unique_ptr<BehaviorRule> always = w.make("Probabilistic Death");
    set(*always, "Probability of death", "1");
    for (int i = 0; i < 200; ++i) {
        IndividualImp* fish = w.addFish();
        // The harmless rule has to come first, since the other one kills the fish.
        EXPECT_TRUE(w.run(*never, fish));
        EXPECT_FALSE(w.run(*always, fish));
    }
}

TEST(DeathRules, QuantitativeTraitLineKillsInsideTheRangeOnly)
{
    World w;
    // An intercept of 1 makes death certain wherever the line applies, so the range alone decides
    // the outcome.
    std::unique_ptr<BehaviorRule> rule = w.make("Probabilistic Death by Quantitative Trait");
    set(*rule, "Trait", "Fish.Fat");
    set(*rule, "Intercept", "1");
    set(*rule, "Use range", "true");
    set(*rule, "Min trait value", "2");
    set(*rule, "Max trait value", "4");
    // Both ends belong to the range: 2.0, 3.0 and 4.0 die, while 1.9 and 4.1 live.
    for (float x : {1.9f, 2.0f, 3.0f, 4.0f, 4.1f}) {
        IndividualImp* fish = w.addFish();
        w.setTrait(fish, "Fat", x);
        EXPECT_EQ(w.run(*rule, fish), x < 2.0f || x > 4.0f) << x;
    }
    set(*rule, "Use range", "false");
    // With the range switched off, the limits 2 and 4 are still set but ignored, so a value of 100
    // dies. The same rule object is used, which shows that a changed parameter counts at the next
    // run.
    IndividualImp* far = w.addFish();
    w.setTrait(far, "Fat", 100.0f);
    EXPECT_FALSE(w.run(*rule, far));
}

TEST(DeathRules, RegenerationReplacesTheParentWithYoungClonesAtItsPlace)
{
    // Zero offspring is the edge case: the parent dies and nobody takes its place.
    for (int offspring : {0, 3}) {
        World w;
        std::unique_ptr<BehaviorRule> rule = w.make("Probabilistic Death and Regeneration");
        set(*rule, "Probability of death", "1");
        set(*rule, "Number of offspring", std::to_string(offspring).c_str());
        IndividualImp* parent = w.addFish(3.0f, 4.0f);
        w.setTrait(parent, "Age", 7.0f);
        EXPECT_FALSE(w.run(*rule, parent));
        EXPECT_FALSE(parent->isAlive());
        // The count equals the offspring alone, so the dead parent must no longer be counted after
        // the run. With 0 offspring the loop below has nothing to visit.
        ASSERT_EQ(w.count(), size_t(offspring));
        for (IndividualImp* clone : *w.running()->getIndividuals(w.fish())) {
            // A clone does not inherit the parent's age of 7 but starts at 0, and it stands
            // exactly where the parent stood.
            EXPECT_FLOAT_EQ(w.trait(clone, "Age"), 0.0f);
            EXPECT_FLOAT_EQ(clone->getPosition().x, 3.0f);
            EXPECT_FLOAT_EQ(clone->getPosition().y, 4.0f);
        }
    }
}

TEST(DeathRules, DensityDependentDeathEdgeCases)
{
    // Site A is 10 x 10: one fish is a density of 0.01.
    struct Case { const char* threshold; const char* target; bool dies; };
    // The maximum probability is 1, so each outcome is certain at the density of 0.01. A threshold
    // of 0.02 is not reached and the fish lives, even though the target is. The row with threshold
    // and target both 0 has no distance between them and must still give death. In the last row
    // the density equals the threshold and lies above a target that is smaller than it, which also
    // kills.
    for (const Case& c : {Case{"0.02", "0.01", false}, Case{"0", "0.01", true},
                          Case{"0", "0", true}, Case{"0.01", "0.005", true}}) {
        World w;
        std::unique_ptr<BehaviorRule> rule = w.make("Density Dependent Death");
        set(*rule, "Maximum probability of death", "1");
        set(*rule, "Threshold density", c.threshold);
        set(*rule, "Target density", c.target);
        IndividualImp* fish = w.addFish();
        EXPECT_EQ(w.run(*rule, fish), !c.dies) << c.threshold << " " << c.target;
    }
}

TEST(DeathRules, RectangleGivenReversedIsPutInOrderAndItsBorderIsInside)
{
    World w;
    // Min X is given as 10 and Max X as 0, so x runs from 0 to 10 once they are swapped. Min Y
    // keeps its default.
    std::unique_ptr<BehaviorRule> rule = w.make("Chance Death in Rect");
    set(*rule, "Min X", "10");
    set(*rule, "Max X", "0");
    set(*rule, "Max Y", "5");
    set(*rule, "Probability of death", "1");
    struct Case { float x, y; bool lives; };
    // (0, 0) and (10, 5) are opposite corners and die like the inner point (5, 2). At (5, 5.5) the
    // x fits but y is past the maximum of 5, so that fish lives.
    for (const Case& c : {Case{0.0f, 0.0f, false}, Case{10.0f, 5.0f, false}, Case{5.0f, 2.0f, false},
                          Case{5.0f, 5.5f, true}}) {
        IndividualImp* fish = w.addFish(c.x, c.y);
        EXPECT_EQ(w.run(*rule, fish), c.lives) << c.x << "," << c.y;
    }
}

TEST(DeathRules, AgeSpecificClassesAndTimestepFactor)
{
    World w;
    // Ten classes of width 5, with death certain in the last one alone. The class is the age
    // divided by 5, so index 9 covers ages from 45 up to, but not including, 50.
    std::unique_ptr<BehaviorRule> rule = w.make("Age-Specific Death Chance");
    set(*rule, "Death probabilities", "0,0,0,0,0,0,0,0,0,1");
    set(*rule, "Age class size", "5");
    struct Case { float age; bool lives; };
    // 44.9 falls in class 8 with chance 0, while 45.0 and 49.9 fall in class 9 and die. Age 50
    // would be class 10, past the end of the list, and lives, as does the negative age -1: ages
    // outside the list carry no risk.
    for (const Case& c : {Case{44.9f, true}, Case{45.0f, false}, Case{49.9f, false},
                          Case{50.0f, true}, Case{-1.0f, true}}) {
        IndividualImp* fish = w.addFish();
        w.setTrait(fish, "Age", c.age);
        EXPECT_EQ(w.run(*rule, fish), c.lives) << c.age;
    }
    set(*rule, "Timestep factor", "0");
    // Age 46 lies in the deadly class, but a timestep factor of 0 brings the chance down to 0.
    IndividualImp* old = w.addFish();
    w.setTrait(old, "Age", 46.0f);
    EXPECT_TRUE(w.run(*rule, old));
}

TEST(DeathRules, SiteTraitLineThroughTwoPoints)
{
    // A = 0 (chance 0), B = 10 (chance 1): p = 0.5 at 5, 2 at 20; equal A and
    // B use the chance at A.
    struct Case { const char* b; const char* chanceA; float x; int expectedDeathsOf1000Low, high; };
    // Half of 1000 fish should die in the first row. The bounds of 430 and 570 lie more than four
    // standard deviations (about 16 each) from 500, so a correct rule very rarely fails by chance.
    // Chances above 1, the 2 at level 20 and the 1.5 at A, count as certain death. The last two
    // rows put A and B at the same value, where a slope would divide by zero.
    for (const Case& c : {Case{"10", "0", 5.0f, 430, 570}, Case{"10", "0", 20.0f, 1000, 1000},
                          Case{"0", "0", 5.0f, 0, 0}, Case{"0", "1.5", 5.0f, 1000, 1000}}) {
        World w;
        w.set("Level", c.x);
        std::unique_ptr<BehaviorRule> rule = w.make("Site Trait Dependent Death");
        set(*rule, "Death trait name", "Level");
        set(*rule, "Trait value B", c.b);
        set(*rule, "Value A chance death", c.chanceA);
        set(*rule, "Value B chance death", "1");
        int deaths = 0;
        // Each pass runs a new fish, as a dead one could not be counted again.
        for (int i = 0; i < 1000; ++i)
            deaths += w.run(*rule, w.addFish()) ? 0 : 1;
        EXPECT_GE(deaths, c.expectedDeathsOf1000Low) << c.b << " " << c.x;
        EXPECT_LE(deaths, c.high) << c.b << " " << c.x;
    }
}

TEST(DeathRules, SiteTraitDeathWithASpeciesReplacesTheDead)
{
    World w;
    // The site trait is chosen here as site, dot, trait through "Death trait", where the test
    // above gives a bare name through "Death trait name".
    std::unique_ptr<BehaviorRule> rule = w.make("Site Trait Dependent Death");
    set(*rule, "Death trait", "A.Level");
    set(*rule, "Value A chance death", "1");
    set(*rule, "Species", "Worm");
    IndividualImp* fish = w.addFish(2.0f, 3.0f);
    EXPECT_FALSE(w.run(*rule, fish));
    // Exactly one worm must stand in for the dead fish. The assertion also protects front() on the
    // next line, which needs a list that is not empty.
    ASSERT_EQ(w.running()->getIndividuals(w.worm())->size(), 1u);
    EXPECT_FLOAT_EQ(w.running()->getIndividuals(w.worm())->front()->getPosition().x, 2.0f);
}

TEST(DeathRules, ParasiteDeathTakesTheParasitesWithTheHost)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Probabilistic Death by Parasite");
    set(*rule, "Parasite trait", "Fish.Parasites");
    set(*rule, "Infected death probability", "1");
    // This fish holds no parasite, so a death probability of 1 must not touch it: infection means
    // having a parasite in the chosen trait.
    IndividualImp* clean = w.addFish();
    IndividualImp* host = w.addFish();
    IndividualImp* worm = w.add(w.worm());
    ASSERT_TRUE(host->setIndividualTraitValue(w.fish()->getTrait("Parasites"), {worm}));
    EXPECT_TRUE(w.run(*rule, clean));
    EXPECT_FALSE(w.run(*rule, host));
    // The worm dies although the common "Parasite traits" parameter was not set, so the rule's own
    // "Parasite trait" is enough to take it along.
    EXPECT_FALSE(worm->isAlive());
}

TEST(DeathRulesBound, ProximityFallsLinearlyToTheRadius)
{
    struct Case { float killerX; const char* radius; const char* fatFactor; float fat; bool alwaysLives; bool alwaysDies; };
    // The prey stands at (1, 1), so the killer's x of 1, 2 or 3 gives a distance of 0, 1 or 2.
    // With radius 1, distance 0 is certain death, and the chance has fallen to 0 at exactly the
    // radius. A radius of 0 kills nobody, even at distance 0. In the last row the killer's Fat is
    // 0 with factor 1, which removes the chance at distance 0, so the trait read is the killer's.
    for (const Case& c : {Case{1.0f, "1", "1", 5.0f, false, true}, Case{2.0f, "1", "1", 5.0f, true, false},
                          Case{3.0f, "1", "1", 5.0f, true, false}, Case{1.0f, "0", "1", 5.0f, true, false},
                          Case{1.0f, "5", "1", 0.0f, true, false}}) {
        World w;
        IndividualImp* killer = w.addFish(c.killerX, 1.0f);
        w.setTrait(killer, "Fat", c.fat);
        // Declared before the rule, so it is destroyed after the rule that is given its address.
        BehaviorDoubles::FixedCrowd getter("K", {killer});
        std::unique_ptr<BehaviorRule> rule = w.make("Proximity to Individual Death Chance");
        kelStringVector errors;
        // Binding failures are added to the list rather than returned, so the list has to be
        // checked before the run means anything.
        rule->setInfoGetter("Killer getter", &getter, errors);
        ASSERT_TRUE(errors.empty());
        set(*rule, "Maximum death probability", "1");
        set(*rule, "Death zone radius", c.radius);
        set(*rule, "Death trait factor", c.fatFactor);
        set(*rule, "Death trait", "Fish.Fat");
        IndividualImp* prey = w.addFish(1.0f, 1.0f);
        const bool lives = w.run(*rule, prey);
        if (c.alwaysLives) {
            EXPECT_TRUE(lives) << c.killerX << " " << c.radius;
        }
        if (c.alwaysDies) {
            EXPECT_FALSE(lives) << c.killerX << " " << c.radius;
        }
    }
}

TEST(DeathRulesBound, WrongGetterKindOrUseNameIsReportedAndTheBindingKept)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Proximity to Individual Death Chance");
    BehaviorDoubles::FixedCrowd crowd("C", {});
    BehaviorDoubles::FixedNumber number("N", 1.0f);
    // One list collects the messages of all three calls. The first call is valid and adds nothing,
    // which is why two entries are expected.
    kelStringVector errors;
    rule->setInfoGetter("Killer getter", &crowd, errors);
    rule->setInfoGetter("Killer getter", &number, errors);
    rule->setInfoGetter("Hunter", &crowd, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0],
              kelString("Killer getter for a death behavior rule was not the right kind of info getter"));
    EXPECT_EQ(errors[1],
              kelString("Unrecognized name 'Hunter' for the info getter in a death behavior rule"));
    // The two refused calls neither replaced the crowd nor added a binding of their own.
    const auto bindings = rule->getInfoGetterUseNames();
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings[0].second, &crowd);
}

// "Survival Function" bound to S(x) = x, x read from the parameters given.
std::unique_ptr<BehaviorRule> survivalRule(World& w, const std::string& parameters,
                                           kelStringVector& errors)
{
    // The coefficients start with the highest power, so 1,0 means 1 * x + 0. The id "s" ties the
    // function to the use name that the rule looks for.
    const std::string text =
        "<BehaviorRule><RuleName>Survival Function</RuleName>"
        "<Function><Type>poly</Type><Id>s</Id><Poly.Coefficients>1,0</Poly.Coefficients>"
        "</Function><UseFunction><UseName>Survival function</UseName><FunctionID>s</FunctionID>"
        "</UseFunction>" +
        parameters + "</BehaviorRule>";
    auto element = BehaviorDoubles::parse(text.c_str());
    OwnedLoadContext owned(&w.model);
    std::unique_ptr<BehaviorRule> rule(
        BehaviorRule::loadBehaviorRule(element.get(), {}, {}, w.fishImp(), owned.context));
    // The messages are copied out because the load context ends with this function. The rule may
    // be null after a failed load, so callers check it first.
    errors = owned.errors;
    return rule;
}

TEST(SurvivalFunction, KillsWhenTheDrawExceedsTheSurvivalChance)
{
    struct Case {
        const char* what;
        std::string parameters;
        float survival; // S for every individual
    };
    // As S(x) = x, the expected survival is simply the number the rule reads. The trait row gives
    // 10, the fish's starting energy, which no draw reaches, so nobody dies there.
    const Case cases[] = {
        {"constant 1 never kills", RulesFixture::parameter("Constant", "1"), 1.0f},
        {"constant 0 always kills", RulesFixture::parameter("Constant", "0"), 0.0f},
        {"constant 0.5 kills above the draw", RulesFixture::parameter("Constant", "0.5"), 0.5f},
        {"the individual's trait", RulesFixture::speciesTraitParameter("Trait", "Energy"), 10.0f},
        {"a site trait by name", RulesFixture::parameter("Site trait name", "Level"), 0.25f},
        {"a chosen site trait", RulesFixture::siteTraitParameter("Site trait", "Other"), 0.75f},
    };
    for (const Case& c : cases) {
        World w;
        w.set("Level", 0.25f);
        w.set("Other", 0.75f);
        kelStringVector errors;
        std::unique_ptr<BehaviorRule> rule = survivalRule(w, c.parameters, errors);
        ASSERT_TRUE(rule) << c.what;
        EXPECT_TRUE(errors.empty()) << c.what << RulesFixture::joined(errors);
        std::vector<IndividualImp*> fish;
        for (int i = 0; i < 40; ++i)
            fish.push_back(w.addFish());
        // The seed is set after the fish are added, so any numbers used in making them cannot
        // shift the sequence.
        kelTools::sRandomState = -2026;
        std::vector<float> draws;
        for (size_t i = 0; i < fish.size(); ++i)
            draws.push_back(kelTools::randomFloat());
        // The same seed again makes run i use draws[i]. This holds as long as a run takes exactly
        // one random number; a rule that took a second one would put the later fish out of step.
        kelTools::sRandomState = -2026;
        int deaths = 0;
        for (size_t i = 0; i < fish.size(); ++i) {
            // The comparison is strict, so a draw equal to the survival chance lets the fish live.
            const bool dies = draws[i] > c.survival;
            EXPECT_EQ(w.run(*rule, fish[i]), !dies) << c.what << " " << i;
            EXPECT_EQ(fish[i]->isAlive(), !dies) << c.what << " " << i;
            deaths += dies ? 1 : 0;
        }
        // The per-fish checks would also pass if no draw ever exceeded the chance, so the rows in
        // between must show at least one death.
        if (c.survival >= 1.0f)
            EXPECT_EQ(deaths, 0) << c.what;
        else if (c.survival <= 0.0f)
            EXPECT_EQ(deaths, 40) << c.what;
        else
            EXPECT_GT(deaths, 0) << c.what;
    }
}

TEST(DeathRulesBound, UnboundGetterOrFunctionLetsLive)
{
    World w;
    // These rules depend on a getter or a function and are run just as made, with nothing bound.
    // They must fall back to letting the individual live.
    for (const char* key : {"Proximity to Individual Death Chance", "Survival Function",
                            "Environment Dependent Trait Death"}) {
        std::unique_ptr<BehaviorRule> rule = w.make(key);
        EXPECT_TRUE(w.run(*rule, w.addFish())) << key;
    }
}

} // namespace

// Only the individuals in an allowed state die, and the allowed list written
// between steps (in place or as a new list) takes effect at the next step;
// an unset value never dies, even when "MODEL ERROR" is listed.
TEST(ChanceDeathDiscreteTrait, OnlyTheAllowedStatesDieAsTheListChanges)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Probabilistic Death by Discrete Trait");
    set(*rule, "Probability of death", "1");
    set(*rule, "Discrete trait", "Fish.Mark");
    Trait* mark = w.fish()->getTrait("Mark");
    // The rule's own parameter, fetched once and written through at each step. The rule has to
    // notice the new list without being made or bound again.
    kelValue* allowed = rule->getParameter("Allowed trait states");
    ASSERT_TRUE(allowed);
    // Runs the rule on a new fish in the given state. A null state adds the trait without choosing
    // a value, which is the unset case.
    auto survives = [&](const char* state) {
        IndividualImp* fish = w.addFish();
        if (state)
            EXPECT_TRUE(fish->setDiscreteTraitValue(mark, state)) << state;
        else
            fish->addTraitValue(mark);
        const bool lived = w.run(*rule, fish);
        EXPECT_EQ(lived, fish->isAlive());
        return fish->isAlive();
    };
    struct Step
    {
        kelStringVector allowed;
        bool aLives;
        bool bLives;
    };
    // The steps swap, grow, empty and reorder the list, so an answer remembered from an earlier
    // step would show. "A" and "b " match neither state because names are compared exactly. In the
    // last step the extra "c" and the reversed order make no difference, and both fish die.
    const Step steps[] = {
        {{"b"}, true, false},      {{"a"}, false, true},        {{"a", "b"}, false, false},
        {{}, true, true},          {{"A", "b "}, true, true},   {{"MODEL ERROR"}, true, true},
        {{"c", "b", "a"}, false, false},
    };
    kelStringVector list;
    for (const Step& step : steps) {
        // Written in place: the same vector object, one item at a time.
        list = step.allowed;
        ASSERT_TRUE(allowed->setValue(&list, "string vector"));
        EXPECT_EQ(survives("a"), step.aLives) << step.allowed.size();
        EXPECT_EQ(survives("b"), step.bLives) << step.allowed.size();
        EXPECT_TRUE(survives(nullptr)) << step.allowed.size();
    }
}
