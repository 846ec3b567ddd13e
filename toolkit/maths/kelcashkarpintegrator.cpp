/*
 * Advances a set of variables over a time span with steps sized by an error estimate. integrate()
 * loops over adaptiveStep(), which repeats trialStep() with a smaller step until the estimate fits
 * the tolerance, then picks the next step size. The stage arrays and mCurrentStep are shared
 * state: the arrays must be sized by setDimension() first, and the accepted stages stay in them
 * for a shortened last step.
 */
#include "toolkit/maths/kelcashkarpintegrator.h"

#include <algorithm>
#include <cmath>

namespace {

// The Cash-Karp tableau: stage weights b, fifth-order weights c (c2 = c5 = 0)
// and error weights dc = c - c* (fifth minus embedded fourth order).
constexpr float b21 = 1.0f / 5.0f;
constexpr float b31 = 3.0f / 40.0f, b32 = 9.0f / 40.0f;
constexpr float b41 = 3.0f / 10.0f, b42 = -9.0f / 10.0f, b43 = 6.0f / 5.0f;
constexpr float b51 = -11.0f / 54.0f, b52 = 5.0f / 2.0f, b53 = -70.0f / 27.0f,
                b54 = 35.0f / 27.0f;
constexpr float b61 = 1631.0f / 55296.0f, b62 = 175.0f / 512.0f, b63 = 575.0f / 13824.0f,
                b64 = 44275.0f / 110592.0f, b65 = 253.0f / 4096.0f;
constexpr float c1 = 37.0f / 378.0f, c3 = 250.0f / 621.0f, c4 = 125.0f / 594.0f,
                c6 = 512.0f / 1771.0f;
// Both sets of weights sum to 1, so these differences sum to 0 up to rounding and constant rates
// give almost no error. dc5 is purely the negated fourth-order weight, since c5 is 0.
constexpr float dc1 = c1 - 2825.0f / 27648.0f, dc3 = c3 - 18575.0f / 48384.0f,
                dc4 = c4 - 13525.0f / 55296.0f, dc5 = -277.0f / 14336.0f, dc6 = c6 - 0.25f;

// A failed ratio is above 1, where the power -1/4 cuts the step harder than -1/5 would. A ratio of
// 16 gives 0.9 * 0.5 = 0.45 times the step.
constexpr float kShrinkExponent = -0.25f;
constexpr float kGrowExponent = -0.2f;
constexpr float kSafety = 0.9f;
constexpr float kSmallestShrink = 0.1f;
constexpr float kGrowth = 5.0f;
// Below this error ratio the step grows by kGrowth (= (5 / 0.9)^-5).
constexpr float kGrowthThreshold = 0.000189f;

} // namespace

kelCashKarpIntegrator::kelCashKarpIntegrator() = default;

void kelCashKarpIntegrator::reset()
{
    mCurrentStep = kFixedStep;
}

bool kelCashKarpIntegrator::setDimension(int n)
{
    if (!kelIntegrator::setDimension(n))
        return false;
    mK5.assign(size_t(n), 0.0f);
    mK6.assign(size_t(n), 0.0f);
    return true;
}

// Uses result as scratch space for each stage's intermediate state, so it must not overlap values,
// which every stage starts from again.
float kelCashKarpIntegrator::trialStep(const FunctionList& functions, int n, const float* values,
                                       float* result, float h)
{
    float* k1 = mK1.data();
    float* k2 = mK2.data();
    float* k3 = mK3.data();
    float* k4 = mK4.data();
    float* k5 = mK5.data();
    float* k6 = mK6.data();
    sumDerivatives(functions, values, n, k1);
    for (int i = 0; i < n; ++i)
        result[i] = values[i] + h * (b21 * k1[i]);
    sumDerivatives(functions, result, n, k2);
    for (int i = 0; i < n; ++i)
        result[i] = values[i] + h * (b31 * k1[i] + b32 * k2[i]);
    sumDerivatives(functions, result, n, k3);
    for (int i = 0; i < n; ++i)
        result[i] = values[i] + h * (b41 * k1[i] + b42 * k2[i] + b43 * k3[i]);
    sumDerivatives(functions, result, n, k4);
    for (int i = 0; i < n; ++i)
        result[i] = values[i] + h * (b51 * k1[i] + b52 * k2[i] + b53 * k3[i] + b54 * k4[i]);
    sumDerivatives(functions, result, n, k5);
    for (int i = 0; i < n; ++i)
        result[i] = values[i]
                    + h * (b61 * k1[i] + b62 * k2[i] + b63 * k3[i] + b64 * k4[i] + b65 * k5[i]);
    sumDerivatives(functions, result, n, k6);

    float largest = 0.0f;
    bool notANumber = false;
    for (int i = 0; i < n; ++i) {
        // Overwrites the last intermediate state with the real result; only values and the stages
        // are read from here on.
        result[i] = values[i] + h * (c1 * k1[i] + c3 * k3[i] + c4 * k4[i] + c6 * k6[i]);
        const float error =
            std::fabs(h * (dc1 * k1[i] + dc3 * k3[i] + dc4 * k4[i] + dc5 * k5[i] + dc6 * k6[i]));
        // NaN needs its own flag because std::max(largest, NaN) returns largest and would hide it.
        if (std::isnan(error) || std::isnan(result[i]))
            notANumber = true;
        else
            largest = std::max(largest, error);
    }
    // A ratio of 1 is exactly on the tolerance; an error of 0.0002 gives about 2 and fails.
    return notANumber ? NAN : largest / kTolerance;
}

