/*
 * Exercises the rules that write a value into a trait of an individual: from a slider, a random
 * draw, another trait, a site trait, a head count, a constant, a position or a distance. A test
 * places a fish in a Pond, makes the rule by name, points its trait parameters at a species and
 * trait, calls doRules and reads the trait back. Several tests run a rule repeatedly on the same
 * fish, so a later expected value builds on the result before it and the order of the steps
 * matters. The random tests share one global generator and must seed it before they compare draws.
 */
#include "engine/rules/behavior/settraitrules.h"

#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "tests/engine/rules/behavior/otherrules_fixture.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantor;
using namespace OtherRulesFixture;

namespace {

// Seeds the generator with nothing left over from an earlier normal draw.
void seed(int value)
{
    // A normal draw can leave a second value waiting, which the next normal draw would return
    // whatever the seed. Drawing once uses it up, and doing so before the state is set keeps this
    // extra draw from disturbing the new sequence.
    if (kelTools::isNormalSparePending())
        kelTools::randomGaussian(0.0f, 1.0f);
    kelTools::sRandomState = -value;
}

kelStringVector parameterNames(ParameterOwnerImp& owner)
{
    kelStringVector names;
    for (kelValue* parameter : owner.getParameters())
        names.push_back(parameter->getName());
    return names;
}

TEST(SharedTraitSetting, DeclaresTheSameParametersOnAnyOwner)
{
    // Both rules declare their parameters on one plain owner, with no rule object involved. The
    // names come back in order of declaration, and "Trait" appears once although both declare it.
    ParameterOwnerImp owner("population rule", nullptr);
    const SliderTraitParameters slider = SetSliderTraitBehRule::initParameters(owner);
    const DistributionTraitParameters drawn = SetTraitFromDistributionBehRule::initParameters(owner);
    // The second declaration finds "Trait" taken and leaves that member null.
    EXPECT_EQ(drawn.trait, nullptr);
    EXPECT_EQ(parameterNames(owner),
              (kelStringVector{"Trait", "Slider position", "Min trait value", "Max trait value",
                               "Distribution type", "Value 1", "Value 2"}));
    EXPECT_FLOAT_EQ(slider.position->getFloat(), 0.5f);
    EXPECT_FLOAT_EQ(slider.minimum->getFloat(), 0.0f);
    EXPECT_FLOAT_EQ(slider.maximum->getFloat(), 10.0f);
    EXPECT_EQ(drawn.distribution->getString(), "normal");
    EXPECT_FLOAT_EQ(drawn.value1->getFloat(), 0.0f);
    EXPECT_FLOAT_EQ(drawn.value2->getFloat(), 10.0f);
    // The slider position is held to at most 1, so 3 is stored as 1. Reading it through
    // slider.position also shows that the returned struct points at the owner's own parameter and
    // not at a copy.
    setFloat(owner, "Slider position", 3.0f);
    EXPECT_FLOAT_EQ(slider.position->getFloat(), 1.0f);
    // The test frees the parameters itself. The pointers in slider and drawn dangle from here on,
    // so this has to stay the last step.
    for (kelValue* parameter : owner.getParameters())
        delete parameter;
}

TEST(SetSliderTrait, SetsTheScaledSliderPosition)
{
    struct Row {
        float position, minimum, maximum, expected;
    };
    // The result is minimum + position × (maximum - minimum). A reversed range works too: 4 + 0.25
    // × (0 - 4) = 3. In the last row the rule computes 20, and the trait's own bounds bring it
    // down to 10.
    const Row rows[] = {
        {0.5f, 0.0f, 10.0f, 5.0f},
        {0.0f, 2.0f, 8.0f, 2.0f},
        {1.0f, 2.0f, 8.0f, 8.0f},
        {0.25f, 4.0f, 0.0f, 3.0f},
        {1.0f, 0.0f, 20.0f, 10.0f}, // "Size" is bounded to 0 .. 10
    };
    for (const Row& row : rows) {
        Pond pond;
        IndividualImp* fish = pond.addOne();
        auto rule = pond.make("Set Slider Trait");
        setTrait(*rule, "Trait", pond.fish(), pond.trait("Size"));
        setFloat(*rule, "Slider position", row.position);
        setFloat(*rule, "Min trait value", row.minimum);
        setFloat(*rule, "Max trait value", row.maximum);
        EXPECT_TRUE(rule->doRules(fish, pond.running()));
        EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Size")), row.expected)
            << row.position << " " << row.minimum << " " << row.maximum;
    }
}

TEST(SetSliderTrait, AnUnsetTraitChangesNothing)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    auto rule = pond.make("Set Slider Trait");
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    // The fish still has the Size it started with, 1.
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Size")), 1.0f);
}

