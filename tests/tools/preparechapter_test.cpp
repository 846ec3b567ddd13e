// The chapter preparation through prepare_chapter, on three fixture modules
// (plain, workbook, scene-based) with a common folder beside them, and the
// real Saxon running the fixture sheets, which echo what they were given.
#include "tests/tools/authoringfolder.h"

#include <QUrl>

namespace {

// Runs the whole chapter preparation on fixture modules and checks the exit code, the output, the
// log and the resulting file tree. SetUp lays out a labs folder with the shared folders and an
// xslt folder; prepare() adds the module if needed, runs the command and lists the module's files.
// Tests that need a damaged or special module must create its folder before they call prepare(). A
// failing run prints this usage text at its end.
const QString kUsagePreparechapter =
    "Usage: path_to_Quorridge prepare_content -module <module_name> -xslt <path_to_xslt_dir> "
    "[-altcommon <path_to_alt_common>] [-useccombo]\n";

// The tree is listed right after the run, so the results of two runs on the same module can be
// compared later.
struct Prepared
{
    ToolOutcome outcome;
    QStringList tree;
};

// Holds the labs folder that a test works in. The tests pass module names, and the helpers turn
// them into paths under labs.
class PrepareChapterTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mBroken is read here, so a fixture that wants a failing sheet has to fill it before
        // SetUp runs.
        mXslt = mFolder.makeXsltFolder(mBroken);
        mFolder.copyFixture("modules/common", "labs/common");
        mFolder.copyFixture("modules/alt_common", "labs/alt_common");
        mFolder.copyFixture("modules/plinova_library", "labs/plinova_library");
    }

    // Copies the fixture only when the module folder is not there yet. A folder that a test has
    // prepared is therefore used as it stands, and a second call works on the output of the first.
    Prepared prepare(const QString& module, const QStringList& extra = {})
    {
        if (!QFileInfo::exists(mFolder.file("labs/" + module)))
            mFolder.copyFixture("modules/" + module, "labs/" + module);
        Prepared prepared;
        prepared.outcome = mFolder.run(QStringList{"prepare_chapter", "-mod", mFolder.file("labs/" + module),
                                                   "-xslt", mXslt}
                                       + extra);
        // Listed whatever the exit code, because the failure tests also check which files are
        // there.
        prepared.tree = mFolder.files("labs/" + module);
        return prepared;
    }

    // The expected files are kept one per line. Empty parts are skipped, or the newline at the end
    // of the data would add an empty name to the list and the comparison would fail.
    QStringList expectedTree(const QString& module)
    {
        return QString::fromUtf8(AuthoringFolder::readData("expected/" + module + "-tree.txt"))
            .split('\n', Qt::SkipEmptyParts);
    }

    QByteArray read(const QString& path) { return mFolder.read("labs/" + path); }

    AuthoringFolder mFolder;
    // Names of the sheets that makeXsltFolder is to make fail; empty unless a derived fixture
    // fills it.
    QStringList mBroken;
    QString mXslt;
};

TEST_F(PrepareChapterTool, PlainModuleCopiesTheSharedFilesOnly)
{
    // The alternative folder is given by its bare name, not by a path; it lies in labs beside the
    // common folder.
    const Prepared run = prepare("plain", {"-altcommon", "alt_common"});
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.out.toStdString();
    // Comparing the whole tree catches a file too many as well as a missing one.
    EXPECT_EQ(run.tree, expectedTree("plain"));
    EXPECT_TRUE(run.outcome.out.contains("Image Suite: none\n"));
    // The alternative common folder's files replace the common ones.
    EXPECT_EQ(read("plain/css/shared/buttons.css"), "alternative buttons\n");
    EXPECT_TRUE(run.outcome.out.endsWith("\n\nChapter content processing finished.\n\n"));
}

