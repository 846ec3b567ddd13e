/*
 * Checks rules that feed a predator from prey, both those that leave the prey alive and those that
 * kill it. In most tests a FixedCrowd hands the rule its prey, so no search is involved; "Browse
 * Prey No IG" has no getter bound and finds prey itself. A test sets parameters by name, runs the
 * rule on the predator and compares the traits of predator and prey and the counters of the site.
 * The limit on nutrients is also tested alone, by a direct call to limitNutrients.
 */
#include "engine/rules/behavior/partialeatingrules.h"

#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/engine/rules/behavior/ground_world.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantor;
using namespace FamilyWorld;
using BehaviorDoubles::FixedCrowd;

// A fish predator at (1, 1) bound to a getter that finds the prey given.
struct Graze {
    World w;
    IndividualImp* predator = nullptr;
    // Empty until the first call of rule(), which is when the crowd becomes known.
    std::unique_ptr<FixedCrowd> getter;

    Graze() { predator = w.addFish(1.0f, 1.0f); }
    // The crowd matters only in the first call: the getter is made once and shared by the rules
    // built later, so a second call may pass an empty list and still graze on the first prey. The
    // returned rule is bound to a getter that Graze owns, so Graze has to outlive its use.
    std::unique_ptr<BehaviorRule> rule(const char* key, std::vector<Individual*> crowd)
    {
        std::unique_ptr<BehaviorRule> made = w.make(key);
        if (!getter)
            getter = std::make_unique<FixedCrowd>("F", std::move(crowd));
        kelStringVector errors;
        made->setInfoGetter("Food getter", getter.get(), errors);
        EXPECT_TRUE(errors.empty()) << RulesFixture::joined(errors);
        return made;
    }
};

// Asked for 5, the rule takes the 3 that the prey holds and leaves it alive at 0. At efficiency
// 0.5 the predator gains 3 * 0.5 = 1.5, while the counter receives the 3 taken, neither the gain
// nor the number of prey.
TEST(PartiallyEatPrey, TakesAtMostWhatThePreyHoldsAndCountsTheAmount)
{
    Graze g;
    IndividualImp* prey = g.w.add(g.w.worm());
    g.w.setTrait(prey, "Size", 3.0f);
    std::unique_ptr<BehaviorRule> rule = g.rule("Partially Eat Prey", {prey});
    set(*rule, "Prey nutrient trait", "Worm.Size");
    set(*rule, "Individual Nutrient Trait", "Fish.Fat");
    set(*rule, "Amount nutrient to take", "5");
    set(*rule, "Nutrient incorporation efficiency", "0.5");
    set(*rule, "Number eaten trait", "A.Dead");
    EXPECT_TRUE(g.w.run(*rule, g.predator));
    EXPECT_TRUE(prey->isAlive());
    EXPECT_FLOAT_EQ(prey->getQuantTraitValue(g.w.worm()->getTrait("Size")), 0.0f);
    EXPECT_FLOAT_EQ(g.w.trait(g.predator, "Fat"), 1.5f);
    EXPECT_FLOAT_EQ(g.w.value("Dead"), 3.0f);
}

// The worm starts with "Size" 2 and each rule takes 0.5, so it goes to 1.5 and then 1, while the
// fish gains 0.5 twice. The second rule has to work from what the first one left, not from the
// starting amount.
TEST(PartiallyEatPrey, TwoRulesTakeFromTheSamePreyInOnePass)
{
    Graze g;
    IndividualImp* prey = g.w.add(g.w.worm());
    std::unique_ptr<BehaviorRule> first = g.rule("Partially Eat Prey", {prey});
    std::unique_ptr<BehaviorRule> second = g.rule("Partially Eat Prey", {});
    for (BehaviorRule* rule : {first.get(), second.get()}) {
        set(*rule, "Prey nutrient trait", "Worm.Size");
        set(*rule, "Individual Nutrient Trait", "Fish.Fat");
        set(*rule, "Amount nutrient to take", "0.5");
        g.w.run(*rule, g.predator);
    }
    EXPECT_FLOAT_EQ(prey->getQuantTraitValue(g.w.worm()->getTrait("Size")), 1.0f);
    EXPECT_FLOAT_EQ(g.w.trait(g.predator, "Fat"), 1.0f);
}

