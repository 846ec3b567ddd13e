// kelStringVectorValue: an ordered list of texts, read and written as
// "string vector" or as one text split at "," (no quoting, parts kept as they
// stand, empty ones included). Lists compare by length, then by the first
// element whose bytes differ.
#pragma once

#include "toolkit/values/keltypedvalue.h"

class kelStringVectorValue : public kelTypedValue<kelStringVector>
{
public:
    explicit kelStringVectorValue(const kelStringVector& value);
    kelStringVectorValue(const kelString& name, const kelStringVector& value);

    kelString getTypeName() const override { return "string vector"; }

protected:
    bool convertTo(void* out, const kelString& type, int precision) const override;
    bool convertFrom(const void* in, const kelString& type) override;
    int compareWith(const kelStringVector& theirs) const override;
};