kelCashKarpIntegrator::StepOutcome
kelCashKarpIntegrator::adaptiveStep(const FunctionList& functions, int n, const float* values,
                                    float* result, float remaining, float& used)
{
    // Kept uncapped and unshrunk, so that a failed step can put mCurrentStep back as it was.
    const float startStep = mCurrentStep;
    float h = mCurrentStep;
    if (mMaximumStep > 0.0f && h > mMaximumStep)
        h = mMaximumStep;
    float errmax = 0.0f;
    for (int attempt = 1;; ++attempt) {
        errmax = trialStep(functions, n, values, result, h);
        if (errmax <= 1.0f)
            break;
        // A failed attempt (NaN counts as failed): shrink by at most 10 times.
        const float shrunk = kSafety * h * std::pow(errmax, kShrinkExponent);
        // NaN is handled apart because std::max would pass a NaN first argument through. An
        // infinite ratio makes shrunk 0, so the floor of a tenth applies.
        h = std::isnan(errmax) ? kSmallestShrink * h : std::max(shrunk, kSmallestShrink * h);
        if (mMaximumStep > 0.0f && h > mMaximumStep)
            h = mMaximumStep;
        // Tested after shrinking: a failed step of 0.000005 with a very large error would become
        // 0.0000005 and ends the search as too small.
        if (h < kMinimumStep || attempt >= kMaxAttemptsPerStep) {
            // The next call starts again from where this step started.
            mCurrentStep = startStep;
            if (std::isnan(errmax))
                return StepOutcome::NotANumber;
            return h < kMinimumStep ? StepOutcome::TooSmall : StepOutcome::TooManyAttempts;
        }
    }
    used = h;
    // The threshold branch also catches a ratio of 0, for which the power would be infinite. A
    // ratio just under 1 gives a next step of about 0.9 h, so an accepted step can still be
    // followed by a smaller one.
    float next = errmax <= kGrowthThreshold ? kGrowth * h
                                            : kSafety * h * std::pow(errmax, kGrowExponent);
    if (mMaximumStep > 0.0f && next > mMaximumStep)
        next = mMaximumStep;
    // Derived from the full accepted step, not from the remainder, so a short end of one span does
    // not shrink the first step of the next call.
    mCurrentStep = std::min(next, kLargestStep);
    // The stage arrays still belong to the accepted attempt, because the loop ends straight after
    // it. The functions are not evaluated again and the error is not estimated anew for the
    // remainder.
    if (remaining < used) {
        // The last, shorter step reuses the accepted stages.
        for (int i = 0; i < n; ++i)
            result[i] = values[i]
                        + remaining * (c1 * mK1[i] + c3 * mK3[i] + c4 * mK4[i] + c6 * mK6[i]);
    }
    return StepOutcome::Accepted;
}

void kelCashKarpIntegrator::fail(const char* reason, float time, float span)
{
    mLastError = kelString("Cash-Karp integration stopped at time ") + kelString::fromFloat(time)
                 + " of " + kelString::fromFloat(span) + ": " + reason;
}

bool kelCashKarpIntegrator::integrate(const FunctionList& functions, float span, int n,
                                      float* values, float* result)
{
    setDimension(n);
    mLastError = kelString();
    // The negated comparison also catches a NaN span. This exit succeeds without writing to values
    // or result.
    if (!(span > 0.0f) || n < 1)
        return true;
    // With an infinite span the remainder would never fall to the step size, so the loop could not
    // finish.
    if (std::isinf(span)) {
        std::copy(values, values + n, result);
        fail("the time span is infinite", 0.0f, span);
        return false;
    }
    float t = 0.0f;
    while (t < span) {
        const float remaining = span - t;
        float used = 0.0f;
        const StepOutcome outcome = adaptiveStep(functions, n, values, result, remaining, used);
        if (outcome != StepOutcome::Accepted) {
            // result holds the rejected trial at this point, so the last accepted state is copied
            // over it.
            std::copy(values, values + n, result);
            if (outcome == StepOutcome::NotANumber)
                fail("the error estimate is not a number", t, span);
            else if (outcome == StepOutcome::TooSmall)
                fail("the error tolerance is not met even with the smallest step", t, span);
            else
                fail("too many failed attempts in one step", t, span);
            return false;
        }
        // values is the running state and is modified for the caller too; after an accepted step
        // both arrays are equal.
        std::copy(result, result + n, values);
        if (remaining <= used)
            break;
        const float next = t + used;
        // Float time can stand still: near 16384 neighbouring floats are about 0.002 apart, so
        // adding 0.0005 leaves t unchanged and the loop would repeat forever.
        if (!(next > t)) {
            fail("the step is too small to advance the time", t, span);
            return false;
        }
        t = next;
    }
    return true;
}
