// kelIntVectorValue: an ordered list of 32-bit integers, read and written as
// "int vector", "float vector" or a comma-separated text (parts truncated
// toward zero). Lists compare by length, then by the first unequal element.
#pragma once

#include "toolkit/values/keltypedvalue.h"

#include <cstdint>
#include <vector>

class kelIntVectorValue : public kelTypedValue<std::vector<int32_t>>
{
public:
    explicit kelIntVectorValue(const std::vector<int32_t>& value);

    kelString getTypeName() const override { return "int vector"; }

protected:
    bool convertTo(void* out, const kelString& type, int precision) const override;
    bool convertFrom(const void* in, const kelString& type) override;
    int compareWith(const std::vector<int32_t>& theirs) const override;
};
