// kelBoolValue: a truth value, read and written as "bool" or "string".
// A text is true when its first byte is T, Y, t or y; false is less than true.
#pragma once

#include "toolkit/values/keltypedvalue.h"

class kelBoolValue : public kelTypedValue<bool>
{
public:
    explicit kelBoolValue(bool value);
    kelBoolValue(const kelString& name, bool value);

    kelString getTypeName() const override { return "bool"; }

protected:
    bool convertTo(void* out, const kelString& type, int precision) const override;
    bool convertFrom(const void* in, const kelString& type) override;
    int compareWith(const bool& theirs) const override;
};
