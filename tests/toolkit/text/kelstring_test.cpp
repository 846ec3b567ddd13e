/*
 * Pins kelString's conversions, splitting, boolean readings, searches and in-place edits, with
 * stress on the answers for empty, missing or out-of-range input. The tests need no fixture and
 * can run in any order. The one state carried from call to call is the counter behind
 * uniqueTimeId, which is why that test compares two ids taken back to back.
 */
#include "toolkit/text/kelstring.h"

#include <gtest/gtest.h>

namespace {

// Builds each element from a C string, so inputs and expected lists can be written as plain
// literals.
kelStringVector vecKelstring(std::initializer_list<const char*> items)
{
    kelStringVector v;
    for (const char* s : items)
        v.emplace_back(s);
    return v;
}

TEST(KelString, NumbersToText)
{
    // Six significant digits are kept, so 1234567 is rounded to 1.23457e+06, and trailing zeros
    // are dropped.
    EXPECT_EQ(kelString::fromFloat(1234567.f), "1.23457e+06");
    EXPECT_EQ(kelString::fromFloat(0.00001f), "1e-05");
    EXPECT_EQ(kelString::fromFloat(0.5f), "0.5");
    EXPECT_EQ(kelString::fromFloat(100.f), "100");
    EXPECT_EQ(kelString::fromInt(-42), "-42");
    EXPECT_EQ(kelString::fromBool(false), "false");
    EXPECT_EQ(kelString::joinWithComma({}), "");
    EXPECT_EQ(kelString::joinWithCommaSpace(vecKelstring({"a", "b"})), "a, b");
}

TEST(KelString, UniqueTimeIdHasTimestampAndCounter)
{
    const kelString a = kelString::uniqueTimeId();
    const kelString b = kelString::uniqueTimeId();
    // Seventeen timestamp digits plus at least one counter digit make 18. The counter has no fixed
    // width, hence the lower bound and the open-ended mid(17) below.
    ASSERT_GE(a.size(), 18);
    EXPECT_TRUE(a.left(17).isNumber());
    EXPECT_NE(a, b);
    EXPECT_EQ(b.mid(17).toInt(), a.mid(17).toInt() + 1);
}

TEST(KelString, SplitKeepsEmptyPartsAndHonoursQuotes)
{
    // Three separators give four parts, so a trailing one adds an empty part; an empty text is one
    // empty part, not an empty list.
    EXPECT_EQ(kelString::split("a,,b,", ','), vecKelstring({"a", "", "b", ""}));
    EXPECT_EQ(kelString::split("", ','), vecKelstring({""}));
    // The quoted comma does not split, and the quotes themselves are dropped from the part.
    EXPECT_EQ(kelString::splitAt("x='1,2',y=3", ",", "'"), vecKelstring({"x=1,2", "y=3"}));
    // A quote equal to the separator means no quoting.
    EXPECT_EQ(kelString::splitAt("a,b", ",", ","), vecKelstring({"a", "b"}));
    // An unclosed quote runs to the end.
    EXPECT_EQ(kelString::splitAt("a,'b,c", ",", "'"), vecKelstring({"a", "b,c"}));
    EXPECT_EQ(kelString::splitAt("a::b::", "::"), vecKelstring({"a", "b", ""}));
}

TEST(KelString, ValueForKeyIsExact)
{
    EXPECT_EQ(kelString::valueForKey("a=1,b=2", "b", ','), "2");
    EXPECT_EQ(kelString::valueForKey("a=1,b=2", "c", ','), "");
    // Blanks around the key are not trimmed, so "a " does not match "a".
    EXPECT_EQ(kelString::valueForKey("a = 1", "a", ','), "");
    // An entry without "=" answers with its own text, which keeps it apart from a missing key,
    // whose answer is empty.
    EXPECT_EQ(kelString::valueForKey("flag,b=2", "flag", ','), "flag");
}

TEST(KelString, BooleansByFirstLetter)
{
    // The flag reports whether the text was recognised, not its value: "no" is false with the flag
    // set, "1" is false with the flag cleared.
    bool flag = false;
    EXPECT_TRUE(kelString("Yes").toBool(&flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(kelString("no").toBool(&flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(kelString("1").toBool(&flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(kelString("").toBool(&flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(kelString::toBoolAt(vecKelstring({" True "}), 0));
    EXPECT_FALSE(kelString::toBoolAt(vecKelstring({" yes"}), 0)) << "only a first t, any case";
    EXPECT_TRUE(kelString::toBoolAt(vecKelstring({"1", " t"}), 1));
    EXPECT_FALSE(kelString::toBoolAt(vecKelstring({"no", "1"}), 0));
    EXPECT_FALSE(kelString::toBoolAt(vecKelstring({"no", "1"}), 1));
}

TEST(KelString, EachBoolReadingAnswersEveryText)
{
    const char* const texts[] = {"Yes", "yes", "True", "t", "1", "no", "f", "", " true", "F", "FALSE"};
    struct Row {
        BoolReading reading;
        const char* name;
        // One answer for each entry of texts, in the same order. The loop is bounded by texts, so
        // both arrays must grow together.
        bool answers[11];
    };
    // No reading trims: " true" fails those that look for a leading t, yet passes the negative
    // ones, which accept whatever is not their f or "false". For the same reason an empty text is
    // true under the negative readings only.
    const Row rows[] = {
        {BoolReading::FirstLetterTY, "FirstLetterTY", {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {BoolReading::LowerEqualsTrue, "LowerEqualsTrue", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {BoolReading::LowerStartsWithT, "LowerStartsWithT", {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {BoolReading::LowerStartsWithY, "LowerStartsWithY", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {BoolReading::NotStartingWithF, "NotStartingWithF", {1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0}},
        {BoolReading::NotLowerEqualsFalse, "NotLowerEqualsFalse", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {BoolReading::StartsWithLowerT, "StartsWithLowerT", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {BoolReading::NotStartingWithLowerF, "NotStartingWithLowerF", {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1}},
    };
    for (const Row& row : rows)
        for (size_t i = 0; i < std::size(texts); ++i)
            EXPECT_EQ(kelString(texts[i]).toBool(row.reading), row.answers[i]) << row.name << " \"" << texts[i] << "\"";
}

TEST(KelString, ElementConversionsReadBadTextAsZero)
{
    const kelStringVector v = vecKelstring({"3.9", "-3.9", "abc", " 2.5 "});
    // The fraction is cut toward zero, so -3.9 gives -3, where rounding down would give -4. An
    // index past the end reads as 0, and a number too large stops at the limit.
    EXPECT_EQ(kelString::toLongAt(v, 0), 3);
    EXPECT_EQ(kelString::toLongAt(v, 1), -3);
    EXPECT_EQ(kelString::toLongAt(v, 2), 0);
    EXPECT_EQ(kelString::toLongAt(v, 9), 0);
    EXPECT_FLOAT_EQ(kelString::toFloatAt(v, 3), 2.5f);
    EXPECT_EQ(kelString::toLongAt(vecKelstring({"1e20"}), 0), INT32_MAX);
}

TEST(KelString, CutsAndSearches)
{
    const kelString s("a.b.c");
    EXPECT_EQ(s.after("."), "b.c");
    EXPECT_EQ(s.afterLast("."), "c");
    EXPECT_EQ(s.before("."), "a");
    EXPECT_EQ(s.beforeLast("."), "a.b");
    // The second argument decides what a missing separator gives: true an empty text, false the
    // whole text.
    EXPECT_EQ(s.after("#", true), "");
    EXPECT_EQ(s.after("#", false), "a.b.c");
    EXPECT_EQ(s.afterLastChar('.'), "c");
    EXPECT_EQ(kelString("abcabc").lastIndexOf("bc", true), 4);
    EXPECT_EQ(kelString("abcabc").lastIndexOf("bc", false), 4);
    EXPECT_EQ(kelString("abcabc").lastIndexOf("BC", false), 4);
    EXPECT_EQ(kelString("abcabc").lastIndexOf("BC", true), -1);
    // An empty needle is found at the very end, so the index equals the length.
    EXPECT_EQ(kelString("abc").lastIndexOf("", true), 3);
    EXPECT_EQ(kelString("AbC").indexOf("bc", false), 1);
    EXPECT_TRUE(kelString("AbC").equals("abc", false));
    EXPECT_FALSE(kelString("AbC").equals("abc", true));
    // A backquote stands for "no such character", so a caller cannot tell it from a real backquote
    // in the text.
    EXPECT_EQ(kelString("abc").charAt(-1), '`');
    EXPECT_EQ(kelString("abc").charAt(3), '`');
    EXPECT_EQ(kelString("").lastChar(), '`');
    EXPECT_EQ(kelString("abc").left(-2), "");
    EXPECT_EQ(kelString("a/b/c").lastSlashIndex(), 3);
    EXPECT_TRUE(kelString("1e3").isNumber());
    EXPECT_FALSE(kelString("").isNumber());
    EXPECT_FALSE(kelString("1x").isNumber());
}

TEST(KelString, InPlaceChanges)
{
    kelString s("x=%arg, y=%arg");
    // One call fills only the first placeholder; a text with several needs one call for each.
    s.arg("5");
    EXPECT_EQ(s, "x=5, y=%arg");
    kelString t("  a b  ");
    EXPECT_EQ(t.trim(), "a b");
    kelString r("aXbX");
    // The result tells whether anything was replaced, and every occurrence is changed.
    EXPECT_TRUE(r.replace("X", "--"));
    EXPECT_EQ(r, "a--b--");
    EXPECT_FALSE(r.replace("Z", "y"));
}

} // namespace
