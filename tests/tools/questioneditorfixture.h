// A question editor on a copy of the fixture module (labs/mod, with the
// question template in labs/common/templates), and helpers that answer its
// modal boxes and input dialogs from the event loop they run.
#pragma once

#include "tests/tools/authoringfolder.h"
#include "tests/toolkit/views/modaldialog.h"

#include "tools/authoring/questions/questioneditor.h"
#include "toolkit/xml/kelxmldocument.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

// What a box or input dialog said.
struct Seen
{
    QString title;
    QString text;
    // Goes up by one for each dialog answered into this object, so a test can tell that no box
    // came (0) or that a second one did (2).
    int count = 0;
    // Only answerBox() fills the icon and hasParent; after answerInput() both keep these defaults.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hasParent = false;
};

// Answers the next message box with `button`, then runs `then` (to answer
// the box that follows).
inline void answerBox(Seen& seen, QMessageBox::StandardButton button, std::function<void()> then = {})
{
    // `seen` is captured by reference and must outlive the dialog; the button and `then` are
    // copied. The fields are read before the click, while the box is still up.
    answerNextDialog([&seen, button, then](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box) {
            // A dialog of the wrong kind is closed as well as reported, so that its modal loop
            // ends and the test does not hang. `then` is not run.
            ADD_FAILURE() << "expected a message box, got " << widget->metaObject()->className();
            widget->close();
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.hasParent = box->parentWidget() != nullptr;
        ++seen.count;
        box->button(button)->click();
        // The code that opened the box goes on only once this handler has returned, so `then` can
        // arm the answer to a following box before that box opens.
        if (then)
            then();
    });
}

// Answers the next input dialog with the value (or cancels it).
inline void answerInput(Seen& seen, const QString& value, bool accept = true, std::function<void()> then = {})
{
    answerNextDialog([&seen, value, accept, then](QWidget* widget) {
        auto* input = qobject_cast<QInputDialog*>(widget);
        if (!input) {
            ADD_FAILURE() << "expected an input dialog, got " << widget->metaObject()->className();
            widget->close();
            return;
        }
        seen.title = input->windowTitle();
        seen.text = input->labelText();
        ++seen.count;
        // The value goes in before the dialog is ended. With `accept` false it is set too, but the
        // dialog ends as cancelled.
        input->setTextValue(value);
        if (accept)
            input->accept();
        else
            input->reject();
        if (then)
            then();
    });
}

class QuestionEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mModule = mFolder.copyFixture("questions/module", "labs/mod");
        mFolder.copyFixture("questions/templates", "labs/common/templates");
        mChapter = mModule + "/instructions_source/chapter.xml";
        mEditor = std::make_unique<nuvelo::QuestionEditor>();
    }

    bool load(const QString& suffix = QString())
    {
        // The suffix is joined to the module path as it is, so one that names something below the
        // module has to begin with a slash.
        return mEditor->loadChapter(kelString::fromQString(mModule + suffix));
    }

    QByteArray bytes(const QString& path) const
    {
        QFile file(path);
        // A file that cannot be opened reads the same as an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTreeWidget* tree() const { return mEditor->tree(); }
    QTreeWidgetItem* groupItem(int index) const { return tree()->topLevelItem(index); }
    QStringList groupNames() const
    {
        QStringList names;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            names << tree()->topLevelItem(i)->text(0);
        return names;
    }

    void select(QTreeWidgetItem* item) { tree()->setCurrentItem(item); }

    void clickPicker(const char* button) { mEditor->page("picker")->findChild<QPushButton*>(button)->click(); }

    template <typename T>
    T* onPage(const char* name) const
    {
        // Searches only the page now shown, because several pages have widgets of the same name,
        // such as backButton.
        return mEditor->page(mEditor->currentPageName())->findChild<T*>(name);
    }

    // Opens the question at (group, question) of the tree.
    void open(int group, int question)
    {
        select(groupItem(group)->child(question));
        clickPicker("editQuestionButton");
    }

    void back() { onPage<QPushButton>("backButton")->click(); }

    // Back to the picker, answering "Save Changes?" with the button.
    void backAnswering(QMessageBox::StandardButton button)
    {
        Seen seen;
        // Armed before the click, since back() does not return until the box is answered. If no
        // box comes, the title stays empty and the check below fails.
        answerBox(seen, button);
        back();
        EXPECT_EQ(seen.title, "Save Changes?");
        EXPECT_EQ(seen.text, "Do you want to save these changes to the chapter.xml file?");
    }

    // Shows another list entry as a user does: highlighted, then chosen.
    static void pick(QComboBox* combo, const QString& text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // setCurrentIndex() does not emit highlighted, so it is emitted by hand, while the old
        // entry is still the current one.
        emit combo->highlighted(index);
        combo->setCurrentIndex(index);
    }

    static QStringList items(const QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    // The chapter file's question of that Id, as a tree of its own.
    std::unique_ptr<kelXMLElement> savedQuestion(const QString& id) const
    {
        std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(bytes(mChapter), false, false));
        // The parsed tree is freed on return, so the match is cloned for the caller. With no match
        // the result is null.
        return std::unique_ptr<kelXMLElement>(findQuestion(root.get(), id) ? findQuestion(root.get(), id)->clone()
                                                                          : nullptr);
    }

    static kelXMLElement* findQuestion(const kelXMLElement* root, const QString& id)
    {
        if (!root)
            return nullptr;
        kelXMLElementVector all;
        root->collectChildren(all);
        // The first match wins. The pointer belongs to the root's tree and is good only as long as
        // that tree.
        for (kelXMLElement* element : all)
            if (element->getName() == "Question" && element->getChildText("Id") == kelString::fromQString(id))
                return element;
        return nullptr;
    }

    // Looks in the editor's tree in memory, where savedQuestion() reads the file, so the two
    // together tell an edit from a saved edit.
    kelXMLElement* editedQuestion(const QString& id) const { return findQuestion(mEditor->chapterRoot(), id); }

    static QStringList childNames(const kelXMLElement* element)
    {
        QStringList names;
        kelXMLElementVector children;
        element->getAllChildren(children);
        for (const kelXMLElement* child : children)
            names << child->getName().toQString();
        return names;
    }

    // Members are destroyed in reverse order, so the editor goes before the folder object.
    AuthoringFolder mFolder;
    QString mModule;
    QString mChapter;
    std::unique_ptr<nuvelo::QuestionEditor> mEditor;
};
