// HtmlPages: how a page name from an interface file, a scene or an action
// becomes an address: symbolic tags ("$intro$"), the ".html" default,
// module files found in the download labs folder before the base labs
// folder, web addresses and file addresses.
//
// The tag table is the lab's: the lab session owns it, so it goes with the
// lab, and a module's load fills it anew (loadTagFilenameMap). It is the
// program's one table of page tags; a process-wide table that nothing
// cleared served only while a process ran a single lab. A module file whose folded path leaves the labs
// folder it was looked up in counts as missing, so a page name can never
// reach a file outside the labs folders.
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <map>

namespace nuvelo {

namespace HtmlPages {

// What a page name resolves to.
struct Resolved
{
    kelString address;   // "" when a module file was not found
    bool refresh = false; // "REFRESH_CURRENT_PAGE": reload what is shown
    bool web = false;     // a web address (shown without the bridge)
    kelString lookedFor;  // without an address: the module file looked for last
};

// Resolves page (with module and folder, as loadPage takes them). A missing
// symbolic tag raises the alert and keeps the name as written.
Resolved resolve(const kelString& page, const kelString& module, const kelString& folder);

// Folds every "dir/../" out of the path (a/b/../c.html is a/c.html); a
// "../" with nothing to fold before it is kept.
kelString foldParentFolders(const kelString& path);

// Empties the tag table when clear is set, then reads
// moduleFolder + "/tag-filename_map.xml" when it exists.
void loadTagFilenameMap(bool clear, const kelString& moduleFolder);
void clearTagFilenameMap();
const std::map<kelString, kelString>& tagTable();

} // namespace HtmlPages

} // namespace nuvelo
