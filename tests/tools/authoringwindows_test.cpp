// The authoring windows under a real X display, driven as an author drives
// them (xdotool's pointer and keys): the prepare-chapter dialog on a module
// whose style sheet does not compile, and Escape on an open question page.
#include "tests/toolkit/views/modaldialog.h"
#include "tests/toolkit/views/xpointer.h"
#include "tests/tools/authoringfolder.h"

#include "tools/authoring/preparechapterdialog.h"
#include "tools/authoring/questions/questioneditor.h"

#include <QComboBox>
#include <QImage>
#include <QMessageBox>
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
    ASSERT_TRUE(editor.loadChapter(windowTestPath(module)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    ASSERT_TRUE(focusWindow(&editor));

    // The question opened with a double click on its row.
    QTreeWidget* tree = editor.tree();
    tree->expandAll();
    QTreeWidgetItem* item = tree->topLevelItem(0)->child(0);
    ASSERT_EQ(item->text(0), "Which fruit is red?");
    const QPoint row = tree->visualItemRect(item).center();
    ASSERT_TRUE(xpointer::run(xpointer::moveTo(tree->viewport()->mapToGlobal(row))
                              << "click" << "--repeat" << "2" << "--delay" << "80" << "1"));
    ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.currentPageName() != "picker"; }, 10000));

    // An edit typed into the stem.
    auto* stem = editor.page(editor.currentPageName())->findChild<QPlainTextEdit*>("stemTextPlainTextEdit");
    ASSERT_TRUE(stem && stem->isVisible());
    const QRect stemArea(stem->mapTo(&editor, QPoint(0, 0)), stem->size());
    const int inkBefore = darkPixelsIn(&editor, stemArea);
    ASSERT_TRUE(xpointer::click(stem, QPoint(stem->width() - 10, stem->height() - 10)));
    ASSERT_TRUE(xpointer::run({"key", "ctrl+End", "type", "--delay", "30", " Edited"}));
    ASSERT_TRUE(QTest::qWaitFor([stem] { return stem->toPlainText().endsWith(" Edited"); }, 10000));
    EXPECT_GT(darkPixelsIn(&editor, stemArea), inkBefore) << "the typed word is drawn";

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

} // namespace
