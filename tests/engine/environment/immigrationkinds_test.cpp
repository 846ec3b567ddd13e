// The immigration rules made by the factory and the object, displacement and
// not-near-in-environment placers, on a real model: site "A" (10 x 10, cells
// of 1), the diploid "Fish" with "Sex" and the locus "L" (A, B), the haploid
// "Worm", the discrete grid environment "Ground" and the object environment
// "Patches".
#include "engine/environment/immigrationrule.h"

#include "engine/core/environment.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/immruleplacer.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/spatialobject.h"
#include "engine/parameters/loadcontext.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "tests/engine/rules/behavior/family_world.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingline.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Vantor;
using FamilyWorld::set;

namespace {

// These tests make immigration rules and placers by their factory names, set their parameters as
// text, run them on the site of a freshly loaded model and check who was made, where, and with
// which traits and genotypes. The text built here adds a grid and an object environment to the
// shared family model, and World wraps that model with access to its layers and individuals.
// Several tests also compare the global random state before and after a call, so which draws a
// rule makes is part of what they fix. Where the outcome is random, they accept a range or a
// tolerance.
std::string worldText()
{
    std::string text = FamilyWorld::worldText("<GenderTrait>true</GenderTrait>");
    // The order of the states gives the indexes the tests write into the grid: Land 0, Water 1,
    // Burnt 2.
    const std::string environments =
        "<Environment><EnvironmentName>Ground</EnvironmentName><VariableType>discrete"
        "</VariableType><LayerType>grid</LayerType><CellSize>1</CellSize><State>Land</State>"
        "<State>Water</State><State>Burnt</State><DefaultState>Land</DefaultState></Environment>"
        "<Environment><EnvironmentName>Patches</EnvironmentName><VariableType>discrete"
        "</VariableType><LayerType>object</LayerType><DefaultState>Grass</DefaultState>"
        "</Environment>";
    // The environments go in front of the first species element. The model text must contain one,
    // as inserting at npos throws.
    text.insert(text.find("<Species>"), environments);
    return text;
}

// A failed load is reported with its errors but does not stop the test, since a constructor cannot
// use the fatal assertions.
struct World : FamilyWorld::World {
    World() : FamilyWorld::World(worldText()) { EXPECT_TRUE(loaded) << RulesFixture::joined(errors); }

    // Without a species the rule brings in fish. The rule is given the address of this model, so
    // declare it after its World; it is then destroyed first.
    std::unique_ptr<ImmigrationRule> make(const char* key, Species* species = nullptr)
    {
        std::unique_ptr<ImmigrationRule> rule(
            ImmigrationRule::makeImmigrationRule(key, key, &model, species ? species : fish()));
        EXPECT_TRUE(rule) << key;
        return rule;
    }
    // As with make, the placer is given this model's address and must not outlive the World.
    std::unique_ptr<ImmRulePlacer> placer(const char* key)
    {
        std::unique_ptr<ImmRulePlacer> made(ImmRulePlacer::makePlacer(key, key, &model));
        EXPECT_TRUE(made) << key;
        return made;
    }
    DiscreteGridEnvLayer* ground() { return running()->getDiscreteGridLayer(model.getEnvironment("Ground")); }
    ObjectEnvLayer* patches() { return running()->getObjectLayer(model.getEnvironment("Patches")); }
    // The circle's bounds are the whole 10 x 10 site. The layer receives the object as a raw
    // pointer, and nothing here deletes it. A failed assertion leaves only this helper, not the
    // calling test.
    void addCircle(const char* id, float x, float y, float radius)
    {
        ASSERT_TRUE(patches()->addSpatialObject(new DiscreteSpatialObject(
            new kelMovingCircle(radius, 1.0f, kelPosition(x, y), kelRect(0, 10, 0, 10, true)), id, "Grass")));
    }
    using FamilyWorld::World::count;
    // This overload would hide the base class's count without arguments, which the using
    // declaration above keeps callable.
    size_t count(Species* species) { return running()->getIndividuals(species)->size(); }
    // The copy keeps the order of the site's list, which the tests of lattices and rings rely on
    // to match individuals with expected positions.
    std::vector<IndividualImp*> all(Species* species)
    {
        SimulationSite::IndividualList* list = running()->getIndividuals(species);
        return std::vector<IndividualImp*>(list->begin(), list->end());
    }
    // Genotype text -> count, and males among them.
    std::map<std::string, int> genotypes(Species* species)
    {
        // The two orders of a heterozygote stay separate keys, "AB" and "BA". Genotypes nobody has
        // get no entry, so an expected map must leave them out as well.
        std::map<std::string, int> out;
        Locus* locus = species->getLocus("L");
        for (IndividualImp* individual : all(species))
            ++out[individual->getGenotype(locus).constData()];
        return out;
    }
};

} // namespace

// ---- Trait-setting rules ----

TEST(SetTraitImmRule, CountsValuesAndTimestep)
{
    // Because 2.5 immigrants become 2 or 3 at random, each row gives a range for the count, which
    // closes to one number where the setting is whole.
    struct Case { const char* number; const char* ignore; const char* mark; int minimum; int maximum; float size; const char* expectedMark; };
    const Case cases[] = {
        {"2.5", "false", "b", 2, 3, 7.0f, "b"},
        {"0", "false", "b", 0, 0, 0.0f, "a"},
        {"4", "true", "b", 4, 4, 1.0f, "a"},   // ignored: the species' own values
        {"4", "false", "zz", 4, 4, 7.0f, "a"}, // no such state: Mark stays, Size is set
    };
    for (const Case& c : cases) {
        World world;
        auto rule = world.make("Fixed at Timestep and Set Trait");
        set(*rule, "Timestep", "3");
        set(*rule, "Number of immigrants", c.number);
        set(*rule, "Trait to set", "Fish.Size");
        set(*rule, "Discrete trait to set", "Fish.Mark");
        set(*rule, "Trait value", "7");
        set(*rule, "Ignore trait", c.ignore);
        set(*rule, "Discrete trait value", c.mark);
        // Nothing may be drawn in step 2, when the rule is set for step 3; a stray draw would
        // shift the random sequence for whatever runs afterwards.
        const int32_t before = kelTools::sRandomState;
        rule->doImmigration(world.site(), 2);
        EXPECT_EQ(world.count(), 0u);
        EXPECT_EQ(kelTools::sRandomState, before) << "no draw off the time step";
        rule->doImmigration(world.site(), 3);
        EXPECT_GE(int(world.count()), c.minimum) << c.number;
        EXPECT_LE(int(world.count()), c.maximum) << c.number;
        // In the row with 0 immigrants this loop has nobody to visit, so that row's size and mark
        // are never compared.
        for (IndividualImp* fish : world.all(world.fish())) {
            EXPECT_FLOAT_EQ(world.trait(fish, "Size"), c.size);
            EXPECT_EQ(fish->getDiscreteTraitValue(world.fish()->getTrait("Mark")), kelString(c.expectedMark));
        }
    }
}

