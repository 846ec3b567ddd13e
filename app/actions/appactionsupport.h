// Small readings shared by the handler files of the application performer:
// whole numbers and performing a follow-up action with the
// origin of the action that asked for it. Main thread only.
#pragma once

#include "app/core/action.h"
#include "toolkit/text/kelstring.h"

namespace nuvelo {

// A number text truncated toward zero; `fallback` for a text that is none.
int truncatedNumber(const kelString& text, int fallback);
// Performs the text through the action manager with the origin of `from`;
// 1 without a manager.
int performFollowUp(const kelString& text, const Action& from);

} // namespace nuvelo
