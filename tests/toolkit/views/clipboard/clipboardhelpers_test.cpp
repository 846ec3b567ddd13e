// Copy, cut and paste in the focused widget, and text put on the clipboard,
// through the real X clipboard of a virtual display.
#include "tests/toolkit/views/clipboard/clipboardsupport.h"
#include "toolkit/views/kelclipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QString clipboardText() { return QApplication::clipboard()->text(); }

void putOnClipboard(const QString& text)
{
    ASSERT_TRUE(kelTools::setClipboardText(kelString::fromQString(text)));
    ASSERT_TRUE(waitFor([&] { return clipboardText() == text; }));
}

class ClipboardHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run on a virtual X display";
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(line = new QLineEdit);
        layout->addWidget(text = new QTextEdit);
        layout->addWidget(button = new QPushButton("Go"));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == &window; }));
    }
    void focus(QWidget* w)
    {
        w->setFocus();
        ASSERT_TRUE(waitFor([w] { return QApplication::focusWidget() == w; }));
    }
    QWidget window;
    QLineEdit* line = nullptr;
    QTextEdit* text = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(ClipboardHelpersTest, PasteIntoAOneLineEditTakesTheUtf8Text)
{
    putOnClipboard(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e an die Zelle"));
    focus(line);
    EXPECT_TRUE(kelTools::clipboardPaste());
    EXPECT_EQ(line->text(), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e an die Zelle"));
}

TEST_F(ClipboardHelpersTest, CopyAndCutTakeTheSelection)
{
    line->setText("mitochondria");
    focus(line);
    line->setSelection(0, 5);
    EXPECT_TRUE(kelTools::clipboardCopy());
    EXPECT_TRUE(waitFor([] { return clipboardText() == "mitoc"; }));
    EXPECT_EQ(line->text(), "mitochondria");

    text->setPlainText("cell wall");
    focus(text);
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    EXPECT_TRUE(kelTools::clipboardCut());
    EXPECT_TRUE(waitFor([] { return clipboardText() == "wall"; }));
    EXPECT_EQ(text->toPlainText(), "cell ");
}

TEST_F(ClipboardHelpersTest, APushButtonWithTheFocusIsLeftAlone)
{
    putOnClipboard("kept");
    line->setText("untouched");
    focus(button);
    EXPECT_TRUE(kelTools::clipboardCopy());
    EXPECT_TRUE(kelTools::clipboardCut());
    EXPECT_TRUE(kelTools::clipboardPaste());
    QApplication::processEvents();
    EXPECT_EQ(clipboardText(), "kept");
    EXPECT_EQ(line->text(), "untouched");
}

TEST_F(ClipboardHelpersTest, WithoutAFocusedWidgetNothingHappens)
{
    putOnClipboard("kept");
    line->setText("some text");
    line->selectAll();
    window.hide();
    ASSERT_TRUE(waitFor([] { return QApplication::focusWidget() == nullptr; }));
    EXPECT_FALSE(kelTools::clipboardCopy());
    EXPECT_FALSE(kelTools::clipboardCut());
    EXPECT_FALSE(kelTools::clipboardPaste());
    QApplication::processEvents();
    EXPECT_EQ(clipboardText(), "kept");
    EXPECT_EQ(line->text(), "some text");
}

} // namespace
