#include "toolkit/values/kelboolvalue.h"

#include "toolkit/values/valuetext.h"

kelBoolValue::kelBoolValue(bool value) : value_(value)
{
    addOwnTypes();
}

kelBoolValue::kelBoolValue(const kelString& name, bool value) : kelValue(name), value_(value)
{
    addOwnTypes();
}

void kelBoolValue::addOwnTypes()
{
    addLinkType("bool");
    addLinkType("string");
}

kelString kelBoolValue::getTypeName() const
{
    return "bool";
}

bool kelBoolValue::getValue(void* out, const kelString& type, int precision)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "string")
        *static_cast<kelString*>(out) = kelString::fromBool(value_);
    else
        *static_cast<bool*>(out) = value_;
    return true;
}

bool kelBoolValue::setValue(const void* in, const kelString& type)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "string")
        value_ = kelValueText::readsTrue(*static_cast<const kelString*>(in));
    else
        value_ = *static_cast<const bool*>(in);
    return true;
}

int kelBoolValue::compareTo(kelValue* other)
{
    bool theirs = false;
    if (!other || !other->getValue(&theirs, getTypeName(), 4))
        return kNotComparable;
    return kelValueText::compareScalars(value_, theirs);
}
