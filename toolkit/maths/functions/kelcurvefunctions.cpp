/*
 * Computes the single-formula curves: sine, exponentials, logarithm, sigmoid, quadratic, Gaussian
 * and several growth and response curves. Each constructor adds its roles with defaults, names the
 * XML elements and data keys that set them, and loads the element last, because loading finds the
 * roles by name through those tables. Each evaluate reads the current role values afresh and keeps
 * nothing between calls, so a changed input takes effect at the next evaluation. The sine works in
 * double precision, the other kinds in float.
 */
#include "toolkit/maths/functions/kelcurvefunctions.h"

#include "toolkit/values/kelfloatvalue.h"

#include <cmath>

kelSinFunction::kelSinFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("sin", manager)
{
    addFloatRole("amplitude", 1.0f, &amplitude_);
    addFloatRole("period", 1.0f, &period_);
    setKindElements({{"Sin.Amplitude", "amplitude"}, {"Sin.Period", "period"}});
    setDataKeys({"amplitude", "period"});
    // The load comes after the roles and tables, which it uses; with a null element the defaults
    // above stay.
    loadFunctionXML(element);
}

// A non-empty "period" takes precedence. Otherwise the "freqency" key, spelled just so in the data
// text, is turned into a period: 4 gives 1 / 4 = 0.25.
void kelSinFunction::setData(const kelString& data)
{
    kelCalcIntervalMathFunction::setData(data);
    if (!kelString::valueForKey(data, "period", '*').isEmpty())
        return;
    const kelString frequency = kelString::valueForKey(data, "freqency", '*');
    if (!frequency.isEmpty())
        bindNewValue("period", new kelFloatValue(float(1.0 / frequency.toDouble())));
}

bool kelSinFunction::evaluate()
{
    const double amplitude = readFloat(amplitude_);
    const double period = readFloat(period_);
    const double x = readFloat(x_);
    // One full wave spans one period. With amplitude 2, period 4 and x 1 the angle is about a
    // quarter turn, so the result is about 2.
    return writeResult(float(amplitude * std::sin(kRoundedTwoPi * x / period)));
}

kelExponentialFunction::kelExponentialFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("exp", manager)
{
    addFloatRole("s", 1.0f, &s_);
    addFloatRole("a", 1.0f, &a_);
    addFloatRole("n", kRoundedE, &n_);
    addFloatRole("b", 0.0f, &b_);
    // c shifts the exponent. It is in neither table below, so the kind's own elements and data
    // keys leave it at 0; it is set through its role.
    addFloatRole("c", 0.0f, &c_);
    setKindElements({{"Exp.ScalarCoefficient", "s"},
                     {"Exp.Base", "n"},
                     {"Exp.ExponentCoefficient", "a"},
                     {"Exp.Constant", "b"}});
    setDataKeys({"s", "a", "n", "b"});
    loadFunctionXML(element);
}

bool kelExponentialFunction::evaluate()
{
    const float x = readFloat(x_);
    const float s = readFloat(s_);
    const float a = readFloat(a_);
    const float n = readFloat(n_);
    const float b = readFloat(b_);
    const float c = readFloat(c_);
    // With s 2, n 3, a 1, x 2, c 0 and b 1 this is 2 * 9 + 1 = 19. A negative base with a
    // fractional exponent gives NaN.
    return writeResult(s * power(n, a * x + c) + b);
}

kelInverseExponentialFunction::kelInverseExponentialFunction(kelValueManager* manager,
                                                             kelXMLElement* element)
    : kelCalcIntervalMathFunction("inverse exponential", manager)
{
    addFloatRole("exponent", 1.0f, &exponent_);
    // With s at 0 the exponential term vanishes and the curve is flat at 1 until s is set.
    addFloatRole("s", 0.0f, &s_);
    setKindElements({{"InverseExp.ExponentCoefficient", "exponent"}, {"InverseExp.Scalar", "s"}});
    setDataKeys({"exponent", "s"});
    loadFunctionXML(element);
}

bool kelInverseExponentialFunction::evaluate()
{
    const float x = readFloat(x_);
    const float exponent = readFloat(exponent_);
    const float s = readFloat(s_);
    // The exponent is not negated here: for the curve to rise towards 1 with growing x, s must be
    // positive and the exponent negative. At x = 0 the result is 1 - s.
    return writeResult(1.0f - s * exponential(exponent * x));
}

