/*
 * Converts a truth value to and from text and orders two of them; the conversions here return
 * false for a type name other than "string".
 */
#include "toolkit/values/kelboolvalue.h"

#include "toolkit/values/valuetext.h"

kelBoolValue::kelBoolValue(bool value) : kelTypedValue(value, {"bool", "string"}) {}

kelBoolValue::kelBoolValue(const kelString& name, bool value)
    : kelTypedValue(name, value, {"bool", "string"})
{
}

bool kelBoolValue::convertTo(void* out, const kelString& type, int precision) const
{
    if (type != "string")
        return false;
    *static_cast<kelString*>(out) = kelString::fromBool(value_);
    return true;
}

bool kelBoolValue::convertFrom(const void* in, const kelString& type)
{
    if (type != "string")
        return false;
    // No text is refused: "yes" gives true, while "1" gives false and still counts as a successful
    // conversion.
    value_ = static_cast<const kelString*>(in)->toBool();
    return true;
}

int kelBoolValue::compareWith(const bool& theirs) const
{
    return kelValueText::compareScalars(value_, theirs);
}
