#include "toolkit/values/kelfloatvectorvalue.h"

#include "toolkit/text/numberformat.h"
#include "toolkit/values/valuetext.h"

#include <cmath>
#include <cstdint>

kelFloatVectorValue::kelFloatVectorValue(const std::vector<float>& value) : value_(value)
{
    addLinkType("float vector");
    addLinkType("int vector");
    addLinkType("string");
}

kelString kelFloatVectorValue::getTypeName() const
{
    return "float vector";
}

bool kelFloatVectorValue::getValue(void* out, const kelString& type, int precision)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "int vector") {
        std::vector<int32_t>& target = *static_cast<std::vector<int32_t>*>(out);
        target.clear();
        for (float item : value_)
            target.push_back(kelValueText::truncateToInt(item));
    } else if (t == "string") {
        *static_cast<kelString*>(out) = kelValueText::join(
            value_, [precision](float item) { return kelTools::formatSignificant(item, precision); });
    } else {
        *static_cast<std::vector<float>*>(out) = value_;
    }
    return true;
}

bool kelFloatVectorValue::setValue(const void* in, const kelString& type)
{
    const kelString t = type.toLower();
    if (!acceptsLinkType(t))
        return false;
    if (t == "int vector") {
        const std::vector<int32_t>& source = *static_cast<const std::vector<int32_t>*>(in);
        value_.assign(source.begin(), source.end());
    } else if (t == "string") {
        kelString text = *static_cast<const kelString*>(in);
        text.replace(" ", "");
        value_ = kelValueText::splitAndConvert<float>(
            text, [](const kelString& part) { return float(kelValueText::toNumber(part)); });
    } else {
        value_ = *static_cast<const std::vector<float>*>(in);
    }
    return true;
}

int kelFloatVectorValue::compareTo(kelValue* other)
{
    std::vector<float> theirs;
    if (!other || !other->getValue(&theirs, getTypeName(), 4))
        return kNotComparable;
    return kelValueText::compareLists(value_, theirs, [](float a, float b) {
        if (std::fabs(a - b) < 1e-5)
            return int(kEqual);
        return a < b ? int(kLess) : int(kGreater);
    });
}
