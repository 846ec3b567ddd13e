// Every kind built by its type name from a function element and read at the
// example points of its definition.
#include "toolkit/maths/functions/kelfunction.h"

#include "tests/toolkit/maths/functions/function_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// One child element of the function: its tag and its text.
struct Param
{
    const char* tag;
    const char* text;
};

// One row of a table: how to build the function, the inputs to read it at, and what must come out.
// A NaN in expected asks for a NaN result. The last field is what evaluate() returns, which is
// separate from the number: several rows expect 0 together with false.
struct KindCase
{
    const char* type;
    std::vector<Param> params; // kind elements and other children, in order
    float x;
    float y;
    float expected;
    bool returns;
};

std::unique_ptr<kelFunction> build(const KindCase& c)
{
    // Type goes in first and the parameters follow in the order of the row. No manager is passed,
    // so the rows can use plain values only.
    Xml element("Function");
    element.add("Type", c.type);
    for (const Param& p : c.params)
        element.add(p.tag, p.text);
    std::unique_ptr<kelXMLElement> xml = element.build();
    return std::unique_ptr<kelFunction>(kelFunction::makeFunction(xml.get(), nullptr));
}

// Sets the inputs through the values already bound to the roles, then reads the function. A kind
// without a "y" role gives null there and the input is skipped, so a row can hold any y for it.
// The odd start value can't be taken for a result if the read writes nothing.
float readAt(kelFunction& f, float x, float y)
{
    if (kelValue* input = f.getValueForRole("x"))
        input->setValue(&x, "float");
    if (kelValue* input = f.getValueForRole("y"))
        input->setValue(&y, "float");
    float out = -12345.0f;
    EXPECT_TRUE(f.getValue(&out, "float", 4));
    return out;
}

void checkCases(const std::vector<KindCase>& cases)
{
    for (const KindCase& c : cases) {
        // Names the row in a failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(testing::Message() << c.type << " at x=" << c.x << " y=" << c.y);
        std::unique_ptr<kelFunction> f = build(c);
        ASSERT_NE(f, nullptr);
        const float got = readAt(*f, c.x, c.y);
        // NaN is unequal to everything, itself included, so it needs its own check. Otherwise the
        // tolerance is 1e-5, scaled up for results above 1: for 1024 it is about 0.01.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << got;
        else
            EXPECT_NEAR(got, c.expected, 1e-5f * std::max(1.0f, std::fabs(c.expected)));
        EXPECT_EQ(f->evaluate(), c.returns);
    }
}

// Serves both as an expected result and as an input.
const float kNaN = std::nanf("");

TEST(KelFunctionKinds, Polynomials)
{
    // Worked rows: "poly" 1,2,3 at 2 is 1*4 + 2*2 + 3 = 11; "polyflex" with exponents 2,0 at 3 is
    // 1*9 + 2*1 = 11, and at 0 only 2 * 0^0 = 2 is left; "polyxy" at (2, 3) is 1 + 6 + 6 + 24 =
    // 37. An order of -1 leaves no terms at all, so the coefficient 5 has no effect.
    checkCases({
        {"poly", {{"Poly.Coefficients", "1,2,3"}}, 2, 0, 11, true},
        {"poly", {}, 2, 0, 0, true},
        {"poly", {{"Poly.Coefficients", "4"}}, 0, 0, 4, true}, // x^0 counts 1, also at 0
        // Two exponents: the third coefficient has no term.
        {"polyflex", {{"Poly.Coefficients", "1,2,3"}, {"Poly.Exponents", "2,0"}}, 3, 0, 11, true},
        {"polyflex", {{"Poly.Coefficients", "1,2,3"}, {"Poly.Exponents", "2,0"}}, 0, 0, 2, true},
        {"polyflex", {{"Poly.Coefficients", "2"}, {"Poly.Exponents", "0.5"}}, 4, 0, 4, true},
        // c0 + c1*y + c2*x + c3*x*y
        {"polyxy",
         {{"PolyXY.Order.X", "1"}, {"PolyXY.Order.Y", "1"}, {"PolyXY.Coefficients", "1,2,3,4"}},
         2, 3, 1 + 2 * 3 + 3 * 2 + 4 * 6, true},
        {"polyxy", {{"PolyXY.Order.X", "-1"}, {"PolyXY.Coefficients", "5"}}, 2, 3, 0, true},
        // The default has orders 0 and no coefficient at all.
        {"polyxy", {}, 2, 3, 0, true},
        // Missing coefficients count as 0: only c0 + c1*y remain.
        {"polyxy", {{"PolyXY.Order.X", "1"}, {"PolyXY.Order.Y", "1"}}, 2, 3, 0, true},
    });
}

