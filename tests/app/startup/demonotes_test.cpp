// A student's notes, as the student keeps them: the demo lab with a notes
// page holding a text edit and two buttons, "Save notes" and "Load notes".
// Text typed by real keys is saved, the program is closed and started
// again, the notes are loaded, and the page shows the text again (its ink in
// the edit, and a second save holds it).
#include "demoprogram.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// The notes page where the demo shows its instructions: a text edit at
// (530, 430) in the panel, 300 x 120, and the two buttons below it.
const char* const kNotes =
    "<TabView><ViewId>notes</ViewId><TabHeight>24</TabHeight>"
    "<ScreenRect><MinX>520</MinX><MinY>400</MinY><Width>470</Width><Height>240</Height></ScreenRect>"
    "<ViewTemplate id=\"page\"><InterfacePanel><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>470</Width>"
    "<Height>216</Height></ScreenRect><BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor>"
    "<ActionTextEdit><ViewId>answer</ViewId><MultiLine>true</MultiLine><HAlign>left</HAlign>"
    "<ScreenRect><MinX>10</MinX><MinY>6</MinY><Width>300</Width><Height>120</Height></ScreenRect>"
    "</ActionTextEdit></InterfacePanel></ViewTemplate>"
    "<Tab><TemplateId>page</TemplateId><Label>My notes</Label></Tab></TabView>"
    "<Button><ViewId>saveNotes</ViewId><Text>Save notes</Text>"
    "<ScreenRect><MinX>530</MinX><MinY>650</MinY><Width>120</Width><Height>36</Height></ScreenRect>"
    "<PushAction>action=savetabs*tabview=notes*filename=%1</PushAction></Button>"
    "<Button><ViewId>loadNotes</ViewId><Text>Load notes</Text>"
    "<ScreenRect><MinX>670</MinX><MinY>650</MinY><Width>120</Width><Height>36</Height></ScreenRect>"
    "<PushAction>action=loadtabs*tabview=notes*filename=mynotes.kelnote</PushAction></Button>";

// The text the archive's page holds (empty when there is no archive).
QString archivedText(const QString& archive)
{
    return run("python3", {"-c",
                           "import sys, zipfile, xml.etree.ElementTree as T\n"
                           "z = zipfile.ZipFile(sys.argv[1])\n"
                           "r = T.fromstring(z.read('tabs.xml'))\n"
                           "e = r.find('.//ActionTextEdit/Text')\n"
                           "print('' if e is None else (e.text or ''))",
                           archive});
}

