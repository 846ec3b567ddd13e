// kelIntegrator: advances a model site's continuous variables over one time
// step, given the functions that define their rates of change.
//
// This class is also the fixed-step classical Runge-Kutta integrator (step
// 0.01). Its step count is that of the stored models: steps are taken while
// the single-precision elapsed time plus one step still fits in the span, so
// a span of 1 takes 100 steps, a span of 10 only 999 (the accumulated 0.01s
// overshoot), and a part of the span shorter than a step is not integrated.
// The adaptive and discrete-time integrators derive from it.
//
// The integrator is owned by its model site and used by the thread that steps
// the model. Its stage arrays follow the number of variables and are
// allocated only when that number changes. Arithmetic on the variables is
// single precision.
#pragma once

#include "toolkit/maths/integratortype.h"
#include "toolkit/text/kelstring.h"

#include <memory>
#include <vector>

class kelIntegratorFunction;

class kelIntegrator
{
public:
    using FunctionList = std::vector<kelIntegratorFunction*>;

    static constexpr float kFixedStep = 0.01f;

    kelIntegrator();
    kelIntegrator(const kelIntegrator&) = delete;
    kelIntegrator& operator=(const kelIntegrator&) = delete;
    virtual ~kelIntegrator();

    // A new integrator of the given type; any value that is not a known type
    // gives the fixed-step one.
    static std::unique_ptr<kelIntegrator> makeIntegrator(kelTools::IntegratorType type);

    // Forgets what earlier calls learnt (the adaptive step size).
    virtual void reset();

    // Advances the n values over the time span; the new values are written to
    // result, and values may be overwritten as scratch. False when the
    // integration had to stop early: result then holds the state reached and
    // getLastError says why and where.
    virtual bool integrate(const FunctionList& functions, float span, int n, float* values,
                           float* result);

    // Sizes the stage arrays for n variables; false (nothing changes) when n
    // is the current size or below 1.
    virtual bool setDimension(int n);

    // output = the sum of every function's rates at values, in list order.
    void sumDerivatives(const FunctionList& functions, const float* values, int n, float* output);

    int getDimension() const { return mDimension; }
    float getStep() const { return mStep; }
    // 0 means none; only the adaptive integrator uses it.
    float getMaximumStep() const { return mMaximumStep; }
    void setMaximumStep(float step) { mMaximumStep = step; }
    // "" after a call that integrated the whole span.
    const kelString& getLastError() const { return mLastError; }

protected:
    float mStep = kFixedStep;
    float mMaximumStep = 0.0f;
    std::vector<float> mK1;
    std::vector<float> mK2;
    std::vector<float> mK3;
    std::vector<float> mK4;
    std::vector<float> mBuffer;
    int mDimension = 0;
    kelString mLastError;
};