TEST(KelFunctionKinds, PolyXYCoefficientsShorterThanTheOrders)
{
    auto xml = Xml("Function")
                   .add("Type", "polyxy")
                   .add("PolyXY.Order.X", "1")
                   .add("PolyXY.Order.Y", "1")
                   .build();
    std::unique_ptr<kelFunction> f(kelFunction::makeFunction(xml.get(), nullptr));
    // Orders 1 and 1 call for four coefficients, but the text replaces them with two. The terms
    // for x and x*y must then count as 0 and not read past the end of the vector, which leaves 1 +
    // 2*3 = 7.
    f->setData("coefficients=1,2");
    EXPECT_FLOAT_EQ(readAt(*f, 2, 3), 1 + 2 * 3);
}

// 50001 * 50001 is about 2.5 billion, more than a signed 32-bit int can hold, so the size can't be
// worked out in plain int. With the single coefficient 7 only the constant term is left and the
// result is 7.
TEST(KelFunctionKinds, PolyXYOrdersTooLargeForATableLoadNoZeros)
{
    // 50001 * 50001 coefficients would be 10 GB of zeros; the text still
    // sets the vector.
    checkCases({
        {"polyxy",
         {{"PolyXY.Order.X", "50000"}, {"PolyXY.Order.Y", "50000"}, {"PolyXY.Coefficients", "7"}},
         2, 3, 7, true},
    });
}

TEST(KelFunctionKinds, CurvesOfOneInput)
{
    // Kept as a float and widened to double in the expected values, because 2.718f widened is not
    // quite the double 2.718.
    const float e = 2.718f; // the rounded base the defaults use
    // Worked rows: "log" with scalar 2, base 10 and constant 1 at 100 is 2*2 + 1 = 5. The sigmoid
    // is read where the exponential term is 1/3, so 4 / (1 + 1/3) = 3. "beverton holt" with alpha
    // 2 and beta 0.5 at 2 is 4 / (1 + 1) = 2. For "log", "quadratic" and "ricker" a result of
    // exactly 0 comes with false.
    checkCases({
        {"exp", {}, 2, 0, float(std::pow(double(e), 2.0)), true},
        {"exp",
         {{"Exp.ScalarCoefficient", "3"}, {"Exp.Base", "2"}, {"Exp.ExponentCoefficient", "0.5"},
          {"Exp.Constant", "-1"}},
         4, 0, 3 * 4 - 1, true},
        {"log", {}, 10, 0, float(std::log(10.0) / std::log(double(e))), true},
        {"log", {{"Log.ScalarCoefficient", "2"}, {"Log.Base", "10"}, {"Log.Constant", "1"}},
         100, 0, 5, true},
        {"log", {{"Log.Base", "10"}}, 1, 0, 0, false},
        {"inverse exponential", {}, 3, 0, 1, true}, // s defaults to 0
        {"inverse exponential", {{"InverseExp.ExponentCoefficient", "-1"}, {"InverseExp.Scalar", "2"}},
         0, 0, -1, true},
        {"sigmoid", {}, 1, 0, 0.5f, true},
        {"sigmoid", {{"Sigmoid.Slope", "2"}, {"Sigmoid.Threshold", "3"}, {"Sigmoid.Asymptote", "4"}},
         3 + float(std::log(3.0) / 2), 0, 3, true},
        {"quadratic", {}, 0, 0, 1, true},
        {"quadratic", {{"Quadratic.A", "1"}, {"Quadratic.B", "2"}, {"Quadratic.C", "3"}}, 2, 0, 17,
         true},
        {"quadratic", {{"Quadratic.A", "0"}, {"Quadratic.B", "0"}, {"Quadratic.C", "0"}}, 5, 0, 0,
         false},
        {"gaussian", {{"Gaussian.Base", "2"}}, 1, 0, 2, true},
        {"gaussian", {{"Gaussian.Base", "2"}, {"Gaussian.Width", "2"}}, 3, 0,
         float(2 * std::exp(-0.5)), true},
        {"von bertalanffy",
         {{"VonBertalanffy.Asymptote", "10"}, {"VonBertalanffy.Intercept", "0"},
          {"VonBertalanffy.B", "2"}},
         1, 0, float(10 * std::pow(1 - std::exp(-1.0), 2)), true},
        {"beverton holt", {{"BevertonHolt.Alpha", "2"}}, 1, 0, 1, true},
        {"beverton holt", {{"BevertonHolt.Alpha", "2"}, {"BevertonHolt.Beta", "0.5"}}, 2, 0, 2,
         true},
        {"ricker", {{"Ricker.Alpha", "2"}}, 1, 0, float(2 * std::exp(-1.0)), true},
        {"ricker", {}, 0, 0, 0, false},
    });
}

