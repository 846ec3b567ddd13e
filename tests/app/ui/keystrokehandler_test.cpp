// Keystroke bindings: key presses anywhere in the application, through the
// handler installed as the application's event filter.
#include "app/ui/keystrokehandler.h"
#include "tests/app/ui/uitestsupport.h"

#include <QLineEdit>
#include <QKeyEvent>

using nuvelo::KeystrokeHandler;

namespace {

// One key press (and release) sent to the widget as the window system would.
void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString& text = QString())
{
    // sendEvent delivers the event before it returns and does not take ownership, so stack events
    // are enough. It also passes through the application's event filters first, which is how the
    // handler gets to see the key before the widget does.
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &up);
}

class KeystrokeTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        qApp->installEventFilter(&handler);
        host.resize(200, 100);
        field = new QLineEdit(&host);
        other = new QWidget(&host);
        // A plain QWidget does not take focus by default. This one stands for a focusable widget
        // that is not a text field.
        other->setFocusPolicy(Qt::StrongFocus);
        host.show();
        // Keyboard focus belongs to the active window, so without this setFocus() would not make a
        // field the application's focus widget.
        QApplication::setActiveWindow(&host);
    }
    void TearDown() override
    {
        // Removed before the base teardown, so that events sent during it no longer run bindings.
        qApp->removeEventFilter(&handler);
        UiTest::TearDown();
    }
    void loadLabKeys(std::initializer_list<const char*> files)
    {
        // Bindings from an earlier call are dropped once here, not per file, so the files of one
        // call add up in order. Each parsed tree lives only until its loadKeystrokeActions call is
        // over.
        forgetLab();
        for (const char* file : files)
            handler.loadKeystrokeActions(loadLab(file).get());
    }
    KeystrokeHandler handler;
    QWidget host;
    QLineEdit* field = nullptr;
    QWidget* other = nullptr;
};

TEST_F(KeystrokeTest, BoundKeysRunTheirActionsAndAreConsumed)
{
    loadLabKeys({"keys_a.xml"});
    field->setFocus();
    press(field, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sink.actions, (kelStringVector{"action=one", "action=two"}));
    EXPECT_EQ(field->text(), "") << "consumed";

    // Auto-repeat runs again.
    sink.actions.clear();
    // The last argument marks the press as an auto-repeat. The sink was emptied just before, so
    // the two actions counted below come from this event alone.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier,
                     QString(), true);
    QApplication::sendEvent(field, &repeat);
    EXPECT_EQ(sink.actions.size(), 2u);
}

TEST_F(KeystrokeTest, PlainKeysGoToATextFieldButRunElsewhere)
{
    loadLabKeys({"keys_a.xml"});
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    // A line edit inserts the event's text and not its key code, so the text is passed along.
    // Shift+A counts as typing here, just as A does.
    press(field, Qt::Key_A, Qt::ShiftModifier, "A");
    press(field, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(field->text(), "Aa");
    EXPECT_TRUE(sink.actions.empty());

    other->setFocus();
    press(other, Qt::Key_A);
    EXPECT_EQ(sink.actions, (kelStringVector{"action=plain*from=a"}));
}

TEST_F(KeystrokeTest, LastFileWinsAndANewLabForgetsTheOldKeys)
{
    // Both files bind the plain A key. The single "from=b" below shows that the later binding
    // replaces the earlier one instead of running after it.
    loadLabKeys({"keys_a.xml", "keys_b.xml"});
    other->setFocus();
    press(other, Qt::Key_A);
    EXPECT_EQ(sink.actions, (kelStringVector{"action=plain*from=b"}));

    loadLabKeys({"keys_b.xml"});
    sink.actions.clear();
    press(other, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(sink.actions.empty()) << "the first lab's binding is gone";
    EXPECT_TRUE(handler.findActions(QKeySequence("Ctrl+Shift+A")).empty());
}

TEST_F(KeystrokeTest, KeypadChordsAndBadTextsNeverMatch)
{
    loadLabKeys({"keys_a.xml", "bad_elements.xml"});
    other->setFocus();
    // The same digit without the keypad modifier runs its action below, so it is the modifier
    // alone that prevents the match here.
    press(other, Qt::Key_5, Qt::KeypadModifier);
    press(other, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(sink.actions.empty());
    press(other, Qt::Key_5);
    press(other, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(sink.actions, (kelStringVector{"action=plain*from=a", "action=kept"}))
        << "an unparsable keystroke is skipped and the rest still binds";
}

} // namespace
