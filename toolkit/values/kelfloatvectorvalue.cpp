/*
 * Converts a list of floats to and from whole-number lists and text, and compares two lists with a
 * tolerance. The type name selects the branch and thereby the cast of the untyped pointer, so the
 * two must agree; a name without a branch returns false and leaves the target alone.
 */
#include "toolkit/values/kelfloatvectorvalue.h"

#include "toolkit/text/numberformat.h"
#include "toolkit/values/valuetext.h"

#include <cmath>
#include <cstdint>

kelFloatVectorValue::kelFloatVectorValue(const std::vector<float>& value)
    : kelTypedValue(value, {"float vector", "int vector", "string"})
{
}

bool kelFloatVectorValue::convertTo(void* out, const kelString& type, int precision) const
{
    if (type == "int vector") {
        std::vector<int32_t>& target = *static_cast<std::vector<int32_t>*>(out);
        // The caller's vector may hold old items; without this the new ones would be appended to
        // them.
        target.clear();
        for (float item : value_)
            target.push_back(kelValueText::truncateToInt(item));
    } else if (type == "string") {
        *static_cast<kelString*>(out) = kelValueText::join(
            value_, [precision](float item) { return kelTools::formatSignificant(item, precision); });
    } else {
        return false;
    }
    return true;
}

bool kelFloatVectorValue::convertFrom(const void* in, const kelString& type)
{
    if (type == "int vector") {
        const std::vector<int32_t>& source = *static_cast<const std::vector<int32_t>*>(in);
        value_.assign(source.begin(), source.end());
    } else if (type == "string") {
        // Works on a copy, since the blanks are removed in place and the caller's text is const.
        kelString text = *static_cast<const kelString*>(in);
        text.replace(" ", "");
        value_ = kelValueText::splitAndConvert<float>(
            text, [](const kelString& part) { return float(kelValueText::toNumber(part)); });
    } else {
        return false;
    }
    return true;
}

int kelFloatVectorValue::compareWith(const std::vector<float>& theirs) const
{
    // The casts to int give both returns one type, which the lambda's deduced return type
    // requires.
    return kelValueText::compareLists(value_, theirs, [](float a, float b) {
        if (std::fabs(a - b) < 1e-5)
            return int(kEqual);
        return a < b ? int(kLess) : int(kGreater);
    });
}
