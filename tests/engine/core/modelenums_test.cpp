/*
 * Checks the conversions between the words of a model file and the enums EdgeType, ResetMode and
 * SiteSimulationMode. The FromWord functions take a word and an output reference, tell by their
 * result whether they know the word, and leave the output as it was when they do not. The Word
 * functions go the other way, from a plain int, and answer an empty string for a number outside
 * the enum.
 */
#include "engine/core/modelenums.h"

#include <gtest/gtest.h>

using namespace Vantor;

TEST(ModelEnumsTest, EdgeWordsInAnyCaseReadAsTheirValues)
{
    const struct {
        const char* word;
        EdgeType value;
    } cases[] = {{"reflecting", EDGE_REFLECTING}, {"ABSORBING", EDGE_ABSORBING},
                 {"WrapAround", EDGE_WRAPAROUND}, {"sticky", EDGE_STICKY}};
    for (const auto& c : cases) {
        EdgeType out = EDGE_STICKY;
        EXPECT_TRUE(edgeTypeFromWord(c.word, out)) << c.word;
        EXPECT_EQ(out, c.value) << c.word;
    }
}

TEST(ModelEnumsTest, UnknownWordsLeaveTheValueAlone)
{
    EdgeType edge = EDGE_STICKY;
    // "reflect" is only the beginning of "reflecting": the whole word has to match, a prefix is
    // refused.
    EXPECT_FALSE(edgeTypeFromWord("reflect", edge));
    EXPECT_FALSE(edgeTypeFromWord("", edge));
    EXPECT_EQ(edge, EDGE_STICKY);
    ResetMode reset = RESET_ALL_SITES;
    EXPECT_FALSE(resetModeFromWord("all sites", reset));
    EXPECT_EQ(reset, RESET_ALL_SITES);
    SiteSimulationMode mode = SIMULATE_MARKED_SITES;
    EXPECT_FALSE(siteSimulationModeFromWord("reloadsimdata", mode));
    EXPECT_EQ(mode, SIMULATE_MARKED_SITES);
}

TEST(ModelEnumsTest, ResetAndSimulationWordsShareSpellingsButNotValues)
{
    ResetMode reset = RESET_RELOAD_SIM_DATA;
    SiteSimulationMode mode = SIMULATE_MARKED_SITES;
    ASSERT_TRUE(resetModeFromWord("selectedsite", reset));
    ASSERT_TRUE(siteSimulationModeFromWord("selectedsite", mode));
    // One word gives 0 in the first enum and 1 in the second, so a number of one mode cannot be
    // used as the other.
    EXPECT_EQ(int(reset), 0);
    EXPECT_EQ(int(mode), 1);
    ASSERT_TRUE(resetModeFromWord("RELOADSIMDATA", reset));
    EXPECT_EQ(reset, RESET_RELOAD_SIM_DATA);
    ASSERT_TRUE(siteSimulationModeFromWord("markedSites", mode));
    EXPECT_EQ(mode, SIMULATE_MARKED_SITES);
}

TEST(ModelEnumsTest, WordsRoundTripAndOutOfRangeValuesHaveNone)
{
    for (int v = 0; v <= 3; ++v) {
        EdgeType out = EDGE_REFLECTING;
        ASSERT_TRUE(edgeTypeFromWord(edgeTypeWord(v), out));
        EXPECT_EQ(int(out), v);
    }
    // The edge values run from 0 to 3, so 4 and -1 are the nearest numbers on either side that
    // have no word.
    EXPECT_EQ(edgeTypeWord(4), kelString());
    EXPECT_EQ(edgeTypeWord(-1), kelString());
    EXPECT_EQ(resetModeWord(2), kelString("reloadsimdata"));
    EXPECT_EQ(resetModeWord(3), kelString());
    EXPECT_EQ(siteSimulationModeWord(0), kelString("allsites"));
    EXPECT_EQ(siteSimulationModeWord(7), kelString());
}
