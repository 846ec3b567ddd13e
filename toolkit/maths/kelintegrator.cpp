/*
 * Integrates rate equations with fourth-order Runge-Kutta steps, or hands out one of the derived
 * integrators. integrate sizes the stage arrays, then calls sumDerivatives four times per step,
 * the later three at points built from the stage before. Calls on one object share those arrays,
 * so they must not overlap.
 */
#include "toolkit/maths/kelintegrator.h"

#include "toolkit/maths/kelcashkarpintegrator.h"
#include "toolkit/maths/keldiscretetimeintegrator.h"
#include "toolkit/maths/kelintegratorfunction.h"

#include <algorithm>

kelIntegrator::kelIntegrator() = default;

kelIntegrator::~kelIntegrator() = default;

std::unique_ptr<kelIntegrator> kelIntegrator::makeIntegrator(kelTools::IntegratorType type)
{
    switch (type) {
    case kelTools::CashKarpIntegrator:
        return std::make_unique<kelCashKarpIntegrator>();
    case kelTools::DiscreteTimeIntegrator:
        return std::make_unique<kelDiscreteTimeIntegrator>();
    case kelTools::RungeKuttaIntegrator:
    default:
        return std::make_unique<kelIntegrator>();
    }
}

void kelIntegrator::reset() {}

bool kelIntegrator::setDimension(int n)
{
    // An unchanged size keeps the old contents; sumDerivatives clears what it fills, so no stale
    // rate is read.
    if (n == mDimension || n < 1)
        return false;
    for (std::vector<float>* stage : {&mK1, &mK2, &mK3, &mK4, &mBuffer})
        stage->assign(size_t(n), 0.0f);
    mDimension = n;
    return true;
}

void kelIntegrator::sumDerivatives(const FunctionList& functions, const float* values, int n,
                                   float* output)
{
    if (n < 1)
        return;
    setDimension(n);
    std::fill(output, output + n, 0.0f);
    float* buffer = mBuffer.data();
    for (kelIntegratorFunction* function : functions) {
        if (function == nullptr)
            continue;
        // Zeroed again for each function, so one that assigns its entries instead of adding cannot
        // wipe out another's contribution.
        std::fill(buffer, buffer + n, 0.0f);
        function->addDerivatives(values, buffer, n);
        for (int i = 0; i < n; ++i)
            output[i] += buffer[i];
    }
}

bool kelIntegrator::integrate(const FunctionList& functions, float span, int n, float* values,
                              float* result)
{
    setDimension(n);
    mLastError = kelString();
    if (n < 1)
        return true;
    const float h = mStep;
    const float halfStep = 0.5f * h;
    const double sixthStep = double(h) / 6.0;
    // Taken after setDimension, which may reallocate the arrays; the sumDerivatives calls below
    // pass the same n and so leave these pointers valid.
    float* k1 = mK1.data();
    float* k2 = mK2.data();
    float* k3 = mK3.data();
    float* k4 = mK4.data();
    std::copy(values, values + n, result);
    // The loop below runs its body before testing, so a span of 0.005 must leave here, with result
    // already holding the starting values; a NaN span leaves too.
    if (!(span >= h))
        return true;
    // The elapsed time is accumulated in float and compared with one step
    // ahead: the step count of stored models (999 steps for a span of 10).
    float t = 0.0f;
    do {
        // result doubles as the trial point of the later stages, so the step's starting state is
        // kept in values.
        std::copy(result, result + n, values);
        sumDerivatives(functions, values, n, k1);
        for (int i = 0; i < n; ++i)
            result[i] = values[i] + halfStep * k1[i];
        sumDerivatives(functions, result, n, k2);
        for (int i = 0; i < n; ++i)
            result[i] = values[i] + halfStep * k2[i];
        sumDerivatives(functions, result, n, k3);
        for (int i = 0; i < n; ++i)
            result[i] = values[i] + h * k3[i];
        sumDerivatives(functions, result, n, k4);
        for (int i = 0; i < n; ++i) {
            const float weighted = k1[i] + 2.0f * k2[i] + 2.0f * k3[i] + k4[i];
            result[i] = float(double(values[i]) + sixthStep * double(weighted));
        }
        t += h;
    } while (t + h <= span);
    return true;
}
