// kelIntValue: a 32-bit integer read and written as "int", "float" or
// "string"; floats and texts are truncated toward zero on the way in.
#pragma once

#include "toolkit/values/kelvalue.h"

#include <cstdint>

class kelIntValue : public kelValue
{
public:
    explicit kelIntValue(int32_t value);
    kelIntValue(const kelString& name, int32_t value);

    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    int compareTo(kelValue* other) override;
    kelString getTypeName() const override;

protected:
    int32_t value_;

private:
    void addOwnTypes();
};
