/*
 * Checks when the salmon immigration rule brings fish in, how many come, and which stage, river,
 * genetic values and sex they get. Tests obtain the rule from the immigration factory, set its
 * parameters, call doImmigration with a step number of their own and then look at the fish at the
 * site. The model is not stepped, so the step is just an argument and can be repeated. Means and
 * sex counts come from random draws and are compared within tolerances.
 */
#include "engine/rules/salmon/salmonimmrule.h"

#include "engine/core/modelsiteimp.h"
#include "engine/parameters/sitenumbermapparameter.h"
#include "tests/engine/rules/behavior/family_world.h"
#include "tests/engine/rules/salmon/salmon_fixture.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace SalmonTests;

namespace {

// Extends the fixture with ways to make the rule and to read the fish at the site back.
struct ImmWorld : SalmonModel {
    // The caller owns the rule. A failed make gives null, so callers assert on it or check it.
    std::unique_ptr<ImmigrationRule> make()
    {
        std::unique_ptr<ImmigrationRule> rule(ImmigrationRule::makeImmigrationRule(
            "Salmon Immigration", "founders", &model, fish()));
        EXPECT_TRUE(rule);
        return rule;
    }
    // The rule for count fish, giving the "Stage" and "River" traits.
    std::unique_ptr<ImmigrationRule> founders(int count)
    {
        // Checked before the setters run, because they take the rule by reference. The null then
        // reaches the test, which asserts on it.
        std::unique_ptr<ImmigrationRule> rule = make();
        if (!rule)
            return rule;
        setInt(*rule, "Number of immigrants", count);
        setTraitParameter(*rule, "Stage trait", "Stage");
        setTraitParameter(*rule, "Birth river trait", "River");
        return rule;
    }
    // Builds a new list at each call; take it again after fish are added or deleted.
    std::vector<IndividualImp*> living()
    {
        std::vector<IndividualImp*> out;
        for (Individual* one : *running()->getIndividuals(fish()))
            out.push_back(static_cast<IndividualImp*>(one));
        return out;
    }
    double mean(const char* trait)
    {
        double sum = 0.0;
        const auto fishes = living();
        for (IndividualImp* one : fishes)
            sum += get(one, trait);
        // An empty site gives 0 and avoids a division by zero.
        return fishes.empty() ? 0.0 : sum / double(fishes.size());
    }
};

} // namespace

TEST(SalmonImmigration, TheFactoryMakesItWithItsParametersDeclaredOnce)
{
    ImmWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.make();
    ASSERT_TRUE(rule);
    // Compares the exact class of the object, which a cast to the base type would not show.
    EXPECT_EQ(typeid(*rule), typeid(SalmonImmRule));
    // Counts by name over the full parameter list, because a lookup by name returns a single
    // parameter and would hide a second "Timestep".
    int timesteps = 0;
    for (kelValue* parameter : rule->getAllParameters())
        timesteps += parameter->getName() == kelString("Timestep") ? 1 : 0;
    EXPECT_EQ(timesteps, 1);
    for (const char* name : {"Site timestep", "Number of immigrants", "Stage trait", "Stage",
                             "Birth river trait", "Multiple rivers"})
        EXPECT_TRUE(rule->getParameter(name)) << name;
}

TEST(SalmonImmigration, ArrivesOnlyAtTheRoundedStep)
{
    struct Case {
        float timestep;
        uint32_t arrives;
    };
    // 12.5 rounds up to 13 and 12.4 down to 12. Each case has a world of its own, so the count
    // starts at 0.
    for (const Case& c : {Case{12.5f, 13}, Case{12.4f, 12}, Case{0.0f, 0}}) {
        ImmWorld world;
        ASSERT_TRUE(world.loaded) << joined(world.errors);
        auto rule = world.make();
        ASSERT_TRUE(rule);
        setFloat(*rule, "Timestep", c.timestep);
        world.setInt(*rule, "Number of immigrants", 5);
        // Goes on past the arrival step: the count has to stay at 5, so the batch comes once and
        // not at each later step.
        for (uint32_t step = 0; step < 20; ++step) {
            rule->doImmigration(world.site(), step);
            EXPECT_EQ(world.count(), step < c.arrives ? 0u : 5u) << c.timestep << " at " << step;
        }
    }
}

TEST(SalmonImmigration, NoImmigrantsAddsNobody)
{
    ImmWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.make();
    ASSERT_TRUE(rule);
    // The number of immigrants is left as the factory set it, and step 0 then adds no fish.
    rule->doImmigration(world.site(), 0);
    EXPECT_EQ(world.count(), 0u);
}

