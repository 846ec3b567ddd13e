/*
 * Drives kelCashKarpIntegrator with small rate functions whose exact solutions are known, and
 * checks results, step sizes and error texts. ConstantRate records the values it is evaluated at,
 * which lets the tests recover the step of each attempt from outside. The integrator keeps its
 * step size between calls, so several tests run one object repeatedly and clear the record in
 * between. Failure tests expect false, a message, and the last good state in the result.
 */
#include "toolkit/maths/kelcashkarpintegrator.h"

#include "tests/toolkit/maths/integrator_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The step size of every attempt, read from where the second stage was
// evaluated: a constant rate of 1 puts it at y + h / 5.
std::vector<float> attemptedSteps(const ConstantRate& rate)
{
    std::vector<float> steps;
    // Each attempt makes six evaluations, so the first two of every group sit at y and y + h / 5.
    // A step of 0.01 moves the value by 0.002, and 0.002 * 5 gives it back. Writing the bound as i
    // + 1 keeps an empty record from wrapping around.
    for (size_t i = 0; i + 1 < rate.seen.size(); i += 6)
        steps.push_back((rate.seen[i + 1] - rate.seen[i]) * 5.0f);
    return steps;
}

TEST(KelCashKarpIntegrator, ExponentialGrowthOverOneTimeUnit)
{
    kelCashKarpIntegrator integrator;
    LinearRate growth(0, 1.0f);
    float values[] = {2.0f};
    float result[1];
    EXPECT_TRUE(integrator.integrate({&growth}, 1.0f, 1, values, result));
    EXPECT_EQ(integrator.getLastError(), "");
    // Close, not within the tolerance: the last step applies the slopes of
    // the longer accepted step to the shorter remainder, as stored runs did.
    EXPECT_NEAR(result[0] / (2.0 * std::exp(1.0)), 1.0, 1e-2);
}

TEST(KelCashKarpIntegrator, ConstantRateCoversTheWholeSpan)
{
    kelCashKarpIntegrator integrator;
    ConstantRate rate(0, 2.0f);
    float values[] = {1.0f};
    float result[1];
    EXPECT_TRUE(integrator.integrate({&rate}, 1.0f, 1, values, result));
    // The slope is 2 at every stage, so shortening the last step costs no accuracy and the result
    // is 1 + 2 * 1.
    EXPECT_NEAR(result[0], 3.0f, 1e-5f);
}

TEST(KelCashKarpIntegrator, NothingHappensForASpanThatIsNotPositive)
{
    kelCashKarpIntegrator integrator;
    ConstantRate rate(0, 2.0f);
    for (float span : {0.0f, -1.0f, std::nanf("")}) {
        float values[] = {1.0f};
        // The -7 is a marker: such a span counts as success, yet the result array is not written.
        float result[] = {-7.0f};
        EXPECT_TRUE(integrator.integrate({&rate}, span, 1, values, result));
        EXPECT_EQ(result[0], -7.0f) << span;
    }
    EXPECT_TRUE(rate.seen.empty());
}

TEST(KelCashKarpIntegrator, StepSizeCarriesOverCallsUntilReset)
{
    kelCashKarpIntegrator integrator;
    EXPECT_EQ(integrator.getCurrentStep(), 0.01f);
    ConstantRate rate(0, 1.0f);
    float values[] = {0.0f};
    float result[1];
    ASSERT_TRUE(integrator.integrate({&rate}, 0.3f, 1, values, result));
    const float reached = integrator.getCurrentStep();
    // A constant rate has practically no error estimate, so accepted steps let the step size grow.
    EXPECT_GT(reached, 0.01f);

    rate.seen.clear();
    values[0] = 0.0f;
    ASSERT_TRUE(integrator.integrate({&rate}, 0.3f, 1, values, result));
    ASSERT_FALSE(rate.seen.empty());
    // The first attempt of the second call must start with the step the first call ended on.
    EXPECT_NEAR(attemptedSteps(rate).front(), reached, reached * 1e-5f);

    integrator.reset();
    EXPECT_EQ(integrator.getCurrentStep(), 0.01f);
    rate.seen.clear();
    values[0] = 0.0f;
    ASSERT_TRUE(integrator.integrate({&rate}, 0.3f, 1, values, result));
    EXPECT_NEAR(attemptedSteps(rate).front(), 0.01f, 1e-7f);
}

