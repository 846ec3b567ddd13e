// The printable pages of PrepareChapter: five Saxon runs over the module's
// linked content map, with the catalog resolver, one after another. The first
// run that fails ends the whole run.
#include "tools/authoring/preparechapter.h"

#include "tools/authoring/javaprocess.h"
#include "tools/authoring/xslttransformer.h"

#include "toolkit/io/keloutputstream.h"

#include <QProcess>

namespace nuvelo {

// Builds all five argument lists without starting anything, so makePrintableInstrux can run and
// report them one by one. The order of the table is the order of the runs.
QVector<PrepareChapter::PrintCommand> PrepareChapter::printCommands() const
{
    // Paths in a row start with a slash because they are appended to the XSLT folder or the module
    // path. One sheet serves three rows, told apart only by the linktype in suffix.
    struct Row
    {
        const char* sheet;
        const char* output;
        const char* suffix; // parameters the pipeline writes itself
        const char* message;
    };
    static const Row kRows[] = {
        {"/printed_instructionsHTML.xsl", "/instructions/print_chapter.html", "",
         "Creating printable instructions in instructions folder..."},
        {"/printed_linkedcontentHTML.xsl", "/instructions/print_glossary.html", "linktype=\"DEFINITION\"",
         "Creating printable Glossary in instructions folder..."},
        {"/printed_linkedcontentHTML.xsl", "/instructions/print_extensions.html", "linktype=\"POPUP\"",
         "Creating printable Extensions in instructions folder..."},
        {"/printed_linkedcontentHTML.xsl", "/instructions/print_hints.html", "linktype=\"HINT\"",
         "Creating printable Hints in instructions folder..."},
        {"/save_media_snapshots_script.xsl", "/save_media_snapshots_script.xml", "",
         "Creating media snapshots module folder..."},
    };
    QVector<PrintCommand> commands;
    for (const Row& row : kRows) {
        // Only the suffix is split as a command line, which also strips its quotes:
        // linktype="HINT" becomes the single argument linktype=HINT, and an empty suffix adds
        // nothing. The module path is put in as one element, so spaces in it do not break it up.
        const QStringList parameters =
            QStringList{"modulepath=" + mModulePath.toQString()} + QProcess::splitCommand(QString(row.suffix));
        const QStringList arguments =
            XsltTransformer::resolverOptions(mXsltFolder)
            + XsltTransformer::saxonArguments(mModulePath + "/linked_content_map.xml", mXsltFolder + row.sheet,
                                              mModulePath + row.output, parameters);
        commands.push_back({row.message, XsltTransformer::withForwardSlashes(arguments)});
    }
    return commands;
}

bool PrepareChapter::makePrintableInstrux()
{
    for (const PrintCommand& command : printCommands()) {
        report(command.message, "\n", "\n\n");
        const QString text = JavaProcess::commandText(command.arguments);
        write(text + " ...\n");
        // Success goes on with the next command through continue. The break in the other cases
        // leaves only the switch, so both reach the failing finish below and the remaining pages
        // are not made.
        switch (JavaProcess::run(command.arguments, *mOutput)) {
        case JavaProcess::Outcome::Succeeded:
            continue;
        case JavaProcess::Outcome::NotStarted:
            write("Error: Unable to start process: " + text + "\n");
            break;
        case JavaProcess::Outcome::FailedOrTimedOut:
            write("Error or timeout for process: " + text + "\n");
            break;
        }
        return finish(false, "Printable instructions processing");
    }
    return finish(true, "Printable instructions processing");
}

} // namespace nuvelo
