// Evaluating a toolkit function bound to a rule: the one role a rule sets
// before it evaluates (by name, or found once and kept), and the float it
// reads afterwards.
#pragma once

#include "engine/parameters/valuewriter.h"
#include "toolkit/maths/functions/kelfunction.h"

namespace Vantor {

// Sets the value bound to the role to v; false when the function has no
// such role.
inline bool setFunctionRole(kelFunction* function, const char* role, float v)
{
    kelValue* value = function->getValueForRole(role);
    if (!value)
        return false;
    value->setValue(&v, kelValue::floatType());
    return true;
}

// A role a rule sets before every evaluation of a function, found by name
// once per function and per binding of its roles: a rule that evaluates for
// every individual looks the role up only when the function or what its
// roles are bound to changed.
class FunctionRole
{
public:
    explicit FunctionRole(const char* role) : mRole(role) {}

    // As setFunctionRole(function, role, v); function: not null.
    bool set(kelFunction* function, float v)
    {
        if (function != mFunction || function->getRolesStamp() != mStamp) {
            mFunction = function;
            mStamp = function->getRolesStamp();
            mValue.bind(function->getValueForRole(mRole));
        }
        if (!mValue.value())
            return false;
        mValue.write(v);
        return true;
    }

private:
    kelString mRole;
    kelFunction* mFunction = nullptr;
    uint64_t mStamp = 0;
    ValueWriter<float> mValue;
};

// Evaluates the function and reads its result as a float (0 when it has
// none).
inline float evaluateToFloat(kelFunction* function)
{
    function->evaluate();
    kelValue* output = function->getOutput();
    float result = 0.0f;
    (output ? output : function)->getValue(&result, kelValue::floatType(), 0);
    return result;
}

} // namespace Vantor