kelLogFunction::kelLogFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("log", manager)
{
    addFloatRole("s", 1.0f, &s_);
    addFloatRole("n", kRoundedE, &n_);
    addFloatRole("b", 0.0f, &b_);
    // The tables map the element names to the short role names, while data texts use the role
    // names themselves.
    setKindElements({{"Log.ScalarCoefficient", "s"}, {"Log.Base", "n"}, {"Log.Constant", "b"}});
    setDataKeys({"s", "n", "b"});
    loadFunctionXML(element);
}

bool kelLogFunction::evaluate()
{
    const float x = readFloat(x_);
    const float s = readFloat(s_);
    const float n = readFloat(n_);
    const float b = readFloat(b_);
    // Dividing by the logarithm of n changes the base: with n 10, x 100, s 1 and b 0 the result is
    // about 2. The curve needs x above 0 and a positive n other than 1, whose logarithm would make
    // the divisor 0.
    return writeNonZeroResult(s * logarithm(x) / logarithm(n) + b);
}

kelSigmoidFunction::kelSigmoidFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("sigmoid", manager)
{
    addFloatRole("slope", 1.0f, &slope_);
    addFloatRole("threshold", 1.0f, &threshold_);
    addFloatRole("asymptote", 1.0f, &asymptote_);
    setKindElements({{"Sigmoid.Slope", "slope"},
                     {"Sigmoid.Threshold", "threshold"},
                     {"Sigmoid.Asymptote", "asymptote"}});
    setDataKeys({"slope", "threshold", "asymptote"});
    loadFunctionXML(element);
}

bool kelSigmoidFunction::evaluate()
{
    const float x = readFloat(x_);
    const float slope = readFloat(slope_);
    const float threshold = readFloat(threshold_);
    const float asymptote = readFloat(asymptote_);
    // At x equal to the threshold the exponential is 1, so the result is half the asymptote: 5 for
    // an asymptote of 10. A positive slope rises towards the asymptote with growing x, a negative
    // one falls from it.
    return writeNonZeroResult(asymptote / (1.0f + exponential(-(x - threshold) * slope)));
}

kelQuadraticFunction::kelQuadraticFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("quadratic", manager)
{
    addFloatRole("a", 1.0f, &a_);
    addFloatRole("b", 1.0f, &b_);
    addFloatRole("c", 1.0f, &c_);
    setKindElements({{"Quadratic.A", "a"}, {"Quadratic.B", "b"}, {"Quadratic.C", "c"}});
    setDataKeys({"a", "b", "c"});
    loadFunctionXML(element);
}

bool kelQuadraticFunction::evaluate()
{
    const float x = readFloat(x_);
    const float a = readFloat(a_);
    const float b = readFloat(b_);
    const float c = readFloat(c_);
    // The coefficients run from the lowest power up, so a is the constant and c belongs to the
    // square: a 1, b 2, c 3 and x 2 give 1 + 4 + 12 = 17.
    return writeNonZeroResult(a + b * x + c * (x * x));
}

kelGaussianFunction::kelGaussianFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("gaussian", manager)
{
    addFloatRole("b", 1.0f, &b_);
    addFloatRole("threshold", 1.0f, &threshold_);
    addFloatRole("width", 1.0f, &width_);
    setKindElements({{"Gaussian.Base", "b"},
                     {"Gaussian.Threshold", "threshold"},
                     {"Gaussian.Width", "width"}});
    setDataKeys({"b", "threshold", "width"});
    loadFunctionXML(element);
}

bool kelGaussianFunction::evaluate()
{
    const float x = readFloat(x_);
    const float b = readFloat(b_);
    const float threshold = readFloat(threshold_);
    const float width = readFloat(width_);
    const float offset = x - threshold;
    // b is the height of the peak, reached at x equal to the threshold, not an offset added to the
    // curve. One width to either side the value is b * exp(-0.5), about 0.61 of the peak. The
    // width is squared, so its sign does not matter, but it must not be 0.
    return writeNonZeroResult(b * exponential(-(offset * offset) / (2.0f * (width * width))));
}

kelVonBertalanffyFunction::kelVonBertalanffyFunction(kelValueManager* manager,
                                                     kelXMLElement* element)
    : kelCalcIntervalMathFunction("von bertalanffy", manager)
{
    addFloatRole("asymptote", 1.0f, &asymptote_);
    addFloatRole("b", 1.0f, &b_);
    addFloatRole("k", 1.0f, &k_);
    addFloatRole("intercept", 1.0f, &intercept_);
    setKindElements({{"VonBertalanffy.B", "b"},
                     {"VonBertalanffy.Asymptote", "asymptote"},
                     {"VonBertalanffy.K", "k"},
                     {"VonBertalanffy.Intercept", "intercept"}});
    setDataKeys({"b", "asymptote", "k", "intercept"});
    loadFunctionXML(element);
}

