/*
 * Estimates two allele frequencies from three genotype counts, derives the counts expected from
 * them and sums the squared deviations. All refusals come before the first result is written, so
 * the outputs never mix old and new results.
 */
#include "toolkit/maths/kelchisquarecalculator_2var3obs.h"

namespace {
// calculate() addresses these by position: 0 to 2 expected counts, 3 to 5 terms, 6 the sum.
const char* const kOutputs[7] = {"chi_exp1", "chi_exp2", "chi_exp3", "chi_chi1",
                                 "chi_chi2", "chi_chi3", "chi_chisquare"};
}

kelChiSquareCalculator_2var3obs::kelChiSquareCalculator_2var3obs() : kelCalculator("chisquare_2var3obs") {}

bool kelChiSquareCalculator_2var3obs::calculate()
{
    const float o[3] = {float(truncated(inputNumber("chi_obs1"))), float(truncated(inputNumber("chi_obs2"))),
                        float(truncated(inputNumber("chi_obs3")))};
    if (o[0] < 0.0f || o[1] < 0.0f || o[2] < 0.0f) {
        for (const char* holder : kOutputs)
            writeOutput(holder, kelString());
        return false;
    }
    const float n = o[0] + o[1] + o[2];
    if (2.0f * n == 0.0f)
        return false;
    // Counts 30, 20, 10 give p = 80/120 and q = 40/120, expected counts of about 26.7, 26.7 and
    // 6.7, and a sum of about 3.75.
    const float p = (2.0f * o[0] + o[1]) / (2.0f * n);
    const float q = (2.0f * o[2] + o[1]) / (2.0f * n);
    const float e[3] = {p * p * n, 2.0f * p * q * n, q * q * n};
    if (e[0] == 0.0f || e[1] == 0.0f || e[2] == 0.0f)
        return false;

    float chi[3];
    for (int i = 0; i < 3; ++i)
        chi[i] = (o[i] - e[i]) * (o[i] - e[i]) / e[i];
    const float total = chi[0] + chi[1] + chi[2];

    const int figures = significantFigures("chi_sigfigs");
    for (int i = 0; i < 3; ++i)
        writeNumber(kOutputs[i], e[i], figures);
    for (int i = 0; i < 3; ++i)
        writeNumber(kOutputs[3 + i], chi[i], figures);
    writeNumber(kOutputs[6], total, figures);
    return true;
}