TEST(SetTraitImmRule, HalfImmigrantRoundsUpAboutHalfTheTime)
{
    World world;
    auto rule = world.make("Fixed at Timestep and Set Trait");
    set(*rule, "Number of immigrants", "2.5");
    // With a true share of one half, the standard deviation over 400 calls is 0.025, so the
    // tolerance of 0.08 is a little over three of them.
    int threes = 0;
    for (int i = 0; i < 400; ++i) {
        // The fish of earlier calls stay on the site, so each batch is measured as the growth in
        // the count. The time step is left at its default, under which the rule acts in step 0.
        const size_t before = world.count();
        rule->doImmigration(world.site(), 0);
        threes += world.count() - before == 3;
    }
    EXPECT_NEAR(threes / 400.0, 0.5, 0.08);
}

TEST(SetDistributedQuantitativeTraitImmRule, SharesOutTheValues)
{
    struct Case { const char* trait; const char* values; const char* proportions; int made; int ones; int twos; };
    // Ten fish in equal shares come out as 6 and 4, not 5 and 5. Shares of 1 to 3 would be 2.5 and
    // 7.5 and come out as 3 and 7. In both rows the groups still add up to ten.
    const Case cases[] = {
        {"Fish.Size", "1,2", "1,1", 10, 6, 4},
        {"Fish.Size", "1,2", "1,3", 10, 3, 7},
        {"Fish.Size", "2,3,4", "1,1", 10, 10, 0}, // lists differ: "Size" keeps its 1
        {"Fish.Mark", "1,2", "1,1", 0, 0, 0},    // a discrete trait: nobody
        {"Worm.Size", "1,2", "1,1", 0, 0, 0},    // another species' trait: nobody
        {"Fish.Size", "1,2", "0,0", 0, 0, 0},    // no shares to divide by: nobody
    };
    for (const Case& c : cases) {
        World world;
        auto rule = world.make("Set Distributed Quantitative Trait");
        set(*rule, "Number of immigrants", "10");
        set(*rule, "Trait to set", c.trait);
        set(*rule, "Trait values", c.values);
        set(*rule, "Trait value proportions", c.proportions);
        set(*rule, "Ignore trait", "false");
        // The comparison below fixes that positions are drawn before the trait and the shares are
        // checked, so even the rows that make nobody move the random state.
        const int32_t before = kelTools::sRandomState;
        rule->doImmigration(world.site(), 0);
        EXPECT_NE(kelTools::sRandomState, before) << "the positions are drawn in every case";
        EXPECT_EQ(int(world.count()), c.made) << c.values << " / " << c.proportions << " " << c.trait;
        int ones = 0, twos = 0;
        // Exact comparison of floats is fine here, as 1 and 2 have exact float values.
        for (IndividualImp* fish : world.all(world.fish())) {
            ones += world.trait(fish, "Size") == 1.0f;
            twos += world.trait(fish, "Size") == 2.0f;
        }
        EXPECT_EQ(ones, c.ones) << c.proportions;
        EXPECT_EQ(twos, c.twos) << c.proportions;
    }
}

// ---- Allele and genotype rules ----

TEST(AlleleFreqImmRule, HardyWeinbergGroupsAndSexes)
{
    struct Case { const char* species; const char* number; const char* p; std::map<std::string, int> expected; };
    // At p = 0.3, ten fish give 0.9 -> 1 "AA" and 4.2 -> 4 heterozygotes, split evenly between
    // "AB" and "BA"; the other 5 are "BB". With 9 fish, 0.81 -> 1 and 3.78 -> 4 leave 4. The
    // haploid group is cut off instead of rounded: 10 x 0.38 = 3.8 gives 3 "A".
    const Case cases[] = {
        {"Fish", "100", "0.3", {{"AA", 9}, {"AB", 21}, {"BA", 21}, {"BB", 49}}},
        {"Fish", "10", "0.3", {{"AA", 1}, {"AB", 2}, {"BA", 2}, {"BB", 5}}},
        {"Fish", "9.9", "0.3", {{"AA", 1}, {"AB", 2}, {"BA", 2}, {"BB", 4}}}, // 9, not rounded up
        {"Worm", "10", "0.38", {{"A", 3}, {"B", 7}}},
    };
    for (const Case& c : cases) {
        // A new world for each row makes the genotype counts start from nobody.
        World world;
        Species* species = world.model.getSpecies(c.species);
        auto rule = world.make("Fixed at Timestep with Allele Frequencies", species);
        set(*rule, "Number of immigrants", c.number);
        set(*rule, "Locus name", "L");
        set(*rule, "Allele", "A");
        set(*rule, "Allele frequency", c.p);
        rule->doImmigration(world.site(), 0);
        EXPECT_EQ(world.genotypes(species), c.expected) << c.species << " " << c.number;
    }
    // The Sex split of the groups of 10 at p 0.3: a/a 1 -> 0 males; b/b 5
    // -> 2; heterozygotes 4 -> 2.
    World world;
    auto rule = world.make("Fixed at Timestep with Allele Frequencies");
    set(*rule, "Number of immigrants", "10");
    set(*rule, "Locus name", "L");
    set(*rule, "Allele", "A");
    set(*rule, "Allele frequency", "0.3");
    rule->doImmigration(world.site(), 0);
    // Only males are entered, so a group without any has no key. That is why "AA", whose single
    // fish is not male, is missing from the expected map.
    std::map<std::string, int> males;
    Trait* sex = world.fish()->getTrait("Sex");
    ASSERT_TRUE(sex);
    for (IndividualImp* fish : world.all(world.fish())) {
        const kelString genotype = fish->getGenotype(world.fish()->getLocus("L"));
        // Both orders of the heterozygote are counted under "AB", because the sexes are shared out
        // over the group of 4 as a whole.
        if (fish->getDiscreteTraitValue(sex) == kelString("Male"))
            ++males[genotype == kelString("BA") ? "AB" : genotype.constData()];
    }
    EXPECT_EQ(males, (std::map<std::string, int>{{"AB", 2}, {"BB", 2}}));
}

