// kelPositionValue: a point of the plane, read and written as "position" or
// as the text "x,y". Positions compare by x, then by y, exactly.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/values/keltypedvalue.h"

class kelPositionValue : public kelTypedValue<kelPosition>
{
public:
    explicit kelPositionValue(const kelPosition& value);

    kelString getTypeName() const override { return "position"; }

protected:
    bool convertTo(void* out, const kelString& type, int precision) const override;
    bool convertFrom(const void* in, const kelString& type) override;
    int compareWith(const kelPosition& theirs) const override;
};
