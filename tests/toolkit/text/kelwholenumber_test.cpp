// Whole numbers from outside: each reader states its range and what NaN and
// the infinities stand for; every double and every text gives a defined int.
#include "toolkit/text/kelwholenumber.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

QtMessageHandler sPrevious = nullptr;
// Points at a vector local to the running test, so it must be null again before that vector is
// gone.
std::vector<QByteArray>* sLog = nullptr;

// Qt takes a plain function as handler, which cannot capture a list, so messages go through sLog.
// The message type is ignored, so whatever Qt logs meanwhile is recorded.
void recordWarning(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (sLog)
        sLog->push_back(message.toUtf8());
}

TEST(WholeNumber, EveryDoubleBecomesAnIntOfTheStatedRange)
{
    const kelWholeRange any = kelWholeRange::anyInt();
    const kelWholeRange rounds = kelWholeRange(0, 1000);
    // otherwise(7) answers for NaN and both infinities; a finite value outside the range still
    // goes to the nearest bound, so 60 gives 50.
    const kelWholeRange fallback = kelWholeRange(1, 50).otherwise(7);
    const kelWholeRange sided = kelWholeRange(-5, 5).whenNotANumber(2).whenInfinite(-1, 1);
    const struct
    {
        const kelWholeRange* range;
        double value;
        int whole;
    } cases[] = {
        {&any, 12.9, 12},      {&any, -12.9, -12},     {&any, 1e300, INT_MAX},     {&any, -1e300, INT_MIN},
        {&any, 3e9, INT_MAX},  {&any, -3e9, INT_MIN},  {&any, kInf, INT_MAX},      {&any, -kInf, INT_MIN},
        {&any, std::nan(""), 0}, {&any, 2147483647.5, INT_MAX}, {&any, -2147483648.9, INT_MIN},
        {&rounds, 2e9, 1000},  {&rounds, -4, 0},        {&rounds, 999.99, 999},     {&rounds, std::nan(""), 0},
        {&rounds, kInf, 1000}, {&rounds, -kInf, 0},
        {&fallback, 0, 1},     {&fallback, 60, 50},     {&fallback, std::nan(""), 7}, {&fallback, kInf, 7},
        {&fallback, -kInf, 7},
        {&sided, std::nan(""), 2}, {&sided, kInf, 1},   {&sided, -kInf, -1},       {&sided, -1e9, -5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.range->of(c.value), c.whole) << c.value << " in [" << c.range->low() << ", " << c.range->high() << "]";
}

TEST(WholeNumber, TextsReadAsTheirNumberAndAnythingElseAsNotANumber)
{
    // Blanks around a number are accepted, but trailing letters spoil the whole text: "12abc"
    // gives -7, not 12. "inf" is read as an infinity and goes to the bound.
    const kelWholeRange range = kelWholeRange(-100, 100).whenNotANumber(-7);
    const struct
    {
        const char* text;
        int whole;
    } cases[] = {
        {"42", 42},     {" 42 ", 42},  {"-3.99", -3}, {"1e300", 100}, {"-1e300", -100}, {"inf", 100},
        {"-inf", -100}, {"nan", -7},   {"", -7},      {"12abc", -7},  {"abc", -7},       {"3e9", 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(range.of(QByteArray(c.text)), c.whole) << c.text;
}

TEST(WholeNumber, ACutIsSaidOnceInTheLogAndAValueInsideTheRangeIsNot)
{
    std::vector<QByteArray> log;
    sLog = &log;
    sPrevious = qInstallMessageHandler(recordWarning);
    const kelWholeRange rounds(0, 1000);
    EXPECT_EQ(rounds.cut(QByteArray("2000000000"), "Loops of combo 'c'"), 1000);
    EXPECT_EQ(rounds.cut(-3.0, "Loops of combo 'c'"), 0);
    // Dropping a fraction is no cut: 1000.5 becomes 1000, which is inside the range, so nothing is
    // logged. NaN is silent too, which leaves two messages from four calls.
    EXPECT_EQ(rounds.cut(1000.5, "Loops of combo 'c'"), 1000);
    EXPECT_EQ(rounds.cut(QByteArray("nan"), "Loops of combo 'c'"), 0);
    // The handler is put back before the log is compared. The checks above are EXPECTs because an
    // ASSERT would return early and leave the handler installed with sLog pointing at a dead
    // vector.
    qInstallMessageHandler(sPrevious);
    sLog = nullptr;
    const std::vector<QByteArray> expected = {
        "Loops of combo 'c': 2000000000 is more than 1000; 1000 is used",
        "Loops of combo 'c': -3 is less than 0; 0 is used",
    };
    EXPECT_EQ(log, expected);
}

} // namespace
