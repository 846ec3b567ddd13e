/*
 * Supplies complete beta values to derived calculators from a per-object map that the constructor
 * seeds and later requests extend. A missing value is integrated numerically once, then served
 * from the map.
 */
#include "toolkit/maths/kelbetafunccalculator.h"

#include <cmath>

namespace {
// B(k/2, 1/2) for k = 0..20.
const float kSeedBeta[21] = {
    0.0f,
    3.141300916671753f, 1.9998539686203003f, 1.5706499814987183f, 1.3331869840621948f,
    1.1779509782791138f, 1.0665210485458374f, 0.9816020131111145f, 0.914139986038208f,
    0.8588830232620239f, 0.8125519752502441f, 0.7729799747467041f, 0.7386710047721863f,
    0.7085530161857605f, 0.6818389892578125f, 0.6579319834709167f, 0.636372983455658f,
    0.6168019771575928f, 0.5989310145378113f, 0.5825269818305969f, 0.5673999786376953f,
};
} // namespace

kelBetaFuncCalculator::kelBetaFuncCalculator(const kelString& name) : kelCalculator(name)
{
    for (int k = 0; k <= 20; ++k)
        mBetaCache[k] = kSeedBeta[k];
}

double kelBetaFuncCalculator::completeBeta(int nu, int steps)
{
    const auto it = mBetaCache.find(nu);
    if (it != mBetaCache.end())
        return double(it->second);
    // Narrowed before it is returned, so the first request gives exactly the same number as later
    // cached ones.
    const float value = float(integrateCompleteBeta(nu, steps));
    mBetaCache[nu] = value;
    return double(value);
}

double kelBetaFuncCalculator::integrateCompleteBeta(int nu, int steps)
{
    if (nu <= 0 || steps < 1)
        return 0.0;
    const double exponent = nu / 2.0 - 1.0;
    auto integrand = [exponent](double t) {
        // The test at 1 covers nu = 1, where the negative exponent makes the integrand infinite,
        // and a t rounded just above 1, where pow would give NaN.
        return t >= 1.0 ? 0.0 : std::pow(t, -0.5) * std::pow(1.0 - t, exponent);
    };

    const double width = 1.0 / steps;
    // With steps = 10, width is 0.1 and fine 0.01: ten pieces cover 0 to 0.1, then nine wide
    // trapezoids cover 0.1 to 1.
    const double fine = width / steps;
    // First interval [0, width]: the first sub-interval by its right-end value,
    // the others as trapezoids.
    double sum = integrand(fine) * fine;
    for (int j = 1; j < steps; ++j)
        sum += (integrand(j * fine) + integrand((j + 1) * fine)) * 0.5 * fine;
    // Intervals 2..steps.
    for (int i = 1; i < steps; ++i)
        sum += (integrand(i * width) + integrand((i + 1) * width)) * 0.5 * width;
    return sum;
}
