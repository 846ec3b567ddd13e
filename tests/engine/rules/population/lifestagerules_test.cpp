/*
 * Runs the life-stage population rules, made by name through the factory, on small populations and
 * compares head counts per stage or per genotype. A case builds its own World, adds individuals,
 * sets parameters by their names in text form, runs the rule once and counts again. World::run
 * hands the rule an empty list, so a rule that changes anything here has found its individuals on
 * the running site by itself. The expected counts therefore cover the whole live population,
 * including fish the rule must leave alone.
 */
#include "engine/rules/population/lifestagerules.h"

#include "tests/engine/rules/population/lifecycle_world.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantor;
using namespace LifeCycleWorld;

using Counts = std::map<std::string, int>;

} // namespace

TEST(LifeStageRules, ParametersInTheirOrder)
{
    World w;
    // The name vectors are compared element by element, so a renamed, added or reordered parameter
    // fails here. The other tests depend on the same names, because set looks a parameter up by
    // them.
    const std::pair<const char*, kelStringVector> cases[] = {
        {"Stage Change", {"Life stage trait", "From stage", "To stage"}},
        {"Zygotes To Juveniles",
         {"Life stage trait", "Zygote trait value", "Juvenile trait value", "Locus name",
          "Number of homozygous (low) immigrants", "Number of heterozygous immigrants",
          "Number of homozygous (high) immigrants"}},
        {"Juveniles To Adults",
         {"Life stage trait", "Juvenile trait value", "Adult trait value",
          "Variable survival trait", "Survival trait value 1", "Survival rate 1",
          "Survival trait value 2", "Survival rate 2", "Survival trait value 3",
          "Survival rate 3"}},
        {"Move Zygotes Out of Womb",
         {"Destination site", "Age at move", "Life stage trait", "Zygote trait value"}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<PopulationRule> rule = w.make(c.first);
        ASSERT_TRUE(rule);
        EXPECT_EQ(parameterNames(*rule), c.second) << c.first;
    }
}

TEST(LifeStageRules, StageChangeMovesOnlyExactMatchesIntoAState)
{
    struct Case {
        const char* from;
        const char* to;
        Counts after;
    };
    // Each row starts with three zygotes, two adults and two juveniles. Only the first row changes
    // anything: 2 adults + 3 zygotes = 5. "elder" is no state of "Stage", so the zygotes must keep
    // theirs, and "Zygote" and "zyg" show that neither different case nor a mere beginning of the
    // name counts as a match.
    const Case cases[] = {
        {"zygote", "adult", {{"adult", 5}, {"juvenile", 2}}},
        {"zygote", "zygote", {{"zygote", 3}, {"adult", 2}, {"juvenile", 2}}},
        {"zygote", "elder", {{"zygote", 3}, {"adult", 2}, {"juvenile", 2}}},
        {"Zygote", "adult", {{"zygote", 3}, {"adult", 2}, {"juvenile", 2}}},
        {"zyg", "adult", {{"zygote", 3}, {"adult", 2}, {"juvenile", 2}}},
    };
    for (const Case& c : cases) {
        // A rule changes the population it runs on, so a row cannot reuse the World of the row
        // before.
        World w;
        w.addFish(3, "zygote");
        w.addFish(2, "adult");
        w.addFish(2, "juvenile");
        std::unique_ptr<PopulationRule> rule = w.make("Stage Change");
        set(*rule, "Life stage trait", "Fish.Stage");
        set(*rule, "From stage", c.from);
        set(*rule, "To stage", c.to);
        w.run(*rule);
        EXPECT_EQ(w.states(w.fish(), w.stage()), c.after) << c.from << " -> " << c.to;
    }
}

TEST(LifeStageRules, ZygotesBecomeJuvenilesAndImmigrantsJoinAsJuveniles)
{
    struct Case {
        const char* what;
        Options options;
        const char* locus;
        Counts genotypes;
    };
    const Options plain;
    // AA is 2 zygotes plus 2 low immigrants, AB is 1 heterozygous immigrant plus 3 zygotes and 1
    // adult, and the 3 BB are high immigrants alone. With a locus the species lacks nobody
    // immigrates, and the six starting fish keep their genotypes.
    const Case cases[] = {
        {"diploid with the locus", plain, "L", {{"AA", 2 + 2}, {"AB", 1 + 4}, {"BB", 3}}},
        {"no such locus", plain, "Q", {{"AA", 2}, {"AB", 4}}},
    };
    for (const Case& c : cases) {
        World w(c.options);
        w.addFish(2, "zygote", 'A', 'A');
        w.addFish(3, "zygote", 'A', 'B');
        w.addFish(1, "adult", 'A', 'B');
        std::unique_ptr<PopulationRule> rule = w.make("Zygotes To Juveniles");
        set(*rule, "Life stage trait", "Fish.Stage");
        set(*rule, "Zygote trait value", "zygote");
        set(*rule, "Juvenile trait value", "juvenile");
        set(*rule, "Locus name", c.locus);
        set(*rule, "Number of homozygous (low) immigrants", "2");
        set(*rule, "Number of heterozygous immigrants", "1");
        set(*rule, "Number of homozygous (high) immigrants", "3");
        w.run(*rule);
        EXPECT_EQ(w.genotypes(), c.genotypes) << c.what;
        // Everyone but the one adult must now be a juvenile: 11 of 12 in the first row, 5 of 6 in
        // the second. So zygotes change stage even where the missing locus keeps immigrants out.
        const int all = int(w.count());
        EXPECT_EQ(w.states(w.fish(), w.stage()), (Counts{{"adult", 1}, {"juvenile", all - 1}}))
            << c.what;
    }
}

// Homozygous and heterozygous immigrants need two allele copies, which a species of multiplicity 1
// does not have. Four are asked for, and the single starting individual must remain alone.
TEST(LifeStageRules, ZygotesToJuvenilesAddsNobodyToAHaploidSpecies)
{
    World w;
    w.add(w.gam(), 'A', 'A');
    std::unique_ptr<PopulationRule> rule = w.make("Zygotes To Juveniles", w.gam());
    set(*rule, "Life stage trait", "Fish.Stage");
    set(*rule, "Locus name", "L");
    set(*rule, "Number of homozygous (low) immigrants", "4");
    w.run(*rule);
    EXPECT_EQ(w.live(w.gam()).size(), 1u);
}

TEST(LifeStageRules, JuvenilesToAdultsBySurvivalClass)
{
    // A matched class keeps its size times its rate as adults and loses the rest; a juvenile
    // matched by no class stays a juvenile. With "c" and "b" at 0.5, 4 x 0.5 = 2 grow up and the
    // ten "a" stay. With "a" given twice, the first class takes all ten and 10 x 0.5 = 5 grow up,
    // while the four "b" stay.
    struct Case {
        const char* what;
        const char* survival;
        const char* state1;
        float rate1;
        const char* state2;
        float rate2;
        Counts after;
    };
    // Ten juveniles of mark "a", four of mark "b", one adult.
    const Case cases[] = {
        {"10 x 0.25 rounds 2.5 up to 3", "Fish.Mark", "a", 0.25f, "b", 1.0f,
         {{"adult", 1 + 3 + 4}}},
        {"rate 0 kills the class", "Fish.Mark", "a", 1.0f, "b", 0.0f, {{"adult", 1 + 10}}},
        {"an unmatched juvenile stays", "Fish.Mark", "c", 0.0f, "b", 0.5f,
         {{"adult", 1 + 2}, {"juvenile", 10}}},
        {"equal texts: the lower class takes them", "Fish.Mark", "a", 0.5f, "a", 0.0f,
         {{"adult", 1 + 5}, {"juvenile", 4}}},
        {"no survival trait reads MODEL ERROR", "", "a", 0.0f, "b", 0.0f,
         {{"adult", 1}, {"juvenile", 14}}},
    };
    for (const Case& c : cases) {
        World w;
        Trait* mark = w.fish()->getTrait("Mark");
        // No mark is set on these ten, so the expected counts rest on "a" being the state a new
        // fish starts with.
        w.addFish(10, "juvenile");
        for (int i = 0; i < 4; ++i)
            w.addFish("juvenile")->setDiscreteTraitValue(mark, "b");
        w.addFish(1, "adult");
        std::unique_ptr<PopulationRule> rule = w.make("Juveniles To Adults");
        set(*rule, "Life stage trait", "Fish.Stage");
        set(*rule, "Juvenile trait value", "juvenile");
        set(*rule, "Adult trait value", "adult");
        // An empty text leaves the parameter unset, which is how the last row runs without a
        // survival trait. All 14 juveniles then stay, although both rates are 0.
        if (*c.survival)
            set(*rule, "Variable survival trait", c.survival);
        set(*rule, "Survival trait value 1", c.state1);
        set(*rule, "Survival rate 1", std::to_string(c.rate1));
        set(*rule, "Survival trait value 2", c.state2);
        set(*rule, "Survival rate 2", std::to_string(c.rate2));
        w.run(*rule);
        EXPECT_EQ(w.states(w.fish(), w.stage()), c.after) << c.what;
    }
}

TEST(LifeStageRules, MoveZygotesOutOfWombTakesZygotesOfAge)
{
    World w;
    Trait* age = w.fish()->getTrait("Age");
    // Ages 0, 1, 2 and 3 put one zygote exactly on the limit. The limit itself counts as old
    // enough, so 2 and 3 move and two zygotes remain.
    for (int i = 0; i < 4; ++i)
        w.addFish("zygote")->setQuantTraitValue(age, float(i));
    w.addFish(2, "adult");
    std::unique_ptr<PopulationRule> rule = w.make("Move Zygotes Out of Womb");
    set(*rule, "Destination site", "B");
    set(*rule, "Age at move", "2");
    set(*rule, "Life stage trait", "Fish.Stage");
    set(*rule, "Zygote trait value", "zygote");
    w.run(*rule);
    EXPECT_EQ(w.states(w.fish(), w.stage()), (Counts{{"adult", 2}, {"zygote", 2}}));
    SimulationSite::IndividualList* moved = w.siteB()->getIndividuals(w.fish());
    // The size is checked first because the loop below would pass on an empty list without testing
    // a single age.
    ASSERT_EQ(moved->size(), 2u);
    for (IndividualImp* zygote : *moved)
        EXPECT_GE(zygote->getQuantTraitValue(age), 2.0f);
}

TEST(LifeStageRules, MoveZygotesOutOfWombStopsWithoutADestination)
{
    World w;
    w.addFish(3, "zygote");
    // "Destination site" stays unset. The rule must then leave the three zygotes where they are
    // instead of taking them off the site.
    std::unique_ptr<PopulationRule> rule = w.make("Move Zygotes Out of Womb");
    set(*rule, "Life stage trait", "Fish.Stage");
    set(*rule, "Zygote trait value", "zygote");
    w.run(*rule);
    EXPECT_EQ(w.count(), 3u);
    EXPECT_TRUE(w.siteB()->getIndividuals(w.fish())->empty());
}
