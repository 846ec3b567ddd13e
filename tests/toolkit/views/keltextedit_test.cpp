// The text edit: keys a numbers-only field takes, configuration keys, its
// data holder, and what it draws.
#include "toolkit/views/keltextedit.h"

#include "tests/toolkit/views/viewtestsupport.h"

#include <QApplication>
#include <QTest>

namespace {

// Logs each delegate call under a short name, so a test can check both which operations ran and in
// what order. All of them answer true, and the typed text still lands in the edit.
struct RecordingDelegate : kelTextEditDelegate
{
    bool enterPressed(kelTextEdit*) override { return note("enter"); }
    bool tabPressed(kelTextEdit*) override { return note("tab"); }
    bool keyPressed(int, kelTextEdit*) override { return note("key"); }
    bool focusLost(kelTextEdit*) override { return note("lost"); }
    bool focusGained(kelTextEdit*) override { return note("gained"); }
    bool note(const char* what)
    {
        calls.push_back(what);
        return true;
    }
    std::vector<kelString> calls;
};

class TextEditTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        host.reset(new kelView(nullptr, &tool, true));
        host->resize(300, 200);
    }
    void TearDown() override
    {
        // The host goes before the base class cleans up, the reverse of SetUp, because it was
        // built on tool.
        host.reset();
        ViewTest::TearDown();
    }
    // The edit is built with host as its parent, so tests delete one themselves only when its
    // removal matters or its view id is needed again.
    kelTextEdit* make(const kelString& keys)
    {
        auto element = parseXml("<TextEdit>" + keys + "</TextEdit>");
        return new kelTextEdit(host.get(), element.get());
    }
    std::unique_ptr<kelView> host;
};

TEST_F(TextEditTest, NumbersOnlyTakesOnlyKeysThatMakeANumber)
{
    // An empty NumOnly element switches the filter on, just as "true" does; "no" leaves it off.
    kelTextEdit* edit = make("<ViewId>n</ViewId><NumOnly/>");
    RecordingDelegate delegate;
    edit->setDelegate(&delegate);
    ASSERT_TRUE(edit->isNumbersOnly());
    // Of the seven keys, "a", "+" and "e" are dropped, and "1", "2", "." and "5" remain. That
    // gives the text "12.5" and four delegate calls.
    QTest::keyClicks(edit, "1a2+e.5");
    EXPECT_EQ(edit->getText(), "12.5");
    // Letters and "+" reached no delegate operation either.
    EXPECT_EQ(delegate.calls.size(), 4u);

    // The filter judges each key and not the text that results, so a minus typed after "12.5" is
    // taken and gives "12.5-". Home and Up leave the text alone whether or not they move the
    // cursor, which is why the cursor gets its own check below.
    struct Case
    {
        Qt::Key key;
        const char* text;
    };
    // From "12.5" with the cursor at the end, one key each.
    const Case cases[] = {
        {Qt::Key_Backspace, "12."}, {Qt::Key_Left, "12.5"}, {Qt::Key_Home, "12.5"},
        {Qt::Key_Up, "12.5"},       {Qt::Key_End, "12.5"},  {Qt::Key_Minus, "12.5-"},
    };
    for (const Case& c : cases) {
        // Setting the text directly bypasses the key filter and gives each case the same start,
        // whatever the previous key did.
        edit->setPlainText("12.5");
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(edit->getText(), c.text) << c.key;
    }
    // Left works, Home does not: typing then shows where the cursor stayed.
    edit->setPlainText("12.5");
    // Left puts the cursor before the "5", Home is ignored, Delete removes the "5" and the "7"
    // takes its place. Had Home worked, Delete would have removed the "1" and the result would be
    // "72.5".
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_7);
    EXPECT_EQ(edit->getText(), "12.7");

    EXPECT_TRUE(kelTextEdit::isNumericKey(Qt::Key_Backtab));
    EXPECT_FALSE(kelTextEdit::isNumericKey(Qt::Key_Plus));
    EXPECT_FALSE(kelTextEdit::isNumericKey(Qt::Key_E));
}

