// kelPositionValue: a point of the plane, read and written as "position" or
// as the text "x,y". Positions compare by x, then by y, exactly.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/values/kelvalue.h"

class kelPositionValue : public kelValue
{
public:
    explicit kelPositionValue(const kelPosition& value);

    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    int compareTo(kelValue* other) override;
    kelString getTypeName() const override;

protected:
    kelPosition value_;
};
