/*
 * Runs site rules that write numbers into traits: values read from a text file, a projected
 * population size, a colonization time and a score. Each model is built from rule text, and a test
 * goes on only if it loaded. The test then sets traits or adds fish, calls doRule with the
 * timestep, and reads the trait back. Rules keep numbers and counts between calls, so the order of
 * the doRule and resetRule calls is part of what is checked.
 */
#include "engine/rules/site/filesiterules.h"

#include "engine/core/model.h"
#include "tests/engine/rules/site/site_rule_test_support.h"
#include "tests/support/alert_capture.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace SiteRuleTests;

const kelString kFolder = kelTest::dataPath("/engine/sitefiles");

// A model whose site "A" reads the named file into "Level".
struct FileModel : RuleModel {
    // The base class loads the model first and the folder is set afterwards, which works because
    // the rule does not open its file until doRule.
    explicit FileModel(const char* file, const std::string& extra = "")
        : RuleModel(siteRule("Set Trait From File", siteTraitParameter("Trait", "Level") +
                                                        parameter("Filename", file) + extra))
    {
        whole().setExpDir(kFolder);
    }
};

// The files hold their numbers with different separators and must give the same list. A piece that
// is no number becomes 0 but keeps its place, so the 5 in the mixed file stays fourth.
TEST(SetTraitFromFileSiteRule, SeparatorThatGivesTheMostPiecesIsUsed)
{
    struct Case {
        const char* file;
        std::vector<float> numbers;
    };
    const std::vector<Case> cases{
        {"numbers_tabs.txt", {5, 6, 7}},
        {"numbers_lines.txt", {5, 6, 7}},
        {"numbers_returns.txt", {5, 6, 7}},
        // Three tab pieces beat two lines; "3\n4" is no number.
        {"numbers_mixed.txt", {1, 2, 0, 5}},
    };
    for (const Case& c : cases) {
        FileModel m(c.file);
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        // The list is filled by running the rule, so this must come before getNumbers.
        m.rule()->doRule(0);
        auto* rule = dynamic_cast<SetTraitFromFileSiteRule*>(m.rule());
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->getNumbers(), c.numbers) << c.file;
    }
    // A separator at the end leaves an empty last piece, which counts as 0: two numbers become
    // three.
    EXPECT_EQ(SetTraitFromFileSiteRule::parseNumbers("1\n2\n"), (std::vector<float>{1, 2, 0}));
}

// From the first timestep on, the index is (t - 2) mod 3: t = 4 gives the third number, 7, and t =
// 5 starts again at 5. Before it, at t = 0 and 1, the first number is written.
TEST(SetTraitFromFileSiteRule, SequentialFromTheFirstTimestep)
{
    FileModel m("numbers_lines.txt", parameter("First timestep", "2"));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    const std::vector<float> expected{5, 5, 5, 6, 7, 5, 6};
    for (uint32_t t = 0; t < expected.size(); ++t) {
        m.rule()->doRule(t);
        EXPECT_EQ(m.value("Level"), expected[t]) << t;
    }
}

// The random method is checked only for membership in the list. The average is written when t mod
// 12 equals the start time, over the window up to and including the end time. With start 10 and
// end 1 the window runs past the period and has four numbers. The expected values take the number
// at index k to be k.
TEST(SetTraitFromFileSiteRule, RandomOverOneNumberAndTheAverageWindows)
{
    FileModel one("numbers_tabs.txt", parameter("Method", "random"));
    ASSERT_TRUE(one.loaded) << joined(one.errors);
    for (uint32_t t = 0; t < 20; ++t) {
        one.rule()->doRule(t);
        const float v = one.value("Level");
        EXPECT_TRUE(v == 5 || v == 6 || v == 7) << v;
    }
    struct Case {
        int start, end;
        uint32_t t;
        float expected; // -1: the trait keeps its value
    };
    const std::vector<Case> cases{
        {3, 5, 3, (3 + 4 + 5) / 3.0f},
        {3, 5, 15, (15 + 16 + 17) / 3.0f},
        {3, 5, 4, -1},
        {10, 1, 10, (10 + 11 + 12 + 13) / 4.0f},
        {10, 1, 22, (22 + 23 + 0 + 1) / 4.0f}, // wraps past the end of the list
        {3, 5, 27, (3 + 4 + 5) / 3.0f},        // t beyond the list: t mod 24
    };
    for (const Case& c : cases) {
        FileModel m("numbers_24.txt", parameter("Method", "timeperiod_average") +
                                          parameter("Timesteps per period", "12") +
                                          parameter("Start time", std::to_string(c.start)) +
                                          parameter("End time", std::to_string(c.end)));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        // No window averages to -1, so this value surviving shows that the rule wrote nothing.
        m.set("Level", -1);
        m.rule()->doRule(c.t);
        EXPECT_FLOAT_EQ(m.value("Level"), c.expected) << c.start << " " << c.end << " " << c.t;
    }
}

