// kelFloatValue: a float read and written as "float", "int" or "string".
//
// Text is written with the significant figures the reader asks for; two
// floats closer than 1e-7 compare equal.
#pragma once

#include "toolkit/values/keltypedvalue.h"

class kelFloatValue : public kelTypedValue<float>
{
public:
    explicit kelFloatValue(float value);
    kelFloatValue(const kelString& name, float value);

    kelString getTypeName() const override { return "float"; }

protected:
    bool convertTo(void* out, const kelString& type, int precision) const override;
    bool convertFrom(const void* in, const kelString& type) override;
    int compareWith(const float& theirs) const override;
};
