// kelStringValue: a text, read and written only as "string" (or natively).
// Texts compare byte by byte. Its type name is kelValue's own, "string".
#pragma once

#include "toolkit/values/keltypedvalue.h"

class kelStringValue : public kelTypedValue<kelString>
{
public:
    explicit kelStringValue(const kelString& value);
    kelStringValue(const kelString& name, const kelString& value);

protected:
    bool convertTo(void*, const kelString&, int) const override { return false; }
    bool convertFrom(const void*, const kelString&) override { return false; }
    int compareWith(const kelString& theirs) const override;
};