bool kelVonBertalanffyFunction::evaluate()
{
    const float x = readFloat(x_);
    const float asymptote = readFloat(asymptote_);
    const float b = readFloat(b_);
    const float k = readFloat(k_);
    const float intercept = readFloat(intercept_);
    // At x equal to the intercept the base of the power is 0, and so is the result for a positive
    // b. With a positive k the curve climbs from there towards the asymptote. Left of the
    // intercept the base turns negative, and a fractional b then gives NaN.
    return writeNonZeroResult(asymptote * power(1.0f - exponential(-k * (x - intercept)), b));
}

kelBevertonHoltFunction::kelBevertonHoltFunction(kelValueManager* manager,
                                                 kelXMLElement* element)
    : kelCalcIntervalMathFunction("beverton holt", manager)
{
    addFloatRole("a", 1.0f, &a_);
    addFloatRole("b", 1.0f, &b_);
    // Beta sets b and Alpha sets a; swapping the two would change the curve without any error.
    setKindElements({{"BevertonHolt.Beta", "b"}, {"BevertonHolt.Alpha", "a"}});
    setDataKeys({"b", "a"});
    loadFunctionXML(element);
}

bool kelBevertonHoltFunction::evaluate()
{
    const float x = readFloat(x_);
    const float a = readFloat(a_);
    const float b = readFloat(b_);
    // With a 10, b 0.5 and x 2 this is 20 / 2 = 10. For positive a and b the curve levels off at a
    // / b, here 20. The divisor reaches 0 at x = -1 / b.
    return writeNonZeroResult(a * x / (1.0f + b * x));
}

kelRickerFunction::kelRickerFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("ricker", manager)
{
    addFloatRole("a", 1.0f, &a_);
    addFloatRole("b", 1.0f, &b_);
    setKindElements({{"Ricker.Beta", "b"}, {"Ricker.Alpha", "a"}});
    setDataKeys({"b", "a"});
    loadFunctionXML(element);
}

bool kelRickerFunction::evaluate()
{
    const float x = readFloat(x_);
    const float a = readFloat(a_);
    const float b = readFloat(b_);
    // For positive a and b the curve rises to a peak at x = 1 / b and then falls back towards 0.
    // With a 2 and b 0.5 the peak is at x 2, with 4 * exp(-1), about 1.47.
    return writeNonZeroResult(a * x * exponential(-b * x));
}

kelVarnFlowTempFunction::kelVarnFlowTempFunction(kelValueManager* manager,
                                                 kelXMLElement* element)
    : kelCalcIntervalMathFunction("varn flow temp", manager)
{
    // With every coefficient at 0 the exponent is 0, so the function gives 1 for any finite x and
    // y until one is set.
    addFloatRole("constant", 0.0f, &constant_);
    addFloatRole("slopex", 0.0f, &slopeX_);
    addFloatRole("slopex2", 0.0f, &slopeX2_);
    addFloatRole("slopey", 0.0f, &slopeY_);
    addFloatRole("slopey2", 0.0f, &slopeY2_);
    setKindElements({{"Varn.Constant", "constant"},
                     {"Varn.SlopeX", "slopex"},
                     {"Varn.SlopeX2", "slopex2"},
                     {"Varn.SlopeY", "slopey"},
                     {"Varn.SlopeY2", "slopey2"}});
    setDataKeys({"constant", "slopex", "slopex2", "slopey", "slopey2"});
    loadFunctionXML(element);
}

// The one curve here that also reads y, so its result is a surface over both inputs.
bool kelVarnFlowTempFunction::evaluate()
{
    const float x = readFloat(x_);
    const float y = readFloat(y_);
    const float constant = readFloat(constant_);
    const float slopeX = readFloat(slopeX_);
    const float slopeX2 = readFloat(slopeX2_);
    const float slopeY = readFloat(slopeY_);
    const float slopeY2 = readFloat(slopeY2_);
    // The polynomial is the exponent, so its terms act as factors on the result: constant 1,
    // slopex 0.5 and x 2, with the rest 0, give exp(2), about 7.39. Large sums overflow to
    // infinity.
    return writeNonZeroResult(exponential(constant + slopeX * x + slopeX2 * (x * x) +
                                          slopeY * y + slopeY2 * (y * y)));
}
