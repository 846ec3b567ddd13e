/*
 * Checks rules that act on a whole population: a cycle of maturing, cloning and killing, age and
 * wipe-out values kept in site traits, fish added by place or genotype, and velocity and size
 * traits. The tests build a World, give a rule its parameters as text, run it and compare what the
 * World then reports with fixed numbers. Where a rule depends on time, the timestep is set before
 * the run. Several tests run one rule object repeatedly, so that what it keeps between runs is
 * tested too.
 */
#include "engine/rules/population/exerciserules.h"

#include "tests/engine/rules/population/lifecycle_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Vantor;
using namespace LifeCycleWorld;

using Counts = std::map<std::string, int>;

} // namespace

// G = 30: steps 0..8 mature one juvenile, 9 all; 10..19 clone one adult;
// 20..28 kill one adult, 29 all (the clones take the stage trait's
// initial value); and the next cycle repeats the first.
TEST(ExerciseRules, HIVExerciseRepeatsItsCycle)
{
    World w;
    std::unique_ptr<PopulationRule> rule = w.make("HIV Exercise 1 Rule");
    set(*rule, "Generation time", "30");
    set(*rule, "Life stage trait", "Fish.Stage");
    set(*rule, "Juvenile trait state", "juvenile");
    set(*rule, "Adult trait state", "adult");
    for (int cycle = 0; cycle < 2; ++cycle) {
        // Puts exactly 20 juveniles at the start of both cycles. Without the kill, the ten clones
        // of the first cycle would still be there and the second could not meet the same numbers.
        w.running()->killAllIndividuals();
        w.addFish(20, "juvenile");
        const uint32_t start = uint32_t(30 * cycle);
        for (uint32_t r = 0; r < 30; ++r) {
            w.running()->setTimestep(start + r);
            w.run(*rule);
            Counts now = w.states(w.fish(), w.stage());
            // Steps 0..8 leave 9 adults, so step 9 has to mature the other 11 at once. Cloning
            // then takes the count from 21 to 30. The clones are not adults, so the kills count
            // down from 20: 19 adults after step 20, 11 after step 28, none after step 29.
            if (r < 9)
                EXPECT_EQ(now["adult"], int(r) + 1) << start + r;
            else if (r == 9)
                EXPECT_EQ(now["adult"], 20) << start + r;
            else if (r < 20)
                EXPECT_EQ(int(w.count()), 20 + int(r) - 9) << start + r;
            else if (r < 29)
                EXPECT_EQ(now["adult"], 20 - (int(r) - 19)) << start + r;
            else
                EXPECT_EQ(now["adult"], 0) << start + r;
        }
    }
}

// With a generation time of 0 there is no cycle in which a step could have a place, so the run
// must leave all three juveniles as they are.
TEST(ExerciseRules, HIVExerciseWithoutACycleDoesNothing)
{
    World w;
    w.addFish(3, "juvenile");
    std::unique_ptr<PopulationRule> rule = w.make("HIV Exercise 1 Rule");
    set(*rule, "Generation time", "0");
    set(*rule, "Life stage trait", "Fish.Stage");
    set(*rule, "Juvenile trait state", "juvenile");
    set(*rule, "Adult trait state", "adult");
    w.run(*rule);
    EXPECT_EQ(w.states(w.fish(), w.stage()), (Counts{{"juvenile", 3}}));
}

// G = 3 matures every juvenile at step 0 of each cycle into the adult state
// the rule names at that run; a text that is no state matures nobody.
TEST(ExerciseRules, HIVExerciseMaturesIntoTheAdultStateNamedAtEachRun)
{
    struct Run {
        const char* adult;
        Counts after;
    };
    // The last entry repeats the first on purpose: after a name that matures nobody, the same rule
    // must work again with a valid one.
    const Run runs[] = {
        {"adult", {{"adult", 4}}},
        {"zygote", {{"zygote", 4}}},
        {"larva", {{"juvenile", 4}}},
        {"adult", {{"adult", 4}}},
    };
    // World and rule are made once, outside the loop. A new rule for each entry would not notice a
    // state that was looked up on the first run and then kept.
    World w;
    std::unique_ptr<PopulationRule> rule = w.make("HIV Exercise 1 Rule");
    set(*rule, "Generation time", "3");
    set(*rule, "Life stage trait", "Fish.Stage");
    set(*rule, "Juvenile trait state", "juvenile");
    for (const Run& r : runs) {
        w.running()->killAllIndividuals();
        w.addFish(4, "juvenile");
        set(*rule, "Adult trait state", r.adult);
        // At G = 3 each third of the cycle is one step long, so step 0 is already the step that
        // matures all.
        w.running()->setTimestep(0);
        w.run(*rule);
        EXPECT_EQ(w.states(w.fish(), w.stage()), r.after) << r.adult;
    }
}

