/*
 * Checks rules that compute site traits from other site traits: shares of competing strategies, a
 * free amount left after binding, and moves between cell cycle stages. Most cases build a fresh
 * model, write the input traits, run the rule once at step 0 and compare the output trait. The
 * cell cycle stage test instead carries one model through a list of steps, so there the order of
 * the list matters. Parameters not named in the rule text keep their defaults, and several
 * expected values depend on those.
 */
#include "engine/rules/site/gamesiterules.h"

#include "tests/engine/rules/site/site_rule_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace SiteRuleTests;

// Each new count is N times the strategy's weight over the sum of weights. With E(HD) = 4, WH = 6
// and WD = 5, so the hawks go from 5 to 10 * 6 / 11, about 5.45, and the doves drop to about 4.55.
TEST(HawkDoveEtcSiteRule, ReplicatorStepKeepsTheTotal)
{
    struct Case {
        float hawks, doves;
        float hd; // E(HD); the other payoffs are 0
        float expectedHawks, expectedDoves;
    };
    // N = 10, h = d = 0.5, W0 = 10: WH = (10 + 0.5 E(HD)) 0.5, WD = 5.
    const std::vector<Case> cases{
        {5, 5, 0, 5, 5},
        {5, 5, 4, 10.0f * 6.0f / 11.0f, 10.0f * 5.0f / 11.0f},
        {0, 0, 4, 0, 0}, // nobody: the counts stay (no 0/0)
    };
    for (const Case& c : cases) {
        // The payoff is part of the rule text, so each case needs its own model.
        RuleModel m(traits({"H", "D"}) +
                    siteRule("Hawk Dove Etc", siteTraitParameter("Number of hawks trait", "H") +
                                                  siteTraitParameter("Number of doves trait", "D") +
                                                  parameter("E(HD)", std::to_string(c.hd))));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        m.set("H", c.hawks);
        m.set("D", c.doves);
        m.rule()->doRule(0);
        EXPECT_FLOAT_EQ(m.value("H"), c.expectedHawks) << c.hd;
        EXPECT_FLOAT_EQ(m.value("D"), c.expectedDoves) << c.hd;
        EXPECT_FALSE(std::isnan(m.value("H")));
        EXPECT_FLOAT_EQ(m.value("H") + m.value("D"), c.hawks + c.doves);
    }
}

// The payoff E(EE) is weighted by the strategy's own share, 0.2. Its count rises from 2 to about
// 2.86, while hawks and doves fall from 4 to about 3.57 each, so the total stays 10.
TEST(HawkDoveEtcSiteRule, ThirdStrategyTakesItsShare)
{
    RuleModel m(traits({"H", "D", "E"}) +
                siteRule("Hawk Dove Etc", siteTraitParameter("Number of hawks trait", "H") +
                                              siteTraitParameter("Number of doves trait", "D") +
                                              siteTraitParameter("Number of etc trait", "E") +
                                              parameter("E(EE)", "30")));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    m.set("H", 4);
    m.set("D", 4);
    m.set("E", 2);
    m.rule()->doRule(0);
    // WH = WD = 4, WE = (10 + 0.2 * 30) * 0.2 = 3.2, W = 11.2.
    EXPECT_FLOAT_EQ(m.value("E"), 3.2f * 10.0f / 11.2f);
    EXPECT_FLOAT_EQ(m.value("H") + m.value("D") + m.value("E"), 10.0f);
}

// The result is E2F - 2 * Rb, cut off at 0: 10 and 3 leave 4, while 10 and 6 would give -2 and
// must give 0.
TEST(FreeE2FLevelSiteRule, FreeIsWhatTwoPerRbLeave)
{
    struct Case {
        float e2f, rb, free;
    };
    for (const Case& c : std::vector<Case>{{10, 3, 4}, {10, 6, 0}, {10, 5, 0}, {0, 0, 0}}) {
        RuleModel m(traits({"E2F", "Rb", "Free"}) +
                    siteRule("Free E2F Level", siteTraitParameter("E2F trait", "E2F") +
                                                   siteTraitParameter("Rb trait", "Rb") +
                                                   siteTraitParameter("Free E2F trait", "Free")));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        m.set("E2F", c.e2f);
        m.set("Rb", c.rb);
        // Starting at -1 tells a written 0 from a trait the rule never touched.
        m.set("Free", -1);
        m.rule()->doRule(0);
        EXPECT_EQ(m.value("Free"), c.free) << c.e2f << " " << c.rb;
    }
}

