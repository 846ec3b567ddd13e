// kelIntValue: a 32-bit integer read and written as "int", "float" or
// "string"; floats and texts are truncated toward zero on the way in.
#pragma once

#include "toolkit/values/keltypedvalue.h"

#include <cstdint>

class kelIntValue : public kelTypedValue<int32_t>
{
public:
    explicit kelIntValue(int32_t value);
    kelIntValue(const kelString& name, int32_t value);

    kelString getTypeName() const override { return "int"; }

protected:
    bool convertTo(void* out, const kelString& type, int precision) const override;
    bool convertFrom(const void* in, const kelString& type) override;
    int compareWith(const int32_t& theirs) const override;
};