// The two paths that lead to numbers_tabs.txt name a file the first test reads, yet they are
// refused because of how they are written. The trait keeps its 3 in each case.
TEST(SetTraitFromFileSiteRule, FilesOutsideTheFoldersOrEmptyAreReportedOnce)
{
    const kelString outside = kelTest::dataPath("/engine/sitefiles/numbers_tabs.txt");
    for (const char* file : {"empty.txt", "missing.txt", "../sitefiles/numbers_tabs.txt", outside.constData(), ""}) {
        FileModel m(file);
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        // Capturing starts after loading, so the count covers the two doRule calls alone. The
        // second call fails as well but must add no alert.
        AlertCapture alerts;
        m.set("Level", 3);
        m.rule()->doRule(0);
        m.rule()->doRule(1);
        EXPECT_EQ(m.value("Level"), 3.0f) << file;
        EXPECT_EQ(alerts.alerts.size(), 1u) << file;
    }
}

// Without erasing, the list survives the reset and t = 1 gives its second number, 6. With erasing,
// the rule reads again, fails in the new folder, raises one alert and leaves the trait at 1.
TEST(SetTraitFromFileSiteRule, ErasingOnResetReadsTheFileAgain)
{
    for (bool erase : {false, true}) {
        FileModel m("numbers_tabs.txt", parameter("Erase values on reset?", erase ? "true" : "false"));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        m.rule()->doRule(0);
        // Moving the folder after the first read makes a second read visible, since the file
        // cannot be found there.
        m.whole().setExpDir(kelTest::dataPath("/engine/nowhere"));
        m.rule()->resetRule();
        AlertCapture alerts;
        m.set("Level", 1);
        m.rule()->doRule(1);
        EXPECT_EQ(m.value("Level"), erase ? 1.0f : 6.0f);
        EXPECT_EQ(alerts.alerts.size(), erase ? 1u : 0u);
    }
}

// The counts are 100, 110 and 121, a growth of 1.1 per step. Two steps ahead of 121 gives 121 *
// 1.21 = 146.41.
TEST(EstimateFuturePopulationSizeSiteRule, ProjectsAtThePastGrowthRate)
{
    RuleModel m(siteRule("Estimate Future Population Size",
                         siteTraitParameter("Estimate trait", "Level") +
                             "<Parameter><ParameterName>Species</ParameterName><ParameterValue>"
                             "Fish</ParameterValue></Parameter>" +
                             parameter("Number of past timesteps", "1") +
                             parameter("Number of future timesteps", "2")));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    m.set("Level", -1);
    m.addFish(100);
    m.rule()->doRule(0);
    m.addFish(10);
    m.rule()->doRule(1);
    EXPECT_EQ(m.value("Level"), -1.0f); // not yet two past counts
    m.addFish(11);
    m.rule()->doRule(2);
    EXPECT_NEAR(m.value("Level"), 121.0f * 1.1f * 1.1f, 1e-2);
    // The reset drops the stored counts, so step 3 has no past to compare with and must leave -1
    // in place.
    m.rule()->resetRule();
    m.set("Level", -1);
    m.rule()->doRule(3);
    EXPECT_EQ(m.value("Level"), -1.0f);
}

// Level takes the step at which the fish is first seen, 7, and keeps it through step 11 although
// the fish is still there.
TEST(ColonizeTimeAndSnailScore, RecordOnceAndScore)
{
    RuleModel m(discreteTrait("Colonized", {"no", "yes"}) + traits({"Clicks", "Kills", "Score"}) +
                siteRule("Colonize Time Site Trait",
                         siteTraitParameter("Colonized trait", "Colonized") +
                             parameter("Colonized trait value", "yes") +
                             siteTraitParameter("Colonize time trait", "Level")) +
                siteRule("Snail Score", parameter("Alpha", "2") + parameter("Beta", "0.5") +
                                            siteTraitParameter("Clicks trait", "Clicks") +
                                            siteTraitParameter("Kills trait", "Kills") +
                                            siteTraitParameter("Score trait", "Score")));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    for (uint32_t t = 0; t < 12; ++t) {
        if (t == 7)
            m.addFish(1);
        m.rule(0)->doRule(t);
        EXPECT_EQ(m.value("Level"), t >= 7 ? 7.0f : 0.0f) << t;
    }
    EXPECT_EQ(m.state("Colonized"), kelString("yes"));
    m.set("Clicks", 4);
    m.set("Kills", 3);
    // Kills count Alpha and clicks cost Beta: 6 - 2 = 4. Swapped factors would give -6.5.
    m.rule(1)->doRule(0);
    EXPECT_EQ(m.value("Score"), 3 * 2 - 4 * 0.5f);
}

} // namespace