TEST(KelCashKarpIntegrator, MaximumStepIsNeverExceeded)
{
    kelCashKarpIntegrator integrator;
    integrator.setMaximumStep(0.05f);
    ConstantRate rate(0, 1.0f);
    float values[] = {0.0f};
    float result[1];
    ASSERT_TRUE(integrator.integrate({&rate}, 1.0f, 1, values, result));
    const std::vector<float> steps = attemptedSteps(rate);
    // Covering a span of 1 with steps of at most 0.05 takes at least 20 attempts.
    ASSERT_GE(steps.size(), 20u);
    // The small slack covers float rounding, since h is recovered from the difference of two
    // recorded values.
    for (float h : steps)
        EXPECT_LE(h, 0.05f * (1 + 1e-5f));
    EXPECT_NEAR(result[0], 1.0f, 1e-5f);

    // A maximum set below the step already reached holds from the next step.
    kelCashKarpIntegrator grown;
    ConstantRate second(0, 1.0f);
    values[0] = 0.0f;
    ASSERT_TRUE(grown.integrate({&second}, 2.0f, 1, values, result));
    // Guards the setup: unless the step has outgrown 0.05, the lower maximum would have nothing to
    // cut.
    ASSERT_GT(grown.getCurrentStep(), 0.05f);
    grown.setMaximumStep(0.05f);
    second.seen.clear();
    values[0] = 0.0f;
    ASSERT_TRUE(grown.integrate({&second}, 1.0f, 1, values, result));
    for (float h : attemptedSteps(second))
        EXPECT_LE(h, 0.05f * (1 + 1e-5f));
}

TEST(KelCashKarpIntegrator, RatesThatAreNotANumberStopTheIntegration)
{
    kelCashKarpIntegrator integrator;
    RateUndefinedFrom undefined(-1.0f); // not a number everywhere above -1
    float values[] = {1.0f};
    float result[] = {0.0f};
    EXPECT_FALSE(integrator.integrate({&undefined}, 1.0f, 1, values, result));
    // Even with no step accepted, the starting state replaces the 0 placed in the result.
    EXPECT_EQ(result[0], 1.0f);
    EXPECT_EQ(integrator.getLastError(),
              "Cash-Karp integration stopped at time 0 of 1: the error estimate is not a number");
    // The step size is not left shrunk for the next call.
    EXPECT_EQ(integrator.getCurrentStep(), 0.01f);
}

TEST(KelCashKarpIntegrator, StopsAtTheLastGoodStateBeforeUndefinedRates)
{
    kelCashKarpIntegrator integrator;
    RateUndefinedFrom undefined(1.5f);
    float values[] = {1.0f};
    float result[1];
    EXPECT_FALSE(integrator.integrate({&undefined}, 1.0f, 1, values, result));
    // The value grows as 1 + t, so steps shrink towards t = 0.5 and the last accepted state lies
    // just below the limit.
    EXPECT_GT(result[0], 1.49f);
    EXPECT_LT(result[0], 1.5f);
    EXPECT_NE(integrator.getLastError().indexOf("not a number"), -1);

    // A good call afterwards succeeds and clears the error.
    ConstantRate rate(0, 1.0f);
    values[0] = 0.0f;
    EXPECT_TRUE(integrator.integrate({&rate}, 1.0f, 1, values, result));
    EXPECT_EQ(integrator.getLastError(), "");
}

TEST(KelCashKarpIntegrator, ToleranceOutOfReachStopsInsteadOfShrinkingForever)
{
    kelCashKarpIntegrator integrator;
    LinearRate stiff(0, -1e9f);
    float values[] = {1.0f};
    float result[1];
    // This decay happens within about 1e-9 time units, so an acceptable step would have to be of
    // that order; the integrator gives up at its smallest step with the start value unchanged.
    EXPECT_FALSE(integrator.integrate({&stiff}, 1.0f, 1, values, result));
    EXPECT_EQ(result[0], 1.0f);
    EXPECT_NE(integrator.getLastError().indexOf("smallest step"), -1);
}

TEST(KelCashKarpIntegrator, InfiniteSpanIsRefused)
{
    kelCashKarpIntegrator integrator;
    ConstantRate rate(0, 1.0f);
    float values[] = {1.0f};
    float result[1];
    EXPECT_FALSE(integrator.integrate({&rate}, std::numeric_limits<float>::infinity(), 1, values, result));
    // Unlike a span that is not positive, an infinite one fails and still copies the start values
    // to the result.
    EXPECT_EQ(result[0], 1.0f);
    EXPECT_NE(integrator.getLastError().indexOf("infinite"), -1);
}

TEST(KelCashKarpIntegrator, StepStaysFiniteOverManyCallsWithoutChange)
{
    kelCashKarpIntegrator integrator;
    ConstantRate still(0, 0.0f);
    float values[] = {1.0f};
    float result[1];
    // Zero rates give a zero error estimate, so the step can grow with every call; without a
    // ceiling, repeated growth would overflow a float to infinity.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(integrator.integrate({&still}, 1.0f, 1, values, result));
    EXPECT_TRUE(std::isfinite(integrator.getCurrentStep()));
    EXPECT_LE(integrator.getCurrentStep(), kelCashKarpIntegrator::kLargestStep);

    ConstantRate rate(0, 2.0f);
    values[0] = 1.0f;
    // A step grown far beyond the span must still be cut to it, or the result would overshoot 1 +
    // 2 * 1 = 3.
    EXPECT_TRUE(integrator.integrate({&rate}, 1.0f, 1, values, result));
    EXPECT_NEAR(result[0], 3.0f, 1e-4f);
}

} // namespace
