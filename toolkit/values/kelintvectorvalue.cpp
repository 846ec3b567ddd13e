/*
 * Converts a list of 32-bit integers to and from float lists and text, and compares two lists
 * exactly. Incoming items pass one by one through the same truncation, whichever form they arrive
 * in.
 */
#include "toolkit/values/kelintvectorvalue.h"

#include "toolkit/values/valuetext.h"

kelIntVectorValue::kelIntVectorValue(const std::vector<int32_t>& value)
    : kelTypedValue(value, {"float vector", "int vector", "string"})
{
}

bool kelIntVectorValue::convertTo(void* out, const kelString& type, int precision) const
{
    if (type == "float vector")
        static_cast<std::vector<float>*>(out)->assign(value_.begin(), value_.end());
    else if (type == "string")
        *static_cast<kelString*>(out) = kelValueText::join(value_, &kelString::fromInt);
    else
        return false;
    return true;
}

bool kelIntVectorValue::convertFrom(const void* in, const kelString& type)
{
    if (type == "float vector") {
        // The new list replaces the old one, so the old items must go before the first push_back.
        value_.clear();
        for (float item : *static_cast<const std::vector<float>*>(in))
            value_.push_back(kelValueText::truncateToInt(item));
    } else if (type == "string") {
        // Unlike the float list, blanks stay in the parts.
        value_ = kelValueText::splitAndConvert<int32_t>(
            *static_cast<const kelString*>(in), [](const kelString& part) {
                // For the text "3.9,-1.2" this yields 3 and -1.
                return kelValueText::truncateToInt(kelValueText::toNumber(part));
            });
    } else {
        return false;
    }
    return true;
}

int kelIntVectorValue::compareWith(const std::vector<int32_t>& theirs) const
{
    // Length decides first, so {1, 2, 3} is greater than {9, 9}.
    return kelValueText::compareLists(value_, theirs, &kelValueText::compareScalars<int32_t>);
}
