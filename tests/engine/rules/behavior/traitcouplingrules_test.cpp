/*
 * Covers rules whose result depends on several inputs at once: pairs of traits, a stage and a
 * chance, the individuals met, a position or the site. Each test fills the input traits of a fish
 * in a fresh pond, names the input and output traits through parameters, calls doRules and reads
 * the output back. Most cases are tables of hand-calculated rows. Chances are set to 0 or 1 so
 * that the draw cannot affect the result.
 */
#include "engine/rules/behavior/traitcouplingrules.h"

#include "engine/parameters/sitetraitparameter.h"
#include "tests/engine/rules/behavior/otherrules_fixture.h"
#include "tests/engine/support/getter_doubles.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace OtherRulesFixture;

namespace {

TEST(CorrelateTraits, SlopeBaseAndMixing)
{
    // "c" is the correlation, "r1" and "r2" are the raw values, and the last two are the values
    // expected in "Carbon" and "Nitrogen".
    struct Row {
        float c, r1, r2, expected1, expected2;
    };
    // Slopes 2, bases 1.
    const Row rows[] = {
        {0.0f, 3.0f, 5.0f, 7.0f, 11.0f},
        {1.0f, 3.0f, 5.0f, 9.0f, 9.0f},
        {-1.0f, 3.0f, 5.0f, -1.0f, 3.0f},
    };
    // At correlation 0 the raw values stay apart: 2 × 3 + 1 = 7 and 2 × 5 + 1 = 11. At 1 both use
    // the mean, 4, giving 9. At -1 they use half their difference, -1 and 1, giving -1 and 3.
    for (const Row& row : rows) {
        Pond pond;
        IndividualImp* fish = pond.addOne();
        fish->setQuantTraitValue(pond.trait("Energy"), row.r1);
        fish->setQuantTraitValue(pond.trait("Mass"), row.r2);
        auto rule = pond.make("Correlate Traits");
        setTrait(*rule, "Trait 1 raw", pond.fish(), pond.trait("Energy"));
        setTrait(*rule, "Trait 2 raw", pond.fish(), pond.trait("Mass"));
        setTrait(*rule, "Trait 1", pond.fish(), pond.trait("Carbon"));
        setTrait(*rule, "Trait 2", pond.fish(), pond.trait("Nitrogen"));
        setFloat(*rule, "Correlation coefficient", row.c);
        for (const char* name : {"Slope 1", "Slope 2"})
            setFloat(*rule, name, 2.0f);
        for (const char* name : {"Base 1", "Base 2"})
            setFloat(*rule, name, 1.0f);
        EXPECT_TRUE(rule->doRules(fish, pond.running()));
        EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Carbon")), row.expected1) << row.c;
        EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Nitrogen")), row.expected2) << row.c;
    }
    Pond pond;
    auto rule = pond.make("Correlate Traits");
    // With none of the four traits set there is nothing to read or write, and the rule answers
    // false although the fish is alive.
    EXPECT_FALSE(rule->doRules(pond.addOne(), pond.running())) << "unset traits stop the branch";
}

TEST(ProbabilisticChangeStage, ExactFromStageAndTheDraw)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    Trait* color = pond.trait("Color");
    auto rule = pond.make("Probabilistic Change Stage");
    setTrait(*rule, "Stage trait", pond.fish(), color);
    setText(*rule, "From stage", "Red");
    setText(*rule, "To stage", "blue");
    // With certainty as the chance, only the mismatch of "Red" and "red" can hold the change back.
    setFloat(*rule, "Probability of change", 1.0f);
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_EQ(fish->getDiscreteTraitValue(color), "red") << "case differs";
    setText(*rule, "From stage", "red");
    // The stage matches now, so this run tests the chance alone: 0 must not let any draw through.
    setFloat(*rule, "Probability of change", 0.0f);
    rule->doRules(fish, pond.running());
    EXPECT_EQ(fish->getDiscreteTraitValue(color), "red");
    setFloat(*rule, "Probability of change", 1.0f);
    rule->doRules(fish, pond.running());
    EXPECT_EQ(fish->getDiscreteTraitValue(color), "blue");
    // The site trait scales the chance: 0 stops every change.
    fish->setDiscreteTraitValue(color, "red");
    // "Level" is 0 in this pond, so the chance becomes 1 × 0 = 0 and the fish stays red despite a
    // probability of 1.
    SiteTraitPair pair(pond.site(), pond.siteTraitNamed("Level"));
    rule->getParameter("Site trait")->setValue(&pair, "site trait");
    rule->doRules(fish, pond.running());
    EXPECT_EQ(fish->getDiscreteTraitValue(color), "red");
}

