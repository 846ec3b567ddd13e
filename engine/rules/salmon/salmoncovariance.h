// The factorisation behind the salmon models' correlated draws: a Cholesky
// factor that tells a covariance matrix it cannot factor (one that is not
// positive semi-definite) from one it can, and a draw of normal vectors
// through such a factor.
//
// A column whose remaining variance is zero (a trait with heritability 0 or
// 1, an influencer left out of the correlations) gets a zero column in the
// factor instead of a division by zero, so semi-definite matrices draw
// exactly their mean in that direction.
#pragma once

#include <vector>

class kelMatrix;

namespace Vantor {
namespace SalmonCovariance {

// The lower-triangular l with s = l x transpose(l), for the n x n matrix s;
// false (l then undefined) when s is not positive semi-definite or holds a
// value that is not a number.
bool choleskyFactor(const kelMatrix& s, kelMatrix& l);
// The factor of independent columns: the square roots of s's diagonal
// (negative entries as 0).
void diagonalFactor(const kelMatrix& s, kelMatrix& l);
// Row i of output gets mean + l x z for the i-th vector z of n standard
// normal deviates (kelTools::fillStandardNormals), for count rows.
void drawRows(int count, const kelMatrix& l, const std::vector<double>& mean,
              std::vector<std::vector<double>>& output);

} // namespace SalmonCovariance
} // namespace Vantor
