// kelCashKarpIntegrator: adaptive embedded Runge-Kutta (4th/5th order, the
// Cash-Karp coefficients) with an absolute error tolerance of 1e-4.
//
// The step size is kept from one step to the next and from one call to the
// next for the life of the integrator (reset() restores 0.01). A step is
// never larger than the maximum step when one is set. When the remaining part
// of the span is shorter than the accepted step, the accepted stages are
// reused with the remainder, so every call covers the whole span.
//
// Every call ends: a step whose error estimate is not a number is rejected
// like a too-large error; when the step would have to shrink below
// kMinimumStep, or a step fails kMaxAttemptsPerStep times, or the time stops
// advancing, integrate() stops at the last accepted state, returns false and
// says why in getLastError().
#pragma once

#include "toolkit/maths/kelintegrator.h"

class kelCashKarpIntegrator : public kelIntegrator
{
public:
    static constexpr float kTolerance = 1e-4f;
    static constexpr float kMinimumStep = 1e-6f;
    // Keeps the step finite when it grows over many calls with zero rates.
    static constexpr float kLargestStep = 1e10f;
    static constexpr int kMaxAttemptsPerStep = 1000;

    kelCashKarpIntegrator();

    void reset() override;
    bool integrate(const FunctionList& functions, float span, int n, float* values,
                   float* result) override;
    bool setDimension(int n) override;

    // The step size the next step will try first.
    float getCurrentStep() const { return mCurrentStep; }

private:
    enum class StepOutcome { Accepted, NotANumber, TooSmall, TooManyAttempts };

    // One accepted step from values to result over at most `remaining`;
    // `used` receives the step size taken.
    StepOutcome adaptiveStep(const FunctionList& functions, int n, const float* values,
                             float* result, float remaining, float& used);
    // Writes result = values + h * (fifth-order combination); returns the
    // largest error estimate over the variables divided by the tolerance
    // (NaN when any estimate is not a number).
    float trialStep(const FunctionList& functions, int n, const float* values, float* result,
                    float h);
    void fail(const char* reason, float time, float span);

    std::vector<float> mK5;
    std::vector<float> mK6;
    float mCurrentStep = kFixedStep;
};
