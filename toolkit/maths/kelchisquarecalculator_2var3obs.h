// "chisquare_2var3obs": the Hardy-Weinberg chi-square of three genotype
// counts (homozygote, heterozygote, other homozygote).
//
// Inputs "chi_obs1".."chi_obs3" (truncated to integers, then used as floats)
// and "chi_sigfigs"; outputs the expected counts "chi_exp1".."chi_exp3", the
// terms "chi_chi1".."chi_chi3" and their sum "chi_chisquare", in that order,
// single precision. A negative count clears all seven outputs; no individuals
// at all, or an expected count of 0, writes nothing. Both are refusals.
#pragma once

#include "toolkit/maths/kelcalculator.h"

class kelChiSquareCalculator_2var3obs : public kelCalculator
{
public:
    kelChiSquareCalculator_2var3obs();
    bool calculate() override;
};