TEST(AlleleFreqImmRule, NothingWithoutAKnownAllele)
{
    // An empty name and "C", which is no allele of the locus, must both end with nobody made,
    // although the call has already moved the random state.
    for (const char* allele : {"", "C"}) {
        World world;
        auto rule = world.make("Fixed at Timestep with Allele Frequencies");
        set(*rule, "Number of immigrants", "5");
        set(*rule, "Locus name", "L");
        ASSERT_TRUE(rule->getParameter("Allele"));
        const kelString text(allele);
        rule->getParameter("Allele")->setValue(&text, "string");
        const int32_t before = kelTools::sRandomState;
        rule->doImmigration(world.site(), 0);
        EXPECT_NE(kelTools::sRandomState, before);
        EXPECT_EQ(world.count(), 0u) << allele;
    }
}

TEST(AlleleRandFreqImmRule, FrequencyIsOneOfTheFirstEightTenths)
{
    World world;
    auto rule = world.make("Fixed at Timestep with Random Allele Frequencies");
    set(*rule, "Number of immigrants", "100");
    set(*rule, "Locus name", "L");
    set(*rule, "Allele", "A");
    // The keys are the "AA" counts of the batches and the values how often each occurred. With 100
    // fish, p = 0.3 gives 9, so each tenth has its own key.
    std::map<int, int> seen;
    for (int i = 0; i < 200; ++i) {
        // The previous batch has to be killed and then removed, or its "AA" fish would be added to
        // this batch's count and the count would no longer tell p.
        world.running()->killAllIndividuals();
        world.running()->deleteDeadIndividuals();
        rule->doImmigration(world.site(), 0);
        // p² n rounded half up tells p back: 1, 4, 9, ... 64.
        ++seen[world.genotypes(world.fish())["AA"]];
    }
    // Eight different counts mean that each of 0.1 to 0.8 came up. With equal chances, missing one
    // of them in 200 batches is practically impossible. The counts 81 and 100 would stand for p =
    // 0.9 and 1.
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen.count(81), 0u);
    EXPECT_EQ(seen.count(100), 0u);
}

TEST(AlleleFreqImmRule2, DrawsEachAlleleWithItsFrequency)
{
    World world;
    auto rule = world.make("Fixed at Timestep with Allele Frequencies 2");
    set(*rule, "Number of immigrants", "400");
    set(*rule, "Locus name", "L");
    set(*rule, "Alleles", "A,B");
    set(*rule, "Allele frequencies", "0.75,0.25");
    rule->doImmigration(world.site(), 0);
    ASSERT_EQ(world.count(), 400u);
    // Both alleles of each fish count, which makes 800 draws. At 0.75 the standard deviation of
    // the share is about 0.015, so 0.05 allows a little over three of them.
    int a = 0;
    for (IndividualImp* fish : world.all(world.fish())) {
        a += fish->getAllele1(world.fish()->getLocus("L")) == 'A';
        a += fish->getAllele2(world.fish()->getLocus("L")) == 'A';
    }
    EXPECT_NEAR(a / 800.0, 0.75, 0.05);
    // 9.9 rounds stochastically to 9 or 10.
    set(*rule, "Number of immigrants", "9.9");
    // The 400 fish are still there, so the second batch is again measured by the growth. Unlike
    // the rule with a single allele frequency, which makes 9 of 9.9, this one may make 10.
    const size_t before = world.count();
    rule->doImmigration(world.site(), 0);
    EXPECT_TRUE(world.count() - before == 9 || world.count() - before == 10);
}

TEST(Kuru7ImmRule, SelectionCountsAndRoundedP)
{
    struct Case { const char* minimum; const char* maximum; std::map<std::string, int> expected; };
    // Each range leaves one possible p, so the counts are exact despite the draw. Anything between
    // 0.31 and 0.34 rounds to 0.3, giving 9, 42 and 49 of 100; at 0.5 the groups are 25, 50 and
    // 25.
    const Case cases[] = {
        {"0.5", "0.5", {{"AA", 25}, {"AB", 25}, {"BA", 25}, {"BB", 25}}},
        {"0.31", "0.34", {{"AA", 9}, {"AB", 21}, {"BA", 21}, {"BB", 49}}}, // p = 0.3
    };
    for (const Case& c : cases) {
        World world;
        auto rule = world.make("Kuru 7 Immigration");
        set(*rule, "Number of immigrants", "100");
        set(*rule, "Locus name", "L");
        set(*rule, "Minimum p", c.minimum);
        set(*rule, "Maximum p", c.maximum);
        rule->doImmigration(world.site(), 0);
        EXPECT_EQ(world.genotypes(world.fish()), c.expected) << c.minimum;
    }
    World world;
    auto rule = world.make("Kuru 7 Immigration");
    set(*rule, "Number of immigrants", "100");
    set(*rule, "Locus name", "L");
    // With all three survival rates at 0 there is no surviving share left to divide the 100
    // immigrants by. The rule must then make nobody.
    for (const char* name : {"Homozygous (low) survival rate", "Heterozygous survival rate",
                             "Homozygous (high) survival rate"})
        set(*rule, name, "0");
    rule->doImmigration(world.site(), 0);
    EXPECT_EQ(world.count(), 0u) << "nobody survives: nobody is made";
}

