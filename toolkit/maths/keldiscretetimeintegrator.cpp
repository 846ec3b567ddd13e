/*
 * Adds the summed changes, evaluated once at the old state, to each variable; span is not read,
 * and the new state goes to result only.
 */
#include "toolkit/maths/keldiscretetimeintegrator.h"

bool kelDiscreteTimeIntegrator::integrate(const FunctionList& functions, float span, int n,
                                          float* values, float* result)
{
    setDimension(n);
    mLastError = kelString();
    if (n < 1)
        return true;
    float* change = mK1.data();
    sumDerivatives(functions, values, n, change);
    for (int i = 0; i < n; ++i)
        result[i] = values[i] + change[i];
    return true;
}
