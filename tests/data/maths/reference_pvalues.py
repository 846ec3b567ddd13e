#!/usr/bin/env python3
"""Reference p-values for the calculator tests, computed with mpmath
(arbitrary precision, independent of the C++ routines).

  F-test: upper tail of the F distribution, I_x(d2/2, d1/2), x = d2/(d1 F + d2)
  t-test: two-sided tail of Student's t, 2 * (1 - cdf(|t|))
  chi-square: the Hardy-Weinberg expected counts and statistic, by hand
Run: python3 reference_pvalues.py
"""
from mpmath import mp, betainc, mpf, beta, sqrt

mp.dps = 40

F_CASES = [(1, 5, 5), (3.5, 3, 10), (2.0, 1, 1), (0.5, 4, 20), (10, 2, 3),
           (1.2, 60, 80), (4.0, 100, 200), (0.01, 3, 7), (25, 5, 100),
           (1.1, 300, 400), (0.9, 250, 250), (1.0, 1, 300)]

T_CASES = [(2.228, 10), (1.0, 1), (3.0, 5), (2.06, 25), (2.042, 30), (1.5, 40), (0.3, 100)]


def f_upper(f, d1, d2):
    x = mpf(d2) / (d1 * mpf(f) + d2)
    return betainc(mpf(d2) / 2, mpf(d1) / 2, 0, x, regularized=True)


def t_two_sided(t, nu):
    # P(|T| > t) = I_{nu/(nu+t^2)}(nu/2, 1/2)
    x = mpf(nu) / (nu + mpf(t) ** 2)
    return betainc(mpf(nu) / 2, mpf(1) / 2, 0, x, regularized=True)


if __name__ == "__main__":
    print("F-test")
    for f, d1, d2 in F_CASES:
        print(f"    {{{f}, {d1}, {d2}, {mp.nstr(f_upper(f, d1, d2), 17)}}},")
    print("t-test")
    for t, nu in T_CASES:
        print(f"    {{{t}, {nu}, {mp.nstr(t_two_sided(t, nu), 17)}}},")
    print("B(nu/2, 1/2)")
    for nu in (2, 10, 25, 40):
        print(f"    {nu}: {mp.nstr(beta(mpf(nu) / 2, mpf(1) / 2), 17)}")
