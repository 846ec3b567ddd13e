// The closed-form curve kinds of one input x (and, for "varn flow temp", a
// second input y): sine, exponential and its inverse, logarithm, sigmoid,
// quadratic, Gaussian, and the growth and stock-recruitment curves.
//
// Each kind is only its roles, its XML and data tables and its formula; the
// loading and data setting are kelCalcIntervalMathFunction's. Model files
// rely on the defaults exactly as they are, including the base 2.718 of
// "exp" and "log" and the 6.28318 of "sin".
#pragma once

#include "toolkit/maths/functions/kelcalcintervalmathfunction.h"

// The default base of "exp" and "log": 2.718, a rounded e that model files
// have always been evaluated with.
constexpr float kRoundedE = 2.718f;

class kelSinFunction : public kelCalcIntervalMathFunction
{
public:
    // The full circle as "sin" has always used it: 6.28318, not 2*pi.
    static constexpr double kRoundedTwoPi = 6.28318;

    kelSinFunction(kelValueManager* manager, kelXMLElement* element);
    // "amplitude" and "period"; without a "period" item a "freqency" item
    // (the key's spelling is the one data texts use) sets the period to its
    // reciprocal.
    void setData(const kelString& data) override;
    bool evaluate() override;

private:
    kelValue* amplitude_ = nullptr;
    kelValue* period_ = nullptr;
};

class kelExponentialFunction : public kelCalcIntervalMathFunction
{
public:
    kelExponentialFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* s_ = nullptr;
    kelValue* a_ = nullptr;
    kelValue* n_ = nullptr;
    kelValue* b_ = nullptr;
    kelValue* c_ = nullptr;
};

class kelInverseExponentialFunction : public kelCalcIntervalMathFunction
{
public:
    kelInverseExponentialFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* exponent_ = nullptr;
    kelValue* s_ = nullptr;
};

class kelLogFunction : public kelCalcIntervalMathFunction
{
public:
    kelLogFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* s_ = nullptr;
    kelValue* n_ = nullptr;
    kelValue* b_ = nullptr;
};

class kelSigmoidFunction : public kelCalcIntervalMathFunction
{
public:
    kelSigmoidFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* slope_ = nullptr;
    kelValue* threshold_ = nullptr;
    kelValue* asymptote_ = nullptr;
};

class kelQuadraticFunction : public kelCalcIntervalMathFunction
{
public:
    kelQuadraticFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* a_ = nullptr; // constant term
    kelValue* b_ = nullptr;
    kelValue* c_ = nullptr; // square coefficient
};

class kelGaussianFunction : public kelCalcIntervalMathFunction
{
public:
    kelGaussianFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* b_ = nullptr;
    kelValue* threshold_ = nullptr;
    kelValue* width_ = nullptr;
};

class kelVonBertalanffyFunction : public kelCalcIntervalMathFunction
{
public:
    kelVonBertalanffyFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* asymptote_ = nullptr;
    kelValue* b_ = nullptr;
    kelValue* k_ = nullptr;
    kelValue* intercept_ = nullptr;
};

class kelBevertonHoltFunction : public kelCalcIntervalMathFunction
{
public:
    kelBevertonHoltFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* a_ = nullptr;
    kelValue* b_ = nullptr;
};

class kelRickerFunction : public kelCalcIntervalMathFunction
{
public:
    kelRickerFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* a_ = nullptr;
    kelValue* b_ = nullptr;
};

class kelVarnFlowTempFunction : public kelCalcIntervalMathFunction
{
public:
    kelVarnFlowTempFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* constant_ = nullptr;
    kelValue* slopeX_ = nullptr;
    kelValue* slopeX2_ = nullptr;
    kelValue* slopeY_ = nullptr;
    kelValue* slopeY2_ = nullptr;
};
