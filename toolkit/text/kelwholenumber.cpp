/*
 * Turns doubles and number texts into ints within a stated range; text is first read as a double,
 * so both kinds follow the same rules.
 */
#include "toolkit/text/kelwholenumber.h"

#include <QtGlobal>

#include <cmath>

namespace {

double textValue(const QByteArray& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : std::nan("");
}

} // namespace

int kelWholeRange::of(double value) const
{
    // NaN fails every comparison, so without this test it would reach the int conversion at the
    // end.
    if (std::isnan(value))
        return notANumber_;
    if (std::isinf(value))
        return value < 0 ? negativeInfinity_ : positiveInfinity_;
    // Compared as doubles, before any conversion: every int is exact in a double.
    if (value <= double(low_))
        return low_;
    if (value >= double(high_))
        return high_;
    return int(value);
}

int kelWholeRange::of(const QByteArray& text) const { return of(textValue(text)); }

int kelWholeRange::cut(double value, const char* what) const
{
    const int whole = of(value);
    const double truncated = std::trunc(value);
    // Compares the truncated value: with a range of 0 to 100, 100.7 becomes 100 silently, while
    // 101 is logged.
    if (std::isfinite(value) && (truncated < double(low_) || truncated > double(high_)))
        qWarning("%s: %.15g is %s than %d; %d is used", what, value, truncated < double(low_) ? "less" : "more",
                 truncated < double(low_) ? low_ : high_, whole);
    return whole;
}

int kelWholeRange::cut(const QByteArray& text, const char* what) const { return cut(textValue(text), what); }
