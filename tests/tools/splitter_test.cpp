// The instructions splitter through its command-line tool.
#include "tests/tools/authoringfolder.h"

namespace {

// The failing tests expect the tool's output to end with this text, final newline included, so a
// change to the tool's usage message must be made here as well.
const QString kUsage =
    "Usage: path_to_Quorridge splitter -module <module_path> -basename <input_base> -outdir "
    "<output_dir> [-scenebased] [-plinovavers <plinova_version>]\n";

// Runs the tool on one module with a fixed set of options. The output folder is given as a bare
// name, and the tests look for the pages under the module's own folder, so the name has to resolve
// against the module and not against the working directory.
ToolOutcome split(const AuthoringFolder& folder, const QString& module)
{
    return folder.run({"splitter", "-module", module, "-basename", "instructions", "-outdir",
                       "instructions", "-vers", "3", "-scenebased"});
}

TEST(SplitterTool, WritesPagesFillsPlaceholdersAndWritesTheIndexes)
{
    AuthoringFolder folder;
    const QString lab = folder.copyFixture("splitter", "lab");
    const ToolOutcome run = split(folder, lab);
    // ASSERT stops the test here when the run fails, since the checks below would only repeat the
    // same failure; the tool's own output is printed instead.
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("\n\t...finished\n\n"));

    // Pages by tag; "a" is a tag of one letter; "../../x" gets the fallback name.
    EXPECT_EQ(folder.files("lab/instructions"),
              QStringList({"a.html", "combined_instructions.html", "ext1.html", "growth.html",
                           "intro.html", "intro2.html", "labS1P3.html", "later.html"}));
    // Nothing lands outside the module.
    for (const QString& name : folder.files())
        EXPECT_TRUE(name.startsWith("lab/")) << name.toStdString();

    const QByteArray intro = folder.read("lab/instructions/intro.html");
    EXPECT_TRUE(intro.contains("<p>Next: intro2.html title Introduction page 0 of 0, chapter 1 of 6, "
                               "section 0 of 2</p>"))
        << intro.toStdString();
    // The expected title joins "Lab" and the page's file name with a hyphen, so each page gets a
    // title of its own from one shared head.
    EXPECT_TRUE(intro.contains("<title>Lab-intro.html</title>"));
    EXPECT_TRUE(intro.endsWith("\n</body>\n</html>\n"));

    // A middle page shows both directions at once: its links name the page before it, intro.html,
    // and the one after it, growth.html.
    const QByteArray intro2 = folder.read("lab/instructions/intro2.html");
    EXPECT_TRUE(intro2.contains("<title>Lab-intro2.html</title>"));
    EXPECT_TRUE(intro2.contains("<p>Introduction: back to intro.html, on to growth.html (see) </p>"))
        << intro2.toStdString();
    EXPECT_TRUE(intro2.contains("\n<div class=\"q\">Question one</div>\n")) << intro2.toStdString();

    // Section 0's pages before any chapter intro are not counted in the
    // section; extension pages count nowhere.
    EXPECT_TRUE(folder.read("lab/instructions/growth.html").contains("<p>page 1 of 4</p>"));
    EXPECT_TRUE(folder.read("lab/instructions/a.html").contains("<p>one letter, page 2</p>"));
    EXPECT_TRUE(folder.read("lab/instructions/ext1.html").contains("<p>extension page 3</p>"));

    // Version passages: the first hidden, the second shown.
    const QByteArray last = folder.read("lab/instructions/labS1P3.html");
    EXPECT_TRUE(last.contains("<!--v1_startold textv1_end-->")) << last.toStdString();
    EXPECT_TRUE(last.contains("<!--v2_start--> new text <!--v2_end-->")) << last.toStdString();

    // The second source file's page; its own head is not used; the last page
    // links forward to itself.
    const QByteArray later = folder.read("lab/instructions/later.html");
    EXPECT_TRUE(later.contains("<title>Lab-later.html</title>"));
    EXPECT_TRUE(later.contains("back to labS1P3.html, on to later.html"));

    // Text before the first tag stands only in the combined page, which links
    // the print style sheet alone.
    const QByteArray combined = folder.read("lab/instructions/combined_instructions.html");
    // The 2 agrees with the section total that intro.html prints in "section 0 of 2".
    EXPECT_TRUE(combined.contains("Before 2 sections."));
    EXPECT_TRUE(combined.contains("<link type=\"text/css\" rel=\"stylesheet\" href=\"../print.css\" />"));
    EXPECT_FALSE(combined.contains("css/a.css"));
    EXPECT_FALSE(combined.contains("css/b.css"));
    EXPECT_FALSE(intro.contains("Before"));

    // The three indexes are compared byte for byte with stored files, so a change in order or
    // white space alone fails here and needs the expected files updated.
    EXPECT_EQ(folder.read("lab/file_list.xml"), AuthoringFolder::readData("splitter-expected/file_list.xml"));
    EXPECT_EQ(folder.read("lab/tag-filename_map-instructions.xml"),
              AuthoringFolder::readData("splitter-expected/tag-filename_map-instructions.xml"));
    EXPECT_EQ(folder.read("lab/html_page_actions.xml"),
              AuthoringFolder::readData("splitter-expected/html_page_actions.xml"));

    // Audible files: an existing one is kept, the others are made empty.
    EXPECT_EQ(folder.read("lab/audible/intro.xml"), "<Audible>kept</Audible>\n");
    // QByteArray() equals any empty array, so the comparison below can't prove that the file is
    // there; existence is checked on its own.
    EXPECT_TRUE(QFileInfo::exists(folder.file("lab/audible/intro2.xml")));
    EXPECT_EQ(folder.read("lab/audible/intro2.xml"), QByteArray());
}

