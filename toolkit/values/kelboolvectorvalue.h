// kelBoolVectorValue: an ordered list of truth values, read and written as
// "bool vector" or as a comma-separated text ("true"/"false" out; a part is
// true on the way in when its first byte is T, Y, t or y). Lists compare by
// length, then by the first unequal element, false being less than true.
#pragma once

#include "toolkit/values/keltypedvalue.h"

#include <vector>

class kelBoolVectorValue : public kelTypedValue<std::vector<bool>>
{
public:
    explicit kelBoolVectorValue(const std::vector<bool>& value);

    kelString getTypeName() const override { return "bool vector"; }

protected:
    bool convertTo(void* out, const kelString& type, int precision) const override;
    bool convertFrom(const void* in, const kelString& type) override;
    int compareWith(const std::vector<bool>& theirs) const override;
};
