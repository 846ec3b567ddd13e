// QuitDecision: the one answer to "does the program quit?", shared by the
// main window's close button and the "quit" action. The close handler marks
// the quit accepted, performs "action=quit" and closes the window only when
// the answer is still yes; the action asks the lab ("AboutToQuit": a lab's
// listener cancels by setting the holder "CancelQuitEvent" to yes) and
// records the answer here. So a cancelled quit keeps the window and the
// program, and an accepted one ends both.
//
// Process-wide; main thread only.
#pragma once

namespace nuvelo {

namespace QuitDecision {

// Clears "CancelQuitEvent", broadcasts "AboutToQuit" on every model and
// records and returns whether the quit goes on.
bool ask();
// The last answer (yes before any question).
bool accepted();
void setAccepted(bool accepted);

} // namespace QuitDecision

} // namespace nuvelo
