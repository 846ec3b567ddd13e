/*
 * Checks the int, float, bool and comparison parameters: what each stores from a text, a typed
 * value or an XML element, what the setter returns and when listeners are told. Numbers are
 * converted first and then clamped to the range. Defaults and ranges follow different rules for
 * int and float, so those cases are kept apart. Elements are read in two steps, value and default
 * first and the range second, which the shared round trip helper follows.
 */
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/comparetypeparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "tests/engine/parameters/parameter_test_support.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace ParameterTests;

TEST(NumberParameters, IntSetValueClampsAndTellsWhetherTheValueWasKept)
{
    struct Case {
        const char* text;
        int stored;
        bool result;
    };
    // The result is false when clamping changed the number, not when a fraction was cut: 7.9
    // becomes 7 and counts as kept, while 12.9 is stored as 10 and does not. A text without a
    // number reads as 0, which lies inside the range and so returns true. The starting 5 appears
    // in no row, so a setter that did nothing would fail.
    const Case cases[] = {{"12.9", 10, false}, {"7.9", 7, true}, {"-3", 0, false},
                          {"0", 0, true},      {"abc", 0, true}, {"10", 10, true}};
    for (const Case& c : cases) {
        IntParameter parameter("Count", 5);
        parameter.setRange(0, 10);
        ChangeCounter counter;
        parameter.addListener(&counter);
        const kelString text = c.text;
        EXPECT_EQ(parameter.setValue(&text, "string"), c.result) << c.text;
        EXPECT_EQ(parameter.getInt(), c.stored) << c.text;
        // A clamped value still sends its one notice, even though the setter returned false.
        EXPECT_EQ(counter.count(), 1) << c.text;
        EXPECT_EQ(counter.senders.front(), &parameter);
    }
}

TEST(NumberParameters, IntTruncatesFloatsTowardZero)
{
    IntParameter parameter("Count", 0);
    float value = 2.9f;
    parameter.setValue(&value, "float");
    EXPECT_EQ(parameter.getInt(), 2);
    // The negative case tells truncation from rounding down, which would give -3.
    value = -2.9f;
    parameter.setValue(&value, "float");
    EXPECT_EQ(parameter.getInt(), -2);
}

TEST(NumberParameters, RefusedTypeChangesNothingAndSendsNothing)
{
    IntParameter parameter("Count", 4);
    ChangeCounter counter;
    parameter.addListener(&counter);
    // False has two meanings for a caller: here the type is refused and nothing is stored or sent,
    // whereas a clamped number also returns false but is stored and announced.
    const bool on = true;
    EXPECT_FALSE(parameter.setValue(&on, "bool"));
    EXPECT_EQ(parameter.getInt(), 4);
    EXPECT_EQ(counter.count(), 0);
}

TEST(NumberParameters, FloatRangeClampsValueAndDefault)
{
    TestOwner owner;
    // The arguments are the range flag, minimum, maximum and default. The default 3 is clamped to
    // 1 together with the value, unlike an int declaration, which keeps its default as given.
    FloatParameter* parameter = owner.addFloatParameter("Rate", true, 0.f, 1.f, 3.f);
    ASSERT_NE(parameter, nullptr);
    EXPECT_FLOAT_EQ(parameter->getFloat(), 1.f);
    EXPECT_FLOAT_EQ(parameter->getDefault(), 1.f);
    ChangeCounter counter;
    parameter->addListener(&counter);
    float value = 1.5f;
    EXPECT_FALSE(parameter->setValue(&value, "float"));
    EXPECT_FLOAT_EQ(parameter->getFloat(), 1.f);
    // The value is already 1 after the clamped 1.5, so this store changes nothing, yet it brings
    // the second notice.
    value = 1.f;
    EXPECT_TRUE(parameter->setValue(&value, "float"));
    EXPECT_EQ(counter.count(), 2) << "sent even when the value did not change";
}

TEST(NumberParameters, IntDeclarationKeepsDefaultUnclampedAndDropsReversedRange)
{
    TestOwner owner;
    // Only the current value is clamped to 10; the default stays 20. Resetting passes the default
    // through the range again, so it gives 10 and not 20.
    IntParameter* ranged = owner.addIntParameter("Ranged", true, 0, 10, 20);
    EXPECT_EQ(ranged->getInt(), 10);
    EXPECT_EQ(ranged->getDefault(), 20);
    const int three = 3;
    ranged->setValue(&three, "int");
    ranged->resetToDefault();
    EXPECT_EQ(ranged->getInt(), 10);

    // A minimum above the maximum drops the range altogether, so the default 20 is taken
    // unclamped.
    IntParameter* reversed = owner.addIntParameter("Reversed", true, 10, 5, 20);
    EXPECT_FALSE(reversed->hasRange());
    EXPECT_EQ(reversed->getInt(), 20);
}

