/*
 * Checks the rules that change one trait of an individual or of its site, by running each on a
 * fresh pond and comparing the trait with a value worked out by hand. The fish starts with
 * "Energy" 0.5 and "Mass" 2, and the expected numbers build on these. Parameters are set by name
 * before doRules is called, and a later call on the same fish continues from the value the earlier
 * one left. The result of doRules tells whether the individual goes on, so it turns false when the
 * fish dies.
 */
#include "engine/rules/behavior/traitchangerules.h"

#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "tests/engine/rules/behavior/otherrules_fixture.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantor;
using namespace OtherRulesFixture;

namespace {

// Death is decided on the energy held before the cost is taken. The first call starts from 0.5 and
// leaves -0.5 with the fish alive, and the second starts from -0.5 and kills it.
TEST(CostOfLiving, DiesOneCallAfterTheEnergyFellToZero)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    Trait* energy = pond.trait("Energy");
    auto rule = pond.make("Cost of Living");
    setFloat(*rule, "Cost of living per timestep", 1.0f);
    setBool(*rule, "Die at 0?", true);
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(energy), -0.5f);
    EXPECT_TRUE(fish->isAlive());
    EXPECT_FALSE(rule->doRules(fish, pond.running()));
    // The cost is taken in the fatal call as well: -0.5 - 1 = -1.5.
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(energy), -1.5f);
    EXPECT_FALSE(fish->isAlive());
}

TEST(CostOfLiving, WithoutDeathOrWithoutEnergyNobodyDies)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    auto rule = pond.make("Cost of Living");
    setFloat(*rule, "Cost of living per timestep", 2.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rule->doRules(fish, pond.running()));
    // Three calls at cost 2 give 0.5 - 6 = -5.5. Without "Die at 0?" the energy may go below zero
    // with no further effect.
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Energy")), -5.5f);
    EXPECT_TRUE(fish->isAlive());

    // "Frog" has no "Energy": no cost, no boost, no death.
    auto* frogSpecies = dynamic_cast<SpeciesImp*>(pond.frog());
    // The cast is unchecked and relies on the population creating IndividualImp objects.
    auto* frog = static_cast<IndividualImp*>(
        pond.running()->createIndividual(pond.frog(), kelPosition(2.0f, 2.0f), false));
    kelStringVector errors;
    // Made directly through the factory so that the rule belongs to "Frog", the species that lacks
    // the energy trait.
    std::unique_ptr<BehaviorRule> cost(
        BehaviorRule::makeBehaviorRule("Cost of Living", "c", &pond.model, frogSpecies, errors));
    std::unique_ptr<BehaviorRule> boost(
        BehaviorRule::makeBehaviorRule("Boost Energy", "b", &pond.model, frogSpecies, errors));
    setFloat(*cost, "Cost of living per timestep", 5.0f);
    setBool(*cost, "Die at 0?", true);
    setFloat(*boost, "Energy increase amount", 5.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(cost->doRules(frog, pond.running()));
        EXPECT_TRUE(boost->doRules(frog, pond.running()));
    }
    EXPECT_TRUE(frog->isAlive());
    // The frog's one checked trait is unchanged, so a missing "Energy" does not make the rules act
    // on "Mass" instead.
    EXPECT_FLOAT_EQ(frog->getQuantTraitValue(pond.frog()->getTrait("Mass")), 3.0f);
}

TEST(BoostEnergy, AddsTheAmount)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    auto rule = pond.make("Boost Energy");
    setFloat(*rule, "Energy increase amount", 2.25f);
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Energy")), 2.75f);
}

TEST(ConstantTraitChange, DrawsOnlyAboveTheVarianceThreshold)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    Trait* mass = pond.trait("Mass");
    auto rule = pond.make("Constant Trait Change");
    setTrait(*rule, "Trait", pond.fish(), mass);
    setFloat(*rule, "Constant", 1.5f);
    // This is the threshold itself, which still counts as no variance: the change is exactly the
    // constant, 2 + 1.5 = 3.5.
    setFloat(*rule, "Variance", 1e-7f);
    // The generator is seeded twice with the same number. The first pass records the first draw,
    // and the second lets the rule run from the same state.
    kelTools::sRandomState = -5;
    const float first = kelTools::randomFloat();
    kelTools::sRandomState = -5;
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(mass), 3.5f);
    // If the rule had drawn a number, this call would return the second of the sequence instead of
    // the first.
    EXPECT_FLOAT_EQ(kelTools::randomFloat(), first) << "no draw at the threshold";

    setFloat(*rule, "Variance", 0.5f);
    // The lambda puts the mass back to 0, so that each value is one change by itself and not the
    // sum of those before it.
    expectNormalValues(*rule, fish, pond.running(), mass, 1.5, 0.5,
                       [&] { fish->setQuantTraitValue(mass, 0.0f); });
}