TEST(SetTraitFromDistribution, EachTypeGivesItsValue)
{
    struct Row {
        const char* type;
        float value1, value2;
    };
    // Type names must match exactly: "Normal" and "poisson" are not recognised, and the trait then
    // simply gets Value 1, here 6 and 7. The mean of -1 for "normalpositive" makes negative draws
    // common, so the cut to 0 is really reached. Equal uniform limits give that one value, 4.
    const Row rows[] = {
        {"normal", 3.0f, 2.0f},   {"normalpositive", -1.0f, 2.0f}, {"uniform", 1.0f, 9.0f},
        {"uniform", 4.0f, 4.0f},  {"Normal", 6.0f, 2.0f},          {"poisson", 7.0f, 1.0f},
    };
    for (const Row& row : rows) {
        Pond pond;
        Trait* mass = pond.trait("Mass");
        auto rule = pond.make("Set Trait From Distribution");
        setTrait(*rule, "Trait", pond.fish(), mass);
        setText(*rule, "Distribution type", row.type);
        setFloat(*rule, "Value 1", row.value1);
        setFloat(*rule, "Value 2", row.value2);
        for (int s = 1; s <= 20; ++s) {
            // The fish is added before seeding, so nothing its creation might draw can shift the
            // sequence that follows.
            IndividualImp* fish = pond.addOne();
            seed(s);
            float expected = row.value1;
            const kelString type(row.type);
            if (type == "normal" || type == "normalpositive") {
                expected = kelTools::randomGaussian(row.value1, row.value2);
                if (type == "normalpositive" && expected < 0.0f)
                    expected = 0.0f;
            } else if (type == "uniform") {
                expected = row.value1 + kelTools::randomFloat() * (row.value2 - row.value1);
            }
            // Seeding again with the same number replays the draws used for the expected value.
            // The comparison holds only while the rule makes the same draws in the same order as
            // the code above, so an extra draw in the rule would break it.
            seed(s);
            EXPECT_TRUE(rule->doRules(fish, pond.running()));
            const float value = fish->getQuantTraitValue(mass);
            EXPECT_FLOAT_EQ(value, expected) << row.type << " seed " << s;
            if (type == "normalpositive") {
                EXPECT_GE(value, 0.0f);
            }
            if (type == "uniform") {
                EXPECT_GE(value, row.value1);
                EXPECT_LE(value, row.value2);
            }
        }
    }
}

// No distribution type is set, so the default "normal" applies. Value 2 must act as the standard
// deviation itself; taken as a variance, 0.5 would give a spread of about 0.71.
TEST(SetTraitFromDistribution, TheStandardDeviationIsValue2)
{
    Pond pond;
    Trait* mass = pond.trait("Mass");
    auto rule = pond.make("Set Trait From Distribution");
    setTrait(*rule, "Trait", pond.fish(), mass);
    setFloat(*rule, "Value 1", 5.0f);
    setFloat(*rule, "Value 2", 0.5f);
    seed(7);
    expectNormalValues(*rule, pond.addOne(), pond.running(), mass, 5.0, 0.5, [] {});
}

TEST(SetTraitFromDistribution, AnUnsetTraitDrawsNothing)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    auto rule = pond.make("Set Trait From Distribution");
    // The first number after seed 3 is noted and the generator seeded again. If the rule used up
    // even one number, the draw after doRules would be the second of the sequence and differ.
    seed(3);
    const float first = kelTools::randomFloat();
    seed(3);
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(kelTools::randomFloat(), first);
}

