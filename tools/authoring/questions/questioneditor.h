// QuestionEditor: the authors' dialog for the workbook questions of one lab
// module, kept in the module's instructions_source/chapter.xml. It shows one
// page at a time: the picker (the tree of question groups and questions and
// their commands) or the page of the open question's type (multiple choice,
// numerical, true/false, essay).
//
// The editor works on its own deep copy of the chapter's root element and
// writes it after every command: the file's text as read, with its Questions
// element (all the editor changes) written anew in place, so comments, mixed
// content and line breaks elsewhere stay as the author wrote them. A save
// first keeps the previous file as chapter.xml.bak; both go through the
// checked atomic writer, so a failed write (a full disk included) leaves
// chapter.xml as it was and says which file failed and why in a critical box.
// The chapter is read and written in the encoding it declares (AuthorXml): an
// ISO-8859-1 chapter stays ISO-8859-1, byte for byte outside the edit; one
// whose encoding the editor cannot write back unchanged is not opened (a box
// names the file and the encoding), and an edit holding a character its
// encoding lacks is not saved (the box names the character).
// Escape on a question page takes the path of closing: apply, then ask; so
// do the program's quit (File > Exit, the main window's close: the
// "AboutToQuit" broadcast) and a lab change ("AboutToLoadExperiment").
// Opening a question takes a deep copy of it; Discard puts that copy back,
// which undoes every edit and list command made on the page. The fields of a
// list's entry (a choice, a rubric category) are written back into the
// question whenever the list moves to another entry, however it moves: its
// pop-up, the arrow keys or the wheel on the closed list.
//
// Ownership: the editor owns the root copy, the question copy and its pages
// (child widgets); the tree items and the element pointers of the lookup
// tables point into them and are rebuilt on every load. The page signals are
// connected while a question page is open and disconnected on Back and on
// close, so no slot runs against a page that is not shown.
//
// Main thread only. Made once by the main window and kept; loadChapter
// re-reads the file on every opening.
#pragma once

#include "tools/authoring/authorxml.h"

#include "toolkit/text/kelstring.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDialog>
#include <QMetaObject>
#include <QVector>

#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace nuvelo {

class QuestionEditor : public QDialog
{
    Q_OBJECT

public:
    explicit QuestionEditor(QWidget* parent = nullptr);
    ~QuestionEditor() override;

    // Loads the chapter of the module folder and shows the picker; false
    // (with a warning, the dialog hidden) when it cannot.
    bool loadChapter(const kelString& modulePath);

    kelString chapterPath() const { return mChapterPath; }
    // The editor's copy of the chapter's root element.
    kelXMLElement* chapterRoot() const { return mRoot.get(); }
    // The question the open page edits, or null on the picker.
    kelXMLElement* currentQuestion() const { return mCurrentQuestion; }
    QString currentPageName() const { return mPageName; }
    QWidget* page(const QString& name) const;
    QTreeWidget* tree() const { return mTree; }
    bool changesMade() const { return mChanges; }

    // An image path as the chapter stores it: one inside the module folder
    // (its name between two '/') becomes "../" + the part after the last such
    // occurrence; any other path is kept whole.
    static QString imagePathForModule(const QString& chosen, const QString& moduleName);
    // The label of a choice: at most five characters, never a split one.
    static QString cutChoiceLabel(const QString& text);

    bool moveQuestionGroup(int direction);
    bool moveQuestion(int direction);
    void applyPage();
    bool backupAndSave();

public Q_SLOTS:
    void onAddQuestionGroupButton();
    void onDeleteQuestionGroupButton();
    void onMoveQuestionGroupUpButton();
    void onMoveQuestionGroupDownButton();
    void onEditQuestionGroupButton();
    void onAddQuestionButton();
    void onDeleteQuestionButton();
    void onMoveQuestionUpButton();
    void onMoveQuestionDownButton();
    void onEditQuestionButton();
    void onQuestionItemDoubleClicked(QTreeWidgetItem* item, int column);
    void onBrowseStemImageButton();
    void onUserAnswerDataholderCheckboxStateChanged(int state);
    void onBackButton();
    // The essay page's "Save Question": applies and saves the open question
    // and stays on its page.
    void onSaveQuestionButton();
    void onChangesMade();
    void onChangesMade(QString text);
    void onChangesMade(int value);
    void onMcChoiceComboChanged(QString text);
    void onMcChoiceComboHighlighted(int index);
    void onBrowseMcChoiceImageButton();
    void onMcCorrectComboChanged(QString text);
    void onMcAlphabetizeCheckbox(int state);
    void onTfValDhComboChanged(QString text);
    void onNumUseStatCheckbox(int state);
    void onNumConfigureStatButton();
    void onEssayCategoryComboChanged(int index);
    void onEssayCategoryComboHighlighted(int index);