TEST_F(PrepareChapterTool, WorkbookModuleRunsItsSheets)
{
    const Prepared run = prepare("workbook");
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.out.toStdString();
    EXPECT_EQ(run.tree, expectedTree("workbook"));
    // MathJax is loaded by a page, so the library keeps it.
    EXPECT_TRUE(run.tree.contains("js/lib/MathJax/MathJax.js"));
    // The fixture sheet writes its parameters into this file, so XML text in a .json file is
    // expected here.
    const QByteArray json = read("workbook/json/modules-workbook.json");
    EXPECT_TRUE(json.contains("<Param name=\"keep-json-in-elements\" value=\"true\"/>")) << json.toStdString();
    EXPECT_TRUE(json.contains("<Param name=\"skip-root\" value=\"true\"/>"));
    EXPECT_TRUE(read("workbook/json/modules-workbook-questions.json").contains("skip-root"));
    const QString url = QUrl::fromLocalFile(mFolder.file("labs/workbook")).toString();
    EXPECT_TRUE(read("workbook/linked_content_map.xml")
                    .contains(("<Param name=\"modulepath\" value=\"" + url + "\"/>").toUtf8()));
}

TEST_F(PrepareChapterTool, SceneBasedModuleTwiceGivesTheSameTree)
{
    const Prepared first = prepare("scenes");
    ASSERT_EQ(first.outcome.exitCode, 0) << first.outcome.out.toStdString();
    EXPECT_EQ(first.tree, expectedTree("scenes"));
    // No page loads MathJax: the library is copied without it.
    EXPECT_FALSE(first.tree.contains("js/lib/MathJax/MathJax.js"));
    // Definitions are split from the module; hints come from the series' library.
    EXPECT_TRUE(first.tree.contains("Definitions/def1.html"));
    EXPECT_TRUE(first.tree.contains("Hints/hint1.html"));
    EXPECT_FALSE(first.tree.contains("Hints/notes.txt"));
    // The count is that of the sections: pond and meadow share Section_1 and forest is in
    // Section_2, which gives 2 for three scenes.
    EXPECT_TRUE(read("scenes/chapter_headings.xml").contains("<Param name=\"sectioncount\" value=\"2\"/>"));
    EXPECT_TRUE(read("scenes/html/tocMenu.html").contains("<Param name=\"modulename\" value=\"scenes\"/>"));
    EXPECT_TRUE(read("scenes/html/hintLinks.html").contains("<Param name=\"LinkType\" value=\"HINT\"/>"));
    EXPECT_EQ(read("scenes/scene_list.xml"),
              "<SceneList>\n\t<Scene>\n\t\t<Id>pond</Id>\n\t\t<Experiment>Section_1</Experiment>\n\t</Scene>\n"
              "\t<Scene>\n\t\t<Id>meadow</Id>\n\t\t<Experiment>Section_1</Experiment>\n\t</Scene>\n"
              "\t<Scene>\n\t\t<Id>forest</Id>\n\t\t<Experiment>Section_2</Experiment>\n\t</Scene>\n</SceneList>\n");
    // Read before the second run writes the page again. A step that added to its own earlier
    // output would make the two differ.
    const QByteArray page = read("scenes/instructions/one.html");

    // The module folder exists now, so nothing is copied afresh and the run starts from its own
    // results.
    const Prepared second = prepare("scenes");
    ASSERT_EQ(second.outcome.exitCode, 0) << second.outcome.out.toStdString();
    EXPECT_EQ(second.tree, first.tree);
    EXPECT_EQ(read("scenes/instructions/one.html"), page);
}

