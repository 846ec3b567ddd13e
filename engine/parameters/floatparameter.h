// FloatParameter: a named 32-bit float setting ("float"), read as "float",
// "int" or "string", kept in its range when one is in force; its default is
// kept in the range as well. Written with up to six significant figures.
#pragma once

#include "engine/parameters/rangedparameter.h"
#include "toolkit/values/kelfloatvalue.h"

namespace Vantor {

class FloatParameter : public RangedParameter<kelFloatValue, float, true>
{
public:
    FloatParameter(const kelString& name, float defaultValue);

    float getFloat() const { return get(); }

protected:
    float read(const kelXMLElement* element) const override;
    kelString text(float value) const override;
};

} // namespace Vantor