// A trait that the prey lacks yields an amount of 0, so the predator gains nothing and the counter
// does not move.
TEST(PartiallyEatPrey, ANutrientThePreyDoesNotHoldMovesNothing)
{
    Graze g;
    IndividualImp* prey = g.w.add(g.w.worm());
    std::unique_ptr<BehaviorRule> rule = g.rule("Partially Eat Prey", {prey});
    set(*rule, "Prey nutrient trait", "Fish.Fat"); // worms hold no "Fat"
    set(*rule, "Individual Nutrient Trait", "Fish.Fat");
    set(*rule, "Number eaten trait", "A.Dead");
    g.w.run(*rule, g.predator);
    EXPECT_FLOAT_EQ(g.w.trait(g.predator, "Fat"), 0.0f);
    EXPECT_FLOAT_EQ(g.w.value("Dead"), 0.0f);
}

// Feeding does not depend on counting. States are listed but no "Environment" is named, so no cell
// can be matched against them; the predator still gains 1 and the counter stays at 0.
TEST(BlueJayEat, WithoutAnEnvironmentLayerItFeedsButCountsNothing)
{
    Graze g;
    IndividualImp* prey = g.w.add(g.w.worm());
    std::unique_ptr<BehaviorRule> rule = g.rule("Blue Jay Eat", {prey});
    set(*rule, "Prey nutrient trait", "Worm.Size");
    set(*rule, "Individual Nutrient Trait", "Fish.Fat");
    set(*rule, "Number eaten trait 1", "A.Dead");
    set(*rule, "Environment states for placement", "dry");
    EXPECT_TRUE(g.w.run(*rule, g.predator));
    EXPECT_FLOAT_EQ(g.w.trait(g.predator, "Fat"), 1.0f);
    EXPECT_FLOAT_EQ(g.w.value("Dead"), 0.0f);
}

// Each meal is counted in the site trait of the first listed state that
// the prey's cell shows; the jay is fed whatever the count.
TEST(BlueJayEat, CountsEachMealUnderTheStateAtThePreysPlace)
{
    struct Case {
        const char* states;
        float preyX; // 5 is on land, 15 in water
        // Expected values of the counters bound to number eaten traits 1, 2 and 3, which belong to
        // the first, second and third listed state.
        float level, other, dead;
    };
    // The place of the matching state in the list picks the counter. Prey in water counts on the
    // first for "Water,Land" and on the third for "snow,dry,Water"; prey on land counts on the
    // second for "Water,Land". If the cell shows none of the listed states, as with "Land" over
    // water, no counter moves.
    const Case cases[] = {
        {"Water,Land", 15.0f, 1.0f, 0.0f, 0.0f},
        {"Water,Land", 5.0f, 0.0f, 1.0f, 0.0f},
        {"snow,dry,Water", 15.0f, 0.0f, 0.0f, 1.0f},
        {"Land", 15.0f, 0.0f, 0.0f, 0.0f},
        {"Land,Land,Land,Water", 15.0f, 0.0f, 0.0f, 0.0f}, // a fourth entry counts nothing
    };
    for (const Case& c : cases) {
        // A new world for each case, so that counters and prey start afresh and the expected
        // values are those of a single meal.
        Ground world;
        ASSERT_TRUE(world.loaded) << RulesFixture::joined(world.errors);
        IndividualImp* predator = world.addFish(1.0f, 1.0f);
        // Prey at (15, 5) is about 14.6 away from the predator at (1, 1), so the distance of 20
        // set below keeps both places within reach.
        IndividualImp* prey = world.add(world.worm(), c.preyX, 5.0f);
        FixedCrowd getter("F", {prey});
        std::unique_ptr<BehaviorRule> rule = world.make("Blue Jay Eat");
        kelStringVector errors;
        rule->setInfoGetter("Food getter", &getter, errors);
        ASSERT_TRUE(errors.empty());
        set(*rule, "Maximum prey distance", "20");
        set(*rule, "Prey nutrient trait", "Worm.Size");
        set(*rule, "Individual Nutrient Trait", "Fish.Fat");
        set(*rule, "Number eaten trait 1", "A.Level");
        set(*rule, "Number eaten trait 2", "A.Other");
        set(*rule, "Number eaten trait 3", "A.Dead");
        set(*rule, "Environment", "Ground");
        set(*rule, "Environment states for placement", c.states);
        EXPECT_TRUE(world.run(*rule, predator));
        EXPECT_FLOAT_EQ(world.trait(predator, "Fat"), 1.0f) << c.states;
        // The worm drops from 2 to 1 even where nothing is counted, so the meal itself is the same
        // in each case.
        EXPECT_FLOAT_EQ(prey->getQuantTraitValue(world.worm()->getTrait("Size")), 1.0f);
        EXPECT_FLOAT_EQ(world.value("Level"), c.level) << c.states << " " << c.preyX;
        EXPECT_FLOAT_EQ(world.value("Other"), c.other) << c.states << " " << c.preyX;
        EXPECT_FLOAT_EQ(world.value("Dead"), c.dead) << c.states << " " << c.preyX;
    }
}

