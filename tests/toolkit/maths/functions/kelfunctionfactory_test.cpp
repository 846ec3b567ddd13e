/*
 * Checks the way from the type text of an element to a finished function. kindForType first turns
 * the text into a kind name, or into an empty text when it knows none, and
 * kelFunction::makeFunction then builds a function from an element. The tests cover the text
 * matching alone, the building of a long list of kinds from nothing but their type, and the inputs
 * that must give null.
 */
#include "toolkit/maths/functions/kelfunctionfactory.h"

#include "toolkit/maths/functions/kelfunction.h"

#include "tests/toolkit/maths/functions/function_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(KelFunctionFactory, TypeTextsSelectKinds)
{
    // Case never matters in these rows. The poly kinds, sin and combo match by how the text
    // begins, and the longer beginning has to win: "PolyXY2" also starts with "poly" but must give
    // "polyxy", while "polyx" falls back to "poly".
    const struct
    {
        const char* text;
        const char* kind;
    } cases[] = {
        {"Polynomial", "poly"},
        {"poly", "poly"},
        {"polyx", "poly"},
        {"PolyXY2", "polyxy"},
        {"POLYFLEXIBLE", "polyflex"},
        {"Sine", "sin"},
        {"Combo2", "combo"},
        {"combination", ""}, // "combi" is not "combo"
        {"Exponential", "exp"},
        {"LOG", "log"},
        {"Discrete Exponential", "discrete exponential"},
        {"von Bertalanffy", "von bertalanffy"},
        {"random normal", "random normal"},
        {"Cyca Decay", "cyca decay"},
        // Everything else must match a kind exactly.
        {"logarithm", ""},
        {"logistic ", ""},
        {" exp", ""},
        {"random", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kelFunctionFactory::kindForType(c.text), c.kind) << c.text;
}

TEST(KelFunctionFactory, EveryKindIsBuiltByItsTypeName)
{
    const char* kinds[] = {"poly",
                           "polyflex",
                           "polyxy",
                           "sin",
                           "combo",
                           "log",
                           "exp",
                           "discrete exponential",
                           "inverse exponential",
                           "logistic",
                           "discrete logistic",
                           "sigmoid",
                           "quadratic",
                           "gaussian",
                           "von bertalanffy",
                           "beverton holt",
                           "ricker",
                           "varn flow temp",
                           "linear capped",
                           "simple decay",
                           "synthesis",
                           "cycd synthesis",
                           "apc synthesis",
                           "rb synthesis",
                           "cyca synthesis",
                           "dna replication",
                           "repair damage",
                           "cyca decay",
                           "random uniform",
                           "random normal"};
    for (const char* kind : kinds) {
        // No parameters are given, so the defaults alone must make a function that can be read.
        auto xml = Xml("Function").add("Type", kind).build();
        std::unique_ptr<kelFunction> f(kelFunction::makeFunction(xml.get(), nullptr));
        ASSERT_NE(f, nullptr) << kind;
        // Without a Name element the function is named after its kind.
        EXPECT_EQ(f->getName(), kind);
        EXPECT_EQ(f->getTypeName(), "float") << kind;
        EXPECT_TRUE(f->acceptsLinkType("function")) << kind;
        EXPECT_TRUE(f->acceptsLinkType("float")) << kind;
        float out = -1;
        // True says only that a float could be read. Some kinds, such as "dna replication", give 0
        // with their defaults and still pass.
        EXPECT_TRUE(f->getValue(&out, "float", 4)) << kind;
    }
}

TEST(KelFunctionFactory, NoFunctionWithoutAKnownType)
{
    // Four ways to get null: no element, no Type child, an unknown type and an empty one. Callers
    // therefore have to check the result before using it.
    EXPECT_EQ(kelFunction::makeFunction(nullptr, nullptr), nullptr);
    auto noType = Xml("Function").add("Name", "f").build();
    EXPECT_EQ(kelFunction::makeFunction(noType.get(), nullptr), nullptr);
    auto unknown = Xml("Function").add("Type", "hyperbolic").build();
    EXPECT_EQ(kelFunction::makeFunction(unknown.get(), nullptr), nullptr);
    auto blank = Xml("Function").add("Type", "").build();
    EXPECT_EQ(kelFunction::makeFunction(blank.get(), nullptr), nullptr);
}

} // namespace
