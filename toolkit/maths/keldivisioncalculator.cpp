/*
 * Checks the divisor before writing anything; an empty divisor reads as 0 and is therefore refused
 * too.
 */
#include "toolkit/maths/keldivisioncalculator.h"

kelDivisionCalculator::kelDivisionCalculator() : kelCalculator("divide") {}

bool kelDivisionCalculator::calculate()
{
    const double divisor = inputNumber("divisor");
    if (divisor == 0.0)
        return false;
    writeNumber("quotient", inputNumber("dividend") / divisor, significantFigures("div_sigfigs"));
    return true;
}
