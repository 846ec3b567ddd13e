/*
 * Checks site rules that kill fish, turn seasons, rescale velocities and redistribute target
 * densities. Each test loads a RuleModel from XML text, adds fish or sets traits where the rule
 * needs them, runs doRule and inspects the population, the traits or the rule's own parameters.
 * Random outcomes are avoided with rates of 0 or 1, or reduced to facts that hold for any draw,
 * such as a sum. Several rules keep their progress in a site trait, so repeated calls build on
 * each other.
 */
#include "engine/rules/site/disturbancesiterules.h"

#include "tests/engine/rules/site/site_rule_test_support.h"
#include "engine/parameters/floatparameter.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace SiteRuleTests;

const std::string kFishAffected =
    "<Parameter><ParameterName>Species affected</ParameterName>"
    "<ParameterValue>Fish</ParameterValue></Parameter>";

// The unequal, opposite-signed components show whether x and y are both scaled and keep their
// signs.
const std::string kVelocity =
    "<Trait><TraitName>Velocity</TraitName><PositionTrait><DefaultValue><X>2</X><Y>-4</Y>"
    "</DefaultValue></PositionTrait></Trait>";

TEST(DisturbanceSiteRule, FrequencyAndDeathRate)
{
    struct Case {
        const char* frequency;
        const char* deathRate;
        size_t survivors;
    };
    // Both the frequency and the death rate must be above 0 for fish to die; values of exactly 0
    // and 1 make the survivors exact.
    for (const Case& c : std::vector<Case>{{"1", "1", 0}, {"0", "1", 20}, {"1", "0", 20}}) {
        RuleModel m(siteRule("Disturbance", parameter("Disturbance frequency", c.frequency) +
                                                parameter("Death rate", c.deathRate) +
                                                kFishAffected));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        m.addFish(20);
        m.rule()->doRule(0);
        EXPECT_EQ(m.count(), c.survivors) << c.frequency << c.deathRate;
    }
}

TEST(PeriodicDisturbanceSiteRule, FromTheFirstStepEveryPeriod)
{
    RuleModel m(siteRule("Periodic Disturbance",
                         parameter("First disturbance timestep", "10") +
                             parameter("Disturbance period", "5") +
                             parameter("Minimum death rate", "1") +
                             parameter("Maximum death rate", "1") + kFishAffected));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    std::vector<uint32_t> disturbed;
    for (uint32_t t = 0; t < 26; ++t) {
        // One fish is added before every step so that each disturbance has something to kill. With
        // both death rates at 1, a count of 0 marks a disturbed step, and fish pile up in between.
        m.addFish(1);
        m.rule()->doRule(t);
        if (m.count() == 0)
            disturbed.push_back(t);
    }
    EXPECT_EQ(disturbed, (std::vector<uint32_t>{10, 15, 20, 25}));
}

TEST(PeriodicDisturbanceSiteRule, MaximumBelowMinimumKillsNobodyButStillSeeds)
{
    RuleModel m(siteRule("Periodic Disturbance",
                         parameter("Minimum death rate", "0.9") +
                             parameter("Maximum death rate", "0.1") + kFishAffected +
                             "<Parameter><ParameterName>Disturbance indicator species"
                             "</ParameterName><ParameterValue>Fish</ParameterValue></Parameter>" +
                             parameter("Broadcast message?", "true")));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    m.addFish(5);
    m.rule()->doRule(0);
    // The inverted range of 0.9 to 0.1 kills none of the five, yet the disturbance still takes
    // place and adds one fish of the indicator species: 5 + 1 = 6.
    EXPECT_EQ(m.count(), 6u);
}

TEST(SeasonalProgressionSiteRule, ElapsedCountsAndSeasonsCycle)
{
    RuleModel m(discreteTrait("Season", {"Summer", "Winter"}) +
                siteRule("Seasonal Progression",
                         siteTraitParameter("Season trait", "Season") +
                             parameter("Timesteps per season", "3") +
                             siteTraitParameter("Elapsed time in season trait", "Level") +
                             "<Parameter><ParameterName>Season order</ParameterName>"
                             "<ParameterValue>Summer</ParameterValue>"
                             "<ParameterValue>Winter</ParameterValue></Parameter>"));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    // The count of elapsed steps lives in this trait, so the test starts one step into the summer.
    m.set("Level", 1);
    struct Step {
        float elapsed;
        const char* season;
    };
    // When the count has reached 3, the next step moves to the following season and restarts at 1,
    // not 0. After the last season in the order the first one returns.
    const std::vector<Step> steps{{2, "Summer"}, {3, "Summer"}, {1, "Winter"},
                                  {2, "Winter"}, {3, "Winter"}, {1, "Summer"}};
    for (const Step& s : steps) {
        // The same timestep is passed each time: progress comes from the elapsed trait and not
        // from the argument.
        m.rule()->doRule(0);
        EXPECT_EQ(m.value("Level"), s.elapsed);
        EXPECT_EQ(m.state("Season"), kelString(s.season));
    }
}

