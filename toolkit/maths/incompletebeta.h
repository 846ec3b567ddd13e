// The regularized incomplete beta function I_x(a, b), the upper-tail
// probability behind the F-test calculator.
//
// Computed in double precision by the classic series / continued-fraction
// scheme: a power series for small b*x, otherwise one of two continued
// fractions chosen for convergence, with the symmetry
// I_x(a, b) = 1 - I_{1-x}(b, a) when x lies above the mean a / (a + b).
// Pure function, no state: safe from any thread.
#pragma once

namespace kelTools {

// I_x(a, b) for a > 0, b > 0: 0 for x <= 0, 1 for x >= 1, NaN for a or b not
// positive or any NaN argument.
double regularizedIncompleteBeta(double a, double b, double x);

} // namespace kelTools
