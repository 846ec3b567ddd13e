// The declaration most site rules and functions use for a rate or a value:
// a float parameter without a range.
#pragma once

#include "engine/parameters/floatparameter.h"
#include "engine/parameters/parameterownerimp.h"

namespace Vantor {

inline FloatParameter* addUnrangedFloat(ParameterOwnerImp& owner, const char* name,
                                        float defaultValue)
{
    return owner.addFloatParameter(name, false, 0.0f, 0.0f, defaultValue);
}

} // namespace Vantor
