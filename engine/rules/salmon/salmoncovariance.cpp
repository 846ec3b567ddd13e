/*
 * Turns a covariance matrix into a triangular factor and draws correlated normal rows through it.
 * A caller tries choleskyFactor first and can fall back on diagonalFactor, which cannot fail;
 * either factor then goes to drawRows. Matrices are sized by the caller, and nothing is kept
 * between calls.
 */
#include "engine/rules/salmon/salmoncovariance.h"

#include "toolkit/maths/random.h"
#include "toolkit/values/kelmatrix.h"

#include <algorithm>
#include <cmath>

namespace Vantor {
namespace SalmonCovariance {

// Works column by column, each using the columns before it. For s = [4 2; 2 5] the first pivot is
// 2, the entry below it 2 / 2 = 1, and the second pivot sqrt(5 - 1) = 2. Only the diagonal and
// upper triangle of s are read, so s must be symmetric.
bool choleskyFactor(const kelMatrix& s, kelMatrix& l)
{
    const int n = s.getRows();
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = 0; k < i; ++k)
            sum += l.getAt(i, k) * l.getAt(i, k);
        const double diagonal = s.getAt(i, i);
        const double rest = diagonal - sum;
        if (!std::isfinite(rest))
            return false;
        // Rounding leaves a tiny remainder where the variance is used up.
        const double tolerance = 1e-9 * std::max(1.0, std::fabs(diagonal));
        // A remainder just below zero passes as rounding and becomes pivot 0; a clearly negative
        // one means no real factor exists.
        if (rest < -tolerance)
            return false;
        const double pivot = rest > tolerance ? std::sqrt(rest) : 0.0;
        l.setAt(i, i, pivot);
        for (int e = i + 1; e < n; ++e) {
            double cross = 0.0;
            for (int k = 0; k < i; ++k)
                cross += l.getAt(e, k) * l.getAt(i, k);
            const double off = s.getAt(i, e) - cross;
            if (pivot == 0.0) {
                // Nothing is left in this direction: the others must not
                // covary with it either.
                if (std::fabs(off) > 1e-6 * std::max(1.0, std::fabs(s.getAt(i, e))))
                    return false;
                l.setAt(e, i, 0.0);
            } else {
                l.setAt(e, i, off / pivot);
            }
        }
        for (int c = i + 1; c < n; ++c)
            l.setAt(i, c, 0.0);
    }
    return true;
}

void diagonalFactor(const kelMatrix& s, kelMatrix& l)
{
    const int n = s.getRows();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            l.setAt(r, c, r == c && s.getAt(r, r) > 0.0 ? std::sqrt(s.getAt(r, r)) : 0.0);
}

// The length of mean sets n, so l must have at least that many rows and columns. Each row gets
// fresh deviates, shared by all its columns, which is what correlates them.
void drawRows(int count, const kelMatrix& l, const std::vector<double>& mean,
              std::vector<std::vector<double>>& output)
{
    const int n = int(mean.size());
    kelMatrix z(n, 1);
    output.assign(size_t(count), std::vector<double>(size_t(n), 0.0));
    for (int row = 0; row < count; ++row) {
        kelTools::fillStandardNormals(z);
        for (int r = 0; r < n; ++r) {
            double value = mean[size_t(r)];
            for (int c = 0; c <= r; ++c)
                value += l.getAt(r, c) * z.getAt(c, 0);
            output[size_t(row)][size_t(r)] = value;
        }
    }
}

} // namespace SalmonCovariance
} // namespace Vantor
