/*
 * Pins the exact texts that the kelTools number helpers produce, because files and labs depend on
 * them figure by figure. Fixed tables cover rounding, signs, padding and the special values, and
 * two loops sweep many floats for properties a table can't list. The tests share no state, so each
 * can run alone. The last one differs from the rest: it checks that a short pause lets Qt events
 * run.
 */
#include "toolkit/text/numberformat.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// One row of a formatSignificant table, shared by the two table tests below.
struct SignificantCase
{
    float value;
    // A positive count is a number of significant figures. Zero rounds to a whole number, and a
    // negative count gives that many decimals, so 123.456 with -2 becomes "123.46".
    int count;
    const char* text;
};

TEST(NumberFormat, FormatSignificantTable)
{
    // The texts labs were written with, including the visible x1.0000001
    // nudge in the last figure of the 8-figure rows.
    const SignificantCase cases[] = {
        {2.5f, 4, "2.500"},      {1.5f, 3, "1.50"},         {0.0123f, 3, "0.0123"},
        {9.996f, 3, "10.0"},     {0.09996f, 3, "0.100"},    {-2.25f, 4, "-2.250"},
        {0.0f, 3, "0.00"},       {123.456f, -2, "123.46"},  {2.5f, 0, "3"},
        {1.0f, 8, "1.0000001"},  {2.0f, 8, "2.0000002"},    {0.5f, 8, "0.50000004"},
    };
    for (const SignificantCase& c : cases)
        EXPECT_EQ(kelTools::formatSignificant(c.value, c.count), c.text)
            << c.value << " with " << c.count << " figures";
}

TEST(NumberFormat, FormatSignificantSmallCountsAndLargeValues)
{
    // Digits left of the decimal point that fall beyond the count are filled with zeros, so 123456
    // with 3 figures gives "123000". A half rounds away from zero here: -2.5 with count 0 gives
    // "-3".
    const SignificantCase cases[] = {
        {0.0f, 1, "0"},       {-7.0f, 1, "-7"},        {123456.0f, 3, "123000"},
        {0.5f, 1, "0.5"},     {-2.5f, 0, "-3"},        {0.001234f, 2, "0.0012"},
    };
    for (const SignificantCase& c : cases)
        EXPECT_EQ(kelTools::formatSignificant(c.value, c.count), c.text)
            << c.value << " with " << c.count << " figures";
}

TEST(NumberFormat, FormatSignificantSpecialValues)
{
    // Infinity is tried with a positive, a zero and a negative count, since each asks for a
    // different kind of rounding and none may alter the word. Note the spelling "NaN", where
    // formatShortest writes "nan".
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(kelTools::formatSignificant(std::nanf(""), 3), "NaN");
    EXPECT_EQ(kelTools::formatSignificant(inf, 3), "inf");
    EXPECT_EQ(kelTools::formatSignificant(-inf, 0), "-inf");
    EXPECT_EQ(kelTools::formatSignificant(-inf, -2), "-inf");
    // Counts above 9 would overflow the digit integer: they mean 9.
    EXPECT_EQ(kelTools::formatSignificant(1.5f, 12), kelTools::formatSignificant(1.5f, 9));
    // Nine digits and the decimal point make ten characters.
    EXPECT_EQ(kelTools::formatSignificant(1.5f, 9).size(), 10);
}

// Values just below a power of ten: the float logarithm rounds up to the
// power there, which must not put the decimal point one place off.
TEST(NumberFormat, FormatSignificantJustBelowPowersOfTen)
{
    EXPECT_EQ(kelTools::formatSignificant(999.9998f, 3), "1000");
    // The input already has seven figures, yet the text is one unit higher: 9999999 x 1.0000001 is
    // about 10000000, the nudge described at the first table.
    EXPECT_EQ(kelTools::formatSignificant(9999999.0f, 7), "10000000");
    for (int count = 1; count <= 9; ++count) {
        for (int power = -10; power <= 10; power += 5) {
            float x = std::pow(10.0f, float(power));
            for (int k = 0; k < 200; ++k) {
                // Steps to the next smaller float before the first check, so the power itself is
                // left out and its 200 nearest neighbours below are tried.
                x = std::nextafter(x, 0.0f);
                const kelString text = kelTools::formatSignificant(x, count);
                const double back = std::atof(text.constData());
                // The tolerance is half a unit in the last figure of a number as large as the
                // power, plus a little for the nudge. With count 1 and power 0 it is about 0.5,
                // while a point one place off would miss by about 0.9 or more.
                ASSERT_NEAR(back, x, 0.5 * std::pow(10.0, power - count + 1) + 1e-6 * x)
                    << x << " with " << count << " figures gave " << text.constData();
            }
        }
    }
}