TEST(LifeStageGenotypeFreqImmRule, GroupsInTheirStage)
{
    World world;
    auto rule = world.make("Life Stage with Genotype Frequencies");
    set(*rule, "Locus name", "L");
    set(*rule, "Life stage trait", "Fish.Mark");
    set(*rule, "Life stage", "b");
    set(*rule, "Number of homozygous (low) immigrants", "3");
    set(*rule, "Number of heterozygous immigrants", "4");
    set(*rule, "Number of homozygous (high) immigrants", "5");
    rule->doImmigration(world.site(), 0);
    // Here the group sizes are set directly, not derived from a frequency. The 4 heterozygotes are
    // split evenly between the two allele orders.
    EXPECT_EQ(world.genotypes(world.fish()),
              (std::map<std::string, int>{{"AA", 3}, {"AB", 2}, {"BA", 2}, {"BB", 5}}));
    // Males are half of each group, rounded down, so the groups are summed one by one: 12 fish
    // have 5 males, not 6.
    int males = 0;
    for (IndividualImp* fish : world.all(world.fish())) {
        EXPECT_EQ(fish->getDiscreteTraitValue(world.fish()->getTrait("Mark")), kelString("b"));
        males += fish->getDiscreteTraitValue(world.fish()->getTrait("Sex")) == kelString("Male");
    }
    EXPECT_EQ(males, 1 + 2 + 2); // 3 -> 1, 4 -> 2, 5 -> 2
    // On the haploid species nothing happens.
    auto worms = world.make("Life Stage with Genotype Frequencies", world.worm());
    set(*worms, "Locus name", "L");
    set(*worms, "Number of homozygous (low) immigrants", "3");
    worms->doImmigration(world.site(), 0);
    EXPECT_EQ(world.count(world.worm()), 0u);
}

// Each batch's immigrants take the state as last edited, of the set trait
// or of the life stage: an edit counts from the next batch, and a text that
// is no state of "Mark" (a, b; a by default) is refused. The life-stage
// rule gives the first of each group of two its "Male" sex, the other
// "Female".
TEST(ImmigrantStates, EachBatchTakesTheStateAsEdited)
{
    // The settings are applied once for the rule, while the edited parameter is set again before
    // each batch. The batch is the number of fish one call must make.
    struct Case {
        const char* rule;
        std::vector<std::pair<const char*, const char*>> settings;
        const char* edited;
        size_t batch;
        int males; // -1: the rule gives no sex
    };
    const Case cases[] = {
        {"Fixed at Timestep and Set Trait",
         {{"Number of immigrants", "3"}, {"Discrete trait to set", "Fish.Mark"}, {"Ignore trait", "false"}},
         "Discrete trait value",
         3,
         -1},
        {"Life Stage with Genotype Frequencies",
         {{"Locus name", "L"},
          {"Life stage trait", "Fish.Mark"},
          {"Number of homozygous (low) immigrants", "2"},
          {"Number of heterozygous immigrants", "2"}},
         "Life stage",
         4,
         2},
    };
    // Each pair is the text entered and the state expected. "zz" follows "b" but expects "a": a
    // refused text brings back the default, not the last accepted state. "B" is refused too, as
    // state names are case-sensitive.
    const std::pair<const char*, const char*> edits[] = {
        {"a", "a"}, {"b", "b"}, {"zz", "a"}, {"b", "b"}, {"B", "a"}};
    for (const Case& c : cases) {
        World world;
        // One rule serves all the edits on purpose. A rule that looked its state up once and kept
        // it would fail from the second batch on.
        auto rule = world.make(c.rule);
        for (const auto& setting : c.settings)
            set(*rule, setting.first, setting.second);
        Trait* mark = world.fish()->getTrait("Mark");
        Trait* sex = world.fish()->getTrait("Sex");
        for (const auto& e : edits) {
            SCOPED_TRACE(std::string(c.rule) + ": " + e.first);
            // Clearing the site lets the batch size and the states be checked on this batch's fish
            // alone.
            world.running()->killAllIndividuals();
            world.running()->deleteDeadIndividuals();
            set(*rule, c.edited, e.first);
            rule->doImmigration(world.site(), 0);
            ASSERT_EQ(world.count(), c.batch);
            int males = 0, females = 0;
            for (IndividualImp* fish : world.all(world.fish())) {
                EXPECT_EQ(fish->getDiscreteTraitValue(mark), kelString(e.second));
                males += fish->getDiscreteTraitValue(sex) == kelString("Male");
                females += fish->getDiscreteTraitValue(sex) == kelString("Female");
            }
            // The count of -1 skips the check for the rule that gives no sex. For the other, two
            // groups of two have one male and one female each.
            if (c.males >= 0) {
                EXPECT_EQ(males, c.males);
                EXPECT_EQ(females, int(c.batch) - c.males);
            }
        }
    }
}

// ---- Placement patterns ----

TEST(EnvironmentDensityImmRule, DensityOverTheListedCells)
{
    struct Case { const char* environment; const char* states; int expected; };
    // Seven cells of area 1 at density 0.5 would hold 3.5 fish, and the fraction is dropped to
    // give 3. A state no cell has, or no environment at all, gives nobody.
    const Case cases[] = {
        {"Ground", "Water", 3}, {"Ground", "Burnt", 0}, {"", "Water", 0}};
    for (const Case& c : cases) {
        World world;
        // The cells are changed in the current grid only, so the fish found in them below show
        // that the rule reads the current grid, not the initial one.
        for (int col = 0; col < 7; ++col)
            world.ground()->setValueAtRowCol(2, col, 1, false); // 7 Water cells in row 2
        auto rule = world.make("Random In Discrete Environment Density-Based");
        set(*rule, "Density", "0.5");
        // For the row with an empty name the parameter is not touched at all, so the rule runs
        // with no environment chosen.
        if (*c.environment)
            set(*rule, "Environment", c.environment);
        set(*rule, "Environment states for placement", c.states);
        rule->doImmigration(world.site(), 0);
        EXPECT_EQ(int(world.count()), c.expected) << c.environment << " " << c.states;
        for (IndividualImp* fish : world.all(world.fish())) {
            // Row 2 spans y 2 to 3 and its Water columns 0 to 6 span x 0 to 7, so these bounds
            // enclose exactly the listed cells.
            EXPECT_GE(fish->getPosition().y, 2.0f);
            EXPECT_LT(fish->getPosition().y, 3.0f);
            EXPECT_LT(fish->getPosition().x, 7.0f);
        }
    }
}

