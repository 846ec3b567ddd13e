#include "toolkit/text/kelstring.h"

#include "tests/support/alert_capture.h"
#include "toolkit/data/keldataholder.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* input;
    const char* expected;
};

// Expected "NUM" texts are worked out by tests/data/text/num_block_reference.py
// (single precision emulated, 6-digit intermediates, 8 figures of x 1.0000001).
TEST(KelEvalString, NumberAndConditionBlocks)
{
    const Case cases[] = {
        {"BOOL[5_GT_3]", "true"},
        {"BOOL[a=b]", "false"},
        {"BOOL[2==1:3]", "true"},
        {"BOOL[4==1:3]", "false"},
        {"BOOL[!true]", "false"},
        {"BOOL[1==1|1==2&1==2]", "false"},
        {"BOOL[1==2&1==2|1==1]", "true"},
        {"BOOL[false=]", "true"},
        {"BOOL[x~X]", "true"},
        {"BOOL[]", "false"},
        {"BOOL[(1==2|1==1)&2_LT_3]", "true"},
        {"Total: NUM[2*(1+2)] items", "Total: 6.0000004 items"},
        {"NUM[2+3] apples", "5.0000004"},
        {"NUM[1+1]", "2.0000002"},
        {"NUM[]", "0.0000000"},
        {"NUM[3--2]", "5.0000004"},
        {"NUM[-3*2]", "-6.0000004"},
        // Inside a block "(" opens a group that is evaluated first, so the
        // expression sees "-3.0000002", not the malformed "-(3)".
        {"NUM[-(3)]", "-3.0000004"},
        {"NUM[2^3^2]", "64.000008"},
        {"NUM[1/3]", "0.33333302"},
        {"NUM[0.5]", "0.50000004"},
        {"NUM[a+1]", "0.0000000"},
        // "NUM", one character and "[": a digit gives that many figures, any
        // other character a rounded integer.
        {"NUM3[2.25]", "2.25"},
        {"NUMx[2.5]", "3"},
        // A computed number is a number like any other inside a condition;
        // the 1.0000001 nudge shows.
        {"BOOL[NUM[1+1]==2]", "false"},
        {"BOOL[NUM[1+1]==1.5:2.5]", "true"},
        // Blocks after the first in a text with a plain bottom level.
        {"a NUM[1] b BOOL[1<2] c", "a 1.0000001 b true c"},
        {"", ""},
        {"plain text", "plain text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelString::parseEvalString(c.input), c.expected) << c.input;
}

TEST(KelEvalString, QuotesProtectTextAndDisappearWhenFinalized)
{
    EXPECT_EQ(kelString::parseEvalString("say \"NUM[1] (x]\" now"), "say NUM[1] (x] now");
    EXPECT_EQ(kelString::parseEvalString("aSPACE_STRb \\\"q\\\" c"), "a b \"q\" c");
    // The text is finalized only when its last byte is an ordinary byte: a
    // text ending in a quote or a closing bracket keeps its quotes and escapes.
    EXPECT_EQ(kelString::parseEvalString("x \"y\""), "x \"y\"");
    EXPECT_EQ(kelString::parseEvalString("aSPACE_STRb NUM[1]"), "aSPACE_STRb 1.0000001");
}

TEST(KelEvalString, UnbalancedBlocksKeepTheInnermostTextAndSaySo)
{
    AlertCapture capture;
    EXPECT_EQ(kelString::parseEvalString("a BOOL[1==1"), "1==1");
    ASSERT_EQ(capture.alerts.size(), 1u);
    EXPECT_EQ(capture.alerts[0].second,
              "Trouble - nested block count should be 1 at end of parsing eval string: a BOOL[1==1");

    capture.alerts.clear();
    // A single open level is no nesting fault.
    EXPECT_EQ(kelString::parseEvalString("NUM[1+"), "1+");
    EXPECT_TRUE(capture.alerts.empty());
}

class KelEvalStringMacros : public ::testing::Test
{
protected:
    void TearDown() override { kelDataHolder::deleteAllGroups(); }
    static void set(const char* name, const char* value) { kelDataHolder::setDataHolderValue(name, value, ""); }
};

TEST_F(KelEvalStringMacros, PlainTextAndOperandsAreExpanded)
{
    set("x", "5");
    set("answer", "correct");
    kelDataHolder::setDataHolderValue("y", "7", "g");
    EXPECT_EQ(kelString::parseEvalString("x is $$_x_$$, y is $$_g::y_$$"), "x is 5, y is 7");
    EXPECT_EQ(kelString::parseEvalString("BOOL[$$_answer_$$=correct]"), "true");
    EXPECT_EQ(kelString::parseEvalString("BOOL[$$_x_$$_GT_4]"), "true");
    EXPECT_EQ(kelString::parseEvalString("NUM[$$_x_$$-3]"), "2.0000002");
    EXPECT_EQ(kelString::parseEvalString("BOOL[$$_x_$$==4:$$_g::y_$$]"), "true");
}

// Values typed by students reach data holders; they must not be able to
// change the structure of the condition or expression they are used in.
TEST_F(KelEvalStringMacros, ValuesNeverBecomeOperatorsOrConnectives)
{
    struct Typed
    {
        const char* value;  // what a student typed into the holder "v"
        const char* input;
        const char* expected;
    };
    const Typed cases[] = {
        {"x==x", "BOOL[$$_v_$$=correct]", "false"},
        {"correct|1==1", "BOOL[$$_v_$$=wrong]", "false"},
        {"5_GT_3", "BOOL[$$_v_$$]", "false"},
        {"true", "BOOL[$$_v_$$]", "true"},
        {"true", "BOOL[!$$_v_$$]", "false"},
        // A range must be the author's: a value holding a colon is one operand.
        {"1:3", "BOOL[2==$$_v_$$]", "false"},
        // A value with operators is not a number, so the block is malformed.
        {"1+1", "NUM[$$_v_$$*3]", "0.0000000"},
        {"2)*(3", "NUM[($$_v_$$)]", "0.0000000"},
        // A value that reads as a number is one operand, sign included.
        {"-3", "NUM[5-$$_v_$$]", "8.0000008"},
        {"-3", "NUM[-$$_v_$$*2]", "6.0000004"},
        // Values are not re-parsed as eval strings either.
        {"NUM[1+1]", "got $$_v_$$.", "got NUM[1+1]."},
    };
    for (const Typed& c : cases) {
        set("v", c.value);
        EXPECT_EQ(kelString::parseEvalString(c.input), c.expected) << c.value << " in " << c.input;
    }
}

TEST(KelEvalString, Comparisons)
{
    struct Comparison
    {
        const char* term;
        bool expected;
    };
    const Comparison cases[] = {
        {"TRUE", true},       {"False", false},     {"", false},          {"!false", true},
        {"3 <= 3", true},     {"4>=5", false},      {"2!=2", false},      {"a!=b", true},
        {"abc!~B", false},    {"abc~BC", true},     {"1!==1", false},     {"5!==1:3", true},
        {"3<1:9", false},     {"0_LT_1", true},     {"abc==xyz", true},   {"\"a b\"=a b", false},
        {"\"a b\"=\"a b\"", true}, {"FALSE=", true}, {"=false", true},    {"x=", false},
        {"a=b<c", false},     {"b<c=b<c", true},
    };
    for (const Comparison& c : cases)
        EXPECT_EQ(kelString::evaluateComparison(c.term), c.expected) << c.term;
    // Every term is evaluated, strictly left to right; a trailing connective
    // belongs to the last term.
    EXPECT_FALSE(kelString::evaluateBoolExpression("1==1|"));
    EXPECT_TRUE(kelString::evaluateBoolExpression("a=a&"  "b=b%c=c"));
    EXPECT_FALSE(kelString::evaluateBoolExpression(""));
}

TEST(KelEvalString, LiteralsAndBlanks)
{
    const Case decoded[] = {
        {"a\\\\b", "a\\b"},        {"say \\\"hi\\\"", "say \"hi\""}, {"\"quoted\"", "quoted"},
        {"x\\y", "xy"},            {"xEMPTY_STRy", "xy"},           {"aSPACE_STRb", "a b"},
        {"QUOTE_STR", "\""},       {"\\\\\\\"", "\\\""},
    };
    for (const Case& c : decoded) {
        kelString text = c.input;
        kelString::decodeLiterals(text);
        EXPECT_EQ(text, c.expected) << c.input;
    }
    EXPECT_EQ(kelString::stripBlanksOutsideQuotes("a b\t\"c d\"\n e\r"), "ab\"c d\"e");
    EXPECT_EQ(kelString::stripBlanksOutsideQuotes("a\\ b"), "a\\ b");
    EXPECT_EQ(kelString::stripBlanksOutsideQuotes("a\\"), "a\\`");
    EXPECT_EQ(kelString::stripBlanksOutsideQuotes("\\\" x \\\""), "\\\"x\\\"");
}

} // namespace
