/*
 * Turns texts and numbers into values and orders texts by their bytes.
 */
#include "toolkit/values/valuetext.h"

#include "toolkit/text/kelwholenumber.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace kelValueText {

int32_t truncateToInt(double value) { return kelWholeRange::anyInt().of(value); }

double toNumber(const kelString& text)
{
    return text.toDouble();
}

int compareBytes(const kelString& a, const kelString& b)
{
    if (a == b)
        return 1;
    // Bytes decide, not numbers: "10" against "9" gives 2, less.
    return qstrcmp(a, b) < 0 ? 2 : 4;
}

} // namespace kelValueText