TEST(ExerciseRules, IncrementAverageAgeAndWipeOut)
{
    World w;
    std::unique_ptr<PopulationRule> age = w.make("Increment Average Age");
    set(*age, "Average age site trait", "A.Level");
    // An empty population must leave the average at 0 instead of ageing it.
    w.run(*age);
    EXPECT_FLOAT_EQ(w.value("Level"), 0.0f) << "nobody lives here";
    w.addFish(3, "adult");
    // Two runs with three fish give 2, not 6: the average grows by 1 a run, whatever the number of
    // fish.
    w.run(*age);
    w.run(*age);
    EXPECT_FLOAT_EQ(w.value("Level"), 2.0f);
    w.set("Other", 7.0f);
    // Reset trait 2 stays unset, so the gap between 1 and 3 must not keep "Other" from being
    // reset.
    std::unique_ptr<PopulationRule> wipe = w.make("Wipe Out Population");
    set(*wipe, "Reset site trait 1", "A.Level");
    set(*wipe, "Reset site trait 3", "A.Other");
    w.run(*wipe);
    EXPECT_EQ(w.count(), 0u);
    EXPECT_FLOAT_EQ(w.value("Level"), 0.0f);
    EXPECT_FLOAT_EQ(w.value("Other"), 0.0f);
}

TEST(ExerciseRules, AddIndividualsInRectStaysInTheSite)
{
    struct Case {
        const char* count;
        float minX, maxX, minY, maxY;
        size_t added;
        float lowX, highX;
    };
    // The count "2.9" loses its fraction and adds 2. The x range -50..50 is cut to the site's
    // 0..10, and a range of no width, 3..3, puts all five fish at x = 3.
    const Case cases[] = {
        {"2.9", 2.0f, 4.0f, 1.0f, 3.0f, 2, 2.0f, 4.0f},
        {"20", -50.0f, 50.0f, -5.0f, 50.0f, 20, 0.0f, 10.0f},
        {"5", 3.0f, 3.0f, 0.0f, 10.0f, 5, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        World w;
        std::unique_ptr<PopulationRule> rule = w.make("Add Individuals in Rect");
        set(*rule, "Number of individuals", c.count);
        set(*rule, "Min X", std::to_string(c.minX));
        set(*rule, "Max X", std::to_string(c.maxX));
        set(*rule, "Min Y", std::to_string(c.minY));
        set(*rule, "Max Y", std::to_string(c.maxY));
        w.run(*rule);
        EXPECT_EQ(w.count(), c.added) << c.count;
        for (IndividualImp* fish : w.live(w.fish())) {
            EXPECT_GE(fish->getPosition().x, c.lowX);
            EXPECT_LE(fish->getPosition().x, c.highX);
            EXPECT_GE(fish->getPosition().y, 0.0f);
            EXPECT_LE(fish->getPosition().y, 10.0f);
        }
    }
}

TEST(ExerciseRules, AddGenotypeTimeXActsInItsStepOnly)
{
    Options gendered;
    gendered.fishGender = true;
    World w(gendered);
    std::unique_ptr<PopulationRule> rule = w.make("Add Genotype Time X");
    set(*rule, "Timestep", "4");
    set(*rule, "Number of immigrants", "5");
    set(*rule, "Locus name", "L");
    set(*rule, "Allele 1 name", "Bravo");
    set(*rule, "Allele 2 name", "A");
    // Runs the rule one step before, at and one step after its timestep; acting in more than one
    // of them would give more than 5 fish.
    for (uint32_t t : {3u, 4u, 5u}) {
        w.running()->setTimestep(t);
        w.run(*rule);
    }
    // "Bravo" counts by its first letter only, and the genotype keeps the order of allele 1 and
    // allele 2: "BA", not "AB".
    EXPECT_EQ(w.genotypes(), (Counts{{"BA", 5}}));
    EXPECT_EQ(w.states(w.fish(), w.fishImp()->getGenderTrait()),
              (Counts{{"Male", 2}, {"Female", 3}}));
}

TEST(ExerciseRules, SetVelocityFromSpeed)
{
    Options options;
    options.extraFish = "<VelocityTrait>true</VelocityTrait>";
    for (const char* speed : {"2", "0"}) {
        World w(options);
        w.addFish(5, "adult");
        std::unique_ptr<PopulationRule> rule = w.make("Set Velocity From Speed");
        set(*rule, "Speed", speed);
        set(*rule, "Velocity trait", "Fish.Velocity");
        w.run(*rule);
        for (IndividualImp* fish : w.live(w.fish())) {
            // The direction is left open; only the length of the vector has to equal the speed.
            const kelPosition v = fish->getPositionTraitValue(w.fish()->getTrait("Velocity"));
            EXPECT_NEAR(std::hypot(v.x, v.y), std::stof(speed), 1e-5) << speed;
        }
    }
}

TEST(ExerciseRules, SetPopSizeSiteTraitCountsTheFilteredList)
{
    World w;
    w.addFish(6, "adult");
    SetPopSizeSiteTraitPopRule rule("r", "r", &w.model, w.fish());
    set(rule, "Population size site trait", "A.Level");
    // Hands the rule 4 of the 6 fish, so a result of 6 would mean that it counted the population
    // and not the list.
    PopulationRule::IndividualVector some = w.live(w.fish());
    some.resize(4);
    rule.doRule(some, w.running());
    EXPECT_FLOAT_EQ(w.value("Level"), 4.0f);
}
