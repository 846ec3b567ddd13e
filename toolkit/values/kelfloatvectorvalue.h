// kelFloatVectorValue: an ordered list of floats, read and written as
// "float vector", "int vector" or a comma-separated text (blanks removed on
// the way in).
//
// Lists compare by length first, then element by element; elements closer
// than 1e-5 count as equal.
#pragma once

#include "toolkit/values/keltypedvalue.h"

#include <vector>

class kelFloatVectorValue : public kelTypedValue<std::vector<float>>
{
public:
    explicit kelFloatVectorValue(const std::vector<float>& value);

    kelString getTypeName() const override { return "float vector"; }

protected:
    bool convertTo(void* out, const kelString& type, int precision) const override;
    bool convertFrom(const void* in, const kelString& type) override;
    int compareWith(const std::vector<float>& theirs) const override;
};
