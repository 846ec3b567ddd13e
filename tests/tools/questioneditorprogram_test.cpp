// The question editor inside the real program, as an author meets it: the
// demo lab in developer mode with a chapter, the editor opened from its
// shortcut, a question opened with a double click and an edit typed into its
// stem, then File > Exit or the main window's close. The program asks "Save Changes?" before it ends,
// and Save keeps the edit in chapter.xml. And a lab whose module a killed
// chapter preparation left marked, said when the program loads it.
#include "tests/app/startup/demoprogram.h"
#include "tests/tools/authoringfolder.h"

#include "tools/authoring/questions/questioneditor.h"

#include <QPlainTextEdit>

#include <functional>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The program's visible windows.
QStringList visibleWindows(qint64 pid)
{
    return demo::run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)})
        .split('\n', Qt::SkipEmptyParts);
}

// A window's size, from the X server.
QSize windowSize(const QString& window)
{
    const QString shape = demo::run("xdotool", {"getwindowgeometry", "--shell", window});
    int width = 0, height = 0;
    for (const QString& line : shape.split('\n')) {
        if (line.startsWith("WIDTH="))
            width = line.mid(6).toInt();
        if (line.startsWith("HEIGHT="))
            height = line.mid(7).toInt();
    }
    return QSize(width, height);
}

bool doubleClick(const QString& window, QPoint at)
{
    return QProcess::execute("xdotool", {"mousemove", "--window", window, QString::number(at.x()),
                                         QString::number(at.y()), "click", "--repeat", "2", "--delay", "80",
                                         "1"}) == 0;
}

// Where the program's editor shows the first group's row, the first
// question's row, the page's size and the stem's inside: the same editor,
// made here on the same display with the same chapter, lays them out alike.
struct EditorLayout
{
    QPoint groupRow, questionRow, stemEnd;
    QSize page;
    QRect questionRowArea, stem;
};