TEST(EnvironmentDensityImmRule, ASiteWithoutTheGridLayerIsAnEngineError)
{
    World world;
    auto rule = world.make("Random In Discrete Environment Density-Based");
    set(*rule, "Environment", "Patches"); // discrete, but kept in an object layer
    set(*rule, "Environment states for placement", "Grass");
    // A missing layer must surface as an exception with this message, unlike an unset environment,
    // which quietly makes nobody. The failure after the call reports a run that returns normally.
    try {
        rule->doImmigration(world.site(), 0);
        ADD_FAILURE() << "no error";
    } catch (const VantorException& error) {
        EXPECT_EQ(error.getMessage(), kelString("Error implementing environment"));
    }
}

TEST(FixedSquareImmRule, LatticeColumnByColumnAndAlwaysEnds)
{
    struct Case { const char* maxX; const char* maxY; const char* spacing; std::vector<kelPosition> expected; };
    // The maximum is exclusive: from 0 to 1 with spacing 1 there is only the point 0, and a
    // maximum of 2 adds the point 1. A spacing of 0 would never advance, so it must give an empty
    // lattice.
    const Case cases[] = {
        {"1", "1", "1", {kelPosition(0, 0)}},
        {"1", "2", "1", {kelPosition(0, 0), kelPosition(0, 1)}},
        {"2", "1", "1", {kelPosition(0, 0), kelPosition(1, 0)}},
        {"1", "1", "0", {}},
    };
    for (const Case& c : cases) {
        World world;
        auto rule = world.make("Fixed Square Settlement");
        set(*rule, "Max X", c.maxX);
        set(*rule, "Max Y", c.maxY);
        set(*rule, "Spacing", c.spacing);
        rule->doImmigration(world.site(), 0);
        const std::vector<IndividualImp*> made = world.all(world.fish());
        // The sizes must match before the loop, which uses the index of a fish to look up its
        // expected position.
        ASSERT_EQ(made.size(), c.expected.size()) << c.maxX << c.maxY << c.spacing;
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_FLOAT_EQ(made[i]->getPosition().x, c.expected[i].x);
            EXPECT_FLOAT_EQ(made[i]->getPosition().y, c.expected[i].y);
        }
    }
    // Near 1e30 neighbouring floats are about 7.6e22 apart, so adding a small spacing leaves x
    // unchanged and x would never reach 1e37. The call returning at all is the main check here.
    World world;
    auto rule = world.make("Fixed Square Settlement");
    set(*rule, "Min X", "1e30");
    set(*rule, "Max X", "1e37");
    rule->doImmigration(world.site(), 0); // a step that no longer moves x ends the lattice
    EXPECT_LE(world.count(), 1u);
}

TEST(RingOfRoundPatchesImmRule, PatchCentresOnTheRing)
{
    World world;
    auto rule = world.make("Ring of Patches Immigration");
    set(*rule, "number of patches", "4");
    set(*rule, "number of immigrants per patch", "5");
    set(*rule, "ring x", "50");
    set(*rule, "ring y", "50");
    set(*rule, "ring radius", "10");
    set(*rule, "patch area", "3.1415926538"); // radius 1
    rule->doImmigration(world.site(), 0);
    const std::vector<IndividualImp*> made = world.all(world.fish());
    ASSERT_EQ(made.size(), 20u);
    // Four patches are a quarter turn apart, starting at angle 0: (50 + 10, 50), then (50, 50 +
    // 10) and so on. They lie well outside the 10 x 10 site, and the rule places the fish there
    // all the same.
    const kelPosition centres[] = {kelPosition(60, 50), kelPosition(50, 60), kelPosition(40, 50), kelPosition(50, 40)};
    for (size_t i = 0; i < made.size(); ++i) {
        const kelPosition at = made[i]->getPosition();
        // The fish are made patch by patch, five in each, so fish 0 to 4 belong to the first
        // centre and fish 5 to 9 to the second.
        const kelPosition centre = centres[i / 5];
        EXPECT_LE(std::hypot(at.x - centre.x, at.y - centre.y), 1.0001f) << i;
    }
    // No area: no draw and nobody; no patches: still the rounding's draw.
    set(*rule, "patch area", "0");
    set(*rule, "number of immigrants per patch", "0.5");
    // The same snapshot serves both checks: the call with no area leaves the state as it was, so
    // the later difference comes from the call with no patches.
    int32_t before = kelTools::sRandomState;
    rule->doImmigration(world.site(), 0);
    EXPECT_EQ(kelTools::sRandomState, before);
    set(*rule, "patch area", "1");
    set(*rule, "number of patches", "0");
    rule->doImmigration(world.site(), 0);
    EXPECT_NE(kelTools::sRandomState, before);
    // Still the 20 fish of the first call, as the site was not cleared and neither later call adds
    // anyone.
    EXPECT_EQ(world.count(), 20u);
}