TEST(ConstantTraitChange, OnlyAQuantitativeTraitOfTheIndividualsSpecies)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    auto rule = pond.make("Constant Trait Change");
    setFloat(*rule, "Constant", 1.0f);
    // The frog's trait has the same name as the fish's, so the rule must compare the species and
    // not just the trait name.
    setTrait(*rule, "Trait", pond.frog(), pond.frog()->getTrait("Mass"));
    rule->doRules(fish, pond.running());
    // "Color" belongs to the right species but is discrete, so adding a number to it has no
    // meaning and the rule leaves it alone.
    setTrait(*rule, "Trait", pond.fish(), pond.trait("Color"));
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), 2.0f);
    EXPECT_EQ(fish->getDiscreteTraitValue(pond.trait("Color")), "red");
}

TEST(ProportionalTraitChange, TheSitesEntryWinsOverTheCommonChange)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    Trait* mass = pond.trait("Mass");
    auto rule = pond.make("Proportional Trait Change");
    setTrait(*rule, "Trait", pond.fish(), mass);
    setFloat(*rule, "Proportional change", 0.5f);
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(mass), 3.0f);
    // The first run gave 2 × (1 + 0.5) = 3. The site's entry of -1 now gives 3 × (1 - 1) = 0,
    // where the common change would have given 4.5.
    SiteNumberMapParameter::Map entries = {{pond.site(), -1.0f}};
    // The value goes in as an untyped pointer with a text naming its type, so the two must agree.
    rule->getParameter("Site proportional change")->setValue(&entries, "site number map");
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(mass), 0.0f);
}

TEST(LimitTrait, ModeByTheFirstLetter)
{
    struct Row {
        const char* mode;
        float value, minimum, constant, expected;
    };
    // "A" raises a value below the constant, "B" lowers one above it and "R" keeps it between
    // minimum and constant. Case and later letters do not matter, and an empty mode acts like "B":
    // 3 is lowered to 2.
    const Row rows[] = {
        {"Above", 1.0f, 0.0f, 2.0f, 2.0f}, {"above", 3.0f, 0.0f, 2.0f, 3.0f},
        {"axe", 2.0f, 0.0f, 2.0f, 2.0f},   {"Below", 3.0f, 0.0f, 2.0f, 2.0f},
        {"b", 1.0f, 0.0f, 2.0f, 1.0f},     {"", 3.0f, 0.0f, 2.0f, 2.0f},
        {"Range", -1.0f, 0.0f, 2.0f, 0.0f}, {"r", 3.0f, 0.0f, 2.0f, 2.0f},
        {"R", 1.0f, 0.0f, 2.0f, 1.0f},
        // "Minimum" above "Constant": below the minimum is raised, above the
        // constant but not below the minimum is lowered.
        {"R", 1.0f, 5.0f, 2.0f, 5.0f},     {"R", 6.0f, 5.0f, 2.0f, 2.0f},
    };
    // A new pond for each row keeps the mass of one row from reaching the next.
    for (const Row& row : rows) {
        Pond pond;
        IndividualImp* fish = pond.addOne();
        Trait* mass = pond.trait("Mass");
        fish->setQuantTraitValue(mass, row.value);
        auto rule = pond.make("Limit Trait");
        setTrait(*rule, "Trait", pond.fish(), mass);
        setText(*rule, "Above or below?", row.mode);
        setFloat(*rule, "Minimum", row.minimum);
        setFloat(*rule, "Constant", row.constant);
        EXPECT_TRUE(rule->doRules(fish, pond.running()));
        EXPECT_FLOAT_EQ(fish->getQuantTraitValue(mass), row.expected)
            << "'" << row.mode << "' " << row.value;
    }
}

TEST(ChangeSiteTraitValue, ByTraitOrByName)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    auto rule = pond.make("Change Site Trait Value");
    setFloat(*rule, "Constant", 2.0f);
    // No site trait is set yet, so the rule finds its target by this name on the site.
    setText(*rule, "Trait name", "Other");
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(pond.value("Other"), 2.0f);
    // Once a site trait is set it wins over the name: "Level" changes although "Trait name" still
    // says "Other".
    SiteTraitPair pair(pond.site(), pond.siteTraitNamed("Level"));
    rule->getParameter("Trait")->setValue(&pair, "site trait");
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(pond.value("Level"), 2.0f);
    EXPECT_FLOAT_EQ(pond.value("Other"), 2.0f);
    // A name the site lacks changes nothing.
    SiteTraitPair none(nullptr, nullptr);
    // A pair of nulls unsets the trait, which makes the rule go by the name again.
    rule->getParameter("Trait")->setValue(&none, "site trait");
    setText(*rule, "Trait name", "Depth");
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(pond.value("Level"), 2.0f);
    EXPECT_FLOAT_EQ(pond.value("Other"), 2.0f);
}

} // namespace
