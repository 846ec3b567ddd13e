// Small rate functions for the integrator tests.
#pragma once

#include "toolkit/maths/kelintegratorfunction.h"

#include <cmath>
#include <vector>

// dy/dt = rate * y at one index.
class LinearRate : public kelIntegratorFunction
{
public:
    LinearRate(int index, float rate) : mIndex(index), mRate(rate) {}
    void addDerivatives(const float* values, float* derivatives, int) override
    {
        ++calls;
        derivatives[mIndex] = mRate * values[mIndex];
    }
    int calls = 0;

private:
    int mIndex;
    float mRate;
};

// dy/dt = c at one index; records the value it was evaluated at.
class ConstantRate : public kelIntegratorFunction
{
public:
    ConstantRate(int index, float rate) : mIndex(index), mRate(rate) {}
    void addDerivatives(const float* values, float* derivatives, int) override
    {
        seen.push_back(values[mIndex]);
        derivatives[mIndex] = mRate;
    }
    std::vector<float> seen;

private:
    int mIndex;
    float mRate;
};

// d(values[to])/dt = factor * values[from]: two of them make an oscillator.
class CoupledRate : public kelIntegratorFunction
{
public:
    CoupledRate(int to, int from, float factor) : mTo(to), mFrom(from), mFactor(factor) {}
    void addDerivatives(const float* values, float* derivatives, int) override
    {
        derivatives[mTo] = mFactor * values[mFrom];
    }

private:
    int mTo;
    int mFrom;
    float mFactor;
};

// dy/dt = 1 below a limit, not a number from the limit on.
class RateUndefinedFrom : public kelIntegratorFunction
{
public:
    explicit RateUndefinedFrom(float limit) : mLimit(limit) {}
    void addDerivatives(const float* values, float* derivatives, int) override
    {
        derivatives[0] = values[0] < mLimit ? 1.0f : std::nanf("");
    }

private:
    float mLimit;
};
