// The authoring tools through the built program, each given one broken input
// as an author meets it: a full disk (a small tmpfs the test mounts and
// fills), a malformed chapter.xml, a folder given twice, and each kind of
// malformed instructions source. Each row says the exit code, a line the run
// prints, and what the files are afterwards: where the row expects the
// module untouched, every file keeps its bytes.
#include "tests/support/smalldisk.h"
#include "tests/tools/authoringfolder.h"

#include <functional>
#include <map>

namespace {

using Snapshot = std::map<QString, QByteArray>;

Snapshot snapshot(const AuthoringFolder& folder)
{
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

struct Row
{
    const char* name;
    // Makes the files (the disk, when `disk`, is mounted at "disk") and gives the arguments.
    std::function<QStringList(AuthoringFolder&)> setUp;
    int exitCode;
    // A line of the output; "%1" stands for the test's folder.
    QString message;
    // Files the run makes; the others keep their bytes. Ignored when `check` is set.
    QStringList made;
    // The files afterwards, for rows that cut pages.
    std::function<void(AuthoringFolder&)> check;
    bool disk = false;
    QStringList env;
};

void expectPage(AuthoringFolder& folder, const QString& page, const QString& own)
{
    const QByteArray text = folder.read("lab/instructions/" + page);
    EXPECT_TRUE(text.contains(("<p>text of " + own + "</p>").toUtf8())) << page.toStdString() << text.toStdString();
    for (const char* other : {"one", "two", "three", "four"}) {
        if (own != other) {
            EXPECT_FALSE(text.contains(QByteArray("text of ") + other)) << page.toStdString() << " holds " << other;
        }
    }
}

const Row kRows[] = {
    {"link stripper on a full disk",
     [](AuthoringFolder& f) {
         f.write("disk/page.html", "<p><a href=\"x.html\">one</a></p>\n");
         return QStringList{"html_link_stripper", "-module", f.file("disk/page.html")};
     },
     1, "\tERROR: Unable to write file: %1/disk/page.html (%1/disk/page.html.bak: No space left on device)\n",
     {}, {}, true, {}},
    {"navigation injector on a full disk",
     [](AuthoringFolder& f) {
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
         const ToolOutcome good = f.run(QStringList{"splitter", "-module", f.file("disk/lab")} + kSplit);
         EXPECT_EQ(good.exitCode, 0) << good.out.toStdString();
         EXPECT_FALSE(f.read("disk/lab/instructions/three.html").isEmpty());
         f.write("disk/lab/instructions_source/instructions.html",
                 threePages("<!-- PAGE three -->").replace("text of four", "text of four, changed"));
         return QStringList{"splitter", "-module", f.file("disk/lab")} + kSplit;
     },
     1, "\tERROR: Unable to write file: %1/disk/lab/file_list.xml (No space left on device)\n", {}, {}, true, {}},
    {"malformed chapter.xml",
     [](AuthoringFolder& f) {
         f.copyFixture("modules/common", "labs/common");
         f.copyFixture("modules/workbook", "labs/workbook");
         f.makeXsltFolder();
         // What an earlier run generated, which a run must not remove before it has read its inputs.
         f.write("labs/workbook/instructions/old.html", "<p>generated before</p>\n");
         f.write("labs/workbook/css/shared/buttons.css", "a {}\n");
         f.write("labs/workbook/instructions_source/chapter.xml",
                 "<chapter>\n  <feature_set>kel_wb</feature_set>\n  <series>biology</serie>\n</chapter>\n");
         return QStringList{"prepare_chapter", "-mod", f.file("labs/workbook"), "-xslt", f.file("xslt")};
     },
     1, "Error: %1/labs/workbook/instructions_source/chapter.xml line 3, column 25: tag mismatch.",
     {"labs/workbook/PccLog.txt"}, {}, false, {}},
    {"copy_dir onto its own source",
     [](AuthoringFolder& f) {
         f.write("A/one.txt", "one\n");
         f.write("A/sub/two.txt", "two\n");
         return QStringList{"copy_dir", "-src", f.file("A"), "-dest", f.file("A"), "-overwritefiles"};
     },
     1, "ERROR: Destination directory is the source directory or lies inside it: %1/A\n", {}, {}, false, {}},
    {"copy_dir into a folder inside its source",
     [](AuthoringFolder& f) {
         f.write("A/one.txt", "one\n");
         return QStringList{"copy_dir", "-src", f.file("A"), "-dest", f.file("A/sub/deeper"), "-recurse"};
     },
     1, "ERROR: Destination directory is the source directory or lies inside it: %1/A/sub/deeper\n", {}, {}, false, {}},
    {"splitter writing into its own source folder",
     [](AuthoringFolder& f) {
         f.write("lab/instructions_source/instructions.html", threePages("<!-- PAGE instructions_b -->"));
         f.write("lab/instructions_source/instructions_b.html", threePages("<!-- PAGE three -->"));
         return QStringList{"splitter", "-module", f.file("lab"), "-basename", "instructions", "-outdir",
                            "instructions_source"};
     },
     1, "\tERROR: %1/lab/instructions_source/instructions_b.html would be written over a source of this run\n", {}, {}, false, {}},
    {"source without a body",
     [](AuthoringFolder& f) {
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
         f.write("lab/instructions_source/instructions.html", threePages("<!-- PAGE -->"));
         return QStringList{"splitter", "-module", f.file("lab")} + kSplit;
     },
     0,
     "\tWARNING: %1/lab/instructions_source/instructions.html line 7: the PAGE tag \"\" is no page name "
     "(letters, digits, '_' and '-'); the page is named S0P1.html\n",
     {},
     [](AuthoringFolder& f) {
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
         f.write("lab/instructions_source/instructions.html", threePages("<!-- PAGE three -->", "<BODY class=\"x\">"));
         return QStringList{"splitter", "-module", f.file("lab")} + kSplit;
     },
     0, "\n\t...finished\n\n", {},
     [](AuthoringFolder& f) {
         EXPECT_EQ(f.files("lab/instructions"), QStringList({"combined_instructions.html", "four.html", "one.html",
                                                             "three.html", "two.html"}));
         for (const char* page : {"one", "two", "three", "four"})
             expectPage(f, QString(page) + ".html", page);
         EXPECT_TRUE(f.read("lab/instructions/one.html").contains("<BODY class=\"x\">\n<p>text of one"));
     },
     false,
     {}},
    {"a transform on a non-ASCII path under the C locale",
     [](AuthoringFolder& f) {
         f.makeXsltFolder();
         f.write("d\xc3\xa9j\xc3\xa0/in.xml", "<r/>\n");
         return QStringList{"xslt_transformer", "-input", f.file("d\xc3\xa9j\xc3\xa0/in.xml"), "-xsl",
                            f.file("xslt/echo.xsl"), "-o", f.file("d\xc3\xa9j\xc3\xa0/out.xml")};
     },
     0, "\t...success\n", {"d\xc3\xa9j\xc3\xa0/out.xml"}, {}, false, {"LC_ALL=C", "LANG", "LC_CTYPE"}},
    {"a section index mistyped into the millions",
     [](AuthoringFolder& f) {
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

TEST(BrokenInputs, EachStopsOrIsNamedAndLeavesTheFilesWhole)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        AuthoringFolder folder;
        std::unique_ptr<SmallDisk> disk;
        if (row.disk) {
            disk = std::make_unique<SmallDisk>(folder.file("disk"));
            ASSERT_TRUE(disk->mounted()) << "cannot mount a tmpfs";
        }
        const QStringList arguments = row.setUp(folder);
        if (disk) {
            ASSERT_TRUE(disk->fill());
        }
        const Snapshot before = snapshot(folder);

        ToolOutcome run;
        if (arguments.first().startsWith("--as=")) {
            // Under prlimit, which runs the program with a bounded address space.
            QProcess process;
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.setWorkingDirectory(folder.path());
            process.start("prlimit", arguments);
            run = AuthoringFolder::finish(process, arguments);
        } else {
            run = folder.run(arguments, row.env);
        }
        EXPECT_EQ(run.exitCode, row.exitCode) << run.out.toStdString();
        const QString message = QString(row.message).replace("%1", folder.path());
        EXPECT_TRUE(run.out.contains(message)) << "expected: " << message.toStdString() << "\nin: " << run.out.toStdString();

        if (row.check) {
            row.check(folder);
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
        EXPECT_EQ(made, row.made);
        // A refused copy creates no folder either.
        EXPECT_FALSE(QFileInfo::exists(folder.file("A/sub/deeper")));
    }
}

} // namespace
