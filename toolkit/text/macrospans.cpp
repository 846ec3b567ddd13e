/*
 * Finds the "$$_" ... "_$$" macros in a text and searches for tokens outside them. The spans come
 * out in text order without overlap, which the binary search in overlapsMacro relies on.
 */
#include "toolkit/text/macrospans.h"

#include <algorithm>

namespace {
const QByteArray kOpen("$$_");
const QByteArray kClose("_$$");

bool startsAt(const kelString& text, int at, const QByteArray& marker)
{
    return text.size() - at >= marker.size() && std::equal(marker.begin(), marker.end(), text.begin() + at);
}
} // namespace

// Nested macros give one outer span: "a$$_b$$_c_$$d_$$" yields {1, 16}, the end being one past the
// last byte. A macro whose depth never returns to 0 yields none.
std::vector<kelTools::MacroSpan> kelTools::findMacroSpans(const kelString& text)
{
    std::vector<MacroSpan> spans;
    int depth = 0;
    int begin = 0;
    int i = 0;
    while (i < text.size()) {
        if (startsAt(text, i, kOpen)) {
            if (depth == 0)
                begin = i;
            ++depth;
            i += kOpen.size();
        } else if (depth > 0 && startsAt(text, i, kClose)) {
            --depth;
            i += kClose.size();
            if (depth == 0)
                spans.push_back({begin, i});
        } else {
            ++i;
        }
    }
    return spans;
}

bool kelTools::overlapsMacro(const std::vector<MacroSpan>& spans, int begin, int end)
{
    // The first span that ends after begin is the only one that can overlap.
    auto it = std::upper_bound(spans.begin(), spans.end(), begin,
                               [](int at, const MacroSpan& s) { return at < s.end; });
    return it != spans.end() && it->begin < end;
}

int kelTools::indexOutsideMacros(const kelString& text, const kelString& token,
                                 const std::vector<MacroSpan>& spans, int from)
{
    if (token.isEmpty())
        return -1;
    int at = text.QByteArray::indexOf(token, from);
    while (at >= 0) {
        if (!overlapsMacro(spans, at, at + token.size()))
            return at;
        // Moves on by one byte, not by the token's length, so a match overlapping the rejected one
        // is still found.
        at = text.QByteArray::indexOf(token, at + 1);
    }
    return -1;
}
