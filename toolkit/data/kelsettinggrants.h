// kelSettingGrants: which settings and properties outside content may set.
//
// A page or a downloaded module gets the settings a lab's pages need and
// nothing else: one table names each of them (an exact name, or a prefix
// where it ends with "."), with the reason written beside the row. A name the
// table does not grant is refused, whatever it is, however the text
// travelled: the configuration store's own writes (kelProperty's) ask here
// whenever outside text takes part, so every door (the setting and property
// actions, the page bridge's settings service, any door added later) meets
// the same rule. The program's own content, the command line and the user
// are not asked here (their limits are the security keys').
//
// A downloaded module's interface (its "kelProperties" and its views' own)
// sets properties as its lab loads, through the same table: it may set what
// outside content may set, and the rows granted to a module's interface
// alone, the properties that say how that lab is built and shown. Every other
// name is refused with one line naming the property and where it stood, so a
// module cannot switch the program's storage, logs, window or time-outs off
// by loading. Installed labs are not asked here.
//
// Some settings name a folder: "academic.year" is part of the user's folder
// name, "startup.lab" a folder of the labs. Whoever sets them, they take only
// a plain name (isPlainFolderName), checked where they are written and again
// where they are read, so a bad value already in the user's settings file
// moves no folder.
//
// Refusal lines go to the bounded refusal log (toolkit/base/refusallog.h).
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

namespace kelSettingGrants {

// Who a row grants the name to. Outside: a page or a downloaded module, at
// any time (the setting and property actions, the page bridge's settings
// service, a module's interface). ModuleInterface: only a downloaded
// module's interface, as its lab loads.
enum class Setter { Outside, ModuleInterface };

struct Grant
{
    const char* name; // a prefix where it ends with "."
    Setter setter;
    const char* reason;
};

// Every row, in the table's order.
const std::vector<Grant>& grants();

// Whether outside content may set the setting or property of that name.
bool grantsOutside(const kelString& name);
// True (after one logged line naming the setting) when outside content may
// not set it.
bool refusesOutside(const kelString& name);

// Whether a downloaded module's interface may set the property of that name.
bool grantsModuleInterface(const kelString& name);
// True (after one logged line naming the property and `where`, e.g. "the
// interface file <path>") when a downloaded module's interface may not set it.
bool refusesModuleInterface(const kelString& name, const kelString& where);

// Whether the setting's value names a folder.
bool namesFolder(const kelString& name);
// Whether the value may stand for the setting: anything for a setting that
// names no folder; for one that does, "" or one plain name.
bool isPlainFolderName(const kelString& value);
// True (after one logged line naming the setting and where it came from)
// when the setting names a folder and the value is no plain name.
bool refusesFolderValue(const kelString& name, const kelString& value, const kelString& where);
// The value of a setting that names a folder, as readers build folders from
// it. One that is no plain name is refused with that line (naming the
// user's settings file or the installation's properties); a refused stored
// setting gives way to the installation's property when that is a plain
// name, else the answer is "".
kelString folderName(const kelString& name);

} // namespace kelSettingGrants
