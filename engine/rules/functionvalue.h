// Evaluating a toolkit function bound to a rule: the one role a rule sets
// before it evaluates, and the float it reads afterwards.
#pragma once

#include "toolkit/maths/functions/kelfunction.h"

namespace Vantor {

// Sets the value bound to the role to v; false when the function has no
// such role.
inline bool setFunctionRole(kelFunction* function, const char* role, float v)
{
    kelValue* value = function->getValueForRole(role);
    if (!value)
        return false;
    value->setValue(&v, "float");
    return true;
}

// Evaluates the function and reads its result as a float (0 when it has
// none).
inline float evaluateToFloat(kelFunction* function)
{
    function->evaluate();
    kelValue* output = function->getOutput();
    float result = 0.0f;
    (output ? output : function)->getValue(&result, "float", 0);
    return result;
}

} // namespace Vantor
