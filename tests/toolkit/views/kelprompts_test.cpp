// The prompts, answered as a user would: each test starts a prompt and
// handles its dialog from the dialog's own event loop.
#include "toolkit/views/kelprompts.h"

#include "tests/toolkit/views/modaldialog.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "tests/support/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

kelString response()
{
    kelDataHolder* holder = kelDataHolder::getDataHolder(kelTools::kPromptResponseHolder);
    return holder ? holder->getData() : kelString("<none>");
}

// Runs each prompt in GUI mode with a stale answer already in the holder. A test calls answer()
// first and the prompt second, because the prompt doesn't return until its dialog is closed.
class Prompts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt's own dialogs are made of widgets that the tests can find, read and click; native
        // ones would not offer these.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        kelTools::setGuiMode(true);
        // With an old value in place, a prompt that fails to clear or set the holder is noticed.
        kelDataHolder::setDataHolderValue(kelTools::kPromptResponseHolder, "stale");
    }
    void TearDown() override { kelTools::setGuiMode(false); }

    // Records the holder while the dialog is up, then lets `act` answer.
    void answer(std::function<void(QWidget*)> act)
    {
        // act is captured by value because answer() returns before the dialog opens. The locals
        // that a test's own lambda refers to must live until the prompt returns.
        answerNextDialog([this, act](QWidget* dialog) {
            // Read before act runs, since act closes the dialog and the prompt then stores its
            // answer.
            duringDialog = response();
            act(dialog);
        });
    }

    // Keeps this value if no dialog ever came up, so a check for an empty holder can't pass by
    // accident.
    kelString duringDialog = "<not seen>";
};

// Goes through the child widgets instead of the places on screen, as the layout of a message box's
// buttons depends on the platform's style.
QStringList buttonTextsInCreationOrder(QMessageBox* box)
{
    QStringList texts;
    for (QPushButton* button : box->findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

// The buttons are made from the last answer to the first: "Yes,No,cancel" gives cancel, No, Yes.
// With no default answer, the first one listed, Yes, is the default button.
TEST_F(Prompts, ChoiceButtonsEscapeAnswersCancel)
{
    QStringList made;
    QString escape, byDefault;
    QMessageBox::ButtonRole yesRole = QMessageBox::InvalidRole, noRole = QMessageBox::InvalidRole;
    answer([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        made = buttonTextsInCreationOrder(box);
        escape = box->escapeButton() ? box->escapeButton()->text() : QString();
        byDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == "Yes")
                yesRole = box->buttonRole(b);
            if (b->text() == "No")
                noRole = box->buttonRole(b);
        }
        // Comes last because Escape closes the box; texts and roles have to be read while it is
        // still open.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    const kelString result = kelTools::promptChoice(false, "Keep the moths?", "Yes,No,cancel", "", false);
    EXPECT_EQ(made, QStringList({"cancel", "No", "Yes"}));
    EXPECT_EQ(escape, "cancel");
    EXPECT_EQ(byDefault, "Yes");
    EXPECT_EQ(yesRole, QMessageBox::AcceptRole);
    EXPECT_EQ(noRole, QMessageBox::ActionRole);
    EXPECT_EQ(duringDialog, kelString(""));
    // The answer is the text of the button as it was given, here in lower case.
    EXPECT_EQ(result, kelString("cancel"));
    EXPECT_EQ(response(), kelString("cancel"));
}

// The placeholder stands both in the answers and in the default, and both must expand to Moss
// before they are compared. Moss is second in the list, so a default that was not matched would
// show up as Fern.
TEST_F(Prompts, ChoiceDefaultAnswerIsTheDefaultButton)
{
    QString byDefault, text;
    answer([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        byDefault = box->defaultButton()->text();
        text = box->text();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == "Moss")
                QTest::mouseClick(b, Qt::LeftButton);
        }
    });
    // Set after answer() but before the prompt, which is soon enough, as the texts are expanded
    // when the prompt runs.
    kelDataHolder::setDataHolderValue("plant", "Moss");
    const kelString result =
        kelTools::promptChoice(false, "Which one?", "Fern,$$_plant_$$,Lichen", "$$_plant_$$", false);
    EXPECT_EQ(byDefault, "Moss");
    EXPECT_EQ(text, "Which one?");
    EXPECT_EQ(result, kelString("Moss"));
    EXPECT_EQ(response(), kelString("Moss"));
}

