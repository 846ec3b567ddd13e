/*
 * Runs the integrators on small rate functions whose solutions are known and compares the end
 * values with them. ConstantRate records its evaluations in seen, which lets the tests derive how
 * many steps were taken: the base integrator evaluates each function four times per step of 0.01.
 * The remaining tests cover the factory that picks an integrator by type, the dimension that sizes
 * the working stages, and the keywords that stand for the types in model files.
 */
#include "toolkit/maths/kelintegrator.h"

#include "tests/toolkit/maths/integrator_functions.h"
#include "toolkit/maths/kelcashkarpintegrator.h"
#include "toolkit/maths/keldiscretetimeintegrator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace {

TEST(KelIntegrator, SpanShorterThanOneStepChangesNothing)
{
    kelIntegrator integrator;
    ConstantRate rate(0, 5.0f);
    float values[] = {2.0f};
    // Starts at -1 so that the 2 expected below proves the input was copied to the result although
    // no step ran.
    float result[] = {-1.0f};
    EXPECT_TRUE(integrator.integrate({&rate}, 0.005f, 1, values, result));
    EXPECT_EQ(result[0], 2.0f);
    EXPECT_TRUE(rate.seen.empty());
}

TEST(KelIntegrator, ConstantRateOverOneTimeUnit)
{
    kelIntegrator integrator;
    ConstantRate rate(0, 3.0f);
    float values[] = {2.0f};
    float result[1];
    EXPECT_TRUE(integrator.integrate({&rate}, 1.0f, 1, values, result));
    // 100 steps of 0.01.
    EXPECT_NEAR(result[0], 2.0f + 100 * 0.01f * 3.0f, 1e-5f);
    // Four evaluations in each of the 100 steps.
    EXPECT_EQ(rate.seen.size(), 400u);
}

// The fixed step count of stored models: the float elapsed time overshoots,
// so a span of 10 takes 999 steps and leaves the last 0.01 out.
TEST(KelIntegrator, StepCountOfStoredModels)
{
    kelIntegrator integrator;
    ConstantRate rate(0, 1.0f);
    float values[] = {0.0f};
    float result[1];
    EXPECT_TRUE(integrator.integrate({&rate}, 10.0f, 1, values, result));
    EXPECT_EQ(rate.seen.size(), 4u * 999u);
    EXPECT_NEAR(result[0], 9.99f, 1e-3f);

    // The record grows over calls, so it is emptied before the second count.
    rate.seen.clear();
    EXPECT_TRUE(integrator.integrate({&rate}, 0.019f, 1, values, result));
    EXPECT_EQ(rate.seen.size(), 4u); // one step; the remaining 0.009 is dropped
}

TEST(KelIntegrator, ExponentialDecayMatchesTheClosedForm)
{
    kelIntegrator integrator;
    LinearRate decay(0, -1.0f);
    float values[] = {2.0f};
    float result[1];
    EXPECT_TRUE(integrator.integrate({&decay}, 1.0f, 1, values, result));
    // x' = -x from 2 gives 2 * exp(-t), about 0.7358 at t = 1. The bound below is on the relative
    // error.
    const double exact = 2.0 * std::exp(-1.0);
    EXPECT_LT(std::fabs(result[0] - exact) / exact, 1e-5);
}

TEST(KelIntegrator, RatesOfSeveralFunctionsAreSummed)
{
    // x' = v and v' = -x from two functions: x = cos t, v = -sin t.
    kelIntegrator integrator;
    // The arguments are the variable that changes, the one its rate is read from, and the factor:
    // x changes by 1 * v here, and v by -1 * x in the next line.
    CoupledRate position(0, 1, 1.0f);
    CoupledRate velocity(1, 0, -1.0f);
    LinearRate none(1, 0.0f); // adds 0 to v: must not disturb the sum
    float values[] = {1.0f, 0.0f};
    float result[2];
    EXPECT_TRUE(integrator.integrate({&position, &none, &velocity}, 1.0f, 2, values, result));
    EXPECT_NEAR(result[0], std::cos(1.0), 1e-5);
    EXPECT_NEAR(result[1], -std::sin(1.0), 1e-5);
}