TEST(SalmonImmigration, NewcomersGetStageRiverAndDrawnGeneticValues)
{
    ImmWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.founders(400);
    ASSERT_TRUE(rule);
    world.setText(*rule, "Stage", "Juvenile");
    // "Multiple rivers" is left off, so Len is drawn around its general mean 10, though the block
    // has no entry of Len for this site.
    rule->doImmigration(world.site(), 0);
    const auto fishes = world.living();
    ASSERT_EQ(fishes.size(), 400u);
    for (IndividualImp* one : fishes) {
        EXPECT_EQ(world.stage(one), kelString("Juvenile"));
        // The birth river is the name of the site the fish arrive at.
        EXPECT_EQ(world.stage(one, "River"), kelString("A"));
        const kelPosition at = one->getPosition();
        // Positions are drawn within the site's square, from 0 to 10 on both axes.
        EXPECT_TRUE(at.x >= 0.0f && at.x <= 10.0f && at.y >= 0.0f && at.y <= 10.0f);
    }
    // "Len": initial mean A 10, additive variance 4 * 0.25 = 1.
    EXPECT_NEAR(world.mean("Len_A"), 10.0, 0.3);
}

// Each batch takes the stage as last edited; a stage the trait does not have
// leaves the newcomers in the trait's default stage.
TEST(SalmonImmigration, EachBatchTakesTheStageAsEdited)
{
    ImmWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.founders(3);
    ASSERT_TRUE(rule);
    // "Smolt" is not a stage of the trait and the empty text names none, so both give Egg. The
    // "Adult" after "Smolt" shows that a failed match does not stick.
    const struct {
        const char* value;
        const char* stage;
    } batches[] = {{"Adult", "Adult"}, {"Juvenile", "Juvenile"}, {"Smolt", "Egg"},
                   {"Adult", "Adult"}, {"", "Egg"}};
    for (const auto& b : batches) {
        SCOPED_TRACE(b.value);
        // Clears out the batch before, so that the three fish found below are the new ones.
        world.running()->killAllIndividuals();
        world.running()->deleteDeadIndividuals();
        world.setText(*rule, "Stage", b.value);
        // Step 0 is used again for each batch; the rule goes by the step it is given and keeps no
        // note of having run.
        rule->doImmigration(world.site(), 0);
        const auto fishes = world.living();
        ASSERT_EQ(fishes.size(), 3u);
        for (IndividualImp* one : fishes) {
            EXPECT_EQ(world.stage(one), kelString(b.stage));
            EXPECT_EQ(world.stage(one, "River"), kelString("A"));
        }
    }
}

TEST(SalmonImmigration, MultipleRiversUseTheSiteStepAndTheSiteMeans)
{
    ImmWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.make();
    ASSERT_TRUE(rule);
    // Set to a step that must be ignored once "Multiple rivers" is on; the call at step 7 below
    // proves it.
    setFloat(*rule, "Timestep", 7.0f);
    world.setInt(*rule, "Number of immigrants", 300);
    world.setBool(*rule, "Multiple rivers", true);
    // No entry for site A: the fish arrive at step 0, not at "Timestep".
    rule->doImmigration(world.site(), 7);
    EXPECT_EQ(world.count(), 0u);
    rule->doImmigration(world.site(), 0);
    // Wt has no general mean, only an entry for site A, so a mean near 3 shows that the site
    // reached the draw.
    ASSERT_EQ(world.count(), 300u);
    // "Wt" has the initial site mean A 3 for site A.
    EXPECT_NEAR(world.mean("Wt_A"), 3.0, 0.3);

    auto* steps = dynamic_cast<SiteNumberMapParameter*>(rule->getParameter("Site timestep"));
    ASSERT_TRUE(steps);
    // Keyed by the model site. The entry 4.6 rounds to step 5, the same rounding as for
    // "Timestep".
    SiteNumberMapParameter::Map entries{{world.site(), 4.6f}};
    ASSERT_TRUE(steps->setValue(&entries, SiteNumberMapKind::typeName));
    EXPECT_EQ(static_cast<SalmonImmRule*>(rule.get())->arrivalStep(world.site()), 5);
}

TEST(SalmonImmigration, OneCoinPerFishPicksItsSex)
{
    // Uses another world because this test needs fish with a gender trait, which the salmon
    // fixture does not set up.
    FamilyWorld::World world(FamilyWorld::worldText("<GenderTrait>true</GenderTrait>"));
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    std::unique_ptr<ImmigrationRule> rule(ImmigrationRule::makeImmigrationRule(
        "Salmon Immigration", "founders", &world.model, world.fish()));
    ASSERT_TRUE(rule);
    const int n = 400;
    ASSERT_TRUE(rule->getParameter("Number of immigrants")->setValue(&n, "int"));
    // Set right before the immigration, so that building the world has no effect on the sexes
    // drawn.
    kelTools::sRandomState = -77;
    rule->doImmigration(world.site(), 0);
    int males = 0;
    for (Individual* one : *world.running()->getIndividuals(world.fish()))
        males += static_cast<IndividualImp*>(one)->getGender() == GENDER_MALE ? 1 : 0;
    EXPECT_EQ(world.count(), size_t(n));
    // For 400 fair coins the standard deviation is sqrt(400 * 0.25) = 10, so a tolerance of 40
    // around 200 is four deviations.
    EXPECT_NEAR(males, n / 2, 40);
}