TEST(KelFunctionKinds, SineUsesTheRoundedFullCircle)
{
    checkCases({
        {"sin", {{"Sin.Amplitude", "2"}, {"Sin.Period", "4"}}, 1, 0,
         float(2 * std::sin(6.28318 / 4)), true},
        {"Sine", {}, 0, 0, 0, true},
    });
    // Half a period lands on sin(3.14159), a little above 0; with 2*pi it
    // would be below 1e-15.
    KindCase half{"sin", {{"Sin.Amplitude", "2"}, {"Sin.Period", "4"}}, 2, 0, 0, true};
    std::unique_ptr<kelFunction> f = build(half);
    const float got = readAt(*f, 2, 0);
    // The value is 2 * sin(3.14159), about 5.3e-6. The lower bound of 5e-6 below is just under it,
    // so replacing the rounded constant with an exact 2*pi would fail the test.
    EXPECT_NEAR(got, 2 * std::sin(3.14159), 1e-10);
    EXPECT_GT(got, 5e-6f);
}

TEST(KelFunctionKinds, VarnFlowTempIsASurface)
{
    // The second row adds up in the exponent: 1 + 0.5*2 + 0.25*4 - 1*4 + 0.125*16 = 1, so the
    // result is e. With the defaults the exponent is 0, which gives 1 at any point.
    checkCases({
        {"varn flow temp", {}, 3, 4, 1, true},
        {"varn flow temp",
         {{"Varn.Constant", "1"}, {"Varn.SlopeX", "0.5"}, {"Varn.SlopeX2", "0.25"},
          {"Varn.SlopeY", "-1"}, {"Varn.SlopeY2", "0.125"}},
         2, 4, float(std::exp(1 + 1 + 1 - 4 + 2)), true},
    });
}

TEST(KelFunctionKinds, SteppedSequences)
{
    // Each step doubles the value: 1, 2, 4 and so on up to 1024 after ten steps. An input between
    // two steps is interpolated, so 1.5 gives 3, halfway from 2 to 4. Below 0 the result is 0.
    const std::vector<Param> doubling = {
        {"DiscExp.InitialValue", "1"}, {"DiscExp.RateCoefficient", "2"}, {"DiscExp.Constant", "0"}};
    // A rate of 1 makes the growth term (a-1) zero, so the value stays at 5 for any number of
    // steps.
    const std::vector<Param> flat = {{"DiscLogistic.InitialValue", "5"},
                                     {"DiscLogistic.MaximumValue", "10"},
                                     {"DiscLogistic.RateCoefficient", "1"}};
    // N(k+1) = N + (a-1)*N*(k-N)/k with a = 2, k = 10: 2, 3.6, 5.904
    const std::vector<Param> growing = {{"DiscLogistic.InitialValue", "2"},
                                        {"DiscLogistic.MaximumValue", "10"},
                                        {"DiscLogistic.RateCoefficient", "2"}};
    // For the growing curve the first step is 2 + 2*8/10 = 3.6 and the second 3.6 + 3.6*6.4/10 =
    // 5.904. At 1.5 the result is their mean, 4.752.
    checkCases({
        {"discrete exponential", doubling, 0, 0, 1, true},
        {"discrete exponential", doubling, 1, 0, 2, true},
        {"discrete exponential", doubling, 2, 0, 4, true},
        {"discrete exponential", doubling, 1.5f, 0, 3, true},
        {"discrete exponential", doubling, -1, 0, 0, true},
        {"discrete exponential", doubling, 10, 0, 1024, true},
        {"discrete logistic", flat, 0, 0, 5, true},
        {"discrete logistic", flat, 3.5f, 0, 5, true},
        {"discrete logistic", flat, 40, 0, 5, true},
        {"discrete logistic", growing, 1, 0, 3.6f, true},
        {"discrete logistic", growing, 2, 0, 5.904f, true},
        {"discrete logistic", growing, 1.5f, 0, (3.6f + 5.904f) / 2, true},
    });
}

