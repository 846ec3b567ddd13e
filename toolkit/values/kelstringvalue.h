// kelStringValue: a text, read and written only as "string" (or natively).
// Texts compare byte by byte.
#pragma once

#include "toolkit/values/kelvalue.h"

class kelStringValue : public kelValue
{
public:
    explicit kelStringValue(const kelString& value);
    kelStringValue(const kelString& name, const kelString& value);

    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    int compareTo(kelValue* other) override;

protected:
    kelString value_;
};
