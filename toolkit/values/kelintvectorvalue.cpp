#include "toolkit/values/kelintvectorvalue.h"

#include "toolkit/values/valuetext.h"

kelIntVectorValue::kelIntVectorValue(const std::vector<int32_t>& value) : value_(value)
{
    addLinkType("float vector");
    addLinkType("int vector");
    addLinkType("string");
}

kelString kelIntVectorValue::getTypeName() const
{
    return "int vector";
}

bool kelIntVectorValue::getValue(void* out, const kelString& type, int precision)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "float vector") {
        std::vector<float>& target = *static_cast<std::vector<float>*>(out);
        target.assign(value_.begin(), value_.end());
    } else if (t == "string") {
        *static_cast<kelString*>(out) = kelValueText::join(value_, &kelString::fromInt);
    } else {
        *static_cast<std::vector<int32_t>*>(out) = value_;
    }
    return true;
}

bool kelIntVectorValue::setValue(const void* in, const kelString& type)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "float vector") {
        value_.clear();
        for (float item : *static_cast<const std::vector<float>*>(in))
            value_.push_back(kelValueText::truncateToInt(item));
    } else if (t == "string") {
        value_ = kelValueText::splitAndConvert<int32_t>(
            *static_cast<const kelString*>(in), [](const kelString& part) {
                return kelValueText::truncateToInt(kelValueText::toNumber(part));
            });
    } else {
        value_ = *static_cast<const std::vector<int32_t>*>(in);
    }
    return true;
}

int kelIntVectorValue::compareTo(kelValue* other)
{
    std::vector<int32_t> theirs;
    if (!other || !other->getValue(&theirs, getTypeName(), 4))
        return kNotComparable;
    return kelValueText::compareLists(value_, theirs, &kelValueText::compareScalars<int32_t>);
}
