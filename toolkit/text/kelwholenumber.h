// kelWholeRange: how a number from outside (a file, a page, a server's
// answer) becomes an int.
//
// A double's conversion to int is undefined for NaN, the infinities and any
// value past the int range, and a count taken as it stands can ask for any
// amount of work or memory. So every reader of an outside whole number states
// the range it takes, and what a value that is no number and each infinity
// stand for; the value is truncated toward zero and held within the range.
// A text that does not read as a number counts as NaN. By default NaN counts
// as 0 (held within the range) and an infinity as the bound on its side.
//
// A reader that bounds a count calls `cut` with a name for what it reads: a
// value held within the range is said once in the log, with what it became.
#pragma once

#include <QByteArray>

#include <climits>

class kelWholeRange
{
public:
    constexpr kelWholeRange(int low, int high)
        : low_(low), high_(high), notANumber_(clamp(0, low, high)), negativeInfinity_(low),
          positiveInfinity_(high)
    {
    }
    // Every int: NaN 0, the infinities the int limits.
    static constexpr kelWholeRange anyInt() { return kelWholeRange(INT_MIN, INT_MAX); }

    // What NaN (and a text that is no number) stands for.
    constexpr kelWholeRange whenNotANumber(int value) const
    {
        kelWholeRange r = *this;
        r.notANumber_ = value;
        return r;
    }
    // What either infinity stands for.
    constexpr kelWholeRange whenInfinite(int value) const { return whenInfinite(value, value); }
    constexpr kelWholeRange whenInfinite(int negative, int positive) const
    {
        kelWholeRange r = *this;
        r.negativeInfinity_ = negative;
        r.positiveInfinity_ = positive;
        return r;
    }
    // NaN and both infinities stand for the same value (a fallback).
    constexpr kelWholeRange otherwise(int value) const { return whenNotANumber(value).whenInfinite(value); }

    constexpr int low() const { return low_; }
    constexpr int high() const { return high_; }

    int of(double value) const;
    int of(const QByteArray& text) const;
    // As `of`; a finite value outside the range is said in the log: "<what>:
    // <value> is more than <high> (or less than <low>); <bound> is used".
    int cut(double value, const char* what) const;
    int cut(const QByteArray& text, const char* what) const;

private:
    static constexpr int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

    int low_;
    int high_;
    int notANumber_;
    int negativeInfinity_;
    int positiveInfinity_;
};
