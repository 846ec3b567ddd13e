// The authoring tools through the built program, each given one broken input
// as an author meets it: a full disk (a small tmpfs the test mounts and
// fills), a malformed chapter.xml, a folder given twice, and each kind of
// malformed instructions source. Each row says the exit code, a line the run
// prints, and what the files are afterwards: where the row expects the
// module untouched, every file keeps its bytes.
#include "tests/support/immutable_folder.h"
#include "tests/support/smalldisk.h"
#include "tests/tools/authoringfolder.h"

#include <QDomDocument>

#include <functional>
#include <map>

namespace {

using Snapshot = std::map<QString, QByteArray>;

// Maps each path that folder.files() lists to its bytes. The row loop takes one before the run and
// one after and compares them, so a changed, removed or added file shows up under its name.
Snapshot snapshot(const AuthoringFolder& folder)
{
    // A std::map keeps the names sorted, which fixes the order in which new files are collected
    // later.
    Snapshot files;
    for (const QString& name : folder.files())
        files[name] = folder.read(name);
    return files;
}

// A section with three pages, the third made by `thirdPage`, each page saying
// its own text.
QByteArray threePages(const QByteArray& thirdPage, const QByteArray& body = "<body>")
{
    return "<html><head><title>Lab</title></head>\n" + body + "\n"
           "<!-- SECTION one First -->\n"
           "<p>text of one</p>\n"
           "<!-- PAGE two -->\n"
           "<p>text of two</p>\n"
           + thirdPage + "\n"
           "<p>text of three</p>\n"
           "<!-- PAGE four -->\n"
           "<p>text of four</p>\n"
           "</body></html>\n";
}

const QStringList kSplit = {"-basename", "instructions", "-outdir", "instructions"};

// The INJECT lines bound what goes into a page and the MENUENTRY lines bound the part made for a
// menu entry. One row removes the INJECT_END line by its exact text, newline included. If that
// line changes here, the replace finds nothing and the row tests a complete template.
const QByteArray kNavTemplate = "<!-- INJECT_START -->\n<nav>\n<!-- MENUENTRY_START -->\n<a>$HEADING_TEXT$</a>\n"
                                "<!-- MENUENTRY_END -->\n</nav>\n<!-- INJECT_END -->\n";

// One file_list.xml line: the page and its section index.
QByteArray listEntry(const QByteArray& page, const QByteArray& index)
{
    return "<File>" + page + ".html</File> <Tag>" + page + "</Tag> <SectionIndex>" + index + "</SectionIndex> "
           "<SectionName>" + page + "</SectionName>\n";
}

// The navigation injector on module m: the template, the list, and pages
// each with a heading and a SECTIONNAV comment.
QStringList navRun(AuthoringFolder& f, const QByteArray& navTemplate, const QByteArray& fileList,
                   const QStringList& pages)
{
    // The tool is given only the module and finds the template at m/../common/templates, so the
    // common folder has to stand beside m.
    f.write("common/templates/SectionNavMenu.html", navTemplate);
    f.write("m/file_list.xml", fileList);
    // The pages written are independent of the ones listed. A row can therefore list "gone" and
    // write only "other", which gives a list naming a page that does not exist.
    for (const QString& page : pages)
        f.write("m/instructions/" + page + ".html", "<h1>" + page.toUtf8() + "</h1>\n<!-- SECTIONNAV -->\n");
    return QStringList{"nav_injector", "-module", f.file("m")};
}

// The chapter preparation of a fixture module beside the common folder, with the XSLT folder.
QStringList moduleRun(AuthoringFolder& f, const QString& module = "workbook")
{
    // The fixtures are copied before anything else, so rows call this first and then overwrite or
    // add the file that breaks the module. Called afterwards, the copy could collide with what the
    // row wrote.
    f.copyFixture("modules/common", "labs/common");
    f.copyFixture("modules/" + module, "labs/" + module);
    f.makeXsltFolder();
    // The module's place under labs, beside labs/common, matters to rows that put something into
    // the common folder and look for it in the module afterwards.
    return QStringList{"prepare_chapter", "-mod", f.file("labs/" + module), "-xslt", f.file("xslt")};
}

// A module whose instructions set the section offset to `offset`.
QStringList offsetRun(AuthoringFolder& f, const QByteArray& offset)
{
    f.write("lab/instructions_source/instructions.html",
            threePages("<!-- PAGE three -->", "<body>\n<!-- SECTION_OFFSET " + offset + " -->"));
    return QStringList{"splitter", "-module", f.file("lab")} + kSplit;
}

// One broken input and what must come of it. The rows fill it by position, and members left off
// the end take their defaults, so a new member belongs last. `message` is always tested. `made`
// and the byte comparison apply when `check` is empty.
struct Row
{
    // Goes into SCOPED_TRACE, so a failure inside the loop says which row it belongs to.
    const char* name;
    // Makes the files (the disk, when `disk`, is mounted at "disk") and gives the arguments.
    std::function<QStringList(AuthoringFolder&)> setUp;
    // 1 where the run refuses its input, 0 where it finishes, also when it printed a warning on
    // the way.
    int exitCode;
    // A line of the output; "%1" stands for the test's folder.
    QString message;
    // Files the run makes; the others keep their bytes. Ignored when `check` is set.
    QStringList made;
    // The files afterwards, for rows that cut pages.
    std::function<void(AuthoringFolder&)> check;
    // The disk is mounted before setUp, so that the files land on it, and filled after setUp, so
    // that they still fit.
    bool disk = false;
    // Handed to AuthoringFolder::run. A row whose arguments start with "--as=" is started another
    // way and does not receive it.
    QStringList env;
    // A folder made immutable (chattr +i) for the run.
    QString immutable;
};

// Checks a page from both sides: it holds its own text and none of the other three. A cut in the
// wrong place fails even if the right text is there as well, for example when the page three also
// runs on into four.
void expectPage(AuthoringFolder& folder, const QString& page, const QString& own)
{
    const QByteArray text = folder.read("lab/instructions/" + page);
    EXPECT_TRUE(text.contains(("<p>text of " + own + "</p>").toUtf8())) << page.toStdString() << text.toStdString();
    for (const char* other : {"one", "two", "three", "four"}) {
        // `own` is one of the four words used by threePages. It can differ from the file name: the
        // page S0P1.html is expected to hold the text of three.
        if (own != other) {
            EXPECT_FALSE(text.contains(QByteArray("text of ") + other)) << page.toStdString() << " holds " << other;
        }
    }
}

// The values of a row are, in order, name, setUp, exit code, message, made, check, disk, env and
// immutable. The lambdas run inside the test, each with a fresh AuthoringFolder, so rows cannot
// disturb one another and their order is free.
const Row kRows[] = {
    {"link stripper on a full disk",
     [](AuthoringFolder& f) {
         // The page holds a link, so the tool has something to strip and must write. The expected
         // reason names page.html.bak: the run stops at the backup, and the page itself has to
         // keep its bytes.
         f.write("disk/page.html", "<p><a href=\"x.html\">one</a></p>\n");
         return QStringList{"html_link_stripper", "-module", f.file("disk/page.html")};
     },
     1, "\tERROR: Unable to write file: %1/disk/page.html (%1/disk/page.html.bak: No space left on device)\n",
     {}, {}, true, {}},
    {"navigation injector on a full disk",
     [](AuthoringFolder& f) {
         // Written out here instead of through navRun, because navRun puts its files beside the
         // small disk and this row needs the page on it.
         f.write("disk/common/templates/SectionNavMenu.html",
                 "<!-- INJECT_START -->\n<nav>\n<!-- MENUENTRY_START -->\n<a>$HEADING_TEXT$</a>\n"
                 "<!-- MENUENTRY_END -->\n</nav>\n<!-- INJECT_END -->\n");
         f.write("disk/m/file_list.xml",
                 "<File>p1.html</File> <Tag>p1</Tag> <SectionIndex>1</SectionIndex> <SectionName>p1</SectionName>\n");
         f.write("disk/m/instructions/p1.html", "<h1>One</h1>\n<!-- SECTIONNAV -->\n<p>text</p>\n");
         return QStringList{"nav_injector", "-module", f.file("disk/m")};
     },
     1, "Unable to write file: %1/disk/m/instructions/p1.html (No space left on device)\n", {}, {}, true, {}},
    {"splitter run again on a full disk",
     [](AuthoringFolder& f) {
         f.write("disk/lab/instructions_source/instructions.html", threePages("<!-- PAGE three -->"));
         // A first run while there is still room leaves a full set of output on the disk. The
         // snapshot is taken after setUp, so this output is the state that the second, failing run
         // must preserve.
         const ToolOutcome good = f.run(QStringList{"splitter", "-module", f.file("disk/lab")} + kSplit);
         EXPECT_EQ(good.exitCode, 0) << good.out.toStdString();
         EXPECT_FALSE(f.read("disk/lab/instructions/three.html").isEmpty());
         // The changed text makes the second run's output differ from the first. With the same
         // source, a page wrongly rewritten would have the same bytes and pass the comparison.
         f.write("disk/lab/instructions_source/instructions.html",
                 threePages("<!-- PAGE three -->").replace("text of four", "text of four, changed"));
         return QStringList{"splitter", "-module", f.file("disk/lab")} + kSplit;
     },
     1, "\tERROR: Unable to write file: %1/disk/lab/file_list.xml (No space left on device)\n", {}, {}, true, {}},
    {"malformed chapter.xml",
     [](AuthoringFolder& f) {
         // Called first because it copies the fixture, whose chapter.xml is then replaced by the
         // malformed one below.
         const QStringList arguments = moduleRun(f);
         // What an earlier run generated, which a run must not remove before it has read its inputs.
         f.write("labs/workbook/instructions/old.html", "<p>generated before</p>\n");
         f.write("labs/workbook/css/shared/buttons.css", "a {}\n");
         f.write("labs/workbook/instructions_source/chapter.xml",
                 "<chapter>\n  <feature_set>kel_wb</feature_set>\n  <series>biology</serie>\n</chapter>\n");
         return arguments;
     },
     1, "Error: %1/labs/workbook/instructions_source/chapter.xml line 3, column 25: tag mismatch.",
     {"labs/workbook/PccLog.txt"}, {}, false, {}},
    {"copy_dir onto its own source",
     [](AuthoringFolder& f) {
         // Source and destination are the same folder, with overwriting of files switched on. The
         // run must refuse before it opens any file for writing, since both files are compared
         // byte for byte afterwards.
         f.write("A/one.txt", "one\n");
         f.write("A/sub/two.txt", "two\n");
         return QStringList{"copy_dir", "-src", f.file("A"), "-dest", f.file("A"), "-overwritefiles"};
     },
     1, "ERROR: Destination directory is the source directory or lies inside it: %1/A\n", {}, {}, false, {}},
    {"copy_dir into a folder inside its source",
     [](AuthoringFolder& f) {
         // A/sub does not exist yet. Copying would create it inside the tree being copied, so the
         // loop also checks at its end that A/sub/deeper was not made.
         f.write("A/one.txt", "one\n");
         return QStringList{"copy_dir", "-src", f.file("A"), "-dest", f.file("A/sub/deeper"), "-recurse"};
     },
     1, "ERROR: Destination directory is the source directory or lies inside it: %1/A/sub/deeper\n", {}, {}, false, {}},
    {"splitter writing into its own source folder",
     [](AuthoringFolder& f) {
         // The output folder is the source folder, and the page tag instructions_b gives the file
         // name instructions_b.html, which is itself a source with the same base name. The run
         // must notice this before writing any page, because no other page may appear either.
         f.write("lab/instructions_source/instructions.html", threePages("<!-- PAGE instructions_b -->"));
         f.write("lab/instructions_source/instructions_b.html", threePages("<!-- PAGE three -->"));
         return QStringList{"splitter", "-module", f.file("lab"), "-basename", "instructions", "-outdir",
                            "instructions_source"};
     },
     1, "\tERROR: %1/lab/instructions_source/instructions_b.html would be written over a source of this run\n", {}, {}, false, {}},
    {"source without a body",
     [](AuthoringFolder& f) {
         // There is a PAGE comment to cut at, so it is the missing body tag alone that stops the
         // run.
         f.write("lab/instructions_source/instructions.html", "<html><p>no body</p>\n<!-- PAGE two -->\n</html>\n");
         return QStringList{"splitter", "-module", f.file("lab")} + kSplit;
     },
     1, "\tERROR: %1/lab/instructions_source/instructions.html: no <body> tag, so no page can be cut from it\n", {}, {}, false, {}},
    {"PAGE comment left open",
     [](AuthoringFolder& f) {
         f.write("lab/instructions_source/instructions.html", threePages("<!-- PAGE three"));
         return QStringList{"splitter", "-module", f.file("lab")} + kSplit;
     },
     1,
     "\tERROR: %1/lab/instructions_source/instructions.html line 7: the comment \"<!-- PAGE\" is not closed before "
     "the comment on line 9\n", {}, {}, false, {}},
    {"empty PAGE comment",
     [](AuthoringFolder& f) {
         // Unlike the comment left open, this one is closed, so the source can still be cut. The
         // page gets a made-up name and the run ends with 0.
         f.write("lab/instructions_source/instructions.html", threePages("<!-- PAGE -->"));
         return QStringList{"splitter", "-module", f.file("lab")} + kSplit;
     },
     0,
     "\tWARNING: %1/lab/instructions_source/instructions.html line 7: the PAGE tag \"\" is no page name "
     "(letters, digits, '_' and '-'); the page is named S0P1.html\n",
     {},
     [](AuthoringFolder& f) {
         // The complete list, so a page written under an empty name would fail here. Capitals sort
         // before small letters, which puts S0P1.html first.
         EXPECT_EQ(f.files("lab/instructions"), QStringList({"S0P1.html", "combined_instructions.html", "four.html",
                                                             "one.html", "two.html"}));
         expectPage(f, "one.html", "one");
         expectPage(f, "two.html", "two");
         expectPage(f, "S0P1.html", "three");
         expectPage(f, "four.html", "four");
     },
     false,
     {}},
    {"PAGE value with blanks",
     [](AuthoringFolder& f) {
         // Here the value holds words that would be valid separately. The message quotes the whole
         // value, so it must not be cut at the blank.
         f.write("lab/instructions_source/instructions.html", threePages("<!-- PAGE page three -->"));
         return QStringList{"splitter", "-module", f.file("lab")} + kSplit;
     },
     0,
     "\tWARNING: %1/lab/instructions_source/instructions.html line 7: the PAGE tag \"page three\" is no page "
     "name (letters, digits, '_' and '-'); the page is named S0P1.html\n",
     {},
     [](AuthoringFolder& f) {
         expectPage(f, "S0P1.html", "three");
         expectPage(f, "four.html", "four");
     },
     false,
     {}},
    {"PAGE value over two lines",
     [](AuthoringFolder& f) {
         // The line break stays in the quoted value, and the line number is that of the comment's
         // start. The comment adds a line to the source, but page four must still be cut at its
         // own place.
         f.write("lab/instructions_source/instructions.html", threePages("<!-- PAGE three\nmore -->"));
         return QStringList{"splitter", "-module", f.file("lab")} + kSplit;
     },
     0,
     "\tWARNING: %1/lab/instructions_source/instructions.html line 7: the PAGE tag \"three\nmore\" is no page "
     "name (letters, digits, '_' and '-'); the page is named S0P1.html\n",
     {},
     [](AuthoringFolder& f) {
         expectPage(f, "S0P1.html", "three");
         expectPage(f, "four.html", "four");
     },
     false,
     {}},
    {"<BODY> in capitals",
     [](AuthoringFolder& f) {
         // The tag differs from the usual one in two ways, capitals and an attribute. Both must be
         // accepted when the body is looked for.
         f.write("lab/instructions_source/instructions.html", threePages("<!-- PAGE three -->", "<BODY class=\"x\">"));
         return QStringList{"splitter", "-module", f.file("lab")} + kSplit;
     },
     0, "\n\t...finished\n\n", {},
     [](AuthoringFolder& f) {
         EXPECT_EQ(f.files("lab/instructions"), QStringList({"combined_instructions.html", "four.html", "one.html",
                                                             "three.html", "two.html"}));
         for (const char* page : {"one", "two", "three", "four"})
             expectPage(f, QString(page) + ".html", page);
         // The body tag is carried into the page as the author wrote it, directly before the
         // page's first text.
         EXPECT_TRUE(f.read("lab/instructions/one.html").contains("<BODY class=\"x\">\n<p>text of one"));
     },
     false,
     {}},
    {"a transform on a non-ASCII path under the C locale",
     [](AuthoringFolder& f) {
         f.makeXsltFolder();
         // The escapes are the UTF-8 bytes of two accented letters. A hex escape runs on as long
         // as hex digits follow; the "j" and the "/" end them here, so another letter in their
         // place could change the bytes.
         f.write("d\xc3\xa9j\xc3\xa0/in.xml", "<r/>\n");
         return QStringList{"xslt_transformer", "-input", f.file("d\xc3\xa9j\xc3\xa0/in.xml"), "-xsl",
                            f.file("xslt/echo.xsl"), "-o", f.file("d\xc3\xa9j\xc3\xa0/out.xml")};
     },
     0, "\t...success\n", {"d\xc3\xa9j\xc3\xa0/out.xml"}, {}, false, {"LC_ALL=C", "LANG", "LC_CTYPE"}},
    {"a folder link in copy_dir's source that leads back up",
     [](AuthoringFolder& f) {
         f.write("A/one.txt", "one\n");
         f.write("A/d/two.txt", "two\n");
         // The link's target is taken relative to A/d, so A/d/up is A itself. Following it would
         // copy A into B/d/up again and again; the run must skip it and still copy the two real
         // files.
         EXPECT_TRUE(QFile::link("..", f.file("A/d/up")));
         return QStringList{"copy_dir", "-src", f.file("A"), "-dest", f.file("B"), "-recurse"};
     },
     0, "\tSkipped folder link %1/A/d/up -> %1/A: it leads back into the copy\n", {"B/d/two.txt", "B/one.txt"},
     {}, false, {}},
    {"a folder link in the common folder that leads back up",
     [](AuthoringFolder& f) {
         const QStringList arguments = moduleRun(f);
         // An ordinary file beside the link. It shows that the folder holding the link is still
         // copied and that the link alone is left out.
         f.write("labs/common/js/lib/other/keep.js", "keep\n");
         EXPECT_TRUE(QFile::link("..", f.file("labs/common/js/lib/other/loop")));
         return arguments;
     },
     0, "\tSkipped folder link %1/labs/common/js/lib/other/loop -> %1/labs/common/js/lib: it leads back into the copy\n",
     {},
     [](AuthoringFolder& f) {
         // A full preparation makes many files, so this row lists one folder instead of comparing
         // everything. The exact list has no entry under other/loop.
         EXPECT_EQ(f.files("labs/workbook/js/lib"), QStringList({"MathJax/MathJax.js", "MathJax/extensions/tex.js",
                                                          "other/keep.js", "require.js"}));
     },
     false, {}},
    {"a section's scenes.xml that is not well-formed",
     [](AuthoringFolder& f) {
         const QStringList arguments = moduleRun(f, "scenes");
         f.write("labs/scenes/Section_2/scenes.xml", "<Scenes>\n  <Scene><Id>forest</Id></Scene>\n</Scene>\n");
         return arguments;
     },
     1, "Error: %1/labs/scenes/Section_2/scenes.xml line 3, column 8: tag mismatch.\n", {"labs/scenes/PccLog.txt"},
     {}, false, {}},
    {"SECTION_OFFSET 2147483647",
     [](AuthoringFolder& f) { return offsetRun(f, "2147483647"); },
     1,
     "\tERROR: %1/lab/instructions_source/instructions.html line 3: the SECTION_OFFSET value \"2147483647\" is no "
     "whole number from 0 to 999999999\n",
     {}, {}, false, {}},
    {"SECTION_OFFSET 99999999999",
     [](AuthoringFolder& f) { return offsetRun(f, "99999999999"); },
     1,
     "\tERROR: %1/lab/instructions_source/instructions.html line 3: the SECTION_OFFSET value \"99999999999\" is no "
     "whole number from 0 to 999999999\n",
     {}, {}, false, {}},
    {"an ACTION text holding \"&\" and \"<\"",
     [](AuthoringFolder& f) {
         // The comment follows PAGE three, so the action must be recorded for three.html.
         f.write("lab/instructions_source/instructions.html",
                 threePages("<!-- PAGE three -->\n<!-- ACTION action=openurl*url=http://x.org/q?a=1&b=<2> -->"));
         return QStringList{"splitter", "-module", f.file("lab")} + kSplit;
     },
     0, "\n\t...finished\n\n", {},
     [](AuthoringFolder& f) {
         QDomDocument actions;
         QString error;
         // Parsing is the real test: a bare "&" or "<" written into the file would make it
         // malformed. ASSERT_TRUE leaves this lambda only, and the loop goes on with the next row.
         ASSERT_TRUE(actions.setContent(f.read("lab/html_page_actions.xml"), &error)) << error.toStdString();
         const QDomElement entry = actions.documentElement().firstChildElement("HtmlPageActions");
         EXPECT_EQ(entry.firstChildElement("Page").text(), "three.html");
         // text() returns the unescaped value, so this compares with what the author typed and not
         // with the escaped form in the file.
         EXPECT_EQ(entry.firstChildElement("Action").text(), "action=openurl*url=http://x.org/q?a=1&b=<2>");
     },
     false, {}},
    {"a file list whose one page cannot be read",
     [](AuthoringFolder& f) { return navRun(f, kNavTemplate, listEntry("gone", "1"), {"other"}); },
     1, "%1/m/file_list.xml lists no page that can be read\n", {}, {}, false, {}},
    {"a file list with a section index past the int range",
     [](AuthoringFolder& f) {
         // The first entry is good and its page exists. As every file must keep its bytes, the
         // whole list has to be checked before p1.html is given its menu.
         return navRun(f, kNavTemplate, listEntry("p1", "1") + listEntry("p2", "99999999999"), {"p1", "p2"});
     },
     1, "%1/m/file_list.xml line 2: the SectionIndex \"99999999999\" is no whole number from -1 to 2147483647\n", {},
     {}, false, {}},
    {"a navigation template without INJECT_END",
     [](AuthoringFolder& f) {
         // replace() changes the array it is called on, hence the copy of the shared constant.
         return navRun(f, QByteArray(kNavTemplate).replace("<!-- INJECT_END -->\n", ""), listEntry("p1", "1"), {"p1"});
     },
     1, "The navigation template %1/m/../common/templates/SectionNavMenu.html has no <!-- INJECT_END --> line\n", {},
     {}, false, {}},
    {"a generated folder that cannot be removed",
     [](AuthoringFolder& f) {
         const QStringList arguments = moduleRun(f);
         f.write("labs/workbook/json/stale.json", "{}\n");
         // Only the json folder is made immutable, yet this file in another generated folder must
         // survive too. A run that removed instructions first and then failed on json would be
         // caught by it.
         f.write("labs/workbook/instructions/old.html", "<p>generated before</p>\n");
         return arguments;
     },
     1,
     "ERROR: Unable to remove generated folder %1/labs/workbook/json (%1/labs/workbook/json: Operation not "
     "permitted)\n",
     {"labs/workbook/PccLog.txt"}, {}, false, {}, "labs/workbook/json"},
    {"a section index mistyped into the millions",
     [](AuthoringFolder& f) {
         // Differs from kNavTemplate in printing the section index, so the result shows that the
         // large number was carried through.
         f.write("common/templates/SectionNavMenu.html",
                 "<!-- INJECT_START -->\n<nav s=\"$SECTION_INDEX$\">\n<!-- MENUENTRY_START -->\n<a>$HEADING_TEXT$</a>\n"
                 "<!-- MENUENTRY_END -->\n</nav>\n<!-- INJECT_END -->\n");
         f.write("m/file_list.xml", "<File>p1.html</File> <Tag>p1</Tag> <SectionIndex>100000000</SectionIndex> "
                                    "<SectionName>p1</SectionName>\n");
         f.write("m/instructions/p1.html", "<h1>One</h1>\n<!-- SECTIONNAV -->\n");
         // Bounded, so that a run that allocates per section index fails
         // here instead of taking the machine's memory.
         return QStringList{"--as=4000000000", kelTest::nuveloBinary().toQString(), "nav_injector", "-module",
                            f.file("m")};
     },
     0, "done\n\n", {}, [](AuthoringFolder& f) {
         EXPECT_EQ(f.read("m/instructions/p1.html"), "<h1>One</h1>\n<nav s=\"100000000\"><a>One</a></nav>\n");
     },
     false,
     {}},
};

// Runs every row in the same order: mount, set up, fill, make immutable, snapshot, run, compare.
// The order matters, because setUp must still be able to write and the snapshot must contain all
// it wrote.
TEST(BrokenInputs, EachStopsOrIsNamedAndLeavesTheFilesWhole)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        AuthoringFolder folder;
        // Declared after `folder`, as is `immutable` below. Locals are destroyed in reverse order,
        // so both helpers are gone before the folder whose paths they use.
        std::unique_ptr<SmallDisk> disk;
        if (row.disk) {
            disk = std::make_unique<SmallDisk>(folder.file("disk"));
            // A fatal assertion ends the whole test, not just this row. On a system that does not
            // allow the mount, the rows after it are not run.
            ASSERT_TRUE(disk->mounted()) << "cannot mount a tmpfs";
        }
        const QStringList arguments = row.setUp(folder);
        if (disk) {
            ASSERT_TRUE(disk->fill());
        }
        // Made after setUp, which still has to write files into this very folder.
        std::unique_ptr<ImmutableFolder> immutable;
        if (!row.immutable.isEmpty()) {
            immutable = std::make_unique<ImmutableFolder>(folder.file(row.immutable));
            ASSERT_TRUE(immutable->made()) << "cannot make " << row.immutable.toStdString() << " immutable";
        }
        const Snapshot before = snapshot(folder);

