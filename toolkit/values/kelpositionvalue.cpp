/*
 * Converts a point to and from text, leaving the format to kelPosition, and orders two points.
 */
#include "toolkit/values/kelpositionvalue.h"

#include "toolkit/values/valuetext.h"

kelPositionValue::kelPositionValue(const kelPosition& value) : kelTypedValue(value, {"position", "string"}) {}

bool kelPositionValue::convertTo(void* out, const kelString& type, int precision) const
{
    // The precision argument is not passed on, so it has no influence on the text.
    if (type != "string")
        return false;
    *static_cast<kelString*>(out) = value_.toString();
    return true;
}

bool kelPositionValue::convertFrom(const void* in, const kelString& type)
{
    if (type != "string")
        return false;
    value_ = kelPosition(*static_cast<const kelString*>(in));
    return true;
}

int kelPositionValue::compareWith(const kelPosition& theirs) const
{
    const int byX = kelValueText::compareScalars(value_.x, theirs.x);
    // y counts only when x ties: (1, 9) is less than (2, 0).
    return byX != kEqual ? byX : kelValueText::compareScalars(value_.y, theirs.y);
}
