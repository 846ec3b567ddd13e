// "divide": quotient = dividend / divisor, in double precision, written with
// "div_sigfigs" significant figures (3 when empty). A divisor of 0 is refused
// and leaves "quotient" as it was.
#pragma once

#include "toolkit/maths/kelcalculator.h"

class kelDivisionCalculator : public kelCalculator
{
public:
    kelDivisionCalculator();
    bool calculate() override;
};