// Both rules share the same two tests and differ in their target stage. The first moves the stage
// on; the second has no next stage, so when its tests pass it writes its trait and the stage stays
// S.
TEST(CellCycleStageSiteRule, MovesOnceBothTestsPass)
{
    const std::string stage = discreteTrait("Stage", {"G1", "S", "G2"});
    // Trait 1 gets neither threshold nor comparison here, so the defaults apply: it must equal 1.
    const std::string tests = siteTraitParameter("Trait 1", "Level") +
                              siteTraitParameter("Trait 2", "Other") +
                              parameter("Threshold 2", "3") +
                              "<Parameter><ParameterName>Comparison 2</ParameterName>"
                              "<ParameterValue>4</ParameterValue></Parameter>"; // >=
    RuleModel m(stage + siteRule("Cell Cycle Stage", siteTraitParameter("Stage trait", "Stage") +
                                                         parameter("Target stage", "G1") +
                                                         parameter("Next stage", "S") + tests) +
                siteRule("Cell Cycle Stage", siteTraitParameter("Stage trait", "Stage") +
                                                 parameter("Target stage", "S") + tests +
                                                 siteTraitParameter("Trait to set", "Dead") +
                                                 parameter("Trait value", "8")));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    struct Step {
        float level, other;
        const char* stageAfter;
        float deadAfter;
    };
    // The stage is not set between steps, so each row starts from the stage the row before left.
    // The last row depends on the third having moved it to S.
    const std::vector<Step> steps{
        {0, 3, "G1", 0},  // Trait 1 is not equal to 1
        {1, 2, "G1", 0},  // Trait 2 is below 3
        {1, 3, "S", 8},   // G1 -> S; the second rule, run after it, then writes in S
        {1, 2, "S", 0},   // in S nothing moves and the second test fails
    };
    for (const Step& s : steps) {
        m.set("Level", s.level);
        m.set("Other", s.other);
        // Clearing this each time keeps the 8 written in the third step from showing up in the
        // fourth.
        m.set("Dead", 0);
        // The order matters: the second rule sees the stage the first has just set, so a move and
        // a write can fall in the same step.
        m.rule(0)->doRule(0);
        m.rule(1)->doRule(0);
        EXPECT_EQ(m.state("Stage"), kelString(s.stageAfter)) << s.level << " " << s.other;
        EXPECT_EQ(m.value("Dead"), s.deadAfter);
    }
}

// Three conditions must hold together, and each failing case breaks just one. With the default
// limits, CycA may be 1 but not 2, and M may be 1 but not 0.9, so a value of exactly 1 passes on
// both sides.
TEST(ResetCellAtG1SiteRule, WritesOnlyInMPhaseWithLowCyclin)
{
    struct Case {
        const char* stage;
        float cycA, mPhase;
        bool writes;
    };
    const std::vector<Case> cases{
        {"G1", 0.5f, 1, true}, {"G1", 0.5f, 0.9f, false}, {"G1", 2, 1, false},
        {"S", 0.5f, 1, false}, {"G1", 1, 3, true},
    };
    for (const Case& c : cases) {
        RuleModel m(discreteTrait("Stage", {"G1", "S"}) + traits({"CycA", "M"}) +
                    siteRule("Reset Cell At G1",
                             siteTraitParameter("Stage trait", "Stage") +
                                 parameter("Target stage", "G1") +
                                 siteTraitParameter("CycA trait", "CycA") +
                                 siteTraitParameter("MPhase trait", "M") +
                                 siteTraitParameter("Trait", "Level") + parameter("Value", "6")));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        m.setState("Stage", c.stage);
        m.set("CycA", c.cycA);
        m.set("M", c.mPhase);
        m.rule()->doRule(0);
        // Level is still 0 in a new model, so 0 means that the rule did not write.
        EXPECT_EQ(m.value("Level"), c.writes ? 6.0f : 0.0f) << c.stage << c.cycA << c.mPhase;
    }
}

// Neither rule names a stage trait, so there is no stage to compare. Even a target stage with this
// text must not count as a match, which would let the rules write to Level.
TEST(CellCycleRules, AStageWithoutASiteDoesNothing)
{
    RuleModel m(siteRule("Cell Cycle Stage", parameter("Target stage", "MODEL ERROR") +
                                                 siteTraitParameter("Trait to set", "Level")) +
                siteRule("Reset Cell At G1", parameter("Target stage", "MODEL ERROR") +
                                                 siteTraitParameter("Trait", "Level")));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    m.rule(0)->doRule(0);
    m.rule(1)->doRule(0);
    EXPECT_EQ(m.value("Level"), 0.0f);
}

} // namespace
