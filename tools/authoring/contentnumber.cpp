/*
 * Parses author-written numbers as doubles and narrows them to int only after the range check.
 */
#include "tools/authoring/contentnumber.h"

#include "toolkit/text/kelwholenumber.h"

#include <cmath>

namespace nuvelo {

bool readContentNumber(const QString& text, ContentNumberRange range, int& value)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    const double whole = std::trunc(number);
    // Tested after truncation: with a low of -1, "-1.9" is accepted as -1 and "-2" is refused,
    // leaving value unchanged.
    if (whole < double(range.low) || whole > double(range.high))
        return false;
    value = kelWholeRange(range.low, range.high).of(whole);
    return true;
}

QString contentNumberRule(ContentNumberRange range)
{
    return QString("is no whole number from %1 to %2").arg(range.low).arg(range.high);
}

} // namespace nuvelo