TEST(PikaForageImmRule, CirclePatchesGetTheQuadraticCount)
{
    World world;
    // The two circles do not overlap, and the rectangle in the corner is out of reach of both, so
    // a fish placed in it would be missing from the sums below.
    world.addCircle("1", 3, 3, 1);
    world.addCircle("2", 7, 7, 0.5f);
    ASSERT_TRUE(world.patches()->addSpatialObject(new DiscreteSpatialObject(
        new kelMovingRect(0, 1, 0, 1, 1.0f, kelRect(0, 10, 0, 10, true)), "3", "Grass")));
    auto rule = world.make("Pika Forage");
    set(*rule, "Object environment", "Patches");
    set(*rule, "0th order coefficient", "2.5");
    rule->doImmigration(world.site(), 0);
    // Only the constant term is set, so each circle gets 2.5 fish, rounded at random to 2 or 3,
    // whatever its size. The limits are 95% of each radius, 0.95 and 0.475; a fish nearer the rim
    // would count for neither circle and break the total.
    int near1 = 0, near2 = 0;
    for (IndividualImp* fish : world.all(world.fish())) {
        const kelPosition at = fish->getPosition();
        near1 += std::hypot(at.x - 3, at.y - 3) <= 0.95f;
        near2 += std::hypot(at.x - 7, at.y - 7) <= 0.475f;
    }
    EXPECT_TRUE(near1 == 2 || near1 == 3) << near1;
    EXPECT_TRUE(near2 == 2 || near2 == 3) << near2;
    EXPECT_EQ(int(world.count()), near1 + near2) << "the rectangle gets nobody";
    // A grid environment: nobody.
    World grid;
    auto onGrid = grid.make("Pika Forage");
    set(*onGrid, "Object environment", "Ground");
    set(*onGrid, "0th order coefficient", "2.5");
    onGrid->doImmigration(grid.site(), 0);
    EXPECT_EQ(grid.count(), 0u);
}

// ---- Fire ----

TEST(FireStarterImmRule, BurnsEachCandidateOnce)
{
    struct Case { const char* fires; const char* attempts; const char* map; int burned; };
    // A flammability of 1 makes a picked fish burn for certain, so with one attempt per fire the
    // count is exact. Five fires burn the three fish and the last two find no candidate. With no
    // attempts, or with fish not in the map, nothing burns.
    const Case cases[] = {
        {"5", "1", "Fish=1", 3},  // three candidates, two fires lost
        {"2", "1", "Fish=1", 2},
        {"5", "0", "Fish=1", 0},
        {"5", "3", "Worm=1", 0},  // only absent species flammable
    };
    for (const Case& c : cases) {
        World world;
        for (int i = 0; i < 3; ++i)
            world.addFish(1.0f + i, 1.0f);
        auto rule = world.make("Fire Starter", world.worm()); // the worms are the fire
        set(*rule, "Number of fires", c.fires);
        set(*rule, "Placement attempts", c.attempts);
        set(*rule, "Flammabilities", c.map);
        rule->doImmigration(world.site(), 0);
        // The rule's own species replaces what burns: each burned fish leaves the site within the
        // same call and one worm appears, so both counts always add up to three.
        EXPECT_EQ(int(world.count(world.worm())), c.burned) << c.fires << " " << c.attempts << " " << c.map;
        EXPECT_EQ(int(world.count(world.fish())), 3 - c.burned);
    }
}

TEST(FireStarterImmRule, RectangleIsOrderedAndNoFireStillDraws)
{
    World world;
    // Once the reversed bounds are put in order, the fish at x = 3 lies in the rectangle and the
    // one at 8 outside. The second fire then has nothing left to burn, so one worm is expected
    // although two fires are set.
    world.addFish(3.0f, 3.0f);
    world.addFish(8.0f, 3.0f);
    auto rule = world.make("Fire Starter", world.worm());
    set(*rule, "Number of fires", "2");
    set(*rule, "Placement attempts", "50");
    set(*rule, "Flammabilities", "Fish=1");
    set(*rule, "Constrain to rect?", "true");
    set(*rule, "Min X", "5");
    set(*rule, "Max X", "2"); // spans 2 .. 5
    set(*rule, "Max Y", "10");
    rule->doImmigration(world.site(), 0);
    ASSERT_EQ(world.count(world.worm()), 1u);
    EXPECT_FLOAT_EQ(world.all(world.worm())[0]->getPosition().x, 3.0f);
    set(*rule, "Number of fires", "0");
    // With no fires nobody can burn, but the call must still move the random state.
    const int32_t before = kelTools::sRandomState;
    rule->doImmigration(world.site(), 0);
    EXPECT_NE(kelTools::sRandomState, before);
}

TEST(FireStarter2ImmRule, LightsOnlyInBurnableStatesAndMarksTheCurrentGrid)
{
    World world;
    // The left half becomes Water and the right half Land in both grids, so that a later
    // difference between the two can only come from the fire.
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col)
            world.ground()->setValueAtRowCol(row, col, col < 5 ? 1 : 0, true); // Water left
    auto rule = world.make("Fire Starter 2", world.worm());
    set(*rule, "Number of fires", "4");
    set(*rule, "Placement attempts", "100");
    set(*rule, "Co-created species", "Fish");
    set(*rule, "Co-created environment", "Ground");
    set(*rule, "Burned environment state", "Burnt");
    rule->doImmigration(world.site(), 0);
    // The other parameters are already set at this point, so this shows that a missing burn
    // environment alone stops the rule, co-created fish included.
    EXPECT_EQ(world.count(world.worm()), 0u) << "no burn environment: nothing";
    set(*rule, "Burn environment", "Ground");
    set(*rule, "Burned environment states", "Land");
    // With half of the site burnable and 100 attempts for each fire, missing Land with every
    // attempt is practically impossible, so exactly 4 fires are expected. Each brings one fish
    // with it.
    rule->doImmigration(world.site(), 0);
    ASSERT_EQ(world.count(world.worm()), 4u);
    EXPECT_EQ(world.count(world.fish()), 4u);
    for (IndividualImp* fire : world.all(world.worm())) {
        const kelPosition at = fire->getPosition();
        // Land starts at column 5, so a fire left of x = 5 would have been lit in Water.
        EXPECT_GE(at.x, 5.0f);
        EXPECT_EQ(world.running()->getDiscreteEnvironmentValueAtPoint(world.model.getEnvironment("Ground"), at.x, at.y),
                  kelString("Burnt"));
        int row = 0, col = 0;
        world.ground()->getRowColFromCoord(at.y, at.x, row, col);
        EXPECT_EQ(world.ground()->getInitialValueAtRowCol(row, col), 0) << "the initial grid keeps Land";
    }
}

