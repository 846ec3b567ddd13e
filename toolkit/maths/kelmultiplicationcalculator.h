// "multiply": product = factor1 x factor2, in double precision, written with
// "mult_sigfigs" significant figures (3 when empty). Never refuses.
#pragma once

#include "toolkit/maths/kelcalculator.h"

class kelMultiplicationCalculator : public kelCalculator
{
public:
    kelMultiplicationCalculator();
    bool calculate() override;
};
