/*
 * Picks the folder that file and print dialogs open in. The last answer and the installation's
 * folders sit in one shared record, and dialogStartFolder tests its candidates afresh at each
 * call, so a remembered folder that has vanished or become read-only is passed over. The
 * installation is kept out only once setInstallationFolders has named it, so that call belongs
 * before the first dialog.
 */
#include "toolkit/views/keldialogfolder.h"

#include "toolkit/io/kelfileutils.h"

#include <QPrinter>
#include <QStandardPaths>

namespace kelTools {

namespace {

struct DialogFolders {
    kelString last;
    kelString base;
    kelStringVector inside;
};

DialogFolders& folders()
{
    static DialogFolders slot;
    return slot;
}

bool usable(const kelString& folder)
{
    if (folder.isEmpty() || !kelFileUtils::isFolder(folder))
        return false;
    const DialogFolders& installation = folders();
    // Each path lies in the other only when both are the same folder. With the base /opt/lab, the
    // folder /opt/lab/docs passes this test and is left to the list below.
    if (!installation.base.isEmpty() && kelFileUtils::isPathInFolder(installation.base, folder) &&
        kelFileUtils::isPathInFolder(folder, installation.base))
        return false;
    for (const kelString& avoided : installation.inside) {
        if (!avoided.isEmpty() && kelFileUtils::isPathInFolder(folder, avoided))
            return false;
    }
    // The probe comes last because it writes a file, which must not happen in a folder the tests
    // above rule out.
    return kelFileUtils::isFolderWritable(folder);
}

} // namespace

kelString dialogStartFolder()
{
    const kelString documents =
        kelString::fromQString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    for (const kelString& folder : {folders().last, documents}) {
        if (usable(folder))
            return folder;
    }
    // The last resort is returned without being tested.
    return kelFileUtils::homePath();
}

kelString dialogStartPath(const kelString& fileName)
{
    const kelString folder = dialogStartFolder();
    return fileName.isEmpty() ? folder : folder + "/" + fileName;
}

void rememberDialogAnswer(const kelString& path, bool isFolder)
{
    if (path.isEmpty())
        return;
    folders().last = isFolder ? path : path.beforeLastChar('/', false);
}

void offerPrintFile(QPrinter& printer, const kelString& documentName)
{
    // A printer on the system keeps its own choice; the print dialog's file
    // entry would otherwise offer the working folder, often the installation.
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return;
    printer.setOutputFileName(dialogStartPath(documentName + ".pdf").toQString());
}

void rememberPrintFile(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        rememberDialogAnswer(kelString::fromQString(printer.outputFileName()), false);
}

void forgetDialogAnswer()
{
    folders().last = kelString();
}

void setInstallationFolders(const kelString& base, const kelStringVector& inside)
{
    folders().base = base;
    // Without a base the list is dropped too, so neither installation test in usable can refuse a
    // folder.
    folders().inside = base.isEmpty() ? kelStringVector() : inside;
}

} // namespace kelTools
