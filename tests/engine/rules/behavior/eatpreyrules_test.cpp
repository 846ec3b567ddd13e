/*
 * Runs the eating rules with a predator and checks which prey died and how the predator's energy
 * changed. Hunt holds the usual setting: its constructor makes the rule and the predator, find()
 * binds the prey through a getter, and only then does run() have something to eat. The fish
 * predator starts with energy 10 and a prey is worth 1 by default, so one meal shows as 11. Tests
 * that need a worm as predator, several runs with different prey, or a rule that searches for
 * itself build their own World instead.
 */
#include "engine/rules/behavior/eatpreyrules.h"

#include "engine/rules/behavior/behaviorrulefactory.h"
#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/engine/rules/behavior/family_world.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantor;
using namespace FamilyWorld;
using BehaviorDoubles::FixedCrowd;

// A predator fish at (1, 1) whose "Food getter" finds the given prey.
struct Hunt {
    // Must stay ahead of the rule: members are initialized in this order, and the constructor
    // makes the rule from this world.
    World w;
    std::unique_ptr<BehaviorRule> rule;
    std::unique_ptr<FixedCrowd> getter;
    IndividualImp* predator = nullptr;

    explicit Hunt(const char* key) : rule(w.make(key)) { predator = w.addFish(1.0f, 1.0f); }
    // By default the worm stands on the predator's own point, so distance plays no part unless a
    // test asks for it.
    IndividualImp* prey(float x = 1.0f, float y = 1.0f) { return w.add(w.worm(), x, y); }
    void find(std::vector<Individual*> crowd)
    {
        // Assigning frees the getter of an earlier call, which the rule may still be bound to, so
        // the new one is bound straight away and before the next run.
        getter = std::make_unique<FixedCrowd>("F", std::move(crowd));
        kelStringVector errors;
        rule->setInfoGetter("Food getter", getter.get(), errors);
        // A failed assertion leaves find() but not the test that called it.
        ASSERT_TRUE(errors.empty());
    }
    bool run() { return w.run(*rule, predator); }
    float energy() { return w.trait(predator, "Energy"); }
};

TEST(ConsumptionRuleFactory, TheEatPreyKeysMakeTheirRulesWithTheNineParametersFirst)
{
    World w;
    for (const char* key : {"Eat Prey", "Probabilistic Eat Prey", "Eat Different Value Prey",
                            "Probabilistic Eat By Trait", "Probabilistic Eat By Trait 2",
                            "Eat Prey No IG", "Eat Prey and Store Fat"}) {
        std::unique_ptr<BehaviorRule> rule = w.make(key);
        ASSERT_TRUE(rule);
        const kelStringVector names = parameterNames(*rule);
        // Checked first because names[8], the last of the nine shared parameters, is read below.
        ASSERT_GE(names.size(), 9u);
        EXPECT_EQ(names[0], kelString("Maximum prey distance")) << key;
        EXPECT_EQ(names[8], kelString("Browsed state")) << key;
    }
    EXPECT_EQ(makeFromTable(consumptionRuleTable(), "eat prey", "", &w.model, w.fishImp()), nullptr);
}

TEST(EatPrey, DistanceEdgeCases)
{
    struct Case { const char* maximum; float x; bool eaten; };
    // The distance counts from the predator at (1, 1), and the limit itself is within reach. A
    // maximum of 0 takes prey on the same point but not at x = 1.001. A maximum of 2 takes it at x
    // = 3 but not at 3.01.
    for (const Case& c : {Case{"0", 1.0f, true}, Case{"0", 1.001f, false}, Case{"2", 3.0f, true},
                          Case{"2", 3.01f, false}}) {
        Hunt h("Eat Prey");
        set(*h.rule, "Maximum prey distance", c.maximum);
        IndividualImp* prey = h.prey(c.x, 1.0f);
        h.find({prey});
        // The result tells whether the predator lives, not whether it ate, so it is true in every
        // row.
        EXPECT_TRUE(h.run());
        EXPECT_EQ(!prey->isAlive(), c.eaten) << c.maximum << " " << c.x;
        EXPECT_FLOAT_EQ(h.energy(), c.eaten ? 11.0f : 10.0f);
    }
}

TEST(EatPrey, MultiplePreyAreAllEatenAndCountedOnce)
{
    Hunt h("Eat Prey");
    set(*h.rule, "Eat multiple prey", "true");
    set(*h.rule, "Number eaten trait", "A.Dead");
    // Kept here as well, because find() takes its own copy and the prey are checked after the run.
    std::vector<Individual*> crowd = {h.prey(), h.prey(), h.prey()};
    h.find(crowd);
    h.run();
    for (Individual* prey : crowd)
        EXPECT_FALSE(prey->isAlive());
    // Three prey worth 1 each: 10 + 3 = 13, and the counter rises by one for each prey.
    EXPECT_FLOAT_EQ(h.energy(), 13.0f);
    EXPECT_FLOAT_EQ(h.w.value("Dead"), 3.0f);
    // A second list rule of the same pass eats nobody twice.
    std::unique_ptr<BehaviorRule> second = h.w.make("Eat Prey");
    set(*second, "Eat multiple prey", "true");
    kelStringVector errors;
    // Bound to the same getter, whose crowd still lists the three dead worms. They have to be
    // skipped, or energy would reach 16.
    second->setInfoGetter("Food getter", h.getter.get(), errors);
    h.w.run(*second, h.predator);
    EXPECT_FLOAT_EQ(h.energy(), 13.0f);
}

