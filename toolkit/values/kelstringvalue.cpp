#include "toolkit/values/kelstringvalue.h"

#include <QByteArray>

kelStringValue::kelStringValue(const kelString& value) : value_(value)
{
    addLinkType("string");
}

kelStringValue::kelStringValue(const kelString& name, const kelString& value)
    : kelValue(name), value_(value)
{
    addLinkType("string");
}

bool kelStringValue::getValue(void* out, const kelString& type, int precision)
{
    if (!acceptsLinkType(type))
        return false;
    *static_cast<kelString*>(out) = value_;
    return true;
}

bool kelStringValue::setValue(const void* in, const kelString& type)
{
    if (!acceptsLinkType(type))
        return false;
    value_ = *static_cast<const kelString*>(in);
    return true;
}

int kelStringValue::compareTo(kelValue* other)
{
    kelString theirs;
    if (!other || !other->getValue(&theirs, getTypeName(), 4))
        return kNotComparable;
    if (value_ == theirs)
        return kEqual;
    return qstrcmp(value_, theirs) < 0 ? kLess : kGreater;
}