// Browsing adds the uptake rate at each run and takes nothing in exchange: two runs at 0.25 give
// 0.5, and the worm keeps its "Size" of 2.
TEST(BrowsePrey, AddsTheUptakeWhateverThePreyHolds)
{
    Graze g;
    IndividualImp* prey = g.w.add(g.w.worm());
    std::unique_ptr<BehaviorRule> rule = g.rule("Browse Prey", {prey});
    set(*rule, "Individual Nutrient Trait", "Fish.Fat");
    set(*rule, "Uptake rate", "0.25");
    g.w.run(*rule, g.predator);
    g.w.run(*rule, g.predator);
    EXPECT_FLOAT_EQ(g.w.trait(g.predator, "Fat"), 0.5f);
    EXPECT_FLOAT_EQ(prey->getQuantTraitValue(g.w.worm()->getTrait("Size")), 2.0f);
}

TEST(BrowsePreyNoIG, FindsOnlyItsSpeciesInReachAndSearchesAfreshForEachPredator)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Browse Prey No IG");
    set(*rule, "Individual Nutrient Trait", "Fish.Fat");
    set(*rule, "Species to search for", "Worm");
    set(*rule, "Maximum prey distance", "1");
    // The worm at (2.5, 2) is 0.5 away from the near fish, inside the limit of 1, and well outside
    // it for the far fish.
    IndividualImp* near = w.addFish(2.0f, 2.0f);
    IndividualImp* far = w.addFish(8.0f, 8.0f);
    w.add(w.worm(), 2.5f, 2.0f);
    w.run(*rule, near);
    // The same rule runs again straight after a successful search. If it kept the worm found for
    // the first fish, the far one would be fed as well.
    w.run(*rule, far);
    EXPECT_FLOAT_EQ(w.trait(near, "Fat"), 1.0f);
    EXPECT_FLOAT_EQ(w.trait(far, "Fat"), 0.0f);
}