TEST(BurnDiscEnvImmRule, ReplacesTheListedIndividualsInBurningCells)
{
    World world;
    // Only the current grid is changed, so the burned fish also shows that the rule looks at the
    // cells as they are now.
    world.ground()->setValueAtRowCol(1, 1, 1, false); // Water at x 1..2, y 1..2
    world.addFish(1.5f, 1.5f);
    world.addFish(6.5f, 6.5f);
    auto rule = world.make("Burn Discrete Environment", world.worm());
    set(*rule, "Flammabilities", "Fish=1");
    set(*rule, "Burn environment", "Ground");
    set(*rule, "Burned environment states", "Water");
    rule->doImmigration(world.site(), 0);
    // The worm stands where the burned fish stood, in the Water cell. The fish at 6.5 is listed
    // with the same flammability and survives only because its cell is Land.
    ASSERT_EQ(world.count(world.worm()), 1u);
    EXPECT_FLOAT_EQ(world.all(world.worm())[0]->getPosition().x, 1.5f);
    ASSERT_EQ(world.count(world.fish()), 1u);
    EXPECT_FLOAT_EQ(world.all(world.fish())[0]->getPosition().x, 6.5f);
}

// ---- Placers ----

TEST(ImmRulePlacer, ObjectPlacers)
{
    World world;
    // A line has no inside, so while it is the only object each of the 50 tries must fail.
    ASSERT_TRUE(world.running()->addEnvLineObject(world.model.getEnvironment("Patches"), "0", "Grass",
                                                  kelPosition(0, 0), kelPosition(10, 10), 1.0f, false,
                                                  false, kelRect(0, 10, 0, 10, true)));
    auto inObject = world.placer("Random In Object Placement");
    set(*inObject, "Environment", "Patches");
    kelPosition at;
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(inObject->getPosition(at, world.running())) << "walls hold nothing";
    // The line is still there beside the circle, so a try may fail. The loop checks the position
    // only after a success and asks for at least one success in 200.
    world.addCircle("1", 5, 5, 2);
    int inside = 0;
    for (int i = 0; i < 200; ++i) {
        if (inObject->getPosition(at, world.running())) {
            ++inside;
            EXPECT_LE(std::hypot(at.x - 5, at.y - 5), 2.0001f);
        }
    }
    EXPECT_GT(inside, 0);

    World first;
    first.addCircle("1", 5, 5, 2);
    auto inFirst = first.placer("Random In First Object Placement");
    // Without an environment the placer must refuse. Once it is set, every try must succeed, as
    // the circle is the first and only object.
    EXPECT_FALSE(inFirst->getPosition(at, first.running())) << "no environment";
    set(*inFirst, "Environment", "Patches");
    for (const char* buffer : {"0.5", "1"}) {
        set(*inFirst, "Buffer", buffer);
        for (int i = 0; i < 50; ++i) {
            ASSERT_TRUE(inFirst->getPosition(at, first.running())) << buffer;
            // The buffer is the share of the radius kept free at the rim: 0.5 leaves a disc of
            // radius 1, and 1 leaves only the centre. The small addition allows for float
            // rounding.
            EXPECT_LE(std::hypot(at.x - 5, at.y - 5), 2.0f * (1.0f - std::stof(buffer)) + 1e-4f);
        }
    }
    set(*inFirst, "Environment", "Ground");
    EXPECT_FALSE(inFirst->getPosition(at, first.running())) << "a grid environment";
}

TEST(ImmRulePlacer, DiscDrawIsBounded)
{
    // The start values differ from the centre, so the check shows that a radius of 0 writes the
    // centre itself.
    kelPosition at(-1, -1);
    EXPECT_TRUE(ImmRulePlacer::pointInDisc(kelPosition(2, 3), 0.0f, at));
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    // Comparisons with NaN are false, so no drawn point would ever count as inside. The draw must
    // give up and return false instead of repeating without end.
    EXPECT_FALSE(ImmRulePlacer::pointInDisc(kelPosition(2, 3), std::nanf(""), at));
}

TEST(ImmRulePlacer, NotNearInDiscreteEnvironmentAndDisplacement)
{
    World world;
    // Columns 0 to 4 become Water, half of the site, in the current grid only.
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 5; ++col)
            world.ground()->setValueAtRowCol(row, col, 1, false);
    auto notNear = world.placer("Random Not Near Neighbors In Discrete Environment Placement");
    kelPosition at;
    EXPECT_FALSE(notNear->getPosition(at, world.running())) << "no environment";
    set(*notNear, "Environment", "Ground");
    set(*notNear, "Environment states for placement", "Water");
    // A position in the wrong half is refused, not drawn again, so about 50 of 100 tries succeed,
    // with a standard deviation of 5. The bounds of 20 and 80 are six of those away, and they also
    // rule out a placer that accepts or refuses everything.
    int placed = 0;
    for (int i = 0; i < 100; ++i) {
        if (notNear->getPosition(at, world.running())) {
            ++placed;
            EXPECT_LT(at.x, 5.0f);
        }
    }
    EXPECT_GT(placed, 20);
    EXPECT_LT(placed, 80);

    // The rectangle restricts only when asked; without getters every point is free.
    auto displacement = world.placer("Displacement Placement");
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(displacement->getPosition(at, world.running()));
    set(*displacement, "Restrict to rect?", "true");
    set(*displacement, "Max X", "5");
    set(*displacement, "Max Y", "10");
    // Tries that land outside the rectangle may fail, so only accepted positions are checked, and
    // x must stay in the left half.
    for (int i = 0; i < 40; ++i) {
        if (displacement->getPosition(at, world.running())) {
            EXPECT_LE(at.x, 5.0f);
        }
    }
}

