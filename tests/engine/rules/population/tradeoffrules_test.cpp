/*
 * Tests the rules in which a clone's clutch is traded against maturity, and three simpler ones
 * that set a trait from a slider, match the population to a site trait or shift its size by a
 * random amount. The helpers write typed values into parameters by name, and addWith creates fish
 * with one trait set. The clone rules depend on the time step of the running model, so their tests
 * set it before the run.
 */
#include "engine/rules/population/tradeoffrules.h"

#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "tests/engine/rules/rules_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace {

using namespace Vantor;
using namespace RulesFixture;

// "Fish" with an "Age", a "Maturity", an "Energy" and a discrete "Stage".
std::string lifeHistory()
{
    // addWith sets a single trait, so the others keep these starting values: a fish given only an
    // Age matures at 4 and starts in the stage "egg".
    return quantTrait("Age", 0) + quantTrait("Maturity", 4) + quantTrait("Energy", 0) +
           discreteTrait("Stage", {"egg", "juv", "adult"});
}

void setInt(ParameterOwnerImp& owner, const char* name, int value)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, "int");
}

void setBoolTradeoffrules(ParameterOwnerImp& owner, const char* name, bool value)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, "bool");
}

void setTextTradeoffrules(ParameterOwnerImp& owner, const char* name, kelString value)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, "string");
}

void setTrait(ParameterOwnerImp& owner, const char* name, Species* species, const char* trait)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    const SpeciesTraitPair pair(species, species->getTrait(trait));
    owner.getParameter(name)->setValue(&pair, "species trait");
}

void setSiteTrait(ParameterOwnerImp& owner, const char* name, ModelSite* site, Trait* trait)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    const SiteTraitPair pair(site, trait);
    owner.getParameter(name)->setValue(&pair, "site trait");
}

PopulationRule::IndividualVector listOfTradeoffrules(TextModel& m)
{
    return {m.running()->getIndividuals(m.fish())->begin(),
            m.running()->getIndividuals(m.fish())->end()};
}

// n fish whose quantitative trait is value.
void addWith(TextModel& m, int n, const char* trait, float value)
{
    Trait* t = m.fish()->getTrait(trait);
    for (int i = 0; i < n; ++i)
        static_cast<IndividualImp*>(
            m.running()->createIndividual(m.fish(), kelPosition(5.0f, 5.0f), false))
            ->setQuantTraitValue(t, value);
}

void runTradeoffrules(TextModel& m, PopulationRule& rule)
{
    PopulationRule::IndividualVector list = listOfTradeoffrules(m);
    rule.doRule(list, m.running());
}

} // namespace

TEST(TradeOffRules, FactoryBuildsEachRule)
{
    TextModel m(modelText(""));
    expectFactoryBuilds<PopulationRule>(m, {
        {TradeOffClonePopRule::kName, &typeid(TradeOffClonePopRule)},
        {DoubleTradeOffClonePopRule::kName, &typeid(DoubleTradeOffClonePopRule)},
        {SetSliderTraitPopRule::kName, &typeid(SetSliderTraitPopRule)},
        {SetPopulationSizeBySiteTraitPopRule::kName, &typeid(SetPopulationSizeBySiteTraitPopRule)},
        {PopulationWigglePopRule::kName, &typeid(PopulationWigglePopRule)},
    });
}