TEST(KelFunctionKinds, LogisticEulerStepsOfOneHundredth)
{
    const std::vector<Param> curve = {{"Logistic.InitialValue", "1"},
                                      {"Logistic.MaximumValue", "10"},
                                      {"Logistic.RateCoefficient", "1"},
                                      {"Logistic.Constant", "7"}}; // "b" takes no part
    // One step of 0.01 adds 0.01 * rate * (maximum - N) * N / maximum. From N = 1 that is 0.009,
    // giving 1.009; the second step starts from there and gives about 1.01807. An input of 0 or
    // below takes no step, and 0.015 takes two.
    const float afterOne = 1 + 0.01f * 9 * 1 / 10;
    const float afterTwo = afterOne + 0.01f * (10 - afterOne) * afterOne / 10;
    checkCases({
        {"logistic", curve, 0, 0, 1, true},
        {"logistic", curve, -3, 0, 1, true},
        {"logistic", curve, 0.01f, 0, afterOne, true},
        {"logistic", curve, 0.005f, 0, afterOne, true}, // at least one step
        {"logistic", curve, 0.015f, 0, afterTwo, true},
        {"logistic", {{"Logistic.InitialValue", "0"}}, 50, 0, 0, true},
    });
    // Over a long run the curve settles at its maximum.
    checkCases({{"logistic", curve, 100, 0, 10, true}});
}

TEST(KelFunctionKinds, SteppedKindsEndForAnyInput)
{
    // Finite, yet far too many steps to walk: at 0.01 a step the logistic curve would need 1e11 of
    // them.
    const float huge = 1e9f;
    const float inf = INFINITY;
    std::vector<KindCase> cases;
    // Such inputs must end at once with NaN, and evaluate() still returns true. Negative infinity
    // is included, though an ordinary negative input gives a plain number.
    for (const char* type : {"discrete exponential", "discrete logistic", "logistic"}) {
        for (float x : {kNaN, inf, -inf, huge})
            cases.push_back({type, {}, x, 0, kNaN, true});
    }
    checkCases(cases);
}