TEST(EatPrey, TwoRulesOnOneGetterEatThePickOnce)
{
    Hunt h("Eat Prey");
    // With a single prey in the crowd, both rules are bound to pick the same one.
    h.find({h.prey()});
    std::unique_ptr<BehaviorRule> second = h.w.make("Eat Prey");
    kelStringVector errors;
    second->setInfoGetter("Food getter", h.getter.get(), errors);
    h.run();
    h.w.run(*second, h.predator);
    // 11 and not 12, since the second rule finds its pick already dead.
    EXPECT_FLOAT_EQ(h.energy(), 11.0f);
}

TEST(EatPrey, BrowsingLeavesThePreyAliveAndMarksIt)
{
    Hunt h("Eat Prey");
    set(*h.rule, "Browse only?", "true");
    set(*h.rule, "Browse increment trait", "Worm.Size");
    set(*h.rule, "Record prey species trait", "Fish.Mark");
    IndividualImp* prey = h.prey();
    h.find({prey});
    // The concrete class is needed to call eatPrey directly and see its result code, which run()
    // does not give. The cast holds because the key "Eat Prey" makes this class.
    auto& eat = static_cast<EatPreyBehRule&>(*h.rule);
    EXPECT_EQ(eat.eatPrey(h.w.running(), h.predator, prey, true), EatPreyBehRule::kBrowsed);
    EXPECT_TRUE(prey->isAlive());
    EXPECT_FLOAT_EQ(prey->getQuantTraitValue(h.w.worm()->getTrait("Size")), 3.0f);
    // Browsing pays the full prey value of 1 although the worm lives on.
    EXPECT_FLOAT_EQ(h.energy(), 11.0f);
    // "Worm" is not a state of "Mark": the state is left as it was.
    EXPECT_EQ(h.predator->getDiscreteTraitValue(h.w.fish()->getTrait("Mark")), kelString("a"));
}

TEST(EatPrey, APredatorWithoutEnergyEatsWithoutGain)
{
    World w;
    // The roles are turned round: the rule belongs to the worm, and the fish is the prey.
    std::unique_ptr<BehaviorRule> rule = w.make("Eat Prey", w.worm());
    IndividualImp* worm = w.add(w.worm());
    IndividualImp* fish = w.addFish();
    FixedCrowd getter("F", {fish});
    kelStringVector errors;
    rule->setInfoGetter("Food getter", &getter, errors);
    // Having no energy to add to must neither stop the meal nor harm the predator.
    EXPECT_TRUE(w.run(*rule, worm));
    EXPECT_FALSE(fish->isAlive());
}

TEST(EatPrey, GetterBindingMessages)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Eat Prey");
    BehaviorDoubles::FixedNumber number("N", 1.0f);
    kelStringVector errors;
    rule->setInfoGetter("Food getter", &number, errors);
    rule->setInfoGetter("Food", &number, errors);
    // The second call has both a wrong name and a wrong kind of getter, yet reports the name, so
    // the name is looked at first.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], kelString("Food getter for an Eat Prey behavior rule was not the right kind of info getter"));
    EXPECT_EQ(errors[1], kelString("Unrecognized name 'Food' for the info getter in an eating behavior rule"));
    // Without a getter nothing happens.
    EXPECT_TRUE(w.run(*rule, w.addFish()));
}

TEST(EatPrey, DifferentValuePreyWithoutAnEntryGivesNoEnergy)
{
    for (const char* map : {"", "Worm=4"}) {
        Hunt h("Eat Different Value Prey");
        // Without a map entry for worms the prey is still eaten but energy stays at 10. With
        // "Worm=4" it becomes 10 + 4 = 14.
        if (*map)
            set(*h.rule, "Prey species energy value", map);
        IndividualImp* prey = h.prey();
        h.find({prey});
        h.run();
        EXPECT_FALSE(prey->isAlive());
        EXPECT_FLOAT_EQ(h.energy(), *map ? 14.0f : 10.0f) << map;
    }
}