TEST(NumberParameters, BoolReadsTextsByFirstLetter)
{
    // Digits are not understood: 1 reads as false, as does an empty text. Neither is an error,
    // since the setter returns true for all these texts.
    const std::pair<const char*, bool> cases[] = {{"Yes", true}, {"true", true}, {"T", true},
                                                  {"no", false}, {"1", false},   {"", false}};
    for (const auto& c : cases) {
        // Starting from the opposite of the expected answer makes a setter that leaves the value
        // alone fail.
        BoolParameter parameter("Switch", !c.second);
        const kelString text = c.first;
        EXPECT_TRUE(parameter.setValue(&text, "string"));
        EXPECT_EQ(parameter.getBool(), c.second) << c.first;
    }
}

TEST(NumberParameters, ABoolParameterElementReadsItsChildrenAsElementsAndABareTextAsText)
{
    // The element forms a model file holds: the value and default children,
    // read as an element's yes/no (only a first t or T), and a bare text, read
    // as the parameter reads a text (first letter t, T, y or Y).
    struct Case {
        const char* text;
        bool fromChildren;
        bool fromText;
    };
    // Yes and y are the rows that separate the two readings: false as a child element, true as a
    // bare text. Merging the two paths would break one of the columns.
    const Case cases[] = {{"Yes", false, true}, {"y", false, true},   {"true", true, true},
                          {"T", true, true},    {"no", false, false}, {"False", false, false},
                          {"1", false, false},  {"nope", false, false}};
    for (const Case& c : cases) {
        const kelString text = c.text;
        std::unique_ptr<kelXMLElement> children(kelXMLElement::fromText(
            "<Parameter><ParameterName>Switch</ParameterName><ParameterValue>" + text +
                "</ParameterValue><DefaultValue>" + text + "</DefaultValue></Parameter>",
            false, false));
        // The fatal assertion leaves the test before a null element could be dereferenced.
        ASSERT_TRUE(children) << c.text;
        BoolParameter fromChildren("Switch", !c.fromChildren);
        fromChildren.setValueFromXMLText(children.get(), nullptr);
        EXPECT_EQ(fromChildren.getBool(), c.fromChildren) << c.text;
        EXPECT_EQ(fromChildren.getDefault(), c.fromChildren) << c.text;

        std::unique_ptr<kelXMLElement> bare(
            kelXMLElement::fromText("<Parameter>" + text + "</Parameter>", false, false));
        ASSERT_TRUE(bare) << c.text;
        BoolParameter fromText("Switch", !c.fromText);
        fromText.setValueFromXMLText(bare.get(), nullptr);
        EXPECT_EQ(fromText.getBool(), c.fromText) << c.text;
    }
}

TEST(NumberParameters, ComparisonWordsGiveCodes)
{
    // Letter case is ignored and a phrase may sit inside a longer text, as in "the lowest value".
    // Some phrases contain others, so the longer one has to win: "less than or equal to" must give
    // 5, not the 1 of "less than". Unknown and empty texts fall back to 2 and still return true.
    const std::pair<const char*, int> cases[] = {
        {"Greater than or Equal to", 4}, {"greater than", 0}, {"less than", 1},
        {"less than or equal to", 5},    {"unequal", 6},      {"not equal to", 6},
        {"bigger", 2},                   {"", 2},             {"the lowest value", 11},
        {"highest", 12}};
    for (const auto& c : cases) {
        CompareTypeParameter parameter("Comparison");
        const kelString text = c.first;
        EXPECT_TRUE(parameter.setValue(&text, "string"));
        EXPECT_EQ(parameter.getCode(), c.second) << c.first;
    }
}

TEST(NumberParameters, ComparisonTextsOfCodes)
{
    CompareTypeParameter parameter("Comparison");
    kelString text;
    int code = 5;
    parameter.setValue(&code, "compare type");
    EXPECT_TRUE(parameter.getValue(&text, "string", 0));
    EXPECT_EQ(text, kelString("less than or equal to"));
    // Code 12 can be stored, and words can produce it, but asking for its text fails. Code 3 does
    // have a text, though no phrase in the table above yields it.
    code = 12;
    parameter.setValue(&code, "compare type");
    EXPECT_FALSE(parameter.getValue(&text, "string", 0));
    code = 3;
    parameter.setValue(&code, "compare type");
    EXPECT_TRUE(parameter.getValue(&text, "string", 0));
}

