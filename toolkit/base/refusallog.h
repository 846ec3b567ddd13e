// RefusalLog: the one log line of a refusal, bounded.
//
// What content is refused (an action, a path, a setting, an event) is said
// in one line on qWarning, the log of the whole program (standard error;
// standard output carries the command-line tools' answers). The same line
// is written at most kFullLines times in full; after that its repeats are
// counted and a count is written at each power of ten, so content asking in
// a loop cannot flood the log. The counts are kept for a bounded number of
// lines and start again past it.
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {

namespace RefusalLog {

constexpr int kFullLines = 10;

void write(const kelString& line);

} // namespace RefusalLog

} // namespace nuvelo
