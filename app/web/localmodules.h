// The local copies of lab modules: the ones that ship under the base
// folder's "labs" and the ones downloaded into the download folder's "labs".
// A copy counts when its "version.xml" has a non-empty root text.
//
// Module names reach this from actions and lab content, so they are checked
// first: only [A-Za-z0-9_.-], never "." or "..", so a name is one folder and
// nothing else.
//
// A module's version is the root text of its "version.xml": empty when the
// file is missing, "0.0.0" when it cannot be read or is not three groups of
// digits. Updates (updateModule) go through the module updater, which
// compares the working copy with the update manifest; a version whose parts
// an int does not hold is refused before any comparison.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

namespace nuvelo {

bool isValidModuleName(const kelString& name);
// An experiment is one child folder of its module: no "/", "\\" or "..".
// "" stands for the module's first experiment.
bool isValidExperimentName(const kelString& name);

// Looks for the module in the download folder's labs (downloadFolder set) or
// the base folder's labs; *folder is the folder looked at, *version its
// version (readModuleVersion). False when the name is refused or the folder
// has no version file. An empty name means the current module.
bool findLocalModuleVersion(const kelString& name, kelString* version, bool downloadFolder,
                            kelString* folder);

kelString readModuleVersion(const kelString& folder);

// Why the folder is no module copy (findLocalModuleVersion found none), in
// an author's words: the folder or its version file does not exist.
kelString missingModuleReason(const kelString& folder);
// Three groups of decimal digits separated by dots, nothing else.
bool isThreePartVersion(const kelString& text);
// True when every part is a whole number an int holds (at most 2147483647):
// versions from files and manifests are refused beyond it, never compared.
bool isVersionInRange(const kelString& text);
// The message for a version beyond that range, naming where it was read.
kelString versionOutOfRangeMessage(const kelString& source, const kelString& version);
// 1 when a is newer, 2 when equal, 3 when b is newer, 4 when both are empty.
// Parts are compared as whole numbers, a missing part counting as 0; a part
// that is no whole number an int holds raises kelStringParseException.
int compareVersions(const kelString& a, const kelString& b);

// Brings a module up to date and then calls done (module folder, error
// text, empty on success) once, from the event loop. allowLocalCopy: the
// shipped copy may seed the module's folder.
void updateModule(const kelString& name, bool allowLocalCopy,
                  std::function<void(const kelString&, const kelString&)> done);

} // namespace nuvelo