// A file the run cannot write fails it, as the super-user too: a folder
// stands where the file goes. The error names the file, in the output and
// the log, and the later steps still run.
TEST_F(PrepareChapterTool, FileThatCannotBeWrittenGivesExitOneAndIsNamedInTheLog)
{
    // The line is expected in the output and in the log alike.
    struct Case
    {
        const char* module;
        const char* blocker; // under labs/
        QString line;
    };
    // Each blocker is a file inside a folder that bears the name of the file to be written, so the
    // folder is not empty and cannot simply be replaced. The copy error is matched up to its
    // opening bracket, since the reason after it comes from the system.
    const Case cases[] = {
        // The run leaves js/app in place, so the copy meets the folder.
        {"plain", "plain/js/app/app.js/stale.js",
         "\tERROR: Unable to copy file " + mFolder.file("labs/common/js/app/app.js") + " to " +
             mFolder.file("labs/plain/js/app/app.js") + " ("},
        {"scenes", "scenes/scene_list.xml/stale.xml", "\t...unable to build scene_list.xml.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        // Copied here and not by prepare(), because the blocker must be in place before the run;
        // prepare() then finds the folder and leaves it alone.
        mFolder.copyFixture(QString("modules/") + c.module, QString("labs/") + c.module);
        mFolder.write(QString("labs/") + c.blocker, "stale\n");
        const Prepared run = prepare(c.module);
        EXPECT_EQ(run.outcome.exitCode, 1) << run.outcome.out.toStdString();
        EXPECT_TRUE(run.outcome.out.contains(c.line)) << run.outcome.out.toStdString();
        EXPECT_TRUE(QString::fromUtf8(read(QString(c.module) + "/PccLog.txt")).contains(c.line));
        EXPECT_TRUE(run.tree.contains("js/lib/require.js"));
        EXPECT_TRUE(run.outcome.out.endsWith("Chapter content processing failed.\n\n" + kUsagePreparechapter));
    }
}

// The same fixture with one failing sheet, the one that makes the module's XML.
class PrepareChapterWithBrokenSheet : public PrepareChapterTool
{
protected:
    // Set in the constructor because GoogleTest calls SetUp after it, and SetUp hands the list to
    // makeXsltFolder.
    PrepareChapterWithBrokenSheet() { mBroken = QStringList{"chapter_to_module_XML.xsl"}; }
};

TEST_F(PrepareChapterWithBrokenSheet, FailingSheetGivesExitOneAfterTheLaterSteps)
{
    // A failed sheet is remembered for the exit code but does not stop the run, so files of later
    // steps must be there.
    const Prepared run = prepare("workbook");
    EXPECT_EQ(run.outcome.exitCode, 1);
    EXPECT_TRUE(run.outcome.out.contains("\t...ERROR: Error or timeout for process: "));
    // The steps after the failed one still ran.
    EXPECT_TRUE(run.tree.contains("instructions_source/questions_key.html"));
    EXPECT_TRUE(run.tree.contains("json/modules-workbook-questions.json"));
    EXPECT_TRUE(run.outcome.out.endsWith("Chapter content processing failed.\n\n" + kUsagePreparechapter));
}

TEST_F(PrepareChapterTool, MissingChapterDescriptionAbortsAndRemovesNothing)
{
    // This module has no fixture and no chapter.xml. The file under js/lib is there to show
    // whether the run clears that folder before it gives up.
    mFolder.write("labs/bare/instructions/page.html", "<html/>\n");
    mFolder.write("labs/bare/js/lib/keep.js", "keep\n");
    const Prepared run = prepare("bare");
    EXPECT_EQ(run.outcome.exitCode, 1);
    const QString path = mFolder.file("labs/bare/instructions_source/chapter.xml");
    EXPECT_TRUE(run.outcome.out.contains("Unable to open " + path + " for parsing.  Chapter processing aborted.\n"));
    EXPECT_TRUE(run.outcome.out.endsWith(kUsagePreparechapter));
    // Only the log is new.
    EXPECT_EQ(run.tree, QStringList({"PccLog.txt", "instructions/page.html", "js/lib/keep.js"}));
}

TEST_F(PrepareChapterTool, SeriesThatIsNoPlainNameIsNotCopied)
{
    mFolder.copyFixture("modules/scenes", "labs/odd");
    mFolder.write("labs/odd/instructions_source/chapter.xml",
                  "<chapter><series>../biology</series><feature_set>scene_based</feature_set></chapter>\n");
    // Seen from plinova_library, ../biology leads to this folder. A copy that followed the name
    // would find a real library here, so the missing Hints folder shows that the name was refused
    // and not just that nothing was found.
    mFolder.copyFixture("modules/plinova_library/biology", "labs/biology");
    const Prepared run = prepare("odd");
    EXPECT_EQ(run.outcome.exitCode, 1);
    EXPECT_TRUE(run.outcome.out.contains("\tERROR: Invalid series name for the shared library: ../biology\n"));
    EXPECT_FALSE(QFileInfo::exists(mFolder.file("labs/odd/Hints")));
}

} // namespace
