/*
 * Puts the concrete value kinds through the same set of operations: conversion between type names,
 * text in and out, accepted types, comparison and creation by name. The short helpers read, text
 * and setText wrap getValue and setValue, where the type name decides what the untyped buffer has
 * to be. Comparison builds on the same conversions, since the other value is read under the type
 * of the one being asked. The last test runs each kind through two ways of recognising a type name
 * and requires equal answers and equal effects.
 */
#include "toolkit/geometry/kelposition.h"
#include "toolkit/values/kelboolvalue.h"
#include "toolkit/values/kelboolvectorvalue.h"
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelfloatvectorvalue.h"
#include "toolkit/values/kelintvalue.h"
#include "toolkit/values/kelintvectorvalue.h"
#include "toolkit/values/kelpositionvalue.h"
#include "toolkit/values/kelstringvalue.h"
#include "toolkit/values/kelstringvectorvalue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// T has to be the buffer type that belongs to the type name, which the compiler cannot check. A
// refused read fails the expectation and returns the default T.
template <typename T>
T read(kelValue& value, const char* type, int precision = 4)
{
    T out{};
    EXPECT_TRUE(value.getValue(&out, type, precision)) << type;
    return out;
}

kelString text(kelValue& value, int precision = 4) { return read<kelString>(value, "string", precision); }

void setText(kelValue& value, const char* t)
{
    const kelString in(t);
    EXPECT_TRUE(value.setValue(&in, "string")) << t;
}

TEST(KelValueKinds, FloatConversions)
{
    kelFloatValue value(2.5f);
    // Conversion to int cuts towards zero: 2.5 gives 2 and, further down, -2.7 gives -2, where
    // rounding down would give -3.
    EXPECT_EQ(read<int32_t>(value, "int"), 2);
    EXPECT_EQ(text(value, 4), "2.500");
    EXPECT_EQ(text(value, 2), "2.5");
    const float negative = -2.7f;
    value.setValue(&negative, "native");
    EXPECT_EQ(read<int32_t>(value, "INT"), -2);
    // Text that is no number is still accepted and stores 0; it neither fails nor keeps the old
    // -2.7.
    setText(value, "abc");
    EXPECT_EQ(read<float>(value, "float"), 0.f);
    setText(value, "1e3");
    EXPECT_EQ(read<float>(value, "float"), 1000.f);
    const int32_t whole = 4;
    value.setValue(&whole, "int");
    EXPECT_EQ(read<float>(value, "native"), 4.f);
    EXPECT_EQ(value.getTypeName(), "float");
}

TEST(KelValueKinds, IntConversions)
{
    kelIntValue value(7);
    EXPECT_EQ(text(value), "7");
    const int32_t negative = -3;
    value.setValue(&negative, "int");
    EXPECT_EQ(text(value), "-3");
    // The text is read as a decimal number and then cut, so "9.9" gives 9 instead of being refused
    // as an int.
    setText(value, "9.9");
    EXPECT_EQ(read<int32_t>(value, "int"), 9);
    setText(value, "-9.9");
    EXPECT_EQ(read<int32_t>(value, "int"), -9);
    setText(value, "x");
    EXPECT_EQ(read<int32_t>(value, "int"), 0);
    // The fraction is lost on writing, not on reading: asked for a float, the value answers 3 and
    // not 3.99.
    const float f = 3.99f;
    value.setValue(&f, "float");
    EXPECT_EQ(read<float>(value, "float"), 3.f);
    // Beyond the int range the nearest limit, not undefined behaviour.
    setText(value, "1e12");
    EXPECT_EQ(read<int32_t>(value, "int"), INT32_MAX);
}

TEST(KelValueKinds, BoolByFirstByteWithoutTrimming)
{
    kelBoolValue value(false);
    struct Case { const char* text; bool result; };
    // Only a leading t or y, in either case, means true. A blank in front hides it, and "1" is
    // false. Each text is accepted as input, so an unknown word gives false and not a refusal.
    const Case cases[] = {{"Yes", true}, {"y", true}, {"True", true}, {"t", true},
                          {" true", false}, {"", false}, {"no", false}, {"1", false}};
    for (const Case& c : cases) {
        setText(value, c.text);
        EXPECT_EQ(read<bool>(value, "bool"), c.result) << c.text;
        EXPECT_EQ(text(value), c.result ? "true" : "false");
    }
}

