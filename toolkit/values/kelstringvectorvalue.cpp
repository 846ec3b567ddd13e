/*
 * Converts a list of texts to and from one comma-separated text, and orders two lists.
 */
#include "toolkit/values/kelstringvectorvalue.h"

#include "toolkit/values/valuetext.h"

kelStringVectorValue::kelStringVectorValue(const kelStringVector& value)
    : kelTypedValue(value, {"string vector", "string"})
{
}

kelStringVectorValue::kelStringVectorValue(const kelString& name, const kelStringVector& value)
    : kelTypedValue(name, value, {"string vector", "string"})
{
}

bool kelStringVectorValue::convertTo(void* out, const kelString& type, int precision) const
{
    if (type != "string")
        return false;
    *static_cast<kelString*>(out) = kelString::joinWithComma(value_);
    return true;
}

bool kelStringVectorValue::convertFrom(const void* in, const kelString& type)
{
    if (type != "string")
        return false;
    // The old list is replaced, and each comma in the text is a separator.
    value_ = kelString::split(*static_cast<const kelString*>(in), ',');
    return true;
}

int kelStringVectorValue::compareWith(const kelStringVector& theirs) const
{
    // Length decides before content, so {"z"} is less than {"a", "b"}; bytes matter only between
    // lists of equal length.
    return kelValueText::compareLists(value_, theirs, &kelValueText::compareBytes);
}
