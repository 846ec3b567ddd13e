// kelFloatValue: a float read and written as "float", "int" or "string".
//
// Text is written with the significant figures the reader asks for; two
// floats closer than 1e-7 compare equal.
#pragma once

#include "toolkit/values/kelvalue.h"

class kelFloatValue : public kelValue
{
public:
    explicit kelFloatValue(float value);
    kelFloatValue(const kelString& name, float value);

    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    int compareTo(kelValue* other) override;
    kelString getTypeName() const override;

protected:
    float value_;

private:
    void addOwnTypes();
};
