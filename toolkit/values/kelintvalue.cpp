#include "toolkit/values/kelintvalue.h"

#include "toolkit/text/numberformat.h"
#include "toolkit/values/valuetext.h"

kelIntValue::kelIntValue(int32_t value) : value_(value)
{
    addOwnTypes();
}

kelIntValue::kelIntValue(const kelString& name, int32_t value) : kelValue(name), value_(value)
{
    addOwnTypes();
}

void kelIntValue::addOwnTypes()
{
    addLinkType("float");
    addLinkType("int");
    addLinkType("string");
}

kelString kelIntValue::getTypeName() const
{
    return "int";
}

bool kelIntValue::getValue(void* out, const kelString& type, int precision)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "float")
        *static_cast<float*>(out) = float(value_);
    else if (t == "string")
        // Zero figures give the rounded whole number in decimal.
        *static_cast<kelString*>(out) = kelTools::formatSignificant(float(value_), 0);
    else
        *static_cast<int32_t*>(out) = value_;
    return true;
}

bool kelIntValue::setValue(const void* in, const kelString& type)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "float")
        value_ = kelValueText::truncateToInt(*static_cast<const float*>(in));
    else if (t == "string")
        value_ = kelValueText::truncateToInt(kelValueText::toNumber(*static_cast<const kelString*>(in)));
    else
        value_ = *static_cast<const int32_t*>(in);
    return true;
}

int kelIntValue::compareTo(kelValue* other)
{
    int32_t theirs = 0;
    if (!other || !other->getValue(&theirs, getTypeName(), 4))
        return kNotComparable;
    return kelValueText::compareScalars(value_, theirs);
}
