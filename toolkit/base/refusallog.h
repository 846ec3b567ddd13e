// RefusalLog: the one log line of a refusal, bounded.
//
// What content is refused (an action, a path, a setting, an event) is said
// in one line through the bounded log of refusals (toolkit/base/boundedlog.h):
// the same line in full at most kFullLines times, then its repeats counted,
// so content asking in a loop cannot flood the log. A failure that is no
// refusal goes to logActionFailure instead, with counts of its own.
//
// Main thread only.
#pragma once

#include "toolkit/base/boundedlog.h"
#include "toolkit/text/kelstring.h"

namespace nuvelo {

namespace RefusalLog {

constexpr int kFullLines = int(BoundedLog::kFullLines);

void write(const kelString& line);

} // namespace RefusalLog

} // namespace nuvelo
