/*
 * Multiplies two numeric inputs and passes the product to the inherited writer, reporting success
 * in each case.
 */
#include "toolkit/maths/kelmultiplicationcalculator.h"

kelMultiplicationCalculator::kelMultiplicationCalculator() : kelCalculator("multiply") {}

bool kelMultiplicationCalculator::calculate()
{
    const double product = inputNumber("factor1") * inputNumber("factor2");
    writeNumber("product", product, significantFigures("mult_sigfigs"));
    return true;
}
