#include "toolkit/values/kelpositionvalue.h"

#include "toolkit/values/valuetext.h"

kelPositionValue::kelPositionValue(const kelPosition& value) : value_(value)
{
    addLinkType("position");
    addLinkType("string");
}

kelString kelPositionValue::getTypeName() const
{
    return "position";
}

bool kelPositionValue::getValue(void* out, const kelString& type, int precision)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "string") {
        *static_cast<kelString*>(out) = value_.toString();
    } else {
        kelPosition* target = static_cast<kelPosition*>(out);
        target->x = value_.x;
        target->y = value_.y;
    }
    return true;
}

bool kelPositionValue::setValue(const void* in, const kelString& type)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "string") {
        value_ = kelPosition(*static_cast<const kelString*>(in));
    } else {
        const kelPosition* source = static_cast<const kelPosition*>(in);
        value_.x = source->x;
        value_.y = source->y;
    }
    return true;
}

int kelPositionValue::compareTo(kelValue* other)
{
    kelPosition theirs;
    if (!other || !other->getValue(&theirs, getTypeName(), 4))
        return kNotComparable;
    const int byX = kelValueText::compareScalars(value_.x, theirs.x);
    return byX != kEqual ? byX : kelValueText::compareScalars(value_.y, theirs.y);
}
