// kelNotesArchive: writes all pages of a tab view into one notes archive
// (".kelnote", a zip) and rebuilds them from one.
//
// The archive holds "tabs.xml" (root "TabViews": "ActiveTab", then each
// page's saved element with its tab label in the attribute "tabLabel") and
// an "images" folder of JPEG files named by image name. Pages save with the
// images folder as their folder, so a view that shows an image of its own
// writes it there and refers to it by name. Loaded images go to the tab
// view's graphics tool under their names before the pages are rebuilt.
//
// Both directions work in a fresh temporary folder that is removed again,
// never in a folder beside the archive. An archive is replaced only once the
// new one is complete, so a failed save keeps the earlier one. Loading reads
// only "tabs.xml" and "images/*.jpg", refuses an archive that cannot be read
// or holds an entry that would land outside the work folder, and touches the
// tab view's pages only after everything was read.
//
// Stateless; main thread only (it builds widgets).
#pragma once

#include "toolkit/text/kelstring.h"

class kelTabView;

namespace kelNotesArchive {

// False when nothing was written; then `reason`, when given, says why.
bool save(kelTabView& view, const kelString& fileName, kelString* reason = nullptr);
bool load(kelTabView& view, const kelString& fileName);

} // namespace kelNotesArchive
