// Where the program's file dialogs open: a folder the user can write, so
// that a save typed into a dialog without browsing lands somewhere it can be
// written. An installation's own folder is kept read-only by schools; a
// dialog that opened there would take a name and write nothing.
//
// The choice, in order: the folder of the last file (or the last folder)
// that a dialog answered, while it still is a folder the user can write; the
// user's documents folder (QStandardPaths::DocumentsLocation) when it exists
// and can be written; the home folder. The installation is never chosen,
// even where it can be written: neither its base folder itself nor anything
// below its content and program folders (the application names them at
// start-up). Writability is probed by writing a temporary file there, as a
// save would.
//
// Main thread only (the dialogs run there); the last folder lives for the
// process.
#pragma once

#include "toolkit/text/kelstring.h"

class QPrinter;

namespace kelTools {

// The folder a file dialog opens in (see above).
kelString dialogStartFolder();
// That folder followed by "/" and the name a save dialog offers ("" gives
// the folder alone).
kelString dialogStartPath(const kelString& fileName);

// Remembers where a dialog was answered: the folder of the chosen file, or
// the chosen folder itself. An empty answer changes nothing.
void rememberDialogAnswer(const kelString& path, bool isFolder);
// Forgets the remembered folder (a new lab session, the tests).
void forgetDialogAnswer();

// Before a print dialog: a printer that prints to a file (no printer is
// installed) offers a file in the start folder, named after the document.
// After it was accepted: remembers the folder of the file printed to.
void offerPrintFile(QPrinter& printer, const kelString& documentName);
void rememberPrintFile(const QPrinter& printer);

// The installation dialogs never open in: its base folder, and the folders
// inside it below which they never open either (an empty base: none).
void setInstallationFolders(const kelString& base, const kelStringVector& inside);

} // namespace kelTools