TEST(SetTraitFromOtherTrait, FunctionsByExactName)
{
    struct Row {
        const char* function;
        float x, y, p1, p2, expected;
    };
    // Here x is the independent trait Energy, y the dependent trait Mass, and the result replaces
    // y. Unknown names, including "linear" in lower case, leave y at 2; "Linear" gives 2 × 3 + 1 =
    // 7. "Subtract" is y - x and "Divide" is y / x, skipped when x is 0. "AddFraction" keeps the
    // sign of x: 2 - 0.75 = 1.25. The "Pos" forms add 1 to the fraction of a negative x: -1.75
    // gives 0.25, and the whole number -2 gives 1, hence 3.
    const Row rows[] = {
        {"function", 3.0f, 2.0f, 1.0f, 1.0f, 2.0f},
        {"linear", 3.0f, 2.0f, 2.0f, 1.0f, 2.0f},
        {"Linear", 3.0f, 2.0f, 2.0f, 1.0f, 7.0f},
        {"Add", 3.0f, 2.0f, 0.0f, 0.0f, 5.0f},
        {"Subtract", 3.0f, 2.0f, 0.0f, 0.0f, -1.0f},
        {"AddFraction", -1.75f, 2.0f, 0.0f, 0.0f, 1.25f},
        {"SubtractFraction", 1.75f, 2.0f, 0.0f, 0.0f, 1.25f},
        {"AddFractionPos", -1.75f, 2.0f, 0.0f, 0.0f, 2.25f},
        {"AddFractionPos", -0.25f, 2.0f, 0.0f, 0.0f, 2.75f},
        {"AddFractionPos", -2.0f, 2.0f, 0.0f, 0.0f, 3.0f},
        {"AddFractionPos", 1.75f, 2.0f, 0.0f, 0.0f, 2.75f},
        {"SubtractFractionPos", -1.75f, 2.0f, 0.0f, 0.0f, 1.75f},
        {"AddProportion", 4.0f, 2.0f, 2.5f, 0.0f, 4.0f},
        {"SubtractProportion", 4.0f, 2.0f, 2.5f, 0.0f, 0.0f},
        {"Divide", 0.0f, 2.0f, 0.0f, 0.0f, 2.0f},
        {"Divide", 4.0f, 2.0f, 0.0f, 0.0f, 0.5f},
        {"Equal", 4.5f, 2.0f, 0.0f, 0.0f, 4.5f},
    };
    for (const Row& row : rows) {
        Pond pond;
        IndividualImp* fish = pond.addOne();
        fish->setQuantTraitValue(pond.trait("Energy"), row.x);
        fish->setQuantTraitValue(pond.trait("Mass"), row.y);
        auto rule = pond.make("Set Trait From Other Trait");
        setTrait(*rule, "Dependent trait", pond.fish(), pond.trait("Mass"));
        setTrait(*rule, "Independent trait", pond.fish(), pond.trait("Energy"));
        setText(*rule, "Function", row.function);
        setFloat(*rule, "Parameter1", row.p1);
        setFloat(*rule, "Parameter2", row.p2);
        EXPECT_TRUE(rule->doRules(fish, pond.running()));
        EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), row.expected)
            << row.function << " x " << row.x;
    }
}

// The independent trait stays unset throughout, so the value has to come from the site. Mass
// starts at 2 and carries over between steps: 2 + 3 = 5, then 5 + 10 = 15.
TEST(SetTraitFromOtherTrait, IndependentValueFromSiteTraitsAndParameterTrait)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    pond.set("Level", 3.0f);
    auto rule = pond.make("Set Trait From Other Trait");
    setTrait(*rule, "Dependent trait", pond.fish(), pond.trait("Mass"));
    setText(*rule, "Function", "Add");
    // By name in the current site.
    setText(*rule, "Independent site trait name", "Level");
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), 5.0f);
    // A name the site lacks reads as missing: nothing changes.
    setText(*rule, "Independent site trait name", "Depth");
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), 5.0f);
    // A site-trait parameter wins over the name.
    pond.set("Other", 10.0f);
    // The name parameter still holds "Depth", which the site lacks. Only the pair can supply the
    // 10 that is added next.
    SiteTraitPair pair(pond.site(), pond.siteTraitNamed("Other"));
    rule->getParameter("Independent site trait")->setValue(&pair, "site trait");
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), 15.0f);
    // "Parameter1 trait" replaces "Parameter1".
    setText(*rule, "Function", "Linear");
    // Energy is 0.5 here, so the slope is 0.5 and the result 0.5 × 10 = 5. Had the 100 been used,
    // it would be 1000.
    setTrait(*rule, "Parameter1 trait", pond.fish(), pond.trait("Energy"));
    setFloat(*rule, "Parameter1", 100.0f);
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), 0.5f * 10.0f);
}

TEST(SetTraitFromPopulation, CountsTheSpeciesInTheSite)
{
    Pond pond;
    pond.addFish(11);
    IndividualImp* fish = pond.addOne();
    auto rule = pond.make("Set Trait from Population Density");
    setTrait(*rule, "Dependent trait", pond.fish(), pond.trait("Mass"));
    // The count is 11 + 1 = 12, so the fish itself is included: 0.5 × 12 + 1 = 7. Until a species
    // is set, Mass keeps its starting value of 2.
    setText(*rule, "Function", "Linear");
    setFloat(*rule, "Parameter1", 0.5f);
    setFloat(*rule, "Parameter2", 1.0f);
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), 2.0f) << "no species set";
    RulesFixture::setSpecies(*rule, "Species for independent variable", pond.fish());
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), 7.0f);
    // Not a function of this rule.
    setText(*rule, "Function", "AddFractionPos");
    // "AddFractionPos" works in the rule for other traits but is unknown to this one, so Mass
    // stays at 7. "Subtract" then gives 7 - 12 = -5.
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), 7.0f);
    setText(*rule, "Function", "Subtract");
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), -5.0f);
}