// One list prompt: what is passed in, the items in the order shown, and the item selected when the
// dialog opens.
struct ListCase
{
    const char* answers;
    const char* defaultAnswer;
    bool sort;
    QStringList shown;
    QString first;
};

// Without sorting, the list shows the answers in reverse, so "a,b,c" appears as c, b, a. With
// sorting, capitals come before small letters: "b,C,a" becomes C, a, b. A default answer is
// selected where it stands; an empty or unknown one, such as "zzz", leaves the top item selected.
TEST_F(Prompts, ChoiceListOrder)
{
    const std::vector<ListCase> cases = {
        {"a,b,c", "", false, {"c", "b", "a"}, "c"},
        {"a,b,c", "a", false, {"c", "b", "a"}, "a"},
        {"b,C,a", "zzz", true, {"C", "a", "b"}, "C"},
        {"b,C,a", "b", true, {"C", "a", "b"}, "b"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.answers);
        QStringList shown;
        QString first, label;
        bool editable = true;
        answer([&](QWidget* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            ASSERT_NE(input, nullptr);
            shown = input->comboBoxItems();
            first = input->textValue();
            label = input->labelText();
            editable = input->isComboBoxEditable();
            // Picks the last item, which in the first and third case differs from the one selected
            // at the start, so returning the initial item would fail there.
            input->setTextValue(shown.last());
            input->accept();
        });
        const kelString result = kelTools::promptChoice(true, "Pick a sample", c.answers, c.defaultAnswer, c.sort);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(label, "Pick a sample");
        EXPECT_FALSE(editable);
        EXPECT_EQ(result, kelString::fromQString(c.shown.last()));
        EXPECT_EQ(response(), result);
    }
}