TEST(KelValueKinds, PositionText)
{
    kelPositionValue value(kelPosition(0.f, 0.f));
    setText(value, "3.5,-2");
    const kelPosition p = read<kelPosition>(value, "position");
    EXPECT_EQ(p.x, 3.5f);
    EXPECT_EQ(p.y, -2.f);
    EXPECT_EQ(text(value), "3.5,-2");
    // One coordinate is not enough, and the position does not become 4,0 or stay at 3.5,-2: the
    // call succeeds and resets both to zero.
    setText(value, "4");
    EXPECT_EQ(text(value), "0,0");
}

TEST(KelValueKinds, NumberLists)
{
    kelFloatVectorValue floats({});
    setText(floats, "1, 2.5 ,3");
    EXPECT_EQ(read<std::vector<float>>(floats, "float vector"), (std::vector<float>{1.f, 2.5f, 3.f}));
    EXPECT_EQ(text(floats, 3), "1.00,2.50,3.00");
    EXPECT_EQ(read<std::vector<int32_t>>(floats, "int vector"), (std::vector<int32_t>{1, 2, 3}));

    kelIntVectorValue ints({});
    // The elements are cut when stored, so the fractions are gone from the text form too.
    setText(ints, "1.9,-1.9");
    EXPECT_EQ(read<std::vector<int32_t>>(ints, "int vector"), (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(text(ints), "1,-1");
    EXPECT_EQ(read<std::vector<float>>(ints, "float vector"), (std::vector<float>{1.f, -1.f}));
    // Cutting towards zero turns -0.5 into 0; rounding down would store -1.
    const std::vector<float> in{2.7f, -0.5f};
    ints.setValue(&in, "float vector");
    EXPECT_EQ(read<std::vector<int32_t>>(ints, "native"), (std::vector<int32_t>{2, 0}));
}

TEST(KelValueKinds, TextAndTruthLists)
{
    kelStringVectorValue strings("names", {});
    // An empty part between two commas counts as an element, which lets the list return to the
    // same text.
    setText(strings, "a,,b");
    EXPECT_EQ(read<kelStringVector>(strings, "string vector"), (kelStringVector{"a", "", "b"}));
    EXPECT_EQ(text(strings), "a,,b");
    // Blanks belong to the text here, while the number lists above ignore them around their
    // elements.
    setText(strings, " a , b");
    EXPECT_EQ(read<kelStringVector>(strings, "string vector"), (kelStringVector{" a ", " b"}));

    kelBoolVectorValue truths({});
    // Each element follows the first-letter rule of the single bool. The spelling is not kept: "Y"
    // comes back as "true".
    setText(truths, "true,no,Y");
    EXPECT_EQ(read<std::vector<bool>>(truths, "bool vector"), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(text(truths), "true,false,true");
}

// Splitting an empty text leaves one empty part, and each kind converts that part as usual: to 0,
// an empty string or false. The old elements are replaced, and a list with no elements cannot be
// set through empty text.
TEST(KelValueKinds, EmptyTextGivesOneElementLists)
{
    kelFloatVectorValue floats({1.f, 2.f});
    kelIntVectorValue ints({1});
    kelStringVectorValue strings({"x", "y"});
    kelBoolVectorValue truths({true, true});
    setText(floats, "");
    setText(ints, "");
    setText(strings, "");
    setText(truths, "");
    EXPECT_EQ(read<std::vector<float>>(floats, "float vector"), std::vector<float>{0.f});
    EXPECT_EQ(read<std::vector<int32_t>>(ints, "int vector"), std::vector<int32_t>{0});
    EXPECT_EQ(read<kelStringVector>(strings, "string vector"), kelStringVector{""});
    EXPECT_EQ(read<std::vector<bool>>(truths, "bool vector"), std::vector<bool>{false});
}

TEST(KelValueKinds, AcceptedTypes)
{
    struct Case { std::unique_ptr<kelValue> value; std::vector<const char*> accepted, refused; };
    // A plain array is filled in place. A std::vector built from the same braces would have to
    // copy its elements, which the unique_ptr members forbid.
    Case cases[] = {
        {std::make_unique<kelFloatValue>(0.f), {"float", "int", "string", "native"}, {"bool", "float vector"}},
        {std::make_unique<kelIntValue>(0), {"float", "int", "string"}, {"bool", "int vector"}},
        {std::make_unique<kelStringValue>(""), {"string"}, {"float", "string vector"}},
        {std::make_unique<kelBoolValue>(false), {"bool", "string"}, {"int", "bool vector"}},
        {std::make_unique<kelPositionValue>(kelPosition()), {"position", "string"}, {"float"}},
        {std::make_unique<kelFloatVectorValue>(std::vector<float>{}), {"float vector", "int vector", "string"}, {"float"}},
        {std::make_unique<kelIntVectorValue>(std::vector<int32_t>{}), {"float vector", "int vector", "string"}, {"int"}},
        {std::make_unique<kelStringVectorValue>(kelStringVector{}), {"string vector", "string"}, {"bool vector"}},
        {std::make_unique<kelBoolVectorValue>(std::vector<bool>{}), {"bool vector", "string"}, {"bool"}},
    };
    for (const Case& c : cases) {
        for (const char* type : c.accepted)
            EXPECT_TRUE(c.value->acceptsLinkType(type)) << c.value->getTypeName().constData() << " " << type;
        for (const char* type : c.refused)
            EXPECT_FALSE(c.value->acceptsLinkType(type)) << c.value->getTypeName().constData() << " " << type;
        // Built without a name: pushes from linked values are refused.
        EXPECT_FALSE(c.value->acceptsLinkType("native-no-link"));
    }
}

TEST(KelValueKinds, CompareScalars)
{
    kelFloatValue one(1.f);
    kelFloatValue nearlyOne(1.00000005f);
    kelFloatValue two(2.f);
    kelIntValue three(3);
    kelIntValue alsoTwo(2);
    kelStringValue word("abc");
    // Result codes: 1 equal, 2 this one smaller, 4 this one greater, 16 no comparison possible.
    EXPECT_EQ(one.compareTo(&nearlyOne), 1);
    EXPECT_EQ(one.compareTo(&two), 2);
    EXPECT_EQ(two.compareTo(&one), 4);
    EXPECT_EQ(two.compareTo(&three), 2);
    // The other value is read under this value's type: 2.9 as int is 2.
    kelFloatValue twoPointNine(2.9f);
    EXPECT_EQ(alsoTwo.compareTo(&twoPointNine), 1);
    // Comparability depends on the direction. A string cannot be read as a float, so this gives
    // 16, while a string asked about a float further down can read it as text.
    EXPECT_EQ(one.compareTo(&word), 16);
    EXPECT_EQ(one.compareTo(nullptr), 16);

    kelStringValue abd("abd");
    kelStringValue upper("B");
    EXPECT_EQ(word.compareTo(&abd), 2);
    EXPECT_EQ(abd.compareTo(&word), 4);
    EXPECT_EQ(upper.compareTo(&word), 2); // bytes: 'B' < 'a'
    // A float read as text with 4 figures.
    kelStringValue formatted("2.500");
    kelFloatValue twoAndHalf(2.5f);
    EXPECT_EQ(formatted.compareTo(&twoAndHalf), 1);

    kelBoolValue no(false);
    kelBoolValue yes(true);
    EXPECT_EQ(no.compareTo(&yes), 2);
    EXPECT_EQ(yes.compareTo(&yes), 1);
    EXPECT_EQ(yes.compareTo(&one), 16);

    kelPositionValue p(kelPosition(1.f, 5.f));
    kelPositionValue px(kelPosition(2.f, 0.f));
    kelPositionValue py(kelPosition(1.f, 4.f));
    // x decides first: 1 is less than 2, whatever the y values are. Only with equal x does y
    // count, as 5 against 4 on the next line.
    EXPECT_EQ(p.compareTo(&px), 2);
    EXPECT_EQ(p.compareTo(&py), 4);
    EXPECT_EQ(p.compareTo(&p), 1);
}

TEST(KelValueKinds, CompareLists)
{
    kelFloatVectorValue a({1.f, 2.f});
    kelFloatVectorValue longer({1.f, 2.f, 3.f});
    kelFloatVectorValue close({1.f, 2.000004f});
    kelFloatVectorValue bigger({1.f, 2.0001f});
    EXPECT_EQ(a.compareTo(&longer), 2);
    EXPECT_EQ(longer.compareTo(&a), 4);
    // Elements are compared with a small tolerance: a difference of about 0.000004 passes as
    // equal, while 0.0001 in the next line does not.
    EXPECT_EQ(a.compareTo(&close), 1);
    EXPECT_EQ(a.compareTo(&bigger), 2);

    kelIntVectorValue i12({1, 2});
    kelIntVectorValue i13({1, 3});
    EXPECT_EQ(i13.compareTo(&i12), 4);
    EXPECT_EQ(i12.compareTo(&a), 1); // floats read as ints
    kelStringVectorValue ab({"a", "b"});
    kelStringVectorValue aa({"a", "a"});
    EXPECT_EQ(ab.compareTo(&aa), 4);
    EXPECT_EQ(ab.compareTo(&ab), 1);
    kelBoolVectorValue f({false, true});
    kelBoolVectorValue t({true});
    kelBoolVectorValue ft({true, false});
    // Length is compared before content. Two elements against one gives greater, although the
    // first elements, false against true, would say smaller. With equal lengths, on the next line,
    // that first pair decides.
    EXPECT_EQ(f.compareTo(&t), 4);
    EXPECT_EQ(f.compareTo(&ft), 2);
    EXPECT_EQ(f.compareTo(&ab), 16);
}

TEST(KelValueKinds, FactoryByTypeName)
{
    const char* names[] = {"float", "int", "string", "bool", "position",
                           "float vector", "int vector", "string vector", "bool vector"};
    for (const char* name : names) {
        // The name is matched in any case, but the value reports it in lower case. The caller owns
        // the returned pointer, hence the unique_ptr.
        std::unique_ptr<kelValue> value(kelValue::createValue(kelString(name).toUpper()));
        ASSERT_TRUE(value) << name;
        EXPECT_EQ(value->getTypeName(), name);
        EXPECT_EQ(value->getName(), "");
        EXPECT_FALSE(value->acceptsLinkType("native-no-link"));
    }
    // An unknown name gives null, not a default kind. "floatvector" shows that the blank inside a
    // list name is required.
    EXPECT_EQ(kelValue::createValue("double"), nullptr);
    EXPECT_EQ(kelValue::createValue(""), nullptr);
    EXPECT_EQ(kelValue::createValue("floatvector"), nullptr);

    std::unique_ptr<kelValue> flt(kelValue::createValue("Float"));
    EXPECT_EQ(read<float>(*flt, "float"), 0.f);
    std::unique_ptr<kelValue> pos(kelValue::createValue("position"));
    EXPECT_EQ(text(*pos), "0,0");
    std::unique_ptr<kelValue> truths(kelValue::createValue("bool vector"));
    // A new list has no elements, unlike one that was set from an empty text, which has one.
    EXPECT_TRUE(read<std::vector<bool>>(*truths, "bool vector").empty());
    std::unique_ptr<kelValue> str(kelValue::createValue("string"));
    EXPECT_EQ(text(*str), "");
}

} // namespace

namespace {

// What a value answers to a read under a type name: accepted or not, and
// the result as text (each type name's own buffer).
std::pair<bool, kelString> readAs(kelValue& value, const kelString& type)
{
    // The buffer is taken by value, so each call starts from a fresh default and its type selects
    // the matching conversion to text. A float list is shortened to its size, a colon and its
    // first element: {1.5, 2} starts with "2:". The accepted flag is returned as well, so a
    // refused read is not mistaken for one that gave a default.
    const auto answer = [&](auto out) {
        const bool accepted = value.getValue(&out, type, 4);
        if constexpr (std::is_same<decltype(out), std::vector<float>>::value)
            return std::make_pair(accepted, kelString::fromInt(int(out.size())) + ":" +
                                                (out.empty() ? kelString() : kelString(out.front())));
        else
            return std::make_pair(accepted, kelString(out));
    };
    // The lowered name only chooses the buffer. getValue still receives the caller's own string,
    // because its storage and its case are what the test varies.
    const kelString name = type.toLower();
    if (name == "float")
        return answer(0.0f);
    if (name == "int")
        return answer(int32_t(0));
    if (name == "bool")
        return answer(false);
    if (name == "float vector")
        return answer(std::vector<float>{});
    // Any other name ends up here with a string buffer, so callers must pass only "string" or one
    // of the four names above.
    return answer(kelString());
}

} // namespace

TEST(KelValueKinds, KeptTypeTextsReadAndWriteAsTheirNamesDo)
{
    // The kept texts are known by their storage; the same names in other
    // storage (or another case) take the comparing path. Both must agree for
    // every kind, including those whose value is not of the type named.
    const std::vector<const kelString*> kept = {&kelValue::floatType(), &kelValue::intType(), &kelValue::boolType(),
                                                &kelValue::stringType(), &kelValue::floatVectorType()};
    // Builds a new set with the same contents in the same order on each call, so that index k
    // means the same kind in each set and nothing done to one set affects another.
    const auto kinds = [] {
        std::vector<std::unique_ptr<kelValue>> made;
        made.emplace_back(new kelFloatValue(2.75f));
        made.emplace_back(new kelIntValue(7));
        made.emplace_back(new kelBoolValue(true));
        made.emplace_back(new kelStringValue(kelString("3.5")));
        made.emplace_back(new kelFloatVectorValue(std::vector<float>{1.5f, 2.0f}));
        made.emplace_back(new kelIntVectorValue(std::vector<int32_t>{4}));
        return made;
    };
    auto byKept = kinds();
    auto byName = kinds();
    auto byUpper = kinds();
    for (size_t k = 0; k < byKept.size(); ++k) {
        for (const kelString* type : kept) {
            const kelString copy(type->constData());
            // Guards the test itself: if the copy shared its storage with the kept text, both
            // reads would take the same path and agree without proving anything.
            ASSERT_NE(copy.constData(), type->constData());
            const auto expected = readAs(*byName[k], copy);
            EXPECT_EQ(readAs(*byKept[k], *type), expected) << byName[k]->getTypeName().constData() << " as " << type->constData();
            EXPECT_EQ(readAs(*byUpper[k], type->toUpper()), expected) << byName[k]->getTypeName().constData() << " as " << type->constData();
        }
    }
    // Writes: each kind takes a value given under each type, kept or not.
    const float f = 2.9f;
    const int32_t i = -4;
    const bool b = false;
    const kelString s("12.5");
    const std::vector<float> v{9.0f};
    // The entries must stay in the order of kept, since w picks both the type and the buffer. With
    // void pointers a wrong pairing would compile and be read as the wrong type.
    const std::vector<const void*> inputs = {&f, &i, &b, &s, &v};
    for (size_t w = 0; w < kept.size(); ++w) {
        // New sets for each type keep an earlier write from hiding a later one that had no effect.
        auto written = kinds();
        auto compared = kinds();
        for (size_t k = 0; k < written.size(); ++k) {
            const kelString copy(kept[w]->constData());
            EXPECT_EQ(written[k]->setValue(inputs[w], *kept[w]), compared[k]->setValue(inputs[w], copy))
                << compared[k]->getTypeName().constData() << " given " << copy.constData();
            // Reading back as text, which each of these kinds accepts, compares what was stored.
            // It also catches a write that both paths refuse but only one leaves without effect.
            EXPECT_EQ(readAs(*written[k], "string"), readAs(*compared[k], "string"))
                << compared[k]->getTypeName().constData() << " given " << copy.constData();
        }
    }
}
