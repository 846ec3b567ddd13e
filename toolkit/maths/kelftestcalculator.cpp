/*
 * Turns an F value and two degrees of freedom into an upper-tail probability and a YES or NO
 * against a chosen level. The inputs are checked before either output is written.
 */
#include "toolkit/maths/kelftestcalculator.h"

#include "toolkit/maths/incompletebeta.h"

kelFTestCalculator::kelFTestCalculator() : kelBetaFuncCalculator("ftest") {}

bool kelFTestCalculator::calculate()
{
    const kelString f = inputText("ftest_fval");
    const kelString d1 = inputText("ftest_dof1");
    const kelString d2 = inputText("ftest_dof2");
    // Checked as text because an empty F would read as 0, which is a valid value.
    if (f.isEmpty() || d1.isEmpty() || d2.isEmpty())
        return false;
    const int dof1 = truncated(d1.toDouble());
    const int dof2 = truncated(d2.toDouble());
    const double fValue = f.toDouble();
    if (dof1 < 1 || dof2 < 1 || fValue < 0.0)
        return false;

    const double p = pValue(fValue, dof1, dof2);
    writeNumber("ftest_pvalue", p, significantFigures("ftest_sigfigs"));
    writeOutput("ftest_signif", inputNumber("ftest_alpha") >= p ? "YES" : "NO");
    return true;
}

double kelFTestCalculator::pValue(double f, int d1, int d2)
{
    // With f = 5, d1 = 2 and d2 = 10, x is 0.5 and the result 0.5^5, about 0.031; f = 0 gives x =
    // 1 and a probability of 1.
    const double x = d2 / (double(d1) * f + d2);
    return kelTools::regularizedIncompleteBeta(d2 / 2.0, d1 / 2.0, x);
}