// The archive of that name below the program's home folder, once written.
QString findArchive(const DemoProgram& demo, const QString& name)
{
    QDirIterator it(demo.root() + "/home", {name + ".kelnote"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// The edit's rectangle in the window's picture: the panel lies below the
// menu bar, the page below the tab buttons.
QRect editIn(const QImage& shot)
{
    const int menuBar = shot.height() - 700;
    return QRect(530, menuBar + 400 + 24 + 6, 300, 120);
}

int inkInEdit(const QImage& shot, const QRect& area)
{
    int ink = 0;
    for (int y = area.top() + 4; y < area.bottom() - 4 && y < shot.height(); ++y)
        for (int x = area.left() + 4; x < area.right() - 4 && x < shot.width(); ++x)
            ink += isText(shot.pixel(x, y));
    return ink;
}

TEST(DemoNotes, TextTypedIntoANotesPageIsBackAfterTheProgramStartsAgain)
{
    DemoProgram demo;
    ASSERT_TRUE(demo.replaceIn("labs/meadow/Meadow/interface.xml",
                               "<HtmlView>\n   <ViewId>instructions</ViewId>\n   <ScreenRect><MinX>520</MinX>"
                               "<MinY>400</MinY><Width>470</Width><Height>290</Height></ScreenRect>\n  </HtmlView>",
                               QString(kNotes).arg("mynotes")));

    demo.start();
    QString window = demo.findWindow("Meadow", 60000, true);
    ASSERT_FALSE(window.isEmpty()) << demo.output().toStdString();
    QImage shot = demo.screenshotOnce(window, "notes-empty.png", 30000, [](const QImage& s) {
        return s.height() >= 700 && qGray(s.pixel(680, s.height() - 700 + 480)) > 240;
    });
    ASSERT_GE(shot.height(), 700);
    const QRect edit = editIn(shot);
    ASSERT_EQ(inkInEdit(shot, edit), 0) << "the new page's edit is not empty";

    ASSERT_TRUE(demo.typeIntoField(window, edit.center(), edit.adjusted(4, 4, -4, -4), "Frogs jump far", "notes"));
    shot = demo.screenshotOnce(window, "notes-typed.png", 20000,
                               [&](const QImage& s) { return inkInEdit(s, editIn(s)) > 100; });
    ASSERT_GT(inkInEdit(shot, edit), 100) << "the typed text is not shown";
    ASSERT_TRUE(demo.click(window, QPoint(590, shot.height() - 700 + 668)));
    ASSERT_TRUE(waitUntil([&] { return !findArchive(demo, "mynotes").isEmpty(); }, 20000)) << "no archive was written";
    EXPECT_EQ(archivedText(findArchive(demo, "mynotes")), "Frogs jump far");
    ASSERT_TRUE(demo.close(window));
    demo.waitForExit();

    // Started again, the page is new and empty; Load notes (no save first)
    // gives the student's text back.
    ASSERT_TRUE(demo.replaceIn("labs/meadow/Meadow/interface.xml", "filename=mynotes</PushAction></Button>"
                                                                  "<Button><ViewId>loadNotes",
                               "filename=again</PushAction></Button><Button><ViewId>loadNotes"));
    demo.start();
    window = demo.findWindow("Meadow", 60000, true);
    ASSERT_FALSE(window.isEmpty());
    shot = demo.screenshotOnce(window, "notes-again.png", 30000, [](const QImage& s) {
        return s.height() >= 700 && qGray(s.pixel(680, s.height() - 700 + 480)) > 240;
    });
    ASSERT_EQ(inkInEdit(shot, editIn(shot)), 0);
    ASSERT_TRUE(demo.click(window, QPoint(730, shot.height() - 700 + 668)));
    // "Save Tabs?" asks first: No, as a student who only wants them back.
    const QString question = demo.findAlert(20000);
    ASSERT_FALSE(question.isEmpty()) << "no question before loading";
    // Its No button is the right one of the two, at the bottom right: it is
    // clicked once the box shows the button's label there, not only its
    // background.
    const auto noLabel = [](const QImage& s) { return QRect(s.width() - 90, s.height() - 40, 80, 32); };
    const QImage box = demo.screenshotOnce(question, "notes-question.png", 10000, [&](const QImage& s) {
        return !s.isNull() && qGray(s.pixel(5, 5)) > 100 && inkColumns(s, noLabel(s)) >= 3;
    });
    ASSERT_FALSE(box.isNull());
    ASSERT_GE(inkColumns(box, noLabel(box)), 3) << "the question shows no No button";
    ASSERT_TRUE(demo.click(question, QPoint(box.width() - 50, box.height() - 24)));
    shot = demo.screenshotOnce(window, "notes-loaded.png", 20000,
                               [&](const QImage& s) { return inkInEdit(s, editIn(s)) > 100; });
    EXPECT_GT(inkInEdit(shot, editIn(shot)), 100) << "the loaded page's edit shows no text";
    ASSERT_TRUE(demo.click(window, QPoint(590, shot.height() - 700 + 668)));
    ASSERT_TRUE(waitUntil([&] { return !findArchive(demo, "again").isEmpty(); }, 20000));
    EXPECT_EQ(archivedText(findArchive(demo, "again")), "Frogs jump far");
    EXPECT_TRUE(demo.close(window));
}

} // namespace
} // namespace demo
