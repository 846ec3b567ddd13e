/*
 * Checks the behaviour rules by which individuals clone, reproduce sexually and eat, including
 * what happens to the trait amounts involved. A Burrow supplies the site, one species and one
 * trait, and its helpers add individuals and collect those still alive. Each test makes its
 * individuals, sets the roles of a rule and calls evaluate, then reads trait values and survival
 * from the individuals themselves. Traits must be in the list of the species before an individual
 * is made, since values are attached only at creation.
 */
#include "engine/functions/reproductionrules.h"
#include "engine/parameters/speciestraitvectorparameter.h"
#include "engine/population/discretetraitimp.h"
#include "engine/population/individualtraitimp.h"
#include "tests/engine/functions/rule_fixtures.h"
#include "tests/engine/support/engine_doubles.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace EngineDoubles;
using namespace RuleFixtures;

namespace {

// A species whose new individuals carry the traits of the list.
class TraitedSpecies : public TestSpecies
{
public:
    using TestSpecies::TestSpecies;
    std::vector<Trait*> getAllTraits() override { return traits; }
    // This and the two overrides below cover the ways an individual comes into being. Each lets
    // the base class work first, because the values are added to the individual it leaves behind.
    void initializeGenome(Individual*& individual, GenderType gender, SimulationSite* site) override
    {
        TestSpecies::initializeGenome(individual, gender, site);
        addValues(individual);
    }
    void copyGenome(Individual* parent, Individual* child, bool sameGender, bool copyTraits,
                    SimulationSite* site) override
    {
        TestSpecies::copyGenome(parent, child, sameGender, copyTraits, site);
        addValues(child);
    }
    void makeOffspring(Individual* parent1, Individual* parent2, Individual*& child,
                       SimulationSite* site) override
    {
        TestSpecies::makeOffspring(parent1, parent2, child, site);
        addValues(child);
    }
    // Not owned: the traits belong to the fixture or the test. Changing the list later does not
    // affect individuals that already exist.
    std::vector<Trait*> traits;

private:
    // Gives the individual a value for each listed trait, without which a test could not set or
    // read it. A null pointer is passed over, as the calls above hand on whatever the base class
    // left.
    void addValues(Individual* individual)
    {
        if (!individual)
            return;
        for (Trait* trait : traits)
            static_cast<IndividualImp*>(individual)->addTraitValue(trait);
    }
};

// A 10 x 10 burrow of voles with a "Fat" trait.
struct Burrow {
    // The 5 by 5 grid with a size of 2 matches the 10 by 10 rectangle of the model site. The trait
    // joins the species before the species joins the site, so every individual made by add carries
    // it.
    explicit Burrow(EdgeType edges = EDGE_REFLECTING) : site(2.0f, &modelSite, 5, 5, edges)
    {
        modelSite.runtime = &site;
        vole.traits.push_back(&fat);
        site.addSpecies(&vole);
    }
    // The amount is written to the "Fat" trait, so that trait must remain in the list of the
    // species even when a test replaces the list.
    IndividualImp* add(float x, float y, float amount)
    {
        IndividualImp* one = site.createNewIndividual(&vole, kelPosition(x, y), GENDER_NONE, false);
        one->setQuantTraitValue(&fat, amount);
        return one;
    }
    void focus(ModelFunction& rule, Individual* one)
    {
        setRole(rule, "focal individual", one, "individual");
        setRole(rule, "focal site", static_cast<ModelSite*>(&modelSite), "site");
    }
    // The site's list may still contain individuals that have died, hence the filter. If the site
    // has no list for the species, the result is empty.
    std::vector<IndividualImp*> living()
    {
        std::vector<IndividualImp*> out;
        if (SimulationSite::IndividualList* list = site.getIndividuals(&vole)) {
            for (IndividualImp* one : *list) {
                if (one->isAlive())
                    out.push_back(one);
            }
        }
        return out;
    }
    // Declared before the site, because members are built in this order and the site is given its
    // address.
    RunModelSite modelSite{"Burrow", kelRect(0.0f, 10.0f, 0.0f, 10.0f, true)};
    TestSimulationSite site;
    TraitedSpecies vole{"Vole"};
    TestTrait fat{"Fat", TRAIT_INIT_DEFAULT_VALUE};
};

} // namespace