TEST(SetSpeedFactorSiteRule, RescalesOnceAndNeverFromZero)
{
    struct Case {
        float stored;
        float factor;
        kelPosition after;
    };
    const std::vector<Case> cases{
        {1, 2, kelPosition(4, -8)},
        {2, 2, kelPosition(2, -4)},
        {0, 2, kelPosition(2, -4)}, // nothing to divide by: the velocities stay
    };
    for (const Case& c : cases) {
        RuleModel m(siteRule("Set Speed Factor",
                             parameter("Speed factor", std::to_string(c.factor)) +
                                 siteTraitParameter("Speed factor site trait", "Level") +
                                 "<Parameter><ParameterName>Species</ParameterName>"
                                 "<ParameterValue>Fish</ParameterValue></Parameter>"),
                    kVelocity);
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        m.addFish(2);
        m.set("Level", c.stored);
        m.rule()->doRule(0);
        // The first run stored the factor in the trait, so the ratio is now 1. This also holds for
        // the case that started from 0, whose trait is updated although its velocities are not.
        m.rule()->doRule(1); // the same factor again changes nothing
        EXPECT_EQ(m.value("Level"), c.factor);
        for (IndividualImp* fish : *m.running()->getIndividuals(m.fish())) {
            const kelPosition v = fish->getPositionTraitValue(kelString("Velocity"));
            EXPECT_EQ(v.x, c.after.x) << c.stored;
            EXPECT_EQ(v.y, c.after.y) << c.stored;
        }
    }
}

} // namespace

namespace {

// All targets share one parameter name, so the id is what tells them apart.
std::string target(const char* id, const char* value)
{
    return std::string("<Parameter><ParameterName>Target density</ParameterName><ParameterID>") +
           id + "</ParameterID><ParameterValue>" + value + "</ParameterValue></Parameter>";
}

// The community size is fixed at 2 while the tests supply three targets, so the rule has to leave
// one out or prove that it doesn't pick by number.
std::string stability(const char* level, const std::string& values)
{
    return siteRule("Stability Disturbance",
                    parameter("Total density of individuals", "100") +
                        parameter("Resilience level", level) +
                        parameter("Number of species in community", "2") + values);
}

TEST(StabilityDisturbanceSiteRule, LowSharesTheTotalAmongNRandomTargets)
{
    RuleModel m(stability("low", target("sdT1", "0") + target("sdT2", "0") + target("sdT3", "0")));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    // The model hands out the base type, and getTargets exists on the concrete rule.
    auto* rule = dynamic_cast<StabilityDisturbanceSiteRule*>(m.rule());
    ASSERT_TRUE(rule);
    ASSERT_EQ(rule->getTargets().size(), 3u);
    // A fixed random state makes the choice of targets repeatable from run to run.
    kelTools::sRandomState = -11;
    // The rounds reuse one rule, so targets filled earlier must be set back to 0; otherwise a
    // later round could end with three positive values.
    for (int round = 0; round < 5; ++round) {
        rule->doRule(0);
        int positive = 0;
        float sum = 0;
        for (FloatParameter* t : rule->getTargets()) {
            positive += t->getFloat() > 0 ? 1 : 0;
            sum += t->getFloat();
        }
        // Which two of the three are chosen is random, but their number and their total of 100 are
        // not.
        EXPECT_EQ(positive, 2);
        EXPECT_NEAR(sum, 100.0f, 1e-3);
    }
}

TEST(StabilityDisturbanceSiteRule, MediumKeepsTheNonZeroTargetsAndHighDoesNothing)
{
    for (const char* level : {"medium", "high"}) {
        RuleModel m(stability(level, target("sdM1", "0") + target("sdM2", "5") +
                                         target("sdM3", "7")));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        auto* rule = dynamic_cast<StabilityDisturbanceSiteRule*>(m.rule());
        rule->doRule(0);
        const auto& t = rule->getTargets();
        if (kelString(level) == kelString("high")) {
            EXPECT_EQ(t[1]->getFloat(), 5.0f);
            continue;
        }
        // At the medium level a target of 0 stays out. The other two, 5 and 7 at the start, share
        // the full 100 between them.
        EXPECT_EQ(t[0]->getFloat(), 0.0f);
        EXPECT_GT(t[1]->getFloat(), 0.0f);
        EXPECT_NEAR(t[1]->getFloat() + t[2]->getFloat(), 100.0f, 1e-3);
    }
}

TEST(StabilityDisturbanceSiteRule, TargetsRoundTripAndRealTyposAreReported)
{
    RuleModel m(stability("low", target("sdR1", "4") + target("sdR2", "6") +
                                     parameter("Totl density", "3")));
    ASSERT_TRUE(m.loaded);
    // The misspelled name is reported, but the model still loads, and the repeated target
    // parameters raise no message of their own.
    EXPECT_EQ(joined(m.errors),
              "Parameter name not recognized: Totl density; "
              "Error loading parameters for site rule: Stability Disturbance; ");
    std::unique_ptr<kelXMLElement> written(m.rule()->makeXMLRepresentation());
    kelXMLElementVector parameters;
    written->getChildrenWithTags(parameters, "Parameter");
    std::vector<std::pair<kelString, kelString>> targets;
    for (kelXMLElement* p : parameters) {
        // The rule writes its ordinary parameters under the same tag, so the targets have to be
        // picked out by name.
        if (p->getChildText("ParameterName") == kelString("Target density"))
            targets.emplace_back(p->getChildText("ParameterID"), p->getChildText("ParameterValue"));
    }
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].first, kelString("sdR1"));
    EXPECT_EQ(targets[1].first, kelString("sdR2"));
    // Compared as a number, so the test doesn't depend on how the value is formatted as text.
    EXPECT_EQ(targets[1].second.toFloat(), 6.0f);
}

} // namespace
