/*
 * Pins how kelTimestamp reads dates, normalises them to one text form and compares them. Input in
 * several notations ends up as "yyyy-MM-dd_HH.mm.ss", moved to UTC when it names a zone. Whatever
 * can't be read as a real date and time becomes the unset stamp, so callers test for that value
 * and get no partial date. The later-of-two and seconds tests build on this, since they compare
 * stamps after normalising.
 */
#include "toolkit/time/keltimestamp.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

TEST(KelTimestamp, DaysInMonth)
{
    const struct
    {
        // May lie outside 1 to 12 and then rolls into neighbouring years: 0 is December of the
        // year before and 13 is January of the year after.
        int month;
        int year;
        int days;
    } cases[] = {
        {2, 2016, 29}, {2, 2017, 28}, {2, 2000, 29},  {2, 2100, 28},  {2, 1900, 28},
        {2, 2400, 29}, {4, 2017, 30}, {12, 2017, 31}, {0, 2017, 31},  {13, 2017, 31},
        {-12, 2017, 31}, // December 2015
        {-1, 2017, 30},  // November 2016
        {14, 2015, 29},  // February 2016
        {26, 2015, 28},  // February 2017
        {-10, 2017, 29}, // February 2016
    };
    for (const auto& c : cases)
        EXPECT_EQ(kelTimestamp::daysInMonth(c.month, c.year), c.days)
            << "month " << c.month << " of " << c.year;
}