TEST_F(TextEditTest, SetTextFormatsNumbersToTheSignificantFigures)
{
    // Without a SigFigs key four significant figures apply, so 3.14159 is shown as "3.142".
    kelTextEdit* edit = make("<ViewId>n</ViewId><NumOnly>true</NumOnly><StartValue>3.14159</StartValue>");
    EXPECT_EQ(edit->getText(), "3.142");
    // Text that is not a number counts as zero and is formatted like one, but empty text stays
    // empty, so a field can still be cleared.
    edit->setText("abc");
    EXPECT_EQ(edit->getText(), "0.000");
    edit->setText("");
    EXPECT_EQ(edit->getText(), "");
    // Setting the data holder from elsewhere shows the formatted text.
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("n", "2"));
    EXPECT_EQ(edit->getText(), "2.000");
    // The holder gives back the formatted text, not the "2" that was stored, so readers see the
    // same value as the user.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("n"), "2.000");

    // With NumOnly off, SigFigs has no effect on the text. The XML parser has already turned the
    // entities into "&" and "<".
    kelTextEdit* plain = make("<ViewId>p</ViewId><NumOnly>no</NumOnly><SigFigs>2</SigFigs>"
                              "<Text>a&amp;&lt;b</Text>");
    EXPECT_FALSE(plain->isNumbersOnly());
    EXPECT_EQ(plain->getText(), "a&<b");
    kelString spoken;
    EXPECT_TRUE(plain->getAccessibleText(spoken));
    EXPECT_EQ(spoken, "a&<b");
}

TEST_F(TextEditTest, SingleLineConsumesReturnMultiLineKeepsItsBreak)
{
    RecordingDelegate delegate;
    kelTextEdit* single = make("<ViewId>s</ViewId>");
    single->setDelegate(&delegate);
    QTest::keyClicks(single, "ab");
    // Return reaches the delegate as "enter" only, without a "key" call, and adds no line break to
    // a single-line edit.
    QTest::keyClick(single, Qt::Key_Return);
    EXPECT_EQ(single->getText(), "ab");
    EXPECT_EQ(delegate.calls, (std::vector<kelString>{"key", "key", "enter"}));

    delegate.calls.clear();
    kelTextEdit* multi = make("<ViewId>m</ViewId><MultiLine>true</MultiLine>");
    multi->setDelegate(&delegate);
    QTest::keyClicks(multi, "ab");
    // The keypad's Enter is reported just like Return. Here the edit also keeps the break, so the
    // next letter starts a second line.
    QTest::keyClick(multi, Qt::Key_Enter);
    QTest::keyClicks(multi, "c");
    EXPECT_EQ(multi->getText(), "ab\nc");
    EXPECT_EQ(delegate.calls, (std::vector<kelString>{"key", "key", "enter", "key"}));
    EXPECT_EQ(multi->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(single->wordWrapMode(), QTextOption::NoWrap);
    // Tab moves on to the next field and is not inserted as a character.
    EXPECT_TRUE(single->tabChangesFocus());
}

TEST_F(TextEditTest, EditIdServesAsTheViewIdBothWays)
{
    kelTextEdit* edit = make("<EditId>answer</EditId><Text>42</Text>");
    EXPECT_EQ(edit->getViewId(), "answer");
    EXPECT_TRUE(kelViewable::findViewable("answer") == edit);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("answer"), "42");
    EXPECT_TRUE(kelDataHolder::getDataHolder("answer") == edit);
    // The edit answers to its own class name in isType(), yet its type name remains "View", so the
    // two cannot be used in place of each other.
    EXPECT_TRUE(edit->isType("kelTextEdit"));
    EXPECT_EQ(edit->getTypeName(), "View");

    // Deleting the edit must clear both lookups, or they would hand out a pointer to a destroyed
    // object.
    delete edit;
    EXPECT_EQ(kelViewable::findViewable("answer"), nullptr);
    EXPECT_EQ(kelDataHolder::getDataHolder("answer"), nullptr);
}

