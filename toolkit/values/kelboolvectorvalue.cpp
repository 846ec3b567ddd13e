#include "toolkit/values/kelboolvectorvalue.h"

#include "toolkit/values/valuetext.h"

kelBoolVectorValue::kelBoolVectorValue(const std::vector<bool>& value) : value_(value)
{
    addLinkType("bool vector");
    addLinkType("string");
}

kelString kelBoolVectorValue::getTypeName() const
{
    return "bool vector";
}

bool kelBoolVectorValue::getValue(void* out, const kelString& type, int precision)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "string")
        *static_cast<kelString*>(out) = kelValueText::join(value_, &kelString::fromBool);
    else
        *static_cast<std::vector<bool>*>(out) = value_;
    return true;
}

bool kelBoolVectorValue::setValue(const void* in, const kelString& type)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "string")
        value_ = kelValueText::splitAndConvert<bool>(*static_cast<const kelString*>(in),
                                                     &kelValueText::readsTrue);
    else
        value_ = *static_cast<const std::vector<bool>*>(in);
    return true;
}

int kelBoolVectorValue::compareTo(kelValue* other)
{
    std::vector<bool> theirs;
    if (!other || !other->getValue(&theirs, getTypeName(), 4))
        return kNotComparable;
    return kelValueText::compareLists(value_, theirs, [](bool a, bool b) {
        return kelValueText::compareScalars(a, b);
    });
}