TEST(KelIntegrator, NoFunctionsMeansNoChange)
{
    // With an empty function list the rates have to count as zero, whatever the method, so that
    // the result equals the input.
    for (kelTools::IntegratorType type :
         {kelTools::RungeKuttaIntegrator, kelTools::CashKarpIntegrator, kelTools::DiscreteTimeIntegrator}) {
        auto integrator = kelIntegrator::makeIntegrator(type);
        float values[] = {1.5f, -2.0f};
        float result[2];
        EXPECT_TRUE(integrator->integrate({}, 1.0f, 2, values, result));
        EXPECT_EQ(result[0], 1.5f) << type;
        EXPECT_EQ(result[1], -2.0f) << type;
    }
}

TEST(KelIntegrator, MakeIntegratorByType)
{
    const auto fixed = kelIntegrator::makeIntegrator(kelTools::RungeKuttaIntegrator);
    const auto adaptive = kelIntegrator::makeIntegrator(kelTools::CashKarpIntegrator);
    const auto discrete = kelIntegrator::makeIntegrator(kelTools::DiscreteTimeIntegrator);
    // 7 is none of the three types above; the factory then falls back to the fixed-step integrator
    // instead of returning null.
    const auto unknown = kelIntegrator::makeIntegrator(static_cast<kelTools::IntegratorType>(7));
    // typeid of the dereferenced pointer gives the dynamic type, so a derived integrator would not
    // pass for the base class here.
    EXPECT_EQ(typeid(*fixed), typeid(kelIntegrator));
    EXPECT_EQ(typeid(*adaptive), typeid(kelCashKarpIntegrator));
    EXPECT_EQ(typeid(*discrete), typeid(kelDiscreteTimeIntegrator));
    EXPECT_EQ(typeid(*unknown), typeid(kelIntegrator));
    EXPECT_EQ(fixed->getStep(), 0.01f);
    EXPECT_EQ(fixed->getMaximumStep(), 0.0f);
}

TEST(KelIntegrator, SetDimension)
{
    kelCashKarpIntegrator integrator;
    EXPECT_EQ(integrator.getDimension(), 0);
    // setDimension reports whether it changed anything: 0 and -3 are refused, 3 is taken once, and
    // setting 3 again returns false.
    EXPECT_FALSE(integrator.setDimension(0));
    EXPECT_FALSE(integrator.setDimension(-3));
    EXPECT_TRUE(integrator.setDimension(3));
    EXPECT_FALSE(integrator.setDimension(3));
    EXPECT_EQ(integrator.getDimension(), 3);
    // A call with more variables resizes the stages it needs.
    ConstantRate rate(4, 2.0f);
    // Only variable 4 has a rate, so it ends at 1 + 0.5 * 2 = 2 while the others stay at 0.
    float values[] = {0, 0, 0, 0, 1};
    float result[5];
    EXPECT_TRUE(integrator.integrate({&rate}, 0.5f, 5, values, result));
    EXPECT_EQ(integrator.getDimension(), 5);
    EXPECT_NEAR(result[4], 2.0f, 1e-5f);
    EXPECT_EQ(result[0], 0.0f);
}

TEST(KelIntegrator, TypeKeywordsOfModelFiles)
{
    EXPECT_EQ(kelTools::integratorTypeKeyword(kelTools::RungeKuttaIntegrator), "RungaKutta");
    EXPECT_EQ(kelTools::integratorTypeKeyword(kelTools::CashKarpIntegrator), "CashKarp");
    EXPECT_EQ(kelTools::integratorTypeKeyword(kelTools::DiscreteTimeIntegrator), "DiscreteTime");
    // A value without a keyword gives empty text.
    EXPECT_EQ(kelTools::integratorTypeKeyword(static_cast<kelTools::IntegratorType>(3)), "");

    const struct
    {
        const char* word;
        bool known;
        kelTools::IntegratorType type;
    } cases[] = {
        {"RungaKutta", true, kelTools::RungeKuttaIntegrator},
        {"cashkarp", true, kelTools::CashKarpIntegrator},
        {"DISCRETETIME", true, kelTools::DiscreteTimeIntegrator},
        {"RungeKutta", false, kelTools::CashKarpIntegrator}, // not the stored spelling
        {"", false, kelTools::CashKarpIntegrator},
    };
    for (const auto& c : cases) {
        // Preset before each word, so the rows that are not recognised also show that a failed
        // lookup leaves the output as it was. The cashkarp and DISCRETETIME rows show that case is
        // ignored.
        kelTools::IntegratorType type = kelTools::CashKarpIntegrator;
        EXPECT_EQ(kelTools::integratorTypeFromKeyword(c.word, &type), c.known) << c.word;
        EXPECT_EQ(type, c.type) << c.word;
    }
}

} // namespace
