// kelCalculator: one named calculation for lab pages (a product, a quotient,
// a t-test, ...). It reads its inputs from data holders of the empty group
// under fixed names and writes its results back there as text, so that the
// fields and labels bound to those holders show them.
//
// Ownership: constructing a calculator hands it to the process-wide
// kelCalculatorManager under its name (a calculator already registered under
// that name is deleted); the manager deletes it. A calculator deleted by
// anyone else takes itself out of the manager first.
// Main thread only (calculators run from actions).
#pragma once

#include "toolkit/text/kelstring.h"

class kelCalculator
{
public:
    explicit kelCalculator(const kelString& name);
    virtual ~kelCalculator();
    kelCalculator(const kelCalculator&) = delete;
    kelCalculator& operator=(const kelCalculator&) = delete;

    // True when the results were written; false when the inputs were refused.
    virtual bool calculate() = 0;

    const kelString& getName() const { return mName; }

protected:
    // The text of an input holder (macro-expanded; "" when there is none).
    static kelString inputText(const char* holder);
    // An input holder read as a number; an empty text is 0.
    static double inputNumber(const char* holder);
    // A number truncated toward zero to an int; NaN gives 0, values beyond
    // the int range the nearest limit.
    static int truncated(double value);
    // The significant figures asked for in `holder`; 3 when it is empty.
    static int significantFigures(const char* holder);
    static void writeOutput(const char* holder, const kelString& value);
    static void writeNumber(const char* holder, double value, int figures);

private:
    kelString mName;
};
