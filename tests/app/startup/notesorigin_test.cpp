// A notes archive keeps the origin of each text it holds. The demo lab with a
// notes page: the lab's page writes a command into it through its bridge in
// each way a page can (a holder's value, a text edit's text, a note it makes,
// the lab's default note that the student's new note copies), the student
// types one into an edit of the page, and the student saves the notes. The
// program is closed and started again (the page now writes nothing), the
// student loads the notes and presses the lab's buttons that run each text as
// a process: the student's own runs; each of the page's is refused with its
// one line in the action log and makes no file, before the save as after the
// load.
#include "demoprogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace demo {
namespace {

// The instructions view shrinks to a strip for the page; below it the notes
// page, and under the meadow the buttons: save, load, and one that runs each
// text of the page.
const char* const kLab =
    "<HtmlView><ViewId>instructions</ViewId>"
    "<ScreenRect><MinX>520</MinX><MinY>400</MinY><Width>470</Width><Height>60</Height></ScreenRect></HtmlView>"
    "<TabView><ViewId>notes</ViewId><TabHeight>24</TabHeight>"
    "<ScreenRect><MinX>520</MinX><MinY>470</MinY><Width>470</Width><Height>220</Height></ScreenRect>"
    "<ViewTemplate id=\"page\"><InterfacePanel><ViewId>notesPage</ViewId>"
    "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>470</Width>"
    "<Height>196</Height></ScreenRect><BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor>"
    "<DefaultNote><ViewId>defaultNote</ViewId><Text>A note</Text><Visible>false</Visible>"
    "<ScreenRect><MinX>240</MinX><MinY>118</MinY><Width>220</Width><Height>50</Height></ScreenRect>"
    "<BackgroundColor><R>1</R><G>0.9</G><B>0.5</B></BackgroundColor></DefaultNote>"
    "<ActionTextEdit><ViewId>pageText</ViewId><MultiLine>true</MultiLine><HAlign>left</HAlign>"
    "<ScreenRect><MinX>10</MinX><MinY>6</MinY><Width>220</Width><Height>50</Height></ScreenRect>"
    "</ActionTextEdit>"
    "<ActionTextEdit><ViewId>pageEdit</ViewId><MultiLine>true</MultiLine><HAlign>left</HAlign>"
    "<ScreenRect><MinX>240</MinX><MinY>6</MinY><Width>220</Width><Height>50</Height></ScreenRect>"
    "</ActionTextEdit>"
    "<ActionTextEdit><ViewId>ownText</ViewId><MultiLine>true</MultiLine><HAlign>left</HAlign>"
    "<ScreenRect><MinX>240</MinX><MinY>62</MinY><Width>220</Width><Height>50</Height></ScreenRect>"
    "</ActionTextEdit></InterfacePanel></ViewTemplate>"
    "<Tab><TemplateId>page</TemplateId><Label>My notes</Label></Tab></TabView>"
    "<Button><ViewId>saveNotes</ViewId><Text>Save</Text>"
    "<ScreenRect><MinX>10</MinX><MinY>590</MinY><Width>78</Width><Height>36</Height></ScreenRect>"
    "<PushAction>action=savetabs*tabview=notes*filename=mynotes</PushAction></Button>"
    "<Button><ViewId>loadNotes</ViewId><Text>Load</Text>"
    "<ScreenRect><MinX>93</MinX><MinY>590</MinY><Width>78</Width><Height>36</Height></ScreenRect>"
    "<PushAction>action=loadtabs*tabview=notes*filename=mynotes.kelnote</PushAction></Button>"
    "<Button><ViewId>run1</ViewId><Text>1</Text>"
    "<ScreenRect><MinX>176</MinX><MinY>590</MinY><Width>78</Width><Height>36</Height></ScreenRect>"
    "<PushAction>action=runprocess*cmd=$$_pageText_$$</PushAction></Button>"
    "<Button><ViewId>run2</ViewId><Text>2</Text>"
    "<ScreenRect><MinX>259</MinX><MinY>590</MinY><Width>78</Width><Height>36</Height></ScreenRect>"
    "<PushAction>action=runprocess*cmd=$$_pageEdit_$$</PushAction></Button>"
    "<Button><ViewId>run3</ViewId><Text>3</Text>"
    "<ScreenRect><MinX>342</MinX><MinY>590</MinY><Width>78</Width><Height>36</Height></ScreenRect>"
    "<PushAction>action=runprocess*cmd=$$_pageNote_$$</PushAction></Button>"
    "<Button><ViewId>run4</ViewId><Text>4</Text>"
    "<ScreenRect><MinX>425</MinX><MinY>590</MinY><Width>78</Width><Height>36</Height></ScreenRect>"
    "<PushAction>action=runprocess*cmd=$$_ownText_$$</PushAction></Button>"
    "<Button><ViewId>newNote</ViewId><Text>Note</Text>"
    "<ScreenRect><MinX>10</MinX><MinY>640</MinY><Width>78</Width><Height>36</Height></ScreenRect>"
    "<PushAction>action=createnote*parentview=notesPage*id=copiedNote*rect=10,118,230,168</PushAction></Button>"
    "<Button><ViewId>run5</ViewId><Text>5</Text>"
    "<ScreenRect><MinX>93</MinX><MinY>640</MinY><Width>78</Width><Height>36</Height></ScreenRect>"
    "<PushAction>action=runprocess*cmd=$$_copiedNote_$$</PushAction></Button>";

const char* const kInstructions =
    "<HtmlView>\n   <ViewId>instructions</ViewId>\n   <ScreenRect><MinX>520</MinX>"
    "<MinY>400</MinY><Width>470</Width><Height>290</Height></ScreenRect>\n  </HtmlView>";

// The lab's page: it performs the actions through the bridge.
QString writingPage(const QStringList& actions)
{
    QString calls;
    int id = 0;
    for (const QString& action : actions)
        calls += QString("host.clientService('POST', '/performaction', JSON.stringify({ callbackId: '%1', "
                         "action: '%2' }));")
                     .arg(++id)
                     .arg(action);
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Meadow</title>"
           "<script src=\"qrc:///qtwebchannel/qwebchannel.js\"></script></head><body><p>Notes</p><script>"
           "var settled = { resolve: function () {}, reject: function () {} };"
           "var nuvelo = { clientBridge: { queue: { '1': settled, '2': settled, '3': settled, '4': settled } } };"
           "new QWebChannel(qt.webChannelTransport, function (channel) {"
           "  var host = channel.objects.kelHtmlObject;" +
           calls + "});</script></body></html>";
}

bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// How many lines of the file hold the text.
int linesWith(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromLatin1(file.readAll()).count(text);
}

// Where the panel's things are in the window's picture: the panel lies below
// the menu bar, the notes page below its tab buttons.
struct Layout
{
    int menuBar = 0;
    QRect onPage(int x, int y) const { return QRect(520 + x, menuBar + 470 + 24 + y, 220, 50); }
    QRect ownText() const { return onPage(240, 62); }
    // Six buttons in the first row, then the second row's.
    QPoint button(int index) const { return QPoint(49 + 83 * (index % 6), menuBar + 608 + 50 * (index / 6)); }
};

Layout layoutOf(const QImage& shot)
{
    return Layout{shot.height() - 700};
}

// Whether the edit or the note shows text, its frame left out.
bool holdsText(const QImage& shot, const QRect& area)
{
    return showsText(shot, area.adjusted(4, 4, -4, -4));
}

// The lab's window once its notes page is drawn (white between the edits).
QImage labShown(DemoProgram& demo, const QString& window, const char* name)
{
    return demo.screenshotOnce(window, name, 30000, [](const QImage& s) {
        return s.height() >= 700 && qGray(s.pixel(755, layoutOf(s).ownText().center().y())) > 240;
    });
}

// A text of the page: how the page writes it, where the notes page shows it
// and which button runs it.
struct PageText
{
    const char* how;
    QPoint at;
    int button;
    QString mark;
};

TEST(NotesOrigin, ATextAPageWroteIntoTheNotesIsStillThePagesAfterTheProgramStartsAgain)
{
    DemoProgram demo;
    const std::vector<PageText> texts = {
        {"a holder's value", {10, 6}, 2, demo.root() + "/by-setdh"},
        {"a text edit's text", {240, 6}, 3, demo.root() + "/by-settextedit"},
        {"a note the page made", {10, 62}, 4, demo.root() + "/by-createnote"},
        {"the lab's default note, copied by the student's new note", {10, 118}, 7, demo.root() + "/by-defaultnote"},
    };
    const QString ownMark = demo.root() + "/own-ran";
    ASSERT_TRUE(demo.replaceIn("labs/meadow/Meadow/interface.xml", kInstructions, kLab));
    // Developer mode keeps the action log, in the base folder; it is new at
    // each start.
    ASSERT_TRUE(demo.replaceIn("labs/kelProps.xml", "</Properties>",
                               "<Property><Name>dev.mode</Name><Value>true</Value></Property></Properties>"));
    const QString log = demo.root() + "/actions.log";
    const QString refusal = "Action \"runprocess\": refused for a page: it is not allowed for outside content";
    const QString page = demo.root() + "/labs/meadow/instructions/meadow.html";
    // The default note first: the bridge performs the calls in their order,
    // so once the other three show, it holds the page's text.
    ASSERT_TRUE(writeFile(page, writingPage({
                                    "action=setdh*dh=defaultNote*value=touch " + texts[3].mark,
                                    "action=setdh*dh=pageText*value=touch " + texts[0].mark,
                                    "action=settextedit*textedit=pageEdit*value=touch " + texts[1].mark,
                                    "action=createnote*parentview=notesPage*id=pageNote*rect=10,62,230,112"
                                    "*text=touch " + texts[2].mark,
                                })));
    // Presses each button of the page's texts; each is refused once and
    // makes no file.
    const auto eachRefused = [&](const QString& window, const Layout& at) {
        int refused = linesWith(log, refusal);
        for (const PageText& text : texts) {
            SCOPED_TRACE(text.how);
            ASSERT_TRUE(demo.click(window, at.button(text.button)));
            EXPECT_TRUE(waitUntil([&] { return linesWith(log, refusal) > refused || QFile::exists(text.mark); },
                                  20000));
            EXPECT_FALSE(QFile::exists(text.mark)) << "the page's text ran as the lab's";
            EXPECT_EQ(linesWith(log, refusal), ++refused);
        }
    };
    const auto allShown = [&](const QImage& s) {
        if (s.height() < 700)
            return false;
        const Layout at = layoutOf(s);
        return std::all_of(texts.begin(), texts.end(),
                           [&](const PageText& text) { return holdsText(s, at.onPage(text.at.x(), text.at.y())); });
    };

    demo.start();
    QString window = demo.findWindow("Meadow", 60000, true);
    ASSERT_FALSE(window.isEmpty()) << demo.output().toStdString();
    // The page's texts are there once the three it wrote itself show.
    const auto pageWrote = [&](const QImage& s) {
        return s.height() >= 700 && std::all_of(texts.begin(), texts.end() - 1, [&](const PageText& text) {
                   return holdsText(s, layoutOf(s).onPage(text.at.x(), text.at.y()));
               });
    };
    QImage shot = demo.screenshotOnce(window, "notes-written.png", 30000, pageWrote);
    ASSERT_TRUE(pageWrote(shot)) << "the page's texts are not in the notes";
    Layout at = layoutOf(shot);
    // The student adds a note, which takes the lab's default note's text.
    ASSERT_TRUE(demo.click(window, at.button(6)));
    shot = demo.screenshotOnce(window, "notes-written.png", 20000, allShown);
    ASSERT_TRUE(allShown(shot)) << "the student's new note does not show the default note's text";
    ASSERT_TRUE(demo.click(window, at.ownText().center()));
    ASSERT_EQ(QProcess::execute("xdotool", {"type", "--delay", "40", "touch " + ownMark}), 0);
    shot = demo.screenshotOnce(window, "notes-typed.png", 20000,
                               [&](const QImage& s) { return holdsText(s, layoutOf(s).ownText()); });
    ASSERT_TRUE(holdsText(shot, at.ownText())) << "the typed text is not shown";
    {
        SCOPED_TRACE("before the save");
        eachRefused(window, at);
    }
    ASSERT_TRUE(demo.click(window, at.button(0)));
    const auto saved = [&] {
        QDirIterator it(demo.root() + "/home", {"mynotes.kelnote"}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext();
    };
    ASSERT_TRUE(waitUntil(saved, 20000)) << "no archive was written";
    ASSERT_TRUE(demo.close(window));
    demo.waitForExit();
    ASSERT_FALSE(QFile::exists(ownMark));

    // Started again the page writes nothing; the student loads the notes.
    ASSERT_TRUE(writeFile(page, "<!DOCTYPE html><html><head><title>Meadow</title></head><body><p>Notes</p>"
                                "</body></html>"));
    demo.start();
    window = demo.findWindow("Meadow", 60000, true);
    ASSERT_FALSE(window.isEmpty());
    shot = labShown(demo, window, "notes-again.png");
    at = layoutOf(shot);
    ASSERT_FALSE(holdsText(shot, at.onPage(10, 6)));
    ASSERT_TRUE(demo.click(window, at.button(1)));
    // "Save Tabs?" asks first: the student's Escape answers No.
    const QString question = demo.findAlert(20000);
    ASSERT_FALSE(question.isEmpty()) << "no question before loading";
    ASSERT_TRUE(demo.keys(question, {"Escape"}));
    shot = demo.screenshotOnce(window, "notes-loaded.png", 20000, [&](const QImage& s) {
        return allShown(s) && holdsText(s, layoutOf(s).ownText());
    });
    ASSERT_TRUE(allShown(shot)) << "the loaded notes do not show the page's texts";
    ASSERT_TRUE(holdsText(shot, at.ownText())) << "the loaded notes show no typed text";

    // The student's own text runs: the control.
    ASSERT_TRUE(demo.click(window, at.button(5)));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(ownMark); }, 20000)) << "the student's text did not run";
    ASSERT_EQ(linesWith(log, refusal), 0);
    {
        SCOPED_TRACE("after the program started again and loaded the notes");
        eachRefused(window, at);
    }
    EXPECT_TRUE(demo.close(window));
}

} // namespace
} // namespace demo
