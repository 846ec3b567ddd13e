/*
 * Compares regularizedIncompleteBeta with high-precision upper-tail probabilities of the F
 * distribution, then checks its ends, its domain and its symmetry. Each table row is turned into
 * beta arguments, with half the degrees of freedom as parameters and x falling as F grows. The
 * tolerance scales with the expected value, so tiny tails are tested as strictly as large ones.
 */
#include "toolkit/maths/incompletebeta.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FCase
{
    double f;
    int d1;
    int d2;
    double p;  // upper tail, from tests/data/maths/reference_pvalues.py (mpmath)
};

// Chosen to reach the power series, both continued fractions, the swap to
// the complement, and the logarithmic prefactor (a + b above 171.6).
const FCase kFCases[] = {
    {1, 5, 5, 0.5},
    {3.5, 3, 10, 0.057510063402259204},
    {2.0, 1, 1, 0.39182655203060727},
    {0.5, 4, 20, 0.73603718891092424},
    {10, 2, 3, 0.047107507729214035},
    {1.2, 60, 80, 0.22170386435363753},
    {4.0, 100, 200, 4.0314491718825716e-17},
    {0.01, 3, 7, 0.9984952470401117},
    {25, 5, 100, 2.8776208747930301e-16},
    {1.1, 300, 400, 0.18706849545702313},
    {0.9, 250, 250, 0.79727389574664038},
    {1.0, 1, 300, 0.31811640443062628},
};

TEST(IncompleteBeta, MatchesArbitraryPrecisionReference)
{
    for (const FCase& c : kFCases) {
        // The product with c.f is a double, so nothing is divided as integers. F = 1 with 5 and 5
        // gives x = 5 / 10 = 0.5, the midpoint of a symmetric case, hence p = 0.5.
        const double x = c.d2 / (c.d1 * c.f + c.d2);
        const double p = kelTools::regularizedIncompleteBeta(c.d2 / 2.0, c.d1 / 2.0, x);
        EXPECT_NEAR(p, c.p, 1e-12 * c.p) << "F=" << c.f << " d1=" << c.d1 << " d2=" << c.d2;
    }
}

TEST(IncompleteBeta, EndsAndDomain)
{
    EXPECT_EQ(kelTools::regularizedIncompleteBeta(2, 3, 0.0), 0.0);
    // An x beyond either end takes the value of that end, while a parameter that is not positive,
    // or an x that is not a number, yields NaN.
    EXPECT_EQ(kelTools::regularizedIncompleteBeta(2, 3, -0.5), 0.0);
    EXPECT_EQ(kelTools::regularizedIncompleteBeta(2, 3, 1.0), 1.0);
    EXPECT_EQ(kelTools::regularizedIncompleteBeta(2, 3, 7.0), 1.0);
    EXPECT_TRUE(std::isnan(kelTools::regularizedIncompleteBeta(0, 3, 0.5)));
    EXPECT_TRUE(std::isnan(kelTools::regularizedIncompleteBeta(2, -1, 0.5)));
    EXPECT_TRUE(std::isnan(kelTools::regularizedIncompleteBeta(2, 3, std::nan(""))));
    // Symmetry I_x(a, b) = 1 - I_{1-x}(b, a).
    EXPECT_NEAR(kelTools::regularizedIncompleteBeta(3.5, 1.5, 0.3),
                1.0 - kelTools::regularizedIncompleteBeta(1.5, 3.5, 0.7), 1e-14);
}

} // namespace
