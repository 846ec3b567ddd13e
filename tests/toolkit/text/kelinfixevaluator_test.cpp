/*
 * Pins the arithmetic of kelInfixEvaluator::evaluateText through tables of expressions, each run
 * on a fresh output variable. Well-formed text must return true and give the listed value; refused
 * text must return false and leave the output as it was. Expressions with $$_name_$$ macros read
 * values from kelDataHolder, global state that the fixture empties after each of its tests.
 */
#include "toolkit/text/kelinfixevaluator.h"

#include "toolkit/data/keldataholder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct CaseKelinfixevaluator
{
    const char* expression;
    double value;
};

TEST(KelInfixEvaluator, WellFormedExpressions)
{
    // Powers group from the left like the other operators: 2^3^2 is 8^2 = 64, not 2^9 = 512. An
    // empty text or group counts as 0 and still succeeds.
    const CaseKelinfixevaluator cases[] = {
        {"1+2*3", 7},       {"2^3^2", 64},     {"8/4/2", 1},      {"2x3", 6},
        {"(1+2)*3", 9},     {"3--2", 5},       {"3---2", 1},      {"2+-3", -1},
        {"-3*2", -6},       {".5*2", 1},       {"2^0", 1},        {"0^0", 1},
        {"2^-1", 0.5},      {"2 + 3", 5},      {"1-2+3", 2},      {"10-4-3", 3},
        {"1+2-3+4", 4},     {"8*4/2", 16},     {"8/2*2", 8},      {"2-3*1", -1},
        {"", 0},            {"()", 0},         {"((2))", 2},      {"1.5x2", 3},
        // Intermediates carry 6 significant digits.
        {"1/3", 0.333333},  {"123456789+0", 123457000},          {"2/3*3", 2.0 / 3 * 3},
    };
    for (const CaseKelinfixevaluator& c : cases) {
        double out = -1;
        EXPECT_TRUE(kelInfixEvaluator::evaluateText(c.expression, out)) << c.expression;
        // The tolerance grows with the value but stays tight enough to see rounding: at 123457000
        // it is about 123, so an unrounded 123456789, 211 away, would fail.
        EXPECT_NEAR(out, c.value, 1e-6 * std::max(1.0, std::fabs(c.value))) << c.expression;
    }
}

TEST(KelInfixEvaluator, MalformedExpressionsLeaveTheOutputAlone)
{
    const char* const cases[] = {"-(3)", "+3", "3.", "2*(3", "2)", "(2))", "a+1", "2**3", "*",
                                 "1\t+1", "(-)", "2 ^ ^ 3"};
    for (const char* expression : cases) {
        // No expression here works out to 42, so a write to the output would show.
        double out = 42;
        EXPECT_FALSE(kelInfixEvaluator::evaluateText(expression, out)) << expression;
        EXPECT_EQ(out, 42) << expression;
    }
}

TEST(KelInfixEvaluator, DivisionByZeroFollowsFloatingPoint)
{
    double out = 0;
    ASSERT_TRUE(kelInfixEvaluator::evaluateText("1/0", out));
    EXPECT_TRUE(std::isinf(out) && out > 0);
    ASSERT_TRUE(kelInfixEvaluator::evaluateText("-1/0", out));
    EXPECT_TRUE(std::isinf(out) && out < 0);
}

class KelInfixEvaluatorMacros : public ::testing::Test
{
protected:
    void TearDown() override { kelDataHolder::deleteAllGroups(); }
};

TEST_F(KelInfixEvaluatorMacros, EachMacroIsOneNumericOperand)
{
    kelDataHolder::setDataHolderValue("a", " 4 ", "");
    kelDataHolder::setDataHolderValue("b", "-2.5", "");
    kelDataHolder::setDataHolderValue("sum", "1+1", "");
    kelDataHolder::setDataHolderValue("word", "ten", "");
    kelDataHolder::setDataHolderValue("empty", "", "");

    // A negative value keeps its own sign as an operand: 4 - (-2.5) = 6.5, while the doubled minus
    // folds to plus and gives 4 + (-2.5) = 1.5.
    const CaseKelinfixevaluator good[] = {
        {"$$_a_$$*2", 8}, {"$$_a_$$-$$_b_$$", 6.5}, {"-$$_b_$$", 2.5}, {"($$_a_$$+1)^2", 25},
        {"$$_a_$$--$$_b_$$", 1.5},
    };
    for (const CaseKelinfixevaluator& c : good) {
        double out = -1;
        EXPECT_TRUE(kelInfixEvaluator::evaluateText(c.expression, out)) << c.expression;
        EXPECT_NEAR(out, c.value, 1e-9) << c.expression;
    }
    // "1+1" as one operand is not a number; neither is a word or nothing;
    // an operand may not touch a number or another operand.
    const char* const bad[] = {"$$_sum_$$*3", "$$_word_$$", "$$_empty_$$+1", "1$$_a_$$", "$$_a_$$2",
                               "$$_a_$$$$_a_$$", "$$_a_$$.5", "\x01+1"};
    for (const char* expression : bad) {
        double out = 42;
        EXPECT_FALSE(kelInfixEvaluator::evaluateText(expression, out)) << expression;
        EXPECT_EQ(out, 42) << expression;
    }
}

} // namespace
