// kelStringVectorValue: an ordered list of texts, read and written as
// "string vector" or as one text split at "," (no quoting, parts kept as they
// stand, empty ones included). Lists compare by length, then by the first
// element whose bytes differ.
#pragma once

#include "toolkit/values/kelvalue.h"

class kelStringVectorValue : public kelValue
{
public:
    explicit kelStringVectorValue(const kelStringVector& value);
    kelStringVectorValue(const kelString& name, const kelStringVector& value);

    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    int compareTo(kelValue* other) override;
    kelString getTypeName() const override;

protected:
    kelStringVector value_;

private:
    void addOwnTypes();
};
