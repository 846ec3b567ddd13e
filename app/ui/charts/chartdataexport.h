// The "exportdata" action's work: the data of a table (in the asked format)
// or of a chart series (as data text) goes to the clipboard or to a file.
//
// The target is "CLIPBOARD" (or empty), "CHOOSE_FILE" (a save dialog the
// user answers) or a path, which is written only when it lies inside the
// user's download folder: the action comes from pages, which must not
// overwrite files elsewhere. The save dialog opens where every file dialog
// opens (kelTools::dialogStartFolder), which follows the last file written
// here as well as the last dialog answered.
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {

namespace ChartDataExport {

// The view is found by tableId, else by chartId; 0 on success, 1 when there
// is no view, the path is refused or the file cannot be written.
int exportData(const kelString& tableId, const kelString& chartId, const kelString& format,
               const kelString& saveFile, const kelString& seriesName);

// The folder the save dialog opens on, and the one it should open on next.
kelString exportFolder();
void setExportFolder(const kelString& folder);

} // namespace ChartDataExport

} // namespace nuvelo
