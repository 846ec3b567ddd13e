// The global mouse mode: one process-wide text that says what a press on a
// view means ("select", "pencil", "trash", "tree", "copyprint", ...). Its form
// is a mode name, optionally followed by ":" and an argument.
//
// Setting it records the old and new texts as the data holders
// "previous_mousemode" and "MouseMode"; it broadcasts nothing (the action that
// changes the mode broadcasts "MouseModeChanged"). Each setting counts one
// revision: a view that keeps what it derived from the mode (a tool object)
// knows by the count that the mode was set again, without reading the text
// on every mouse event. Main thread only.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

namespace kelTools {

kelString getFullMouseMode();
// The text before the first ":" (the whole text without one).
kelString getMouseMode();
kelString getMouseModeArgument();
void setMouseMode(const kelString& mode);
unsigned getMouseModeRevision();
// The mouse pointer in global screen coordinates.
kelPosition getCursorPosition();

} // namespace kelTools
