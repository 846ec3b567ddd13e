// kelBoolVectorValue: an ordered list of truth values, read and written as
// "bool vector" or as a comma-separated text ("true"/"false" out; a part is
// true on the way in when its first byte is T, Y, t or y). Lists compare by
// length, then by the first unequal element, false being less than true.
#pragma once

#include "toolkit/values/kelvalue.h"

#include <vector>

class kelBoolVectorValue : public kelValue
{
public:
    explicit kelBoolVectorValue(const std::vector<bool>& value);

    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    int compareTo(kelValue* other) override;
    kelString getTypeName() const override;

protected:
    std::vector<bool> value_;
};
