/*
 * Checks the t-test inputs as text, then writes a p-value found by summing trapezoids under the t
 * density kernel and dividing by the kernel's whole area.
 */
#include "toolkit/maths/kelttestcalculator.h"

#include <algorithm>
#include <cmath>

kelTTestCalculator::kelTTestCalculator() : kelBetaFuncCalculator("ttest") {}

bool kelTTestCalculator::calculate()
{
    const kelString t = inputText("ttest_tval");
    const kelString nu = inputText("ttest_dof");
    if (t.isEmpty() || nu.isEmpty())
        return false;
    const kelString stepText = inputText("ttest_intsteps");
    const double steps = stepText.isEmpty() ? kDefaultSteps : stepText.toDouble();
    if (!(steps >= 1.0))
        return false;
    // Capped while still a double, since converting a value beyond int's range is undefined; 2.7
    // becomes 2 intervals.
    const int n = int(std::min(steps, double(kMaxSteps)));
    writeNumber("ttest_pvalue", pValue(t.toDouble(), truncated(nu.toDouble()), n),
                significantFigures("ttest_sigfigs"));
    return true;
}

double kelTTestCalculator::pValue(double t, int nu, int steps)
{
    const double T = std::fabs(t);
    const double beta = completeBeta(nu, steps);
    const double h = 2.0 * T / steps;
    const double power = -(double(nu) + 1.0) / 2.0;
    auto density = [nu, power](double s) {
        const double base = 1.0 + s * s / nu;
        return base == 0.0 ? 0.0 : std::pow(base, power);
    };

    double sum = 0.0;
    // Each right-hand height serves as the next left one, so 4 steps need 5 evaluations: t = -2
    // samples -2, -1, 0, 1 and 2.
    double previous = density(-T);
    for (int i = 1; i <= steps; ++i) {
        const double current = density(i * h - T);
        sum += (previous + current) * 0.5 * h;
        previous = current;
    }
    return 1.0 - sum / (beta * std::sqrt(double(nu)));
}
