// ModuleArchive: puts a downloaded module's archive in place in a labs
// folder, for the updater and the page's module download alike.
//
// The archive is unpacked into a fresh temporary folder inside the labs
// folder (the same file system, so the module moves by renaming). It must
// hold exactly one entry at its top, the module's folder, with the file the
// caller requires; only that folder is moved into the labs, and an old
// module of that name is replaced only once the new one is complete.
// Anything else refuses the archive with a message, and nothing in the labs
// folder changes: no second folder is left behind or overwritten, and the
// old module stays as it was. The temporary folder always goes.
//
// Main thread only (the unzip reports into data holders).
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {

namespace ModuleArchive {

// What became of an archive: ok, or the kind of failure and its message.
enum class Result { Installed, NotUnpacked, Refused };

struct Outcome
{
    Result result = Result::NotUnpacked;
    kelString message; // "" once installed
};

// Whether labs/module is the folder the running lab is shown from (links
// followed). A page's download never installs there: the running lab is
// updated by the module updater alone, which loads a lab before it runs.
bool isRunningLab(const kelString& labs, const kelString& module);
// The refusal of a download into the running lab's folder.
kelString runningLabText(const kelString& labs, const kelString& module);

// Unpacks the archive and moves its folder `module` to labs/module.
// requiredFile ("" for none) must exist inside that folder.
Outcome install(const kelString& archive, const kelString& labs, const kelString& module,
                const kelString& requiredFile = kelString());

} // namespace ModuleArchive

} // namespace nuvelo
