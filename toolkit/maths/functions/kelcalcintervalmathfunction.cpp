/*
 * Supplies the loading, data setting and arithmetic that the curve kinds build on. The constructor
 * creates the shared roles; a derived constructor then adds its own roles and fills the two
 * tables, which must be done before loadFunctionXML or setData walks them. Both methods reach a
 * role by its name, so a table entry has to match the name the role was added under.
 */
#include "toolkit/maths/functions/kelcalcintervalmathfunction.h"

#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <cmath>

kelCalcIntervalMathFunction::kelCalcIntervalMathFunction(const kelString& typeName,
                                                         kelValueManager* manager)
    : kelFunction(typeName, manager)
{
    addFloatRole("x", 1.0f, &x_);
    addFloatRole("y", 1.0f, &y_);
    addFloatRole("calc interval", 1.0f, &calcInterval_);
    addFloatRole("calc interval y", 1.0f, &calcIntervalY_);
    useFloatOutput();
}

// Replaces the whole table. The tag and role pointers are kept, not the text, so they must point
// to string literals or other lasting text.
void kelCalcIntervalMathFunction::setKindElements(std::initializer_list<KindElement> elements)
{
    kindElements_.assign(elements.begin(), elements.end());
}

void kelCalcIntervalMathFunction::setDataKeys(std::initializer_list<const char*> keys)
{
    dataKeys_.assign(keys.begin(), keys.end());
}

void kelCalcIntervalMathFunction::loadFunctionXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelFunction::loadFunctionXML(element);

    // "Interval" is looked at only when "IntervalX" is absent; with both present, "IntervalX"
    // wins.
    kelXMLElement* intervalX = element->getChild("IntervalX");
    if (!intervalX)
        intervalX = element->getChild("Interval");
    if (intervalX)
        bindNewValue("calc interval", new kelFloatValue(float(intervalX->getFloatValue(false))));
    if (kelXMLElement* intervalY = element->getChild("IntervalY"))
        bindNewValue("calc interval y", new kelFloatValue(float(intervalY->getFloatValue(false))));

    for (const KindElement& kind : kindElements_)
        setRoleValueFromXML(element->getChild(kind.tag), kind.role);
}

void kelCalcIntervalMathFunction::setData(const kelString& data)
{
    // The key serves both to find the text and to name the role.
    for (const char* key : dataKeys_)
        bindRoleFromDataText(key, kelString::valueForKey(data, key, '*'));
}

float kelCalcIntervalMathFunction::power(float base, float exponent)
{
    return float(std::pow(double(base), double(exponent)));
}

float kelCalcIntervalMathFunction::exponential(float exponent)
{
    return float(std::exp(double(exponent)));
}

// Natural logarithm: 0 gives minus infinity and a negative number gives NaN, and both pass through
// to the caller.
float kelCalcIntervalMathFunction::logarithm(float number)
{
    return float(std::log(double(number)));
}
