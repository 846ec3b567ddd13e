// The stepped kinds: two sequences read between their members by straight
// lines ("discrete exponential", "discrete logistic") and the Euler
// integration of the logistic curve with its fixed step of 0.01
// ("logistic").
//
// Their work grows with x, one step per unit (per 0.01 for "logistic").
// Steps are counted with an integer and capped at kMaxSteps: an x that would
// need more steps, or an x that is NaN or infinite, gives NaN instead of a
// loop that never ends (float counters stop growing long before that).
#pragma once

#include "toolkit/maths/functions/kelcalcintervalmathfunction.h"

// Most steps any stepped kind takes for one evaluation.
constexpr long kMaxSequenceSteps = 1L << 24;

class kelDiscreteExponentialFunction : public kelCalcIntervalMathFunction
{
public:
    kelDiscreteExponentialFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* s_ = nullptr;
    kelValue* a_ = nullptr;
    kelValue* b_ = nullptr;
};

class kelDiscreteLogisticFunction : public kelCalcIntervalMathFunction
{
public:
    kelDiscreteLogisticFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* s_ = nullptr;
    kelValue* a_ = nullptr;
    kelValue* k_ = nullptr;
    kelValue* b_ = nullptr;
};

class kelLogisticFunction : public kelCalcIntervalMathFunction
{
public:
    // The Euler step along x; model results depend on it.
    static constexpr float kEulerStep = 0.01f;

    kelLogisticFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* s_ = nullptr;
    kelValue* a_ = nullptr;
    kelValue* k_ = nullptr;
    kelValue* b_ = nullptr; // declared and settable, but takes no part
};
