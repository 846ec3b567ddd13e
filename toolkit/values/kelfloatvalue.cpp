#include "toolkit/values/kelfloatvalue.h"

#include "toolkit/text/numberformat.h"
#include "toolkit/values/valuetext.h"

#include <cmath>
#include <cstdint>

kelFloatValue::kelFloatValue(float value) : value_(value)
{
    addOwnTypes();
}

kelFloatValue::kelFloatValue(const kelString& name, float value) : kelValue(name), value_(value)
{
    addOwnTypes();
}

void kelFloatValue::addOwnTypes()
{
    addLinkType("float");
    addLinkType("int");
    addLinkType("string");
}

kelString kelFloatValue::getTypeName() const
{
    return "float";
}

bool kelFloatValue::getValue(void* out, const kelString& type, int precision)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "int")
        *static_cast<int32_t*>(out) = kelValueText::truncateToInt(value_);
    else if (t == "string")
        *static_cast<kelString*>(out) = kelTools::formatSignificant(value_, precision);
    else
        *static_cast<float*>(out) = value_;
    return true;
}

bool kelFloatValue::setValue(const void* in, const kelString& type)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "int")
        value_ = float(*static_cast<const int32_t*>(in));
    else if (t == "string")
        value_ = float(kelValueText::toNumber(*static_cast<const kelString*>(in)));
    else
        value_ = *static_cast<const float*>(in);
    return true;
}

int kelFloatValue::compareTo(kelValue* other)
{
    float theirs = 0.f;
    if (!other || !other->getValue(&theirs, getTypeName(), 4))
        return kNotComparable;
    if (std::fabs(value_ - theirs) < 1e-7)
        return kEqual;
    return value_ < theirs ? kLess : kGreater;
}