// The timer fires at the first step and then every period: 5, 8, 11. A period of 0 means once, at
// the first step only. Steps before the first need their own test, because t is unsigned: 4 - 5
// would wrap to 4294967295, which 3 divides, and a bare remainder test would fire.
TEST(TradeOffRules, CloneTimerFiresFromTheFirstStepEveryPeriod)
{
    struct Case {
        uint32_t t;
        int first;
        int period;
        bool fires;
    };
    const Case cases[] = {{5, 5, 3, true},  {8, 5, 3, true},  {11, 5, 3, true}, {6, 5, 3, false},
                          {4, 5, 3, false}, {7, 5, 0, false}, {5, 5, 0, true},  {0, 0, 1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(cloneTimerFires(c.t, c.first, c.period), c.fires) << c.t << " " << c.period;

    TextModel m(modelText("", lifeHistory()));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    TradeOffClonePopRule rule("r", "r", &m.model, m.fish());
    setTrait(rule, "Age at maturity trait", m.fish(), "Maturity");
    setInt(rule, "First clone timestep", 5);
    setInt(rule, "Clone period (timesteps)", 3);
    addWith(m, 4, "Age", 6.0f);
    addWith(m, 3, "Age", 2.0f); // not yet mature
    m.running()->setTimestep(6);
    runTradeoffrules(m, rule);
    EXPECT_EQ(m.count(), 7u) << "not a clone step";
    // 8 is 5 + 3, so the timer fires. The four fish of Age 6 are past their maturity of 4 and make
    // one clone each, while the three of Age 2 make none: 7 + 4 = 11.
    m.running()->setTimestep(8);
    runTradeoffrules(m, rule);
    EXPECT_EQ(m.count(), 11u) << "each mature fish clones a clutch of 1";
}

// A clutch of 2.25 means 2 clones and a third with probability 0.25. Over 400 parents the standard
// deviation of the mean is about 0.02, so 0.08 leaves ample room. A fish whose Age equals its
// maturity of 4 already counts as mature.
TEST(TradeOffRules, ClutchIsRoundedProbabilisticallyAndNoneBelowZero)
{
    TextModel m(modelText("", lifeHistory()));
    kelTools::sRandomState = -21;
    TradeOffClonePopRule rule("r", "r", &m.model, m.fish());
    setTrait(rule, "Age at maturity trait", m.fish(), "Maturity");
    m.running()->setTimestep(1);
    // Clutch 0.25 x 4 + 1.25 = 2.25.
    setFloat(rule, "Slope", 0.25f);
    setFloat(rule, "Minimum clutch size", 1.25f);
    addWith(m, 400, "Age", 4.0f);
    runTradeoffrules(m, rule);
    const double perParent = double(m.count() - 400) / 400.0;
    EXPECT_NEAR(perParent, 2.25, 0.08);

    TextModel none(modelText("", lifeHistory()));
    TradeOffClonePopRule negative("r", "r", &none.model, none.fish());
    setTrait(negative, "Age at maturity trait", none.fish(), "Maturity");
    setFloat(negative, "Slope", -1.0f);
    setFloat(negative, "Minimum clutch size", 0.0f);
    addWith(none, 5, "Age", 9.0f);
    none.running()->setTimestep(1);
    // Saved after the fish are created, so that the later comparison covers the draws of the rule
    // alone.
    const auto state = kelTools::sRandomState;
    runTradeoffrules(none, negative);
    EXPECT_EQ(none.count(), 5u);
    EXPECT_EQ(kelTools::sRandomState, state) << "a clutch below zero takes no draw";
}

// The fish of Age 12 has passed the maturity age of 10 and makes 2 clones; the one of Age 3 has
// not and makes none, so 2 become 4. The parent holds an energy of 10, and each offspring gets 10
// / 2 = 5.
TEST(TradeOffRules, DoubleTradeOffSetsStagesAndEnergies)
{
    struct Case {
        const char* stageTrait;
        // False where the stage trait names the quantitative "Energy": no stage can be written
        // there, and all fish must stay "egg".
        bool stageWritten;
    };
    const Case cases[] = {{"Stage", true}, {"Energy", false}};
    for (const Case& c : cases) {
        TextModel m(modelText("", lifeHistory()));
        DoubleTradeOffClonePopRule rule("r", "r", &m.model, m.fish());
        // A = Z = 10 (slider 1), C = 2, energy per offspring 5.
        setFloat(rule, "Maturity-size slider", 1.0f);
        setFloat(rule, "Minimum clutch size", 2.0f);
        setFloat(rule, "Maximum clutch size", 2.0f);
        setTrait(rule, "Reproductive energy trait", m.fish(), "Energy");
        setTrait(rule, "Stage trait", m.fish(), c.stageTrait);
        setTextTradeoffrules(rule, "Juvenile stage", "juv");
        setTextTradeoffrules(rule, "Adult stage", "adult");
        addWith(m, 1, "Age", 12.0f);
        addWith(m, 1, "Age", 3.0f);
        m.running()->setTimestep(1);
        runTradeoffrules(m, rule);
        ASSERT_EQ(m.count(), 4u);
        Trait* stage = m.fish()->getTrait("Stage");
        Trait* energy = m.fish()->getTrait("Energy");
        const PopulationRule::IndividualVector all = listOfTradeoffrules(m);
        // Relies on the site keeping the order of creation, with clones added after the fish that
        // were there.
        const char* stages[] = {"adult", "juv", "juv", "juv"}; // parent, immature, two clones
        const float energies[] = {10.0f, 5.0f, 5.0f, 5.0f};
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i]->getDiscreteTraitValue(stage),
                      kelString(c.stageWritten ? stages[i] : "egg"))
                << i;
            if (c.stageWritten) {
                EXPECT_FLOAT_EQ(all[i]->getQuantTraitValue(energy), energies[i]) << i;
            }
        }
    }
}

