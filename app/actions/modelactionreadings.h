// How the model actions read their parameter texts: numbers, indexes and
// operation words. Yes/no texts go through kelString::toBool with the reading
// each parameter was published with.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/text/kelwholenumber.h"
#include "toolkit/text/numberformat.h"

#include <cmath>

namespace nuvelo {
namespace modelaction {

// A decimal number; an empty, non-numeric or non-finite text reads 0. The
// one reading of a number that model and interface actions share.
inline double number(const kelString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// An action's whole numbers (indexes, steps, coordinates) are held within
// plus or minus a billion, so that a handler's "- 1" or a sum of two stays
// defined.
constexpr kelWholeRange kWholeRange(-1000000000, 1000000000);

// The integer part of the number, the fraction dropped toward zero, within
// kWholeRange.
inline int index(const kelString& text)
{
    return kWholeRange.of(number(text));
}

// A count of figures for kelTools::formatSignificant ("sigfigs",
// "loopsigfigs"), within kelTools::kFiguresRange; `fallback` for an empty or
// non-numeric text. A count cut to the range is said in the log, named by
// `what`.
inline int figures(const kelString& text, int fallback, const char* what)
{
    return kelTools::kFiguresRange.otherwise(fallback).cut(text, what);
}

// An insertion index: empty means -1, which appends.
inline int insertionIndex(const kelString& text)
{
    return text.isEmpty() ? -1 : index(text);
}

// The first letter of the lower-cased text, 0 for an empty one.
inline char firstLowerLetter(const kelString& text)
{
    return text.isEmpty() ? '\0' : text.toLower().charAt(0);
}

// A number changed by an operation word: "a..." adds, "m..." multiplies, any
// other word (or none) replaces. Worked in 32-bit floats.
inline float applyOperation(float current, float given, const kelString& operation)
{
    switch (firstLowerLetter(operation)) {
    case 'a':
        return current + given;
    case 'm':
        return current * given;
    default:
        return given;
    }
}

} // namespace modelaction
} // namespace nuvelo
