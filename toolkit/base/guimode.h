// The process-wide flag that says whether the graphical application runs.
//
// The launcher sets it when it builds the graphical application object; the
// command-line tools leave it off. Code below the application asks it to
// choose between a dialog and an immediate answer (prompts), and the action
// manager asks it whether the HTML and interface actions exist at all.
#pragma once

namespace kelTools {

bool isGuiMode();
void setGuiMode(bool on);

} // namespace kelTools
