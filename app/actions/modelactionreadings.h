// How the model actions read their parameter texts: numbers, indexes and the
// four yes/no readings. Each parameter keeps the one reading its action was
// published with, so labs written for one behave the same everywhere.
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {
namespace modelaction {

// A decimal number; an empty or non-numeric text reads 0.
inline double number(const kelString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

// The integer part of the number, the fraction dropped toward zero.
inline int index(const kelString& text)
{
    return int(number(text));
}

// An insertion index: empty means -1, which appends.
inline int insertionIndex(const kelString& text)
{
    return text.isEmpty() ? -1 : index(text);
}

// True when the first character is t, T, y or Y; emptyValue for "".
inline bool yesLetter(const kelString& text, bool emptyValue)
{
    if (text.isEmpty())
        return emptyValue;
    const char c = text.charAt(0);
    return c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

// True when the lower-cased text is "true".
inline bool trueText(const kelString& text)
{
    return text.toLower() == "true";
}

// True when the lower-cased text begins with "t".
inline bool tLetter(const kelString& text)
{
    return !text.isEmpty() && text.toLower().charAt(0) == 't';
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
