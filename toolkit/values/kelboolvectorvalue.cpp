/*
 * Turns a list of truth values into one comma-separated text and back through the shared list
 * helpers, and orders two such lists.
 */
#include "toolkit/values/kelboolvectorvalue.h"

#include "toolkit/values/valuetext.h"

kelBoolVectorValue::kelBoolVectorValue(const std::vector<bool>& value)
    : kelTypedValue(value, {"bool vector", "string"})
{
}

bool kelBoolVectorValue::convertTo(void* out, const kelString& type, int precision) const
{
    if (type != "string")
        return false;
    *static_cast<kelString*>(out) = kelValueText::join(value_, &kelString::fromBool);
    return true;
}

bool kelBoolVectorValue::convertFrom(const void* in, const kelString& type)
{
    if (type != "string")
        return false;
    // The old list is replaced whole, and no part makes the call fail: "yes,no,1" gives true,
    // false, false.
    value_ = kelValueText::splitAndConvert<bool>(*static_cast<const kelString*>(in), [](const kelString& part) { return part.toBool(); });
    return true;
}

int kelBoolVectorValue::compareWith(const std::vector<bool>& theirs) const
{
    return kelValueText::compareLists(value_, theirs, [](bool a, bool b) {
        return kelValueText::compareScalars(a, b);
    });
}
