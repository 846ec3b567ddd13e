#include "toolkit/values/valuetext.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace kelValueText {

int32_t truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

double toNumber(const kelString& text)
{
    return text.toDouble();
}

int compareBytes(const kelString& a, const kelString& b)
{
    if (a == b)
        return 1;
    return qstrcmp(a, b) < 0 ? 2 : 4;
}

} // namespace kelValueText