TEST(NumberFormat, FormatFixed)
{
    // The number of decimals comes first and the value second. 1e20f holds 100000002004087734272,
    // the float nearest to 1e20: 21 digits, a point and two decimals give the 24 characters.
    const kelString big = kelTools::formatFixed(2, 1e20f);
    EXPECT_EQ(big, "100000002004087734272.00");
    EXPECT_EQ(big.size(), 24);
    EXPECT_EQ(kelTools::formatFixed(3, 2.5f), "2.500");
    EXPECT_EQ(kelTools::formatFixed(0, 2.5f), "2"); // printf rounds half to even
    // A negative number of decimals acts as zero.
    EXPECT_EQ(kelTools::formatFixed(-1, 2.75f), "3");
    EXPECT_EQ(kelTools::formatFixed(1, -0.25f), "-0.2");
}

// Two rows catch the shortcut of adding 0.5 and flooring in float. 0.49999997 + 0.5 rounds to 1.0,
// and 8388609 + 0.5 rounds to 8388610, each one too high. Values outside the int range stop at
// INT_MAX or INT_MIN, and NaN gives 0.
TEST(NumberFormat, RoundToIntHalvesAwayFromZero)
{
    const struct
    {
        float value;
        int rounded;
    } cases[] = {
        {2.5f, 3},   {-2.5f, -3},         {2.49f, 2},          {0.5f, 1},
        {-0.5f, -1}, {0.49999997f, 0},    {0.0f, 0},           {-0.0f, 0},
        {8388609.0f, 8388609},            {-1.4f, -1},         {1e10f, INT_MAX},
        {-1e10f, INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kelTools::roundToInt(c.value), c.rounded) << c.value;
    EXPECT_EQ(kelTools::roundToInt(std::nanf("")), 0);
}

TEST(NumberFormat, FloorAndLogarithmAndPlatform)
{
    EXPECT_EQ(kelTools::floorFloat(-0.5f), -1.0f);
    EXPECT_EQ(kelTools::floorFloat(2.99f), 2.0f);
    // Compared for exact equality, so whole powers of ten must give whole logarithms with no error
    // in the last bit.
    EXPECT_EQ(kelTools::log10Float(1000.0f), 3.0f);
    EXPECT_EQ(kelTools::log10Float(0.01f), -2.0f);
    EXPECT_EQ(kelTools::platformTag(), "win");
}

TEST(NumberFormat, FormatShortestFloatTable)
{
    // Values the six-figure form wrote exactly keep their text; the others
    // get the figures a float needs to read back equal.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},          {0.5f, "0.5"},          {100.f, "100"},
        {0.f, "0"},             {-0.f, "-0"},           {-2.25f, "-2.25"},
        {1e6f, "1e+06"},        {0.00001f, "1e-05"},    {0.0001f, "0.0001"},
        {123456.f, "123456"},   {1234567.f, "1234567"}, {0.123456789f, "0.12345679"},
        {16777216.f, "16777216"}, {123456789.f, "1.2345679e+08"},
        {1.0f / 3.0f, "0.33333334"}, {-0.000123456789f, "-0.00012345679"},
        {3.4028235e38f, "3.4028235e+38"}, {1.4e-45f, "1e-45"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kelTools::formatShortest(c.value), c.text) << c.text;
    EXPECT_EQ(kelTools::formatShortest(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(kelTools::formatShortest(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(kelTools::formatShortest(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(NumberFormat, FormatShortestDoubleTakesTheFiguresADoubleNeeds)
{
    EXPECT_EQ(kelTools::formatShortest(0.1), "0.1");
    EXPECT_EQ(kelTools::formatShortest(0.123456789), "0.123456789");
    EXPECT_EQ(kelTools::formatShortest(1.0 / 3.0), "0.3333333333333333");
    // The argument type picks the overload. Widened to double, 0.1f shows the value it really
    // stores, although the float overload writes "0.1" for it.
    EXPECT_EQ(kelTools::formatShortest(double(0.1f)), "0.10000000149011612");
    EXPECT_EQ(kelTools::formatShortest(1e300), "1e+300");
}

TEST(NumberFormat, FormatShortestReadsBackEqual)
{
    // A spread of floats over the whole range, and doubles that need all
    // seventeen figures: each text is read back as the reader of files does.
    uint32_t bits = 12345;
    for (int i = 0; i < 20000; ++i) {
        // A fixed seed and unsigned wraparound give the same bit patterns on each run, so a
        // failure can be repeated.
        bits = bits * 1664525u + 1013904223u;
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        // NaN compares unequal even to itself, so it could not pass the check below.
        if (!std::isfinite(value))
            continue;
        const kelString text = kelTools::formatShortest(value);
        EXPECT_EQ(float(text.toDouble()), value) << text.constData();
        // The factor sets low bits that no float has, which forces the double overload to write
        // more figures.
        const double wide = double(value) * (1.0 + 1e-12);
        const kelString wideText = kelTools::formatShortest(wide);
        EXPECT_EQ(wideText.toDouble(), wide) << wideText.constData();
    }
}

TEST(NumberFormat, PauseBrieflyProcessesPendingEvents)
{
    bool ran = false;
    // A zero timer fires when events are next processed, not at this call, so the flag can turn
    // true only if pauseBriefly runs the event processing.
    QTimer::singleShot(0, [&ran] { ran = true; });
    kelTools::pauseBriefly();
    EXPECT_TRUE(ran);
}

} // namespace
