#include "toolkit/values/kelstringvectorvalue.h"

#include "toolkit/values/valuetext.h"

#include <QByteArray>

kelStringVectorValue::kelStringVectorValue(const kelStringVector& value) : value_(value)
{
    addOwnTypes();
}

kelStringVectorValue::kelStringVectorValue(const kelString& name, const kelStringVector& value)
    : kelValue(name), value_(value)
{
    addOwnTypes();
}

void kelStringVectorValue::addOwnTypes()
{
    addLinkType("string vector");
    addLinkType("string");
}

kelString kelStringVectorValue::getTypeName() const
{
    return "string vector";
}

bool kelStringVectorValue::getValue(void* out, const kelString& type, int precision)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "string")
        *static_cast<kelString*>(out) = kelString::joinWithComma(value_);
    else
        *static_cast<kelStringVector*>(out) = value_;
    return true;
}

bool kelStringVectorValue::setValue(const void* in, const kelString& type)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "string")
        value_ = kelString::split(*static_cast<const kelString*>(in), ',');
    else
        value_ = *static_cast<const kelStringVector*>(in);
    return true;
}

int kelStringVectorValue::compareTo(kelValue* other)
{
    kelStringVector theirs;
    if (!other || !other->getValue(&theirs, getTypeName(), 4))
        return kNotComparable;
    return kelValueText::compareLists(value_, theirs, [](const kelString& a, const kelString& b) {
        if (a == b)
            return int(kEqual);
        return qstrcmp(a, b) < 0 ? int(kLess) : int(kGreater);
    });
}