// Tag comments may go on over several lines; the page still starts there.
TEST(SplitterTool, TagCommentsOverSeveralLinesStartTheirPages)
{
    AuthoringFolder folder;
    // Each tag breaks at a different place: PAGE before its name, PAGE after its name, EXTENSION
    // around an indented name with text following on the closing line, and SECTION before its
    // title. The first tag stays on one line for contrast.
    folder.write("lab/instructions_source/instructions.html",
                 "<html><head><title>Lab</title></head>\n"
                 "<body>\n"
                 "<!-- SECTION one First -->\n"
                 "<p>text of one</p>\n"
                 "<!-- PAGE\n"
                 "two -->\n"
                 "<p>text of two</p>\n"
                 "<!-- PAGE three\n"
                 "-->\n"
                 "<p>text of three</p>\n"
                 "<!-- EXTENSION\n"
                 "   four\n"
                 "   --><p>text of four</p>\n"
                 "<!-- SECTION five\n"
                 "Fifth part -->\n"
                 "<p>text of five, $SECTION_SHORT_TITLE$, back to $PREVIOUS_PAGE$</p>\n"
                 "</body></html>\n");
    const ToolOutcome run = split(folder, folder.file("lab"));
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(folder.files("lab/instructions"),
              QStringList({"combined_instructions.html", "five.html", "four.html", "one.html", "three.html",
                           "two.html"}));
    // No name here is part of another, so a plain substring search can't take one page's text for
    // another's. The inner loop checks each page against the other four, which catches text that
    // ran on past a tag.
    const QStringList pages = {"one", "two", "three", "four", "five"};
    for (const QString& name : pages) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray page = folder.read("lab/instructions/" + name + ".html");
        EXPECT_TRUE(page.contains(("<p>text of " + name).toUtf8())) << page.toStdString();
        for (const QString& other : pages) {
            if (other != name) {
                EXPECT_FALSE(page.contains(("text of " + other).toUtf8())) << other.toStdString();
            }
        }
        // The comment's own lines are not page text.
        EXPECT_FALSE(page.contains("-->\n<p>")) << page.toStdString();
        EXPECT_TRUE(page.endsWith("\n</body>\n</html>\n"));
    }
    // "Fifth part" stands on the second line of its comment, so this shows that the title is read
    // across the break. The link back names four.html, so an extension page takes its place in the
    // chain of links.
    EXPECT_TRUE(folder.read("lab/instructions/five.html").contains("<p>text of five, Fifth part, back to four.html</p>"));
    EXPECT_TRUE(folder.read("lab/file_list.xml").contains("<File>three.html</File> <Tag>three</Tag>"));
}

TEST(SplitterTool, TwoRunsAtOnceDoNotCollide)
{
    AuthoringFolder folder;
    const QString first = folder.copyFixture("splitter", "first");
    const QString second = folder.copyFixture("splitter", "second");
    // Both processes are started before either is finished, so that their runs can overlap.
    // Finishing the first before starting the second would run them one after the other and test
    // nothing about collisions.
    QProcess a, b;
    const QStringList tail = {"-basename", "instructions", "-outdir", "instructions"};
    folder.start(a, QStringList{"splitter", "-module", first} + tail);
    folder.start(b, QStringList{"splitter", "-module", second} + tail);
    EXPECT_EQ(AuthoringFolder::finish(a, {"first"}).exitCode, 0);
    EXPECT_EQ(AuthoringFolder::finish(b, {"second"}).exitCode, 0);
    // Both modules are copies of one fixture, so equal names and equal contents are expected.
    // Comparing the names first lets the loop walk the first folder alone.
    EXPECT_EQ(folder.files("first"), folder.files("second"));
    for (const QString& name : folder.files("first/instructions"))
        EXPECT_EQ(folder.read("first/instructions/" + name), folder.read("second/instructions/" + name))
            << name.toStdString();
}

TEST(SplitterTool, MissingSourcesGiveTheErrorAndTheUsage)
{
    AuthoringFolder folder;
    // The source folder exists and holds an HTML file, but "other.html" doesn't match
    // instructions*.html. The run therefore fails on the name pattern, not on a missing folder.
    folder.write("lab/instructions_source/other.html", "<html><body></body></html>\n");
    const ToolOutcome run = split(folder, folder.file("lab"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("\tERROR: Unable to open file: " + folder.file("lab/instructions_source") +
                                 "/instructions*.html\nERROR: Unable to find input file\n"));
    EXPECT_TRUE(run.out.endsWith("ERROR: Unable to find input file\n" + kUsage)) << run.out.toStdString();
    // The source file must be the only file left, so a failed run may not leave an index or a page
    // behind.
    EXPECT_EQ(folder.files(), QStringList({"lab/instructions_source/other.html"}));
}

TEST(SplitterTool, PageThatCannotBeWrittenFailsTheRun)
{
    AuthoringFolder folder;
    const QString lab = folder.copyFixture("splitter", "lab");
    // A file where the output folder should be.
    folder.write("lab/instructions", "not a folder\n");
    const ToolOutcome run = split(folder, lab);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("\tERROR: Unable to create output folder: " + lab + "/instructions\n"))
        << run.out.toStdString();
    // This is the word the successful run is checked for, so a run that reports the error and then
    // carries on to the end fails here.
    EXPECT_FALSE(run.out.contains("...finished"));
    EXPECT_TRUE(run.out.endsWith(kUsage));
    // The file in the way must keep its content; the tool may not replace it to make room for the
    // folder.
    EXPECT_EQ(folder.read("lab/instructions"), "not a folder\n");
}

} // namespace
