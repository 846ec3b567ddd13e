// kelBetaFuncCalculator: the base of the calculators that need the complete
// beta function B(nu/2, 1/2) (the t-test's normalisation).
//
// It keeps a cache by nu, seeded with the values for nu = 0..20 (single
// precision, as the original trapezoid integration produced them, each a
// little below the exact value); any other nu is integrated once with the
// step count of its first request and cached as a float.
#pragma once

#include "toolkit/maths/kelcalculator.h"

#include <map>

class kelBetaFuncCalculator : public kelCalculator
{
public:
    explicit kelBetaFuncCalculator(const kelString& name);

    // B(nu/2, 1/2) from the cache, or integrated with `steps` intervals and
    // cached. 0 for nu <= 0 (nu = 0 is seeded with 0).
    double completeBeta(int nu, int steps);

    // Trapezoid integration of t^(-1/2) (1-t)^(nu/2 - 1) over [0, 1] with
    // `steps` intervals; the first interval, where the integrand is infinite
    // at 0, is itself split into `steps` sub-intervals. The integrand at 1
    // counts as 0. 0 for nu <= 0 or steps < 1.
    static double integrateCompleteBeta(int nu, int steps);

    size_t cachedBetaCount() const { return mBetaCache.size(); }

private:
    std::map<int, float> mBetaCache;
};