// Cancelling the list gives an empty answer and also replaces the stale one in the holder; the
// button form answers with its cancel button's text instead.
TEST_F(Prompts, ChoiceListCancelledAnswersEmpty)
{
    answer([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(kelTools::promptChoice(true, "Pick", "a,b", "", false), kelString(""));
    EXPECT_EQ(response(), kelString(""));
}

TEST_F(Prompts, TextPromptExpandsAndAnswers)
{
    kelDataHolder::setDataHolderValue("lab", "Moths");
    QString title, label, initial;
    answer([&](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        title = input->windowTitle();
        label = input->labelText();
        initial = input->textValue();
        // Replaces the initial "guest", so the result must be what was entered and not what was
        // offered.
        input->setTextValue("forty two");
        input->accept();
    });
    const kelString result = kelTools::promptText("$$_lab_$$ lab", "Your name in $$_lab_$$", "guest");
    EXPECT_EQ(title, "Moths lab");
    EXPECT_EQ(label, "Your name in Moths");
    EXPECT_EQ(initial, "guest");
    EXPECT_EQ(duringDialog, kelString(""));
    EXPECT_EQ(result, kelString("forty two"));
    EXPECT_EQ(response(), kelString("forty two"));

    // A second prompt needs a second answer() call. Rejecting it must give an empty text, not the
    // "guest" that the field starts with.
    answer([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(kelTools::promptText("T", "L", "guest"), kelString(""));
    EXPECT_EQ(response(), kelString(""));
}

// The last argument of promptYesNo chooses the default button, not the answer: the first case
// defaults to No and clicks Yes, the second defaults to Yes and leaves by Escape, which counts as
// No. The "&" in the button texts marks the shortcut key.
TEST_F(Prompts, YesNoDefaultsAndAnswers)
{
    struct Case { bool defaultNo; bool clickYes; bool expected; const char* holder; QString defaultButton; };
    const std::vector<Case> cases = {
        {true, true, true, "yes", "&No"},
        {false, false, false, "no", "&Yes"},
    };
    for (const Case& c : cases) {
        QString byDefault, title;
        answer([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            byDefault = box->defaultButton()->text();
            title = box->windowTitle();
            if (c.clickYes)
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(kelTools::promptYesNo("Reset", "Start again?", c.defaultNo), c.expected);
        EXPECT_EQ(byDefault, c.defaultButton);
        EXPECT_EQ(title, "Reset");
        EXPECT_EQ(duringDialog, kelString(""));
        EXPECT_EQ(response(), kelString(c.holder));
    }
}

// Outside the graphical application nothing is shown and the answer is at once.
TEST_F(Prompts, OutsideGuiModeAnswerAtOnce)
{
    // SetUp switched GUI mode on, so it has to be switched off before the first prompt.
    kelTools::setGuiMode(false);
    EXPECT_EQ(kelTools::promptText("T", "L", "guest"), kelString(""));
    EXPECT_EQ(response(), kelString(""));
    kelDataHolder::setDataHolderValue(kelTools::kPromptResponseHolder, "stale");
    // Yes would be the default button here, yet without a dialog the answer is no.
    EXPECT_FALSE(kelTools::promptYesNo("T", "Q", false));
    EXPECT_EQ(response(), kelString("no"));
    kelDataHolder::setDataHolderValue(kelTools::kPromptResponseHolder, "stale");
    // The default answer "Yes" isn't used either; the result is empty.
    EXPECT_EQ(kelTools::promptChoice(false, "T", "Yes,No", "Yes", false), kelString(""));
    EXPECT_EQ(response(), kelString(""));
    // No file dialog either, for any kind of choice.
    for (bool save : {false, true})
        for (bool folders : {false, true})
            for (bool multiple : {false, true}) {
                // The round before left the holder empty, so without a new stale value a call that
                // never touched the holder would pass.
                kelDataHolder::setDataHolderValue(kelTools::kPromptResponseHolder, "stale");
                EXPECT_EQ(kelTools::promptFile(save, "T", "/tmp", "*.xml", folders, multiple),
                          kelString(""));
                EXPECT_EQ(response(), kelString(""));
            }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The extension is added unless the name already ends in its letters. The comparison is
// case-sensitive, so notes.XML becomes notes.XML.xml, and it doesn't need the dot, so notesxml
// stays. An empty name stays empty, a filter without an extension adds nothing, and the dot in the
// folder run.1 doesn't count as one.
TEST(PromptSaveName, FilterExtension)
{
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"notes", "*.xml", "notes.xml"},
        {"notes.xml", "*.xml", "notes.xml"},
        {"notes.XML", "*.xml", "notes.XML.xml"},
        {"notesxml", "*.xml", "notesxml"},
        {"", "*.xml", ""},
        {"notes", "All files (*)", "notes"},
        {"/tmp/run.1/notes", "*.csv", "/tmp/run.1/notes.csv"},
    };
    for (const auto& [name, filter, expected] : cases)
        EXPECT_EQ(kelTools::withFilterExtension(name, filter), kelString(expected)) << name << " " << filter;
}

TEST_F(Prompts, SaveDialogAppendsTheExtension)
{
    QTemporaryDir dir;
    QString caption;
    answer([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        caption = files->windowTitle();
        kelTest::chooseInFileDialog(files, "notes");
        // QFileDialog makes accept() protected; calling it through QDialog, where it is public and
        // virtual, still runs the file dialog's own version.
        static_cast<QDialog*>(files)->accept();
    });
    const kelString result =
        kelTools::promptFile(true, "Save notes", kelString::fromQString(dir.path()), "*.xml", false, false);
    EXPECT_EQ(caption, "Save notes");
    EXPECT_EQ(result, kelString::fromQString(dir.filePath("notes.xml")));
    EXPECT_EQ(response(), result);
}

TEST_F(Prompts, SeveralFilesAreJoinedByComma)
{
    QTemporaryDir dir;
    // Opening for writing creates the files; a dialog for opening accepts just names that exist.
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    answer([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        // Qt gives the dialog's name field this object name, and it reads several quoted names
        // separated by spaces.
        files->findChild<QLineEdit*>("fileNameEdit")->setText("\"a.txt\" \"b.txt\"");
        static_cast<QDialog*>(files)->accept();
    });
    const kelString result =
        kelTools::promptFile(false, "Open", kelString::fromQString(dir.path()), "*.txt", false, true);
    // The answer holds full paths, joined by a comma with no space after it.
    EXPECT_EQ(result, kelString::fromQString(dir.filePath("a.txt") + "," + dir.filePath("b.txt")));
    EXPECT_EQ(response(), result);
}

TEST_F(Prompts, CancelledFileDialogAnswersEmpty)
{
    answer([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(kelTools::promptFile(false, "Open", "", "*.xml", false, false), kelString(""));
    EXPECT_EQ(response(), kelString(""));
}

} // namespace
