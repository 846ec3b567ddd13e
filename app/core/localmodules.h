// The local copies of lab modules: the ones that ship under the base
// folder's "labs" and the ones downloaded into the download folder's "labs".
// A copy counts when its "version.xml" has a non-empty root text.
//
// Module names reach this from actions and lab content, so they are checked
// first: only [A-Za-z0-9_.-], never "." or "..", so a name is one folder and
// nothing else.
//
// Until module updates exist, an update finds nothing newer than the copy
// that ships under the base folder, and answers with that copy's folder (an
// error when there is none); the answer arrives, as an update's would, from
// the event loop.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

namespace nuvelo {

bool isValidModuleName(const kelString& name);

// Looks for the module in the download folder's labs (downloadFolder set) or
// the base folder's labs; *folder is the folder looked at, *version its
// version text. False when the name is refused or no version was found.
bool findLocalModuleVersion(const kelString& name, kelString* version, bool downloadFolder,
                            kelString* folder);

// Brings a module up to date and then calls done (module folder, error
// text, empty on success) once, from the event loop. allowLocalCopy: the
// shipped copy may seed the module's folder.
void updateModule(const kelString& name, bool allowLocalCopy,
                  std::function<void(const kelString&, const kelString&)> done);

} // namespace nuvelo
