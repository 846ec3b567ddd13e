/*
 * Evaluates recurrences by stepping from a start value up to x. The two discrete kinds pass their
 * step rule as a lambda to interpolateSequence, which walks the members and blends the last two;
 * the logistic kind runs its own Euler loop and returns the last value without blending. No state
 * survives an evaluation, so each call starts again from "s".
 */
#include "toolkit/maths/functions/kelsequencefunctions.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The sequence N0 = start, N(k+1) = step(Nk) read at x: member k at a whole
// x = k, the straight line between neighbours in between, and the line from
// N0 to N1 continued below 0.
template <typename Step>
float interpolateSequence(float x, float start, Step step)
{
    // Rejects infinity at once instead of after a full run to the step cap.
    if (!std::isfinite(x))
        return kNaN;
    float n = start;
    long steps = 0;
    // The test is strict, so a whole x stops one member early and the blend below supplies the
    // rest. For members 1, 2, 4, 8, x = 2.5 stops at n = 4 with steps = 2 and gives 4 + 0.5 * 4 =
    // 6; x = 3 stops there too and gives 8.
    while (x > float(1 + steps)) {
        if (steps == kMaxSequenceSteps)
            return kNaN;
        ++steps;
        n = step(n);
    }
    const float next = step(n);
    return n + (x - float(steps)) * (next - n);
}

} // namespace

kelDiscreteExponentialFunction::kelDiscreteExponentialFunction(kelValueManager* manager,
                                                               kelXMLElement* element)
    : kelCalcIntervalMathFunction("discrete exponential", manager)
{
    addFloatRole("s", 1.0f, &s_);
    addFloatRole("a", 1.0f, &a_);
    addFloatRole("b", 0.0f, &b_);
    setKindElements({{"DiscExp.InitialValue", "s"},
                     {"DiscExp.RateCoefficient", "a"},
                     {"DiscExp.Constant", "b"}});
    setDataKeys({"s", "a", "b"});
    loadFunctionXML(element);
}

bool kelDiscreteExponentialFunction::evaluate()
{
    const float x = readFloat(x_);
    const float s = readFloat(s_);
    const float a = readFloat(a_);
    const float b = readFloat(b_);
    return writeResult(interpolateSequence(x, s, [a, b](float n) { return a * n + b; }));
}

kelDiscreteLogisticFunction::kelDiscreteLogisticFunction(kelValueManager* manager,
                                                         kelXMLElement* element)
    : kelCalcIntervalMathFunction("discrete logistic", manager)
{
    addFloatRole("s", 1.0f, &s_);
    addFloatRole("a", 1.0f, &a_);
    addFloatRole("k", 1.0f, &k_);
    addFloatRole("b", 0.0f, &b_);
    setKindElements({{"DiscLogistic.InitialValue", "s"},
                     {"DiscLogistic.MaximumValue", "k"},
                     {"DiscLogistic.RateCoefficient", "a"},
                     {"DiscLogistic.Constant", "b"}});
    setDataKeys({"s", "a", "k", "b"});
    loadFunctionXML(element);
}

bool kelDiscreteLogisticFunction::evaluate()
{
    const float x = readFloat(x_);
    const float s = readFloat(s_);
    const float a = readFloat(a_);
    const float k = readFloat(k_);
    const float b = readFloat(b_);
    return writeResult(interpolateSequence(x, s, [a, k, b](float n) {
        // Growth uses a - 1, so a = 1 leaves only the constant b. With a = 2, k = 10, b = 0 and n
        // = 5 the next member is 5 + 25 / 10 = 7.5.
        return n + (a - 1.0f) * n * (k - n) / k + b;
    }));
}

kelLogisticFunction::kelLogisticFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("logistic", manager)
{
    addFloatRole("s", 1.0f, &s_);
    addFloatRole("a", 1.0f, &a_);
    addFloatRole("k", 1.0f, &k_);
    addFloatRole("b", 0.0f, &b_);
    setKindElements({{"Logistic.InitialValue", "s"},
                     {"Logistic.MaximumValue", "k"},
                     {"Logistic.RateCoefficient", "a"},
                     {"Logistic.Constant", "b"}});
    setDataKeys({"s", "a", "k", "b"});
    loadFunctionXML(element);
}

bool kelLogisticFunction::evaluate()
{
    const float x = readFloat(x_);
    float n = readFloat(s_);
    const float a = readFloat(a_);
    const float k = readFloat(k_);
    if (!std::isfinite(x))
        return writeResult(kNaN);
    // For x at or below 0 no step is taken and the result is "s".
    if (x > 0.0f) {
        // t is tested after its increase: the smallest count of steps whose
        // accumulated length reaches or passes x.
        float t = 0.0f;
        long steps = 0;
        // A positive x takes at least one whole step, so x = 0.005 gives the same result as one
        // step of 0.01. The float sum t decides the count; computing it by division could change
        // results.
        do {
            if (steps == kMaxSequenceSteps)
                return writeResult(kNaN);
            ++steps;
            t = t + kEulerStep;
            // Here a is the full growth rate, not a - 1: with a = 1, k = 10 and n = 5 one step
            // gives 5.025.
            n = n + kEulerStep * (k - n) * (a * n) / k;
        } while (x > t);
    }
    return writeResult(n);
}