// Carbon 10 at ratio 5 allows 10 / 5 = 2 of the nutrient: 1 is below that and stays, 4 is cut to
// 2. A ratio of 0 sets no limit, so 4 stays 4, and a nutrient of 0 remains 0.
TEST(EatMultiNutrientPrey, RatiosLimitTheNutrients)
{
    struct Case { float nutrient; float ratio; float expected; };
    for (const Case& c : {Case{1.0f, 5.0f, 1.0f}, Case{4.0f, 5.0f, 2.0f}, Case{4.0f, 0.0f, 4.0f},
                          Case{0.0f, 5.0f, 0.0f}}) {
        World w;
        std::unique_ptr<BehaviorRule> made = w.make("Eat Multi Nutrient Prey");
        // The cast gives access to limitNutrients and is right only while this key builds that
        // class. The reference points into the object owned by "made", so it must not be used
        // after that is gone.
        auto& rule = static_cast<EatMultiNutrientPreyBehRule&>(*made);
        set(rule, "Nutrient 1 ratio", std::to_string(c.ratio).c_str());
        float q1 = c.nutrient, q2 = 0.0f, q3 = 0.0f;
        // Only the first nutrient is switched on. The amounts go in through q1 to q3, and the
        // limited value is read back from q1.
        rule.limitNutrients(true, false, false, 10.0f, q1, q2, q3);
        EXPECT_FLOAT_EQ(q1, c.expected) << c.nutrient << " " << c.ratio;
    }
}

TEST(EatMultiNutrientPrey, KillsThePreyAndSharesCarbonAndNutrients)
{
    // Carbon 10, nutrient 4 at ratio 5: the predator gains 10 and 2, the site 2.
    Graze g;
    IndividualImp* prey = g.w.addFish(1.0f, 1.0f);
    g.w.setTrait(prey, "Energy", 10.0f);
    g.w.setTrait(prey, "Fat", 4.0f);
    std::unique_ptr<BehaviorRule> rule = g.rule("Eat Multi Nutrient Prey", {prey});
    set(*rule, "Carbon name", "Energy");
    set(*rule, "Nutrient 1 name", "Fat");
    set(*rule, "Nutrient 1 ratio", "5");
    EXPECT_TRUE(g.w.run(*rule, g.predator));
    EXPECT_FALSE(prey->isAlive());
    // The predator had 10 "Energy" of its own, hence 10 + 10 = 20. It had no "Fat", so the 2 found
    // next are just the share that the ratio lets through.
    EXPECT_FLOAT_EQ(g.w.trait(g.predator, "Energy"), 20.0f);
    EXPECT_FLOAT_EQ(g.w.trait(g.predator, "Fat"), 2.0f);
    // With all nutrient names empty only carbon moves: a worm's "Size" 2
    // joins the hunter's "Size" 1.
    World w;
    IndividualImp* hunter = w.addFish(1.0f, 1.0f);
    IndividualImp* worm = w.add(w.worm(), 1.0f, 1.0f);
    // This world has a getter of its own, because the one in Graze still holds the fish eaten
    // above.
    FixedCrowd getter("G", {worm});
    std::unique_ptr<BehaviorRule> carbonOnly = w.make("Eat Multi Nutrient Prey");
    kelStringVector errors;
    carbonOnly->setInfoGetter("Food getter", &getter, errors);
    set(*carbonOnly, "Carbon name", "Size");
    w.run(*carbonOnly, hunter);
    EXPECT_FALSE(worm->isAlive());
    EXPECT_FLOAT_EQ(w.trait(hunter, "Size"), 3.0f);
}

// The rule has to look for the carbon trait before it kills; otherwise the worm would die and
// yield nothing. Refusing the prey is not an error, so the run still returns true.
TEST(EatMultiNutrientPrey, APreyWithoutTheCarbonTraitIsNotEaten)
{
    Graze g;
    IndividualImp* worm = g.w.add(g.w.worm(), 1.0f, 1.0f);
    std::unique_ptr<BehaviorRule> rule = g.rule("Eat Multi Nutrient Prey", {worm});
    EXPECT_TRUE(g.w.run(*rule, g.predator)); // "Carbon" is no trait of Worm
    EXPECT_TRUE(worm->isAlive());
}

