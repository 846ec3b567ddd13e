// kelTimestamp: the system's date-and-time value.
//
// Held as the fixed-width text "yyyy-MM-dd_hh.mm.ss" so that it goes into file
// names, XML and data holders as it is, and two stamps compare correctly as
// texts. The unset stamp is "0000-00-00_00.00.00"; every text that cannot be
// read as a calendar date and clock time gives it. Dates follow the Gregorian
// calendar (2100 is not a leap year). An ISO 8601 text with a zone offset is
// converted to UTC, so stamps read from different zones compare and subtract
// correctly; texts without an offset are taken as written.
//
// A plain value: copy it freely; it holds no shared state.
#pragma once

#include "toolkit/text/kelstring.h"

#include <cstdint>

class kelTimestamp
{
public:
    // The unset stamp.
    kelTimestamp();
    // Reads "yyyy-MM-dd_hh.mm.ss", "yyyy-MM-dd hh:mm:ss" (either with a
    // ".zzz" fraction) or an ISO 8601 date-time ("2017-06-06T14:05:09.123Z",
    // "...+02:00").
    explicit kelTimestamp(const kelString& text);
    // The later of two stamps; a set stamp wins over the unset one, and the
    // first wins when both are equal.
    kelTimestamp(const kelTimestamp& first, const kelTimestamp& second);
    kelTimestamp(const kelTimestamp&) = default;
    kelTimestamp& operator=(const kelTimestamp&) = default;
    virtual ~kelTimestamp();

    static const char* const kUnsetText;

    // The current UTC (utc true) or local date and time.
    static kelTimestamp now(bool utc);

    kelString getText() const;

    // Seconds from a fixed origin; only the difference of two results means
    // anything (the time elapsed between the stamps).
    int64_t toSeconds() const;

    // Days of a month; month numbers outside 1..12 carry into the year
    // (0 is December of the year before, 13 January of the year after).
    static int daysInMonth(int month, int year);

private:
    kelString mText;
};
