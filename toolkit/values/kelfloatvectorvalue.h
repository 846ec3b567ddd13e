// kelFloatVectorValue: an ordered list of floats, read and written as
// "float vector", "int vector" or a comma-separated text.
//
// Lists compare by length first, then element by element; elements closer
// than 1e-5 count as equal.
#pragma once

#include "toolkit/values/kelvalue.h"

#include <vector>

class kelFloatVectorValue : public kelValue
{
public:
    explicit kelFloatVectorValue(const std::vector<float>& value);

    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    int compareTo(kelValue* other) override;
    kelString getTypeName() const override;

protected:
    std::vector<float> value_;
};