namespace {
// Writes the parameter into a "Parameter" element and reads it into fresh.
void roundTrip(kelValue& written, kelValue& fresh)
{
    // The value is read before the range, so a fresh parameter without a range takes the written
    // number unclamped at first. No model is passed because these kinds do not refer to model
    // objects.
    std::unique_ptr<kelXMLElement> element(new kelXMLElement("Parameter"));
    written.writeXMLChildren(element.get());
    fresh.setValueFromXMLText(element.get(), nullptr);
    fresh.readRangeFromXML(element.get());
}
} // namespace

TEST(NumberParameters, WrittenElementsReadBackWithDefaultAndRange)
{
    // The default 9 lies outside the range 2 to 8 and must come back as 9, so neither writing nor
    // reading may clamp it. Value, default and bounds all differ, which exposes any mix-up between
    // the children.
    IntParameter intWritten("Count", 9);
    intWritten.setRange(2, 8);
    int three = 3;
    intWritten.setValue(&three, "int");
    IntParameter intRead("Count", 0);
    roundTrip(intWritten, intRead);
    EXPECT_EQ(intRead.getInt(), 3);
    EXPECT_EQ(intRead.getDefault(), 9);
    EXPECT_TRUE(intRead.hasRange());
    EXPECT_EQ(intRead.getMin(), 2);
    EXPECT_EQ(intRead.getMax(), 8);

    FloatParameter floatWritten("Rate", 0.25f);
    float value = 0.125f;
    floatWritten.setValue(&value, "float");
    FloatParameter floatRead("Rate", 0.f);
    roundTrip(floatWritten, floatRead);
    EXPECT_FLOAT_EQ(floatRead.getFloat(), 0.125f);
    EXPECT_FLOAT_EQ(floatRead.getDefault(), 0.25f);
    // A parameter without a range must not gain one from being written and read.
    EXPECT_FALSE(floatRead.hasRange());

    BoolParameter boolWritten("Switch", false);
    const bool on = true;
    boolWritten.setValue(&on, "bool");
    BoolParameter boolRead("Switch", false);
    roundTrip(boolWritten, boolRead);
    EXPECT_TRUE(boolRead.getBool());
    EXPECT_FALSE(boolRead.getDefault());
}

TEST(NumberParameters, ExtremeComparisonCodesSurviveAWrite)
{
    // The list includes 12, which has no text form, so the written element cannot depend on that
    // text alone.
    for (int code : {0, 1, 2, 4, 5, 6, 11, 12}) {
        CompareTypeParameter written("Comparison");
        written.setValue(&code, "compare type");
        CompareTypeParameter read("Comparison");
        roundTrip(written, read);
        EXPECT_EQ(read.getCode(), code);
    }
}

TEST(NumberParameters, RangeElementsNeedBothBoundsInOrder)
{
    IntParameter parameter("Count", 7);
    // A single bound is ignored and reversed bounds are not swapped, in contrast to the number
    // maps, which accept both. The value 7 is outside 2 to 5, so a swapped range that clamped at
    // once would also show.
    std::unique_ptr<kelXMLElement> onlyMin(
        parameterElement({{"ParameterValue", "7"}, {"ParameterMinValue", "1"}}));
    parameter.readRangeFromXML(onlyMin.get());
    EXPECT_FALSE(parameter.hasRange());
    std::unique_ptr<kelXMLElement> reversed(
        parameterElement({{"ParameterMinValue", "5"}, {"ParameterMaxValue", "2"}}));
    parameter.readRangeFromXML(reversed.get());
    EXPECT_FALSE(parameter.hasRange());
    EXPECT_EQ(parameter.getInt(), 7);
}

TEST(NumberParameters, ElementWithoutChildrenIsTheValueAndTheDefault)
{
    FloatParameter parameter("Rate", 0.f);
    // The element's own text serves when there are no value and default children. Both start at 0
    // here, so 2.5 in each proves that the default was set too.
    kelXMLElement element("Value", "2.5");
    parameter.setValueFromXMLText(&element, nullptr);
    EXPECT_FLOAT_EQ(parameter.getFloat(), 2.5f);
    EXPECT_FLOAT_EQ(parameter.getDefault(), 2.5f);
}
