// kelIntVectorValue: an ordered list of 32-bit integers, read and written as
// "int vector", "float vector" or a comma-separated text (parts truncated
// toward zero). Lists compare by length, then by the first unequal element.
#pragma once

#include "toolkit/values/kelvalue.h"

#include <cstdint>
#include <vector>

class kelIntVectorValue : public kelValue
{
public:
    explicit kelIntVectorValue(const std::vector<int32_t>& value);

    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    int compareTo(kelValue* other) override;
    kelString getTypeName() const override;

protected:
    std::vector<int32_t> value_;
};
