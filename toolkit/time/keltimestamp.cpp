/*
 * Reads, writes and calculates with Gregorian dates and clock times. A text passes through one of
 * two readers into a Fields record, is checked by isValid() and written back by format(), so mText
 * holds either a valid stamp or the unset text. Seconds are worked out from that text on request
 * through daysFromCivil(); fieldsFromSeconds() goes the other way when an ISO offset has to be
 * removed.
 */
#include "toolkit/time/keltimestamp.h"

#include <QDateTime>

#include <cstdio>

const char* const kelTimestamp::kUnsetText = "0000-00-00_00.00.00";

namespace {

struct Fields
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

constexpr int64_t kSecondsPerDay = 86400;

// Rounds towards minus infinity, where "/" rounds towards zero: floorDiv(-1, 12) is -1, not 0.
// Dates before 1970 and month 0 depend on this. b must not be 0.
int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool isLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 1970-01-01 to the given Gregorian date (month 1..12).
int64_t daysFromCivil(int64_t year, int month, int day)
{
    // Years are counted from March, so the leap day falls at the end and January and February
    // belong to the year before. For 2000-03-01 the era is 5 and the day of the era 0: 5 * 146097
    // - 719468 = 11017.
    year -= month <= 2;
    const int64_t era = floorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t days, Fields& f)
{
    days += 719468;
    const int64_t era = floorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    // The corrections take out the leap days before dividing by 365. On the last day of an era,
    // 146096, they give 145999 and so year 399; without the last term it would be 400.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // mp counts months from March as 0, so 10 and 11 are January and February, and the year gets
    // its one back below. Day 31 gives mp 1 and day 1, the first of April.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    f.day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    f.month = int(mp < 10 ? mp + 3 : mp - 9);
    f.year = int(yearOfEra + era * 400 + (f.month <= 2));
}

int64_t secondsOf(const Fields& f)
{
    // Months outside 1..12 (only the unset stamp has one) carry into the year.
    const int64_t yearCarry = floorDiv(f.month - 1, 12);
    // The unset stamp has month 0, which gives carry -1 and month 12; its day 0 then steps back to
    // 30 November of the year -1.
    const int month = int(f.month - 1 - yearCarry * 12) + 1;
    const int64_t days = daysFromCivil(f.year + yearCarry, month, 1) + (f.day - 1);
    return days * kSecondsPerDay + f.hour * 3600 + f.minute * 60 + f.second;
}

void fieldsFromSeconds(int64_t seconds, Fields& f)
{
    // Flooring keeps inDay within 0..86399 for negative seconds too.
    const int64_t days = floorDiv(seconds, kSecondsPerDay);
    const int64_t inDay = seconds - days * kSecondsPerDay;
    civilFromDays(days, f);
    f.hour = int(inDay / 3600);
    f.minute = int(inDay / 60 % 60);
    f.second = int(inDay % 60);
}

bool isValid(const Fields& f)
{
    // Second 60 is refused, so a text with a leap second gives the unset stamp.
    return f.year >= 0 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1
           && f.day <= kelTimestamp::daysInMonth(f.month, f.year) && f.hour >= 0 && f.hour <= 23
           && f.minute >= 0 && f.minute <= 59 && f.second >= 0 && f.second <= 59;
}

// Reads `length` decimal digits at `position`; false unless all are digits.
bool readDigits(const kelString& text, int position, int length, int& out)
{
    // On failure out keeps its old value.
    if (position < 0 || position + length > text.size())
        return false;
    int value = 0;
    for (int i = position; i < position + length; ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

kelString format(const Fields& f)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d.%02d.%02d", f.year, f.month, f.day,
                  f.hour, f.minute, f.second);
    return kelString(text);
}

// "yyyy-MM-dd" 'T' "hh:mm[:ss]" with an optional offset "+hh", "+hhmm" or
// "+hh:mm" (or "-"), the fraction of a second already removed.
bool readIsoDateTime(const kelString& text, Fields& f)
{
    // A 'T' at index 10 also proves that indexes 4 and 7 exist.
    const int t = text.indexOf('T');
    if (t != 10 || text.at(4) != '-' || text.at(7) != '-')
        return false;
    if (!readDigits(text, 0, 4, f.year) || !readDigits(text, 5, 2, f.month)
        || !readDigits(text, 8, 2, f.day))
        return false;
    int pos = t + 1;
    if (!readDigits(text, pos, 2, f.hour) || text.mid(pos + 2, 1) != ":"
        || !readDigits(text, pos + 3, 2, f.minute))
        return false;
    pos += 5;
    f.second = 0;
    if (text.mid(pos, 1) == ":") {
        if (!readDigits(text, pos + 1, 2, f.second))
            return false;
        pos += 3;
    }
    int offsetMinutes = 0;
    if (pos < text.size()) {
        const char sign = text.at(pos);
        if (sign != '+' && sign != '-')
            return false;
        const kelString offset = text.mid(pos + 1);
        int hours = 0;
        int minutes = 0;
        bool ok = false;
        if (offset.size() == 2)
            ok = readDigits(offset, 0, 2, hours);
        else if (offset.size() == 4)
            ok = readDigits(offset, 0, 2, hours) && readDigits(offset, 2, 2, minutes);
        else if (offset.size() == 5 && offset.at(2) == ':')
            ok = readDigits(offset, 0, 2, hours) && readDigits(offset, 3, 2, minutes);
        if (!ok || hours > 23 || minutes > 59)
            return false;
        offsetMinutes = (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
    }
    // This must come before the shift: fieldsFromSeconds() yields a real date for whatever it
    // gets, so 30 February would pass as a day in March.
    if (!isValid(f))
        return false;
    // Local time minus offset is UTC: 00:30 with "+02:00" becomes 22:30 the day before. The shift
    // can leave the years 0..9999, which the constructor's own isValid() call catches.
    if (offsetMinutes != 0)
        fieldsFromSeconds(secondsOf(f) - int64_t(offsetMinutes) * 60, f);
    return true;
}

// The stamp's own form or "yyyy-MM-dd hh:mm:ss", the fraction already cut.
bool readPlainDateTime(const kelString& text, Fields& f)
{
    // Ranges are left to the constructor; this lets toSeconds() read the unset stamp through the
    // same function.
    return readDigits(text, 0, 4, f.year) && readDigits(text, 5, 2, f.month)
           && readDigits(text, 8, 2, f.day) && readDigits(text, 11, 2, f.hour)
           && readDigits(text, 14, 2, f.minute) && readDigits(text, 17, 2, f.second);
}

} // namespace

kelTimestamp::kelTimestamp() : mText(kUnsetText) {}

kelTimestamp::kelTimestamp(const kelString& text) : mText(kUnsetText)
{
    if (text.isEmpty())
        return;
    Fields f;
    bool ok = false;
    if (text.indexOf('T') >= 0) {
        kelString iso = text;
        iso.replace("Z", "+00:00");
        const int dot = iso.indexOf('.');
        // The cut takes the point and three digits. A longer fraction leaves a digit where the
        // sign is expected, and the text is refused.
        if (dot >= 0)
            iso.remove(dot, 4);
        ok = readIsoDateTime(iso, f);
    } else {
        kelString plain = text;
        // In a stamp without a fraction the last point stands third from the end, so it is not
        // taken for one.
        if (plain.size() >= 4 && plain.at(plain.size() - 4) == '.')
            plain.truncate(plain.size() - 4);
        plain.replace(":", ".");
        ok = readPlainDateTime(plain, f);
    }
    if (ok && isValid(f))
        mText = format(f);
}

kelTimestamp::kelTimestamp(const kelTimestamp& first, const kelTimestamp& second)
    : mText(first.mText)
{
    // The unset text sorts before every valid stamp, so an unset second never replaces a set
    // first.
    if (first.mText == kUnsetText || second.mText > first.mText)
        mText = second.mText;
}

kelTimestamp::~kelTimestamp() = default;

kelTimestamp kelTimestamp::now(bool utc)
{
    const QDateTime current = utc ? QDateTime::currentDateTimeUtc() : QDateTime::currentDateTime();
    return kelTimestamp(kelString::fromQString(current.toString("yyyy-MM-dd_hh.mm.ss")));
}

kelString kelTimestamp::getText() const
{
    return mText;
}

int64_t kelTimestamp::toSeconds() const
{
    Fields f;
    readPlainDateTime(mText, f);
    return secondsOf(f);
}

int kelTimestamp::daysInMonth(int month, int year)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month 14 of 2023 gives carry 1 and index 1, February 2024, so 29. Widening before the
    // subtraction keeps the smallest int from overflowing.
    const int64_t yearCarry = floorDiv(int64_t(month) - 1, 12);
    const int index = int(int64_t(month) - 1 - yearCarry * 12);
    if (index == 1 && isLeapYear(int64_t(year) + yearCarry))
        return 29;
    return kDays[index];
}
