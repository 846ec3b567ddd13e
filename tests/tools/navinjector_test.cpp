// The navigation injector through its command-line tool.
#include "tests/tools/authoringfolder.h"

namespace {

// Runs the nav_injector command on a small module and compares the pages byte for byte. The
// fixture writes this template, a file list and the pages; each test then runs the command on
// folder m. Only the part between the INJECT markers reaches a page, and the part between the
// MENUENTRY markers is repeated for each page of the section that has a heading.
const QByteArray kTemplate = "ignored before\n"
                             "<!-- INJECT_START -->\n"
                             "<nav class=\"s$SECTION_INDEX$\">\n"
                             "<ul>\n"
                             "<!-- MENUENTRY_START -->\n"
                             "<li data-scene=\"$SCENE_NAME$\">$HEADING_TEXT$</li>\n"
                             "<!-- MENUENTRY_END -->\n"
                             "</ul></nav>\n"
                             "<!-- INJECT_END -->\n"
                             "ignored after\n";

// GoogleTest makes a new fixture object for each test, so a test may delete or rewrite these files
// freely.
class NavInjectorTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The template lies beside the module, not in it, because the command looks for it under
        // the module's ../common/templates.
        mFolder.write("common/templates/SectionNavMenu.html", kTemplate);
        // Section 0 holds the intro, section 1 three pages, and section 2 a page that is listed
        // but never written. The run is still expected to succeed.
        mFolder.write("m/file_list.xml",
                      "<File>intro.html</File> <Tag>intro</Tag> <SectionIndex>0</SectionIndex> <SectionName>intro</SectionName>\n"
                      "<File>one.html</File> <Tag>one</Tag> <SectionIndex>1</SectionIndex> <SectionName>one</SectionName>\n"
                      "<File>one_b.html</File> <Tag>one_b</Tag> <SectionIndex>1</SectionIndex> <SectionName>one</SectionName>\n"
                      "<File>plain.html</File> <Tag>plain</Tag> <SectionIndex>1</SectionIndex> <SectionName>one</SectionName>\n"
                      "<File>gone.html</File> <Tag>gone</Tag> <SectionIndex>2</SectionIndex> <SectionName>two</SectionName>\n");
        mFolder.write("m/instructions/intro.html", "<h1>Intro</h1>\n<!-- SECTIONNAV -->\n");
        // One page with the awkward input together: a tag inside the heading, a CRLF end, a
        // comment in the middle of a line, and a comment with extra words on a last line without a
        // newline.
        mFolder.write("m/instructions/one.html",
                      "<h1>Cells <span class=\"x\">\xe2\x9c\x93 alive</span> tail</h1>\r\n"
                      "<div><!-- SECTIONNAV --></div>\n"
                      "<p>caf\xc3\xa9</p>\n"
                      "<!--SECTIONNAV top-->");
        mFolder.write("m/instructions/one_b.html", "<h2>More <img src=\"a.png\"/> after</h2>\n");
        // Without a heading the page adds no menu entry, yet it still receives the block of its
        // section.
        mFolder.write("m/instructions/plain.html", "<p>no heading</p>\r\n<!-- SECTIONNAV -->\n");
    }

    AuthoringFolder mFolder;
};

TEST_F(NavInjectorTool, SectionPagesGetTheirBlockAtEachComment)
{
    const QByteArray introBefore = mFolder.read("m/instructions/intro.html");
    const QByteArray oneB = mFolder.read("m/instructions/one_b.html");
    const ToolOutcome run = mFolder.run({"nav_injector", "-module", mFolder.file("m")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("\t... injecting section navigation HTML\ndone\n\n"));

    // The template's line breaks are gone from the block. Heading text counts up to the end of the
    // first inner element: "Cells", the span's text, but not "tail"; for the image, "More " and
    // not "after".
    const QByteArray block = "<nav class=\"s1\"><ul>"
                             "<li data-scene=\"one\">Cells \xe2\x9c\x93 alive</li>"
                             "<li data-scene=\"one_b\">More </li>"
                             "</ul></nav>";
    // Both comments are replaced, the rest of the line around the first one stays, and the last
    // line gains a newline.
    EXPECT_EQ(mFolder.read("m/instructions/one.html"),
              "<h1>Cells <span class=\"x\">\xe2\x9c\x93 alive</span> tail</h1>\n"
              "<div>" + block + "</div>\n"
              "<p>caf\xc3\xa9</p>\n" + block + "\n");
    EXPECT_EQ(mFolder.read("m/instructions/plain.html"), "<p>no heading</p>\n" + block + "\n");
    // No comment: untouched; section 0: never injected.
    EXPECT_EQ(mFolder.read("m/instructions/one_b.html"), oneB);
    EXPECT_EQ(mFolder.read("m/instructions/intro.html"), introBefore);
    // The exact list shows that gone.html was not created and that no backup or temporary file
    // stays.
    EXPECT_EQ(mFolder.files("m/instructions"), QStringList({"intro.html", "one.html", "one_b.html", "plain.html"}));
}

TEST_F(NavInjectorTool, MissingTemplateOrFileListIsReported)
{
    QFile::remove(mFolder.file("common/templates/SectionNavMenu.html"));
    const QByteArray one = mFolder.read("m/instructions/one.html");
    ToolOutcome run = mFolder.run({"nav_injector", "-module", mFolder.file("m")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.endsWith("Unable able to open navigation template: " + mFolder.file("m") +
                                 "/../common/templates/SectionNavMenu.html\n"))
        << run.out.toStdString();
    EXPECT_EQ(mFolder.read("m/instructions/one.html"), one);

    // Now both files are missing and the message names the file list, so the list has to be opened
    // before the template.
    QFile::remove(mFolder.file("m/file_list.xml"));
    run = mFolder.run({"nav_injector", "-module", mFolder.file("m")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "Starting section navigation generation/insertion\nUnable to open file: " +
                           mFolder.file("m") + "/file_list.xml\n");
}

} // namespace
