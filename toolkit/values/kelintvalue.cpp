/*
 * Converts a 32-bit integer to and from float and text, cutting fractions on the way in, and
 * compares two integers exactly.
 */
#include "toolkit/values/kelintvalue.h"

#include "toolkit/text/numberformat.h"
#include "toolkit/values/valuetext.h"

kelIntValue::kelIntValue(int32_t value) : kelTypedValue(value, {"float", "int", "string"}) {}

kelIntValue::kelIntValue(const kelString& name, int32_t value)
    : kelTypedValue(name, value, {"float", "int", "string"})
{
}

bool kelIntValue::convertTo(void* out, const kelString& type, int precision) const
{
    // The precision argument has no effect in either branch, so a reader asking for two figures
    // still gets a whole number.
    if (type == "float")
        *static_cast<float*>(out) = float(value_);
    else if (type == "string")
        // Zero figures give the rounded whole number in decimal.
        *static_cast<kelString*>(out) = kelTools::formatSignificant(float(value_), 0);
    else
        return false;
    return true;
}

bool kelIntValue::convertFrom(const void* in, const kelString& type)
{
    // Text is parsed as a number first and cut afterwards, so "3.7" is accepted and gives 3, and
    // "-3.7" gives -3.
    if (type == "float")
        value_ = kelValueText::truncateToInt(*static_cast<const float*>(in));
    else if (type == "string")
        value_ = kelValueText::truncateToInt(kelValueText::toNumber(*static_cast<const kelString*>(in)));
    else
        return false;
    return true;
}

int kelIntValue::compareWith(const int32_t& theirs) const
{
    return kelValueText::compareScalars(value_, theirs);
}
