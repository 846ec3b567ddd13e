/*
 * Fetches the data text of one table or chart series and delivers it to the clipboard or to a
 * file. exportData finds the view and builds the text before it looks at the target, so a missing
 * view ends the call with the clipboard and every file untouched. A dialog answer and an accepted
 * path then share one write, and a successful write sets the folder the next dialog starts from.
 */
#include "app/ui/charts/chartdataexport.h"

#include "app/ui/charts/chart.h"
#include "app/core/contentfolders.h"
#include "app/ui/charts/table.h"
#include "toolkit/base/alert.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/views/keldialogfolder.h"
#include "toolkit/views/kelprompts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtDebug>

namespace nuvelo {

namespace ChartDataExport {

namespace {

// A view of neither type yields the empty text, which exportData delivers like other data;
// seriesName matters to charts only, format to tables only.
kelString dataOf(kelViewable* viewable, const kelString& format, const kelString& seriesName)
{
    if (viewable->isType("TableType"))
        if (auto* table = dynamic_cast<Table*>(viewable))
            return table->getData(format);
    if (viewable->isType("ChartType"))
        if (auto* chart = dynamic_cast<Chart*>(viewable))
            return chart->getSeriesData(seriesName, kelString());
    return kelString();
}

} // namespace

kelString exportFolder()
{
    return kelTools::dialogStartFolder();
}

void setExportFolder(const kelString& folder)
{
    kelTools::rememberDialogAnswer(folder, true);
}

int exportData(const kelString& tableId, const kelString& chartId, const kelString& format,
               const kelString& saveFile, const kelString& seriesName)
{
    // A non-empty tableId that finds nothing does not fall back to chartId.
    kelViewable* viewable = kelViewable::findViewable(tableId.isEmpty() ? chartId : tableId);
    if (!viewable)
        return 1;
    const kelString text = dataOf(viewable, format, seriesName);
    if (saveFile.isEmpty() || saveFile == "CLIPBOARD") {
        QGuiApplication::clipboard()->setText(text.toQString());
        return 0;
    }
    kelString path;
    if (saveFile == "CHOOSE_FILE") {
        path = kelTools::promptFile(true, "Export file", exportFolder() + "/data." + format, "*", false,
                                    false);
    } else if (ContentFolders::liesIn(saveFile, ContentFolders::downloadFolder())) {
        path = saveFile;
    } else {
        qWarning("Refused to export data to %s: only the download folder takes exported files",
                 saveFile.constData());
        return 1;
    }
    kelString why;
    if (path.isEmpty() || !kelTextFile::writeTextFile(path, text, false, kelString(), kelString(), &why)) {
        // The file and the system's reason, so the user can choose another.
        kelTools::alert("Save Error", "Unable to save file: " + path + (why.isEmpty() ? kelString() : " (" + why + ")"));
        return 1;
    }
    // Reached only after a successful write, so a refused path or a failed save does not call it.
    setExportFolder(path.beforeLastChar('/', false));
    return 0;
}

} // namespace ChartDataExport

} // namespace nuvelo
