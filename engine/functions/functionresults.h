// The result values of the model functions: the toolkit's typed kinds, which
// their function writes directly (no type-name check) once per evaluation.
#pragma once

#include "toolkit/values/kelboolvalue.h"
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelstringvalue.h"

namespace Vantor {

class FloatResult : public kelFloatValue
{
public:
    explicit FloatResult(float value) : kelFloatValue(value) {}
    void set(float value) { value_ = value; }
};

class BoolResult : public kelBoolValue
{
public:
    explicit BoolResult(bool value) : kelBoolValue(value) {}
    void set(bool value) { value_ = value; }
};

class StringResult : public kelStringValue
{
public:
    explicit StringResult(const kelString& value) : kelStringValue(value) {}
    void set(const kelString& value) { value_ = value; }
};

} // namespace Vantor
