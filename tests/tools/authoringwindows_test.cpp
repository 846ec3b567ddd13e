// The authoring windows under a real X display, driven as an author drives
// them (xdotool's pointer and keys): the prepare-chapter dialog on a module
// whose style sheet does not compile, Escape on an open question page, and a
// chapter written in ISO-8859-1 edited and saved.
#include "tests/toolkit/views/modaldialog.h"
#include "tests/toolkit/views/xpointer.h"
#include "tests/tools/authoringfolder.h"

#include "tools/authoring/preparechapterdialog.h"
#include "tools/authoring/questions/questioneditor.h"

#include <QComboBox>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

kelString windowTestPath(const QString& text)
{
    return kelString::fromQString(text);
}

// Pixels darker than mid grey in the widget's rectangle of the window: text drawn there.
int darkPixelsIn(QWidget* window, const QRect& rect)
{
    const QImage image = window->grab(rect).toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 96;
    return ink;
}

bool focusWindow(QWidget* window)
{
    return xpointer::run({"windowfocus", "--sync", QString::number(window->winId())});
}

QString saveWindowShot(QWidget* window, const QString& name)
{
    const QString path = QDir::temp().filePath(name);
    window->grab().save(path);
    return path;
}

// Opens the module's chapter in the editor, the first question with a double
// click on its row (which shows `rowText`), and types `typed` at the end of
// its stem (which showed the same text), the typed text drawn.
void openFirstQuestionAndType(nuvelo::QuestionEditor& editor, const QString& module, const QString& rowText,
                              const QString& typed)
{
    ASSERT_TRUE(editor.loadChapter(windowTestPath(module)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    ASSERT_TRUE(focusWindow(&editor));
    QTreeWidget* tree = editor.tree();
    tree->expandAll();
    QTreeWidgetItem* item = tree->topLevelItem(0)->child(0);
    ASSERT_EQ(item->text(0), rowText);
    const QPoint row = tree->visualItemRect(item).center();
    ASSERT_TRUE(xpointer::run(xpointer::moveTo(tree->viewport()->mapToGlobal(row))
                              << "click" << "--repeat" << "2" << "--delay" << "80" << "1"));
    ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.currentPageName() != "picker"; }, 10000));

    auto* stem = editor.page(editor.currentPageName())->findChild<QPlainTextEdit*>("stemTextPlainTextEdit");
    ASSERT_TRUE(stem && stem->isVisible());
    EXPECT_EQ(stem->toPlainText(), rowText);
    const QRect stemArea(stem->mapTo(&editor, QPoint(0, 0)), stem->size());
    const int inkBefore = darkPixelsIn(&editor, stemArea);
    ASSERT_TRUE(xpointer::click(stem, QPoint(stem->width() - 10, stem->height() - 10)));
    ASSERT_TRUE(xpointer::run({"key", "ctrl+End", "type", "--delay", "30", typed}));
    ASSERT_TRUE(QTest::qWaitFor([stem, typed] { return stem->toPlainText().endsWith(typed); }, 10000))
        << stem->toPlainText().toStdString();
    EXPECT_GT(darkPixelsIn(&editor, stemArea), inkBefore) << "the typed word is drawn";
}