    // Escape: the open page is finished as closing finishes it.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The widgets every question page has, pointed at the open page's.
    struct CommonWidgets
    {
        QLineEdit* points = nullptr;
        QPlainTextEdit* stemText = nullptr;
        QLineEdit* stemImage = nullptr;
        QPushButton* browseStemImage = nullptr;
        QLineEdit* stemImageWidth = nullptr;
        QLineEdit* stemImageHeight = nullptr;
        QCheckBox* dataholderCheck = nullptr;
        QLineEdit* dataholder = nullptr;
        QCheckBox* showStem = nullptr;
        QPlainTextEdit* correctFeedback = nullptr;
        QPlainTextEdit* incorrectFeedback = nullptr;
        QPushButton* back = nullptr;
    };

    bool openChapterFile(const kelString& modulePath);
    // The whole text to save: the file's text with Questions written anew.
    QString chapterText() const;
    // Applies the open question page and asks whether to save it, as Back
    // does; closing the dialog and Escape both come here.
    void finishOpenPage();
    void showPage(const QString& name, bool show = true);
    // The selected question (question set) or group, or null.
    kelXMLElement* selectedElement(bool& isQuestion);
    kelXMLElement* selectedGroup();
    kelXMLElement* selectedQuestion();
    kelXMLElement* questionsElement(bool create);
    kelXMLElement* segmentOf(kelXMLElement* group) const;
    kelXMLElementVector segments() const;
    void orderGroupChildren(kelXMLElement* group);
    void orderQuestionChildren(kelXMLElement* question);
    void editQuestion();
    void fillCommonFields();
    void applyCommonFields();
    bool askSaveChanges();
    void restoreQuestionBackup();
    void connectPageSignals();
    void disconnectPageSignals();
    QString browseImage();
    void pointCommonWidgets(QWidget* form);
    kelString templatePath() const;

    // Type pages.
    void loadMultipleChoicePage();
    void loadNumericalPage();
    void loadTrueFalsePage();
    void loadEssayPage();
    void applyMultipleChoicePage();
    void applyNumericalPage();
    void applyTrueFalsePage();
    void applyEssayPage();
    kelXMLElement* choiceContainer() const;
    kelXMLElementVector choices() const;
    void fillChoiceLists();
    void showChoiceAt(int index);
    void selectChoiceIndex(int index);
    void selectCurrentChoiceQuietly();
    bool runChoiceCommand(const QString& text);
    // The choice (category) at the current label's place in its list, or null.
    kelXMLElement* currentChoice(int& index) const;
    kelXMLElement* currentCategory(int& index) const;
    // Asks for a choice label; false when cancelled, empty or already listed.
    bool askChoiceLabel(const QString& title, QString& label);
    bool addChoice();
    bool renameChoice();
    bool removeChoice();
    bool moveChoice(int direction);
    void sortChoicesByLabel();
    void alphabetizeChoices();
    bool choiceListHas(const QString& label) const;
    kelXMLElement* feedbackFor(const kelString& label) const;
    kelXMLElement* rubric() const;
    kelXMLElementVector categories() const;
    kelXMLElement* findCategory() const;
    bool addCategory();
    bool removeCategory();
    bool renameCategory();
    void selectCategoryIndex(int index);

    template <typename T>
    T* pageWidget(const QString& pageName, const char* name) const
    {
        return page(pageName)->findChild<T*>(name);
    }

    kelString mModulePath;
    kelString mChapterPath;
    AuthorXml mChapterFile; // how the chapter is encoded
    QString mChapterText;   // the file as last read or saved
    std::unique_ptr<kelXMLElement> mRoot;
    std::map<QString, QWidget*> mPages;
    QTreeWidget* mTree = nullptr;
    std::map<QTreeWidgetItem*, kelXMLElement*> mItemQuestion;
    std::map<QTreeWidgetItem*, kelXMLElement*> mItemGroup;
    std::map<kelXMLElement*, kelXMLElement*> mQuestionGroup;
    kelXMLElement* mCurrentQuestion = nullptr;
    std::unique_ptr<kelXMLElement> mQuestionBackup;
    QTreeWidgetItem* mCurrentQuestionItem = nullptr;
    bool mChanges = false;
    bool mLoading = false;
    bool mSignalsConnected = false;
    bool mCompound = false;
    QString mPageName = "picker";
    CommonWidgets mCommon;
    kelString mChoiceLabel;
    kelString mCorrectAnswer;
    kelString mCategoryLabel;
    QVector<QMetaObject::Connection> mPageConnections;
    // Finishes the open page (apply, then ask) before the program quits or
    // loads another lab: neither closes this dialog first.
    class EndWatch;
    std::unique_ptr<EndWatch> mEndWatch;
};

} // namespace nuvelo
