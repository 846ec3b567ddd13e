// The printable pages: five Saxon runs over the module's linked content map.
#include "tests/tools/authoringfolder.h"

#include "tools/authoring/preparechapter.h"

#include <QRegularExpression>
#include <QSignalSpy>

namespace {

// Runs the printable_instrux command as a user would and checks its exit code, its output and the
// files it leaves. The three link pages are compared whole, so a difference beyond the link type
// fails the test.
TEST(PrintableInstrux, WritesFivePagesTheLinkPagesDifferingInTheirLinkType)
{
    AuthoringFolder folder;
    const QString xslt = folder.makeXsltFolder();
    folder.write("lab/linked_content_map.xml", "<LinkedContent/>\n");
    const ToolOutcome run = folder.run({"printable_instrux", "-module", folder.file("lab"), "-xslt", xslt});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    // Five of the six names are output: four pages and the snapshot script. The sixth,
    // linked_content_map.xml, is the input, which has to survive the run.
    EXPECT_EQ(folder.files("lab"),
              QStringList({"instructions/print_chapter.html", "instructions/print_extensions.html",
                           "instructions/print_glossary.html", "instructions/print_hints.html",
                           "linked_content_map.xml", "save_media_snapshots_script.xml"}));
    const QByteArray modulePath = "<Param name=\"modulepath\" value=\"" + folder.file("lab").toUtf8() + "\"/>";
    EXPECT_TRUE(folder.read("lab/instructions/print_chapter.html").contains(modulePath));
    const QByteArray glossary = folder.read("lab/instructions/print_glossary.html");
    EXPECT_TRUE(glossary.contains("<Param name=\"linktype\" value=\"DEFINITION\"/>")) << glossary.toStdString();
    // Not const, because QByteArray::replace edits in place. With value="POPUP" turned into
    // value="DEFINITION", the page must equal the glossary byte for byte, and the hints page
    // likewise after its HINT is replaced.
    QByteArray extensions = folder.read("lab/instructions/print_extensions.html");
    QByteArray hints = folder.read("lab/instructions/print_hints.html");
    EXPECT_EQ(extensions.replace("POPUP", "DEFINITION"), glossary);
    EXPECT_EQ(hints.replace("HINT", "DEFINITION"), glossary);
    EXPECT_TRUE(run.out.endsWith("\n\nPrintable instructions processing finished.\n\n"));
}

// Drives PrepareChapter directly instead of through the command line, so that its signals can be
// counted. The stylesheet named to makeXsltFolder is the one whose command fails.
TEST(PrintableInstrux, FailingFirstCommandLeavesTheRestUnwritten)
{
    AuthoringFolder folder;
    const QString xslt = folder.makeXsltFolder({"printed_instructionsHTML.xsl"});
    folder.write("lab/linked_content_map.xml", "<LinkedContent/>\n");
    nuvelo::PrepareChapter chapter(kelString(), kelString::fromQString(folder.file("lab")),
                                   kelString::fromQString(xslt), kelString());
    // Both spies are connected before the run starts. The counts are read right after the call
    // without an event loop, so the signals must have arrived by the time it returns.
    QSignalSpy finished(&chapter, &nuvelo::PrepareChapter::processingFinished);
    QSignalSpy updates(&chapter, &nuvelo::PrepareChapter::processingUpdate);
    EXPECT_FALSE(chapter.makePrintableInstrux());
    // An ASSERT, since at(0) below would read past the end of an empty list.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    // The command's message, then the failed end.
    ASSERT_EQ(updates.count(), 2);
    EXPECT_EQ(updates.at(1).at(0).toString(), "Printable instructions processing failed.");
    // The input map alone remains: the failed command leaves no partial page, and the later
    // commands write nothing.
    EXPECT_EQ(folder.files("lab"), QStringList({"linked_content_map.xml"}));
}

TEST(PrintableInstrux, AFailedCommandEndsItsLineBeforeTheUsage)
{
    AuthoringFolder folder;
    const QString xslt = folder.makeXsltFolder({"printed_instructionsHTML.xsl"});
    folder.write("lab/linked_content_map.xml", "<LinkedContent/>\n");
    const ToolOutcome run = folder.run({"printable_instrux", "-module", folder.file("lab"), "-xslt", xslt});
    EXPECT_EQ(run.exitCode, 1);
    const QString usage =
        "Usage: path_to_Quorridge printable_instrux -module <path_to_module> -xslt <path_to_xslt_dir>\n";
    // The [^\n]* parts keep the error message on one line, and escape() makes the usage text match
    // literally. The message's own newline comes before the two that open the closing text, so two
    // blank lines separate them. The final $ ties the usage to the end of the output.
    const QRegularExpression ending("Error or timeout for process: [^\n]*/printed_instructionsHTML\\.xsl[^\n]*\n" +
                                    QRegularExpression::escape("\n\nPrintable instructions processing failed.\n\n" + usage) +
                                    "$");
    EXPECT_TRUE(run.out.contains(ending)) << run.out.toStdString();
}

// Every exit path tells a waiting caller that the run ended, the early ones too.
TEST(PrepareChapter, MissingChapterDescriptionEmitsFinishedFalse)
{
    AuthoringFolder folder;
    // The module has a page but no instructions_source/chapter.xml, which is the file
    // processContent needs to open.
    folder.write("lab/instructions/page.html", "<html/>\n");
    nuvelo::PrepareChapter chapter(kelString(), kelString::fromQString(folder.file("lab")), "xslt", kelString());
    QSignalSpy finished(&chapter, &nuvelo::PrepareChapter::processingFinished);
    QSignalSpy updates(&chapter, &nuvelo::PrepareChapter::processingUpdate);
    EXPECT_FALSE(chapter.processContent());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_EQ(updates.count(), 2);
    EXPECT_EQ(updates.at(1).at(0).toString(), "Unable to open " + folder.file("lab/instructions_source/chapter.xml") +
                                                  " for parsing.  Chapter processing aborted.\n");
    EXPECT_EQ(folder.files("lab"), QStringList({"instructions/page.html"}));
}

} // namespace
