/*
 * Holds a text and orders it by bytes, so "Z" comes before "a" in ASCII.
 */
#include "toolkit/values/kelstringvalue.h"

#include "toolkit/values/valuetext.h"

kelStringValue::kelStringValue(const kelString& value) : kelTypedValue(value, {"string"}) {}

kelStringValue::kelStringValue(const kelString& name, const kelString& value)
    : kelTypedValue(name, value, {"string"})
{
}

int kelStringValue::compareWith(const kelString& theirs) const
{
    return kelValueText::compareBytes(value_, theirs);
}
