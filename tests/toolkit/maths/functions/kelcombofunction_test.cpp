/*
 * Checks how a combo function folds the results of its nested functions into one number. Each test
 * describes the function as an element tree, lets kelFunction::makeFunction build it and reads the
 * result as a float. Most parts are constants, so the expected numbers are plain arithmetic on
 * them.
 */
#include "toolkit/maths/functions/kelcombofunction.h"

#include "tests/toolkit/maths/functions/function_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A quadratic that is the constant a.
Xml constant(const char* a)
{
    // Quadratic.A is the term without x, so with B and C at 0 the result stays a for whatever x is
    // handed in.
    return Xml("Function")
        .add("Type", "quadratic")
        .add("Quadratic.A", a)
        .add("Quadratic.B", "0")
        .add("Quadratic.C", "0");
}

// A poly that is x.
Xml identity()
{
    // Coefficients run from the highest power down: "1,0" is 1*x + 0.
    return Xml("Function").add("Type", "poly").add("Poly.Coefficients", "1,0");
}

std::unique_ptr<kelFunction> combo(const char* type, std::vector<Xml> parts)
{
    Xml element("Function");
    element.add("Type", "combo");
    // A null type leaves the role out and so tests the default, while "" still adds the role with
    // an empty text.
    if (type)
        element.add(role("combine type", type));
    for (Xml& part : parts)
        element.add(std::move(part));
    auto xml = element.build();
    return std::unique_ptr<kelFunction>(kelFunction::makeFunction(xml.get(), nullptr));
}


std::vector<Xml> twoAndThree()
{
    // Xml holds a unique_ptr and can't be copied, which rules out a braced initializer list.
    std::vector<Xml> parts;
    parts.push_back(constant("2"));
    parts.push_back(constant("3"));
    return parts;
}

TEST(KelComboFunction, CombinesByTheFirstLetterOfItsType)
{
    const struct
    {
        const char* type;
        float expected;
    } cases[] = {
        {nullptr, 5}, // the default "add"
        {"Multiply", 6},
        {"m", 6},
        {"divide", 2.0f / 3.0f},
        {"Addition", 5},
        {"subtract", 0}, // unknown letter: the start value
        {"", 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<kelFunction> f = combo(c.type, twoAndThree());
        ASSERT_NE(f, nullptr);
        EXPECT_FLOAT_EQ(read(*f), c.expected) << (c.type ? c.type : "(default)");
    }
}

TEST(KelComboFunction, WithoutSubFunctionsGivesTheStartValue)
{
    EXPECT_FLOAT_EQ(read(*combo("add", {})), 0);
    EXPECT_FLOAT_EQ(read(*combo("multiply", {})), 1);
    EXPECT_FLOAT_EQ(read(*combo("divide", {})), 0);
}

TEST(KelComboFunction, HandsItsInputsToEachSubFunction)
{
    std::vector<Xml> parts;
    parts.push_back(identity());
    parts.push_back(constant("2"));
    std::unique_ptr<kelFunction> f = combo("multiply", std::move(parts));
    float x = 5;
    // Only the outer x is set; the identity part must receive it for 5 * 2 = 10.
    f->getValueForRole("x")->setValue(&x, "float");
    EXPECT_FLOAT_EQ(read(*f), 10);
}

TEST(KelComboFunction, RandomSubFunctionsHaveNoInputsAndStillCount)
{
    std::vector<Xml> parts;
    parts.push_back(constant("2"));
    // Equal bounds pin the draw to 4, so the sum is 2 + 4.
    parts.push_back(Xml("Function")
                        .add("Type", "random uniform")
                        .add(role("bound 1", "4"))
                        .add(role("bound 2", "4")));
    std::unique_ptr<kelFunction> f = combo("add", std::move(parts));
    EXPECT_FLOAT_EQ(read(*f), 6);
}

TEST(KelComboFunction, ChildrenThatBuildNothingAreSkipped)
{
    std::vector<Xml> parts;
    parts.push_back(constant("2"));
    parts.push_back(Xml("Function").add("Type", "nonsense"));
    parts.push_back(constant("3"));
    std::unique_ptr<kelFunction> f = combo("multiply", std::move(parts));
    auto* c = dynamic_cast<kelComboFunction*>(f.get());
    ASSERT_NE(c, nullptr);
    // The unknown child is dropped, not counted as 0, which would make the product 0.
    EXPECT_EQ(c->subFunctions().size(), 2u);
    EXPECT_FLOAT_EQ(read(*f), 6);
}

TEST(KelComboFunction, ReloadingReplacesTheSubFunctions)
{
    std::unique_ptr<kelFunction> f = combo("add", twoAndThree());
    // Had the old parts stayed, the sum would be 2 + 3 + 7 = 12.
    auto again = Xml("Function").add(constant("7")).build();
    f->loadFunctionXML(again.get());
    EXPECT_FLOAT_EQ(read(*f), 7);
}

} // namespace