TEST_F(TextEditTest, EditableAndAlignmentReadTheFirstLetter)
{
    struct Case
    {
        const char* keys;
        bool enabled;
        Qt::Alignment horizontal;
    };
    // Only a value starting with "f", in either case, turns editing off, so "no" leaves the field
    // editable. An empty Editable means editable, and an alignment that is missing or unknown
    // means centred.
    const Case cases[] = {
        {"<Editable>False</Editable><HAlign>Right</HAlign>", false, Qt::AlignRight},
        {"<Editable>f</Editable><HAlign>l</HAlign>", false, Qt::AlignLeft},
        {"<Editable>no</Editable>", true, Qt::AlignHCenter},
        {"<Editable>Yes</Editable>", true, Qt::AlignHCenter},
        {"<Editable></Editable><HAlign>x</HAlign>", true, Qt::AlignHCenter},
    };
    for (const Case& c : cases) {
        kelTextEdit* edit = make(kelString("<ViewId>e</ViewId>") + c.keys);
        EXPECT_EQ(edit->isEnabled(), c.enabled) << c.keys;
        EXPECT_EQ(edit->isReadOnly(), !c.enabled) << c.keys;
        // The mask removes the vertical alignment bits, which are not under test.
        EXPECT_EQ(edit->textAlignment() & Qt::AlignHorizontal_Mask, c.horizontal) << c.keys;
        // Each case uses the view id "e" again, so the old edit has to go before the next one is
        // made.
        delete edit;
    }
}

TEST_F(TextEditTest, RightAlignedTextIsDrawnAtTheRight)
{
    const kelString rect = "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>200</Width>"
                           "<Height>30</Height></ScreenRect>";
    kelTextEdit* right = make("<ViewId>r</ViewId><HAlign>r</HAlign><Text>88</Text>" + rect);
    kelTextEdit* left = make("<ViewId>l</ViewId><HAlign>left</HAlign><Text>88</Text>" + rect);
    ASSERT_EQ(right->width(), 200);
    // Inside the frame only.
    const auto rightInk = inkColumns(pictureOf(*right).copy(4, 4, 192, 22));
    const auto leftInk = inkColumns(pictureOf(*left).copy(4, 4, 192, 22));
    ASSERT_GE(rightInk.first, 0);
    ASSERT_GE(leftInk.first, 0);
    EXPECT_GT(rightInk.first, 140);
    EXPECT_LT(leftInk.second, 50);
    // A long line is never broken in a single-line edit.
    right->setText("8888888888888888888888888888888888888888888888");
    EXPECT_EQ(right->document()->lineCount(), 1);
}

// The field with the keyboard focus shows a steady frame in the highlight
// colour; the other field, and the first once the focus moved on, none.
TEST_F(TextEditTest, TheFocusedFieldShowsASteadyMark)
{
    // The %1 is filled with 0 and 60, and with a height of 30 the two fields do not overlap.
    const kelString rect = "<ScreenRect><MinX>0</MinX><MinY>%1</MinY><Width>200</Width>"
                           "<Height>30</Height></ScreenRect>";
    kelTextEdit* first = make("<ViewId>first</ViewId>" + kelString::fromQString(rect.toQString().arg(0)));
    kelTextEdit* second = make("<ViewId>second</ViewId>" + kelString::fromQString(rect.toQString().arg(60)));
    host->show();
    // A widget gets the keyboard focus only in an active window, so without this step the waits
    // for hasFocus() would run out.
    QApplication::setActiveWindow(host.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    const QColor mark = first->palette().color(QPalette::Active, QPalette::Highlight);
    // Pixels of the mark's colour on each of the edit's four borders.
    const auto marked = [&](kelTextEdit* edit) {
        const QImage picture = pictureOf(*edit);
        const int w = picture.width(), h = picture.height();
        int sides = 0;
        // One pixel from the middle of each border is enough: a full frame scores 4 and an
        // unmarked field 0.
        for (const QPoint& p : {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2)})
            sides += QColor(picture.pixel(p)) == mark;
        return sides;
    };
    // Starting with the second field makes the focus move back to the first, so each field is seen
    // both with and without the mark.
    for (kelTextEdit* focused : {second, first}) {
        kelTextEdit* other = focused == first ? second : first;
        focused->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return focused->hasFocus(); }));
        EXPECT_EQ(marked(focused), 4) << focused->getViewId().constData();
        EXPECT_EQ(marked(other), 0) << other->getViewId().constData();
    }
}

} // namespace
