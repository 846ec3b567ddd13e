// Where the data-holder macros ("$$_" name "_$$", nested or not) stand in a
// text.
//
// The eval-string evaluators look for their connectives and operators in the
// author's text only: a macro is an opaque operand whose value, once expanded,
// is data and never adds structure. These helpers find the macros without
// expanding them; the scan matches the one macro expansion makes ("$$_" is
// tested first at each position; a macro never closed is plain text).
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

namespace kelTools {

// One outermost macro: text positions [begin, end), markers included.
struct MacroSpan
{
    int begin;
    int end;
};

std::vector<MacroSpan> findMacroSpans(const kelString& text);

// Whether the positions [begin, end) share a byte with a span. The spans are
// those of findMacroSpans: in text order and apart, so this is a binary search.
bool overlapsMacro(const std::vector<MacroSpan>& spans, int begin, int end);

// The first index >= from where `token` starts and does not overlap a span;
// -1 when there is none.
int indexOutsideMacros(const kelString& text, const kelString& token,
                       const std::vector<MacroSpan>& spans, int from = 0);

} // namespace kelTools
