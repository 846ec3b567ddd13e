// kelBoolValue: a truth value, read and written as "bool" or "string".
// A text is true when its first byte is T, Y, t or y; false is less than true.
#pragma once

#include "toolkit/values/kelvalue.h"

class kelBoolValue : public kelValue
{
public:
    explicit kelBoolValue(bool value);
    kelBoolValue(const kelString& name, bool value);

    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    int compareTo(kelValue* other) override;
    kelString getTypeName() const override;

protected:
    bool value_;

private:
    void addOwnTypes();
};
