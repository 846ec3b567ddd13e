#include "toolkit/text/numberformat.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace kelTools {

namespace {

// The texts of this system were written with this nudge; it shows in the last
// figure when 8 figures are asked for.
constexpr double kUpwardNudge = 1.0000001;

// Digits beyond 9 would overflow the 32-bit integer that holds them.
constexpr int kMaxSignificantFigures = 9;

constexpr int kPowersOfTen[kMaxSignificantFigures + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The shortest round-trip digits of value, laid out as printf's "%g" does
// with max(6, digit count) significant figures.
template <typename T>
kelString shortestText(T value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char scientific[64];
    const std::to_chars_result result =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    const char* const end = result.ptr;
    // "[-]d[.ddd]e(+|-)XX"
    const char* p = scientific;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    QByteArray digits;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.')
            digits.append(*p);
    }
    // The text is not NUL-terminated: the exponent is read up to its end.
    int exponent = 0;
    if (p < end) {
        const char* digitsStart = p + 1;
        if (digitsStart < end && *digitsStart == '+')
            ++digitsStart;
        std::from_chars(digitsStart, end, exponent);
    }
    const int figures = std::max(digits.size(), 6);
    if (exponent < -4 || exponent >= figures)
        return kelString(QByteArray(scientific, int(end - scientific)));

    QByteArray text;
    if (negative)
        text.append('-');
    if (exponent < 0) {
        text.append("0.");
        text.append(QByteArray(-exponent - 1, '0'));
        text.append(digits);
    } else {
        const int whole = exponent + 1;
        text.append(digits.left(whole));
        if (digits.size() < whole)
            text.append(QByteArray(whole - digits.size(), '0'));
        if (digits.size() > whole) {
            text.append('.');
            text.append(digits.mid(whole));
        }
    }
    return kelString(std::move(text));
}

} // namespace

kelString formatShortest(float value) { return shortestText(value); }
kelString formatShortest(double value) { return shortestText(value); }

kelString formatFixed(int decimals, float value)
{
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const double v = double(value);
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, v);
    if (length <= 0)
        return kelString();
    QByteArray text(length, Qt::Uninitialized);
    // QByteArray always keeps room for a terminating NUL after its size.
    std::snprintf(text.data(), size_t(length) + 1, "%.*f", decimals, v);
    return kelString(std::move(text));
}

int roundToInt(float value)
{
    if (std::isnan(value))
        return 0;
    const int sign = value >= 0 ? 1 : -1;
    const float magnitude = sign * value;
    if (!(magnitude < 2147483648.0f))
        return sign > 0 ? INT_MAX : INT_MIN;
    int whole = int(magnitude);
    if (magnitude - float(whole) >= 0.5f && whole < INT_MAX)
        ++whole;
    return sign * whole;
}

float floorFloat(float value)
{
    return float(std::floor(double(value)));
}

float log10Float(float value)
{
    return float(std::log10(double(value)));
}

kelString formatSignificant(float value, int count)
{
    if (std::isnan(value))
        return "NaN";
    float v = float(double(value) * kUpwardNudge);
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    count = std::min(count, kMaxSignificantFigures);
    if (count < 0)
        return formatFixed(-std::max(count, -kMaxDecimals), v);
    if (count == 0)
        return kelString::fromInt(roundToInt(v));
    if (v == 0.0f) {
        kelString zero("0");
        if (count > 1) {
            zero.append('.');
            zero.append(QByteArray(count - 1, '0'));
        }
        return zero;
    }

    const bool negative = v < 0;
    if (negative)
        v = -v;
    // Position of the leading digit. The logarithm rounded to float reaches
    // the next integer for values just below a power of ten (999.9999 gives
    // 3), which would print them ten times too large: step back then.
    int e = int(floorFloat(log10Float(v)));
    if (double(v) < std::pow(10.0, double(e)))
        --e;
    const int power = count - e - 1;
    const float factor = std::pow(10.0f, float(power));
    // Below about 1e-30 the float factor overflows; the double product gives
    // the same digits there.
    const float scaled = std::isinf(factor) ? float(std::pow(10.0, double(power)) * double(v))
                                            : factor * v;
    const int digitsValue = roundToInt(scaled);
    // Rounding may carry into an extra digit (9.996 -> 1000 for 3 figures):
    // the point then moves one place right. Tested on the integer: a test on
    // float logarithms also fires for 9999999 and would misplace the point.
    const bool carried = digitsValue >= kPowersOfTen[count];
    const int point = carried ? e + 1 : e;

    char digits[16];
    const int digitCount = std::snprintf(digits, sizeof digits, "%d", digitsValue);

    const int first = std::min(point, 0);
    const int end = std::max(count, point + 1);
    kelString text;
    text.reserve(end - first + 2);
    if (negative)
        text.append('-');
    for (int i = first; i < end; ++i) {
        text.append(i >= 0 && i < digitCount ? digits[i] : '0');
        if (i == point && i != end - 1)
            text.append('.');
    }
    return text;
}

kelString platformTag()
{
    return "win";
}

void pauseBriefly()
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(20);
    loop.exec();
}

} // namespace kelTools
