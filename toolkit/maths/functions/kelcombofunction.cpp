/*
 * Combines the results of owned sub-functions into a single float. Loading rebuilds the list of
 * sub-functions from the element, and evaluate then pushes its own x and y into each one,
 * evaluates it and folds its value into the result in list order. The list holds owning raw
 * pointers, so whoever gets it through subFunctions() must not keep them across a reload.
 */
#include "toolkit/maths/functions/kelcombofunction.h"

#include "toolkit/values/kelstringvalue.h"
#include "toolkit/xml/kelxmlelement.h"

namespace {
void setInput(kelFunction* function, const char* role, float value)
{
    if (kelValue* input = function->getValueForRole(role))
        input->setValue(&value, kelValue::floatType());
}
} // namespace

kelComboFunction::kelComboFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("combo", manager)
{
    // The role must exist before the load below, so that the element can replace "add".
    addRole("combine type", "string", new kelStringValue(kelString("add")), &combineType_, true);
    loadFunctionXML(element);
}

kelComboFunction::~kelComboFunction()
{
    deleteSubFunctions();
}

void kelComboFunction::deleteSubFunctions()
{
    for (kelFunction* function : subFunctions_)
        delete function;
    // Without the clear, the next reload or the destructor would delete the same functions again.
    subFunctions_.clear();
}

void kelComboFunction::loadFunctionXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelCalcIntervalMathFunction::loadFunctionXML(element);
    // A null element has returned by now, so it leaves the existing sub-functions in place.
    deleteSubFunctions();
    std::vector<kelXMLElement*> children;
    element->getChildren(children, {kelString("Function")}, false, false);
    for (kelXMLElement* child : children) {
        // Children that yield no function are dropped, so the list never holds a null pointer and
        // evaluate needs no check.
        if (kelFunction* function = kelFunction::makeFunction(child, getValueManager()))
            subFunctions_.push_back(function);
    }
}

bool kelComboFunction::evaluate()
{
    const kelString type = readString(combineType_).toLower();
    // "Multiply" and "m" both select 'm'; an empty type becomes '\0', which combines nothing and
    // gives 0.
    const char operation = type.isEmpty() ? '\0' : type.at(0);
    const bool combines = operation == 'a' || operation == 'm' || operation == 'd';
    float result = operation == 'm' ? 1.0f : 0.0f;
    const float x = readFloat(x_);
    const float y = readFloat(y_);

    bool first = true;
    for (kelFunction* function : subFunctions_) {
        setInput(function, "x", x);
        setInput(function, "y", y);
        function->evaluate();
        float value = 0.0f;
        function->getValue(&value, floatType(), 4);
        // The sub-functions are evaluated even when the letter is unknown; only their values are
        // ignored.
        if (!combines)
            continue;
        // Division depends on this step and on the list order: 8, 2 and 2 give 8 / 2 / 2 = 2,
        // whereas dividing the start value 0 would give 0.
        if (first)
            result = value;
        else if (operation == 'a')
            result += value;
        else if (operation == 'm')
            result *= value;
        else
            result /= value;
        first = false;
    }
    return writeResult(result);
}