// A getter of the wrong kind and an unknown use name are reported separately, and the second call
// adds to the vector without clearing it. The messages are compared in full, so a change of
// wording has to be made here too.
TEST(EatMultiNutrientPrey, BindingMessages)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Eat Multi Nutrient Prey");
    BehaviorDoubles::FixedNumber number("N", 1.0f);
    kelStringVector errors;
    rule->setInfoGetter("Food getter", &number, errors);
    rule->setInfoGetter("X", &number, errors);
    EXPECT_EQ(errors, (kelStringVector{
                          "Food getter for Eat Multi Nutrient Prey behavior rule was not the right kind of info getter",
                          "Unrecognized name 'X' for the info getter in Eat Multi Nutrient Prey behavior rule"}));
}

// Each meal, a new predator's first, records the prey's species in the
// predator's "Ate" where that is a state of it ("Fish" is none).
TEST(PreySpeciesRecord, EachMealRecordsThePreysSpeciesWhereItIsAState)
{
    struct Rule {
        const char* key;
        // Set after the getter and the record trait, which the rules share. An empty list means
        // that the rule needs nothing more to eat its prey.
        std::vector<std::pair<const char*, const char*>> settings;
        // Only the rules that kill their prey eat fish here.
        bool killsPrey;
    };
    const Rule rules[] = {
        {"Eat Prey", {}, true},
        {"Eat Multi Nutrient Prey", {{"Carbon name", "Size"}}, true},
        {"Blue Jay Eat",
         {{"Prey nutrient trait", "Worm.Size"}, {"Individual Nutrient Trait", "Fish.Fat"}},
         false},
    };
    const std::string ate = "<Trait><TraitName>Ate</TraitName><DiscreteTrait><TraitState>none"
                            "</TraitState><TraitState>Worm</TraitState><DefaultValue>none"
                            "</DefaultValue></DiscreteTrait></Trait>";
    for (const Rule& r : rules) {
        World w(worldText(ate));
        ASSERT_TRUE(w.loaded) << RulesFixture::joined(w.errors);
        FixedCrowd getter("F", {});
        std::unique_ptr<BehaviorRule> rule = w.make(r.key);
        kelStringVector errors;
        rule->setInfoGetter("Food getter", &getter, errors);
        ASSERT_TRUE(errors.empty()) << r.key;
        set(*rule, "Record prey species trait", "Fish.Ate");
        for (const auto& setting : r.settings)
            set(*rule, setting.first, setting.second);
        // Worm and fish meals alternate on one rule, so a species name kept from the worm meal
        // would show up after the fish meal, where "none" is expected.
        for (bool fishMeal : {false, true, false, true}) {
            // "Blue Jay Eat" is set to take "Worm.Size", so fish are left out for it and its two
            // worm meals remain.
            if (fishMeal && !r.killsPrey)
                continue;
            // The predator is new at each meal and starts at "none", so whatever is read at the
            // end was written by this meal or not at all.
            IndividualImp* predator = w.addFish();
            IndividualImp* prey = fishMeal ? w.addFish() : w.add(w.worm());
            getter.crowd = {prey};
            // The crowd was changed directly, so the getter is reset before the run to make it
            // serve the new prey.
            getter.resetGetter();
            w.run(*rule, predator);
            // Shows first that a meal took place, by the prey's death or by the gain in "Fat".
            // Without that, "none" after a fish could just mean that nothing was eaten.
            if (r.killsPrey)
                EXPECT_FALSE(prey->isAlive()) << r.key;
            else
                EXPECT_FLOAT_EQ(w.trait(predator, "Fat"), 1.0f) << r.key;
            EXPECT_EQ(predator->getDiscreteTraitValue(w.fish()->getTrait("Ate")),
                      kelString(fishMeal ? "none" : "Worm"))
                << r.key << (fishMeal ? " ate a fish" : " ate a worm");
        }
    }
}

} // namespace