TEST(SetEncounterRate, AMovingMeanOverTheListSize)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    // The rule uses the number of individuals this getter gives, not who they are.
    GetterDoubles::ListIndividualGetter met;
    auto rule = pond.make("Set Encounter Rate");
    kelStringVector errors;
    rule->setInfoGetter("Individual getter", &met, errors);
    EXPECT_TRUE(errors.empty());
    setTrait(*rule, "Encounters trait", pond.fish(), pond.trait("Meetings"));
    setTrait(*rule, "Encounter rate trait", pond.fish(), pond.trait("Mass"));
    std::vector<IndividualImp*> others;
    // Eight is the largest number met in the runs below, each of which takes the first n of these.
    for (int i = 0; i < 8; ++i)
        others.push_back(pond.addOne());
    for (int n : {4, 2, 6, 8}) {
        met.answer.assign(others.begin(), others.begin() + n);
        met.resetGetter();
        EXPECT_TRUE(rule->doRules(fish, pond.running()));
    }
    // The list holds three values, so the oldest, 4, has dropped out after the fourth run. The
    // rate is (2 + 6 + 8) / 3, not the mean of all four, which would be 5.
    EXPECT_EQ(fish->getQuantListTraitValue(pond.trait("Meetings")),
              (std::vector<float>{2.0f, 6.0f, 8.0f}));
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), 16.0f / 3.0f);
    GetterDoubles::ListPositionGetter places;
    // The vector is still empty from the successful binding, so the two messages below come from
    // these two calls alone.
    rule->setInfoGetter("Individual getter", &places, errors);
    rule->setInfoGetter("Finder", &met, errors);
    EXPECT_EQ(errors, (kelStringVector{
                          "Individual getter for encounter rate rule was not of correct type.",
                          "Unrecognized name 'Finder' for the info getter in a behavior rule"}));
}

TEST(SetBoundaryLayerVelocity, SpeedByDistanceFromTheBoundary)
{
    struct Row {
        float x, y, expected;
    };
    // Layer from x 2 to 8 around y 5, size 2; speeds 1 .. 3.
    const Row rows[] = {{1.0f, 5.0f, 3.0f}, {9.0f, 5.0f, 3.0f}, {4.0f, 5.0f, 1.0f},
                        {4.0f, 7.0f, 3.0f}, {4.0f, 6.0f, 2.0f}, {4.0f, 8.0f, 3.0f}};
    for (const Row& row : rows) {
        Pond pond;
        IndividualImp* fish = pond.addOne(row.x, row.y);
        auto rule = pond.make("Set Boundary Layer Velocity");
        setTrait(*rule, "Speed trait", pond.fish(), pond.trait("Mass"));
        setFloat(*rule, "Min X", 2.0f);
        setFloat(*rule, "Max X", 8.0f);
        setFloat(*rule, "Boundary Y", 5.0f);
        setFloat(*rule, "Boundary layer size", 2.0f);
        setFloat(*rule, "Minimum speed", 1.0f);
        setFloat(*rule, "Normal speed", 3.0f);
        EXPECT_TRUE(rule->doRules(fish, pond.running()));
        EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), row.expected)
            << row.x << "," << row.y;
    }
}

TEST(AcclimateTrait, TowardTheSiteWithinTheBoundaries)
{
    struct Row {
        float lower, upper, expected;
    };
    // h = (E − C) × r + A = (10 − 2) × 0.5 + 1 = 5.
    const Row rows[] = {{0.0f, 10.0f, 5.0f}, {0.0f, 4.0f, 4.0f}, {6.0f, 10.0f, 6.0f},
                        {8.0f, 3.0f, 3.0f}};
    for (const Row& row : rows) {
        Pond pond;
        // The environment value E, which the rule looks up on the site by the name "Level".
        pond.set("Level", 10.0f);
        IndividualImp* fish = pond.addOne();
        fish->setQuantTraitValue(pond.trait("Energy"), 2.0f);  // current
        fish->setQuantTraitValue(pond.trait("Mass"), 1.0f);    // acclimated part
        fish->setQuantTraitValue(pond.trait("Carbon"), 0.5f);  // genetic part
        auto rule = pond.make("Acclimate Trait");
        setTrait(*rule, "Current value trait", pond.fish(), pond.trait("Energy"));
        setTrait(*rule, "Acclimate trait", pond.fish(), pond.trait("Mass"));
        setTrait(*rule, "Genetic trait", pond.fish(), pond.trait("Carbon"));
        setText(*rule, "Environment trait name", "Level");
        setFloat(*rule, "Acclimation rate", 0.5f);
        setFloat(*rule, "Lower boundary", row.lower);
        setFloat(*rule, "Upper boundary", row.upper);
        EXPECT_TRUE(rule->doRules(fish, pond.running()));
        EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Mass")), row.expected);
        // The current value is rebuilt from its parts, genetic plus the new acclimated one. In the
        // first row that is 0.5 + 5 = 5.5, so the old value of 2 is replaced and not added to.
        EXPECT_FLOAT_EQ(fish->getQuantTraitValue(pond.trait("Energy")), 0.5f + row.expected);
    }
}

} // namespace