EditorLayout measure(const QString& module)
{
    EditorLayout layout;
    nuvelo::QuestionEditor editor;
    EXPECT_TRUE(editor.loadChapter(kelString::fromQString(module)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTreeWidget* tree = editor.tree();
    QTreeWidgetItem* group = tree->topLevelItem(0);
    layout.groupRow = tree->viewport()->mapTo(&editor, tree->visualItemRect(group).center());
    tree->expandItem(group);
    const QRect row = tree->visualItemRect(group->child(0));
    layout.questionRow = tree->viewport()->mapTo(&editor, row.center());
    layout.questionRowArea = QRect(tree->viewport()->mapTo(&editor, row.topLeft()), row.size());
    tree->setCurrentItem(group->child(0));
    editor.page("picker")->findChild<QPushButton*>("editQuestionButton")->click();
    QWidget* page = editor.page(editor.currentPageName());
    auto* stem = page->findChild<QPlainTextEdit*>("stemTextPlainTextEdit");
    layout.page = editor.size();
    layout.stem = QRect(stem->mapTo(&editor, QPoint(0, 0)), stem->size());
    layout.stemEnd = stem->mapTo(&editor, QPoint(stem->width() - 10, stem->height() - 10));
    editor.hide();
    return layout;
}

int inkIn(const QImage& shot, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < shot.width(); ++x)
            ink += demo::isText(shot.pixel(x, y));
    return ink;
}

// Ends the program as an author does, once the edit is typed.
struct ProgramEnd
{
    const char* name;
    std::function<bool(demo::DemoProgram& program, const demo::LabWindow& lab, qint64 pid)> end;
};

bool chooseFileExit(demo::DemoProgram& program, const demo::LabWindow& lab, qint64 pid)
{
    // The menu opened with a click, its last item taken with the keys.
    const int windows = visibleWindows(pid).size();
    return program.click(lab.id, lab.menus[0])
           && QTest::qWaitFor([&] { return visibleWindows(pid).size() > windows; }, 10000)
           && QProcess::execute("xdotool", {"key", "--delay", "120", "Up", "Return"}) == 0;
}

// One close request, as a window manager's close button sends it.
bool closeMainWindow(demo::DemoProgram&, const demo::LabWindow& lab, qint64)
{
    return QProcess::execute("/usr/bin/python3",
                             {kelTest::dataPath("/../../scripts/close-window.py").toQString(), lab.id}) == 0;
}

const ProgramEnd kEnds[] = {{"File > Exit", chooseFileExit}, {"the main window's close", closeMainWindow}};

// The program with an edited question page open, ended the given way: the
// author is asked, and Save keeps the edit.
void endWithAnEditedPage(const ProgramEnd& way)
{
    demo::DemoProgram program;
    ASSERT_TRUE(program.replaceIn("labs/kelProps.xml", "</Properties>",
                                  " <Property><Name>dev.mode</Name><Value>true</Value></Property>\n</Properties>"));
    const QString module = program.root() + "/labs/meadow";
    const QString chapter = module + "/instructions_source/chapter.xml";
    QDir().mkpath(module + "/instructions_source");
    ASSERT_TRUE(QFile::copy(kelTest::dataPath("/authoring/questions/module/instructions_source/chapter.xml")
                                .toQString(),
                            chapter));
    QFile::setPermissions(chapter, QFile::ReadOwner | QFile::WriteOwner);
    const EditorLayout layout = measure(module);

    demo::LabWindow lab;
    ASSERT_TRUE(demo::openLab(program, lab));
    const qint64 pid = demo::run("xdotool", {"getwindowpid", lab.id}).toLongLong();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(program.keys(lab.id, {"ctrl+shift+e"}));
    QString editor;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString& window : visibleWindows(pid))
                if (window != lab.id)
                    editor = window;
            return !editor.isEmpty();
        },
        20000));

    // The group opened and its first question opened, each with a double click.
    ASSERT_TRUE(doubleClick(editor, layout.groupRow));
    const QImage picker = program.screenshotOnce(editor, "picker.png", 10000, [&](const QImage& shot) {
        return inkIn(shot, layout.questionRowArea) > 20;
    });
    ASSERT_GT(inkIn(picker, layout.questionRowArea), 20) << "the question row is drawn";
    ASSERT_TRUE(doubleClick(editor, layout.questionRow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowSize(editor) == layout.page; }, 10000))
        << "the question page did not open";

    // An edit typed into the stem, drawn.
    const QImage before = program.screenshotOnce(editor, "page.png", 10000, [&](const QImage& shot) {
        return inkIn(shot, layout.stem) > 50;
    });
    ASSERT_TRUE(program.click(editor, layout.stemEnd));
    ASSERT_TRUE(QProcess::execute("xdotool", {"key", "ctrl+End", "type", "--delay", "30", " Edited"}) == 0);
    const QImage typed = program.screenshotOnce(editor, "typed.png", 10000, [&](const QImage& shot) {
        return inkIn(shot, layout.stem) > inkIn(before, layout.stem) + 40;
    });
    ASSERT_GT(inkIn(typed, layout.stem), inkIn(before, layout.stem) + 40) << "the typed word is drawn";

    ASSERT_TRUE(way.end(program, lab, pid));

    const QString box = program.findWindow("Save Changes?", 20000, true);
    ASSERT_FALSE(box.isEmpty()) << "the program ended without asking";
    const QImage asked = program.screenshotOnce(box, "asked.png", 10000, [](const QImage& shot) {
        return inkIn(shot, shot.rect()) > 100;
    });
    EXPECT_GT(inkIn(asked, asked.rect()), 100) << "the box shows its question";
    ASSERT_TRUE(program.keys(box, {"Return"}));
    EXPECT_EQ(program.waitForExit(30000), 0);

    QFile saved(chapter);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("Which fruit is red? Edited"));
}

TEST(QuestionEditorInTheProgramOnXvfb, EndingTheProgramWithAnEditedPageAsksAndSaves)
{
    for (const ProgramEnd& way : kEnds) {
        SCOPED_TRACE(way.name);
        endWithAnEditedPage(way);
    }
}

} // namespace

namespace {

// A module that a killed chapter preparation left marked: the program says
// so when it loads the lab, in a box naming the module.
TEST(QuestionEditorInTheProgramOnXvfb, ALabLeftHalfPreparedIsSaidWhenItLoads)
{
    demo::DemoProgram program;
    const QString marker = program.root() + "/labs/meadow/prepare_content.unfinished";
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("A run of prepare_content began here and has not ended.\n");
    file.close();
    program.start();
    const QString box = program.findAlert(60000);
    ASSERT_FALSE(box.isEmpty()) << "no box said the lab is half prepared";
    EXPECT_EQ(demo::run("xdotool", {"getwindowname", box}), "Unfinished content preparation");
    const QImage said = program.screenshotOnce(box, "said.png", 10000, [](const QImage& shot) {
        return inkIn(shot, shot.rect()) > 300;
    });
    EXPECT_GT(inkIn(said, said.rect()), 300) << "the box shows its text";
}

} // namespace
