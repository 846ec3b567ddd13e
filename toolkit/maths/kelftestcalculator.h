// "ftest": the upper-tail p-value of an F statistic and its significance.
//
// Inputs "ftest_fval", "ftest_dof1", "ftest_dof2" (both truncated to
// integers), "ftest_sigfigs" and "ftest_alpha" (0 when empty); outputs
// "ftest_pvalue" and "ftest_signif" ("YES" when alpha >= p, decided on the
// unrounded p, else "NO"). Refused when F or either degree of freedom is
// empty, a degree of freedom is below 1, or F < 0.
#pragma once

#include "toolkit/maths/kelbetafunccalculator.h"

class kelFTestCalculator : public kelBetaFuncCalculator
{
public:
    kelFTestCalculator();
    bool calculate() override;

    // p = I_x(d2/2, d1/2) with x = d2 / (d1 F + d2).
    static double pValue(double f, int d1, int d2);
};
