/*
 * Evaluates polynomials whose coefficients sit in one float vector: in x with implied falling
 * powers, in x with listed powers, and in x and y with a row of y powers for each x power. Each
 * constructor declares its roles and its element and data tables before it loads the element,
 * because loading binds values to those roles. Evaluation reads the roles afresh and sums the
 * terms into the float output. The two-variable kind also sizes its vector from the orders, so
 * these must be loaded before its coefficients.
 */
#include "toolkit/maths/functions/kelpolynomialfunctions.h"

#include "toolkit/values/kelfloatvectorvalue.h"
#include "toolkit/values/kelintvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace {
// x^p where the power 0 counts as 1 without computing it (so 0^0 is 1).
float termPower(float x, float p)
{
    return p == 0.0f ? 1.0f : kelCalcIntervalMathFunction::power(x, p);
}
} // namespace

kelPolynomialFunction::kelPolynomialFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("poly", manager)
{
    addRole("coefficients", "float vector", new kelFloatVectorValue(std::vector<float>()),
            &coefficients_, true);
    setKindElements({{"Poly.Coefficients", "coefficients"}});
    setDataKeys({"coefficients"});
    loadFunctionXML(element);
}

bool kelPolynomialFunction::evaluate()
{
    const float x = readFloat(x_);
    const std::vector<float> c = readFloatVector(coefficients_);
    // The highest power comes first and the last coefficient is the constant. Coefficients 2, 3, 4
    // at x = 2 give 2*4 + 3*2 + 4 = 18; an empty vector gives 0.
    const int n = int(c.size());
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += c[size_t(i)] * termPower(x, float(n - 1 - i));
    return writeResult(sum);
}

void kelPolynomialFunction::setCoefficients(const std::vector<float>& coefficients)
{
    // Binds a new vector instead of writing into the bound one, so a shared vector keeps its
    // numbers.
    bindFloatVector("coefficients", coefficients);
}

kelPolynomialFlexFunction::kelPolynomialFlexFunction(kelValueManager* manager,
                                                     kelXMLElement* element)
    : kelCalcIntervalMathFunction("polyflex", manager)
{
    addRole("coefficients", "float vector", new kelFloatVectorValue(std::vector<float>()),
            &coefficients_, true);
    addRole("exponents", "float vector", new kelFloatVectorValue(std::vector<float>()),
            &exponents_, true);
    setKindElements({{"Poly.Coefficients", "coefficients"}, {"Poly.Exponents", "exponents"}});
    setDataKeys({"coefficients", "exponents"});
    loadFunctionXML(element);
}

bool kelPolynomialFlexFunction::evaluate()
{
    const float x = readFloat(x_);
    const std::vector<float> c = readFloatVector(coefficients_);
    const std::vector<float> e = readFloatVector(exponents_);
    // Coefficients and exponents pair up by position, and what the longer vector has left over is
    // ignored. Coefficients 2, 5 with exponents 3, 0 at x = 2 give 16 + 5 = 21.
    const size_t terms = std::min(c.size(), e.size());
    float sum = 0.0f;
    for (size_t i = 0; i < terms; ++i)
        sum += c[i] * termPower(x, e[i]);
    return writeResult(sum);
}

kelPolynomialFunctionXY::kelPolynomialFunctionXY(kelValueManager* manager,
                                                 kelXMLElement* element)
    : kelCalcIntervalMathFunction("polyxy", manager)
{
    addRole("coefficients", "float vector", new kelFloatVectorValue(std::vector<float>()),
            &coefficients_, true);
    addRole("x order", "int", new kelIntValue(0), &xOrder_, true);
    addRole("y order", "int", new kelIntValue(0), &yOrder_, true);
    // The coefficients element is left out of this table because loadFunctionXML handles it after
    // the orders are known.
    setKindElements({{"PolyXY.Order.X", "x order"}, {"PolyXY.Order.Y", "y order"}});
    setDataKeys({"coefficients"});
    loadFunctionXML(element);
}

void kelPolynomialFunctionXY::loadFunctionXML(kelXMLElement* element)
{
    if (!element)
        return;
    // The base load sets both orders, which resetCoefficients reads next. The reset also binds a
    // new owned vector, so the text is not written into a shared one that a role element may have
    // bound.
    kelCalcIntervalMathFunction::loadFunctionXML(element);
    if (kelXMLElement* coefficients = element->getChild("PolyXY.Coefficients")) {
        resetCoefficients();
        setRoleValueFromXML(coefficients, "coefficients");
    }
}

bool kelPolynomialFunctionXY::evaluate()
{
    const int xOrder = readInt(xOrder_);
    const int yOrder = readInt(yOrder_);
    if (xOrder < 0 || yOrder < 0)
        return writeResult(0.0f);

    const float x = readFloat(x_);
    const float y = readFloat(y_);
    const std::vector<float> c = readFloatVector(coefficients_);
    // Coefficients missing at the end of a short vector count as 0, so only
    // the terms that have one are summed.
    const long long rowLength = (long long)yOrder + 1;
    // The factors are widened before 1 is added, so even the largest int orders give at most 2^62,
    // which still fits. Coefficients beyond this count are ignored.
    const long long wanted = ((long long)xOrder + 1) * rowLength;
    const long long present = std::min<long long>(wanted, (long long)c.size());
    float sum = 0.0f;
    for (long long index = 0; index < present; ++index) {
        // The quotient is the power of x and the remainder the power of y. With both orders 1,
        // coefficients 1, 2, 3, 4 at x = 2, y = 3 give 1 + 2*3 + 3*2 + 4*6 = 37.
        const float i = float(index / rowLength);
        const float j = float(index % rowLength);
        sum += termPower(x, i) * c[size_t(index)] * termPower(y, j);
    }
    return writeResult(sum);
}

void kelPolynomialFunctionXY::resetCoefficients()
{
    const int xOrder = readInt(xOrder_);
    const int yOrder = readInt(yOrder_);
    std::vector<float> zeros;
    if (xOrder >= 0 && yOrder >= 0) {
        const long long count = ((long long)xOrder + 1) * ((long long)yOrder + 1);
        // Orders 2 and 1 give 3 * 2 = 6 zeros. A negative order or a count above the limit leaves
        // the vector empty, which avoids a huge allocation and evaluates to 0.
        if (count <= kMaxCoefficientCount)
            zeros.assign(size_t(count), 0.0f);
    }
    bindFloatVector("coefficients", zeros);
}

void kelPolynomialFunctionXY::setCoefficientsFromText(const kelString& text)
{
    // Empty text keeps the present coefficients. The count is not compared with the orders, since
    // evaluate copes with a vector that is too short or too long.
    bindRoleFromDataText("coefficients", text);
}