TEST(EatPrey, ProbabilisticEatByTraitInvertedAtTheHighestValue)
{
    // "Size" of Worm is unbounded here; the fish's "Size" is bounded 0..10.
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Probabilistic Eat By Trait", w.worm());
    set(*rule, "Trait for selective eating", "Fish.Size");
    set(*rule, "Invert", "true");
    set(*rule, "Predator selectivity", "1");
    set(*rule, "Minimum eat probability", "0.1");
    IndividualImp* worm = w.add(w.worm());
    int eaten = 0;
    for (int i = 0; i < 1000; ++i) {
        IndividualImp* fish = w.addFish();
        // 10 is the top of the 0..10 range, so inverting turns the highest chance into the lowest.
        // What is left is the minimum eat probability of 0.1.
        w.setTrait(fish, "Size", 10.0f);
        FixedCrowd getter("F", {fish});
        kelStringVector errors;
        // The getter lives for one pass, so each pass has to bind its own before running the rule.
        rule->setInfoGetter("Food getter", &getter, errors);
        w.run(*rule, worm);
        eaten += fish->isAlive() ? 0 : 1;
    }
    // About 100 of the 1000 fish should be eaten. The tolerance of 0.03 is roughly three standard
    // deviations, as one is about 0.0095.
    EXPECT_NEAR(eaten / 1000.0, 0.1, 0.03);
}

TEST(EatPrey, ProbabilisticEatByTrait2NeedsPredatorOrPreyOfTheSpecies)
{
    Hunt h("Probabilistic Eat By Trait 2");
    set(*h.rule, "Trait for selective eating", "Fish.Size");
    // Neither the predator (a worm here) nor the prey (a worm) is a fish.
    World& w = h.w;
    std::unique_ptr<BehaviorRule> rule = w.make("Probabilistic Eat By Trait 2", w.worm());
    set(*rule, "Trait for selective eating", "Fish.Size");
    IndividualImp* worm = w.add(w.worm());
    IndividualImp* prey = h.prey();
    FixedCrowd getter("F", {prey});
    kelStringVector errors;
    rule->setInfoGetter("Food getter", &getter, errors);
    // Repeated because a single run could spare the prey by luck.
    for (int i = 0; i < 50; ++i)
        w.run(*rule, worm);
    EXPECT_TRUE(prey->isAlive());
    // A fish predator at the top of the range always eats.
    w.setTrait(h.predator, "Size", 10.0f);
    // The same worm is offered again, so the predator's species is what changes the outcome.
    h.find({prey});
    h.run();
    EXPECT_FALSE(prey->isAlive());
}

TEST(EatPrey, StoreFatKeepsTheLastIntakes)
{
    // List size 3, spent 1, factor 1: intakes 2, 0, 4, 6 leave 0, 4, 6 and fat 10.
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Eat Prey and Store Fat");
    set(*rule, "Fat storage trait", "Fish.Fat");
    set(*rule, "Recent energy intake trait", "Fish.Recent");
    IndividualImp* predator = w.addFish();
    // The prey value is set anew before each run, so one rule and one predator go through four
    // different intakes.
    for (float intake : {2.0f, 0.0f, 4.0f, 6.0f}) {
        set(*rule, "Prey energy value", std::to_string(intake).c_str());
        std::vector<Individual*> crowd;
        // An intake of 0 is a run with an empty crowd. It must still be written to the list as 0,
        // otherwise the 2 would not be pushed out.
        if (intake > 0.0f)
            crowd.push_back(w.add(w.worm()));
        FixedCrowd getter("F", crowd);
        kelStringVector errors;
        rule->setInfoGetter("Food getter", &getter, errors);
        EXPECT_TRUE(w.run(*rule, predator));
    }
    const std::vector<float> recent = predator->getQuantListTraitValue(w.fish()->getTrait("Recent"));
    // Oldest first: the fourth intake drops the 2 from the front.
    EXPECT_EQ(recent, (std::vector<float>{0.0f, 4.0f, 6.0f}));
    EXPECT_FLOAT_EQ(w.trait(predator, "Fat"), 10.0f);
}

TEST(EatPrey, NoIGRuleFindsOnlyItsSpeciesWithinReach)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Eat Prey No IG");
    set(*rule, "Species to search for", "Worm");
    set(*rule, "Maximum prey distance", "2");
    IndividualImp* predator = w.addFish(5.0f, 5.0f);
    // At distance 0.5 this fish is well within reach, so its species alone spares it. The worm at
    // (9, 9) is of the right species but about 5.7 away, beyond the maximum of 2.
    IndividualImp* otherFish = w.addFish(5.5f, 5.0f);
    IndividualImp* far = w.add(w.worm(), 9.0f, 9.0f);
    EXPECT_TRUE(w.run(*rule, predator));
    EXPECT_TRUE(otherFish->isAlive());
    EXPECT_TRUE(far->isAlive());
    // Added after the first run, at distance 1, so the rule has to search again on each run
    // instead of keeping an earlier result.
    IndividualImp* near = w.add(w.worm(), 6.0f, 5.0f);
    EXPECT_TRUE(w.run(*rule, predator));
    EXPECT_FALSE(near->isAlive());
    EXPECT_TRUE(far->isAlive());
    // One meal over both runs: the first found nothing in reach and left the energy at 10.
    EXPECT_FLOAT_EQ(w.trait(predator, "Energy"), 11.0f);
}

} // namespace
