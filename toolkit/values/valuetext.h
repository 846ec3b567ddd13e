// Conversions and comparisons shared by the typed value kinds.
//
// Texts never fail to convert: what is no number reads as 0, and numbers too
// large for an int are clamped rather than left undefined.
#pragma once

#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <vector>

namespace kelValueText {

// Truncates toward zero; NaN gives 0, values beyond the int range the nearest
// limit.
int32_t truncateToInt(double value);
// QByteArray::toDouble of the text; 0 for text that is no number.
double toNumber(const kelString& text);

// kelValue comparison codes for two ordered scalars.
template <typename T>
int compareScalars(const T& a, const T& b)
{
    if (a == b)
        return 1;
    return a < b ? 2 : 4;
}

// kelValue comparison codes for two texts, byte by byte.
int compareBytes(const kelString& a, const kelString& b);

// A shorter list is less; lists of equal length are decided by the first
// element pair that compare(a, b) does not find equal.
template <typename T, typename Compare>
int compareLists(const std::vector<T>& a, const std::vector<T>& b, Compare compare)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? 2 : 4;
    for (size_t i = 0; i < a.size(); ++i) {
        const int result = compare(a[i], b[i]);
        if (result != 1)
            return result;
    }
    return 1;
}

// The elements, each written by format, joined by ",".
template <typename T, typename Format>
kelString join(const std::vector<T>& items, Format format)
{
    kelString text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text.append(',');
        text.append(kelString(format(items[i])));
    }
    return text;
}

// Splits at "," (no quoting; at least one part) and converts every part.
template <typename T, typename Convert>
std::vector<T> splitAndConvert(const kelString& text, Convert convert)
{
    std::vector<T> items;
    for (const kelString& part : kelString::split(text, ','))
        items.push_back(convert(part));
    return items;
}

} // namespace kelValueText
