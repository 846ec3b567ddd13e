// kelComboFunction ("combo"): adds, multiplies or divides the values of the
// sub-functions it owns, each evaluated at the combination's own x and y.
//
// The operation is the first letter of "combine type" ("a", "m", "d"); the
// first sub-function's value replaces the start value (1 for "m", else 0),
// and an unknown letter leaves the start value. Sub-functions are built from
// the element's "Function" children and are deleted on reload and with the
// combination. A sub-function without an "x" or "y" role (the random kinds)
// simply does not receive that input.
#pragma once

#include "toolkit/maths/functions/kelcalcintervalmathfunction.h"

#include <vector>

class kelComboFunction : public kelCalcIntervalMathFunction
{
public:
    kelComboFunction(kelValueManager* manager, kelXMLElement* element);
    ~kelComboFunction() override;

    void loadFunctionXML(kelXMLElement* element) override;
    bool evaluate() override;

    const std::vector<kelFunction*>& subFunctions() const { return subFunctions_; }

private:
    void deleteSubFunctions();

    kelValue* combineType_ = nullptr;
    std::vector<kelFunction*> subFunctions_;
};