TEST(SetTraitRules, RatioDiscreteQuantitativeAndPosition)
{
    Pond pond;
    IndividualImp* fish = pond.addOne(3.0f, 4.0f);
    Trait* mass = pond.trait("Mass");
    Trait* energy = pond.trait("Energy");
    fish->setQuantTraitValue(energy, 10.0f);

    auto ratio = pond.make("Set Trait Ratio");
    setTrait(*ratio, "Reference trait", pond.fish(), energy);
    setTrait(*ratio, "Dependent trait", pond.fish(), mass);
    // The dependent trait becomes reference / ratio. A ratio of 0 leaves it at 2 instead of
    // dividing by zero, and a ratio of 4 gives 10 / 4 = 2.5.
    setFloat(*ratio, "Ratio", 0.0f);
    EXPECT_TRUE(ratio->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(mass), 2.0f);
    setFloat(*ratio, "Ratio", 4.0f);
    ratio->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(mass), 2.5f);

    auto discrete = pond.make("Set Discrete Trait To");
    setTrait(*discrete, "Trait", pond.fish(), pond.trait("Color"));
    // The trait does not take "green" and keeps "red", yet doRules returns true; a rejected value
    // can be noticed only by reading the trait back.
    setText(*discrete, "Value", "green");
    EXPECT_TRUE(discrete->doRules(fish, pond.running()));
    EXPECT_EQ(fish->getDiscreteTraitValue(pond.trait("Color")), "red");
    setText(*discrete, "Value", "blue");
    discrete->doRules(fish, pond.running());
    EXPECT_EQ(fish->getDiscreteTraitValue(pond.trait("Color")), "blue");

    auto quantitative = pond.make("Set Quantitative Trait To");
    setTrait(*quantitative, "Trait", pond.fish(), mass);
    // Mass accepts a negative value, unlike Size, which is bounded to 0 .. 10.
    setFloat(*quantitative, "Value", -4.0f);
    EXPECT_TRUE(quantitative->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(mass), -4.0f);

    auto position = pond.make("Set Position Trait");
    setTrait(*position, "X position trait", pond.fish(), mass);
    // The Y trait belongs to another species, the frog, so the rule skips it but still writes X.
    // Mass must come out as 3, the fish's x; matching the trait by its name alone would let y
    // overwrite it with 4.
    setTrait(*position, "Y position trait", pond.frog(), pond.frog()->getTrait("Mass"));
    EXPECT_TRUE(position->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(mass), 3.0f);
    setTrait(*position, "Y position trait", pond.fish(), energy);
    position->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(energy), 4.0f);

    auto point = pond.make("Set Position Trait To");
    setTrait(*point, "Position trait", pond.fish(), pond.trait("Spot"));
    // The point comes from the two parameters and has nothing to do with where the fish stands,
    // (3, 4).
    setFloat(*point, "X value", 7.0f);
    setFloat(*point, "Y value", 8.0f);
    EXPECT_TRUE(point->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(fish->getPositionTraitValue(pond.trait("Spot")).x, 7.0f);
    EXPECT_FLOAT_EQ(fish->getPositionTraitValue(pond.trait("Spot")).y, 8.0f);
}

TEST(CalculateIndividualDistance, FromAPointOrTheFirstListedIndividual)
{
    Pond pond;
    IndividualImp* fish = pond.addOne(1.0f, 1.0f);
    IndividualImp* friendFish = pond.addOne(7.0f, 9.0f);
    Trait* mass = pond.trait("Mass");
    auto rule = pond.make("Calculate Individual Distance");
    setTrait(*rule, "Distance trait", pond.fish(), mass);
    setTrait(*rule, "Reference trait", pond.fish(), pond.trait("Friends"));
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(mass), 2.0f) << "an empty list changes nothing";
    // From (1, 1) to (7, 9) the offsets are 6 and 8, so the distance is 10. The point (4, 5) used
    // further down gives offsets 3 and 4, so 5.
    fish->setIndividualTraitValue(pond.trait("Friends"), {friendFish});
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(mass), 10.0f);
    fish->setPositionTraitValue(pond.trait("Spot"), kelPosition(4.0f, 5.0f));
    setTrait(*rule, "Reference trait", pond.fish(), pond.trait("Spot"));
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(mass), 5.0f);
    setTrait(*rule, "Reference trait", pond.fish(), pond.trait("Energy"));
    // Energy holds neither a position nor individuals, so the rule has nothing to measure to. Mass
    // is first moved off the earlier result of 5, so that a distance written again by mistake
    // would show.
    fish->setQuantTraitValue(mass, 1.0f);
    rule->doRules(fish, pond.running());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(mass), 1.0f);
}

} // namespace
