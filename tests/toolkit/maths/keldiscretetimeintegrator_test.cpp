/*
 * Checks that the discrete-time integrator adds each rate once, not scaled by the span: 1 + 2.5 =
 * 3.5 and 4 + 0.5 * 4 = 6, for spans 0.1 and 10 alike.
 */
#include "toolkit/maths/keldiscretetimeintegrator.h"

#include "tests/toolkit/maths/integrator_functions.h"

#include <gtest/gtest.h>

namespace {

TEST(KelDiscreteTimeIntegrator, AddsTheChangeOncePerCallWhateverTheSpan)
{
    for (float span : {0.1f, 10.0f}) {
        kelDiscreteTimeIntegrator integrator;
        ConstantRate change(0, 2.5f);
        LinearRate proportional(1, 0.5f);
        float values[] = {1.0f, 4.0f};
        float result[2];
        EXPECT_TRUE(integrator.integrate({&change, &proportional}, span, 2, values, result));
        EXPECT_EQ(result[0], 3.5f) << span;
        EXPECT_EQ(result[1], 6.0f) << span;
        EXPECT_EQ(change.seen.size(), 1u);
        EXPECT_EQ(proportional.calls, 1);
    }
}

} // namespace
