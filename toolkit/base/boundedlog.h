// BoundedLog: lines to qWarning, the log of the whole program (standard
// error; standard output carries the command-line tools' answers), that a
// page or a lab may cause in a loop. The same line is written at most
// kFullLines times in full; after that its repeats are counted and a count
// is written at each power of ten ("<line> (<counted> 1000 times; repeats
// are counted)"), so a loop cannot flood the log. Past a bound on distinct
// lines the counts start again rather than grow without end.
//
// One log per kind of line, each with its own counts: the refusals
// (toolkit/base/refusallog.h: what content was refused) and the failures of
// actions that are not refusals (logActionFailure: a missing log to work on,
// a combo already running, an unknown mode). Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <map>

namespace nuvelo {

class BoundedLog
{
public:
    // counted: the word before a repeat count ("refused", "written").
    explicit BoundedLog(const char* counted) : counted_(counted) {}

    void write(const kelString& text);

    static constexpr long kFullLines = 10;
    static constexpr size_t kDistinctLines = 4096;

private:
    const char* counted_;
    std::map<kelString, long> counts_;
};

// Logs one line for an action that was not carried out for a reason other
// than a refusal, within the repeat bound above.
void logActionFailure(const kelString& text);

} // namespace nuvelo