        ToolOutcome run;
        if (arguments.first().startsWith("--as=")) {
            // Under prlimit, which runs the program with a bounded address space.
            QProcess process;
            // Merges the error stream into the output, so that the message is found whichever
            // stream it was printed to.
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.setWorkingDirectory(folder.path());
            process.start("prlimit", arguments);
            run = AuthoringFolder::finish(process, arguments);
        } else {
            run = folder.run(arguments, row.env);
        }
        EXPECT_EQ(run.exitCode, row.exitCode) << run.out.toStdString();
        // Works on a copy, since the rows are const. Every "%1" is replaced, and some messages
        // name the folder twice.
        const QString message = QString(row.message).replace("%1", folder.path());
        EXPECT_TRUE(run.out.contains(message)) << "expected: " << message.toStdString() << "\nin: " << run.out.toStdString();

        if (row.check) {
            row.check(folder);
            // Rows with a check are meant to write files, so the comparison of bytes and new files
            // below does not apply to them.
            continue;
        }
        const Snapshot after = snapshot(folder);
        for (const auto& [name, bytes] : before) {
            const auto it = after.find(name);
            if (it == after.end()) {
                ADD_FAILURE() << name.toStdString() << " was removed";
            } else {
                EXPECT_EQ(it->second.toStdString(), bytes.toStdString()) << name.toStdString() << " changed";
            }
        }
        QStringList made;
        for (const auto& entry : after) {
            if (!before.count(entry.first))
                made << entry.first;
        }
        // `made` is collected in the map's sorted order and compared as a list, so a row must name
        // its files sorted.
        EXPECT_EQ(made, row.made);
        // A refused copy creates no folder either.
        EXPECT_FALSE(QFileInfo::exists(folder.file("A/sub/deeper")));
    }
}

} // namespace