TEST(KelFunctionKinds, RateKinds)
{
    // The inputs of these kinds come from their own elements, so x and y are 0 throughout.
    // Examples: "synthesis" is 3 * 0.5 = 1.5, "simple decay" is -0.5 * 4 = -2, and "repair damage"
    // takes away x1 but at most 1, and nothing when x1 is 0 or less. The threshold rows guard the
    // side and the edge: with x1 = 2 "apc synthesis" is off while "cycd synthesis" is on, and at
    // x1 equal to the threshold both are on.
    checkCases({
        {"linear capped", {}, 0, 0, 0, true}, // x1 = maximum
        {"linear capped", {{"LinearCapped.X1", "0.5"}}, 0, 0, 1, true},
        {"linear capped", {{"LinearCapped.X1", "0.5"}, {"LinearCapped.Slope", "3"}}, 0, 0, 3, true},
        {"simple decay", {}, 0, 0, -1, true},
        {"simple decay", {{"SimpleDecay.X1", "0"}}, 0, 0, 0, false},
        {"simple decay", {{"SimpleDecay.Rate", "0.5"}, {"SimpleDecay.X1", "4"}}, 0, 0, -2, true},
        {"synthesis", {{"Synthesis.MaxLevel", "3"}, {"Synthesis.DecayRate", "0.5"}}, 0, 0, 1.5f,
         true},
        {"cycd synthesis", {}, 0, 0, 0, false}, // x2 1 is not below 1
        {"cycd synthesis", {{"CycDSynthesis.X2", "0.5"}}, 0, 0, 1, true},
        {"cycd synthesis",
         {{"CycDSynthesis.X2", "0.5"}, {"CycDSynthesis.CycdLevel", "3"},
          {"CycDSynthesis.DecayRate", "2"}},
         0, 0, 6, true},
        {"cycd synthesis", {{"CycDSynthesis.X1", "0.5"}, {"CycDSynthesis.X2", "0.5"}}, 0, 0, 0,
         false},
        {"cycd synthesis",
         {{"CycDSynthesis.X2", "0.5"}, {"CycDSynthesis.P53Thresh", "0.4"}}, 0, 0, 0, false},
        {"apc synthesis", {{"APCSynthesis.X2", "0.5"}}, 0, 0, 1, true}, // at the threshold
        {"apc synthesis", {{"APCSynthesis.X1", "0.5"}, {"APCSynthesis.X2", "0.5"}}, 0, 0, 1, true},
        {"apc synthesis", {{"APCSynthesis.X1", "2"}, {"APCSynthesis.X2", "0.5"}}, 0, 0, 0, false},
        {"cycd synthesis", {{"CycDSynthesis.X1", "2"}, {"CycDSynthesis.X2", "0.5"}}, 0, 0, 1, true},
        {"cyca synthesis",
         {{"CycASynthesis.X2", "0.5"}, {"CycASynthesis.CycaLevel", "2"},
          {"CycASynthesis.CycaThreshold", "0.5"}, {"CycASynthesis.P53Threshold", "0.6"}},
         0, 0, 2, true},
        {"cyca synthesis", {{"CycASynthesis.X1", "0.5"}, {"CycASynthesis.X2", "0"}}, 0, 0, 0,
         false},
        {"rb synthesis", {}, 0, 0, -1, true},
        {"rb synthesis", {{"RbSynthesis.X1", "0.5"}}, 0, 0, 0, false},
        {"rb synthesis",
         {{"RbSynthesis.MaxLevel", "2"}, {"RbSynthesis.Threshold", "0.5"},
          {"RbSynthesis.DecayRate", "3"}},
         0, 0, -6, true},
        {"cyca decay", {{"CycADecay.X2", "4"}, {"CycADecay.DecayRate", "0.5"}}, 0, 0, -2, true},
        {"cyca decay", {{"CycADecay.X1", "0.5"}}, 0, 0, 0, false},
        {"dna replication", {}, 0, 0, 0, false}, // x1 equal to the threshold
        {"dna replication",
         {{"DNAReplication.X1", "0.5"}, {"DNAReplication.X2", "0.5"},
          {"DNAReplication.DnaGrowth", "2"}},
         0, 0, 2, true},
        {"dna replication",
         {{"DNAReplication.X1", "0.5"}, {"DNAReplication.X2", "0.5"},
          {"DNAReplication.P53Threshold", "0.5"}},
         0, 0, 0, false},
        {"repair damage", {{"RepairDamage.X1", "3"}}, 0, 0, -1, true},
        {"repair damage", {{"RepairDamage.X1", "0.5"}}, 0, 0, -0.5f, true},
        {"repair damage", {{"RepairDamage.X1", "0"}}, 0, 0, 0, false},
        {"repair damage", {{"RepairDamage.X1", "-2"}}, 0, 0, 0, false},
    });
}

// If x were read in place of x1, the decay would be -100 and not -2, and the capped kind would be
// past its maximum and give no 1.
TEST(KelFunctionKinds, RateInputsComeFromX1NotX)
{
    // "x" is only inherited: changing it moves nothing.
    checkCases({
        {"simple decay", {{"SimpleDecay.X1", "2"}}, 100, 0, -2, true},
        {"linear capped", {{"LinearCapped.X1", "0"}}, 5, 0, 1, true},
    });
}

} // namespace