TEST(KelTimestamp, ReadsItsTextForms)
{
    // Fractions of a second are dropped. An offset is subtracted, and the date follows: 01:30 at
    // +02:00 is 23:30 the day before, and 14:05:09 at -0530 becomes 19:35:09.
    const struct
    {
        const char* text;
        const char* stamp;
    } cases[] = {
        {"2017-06-06_14.05.09", "2017-06-06_14.05.09"},
        {"2017-06-06 14:05:09", "2017-06-06_14.05.09"},
        {"2017-06-06 14:05:09.123", "2017-06-06_14.05.09"},
        {"2017-06-06_14.05.09.123", "2017-06-06_14.05.09"},
        {"2016-02-29_00.00.00", "2016-02-29_00.00.00"},
        {"2000-02-29_12.00.00", "2000-02-29_12.00.00"},
        {"0001-01-01_00.00.00", "0001-01-01_00.00.00"},
        // ISO 8601; a zone offset is applied, giving UTC.
        {"2017-06-06T14:05:09Z", "2017-06-06_14.05.09"},
        {"2017-06-06T14:05:09.123Z", "2017-06-06_14.05.09"},
        {"2017-06-06T14:05:09.123+02:00", "2017-06-06_12.05.09"},
        {"2017-06-06T14:05:09-0530", "2017-06-06_19.35.09"},
        {"2017-06-06T14:05:09+01", "2017-06-06_13.05.09"},
        {"2017-06-06T01:30:00+02:00", "2017-06-05_23.30.00"},
        {"2016-12-31T23:30:00-01:00", "2017-01-01_00.30.00"},
        {"2016-03-01T00:30:00+01:00", "2016-02-29_23.30.00"},
        {"2100-03-01T00:30:00+01:00", "2100-02-28_23.30.00"},
        // Without an offset the time is taken as written.
        {"2017-06-06T14:05:09", "2017-06-06_14.05.09"},
        {"2017-06-06T14:05", "2017-06-06_14.05.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kelTimestamp(c.text).getText(), c.stamp) << c.text;
}

TEST(KelTimestamp, TextsThatAreNoDateGiveTheUnsetStamp)
{
    // The default constructor and the texts below have to agree on the same unset value.
    EXPECT_EQ(kelTimestamp().getText(), "0000-00-00_00.00.00");
    // A date without a time is refused, and so are hour 24, second 60, a zone of a single digit
    // and any of these texts with something left over at the end.
    const char* texts[] = {
        "",
        "0000-00-00_00.00.00",
        "no date here",
        "Tuesday",
        "2017-06-06",
        "2017-02-29_00.00.00", // not a leap year
        "2100-02-29_12.00.00", // century, not a leap year
        "2017-04-31 10:00:00",
        "2017-13-01_00.00.00",
        "2017-06-06_24.00.00",
        "2017-06-06_12.60.00",
        "2017-06-06_12.00.60",
        "2017-06-x6_12.00.00",
        "2017-06-06T25:00:00Z",
        "2017-06-06T12:00:00+0",
        "2017-06-06T12:00:00 junk",
        "0000-01-01T00:30:00+01:00", // before year 0 once in UTC
    };
    for (const char* text : texts)
        EXPECT_EQ(kelTimestamp(text).getText(), kelTimestamp::kUnsetText) << text;
}

TEST(KelTimestamp, LaterOfTwo)
{
    // The two-argument constructor keeps the later stamp. An unset one counts as earlier than a
    // set one, whichever side it is on, and two unset ones stay unset.
    const kelTimestamp unset;
    const kelTimestamp early("2017-06-06_14.05.09");
    const kelTimestamp late("2017-06-07_01.00.00");
    EXPECT_EQ(kelTimestamp(early, unset).getText(), early.getText());
    EXPECT_EQ(kelTimestamp(unset, early).getText(), early.getText());
    EXPECT_EQ(kelTimestamp(unset, unset).getText(), kelTimestamp::kUnsetText);
    EXPECT_EQ(kelTimestamp(early, late).getText(), late.getText());
    EXPECT_EQ(kelTimestamp(late, early).getText(), late.getText());
    EXPECT_EQ(kelTimestamp(early, early).getText(), early.getText());
    // 14:00 at +02:00 is 12:00 UTC, earlier than 13:30 UTC.
    const kelTimestamp zoned("2017-06-06T14:00:00+02:00");
    const kelTimestamp utc("2017-06-06T13:30:00Z");
    // As written, 14:00 looks later than 13:30. The choice comes out right because both were moved
    // to UTC before being compared.
    EXPECT_EQ(kelTimestamp(zoned, utc).getText(), "2017-06-06_13.30.00");
}

// Compares differences, so the test doesn't fix where toSeconds starts counting. The rows step
// over month and year ends: from 28 February to 1 March is two days in 2016 and 2000, but one day
// in 2100.
TEST(KelTimestamp, SecondsBetweenStamps)
{
    const struct
    {
        const char* later;
        const char* earlier;
        // Kept in 64 bits, as seconds over long spans of years don't fit in 32.
        int64_t seconds;
    } cases[] = {
        {"2017-03-01_00.00.00", "2017-02-28_23.59.59", 1},
        {"2017-01-01_00.00.00", "2016-12-31_00.00.00", 86400},
        {"2016-03-01_00.00.00", "2016-02-28_00.00.00", 2 * 86400},
        {"2100-03-01_00.00.00", "2100-02-28_00.00.00", 86400},
        {"2000-03-01_00.00.00", "2000-02-28_00.00.00", 2 * 86400},
        {"2001-01-01_00.00.00", "2000-01-01_00.00.00", 366 * 86400},
        {"2101-01-01_00.00.00", "2100-01-01_00.00.00", 365 * 86400},
        {"2017-06-06_14.05.09", "2017-06-06_14.05.09", 0},
        // Same instant written in two zones.
        {"2017-06-06T14:00:00+02:00", "2017-06-06T11:00:00-01:00", 0},
        {"2017-06-06T14:00:00+02:00", "2017-06-06T11:00:00Z", 3600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kelTimestamp(c.later).toSeconds() - kelTimestamp(c.earlier).toSeconds(),
                  c.seconds)
            << c.later << " - " << c.earlier;
}

TEST(KelTimestamp, NowIsASetStampInItsOwnForm)
{
    // Anchored at both ends, so extra text such as a fraction or a zone would fail.
    const QRegularExpression form("^\\d{4}-\\d{2}-\\d{2}_\\d{2}\\.\\d{2}\\.\\d{2}$");
    // True asks for UTC and false for local time, and both must give the same form.
    for (bool utc : {true, false}) {
        const kelTimestamp stamp = kelTimestamp::now(utc);
        EXPECT_NE(stamp.getText(), kelTimestamp::kUnsetText);
        EXPECT_TRUE(form.match(stamp.getText().toQString()).hasMatch()) << stamp.getText().constData();
        // Reading the stamp's own text again must change nothing, which shows that the written
        // form is also an accepted input.
        EXPECT_EQ(kelTimestamp(stamp.getText()).getText(), stamp.getText());
    }
}

} // namespace