TEST(AuthoringWindowsOnXvfb, ThePrepareDialogsLogHoldsSaxonsErrorForABrokenSheet)
{
    AuthoringFolder folder;
    folder.copyFixture("modules/common", "labs/common");
    folder.copyFixture("modules/workbook", "labs/workbook");
    const QString xslt = folder.makeXsltFolder({"chapter_to_module_XML.xsl"});
    nuvelo::PrepareChapterContentDialog dialog(windowTestPath(xslt), windowTestPath(folder.file("labs")));
    ASSERT_TRUE(xpointer::showAt(&dialog, QPoint(0, 0)));
    ASSERT_TRUE(focusWindow(&dialog));

    // The module: the list opened with a click, the second entry taken with the keys.
    auto* modules = dialog.findChild<QComboBox*>("moduleListComboBox");
    ASSERT_EQ(modules->currentText(), "common");
    ASSERT_TRUE(xpointer::click(modules, modules->rect().center()));
    ASSERT_TRUE(xpointer::run({"key", "Down", "sleep", "0.1", "key", "Return"}));
    ASSERT_TRUE(QTest::qWaitFor([modules] { return modules->currentText() == "workbook"; }, 10000));

    auto* openLog = dialog.findChild<QPushButton*>("openLogButton");
    const QRect openLogArea = openLog->geometry();
    EXPECT_EQ(darkPixelsIn(&dialog, openLogArea), 0) << "Open Log is hidden before a run";

    auto* prepare = dialog.findChild<QPushButton*>("prepareButtonFull");
    ASSERT_TRUE(xpointer::click(prepare, prepare->rect().center()));
    auto* status = dialog.findChild<QPlainTextEdit*>("statusMessagesTextEdit");
    // Each sheet is a Java start; the run ends with its last line.
    ASSERT_TRUE(QTest::qWaitFor(
        [status] { return status->toPlainText().contains("Chapter content processing "); }, 600000));
    EXPECT_TRUE(status->toPlainText().endsWith("Chapter content processing failed."))
        << status->toPlainText().toStdString();
    EXPECT_FALSE(status->toPlainText().contains("processing finished"));
    ASSERT_TRUE(QTest::qWaitFor([openLog] { return openLog->isVisible(); }, 10000));
    QApplication::processEvents();
    EXPECT_GT(darkPixelsIn(&dialog, openLogArea), 20) << "Open Log is drawn after the run";
    saveWindowShot(&dialog, "prepare-dialog-failed-run.png");

    const QByteArray log = folder.read("labs/workbook/instructions_source/PCCLog.txt");
    const int started = log.count("Process started\n");
    EXPECT_GE(started, 5) << log.toStdString();
    EXPECT_EQ(log.count("Process finished with exit code: "), started) << log.toStdString();
    // Saxon's own words: the broken sheet, the line of the unknown instruction.
    EXPECT_TRUE(log.contains("on line 4")) << log.toStdString();
    EXPECT_TRUE(log.contains("chapter_to_module_XML.xsl:\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("no-such-instruction")) << log.toStdString();
}

TEST(AuthoringWindowsOnXvfb, EscapeOnAQuestionPageAsksAndKeepsTheEdit)
{
    AuthoringFolder folder;
    const QString module = folder.copyFixture("questions/module", "labs/mod");
    folder.copyFixture("questions/templates", "labs/common/templates");
    const QString chapter = module + "/instructions_source/chapter.xml";
    nuvelo::QuestionEditor editor;
    ASSERT_NO_FATAL_FAILURE(openFirstQuestionAndType(editor, module, "Which fruit is red?", " Edited"));

    // Escape: the page is applied and the author asked, as closing does;
    // Return takes the box's default, Save.
    QString boxTitle;
    int boxInk = 0;
    answerNextDialog([&boxTitle, &boxInk](QWidget* box) {
        boxTitle = box->windowTitle();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        boxInk = darkPixelsIn(box, box->rect());
        saveWindowShot(box, "question-editor-escape-box.png");
        focusWindow(box);
        xpointer::run({"key", "Return"});
    });
    ASSERT_TRUE(xpointer::run({"key", "Escape"}));
    ASSERT_TRUE(QTest::qWaitFor([&editor] { return !editor.isVisible(); }, 10000));
    EXPECT_EQ(boxTitle, "Save Changes?");
    EXPECT_GT(boxInk, 100) << "the box shows its question";

    QFile saved(chapter);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.contains("Which fruit is red? Edited")) << text.toStdString();
    EXPECT_TRUE(QFile::exists(chapter + ".bak"));
}

// A chapter declared ISO-8859-1, with an "ä" in its title and in a question:
// the tree shows the letter, a typed "ö" is saved as the one byte Latin-1
// has for it, and everything outside the edit keeps its bytes.
TEST(AuthoringWindowsOnXvfb, ALatin1ChapterIsShownAndSavedInLatin1)
{
    AuthoringFolder folder;
    const QString module = folder.copyFixture("questions/module", "labs/mod");
    folder.copyFixture("questions/templates", "labs/common/templates");
    const QString chapter = module + "/instructions_source/chapter.xml";
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    QByteArray latin1 = head + folder.read("labs/mod/instructions_source/chapter.xml");
    latin1.replace("<Title>Fixture chapter</Title>", "<Title>Die Zelle tr\xe4gt</Title>");
    latin1.replace("Which fruit is red?", "Was tr\xe4gt rot?");
    folder.write("labs/mod/instructions_source/chapter.xml", latin1);

    // A German keyboard, as its author has: "ö" is a key of its own.
    ASSERT_EQ(QProcess::execute("setxkbmap", {"de"}), 0);
    struct UsKeyboardAfter
    {
        ~UsKeyboardAfter() { QProcess::execute("setxkbmap", {"us"}); }
    } restore;

    nuvelo::QuestionEditor editor;
    ASSERT_NO_FATAL_FAILURE(openFirstQuestionAndType(editor, module, QString::fromUtf8("Was tr\xc3\xa4gt rot?"),
                                                     QString::fromUtf8(" sch\xc3\xb6n")));

    // Escape asks; Return takes Save.
    answerNextDialog([](QWidget* box) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        focusWindow(box);
        xpointer::run({"key", "Return"});
    });
    ASSERT_TRUE(xpointer::run({"key", "Escape"}));
    ASSERT_TRUE(QTest::qWaitFor([&editor] { return !editor.isVisible(); }, 10000));

    const QByteArray saved = folder.read("labs/mod/instructions_source/chapter.xml");
    // Before the questions, byte for byte as the author wrote it.
    const int questions = latin1.indexOf("<Questions>");
    EXPECT_EQ(saved.left(questions), latin1.left(questions));
    EXPECT_TRUE(saved.contains("Was tr\xe4gt rot? sch\xf6n")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("\xc3")) << "no UTF-8 under the Latin-1 declaration";
    EXPECT_FALSE(saved.contains("\xef\xbf\xbd")) << "no replacement character";
    EXPECT_TRUE(saved.endsWith(latin1.mid(latin1.indexOf("</Questions>"))));
}

} // namespace