TEST(DisplacementPlacer, DisplacesOnlyWhenEveryNeighbourGivesWay)
{
    struct Case { const char* map; bool result; size_t fishLeft; };
    // The neighbours are two fish and a worm, and displacement is all or nothing. In the second
    // row the fish would give way for certain, but the unlisted worm stays, so both fish must
    // remain.
    const Case cases[] = {
        {"Fish=1,Worm=1", true, 0},
        {"Fish=1", false, 2},   // a worm with no entry: nobody moves
        {"Fish=0,Worm=1", false, 2},
    };
    for (const Case& c : cases) {
        World world;
        auto placer = world.placer("Displacement Placement");
        set(*placer, "Displacement probabilities", c.map);
        std::vector<Individual*> neighbors{world.addFish(), world.add(world.worm()), world.addFish()};
        // The cast is needed to reach displaceNeighbors, as the factory returns the base type. It
        // also shows that the name gives a placer of this kind.
        auto* displacement = dynamic_cast<DisplacementPlacer*>(placer.get());
        ASSERT_TRUE(displacement);
        EXPECT_EQ(displacement->displaceNeighbors(neighbors, world.running()), c.result) << c.map;
        EXPECT_EQ(world.count(), c.fishLeft) << c.map;
        // With no neighbours there is nobody to refuse, so the answer is true whatever the
        // probabilities are.
        EXPECT_TRUE(displacement->displaceNeighbors({}, world.running()));
    }
}

TEST(ImmigrationRuleLoader, FactoryRuleWithFilterAndTimerSavedAndReloadedEqual)
{
    World world;
    const std::string text =
        "<ImmigrationRule><MixMatch>false</MixMatch><RuleName>Fire Starter</RuleName>"
        "<Nickname>Lightning</Nickname>" +
        RulesFixture::parameter("Number of fires", "2.5") +
        RulesFixture::parameter("Flammabilities", "<Species>Fish</Species><Number>0.5</Number>") +
        RulesFixture::parameter("Burn environment", "Ground") +
        RulesFixture::parameter("Burned environment states", "Land,Burnt") +
        "<TraitFilter><TraitFilterType>quantitative</TraitFilterType></TraitFilter>"
        "<Timer><TimerName>Periodic</TimerName>" +
        RulesFixture::parameter("Timestep period", "3") + "</Timer></ImmigrationRule>";
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(kelString(text.c_str()), false, false));
    // Each load gets its own context, so the errors of the reload are not mixed with those of the
    // first load.
    OwnedLoadContext owned(&world.model);
    std::unique_ptr<ImmigrationRule> rule(
        ImmigrationRule::loadImmigrationRule(element.get(), world.worm(), owned.context));
    ASSERT_TRUE(rule);
    // Parameters that name species or environments need this second pass after loading. The
    // flammability map is compared by species pointer below.
    rule->setPtrParameterValues(owned.errors); // as the model does after the whole file
    EXPECT_TRUE(owned.errors.empty()) << RulesFixture::joined(owned.errors);
    EXPECT_EQ(rule->getTraitFilters().size(), 1u);
    EXPECT_TRUE(rule->getTimer());
    std::unique_ptr<kelXMLElement> saved(rule->makeXMLRepresentation());
    OwnedLoadContext again(&world.model);
    std::unique_ptr<ImmigrationRule> reloaded(
        ImmigrationRule::loadImmigrationRule(saved.get(), world.worm(), again.context));
    ASSERT_TRUE(reloaded);
    reloaded->setPtrParameterValues(again.errors);
    EXPECT_TRUE(again.errors.empty()) << RulesFixture::joined(again.errors);
    std::unique_ptr<kelXMLElement> resaved(reloaded->makeXMLRepresentation());
    // The two saved texts are compared with each other, not with the text above, so saving may
    // write the elements in its own form as long as a second round changes nothing.
    EXPECT_EQ(resaved->toXMLString(), saved->toXMLString());
    auto* map = dynamic_cast<SpeciesNumberMapParameter*>(reloaded->getParameter("Flammabilities"));
    ASSERT_TRUE(map);
    // The key is the very species object of this model, which shows that the name "Fish" was
    // resolved again after the reload.
    EXPECT_EQ(map->getNumbers(), (std::map<Species*, float>{{world.fish(), 0.5f}}));
    // Equal text could hide a value lost in both saves, so the parameters of the first rule are
    // also compared one by one with the reloaded ones.
    for (kelValue* parameter : rule->getParameters())
        EXPECT_EQ(parameter->compareTo(reloaded->getParameter(parameter->getName())), kelValue::kEqual)
            << parameter->getName().constData();
}

// The draws one call makes, counted by replaying the generator.
static int drawsOfFireStarter(const char* map, const char* attempts)
{
    World world;
    world.addFish(1.0f, 1.0f);
    auto rule = world.make("Fire Starter", world.worm());
    set(*rule, "Number of fires", "1");
    set(*rule, "Placement attempts", attempts);
    set(*rule, "Flammabilities", map);
    // A fixed start value makes the call repeatable, and the replay below has to start from the
    // same one.
    kelTools::sRandomState = 99;
    rule->doImmigration(world.site(), 0);
    // Nothing may burn: a burned fish would end the tries early, and the count would no longer
    // depend on the attempts alone.
    EXPECT_EQ(world.count(world.worm()), 0u);
    const int32_t after = kelTools::sRandomState;
    kelTools::sRandomState = 99;
    // The state is compared before each draw, so a call that drew nothing counts as 0. If 100
    // draws do not reach the state, the result is -1.
    for (int draws = 0; draws < 100; ++draws) {
        if (kelTools::sRandomState == after)
            return draws;
        kelTools::randomFloat();
    }
    return -1;
}

TEST(FireStarterImmRule, DrawsOnePickPerTryAndAFlammabilityDrawOnlyForListedSpecies)
{
    // Only differences are compared, so the draws made outside the tries cancel out. From one try
    // to three, two picks are added; with the fish listed at 0 it still never burns, but each of
    // the three tries costs one draw more.
    const int absentOnce = drawsOfFireStarter("Worm=1", "1");
    const int absentThrice = drawsOfFireStarter("Worm=1", "3");
    const int listedThrice = drawsOfFireStarter("Fish=0", "3");
    // This stops the test when the replay gave -1, which would make the differences meaningless.
    ASSERT_GT(absentOnce, 0);
    EXPECT_EQ(absentThrice - absentOnce, 2) << "one pick per further try";
    EXPECT_EQ(listedThrice - absentThrice, 3) << "one flammability draw per try";
}
