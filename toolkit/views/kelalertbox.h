// The graphical form of kelTools::alert: a modal box with one OK
// button, centred on the primary screen and wholly inside its available
// geometry however long the message (kelonscreen.h).
//
// guiAlert is the handler the launcher installs (kelTools::setAlertHandler)
// when it starts the graphical application; it also prints the alert in the
// console form, so what a user was told stays on record. In accessible mode
// the message is read out through the accessible prompts (kelprompts.h)
// instead of a box. Outside GUI mode, or without a widget application, it
// falls back to the console form. Widgets live on the main thread only: an
// alert raised on another thread (a model step on the thread pool) is posted
// to the main thread, where the box is built, and the raising thread goes on
// at once. It does not wait for the box, since the main thread may itself be
// waiting for that worker to finish. An alert raised inside a paint is posted
// the same way: a modal box would end the paint's painter under it.
//
// The texts are shown as given: values read from content are expanded once
// where they are read, and expanding them again here would let stored text
// run macros.
#pragma once

#include "toolkit/text/kelstring.h"

namespace kelTools {

void guiAlert(const kelString& title, const kelString& message);

// The alert on the main thread: read out through the accessible prompts
// while accessible mode is on (the title is not used), else the box.
void presentAlert(const kelString& title, const kelString& message);

// Builds and runs the box; main thread only. A splash screen on show is
// hidden and deleted first. An empty message shows the
// title as the message under an empty title.
void showAlertBox(const kelString& title, const kelString& message);

} // namespace kelTools
