// KnownText and TextReading: what a text handed out by a parameter or an
// input means (a number, a comparison, a mode), worked out once per text
// instead of every time a rule asks for it for another individual.
//
// A text is recognised by its identity first: a parameter hands out the
// same shared text until it is written, and a write gives it a new one, so
// asking again with the same text compares nothing. A text with other
// storage is compared once; when it is equal it is kept in place of the old
// one, so that the next question with it compares nothing either. The kept
// copy holds the text's storage, which can therefore be neither freed and
// reused nor changed in place while it is known.
//
// One per use; used on the thread that steps the model.
#pragma once

#include "toolkit/text/kelstring.h"

namespace Vantor {

// Whether two texts share their storage (one is a copy of the other), so
// that they are equal without comparing a character.
inline bool sameStorage(const kelString& a, const kelString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

class KnownText
{
public:
    // Whether text is the text known last. Either way text is known from
    // now on.
    bool recognises(const kelString& text)
    {
        if (mKnown && sameStorage(text, mText))
            return true;
        const bool same = mKnown && text == mText;
        mText = text;
        mKnown = true;
        return same;
    }

private:
    kelString mText;
    bool mKnown = false;
};

// Whether two texts are equal, without comparing their characters when they
// share their storage (a text copied from the other one).
inline bool sameText(const kelString& a, const kelString& b)
{
    return sameStorage(a, b) || a == b;
}

// The number a text holds, as the text's own conversion reads it (0 for a
// text that holds none): the reader of a TextReading<float>.
inline float numberInText(const kelString& text)
{
    return text.toFloat();
}

template <typename T>
class TextReading
{
public:
    using Read = T (*)(const kelString& text);

    explicit TextReading(Read read) : mRead(read) {}

    // What read makes of the text; read runs again only for a text that
    // differs from the one read last.
    const T& of(const kelString& text)
    {
        if (!mText.recognises(text))
            mValue = mRead(text);
        return mValue;
    }

private:
    Read mRead;
    KnownText mText;
    T mValue{};
};

} // namespace Vantor
