// The HTML link stripper through its command-line tool.
#include "tests/tools/authoringfolder.h"

#include "tools/authoring/htmllinkstripper.h"

#include <unistd.h>

namespace {

// Runs the html_link_stripper command on small pages and compares its exit code, its output and
// the bytes left on disk. The command tests build their own AuthoringFolder, write a page, call
// run() and read the page back, so they share no files; one test calls stripLine directly. The
// failing runs checked here end with this usage text, while a good run prints only its progress
// lines.
const QString kUsage = "Usage: path_to_Quorridge html_link_stripper -module <module_path>\n";

TEST(HtmlLinkStripper, LinksBecomeTheirTextsAndTheInputStaysAsBackup)
{
    AuthoringFolder folder;
    // The first line ends in CRLF and the last link spans two lines. The expected page has plain
    // LF ends and still holds the spread link, because a link is only recognised within one line.
    const QByteArray page = "<p>See <a href=\"a.html\">one</a> and <a href=\"b.html\">two</a>.</p>\r\n"
                            "<p>Caf\xc3\xa9 \xe2\x9c\x93 <a href=\"c.html\">th\xc3\xa9</a></p>\n"
                            "<p>open <a href=\"d.html\">spread\n"
                            "over</a> lines</p>\n";
    folder.write("page.html", page);
    // A backup from before must not stop the run: it is replaced by the new input.
    folder.write("page.html.bak", "an older backup\n");
    const ToolOutcome run = folder.run({"html_link_stripper", "-module", folder.file("page.html")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.out, "\nRemoving html links from " + folder.file("page.html") + "...\n\t...done\n\n");
    EXPECT_EQ(folder.read("page.html"), "<p>See one and two.</p>\n"
                                        "<p>Caf\xc3\xa9 \xe2\x9c\x93 th\xc3\xa9</p>\n"
                                        "<p>open <a href=\"d.html\">spread\n"
                                        "over</a> lines</p>\n");
    // Compared with the raw input, so the backup must keep the CRLF that the rewritten page loses.
    EXPECT_EQ(folder.read("page.html.bak"), page);
    EXPECT_EQ(folder.files(), QStringList({"page.html", "page.html.bak"}));
}

TEST(HtmlLinkStripper, LineLoopEndsWithoutACompleteLink)
{
    // A start tag without an end tag stays as it is. With two start tags before one end tag, the
    // first start tag and the end tag go, and the second start tag stays. In the last case the
    // complete link is stripped, then the loop must stop at the cut-off one.
    const std::vector<std::pair<QString, QString>> cases = {
        {"<a href=\"x\">no end", "<a href=\"x\">no end"},
        {"<a href=\"x\"><a href=\"y\">t</a>", "<a href=\"y\">t"},
        {"<a href=\"x\">t</a> <a href=", "t <a href="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nuvelo::HtmlLinkStripper::stripLine(c.first), c.second) << c.first.toStdString();
}

TEST(HtmlLinkStripper, PageIsKeptWhenNoBackupCanBeMade)
{
    AuthoringFolder folder;
    const QByteArray page = "<a href=\"a.html\">one</a>\n";
    folder.write("page.html", page);
    // A folder where the backup should go.
    folder.write("page.html.bak/inside", "x\n");
    const ToolOutcome run = folder.run({"html_link_stripper", "-module", folder.file("page.html")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("\tERROR: Unable to write file: " + folder.file("page.html") + " (" +
                                 folder.file("page.html") + ".bak: "))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith(kUsage));
    // The page is replaced only once its backup exists, so a failed backup leaves the input bytes.
    EXPECT_EQ(folder.read("page.html"), page);
    EXPECT_EQ(folder.files(), QStringList({"page.html", "page.html.bak/inside"}));
}

TEST(HtmlLinkStripper, ReadOnlyFolderLeavesThePageIntact)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    AuthoringFolder folder;
    const QByteArray page = "<a href=\"a.html\">one</a>\n";
    folder.write("ro/page.html", page);
    // Read and execute without write: the page can still be opened, but no file can be created or
    // renamed beside it.
    QFile::setPermissions(folder.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
    const ToolOutcome run = folder.run({"html_link_stripper", "-module", folder.file("ro/page.html")});
    // Given back before the checks, since entries of a folder without write permission cannot be
    // deleted.
    QFile::setPermissions(folder.file("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.endsWith(kUsage));
    EXPECT_EQ(folder.read("ro/page.html"), page);
    EXPECT_EQ(folder.files(), QStringList({"ro/page.html"}));
}

// The result cannot be written beside the page, as the super-user too: the
// page's name leaves no room for the temporary name made from it. The error
// names the page, the file an author knows.
TEST(HtmlLinkStripper, OutputThatCannotBeWrittenNamesThePage)
{
    AuthoringFolder folder;
    // The name has 245 + 5 = 250 characters. With the usual limit of 255 bytes a .bak name of 254
    // still fits, but a longer suffix does not.
    const QString name = QString(245, 'p') + ".html";
    const QByteArray page = "<a href=\"a.html\">one</a>\n";
    folder.write(name, page);
    const ToolOutcome run = folder.run({"html_link_stripper", "-module", folder.file(name)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("\tERROR: Unable to write file: " + folder.file(name) + " ("))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith(")\n" + kUsage)) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(".tmp"));
    EXPECT_EQ(folder.read(name), page);
}

TEST(HtmlLinkStripper, MissingPageFails)
{
    AuthoringFolder folder;
    const ToolOutcome run = folder.run({"html_link_stripper", "-module", folder.file("none.html")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "\nRemoving html links from " + folder.file("none.html") + "...\n" +
                           "\tERROR: Unable to open input file: " + folder.file("none.html") + "\n" + kUsage);
    // A failed open must leave neither an empty page nor a backup behind.
    EXPECT_EQ(folder.files(), QStringList());
}

} // namespace
