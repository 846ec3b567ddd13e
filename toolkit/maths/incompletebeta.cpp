#include "toolkit/maths/incompletebeta.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kMachEp = 1.1102230246251565e-16;   // 2^-53
constexpr double kBig = 9007199254740992.0;          // 2^53, rescaling of the fractions
constexpr double kBigInv = 1.1102230246251565e-16;   // 2^-53
constexpr double kMaxGamma = 171.6243769563027;      // Gamma overflows above this
constexpr double kMaxLog = 708.3964185322641;        // |log| of the smallest normal double
constexpr int kMaxTerms = 300;

double gammaRatio(double a, double b) { return std::tgamma(a + b) / (std::tgamma(a) * std::tgamma(b)); }

double logGammaRatio(double a, double b)
{
    return std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b);
}

// Power series, used when b * x <= 1 and x <= 0.95.
double powerSeries(double a, double b, double x)
{
    const double ai = 1.0 / a;
    double u = (1.0 - b) * x;
    double v = u / (a + 1.0);
    const double t1 = v;
    double t = u;
    double n = 2.0;
    double s = 0.0;
    const double z = kMachEp * ai;
    // The terms shrink at least like x^n (x <= 0.95); the cap only guards
    // against arguments that never let the loop converge.
    for (int i = 0; std::fabs(v) > z && i < 100000; ++i) {
        u = (n - b) * x / n;
        t *= u;
        v = t / (a + n);
        s += v;
        n += 1.0;
    }
    s += t1;
    s += ai;
    const double logXa = a * std::log(x);
    if (a + b < kMaxGamma && std::fabs(logXa) < kMaxLog)
        return s * gammaRatio(a, b) * std::pow(x, a);
    const double l = logGammaRatio(a, b) + logXa + std::log(s);
    return l < -kMaxLog ? 0.0 : std::exp(l);
}

// Keeps the convergents of a continued fraction inside the double range.
void rescale(double& pk, double& qk, double& pkm1, double& qkm1, double& pkm2, double& qkm2)
{
    if (std::fabs(qk) + std::fabs(pk) > kBig) {
        pkm2 *= kBigInv;
        pkm1 *= kBigInv;
        qkm2 *= kBigInv;
        qkm1 *= kBigInv;
    }
    if (std::fabs(qk) < kBigInv || std::fabs(pk) < kBigInv) {
        pkm2 *= kBig;
        pkm1 *= kBig;
        qkm2 *= kBig;
        qkm1 *= kBig;
    }
}

// The two expansions differ only in their coefficients and in whether they
// run in x or in z = x / (1 - x); `second` selects the expansion in z.
double continuedFraction(double a, double b, double x, bool second)
{
    double k1 = a;
    double k2 = second ? b - 1.0 : a + b;
    double k3 = a;
    double k4 = a + 1.0;
    double k5 = 1.0;
    double k6 = second ? a + b : b - 1.0;
    double k7 = a + 1.0;
    double k8 = a + 2.0;
    const double y = second ? x / (1.0 - x) : x;

    double pkm2 = 0.0, qkm2 = 1.0, pkm1 = 1.0, qkm1 = 1.0;
    double ans = 1.0, r = 1.0;
    const double thresh = 3.0 * kMachEp;
    for (int n = 0; n < kMaxTerms; ++n) {
        double xk = -(y * k1 * k2) / (k3 * k4);
        double pk = pkm1 + pkm2 * xk;
        double qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;

        xk = (y * k5 * k6) / (k7 * k8);
        pk = pkm1 + pkm2 * xk;
        qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;

        if (qk != 0.0)
            r = pk / qk;
        double change = 1.0;
        if (r != 0.0) {
            change = std::fabs((ans - r) / r);
            ans = r;
        }
        if (change < thresh)
            break;

        k1 += 1.0;
        k3 += 2.0;
        k4 += 2.0;
        k5 += 1.0;
        k7 += 2.0;
        k8 += 2.0;
        if (second) {
            k2 -= 1.0;
            k6 += 1.0;
        } else {
            k2 += 1.0;
            k6 -= 1.0;
        }
        rescale(pk, qk, pkm1, qkm1, pkm2, qkm2);
    }
    return ans;
}

} // namespace

double kelTools::regularizedIncompleteBeta(double a, double b, double x)
{
    if (std::isnan(a) || std::isnan(b) || std::isnan(x) || a <= 0.0 || b <= 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    if (b * x <= 1.0 && x <= 0.95)
        return powerSeries(a, b, x);

    // Above the mean the series for the complement converges faster.
    const bool swapped = x > a / (a + b);
    if (swapped) {
        const double t = a;
        a = b;
        b = t;
        x = 1.0 - x;
    }
    const double xc = 1.0 - x;

    double t;
    if (swapped && b * x <= 1.0 && x <= 0.95) {
        t = powerSeries(a, b, x);
    } else {
        const double w = (x * (a + b - 2.0) - (a - 1.0) < 0.0) ? continuedFraction(a, b, x, false)
                                                               : continuedFraction(a, b, x, true) / xc;
        // Prefactor x^a (1-x)^b Gamma(a+b) / (a Gamma(a) Gamma(b)).
        const double logXa = a * std::log(x);
        const double logXcb = b * std::log(xc);
        if (a + b < kMaxGamma && std::fabs(logXa) < kMaxLog && std::fabs(logXcb) < kMaxLog) {
            t = std::pow(xc, b) * std::pow(x, a) / a * w * gammaRatio(a, b);
        } else {
            const double l = logXa + logXcb + logGammaRatio(a, b) + std::log(w / a);
            t = l < -kMaxLog ? 0.0 : std::exp(l);
        }
    }
    if (swapped)
        t = t <= kMachEp ? 1.0 - kMachEp : 1.0 - t;
    return t;
}