// Each call sets the stage text the rule holds at that call; a text that is
// no state leaves the stage as it was.
TEST(TradeOffRules, DoubleTradeOffStageFollowsEditsOfItsTexts)
{
    // One fish goes through the calls in order, and a call with an unknown text expects the stage
    // left by the call before: "larva" is no state, so the fish stays "juv". The flag picks which
    // text is used, so an unknown juvenile text does not stop the adult one from being set.
    struct Call {
        const char* juvenileText;
        const char* adultText;
        bool juvenile;
        const char* after;
    };
    const Call calls[] = {
        {"juv", "adult", true, "juv"},   {"juv", "adult", false, "adult"},
        {"egg", "adult", true, "egg"},   {"egg", "juv", false, "juv"},
        {"larva", "juv", true, "juv"},   {"larva", "", false, "juv"},
        {"larva", "adult", false, "adult"},
    };
    TextModel m(modelText("", lifeHistory()));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    DoubleTradeOffClonePopRule rule("r", "r", &m.model, m.fish());
    setTrait(rule, "Stage trait", m.fish(), "Stage");
    addWith(m, 1, "Age", 0.0f);
    IndividualImp* fish = listOfTradeoffrules(m).front();
    Trait* stage = m.fish()->getTrait("Stage");
    for (const Call& c : calls) {
        setTextTradeoffrules(rule, "Juvenile stage", c.juvenileText);
        setTextTradeoffrules(rule, "Adult stage", c.adultText);
        rule.setStage(fish, c.juvenile);
        EXPECT_EQ(fish->getDiscreteTraitValue(stage), kelString(c.after))
            << c.juvenileText << " / " << c.adultText << " " << c.juvenile;
    }
}

// The slider runs linearly from minimum to maximum: 2 + 0.25 x (6 - 2) = 3. The third fish is
// taken off the list and keeps its size of 1.
TEST(TradeOffRules, SliderTraitSetsEveryListedIndividual)
{
    TextModel m(modelText(""));
    m.addFish(3);
    SetSliderTraitPopRule rule("r", "r", &m.model, m.fish());
    setTrait(rule, "Trait", m.fish(), "Size");
    setFloat(rule, "Slider position", 0.25f);
    setFloat(rule, "Min trait value", 2.0f);
    setFloat(rule, "Max trait value", 6.0f);
    PopulationRule::IndividualVector two = listOfTradeoffrules(m);
    two.pop_back();
    rule.doRule(two, m.running());
    const PopulationRule::IndividualVector all = listOfTradeoffrules(m);
    Trait* size = m.fish()->getTrait("Size");
    EXPECT_FLOAT_EQ(all[0]->getQuantTraitValue(size), 3.0f);
    EXPECT_FLOAT_EQ(all[1]->getQuantTraitValue(size), 3.0f);
    EXPECT_FLOAT_EQ(all[2]->getQuantTraitValue(size), 1.0f) << "not in the list";
}

// The wanted size is cut to a whole number, so 12.9 gives 12. An absent species stays absent even
// when 12 are wanted, and a negative size is ignored, which leaves the 10 fish alone instead of
// killing them.
TEST(TradeOffRules, PopulationSizeFollowsTheNamedSiteTrait)
{
    struct Case {
        int start;
        float wanted;
        bool cloning;
        size_t end;
    };
    const Case cases[] = {{10, 12.9f, false, 12}, {10, 12.9f, true, 12}, {10, 7.0f, false, 7},
                          {0, 12.0f, false, 0},   {10, -3.0f, false, 10}};
    for (const Case& c : cases) {
        TextModel m(modelText(""));
        kelTools::sRandomState = -4;
        m.addFish(c.start);
        m.set("Other", c.wanted);
        SetPopulationSizeBySiteTraitPopRule rule("r", "r", &m.model, m.fish());
        setSiteTrait(rule, "Population size site trait", m.site(), m.siteTraitNamed("Other"));
        setBoolTradeoffrules(rule, "Use cloning", c.cloning);
        PopulationRule::IndividualVector list = listOfTradeoffrules(m);
        rule.doRule(list, m.running());
        EXPECT_EQ(m.count(), c.end) << c.start << " to " << c.wanted;
        // Newborns are not added to the list: growing from 10 to 12 leaves it at 10, while
        // shrinking to 7 cuts it to 7. The smaller of start and end covers both.
        EXPECT_EQ(list.size(), std::min(size_t(c.start), c.end)) << "killed ones leave the list";
    }
}

// Only the mean is set, and the change must equal it exactly: 5 + 2 = 7. With a mean of -3 and a
// minimum of 3, 5 - 3 = 2 is raised to 3. A population already below the minimum is not touched: 5
// fish with a minimum of 6 stay 5, although 7 would satisfy it. With no fish at the start there is
// no growth either.
TEST(TradeOffRules, WiggleNeverGoesBelowTheMinimum)
{
    struct Case {
        float mean;
        int minimum;
        bool cloning;
        int start;
        size_t end;
    };
    const Case cases[] = {{-3.0f, 5, false, 5, 5}, {-3.0f, 3, false, 5, 3}, {0.0f, 0, false, 5, 5},
                          {2.0f, 0, false, 5, 7},  {2.0f, 0, true, 5, 7},   {2.0f, 0, true, 0, 0},
                          {2.0f, 6, false, 5, 5}};
    for (const Case& c : cases) {
        TextModel m(modelText(""));
        m.addFish(c.start);
        PopulationWigglePopRule rule("r", "r", &m.model, m.fish());
        setFloat(rule, "Mean", c.mean);
        setInt(rule, "Minimum population size", c.minimum);
        setBoolTradeoffrules(rule, "Use cloning", c.cloning);
        runTradeoffrules(m, rule);
        EXPECT_EQ(m.count(), c.end) << c.mean << " min " << c.minimum;
    }
}
