// The polynomial kinds: "poly" (one input, powers falling from the highest),
// "polyflex" (one input, a free exponent per coefficient) and "polyxy" (a
// surface in x and y, coefficients listed x-power major).
//
// Coefficients live in "float vector" roles, so a renderer's fit or a data
// text replaces the whole vector with a new owned one.
#pragma once

#include "toolkit/maths/functions/kelcalcintervalmathfunction.h"

#include <vector>

class kelPolynomialFunction : public kelCalcIntervalMathFunction
{
public:
    kelPolynomialFunction(kelValueManager* manager, kelXMLElement* element);

    bool evaluate() override;
    // Binds a new owned vector of the numbers to "coefficients".
    void setCoefficients(const std::vector<float>& coefficients);

private:
    kelValue* coefficients_ = nullptr;
};

class kelPolynomialFlexFunction : public kelCalcIntervalMathFunction
{
public:
    kelPolynomialFlexFunction(kelValueManager* manager, kelXMLElement* element);

    bool evaluate() override;

private:
    kelValue* coefficients_ = nullptr;
    kelValue* exponents_ = nullptr;
};

class kelPolynomialFunctionXY : public kelCalcIntervalMathFunction
{
public:
    // Orders whose coefficient table would be larger than this are refused
    // by resetCoefficients (an empty vector), so a mistyped order in a model
    // file cannot exhaust memory.
    static constexpr long long kMaxCoefficientCount = 1 << 20;

    kelPolynomialFunctionXY(kelValueManager* manager, kelXMLElement* element);

    void loadFunctionXML(kelXMLElement* element) override;
    bool evaluate() override;

    // Binds (X+1)*(Y+1) zeros to "coefficients" for the current orders, an
    // empty vector when an order is negative.
    void resetCoefficients();
    // Binds the comma-separated numbers of a non-empty text to "coefficients".
    void setCoefficientsFromText(const kelString& text);

private:
    kelValue* coefficients_ = nullptr;
    kelValue* xOrder_ = nullptr;
    kelValue* yOrder_ = nullptr;
};
