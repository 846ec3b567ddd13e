// "ttest": the two-sided p-value of a t statistic.
//
// Inputs "ttest_tval", "ttest_dof" (truncated to an integer), "ttest_intsteps"
// (the integration step count, 10000 when empty) and "ttest_sigfigs"; output
// "ttest_pvalue". Refused when "ttest_tval" or "ttest_dof" is empty, and when
// the step count is below 1. The step count comes from a data holder that
// pages can set, and the work grows with it, so it is capped at kMaxSteps.
#pragma once

#include "toolkit/maths/kelbetafunccalculator.h"

class kelTTestCalculator : public kelBetaFuncCalculator
{
public:
    static constexpr int kDefaultSteps = 10000;
    static constexpr int kMaxSteps = 1000000;

    kelTTestCalculator();
    bool calculate() override;

    // p = 1 - S / (B(nu/2, 1/2) sqrt(nu)), where S integrates the t density
    // kernel (1 + s^2/nu)^(-(nu+1)/2) over [-|t|, |t|] by the trapezoid rule
    // with `steps` intervals.
    double pValue(double t, int nu, int steps);
};