TEST(ReproduceRules, SharedAmountsAreSplitAmongTheOffspring)
{
    struct Case {
        const char* what;
        const char* rule;
        float offspring;
        bool shareMate;
        bool parentDies;
        float parentAfter, mateAfter, each;
        size_t living; // parents and offspring alive after the act
    };
    // With a fraction of 0.5 the parent keeps 5 of its 10 and gives 5, which is 2.5 for each of
    // two offspring. A sharing mate gives 2 of its 4, so each gets (5 + 2) / 2 = 3.5. Without
    // offspring the parent still drops to 5.
    const Case cases[] = {
        {"clone, two", "Clone", 2.0f, false, false, 5.0f, 4.0f, 2.5f, 4},
        {"sex, mate shares", "Reproduce Sexually", 2.0f, true, false, 5.0f, 2.0f, 3.5f, 4},
        {"sex, mate keeps", "Reproduce Sexually", 2.0f, false, false, 5.0f, 4.0f, 2.5f, 4},
        {"clone, none: the share is lost", "Clone", 0.0f, false, false, 5.0f, 4.0f, 0.0f, 2},
        {"clone, parent dies", "Clone", 2.0f, false, true, 5.0f, 4.0f, 2.5f, 3},
        {"sex, both parents die", "Reproduce Sexually", 2.0f, false, true, 5.0f, 4.0f, 2.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Burrow burrow;
        IndividualImp* parent = burrow.add(5.0f, 5.0f, 10.0f);
        // Also present in the clone cases, where it is a bystander that must keep its 4 and stay
        // alive. That is why a clone whose parent dies leaves three living and not two.
        IndividualImp* mate = burrow.add(6.0f, 5.0f, 4.0f);
        std::unique_ptr<BehaviorRuleMF> rule(BehaviorRuleMF::makeBehaviorRule(c.rule, nullptr));
        ASSERT_NE(rule, nullptr);
        burrow.focus(*rule, parent);
        setRole(*rule, "number of offspring", c.offspring, "float");
        setRole(*rule, "offspring distance", 1.0f, "float");
        setRole(*rule, "parent dies?", c.parentDies, "bool");
        setRole(*rule, "share traits", SpeciesTraitList{&burrow.vole, {&burrow.fat}}, "species trait vector");
        setRole(*rule, "share fractions", std::vector<double>{0.5}, "double vector");
        if (kelString(c.rule) == kelString("Reproduce Sexually")) {
            setRole(*rule, "mate", static_cast<Individual*>(mate), "individual");
            setRole(*rule, "share mate's traits?", c.shareMate, "bool");
        }
        rule->evaluate();
        // The outcome is false when the focal parent has died in the act, even though the
        // offspring were made.
        EXPECT_EQ(rule->getOutcome(), !c.parentDies);
        // Read for dead parents too: the share is taken before death and the individual stays
        // readable afterwards.
        EXPECT_FLOAT_EQ(parent->getQuantTraitValue(&burrow.fat), c.parentAfter);
        EXPECT_FLOAT_EQ(mate->getQuantTraitValue(&burrow.fat), c.mateAfter);
        const std::vector<IndividualImp*> living = burrow.living();
        EXPECT_EQ(living.size(), c.living);
        int children = 0;
        for (IndividualImp* one : living) {
            if (one == parent || one == mate)
                continue;
            ++children;
            EXPECT_FLOAT_EQ(one->getQuantTraitValue(&burrow.fat), c.each);
            // Offspring land exactly at the given distance from the parent, in whatever direction.
            EXPECT_NEAR(one->getPosition().distanceTo(5.0f, 5.0f), 1.0, 1e-5);
        }
        EXPECT_EQ(children, int(c.offspring));
        EXPECT_EQ(parent->isAlive(), !c.parentDies);
    }
}

TEST(ReproduceRules, FractionsOfACountAreRealisedByOneDraw)
{
    int extra = 0;
    for (int32_t seed = -1; seed >= -20; --seed) {
        kelTools::sRandomState = seed;
        const bool third = 0.3f > kelTools::randomFloat();
        kelTools::sRandomState = seed;
        // The whole part, 2, is certain; the remaining 0.3 adds one more when the draw is below
        // it. The same draw was made just before from the same seed to foretell the answer.
        const int count = realiseCount(2.3f);
        EXPECT_EQ(count, third ? 3 : 2);
        extra += third;
    }
    EXPECT_GT(extra, 0);
    EXPECT_LT(extra, 20);
    // Notes the first number this seed yields. If realiseCount used up a draw, the call after it
    // would return the second number instead.
    kelTools::sRandomState = -5;
    const float next = kelTools::randomFloat();
    kelTools::sRandomState = -5;
    EXPECT_EQ(realiseCount(4.0f), 4);
    EXPECT_EQ(kelTools::randomFloat(), next) << "a whole count draws nothing";
}

TEST(ReproduceRules, NoOffspringAtAPlaceAnAbsorbingBorderRefuses)
{
    // Every place 30 away from the middle lies beyond the landscape.
    Burrow burrow(EDGE_ABSORBING);
    IndividualImp* parent = burrow.add(5.0f, 5.0f, 10.0f);
    CloneRuleMF rule("Clone", nullptr);
    burrow.focus(rule, parent);
    setRole(rule, "number of offspring", 3.0f, "float");
    setRole(rule, "offspring distance", 30.0f, "float");
    rule.evaluate();
    // Losing every offspring at the border does not make the rule fail; only the parent remains.
    EXPECT_TRUE(rule.getOutcome());
    EXPECT_EQ(burrow.living(), std::vector<IndividualImp*>{parent});
}

TEST(EatFoodRule, FoodIsEatenInOrderWithinReachAndNotReplaced)
{
    struct Case {
        const char* what;
        float most;
        float reach;
        std::vector<bool> eaten; // of the food at 9, 1 and 2 away
    };
    // The limit is applied to the list first and the distance afterwards. With a limit of 1 only
    // the food 9 away is considered, and being out of reach it is not replaced by a nearer one.
    // With 2 the second entry is eaten, with 5 the list simply ends early. A reach of 1e37 works
    // as no limit.
    const Case cases[] = {
        {"one, the first out of reach", 1.0f, 3.0f, {false, false, false}},
        {"two, the first out of reach", 2.0f, 3.0f, {false, true, false}},
        {"all within reach", 5.0f, 3.0f, {false, true, true}},
        {"all, any distance", 3.0f, 1e37f, {true, true, true}},
        {"none", 0.0f, 1e37f, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Burrow burrow;
        IndividualImp* owl = burrow.add(0.5f, 0.5f, 0.0f);
        const std::vector<Individual*> food = {burrow.add(9.5f, 0.5f, 0.0f), burrow.add(1.5f, 0.5f, 0.0f),
                                               burrow.add(0.5f, 2.5f, 0.0f)};
        EatFoodRuleMF rule("Eat Food", nullptr);
        burrow.focus(rule, owl);
        setRole(rule, "food", food, "individual vector");
        setRole(rule, "maximum number to eat", c.most, "float");
        setRole(rule, "maximum food distance", c.reach, "float");
        rule.evaluate();
        EXPECT_TRUE(rule.getOutcome());
        EXPECT_TRUE(owl->isAlive());
        for (size_t i = 0; i < food.size(); ++i)
            EXPECT_EQ(!food[i]->isAlive(), c.eaten[i]) << i;
    }
}

TEST(EatFoodStoreFatRule, FatIsTheSumOfTheIntakeWindow)
{
    struct Case {
        const char* what;
        bool cumulative;
        std::vector<float> meals; // energy values, one meal a step; 0 for a step without food
        float fat;
    };
    // The window keeps the last three meals, so after 1, 2, 3, 4 it holds 2 + 3 + 4 = 9. Plain fat
    // is that sum alone, while cumulative fat adds the sum at each step: 1 + 3 + 6 + 9 = 19. A
    // step without food still adds the window, so 2 and then 0 gives 4.
    const Case cases[] = {
        {"window of three", false, {1, 2, 3, 4}, 9.0f},
        {"window not yet full", false, {1, 2}, 3.0f},
        {"cumulative, window full", true, {1, 2, 3, 4}, 1.0f + 3.0f + 6.0f + 9.0f},
        {"cumulative adds every window", true, {1, 2, 3}, 1.0f + 3.0f + 6.0f},
        {"cumulative without food", true, {2, 0}, 2.0f + 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Burrow burrow;
        QuantListTraitImp intake("Intake", 3, false);
        TestTrait fat("Stored", TRAIT_INIT_DEFAULT_VALUE);
        // Set before the owl is made, so it carries all three. The "Fat" trait stays in the list
        // because add writes to it.
        burrow.vole.traits = {&burrow.fat, &intake, &fat};
        IndividualImp* owl = burrow.add(0.5f, 0.5f, 0.0f);
        owl->setQuantTraitValue(&fat, 0.0f);
        // One rule serves all the meals of a case; the window builds up from one evaluate to the
        // next.
        EatFoodStoreFatRuleMF rule("Eat Food and Store Fat", nullptr);
        burrow.focus(rule, owl);
        setRole(rule, "fat storage trait", SpeciesTraitPair(&burrow.vole, &fat), "species trait");
        setRole(rule, "recent intake trait", SpeciesTraitPair(&burrow.vole, &intake), "species trait");
        setRole(rule, "fat is cumulative?", c.cumulative, "bool");
        for (float meal : c.meals) {
            // The food is itself a vole, so its energy is looked up under that species.
            std::map<Species*, float> values{{&burrow.vole, meal}};
            setRole(rule, "food energy value", values, "species number map");
            std::vector<Individual*> food;
            if (meal > 0.0f)
                food.push_back(burrow.add(0.5f, 1.0f, 0.0f));
            setRole(rule, "food", food, "individual vector");
            rule.evaluate();
        }
        EXPECT_FLOAT_EQ(owl->getQuantTraitValue(&fat), c.fat);
    }
}

// The eater's food species trait takes the name of the species it ate as its
// state, meal after meal: a name that is no state leaves the trait as it was,
// and a species renamed between meals counts by its new name.
TEST(EatFoodRule, TheFoodSpeciesTraitTakesTheNameOfTheSpeciesEaten)
{
    // Outlive the burrow, whose site holds their individuals and values.
    DiscreteTraitImp ate("Ate", nullptr, false, {"Vole", "Shrew", "Nothing"}, "Nothing");
    TraitedSpecies mole("Mole");
    TraitedSpecies shrew("Shrew");
    Burrow burrow;
    // Added before the owl is created, or the owl would have no value to set below.
    burrow.vole.traits.push_back(&ate);
    burrow.site.addSpecies(&mole);
    burrow.site.addSpecies(&shrew);
    IndividualImp* owl = burrow.add(0.5f, 0.5f, 0.0f);
    ASSERT_TRUE(owl->setDiscreteTraitValue(&ate, "Nothing"));
    EatFoodRuleMF rule("Eat Food", nullptr);
    burrow.focus(rule, owl);
    setRole(rule, "food species trait", SpeciesTraitPair(&burrow.vole, &ate), "species trait");

    struct Meal {
        TraitedSpecies* species;
        const char* renamedTo; // before the meal, or null
        const char* reads;
    };
    // The order matters, because names persist and each reading starts from the one before.
    // "Stoat" is no state, so "Vole" stays. By then the name "Shrew" is free, and the mole that
    // takes it counts as "Shrew". The vole in between resets the trait, so the last meal shows the
    // mole still counting by its new name without a further renaming.
    const Meal meals[] = {
        {&burrow.vole, nullptr, "Vole"},
        {&mole, nullptr, "Vole"}, // "Mole" is no state
        {&shrew, nullptr, "Shrew"},
        {&burrow.vole, nullptr, "Vole"},
        {&shrew, "Stoat", "Vole"},
        {&mole, "Shrew", "Shrew"},
        {&burrow.vole, nullptr, "Vole"},
        {&mole, nullptr, "Shrew"},
    };
    for (const Meal& meal : meals) {
        if (meal.renamedTo) {
            ASSERT_TRUE(meal.species->setName(meal.renamedTo));
        }
        SCOPED_TRACE(meal.species->getName().constData());
        Individual* food =
            burrow.site.createNewIndividual(meal.species, kelPosition(0.5f, 1.0f), GENDER_NONE, false);
        ASSERT_NE(food, nullptr);
        setRole(rule, "food", std::vector<Individual*>{food}, "individual vector");
        // The same rule object is used throughout, so a state remembered from a species' earlier
        // name would show up as a wrong reading here.
        rule.evaluate();
        EXPECT_FALSE(food->isAlive()) << "eaten";
        EXPECT_EQ(owl->getDiscreteTraitValue(&ate), kelString(meal.reads));
    }
}
