/*
 * Converts a float to and from whole numbers and text, choosing the branch by type name, which
 * must match what the untyped pointer really points to.
 */
#include "toolkit/values/kelfloatvalue.h"

#include "toolkit/text/numberformat.h"
#include "toolkit/values/valuetext.h"

#include <cmath>
#include <cstdint>

kelFloatValue::kelFloatValue(float value) : kelTypedValue(value, {"float", "int", "string"}) {}

kelFloatValue::kelFloatValue(const kelString& name, float value)
    : kelTypedValue(name, value, {"float", "int", "string"})
{
}

bool kelFloatValue::convertTo(void* out, const kelString& type, int precision) const
{
    if (type == "int")
        *static_cast<int32_t*>(out) = kelValueText::truncateToInt(value_);
    else if (type == "string")
        *static_cast<kelString*>(out) = kelTools::formatSignificant(value_, precision);
    else
        return false;
    return true;
}

bool kelFloatValue::convertFrom(const void* in, const kelString& type)
{
    // A float holds every whole number only up to 16777216, so 16777217 comes in as 16777216.
    if (type == "int")
        value_ = float(*static_cast<const int32_t*>(in));
    else if (type == "string")
        value_ = float(kelValueText::toNumber(*static_cast<const kelString*>(in)));
    else
        return false;
    return true;
}

int kelFloatValue::compareWith(const float& theirs) const
{
    // The tolerance is absolute. Floats from 1 upward lie about 1.2e-7 or more apart, so there
    // only identical values pass.
    if (std::fabs(value_ - theirs) < 1e-7)
        return kEqual;
    return value_ < theirs ? kLess : kGreater;
}
