/*
 * Lets an author edit the questions of one chapter.xml through a picker tree and one form page per
 * kind of question. Loading turns the file into an element tree held by mRoot, and maps tie each
 * tree row to its element, so a picker command must change the elements, the rows and the maps
 * together before it saves. Opening a question keeps a clone of it and fills a page; leaving
 * writes the page back into the element, then either saves the chapter or puts the clone back.
 * Saving replaces just the Questions element inside the text as it was read, where that element
 * can be located.
 */
#include "tools/authoring/questions/questioneditor.h"

#include "tools/authoring/questions/questionforms.h"
#include "tools/authoring/questions/questionxml.h"

#include "toolkit/base/alert.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/events/listener.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/kelxmldocument.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QXmlStreamReader>
#include <QScreen>
#include <QTreeWidget>

namespace nuvelo {

using namespace questionxml;

namespace {


// The sequence for the direct children of a Question. It is applied after a page has been written
// back, since elements added then do not arrive in this order.
const char* const kQuestionOrder =
    "Id,Text,Points,ModelId,Image,AnswerDataholder,ShowStem,Action,IfCorrectFeedback,"
    "IfIncorrectFeedback,SpecificAnswerFeedback,TrueFalse,MultipleChoice,MultipleChoiceCompound,"
    "Essay,Numerical,NumericalTable,StringTable";

// The order inside each part of a question, by the part's name.
const std::pair<const char*, const char*> kPartOrders[] = {
    {"Image", "Filename,Width,Height"},
    {"SpecificAnswerFeedback", "Answer,Action"},
    {"TrueFalse", "CorrectAnswer,CorrectAnswerDataholder,TrueLabel,FalseLabel"},
    {"MultipleChoice", "Choice,CorrectAnswer,CorrectAnswerDataholder"},
    {"MultipleChoiceCompound", "Choice,Mode"},
    {"Essay", "Rows,Columns,Rubric"},
    {"Numerical", "Mode,AnswerRange,CorrectAnswer,CharWidth,Units,CorrectAnswerDataholder,CorrectAnswerStat"},
    {"NumericalTable", "ShowHeadings,NumericalTableWidth,CorrectAnswer,CorrectAnswerDataholder"},
    {"StringTable", "ShowHeadings,TableColumnWidth,CorrectAnswer,CorrectAnswerDataholder"},
};

// Each entry is both the text offered to the author and the Id of the group to look for in the
// template file. Changing a word here without changing the template makes that type impossible to
// add.
const QStringList kQuestionTypes = {"True/False", "Multiple Choice", "Numerical", "List",
                                    "String Table", "Number Table", "Essay"};


// A null parent gives an empty list, so callers can pass the result of getChild without testing
// it. The list is the caller's own, which lets a loop reorder the children it is walking over.
kelXMLElementVector childrenNamed(const kelXMLElement* parent, const char* tag)
{
    kelXMLElementVector out;
    if (parent)
        parent->getChildren(out, {tag});
    return out;
}

} // namespace

// Finishes an open page when the application quits or loads an experiment. The editor owns this
// object through mEndWatch, so the plain pointer back to the editor stays valid for the watch's
// lifetime.
class QuestionEditor::EndWatch : public Listener
{
public:
    explicit EndWatch(QuestionEditor* editor) : mEditor(editor)
    {
        listenTo("AboutToQuit", Broadcaster::kAllModels);
        listenTo("AboutToLoadExperiment", Broadcaster::kAllModels);
    }

    // Both events are handled alike, so neither argument is read. When the picker is the current
    // page there is no question to finish.
    void handleEvent(kelEvent, Broadcaster*) override
    {
        if (mEditor->mPageName == "picker")
            return;
        // As Back: finished, and the picker shown where the page was.
        mEditor->finishOpenPage();
        // Passing the present visibility keeps a hidden editor hidden. The page has to be finished
        // before this call, because applyPage picks its writer by mPageName, which showPage
        // overwrites.
        mEditor->showPage("picker", mEditor->isVisible());
    }

private:
    QuestionEditor* mEditor;
};

QuestionEditor::QuestionEditor(QWidget* parent)
    : QDialog(parent), mEndWatch(std::make_unique<EndWatch>(this))
{
    setSizeGripEnabled(false);
    // The form is a generated class passed by value and gone when the lambda returns; only the
    // page with its child widgets remains. That is why the rest of the code finds widgets by
    // object name, and why those names must match the forms.
    auto addPage = [this](const QString& name, auto form) {
        auto* page = new QWidget(this);
        form.setupUi(page);
        page->hide();
        mPages[name] = page;
        return page;
    };
    QWidget* picker = addPage("picker", QuestionPickerWidget());
    addPage("multiplechoice", QuestionMultipleChoiceWidget());
    addPage("numerical", QuestionNumericalWidget());
    addPage("truefalse", QuestionTrueFalseWidget());
    addPage("essay", QuestionEssayWidget());

    mTree = picker->findChild<QTreeWidget*>("questionGroupTree");
    const std::pair<const char*, void (QuestionEditor::*)()> buttons[] = {
        {"addQuestionGroupButton", &QuestionEditor::onAddQuestionGroupButton},
        {"deleteQuestionGroupButton", &QuestionEditor::onDeleteQuestionGroupButton},
        {"moveQuestionGroupUpButton", &QuestionEditor::onMoveQuestionGroupUpButton},
        {"moveQuestionGroupDownButton", &QuestionEditor::onMoveQuestionGroupDownButton},
        {"editQuestionGroupButton", &QuestionEditor::onEditQuestionGroupButton},
        {"addQuestionButton", &QuestionEditor::onAddQuestionButton},
        {"deleteQuestionButton", &QuestionEditor::onDeleteQuestionButton},
        {"moveQuestionUpButton", &QuestionEditor::onMoveQuestionUpButton},
        {"moveQuestionDownButton", &QuestionEditor::onMoveQuestionDownButton},
        {"editQuestionButton", &QuestionEditor::onEditQuestionButton},
    };
    // These connections last as long as the dialog. They are kept out of mPageConnections, so
    // disconnectPageSignals does not touch them.
    for (const auto& [name, slot] : buttons)
        connect(picker->findChild<QPushButton*>(name), &QPushButton::released, this, slot);
    connect(mTree, &QTreeWidget::itemDoubleClicked, this, &QuestionEditor::onQuestionItemDoubleClicked);
    // Sets the size and the current page without putting the dialog on the screen.
    showPage("picker", false);
}

// The pages are child widgets, destroyed by the base class after this class's own members are
// gone. Cutting their signals here keeps a late one from running a slot on a half-destroyed
// editor.
QuestionEditor::~QuestionEditor()
{
    disconnectPageSignals();
}

// Both multiple choice kinds share one form, so "multiplechoicecompound" is a valid page name
// without an entry of its own in mPages. An unknown name gives null, which showPage does not test
// for.
QWidget* QuestionEditor::page(const QString& name) const
{
    const QString key = name == "multiplechoicecompound" ? QString("multiplechoice") : name;
    const auto it = mPages.find(key);
    return it == mPages.end() ? nullptr : it->second;
}

// Makes a path inside the module relative to a folder directly below it. With module "mod1",
// "/labs/mod1/images/a.png" has "/mod1/" at 5, so the text from 11 on gives "../images/a.png". The
// last match counts when the name occurs twice in the path; a file outside the module, or an empty
// module name, leaves the path as chosen.
QString QuestionEditor::imagePathForModule(const QString& chosen, const QString& moduleName)
{
    const QString needle = "/" + moduleName + "/";
    const int at = moduleName.isEmpty() ? -1 : chosen.lastIndexOf(needle);
    return at < 0 ? chosen : "../" + chosen.mid(at + needle.size());
}

// Counts whole characters, not UTF-16 units, so a character stored as a surrogate pair is not cut
// in half. "Choice" becomes "Choic"; five characters or fewer come back unchanged.
QString QuestionEditor::cutChoiceLabel(const QString& text)
{
    const QVector<uint> characters = text.toUcs4();
    return characters.size() <= 5 ? text : QString::fromUcs4(characters.constData(), 5);
}

// ---------------------------------------------------------------- loading

bool QuestionEditor::loadChapter(const kelString& modulePath)
{
    // A page left open is finished first, as closing would.
    if (mCurrentQuestion && mPageName != "picker") {
        // The page must reach the element before the question is asked, or Save would write the
        // chapter without the latest typing. The answer is not needed, as the rows are about to be
        // rebuilt.
        applyPage();
        askSaveChanges();
        disconnectPageSignals();
    }
    // These point into the element tree and the rows that openChapterFile replaces, so they are
    // dropped first.
    mCurrentQuestion = nullptr;
    mCurrentQuestionItem = nullptr;
    mQuestionBackup.reset();
    return openChapterFile(modulePath);
}

// Returns true with the picker shown, or false with a message given and the dialog hidden. Each
// check has its own message, so the order of the checks decides what the author is told.
bool QuestionEditor::openChapterFile(const kelString& modulePath)
{
    // A chapter that cannot be edited: said, and nothing shown.
    const auto refuse = [this](const QString& title, const QString& text) {
        QMessageBox::warning(parentWidget(), title, text);
        hide();
        return false;
    };
    const QString loadFailure = "Unable to load the chapter.xml file for this chapter.";
    // With a trailing slash the last path section would be empty, and both the label below and the
    // image paths would lose the module's name. One slash is removed.
    kelString module = modulePath;
    if (module.endsWith('/'))
        module.chop(1);
    mModulePath = module;
    mChapterPath = module + "/instructions_source/chapter.xml";
    if (!QFileInfo::exists(mChapterPath.toQString()))
        return refuse("Missing chapter.xml file", "The chapter.xml file could not be located for this chapter");
    const QString name = module.toQString().section('/', -1);
    page("picker")->findChild<QLabel*>("questionGroupsLabel")
        ->setText(QString("Question Groups For Chapter: %1").arg(name));

    {
        // Read by the encoding it declares, as the chapter preparation reads
        // it; the tree holds the text as UTF-8, as every other element does.
        QString error;
        // A file that cannot be opened is a load failure, not an encoding's.
        if (!QFile(mChapterPath.toQString()).open(QIODevice::ReadOnly))
            return refuse("XML loading failure", loadFailure);
        // An encoding that cannot be written back is refused here, before any work is done, rather
        // than at the first save. In that case read succeeded and left error empty, so the message
        // is composed below.
        if (!mChapterFile.read(mChapterPath.toQString(), error) || !mChapterFile.writesBack()) {
            if (error.isEmpty())
                error = QString("%1 is written in %2, which this editor cannot write back unchanged.")
                            .arg(mChapterPath.toQString(), mChapterFile.encodingName());
            return refuse("Unsupported encoding", error + "\nThe chapter is not opened for editing.");
        }
        // Kept beside the element tree because chapterText later cuts the new Questions element
        // into exactly this text.
        mChapterText = mChapterFile.text();
        kelXMLDocument document;
        if (!mChapterFile.parseElements(document))
            return refuse("XML loading failure", loadFailure);
        // The document lives only to the end of this block, so the editor keeps a clone of the
        // root that it owns itself.
        mRoot.reset(document.getRootElement()->clone());
    }

    // Clearing the tree deletes its rows, and the old elements went with the former root. The maps
    // hold plain pointers to both, so they have to be emptied before new entries go in.
    mTree->clear();
    mItemQuestion.clear();
    mItemGroup.clear();
    mQuestionGroup.clear();

    // A chapter without Questions is refused, not given one. An element that is present but empty
    // opens normally with an empty picker.
    kelXMLElement* questions = questionsElement(false);
    if (!questions)
        return refuse("Missing Element", "Missing <Questions> element in chapter.xml.");
    // Groups of all segments form one flat list in document order, and the segments themselves are
    // not shown. Moving or adding a group therefore has to find its segment separately.
    for (kelXMLElement* segment : childrenNamed(questions, "segment")) {
        for (kelXMLElement* group : childrenNamed(segment, "QuestionGroup")) {
            auto* groupItem = new QTreeWidgetItem(mTree, {childText(group, "Id")});
            mItemGroup[groupItem] = group;
            for (kelXMLElement* question : childrenNamed(group, "Question")) {
                auto* item = new QTreeWidgetItem(groupItem, {childText(question, "Text")});
                mItemQuestion[item] = question;
                mQuestionGroup[question] = group;
            }
        }
    }
    showPage("picker");
    return true;
}

// Shows one page and hides the others, then gives the dialog that page's size. The name must be
// one that page() knows. It is also stored in mPageName, which applyPage and EndWatch rely on.
void QuestionEditor::showPage(const QString& name, bool show)
{
    QWidget* shown = page(name);
    for (const auto& entry : mPages)
        entry.second->setVisible(entry.second == shown);
    mPageName = name;
    // Centres by half sizes: on a 1920 by 1080 desktop, an 800 by 600 page goes to 960 - 400 = 560
    // and 540 - 300 = 240. Without a screen the page's own size stands in, which gives position 0,
    // 0.
    const QRect desktop = QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->virtualGeometry()
                              : QRect(0, 0, shown->width(), shown->height());
    setGeometry(desktop.width() / 2 - shown->width() / 2, desktop.height() / 2 - shown->height() / 2,
                shown->width(), shown->height());
    // Comes last so that the dialog appears with the new page and size already in place.
    setVisible(show);
}

// ---------------------------------------------------------------- chapter structure

kelXMLElement* QuestionEditor::questionsElement(bool create)
{
    // Null here means that no chapter has been loaded yet. Without create, a missing Questions
    // element gives null as well.
    if (!mRoot)
        return nullptr;
    return create ? ensureChild(mRoot.get(), "Questions") : mRoot->getChild("Questions");
}

// Read afresh from the elements at each call, so a segment added a moment ago is included. No
// chapter or no Questions gives an empty list.
kelXMLElementVector QuestionEditor::segments() const
{
    return childrenNamed(mRoot ? mRoot->getChild("Questions") : nullptr, "segment");
}

// Compares pointers, not Ids, so two groups with the same Id are still told apart. Null means the
// group is not in any segment of the loaded chapter.
kelXMLElement* QuestionEditor::segmentOf(kelXMLElement* group) const
{
    for (kelXMLElement* segment : segments()) {
        const kelXMLElementVector groups = childrenNamed(segment, "QuestionGroup");
        if (std::find(groups.begin(), groups.end(), group) != groups.end())
            return segment;
    }
    return nullptr;
}

void QuestionEditor::orderGroupChildren(kelXMLElement* group)
{
    group->takeChildren("Id,Question,PredictionFeedback,SubmitType,SubmitText");
}

// Works from the outside in: the question, then its parts, then the choices, then the rubric
// categories of an essay. A question normally has one kind of part, and the loops for absent parts
// simply find nothing.
void QuestionEditor::orderQuestionChildren(kelXMLElement* question)
{
    question->takeChildren(kQuestionOrder);
    for (const auto& [part, order] : kPartOrders) {
        for (kelXMLElement* element : childrenNamed(question, part))
            element->takeChildren(order);
    }
    // The two kinds need separate lists because a compound choice carries its own dataholder and
    // correctness, while a plain question keeps one correct answer beside its choices.
    const std::pair<const char*, const char*> choiceOrders[] = {
        {"MultipleChoice", "Label,Text,Image"},
        {"MultipleChoiceCompound", "Label,Text,Image,AnswerDataholder,IsCorrect"}};
    for (const auto& [container, order] : choiceOrders) {
        for (kelXMLElement* part : childrenNamed(question, container))
            for (kelXMLElement* choice : childrenNamed(part, "Choice"))
                choice->takeChildren(order);
    }
    for (kelXMLElement* essay : childrenNamed(question, "Essay"))
        for (kelXMLElement* rubricElement : childrenNamed(essay, "Rubric"))
            for (kelXMLElement* category : childrenNamed(rubricElement, "Category"))
                category->takeChildren("Label,Description,Points");
}

// Gives the element behind the single selected row, and tells through isQuestion which map it came
// from. Nothing selected, or more than one row, gives null. For a question it also sets
// mCurrentQuestionItem, which deleting, moving and editing use afterwards; a selected group leaves
// that member as it was.
kelXMLElement* QuestionEditor::selectedElement(bool& isQuestion)
{
    isQuestion = false;
    const QList<QTreeWidgetItem*> selected = mTree->selectedItems();
    if (selected.size() != 1)
        return nullptr;
    QTreeWidgetItem* item = selected.first();
    if (const auto it = mItemQuestion.find(item); it != mItemQuestion.end()) {
        isQuestion = true;
        mCurrentQuestionItem = item;
        return it->second;
    }
    const auto it = mItemGroup.find(item);
    return it == mItemGroup.end() ? nullptr : it->second;
}

// A selected question counts as no group here, so group commands ask for a group instead of acting
// on the question's parent.
kelXMLElement* QuestionEditor::selectedGroup()
{
    bool isQuestion = false;
    kelXMLElement* element = selectedElement(isQuestion);
    return isQuestion ? nullptr : element;
}

// When this returns a question, mCurrentQuestionItem is its row; callers depend on that side
// effect.
kelXMLElement* QuestionEditor::selectedQuestion()
{
    bool isQuestion = false;
    kelXMLElement* element = selectedElement(isQuestion);
    return isQuestion ? element : nullptr;
}

kelString QuestionEditor::templatePath() const
{
    // Drops the file, its folder and the module: "/labs/mod1/instructions_source/chapter.xml"
    // becomes "/labs", to which the path in the common folder is added. All modules of one labs
    // folder thus share a template.
    QStringList parts = mChapterPath.toQString().split('/');
    for (int i = 0; i < 3 && !parts.isEmpty(); ++i)
        parts.removeLast();
    return fromUi(parts.join('/') + "/common/templates/QuestionEditorTemplate.xml");
}

// ---------------------------------------------------------------- saving

bool QuestionEditor::backupAndSave()
{
    // Returns false without a message when nothing is loaded or the file has disappeared; a
    // vanished chapter is not created anew. The two failures further down do show one.
    if (!mRoot || !QFileInfo::exists(mChapterPath.toQString()))
        return false;
    const QString text = chapterText();
    // Written in the encoding the chapter declares, or not at all.
    QByteArray bytes;
    QString missing;
    // Encoding comes before any file is touched, so a character the encoding lacks stops the save
    // with the old chapter still in place. The message names that character so the author can
    // replace it.
    if (!mChapterFile.encode(text, bytes, missing)) {
        QMessageBox::critical(this, "Save Failed",
                              QString("Unable to save %1: it is written in %2, which has no \"%3\".")
                                  .arg(mChapterPath.toQString(), mChapterFile.encodingName(), missing));
        return false;
    }
    kelString reason;
    if (!kelTextFile::saveFileKeepingBackup(mChapterPath, bytes, ".bak", &reason)) {
        QMessageBox::critical(this, "Save Failed",
                              "Unable to save " + mChapterPath.toQString() + ": " + reason.toQString());
        return false;
    }
    // Updated only after a successful write, so it keeps matching the file and the next save cuts
    // at the right places. After a failed save the elements hold the edit while this text does
    // not.
    mChapterText = text;
    return true;
}

// The editor changes nothing outside Questions, and the element reader keeps
// neither the comments before the root nor mixed content nor the line breaks
// of texts: so the file's text as read is kept, with only its Questions
// element written anew in place. When that element cannot be found in the
// text (a file the stream reader does not take), the root is written whole.
QString QuestionEditor::chapterText() const
{
    const kelXMLElement* questions = mRoot->getChild("Questions");
    QXmlStreamReader reader(mChapterText);
    // The reader's offset stands at the end of the token just read.
    qint64 start = -1;
    // Both offsets start at -1 for not found. The loop ends as soon as the closing tag is seen, so
    // an error further down the text does not count against the result.
    qint64 end = -1;
    int depth = 0;
    while (!reader.atEnd() && end < 0) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Depth 2 is a direct child of the root, so an element of the same name deeper down is
            // passed over. The offset is already behind the tag, hence the backward search: in
            // "<C><Questions>" it stands at 14 and the search finds the tag at 3.
            if (depth == 2 && start < 0 && reader.name() == QLatin1String("Questions"))
                start = mChapterText.lastIndexOf(QLatin1String("<Questions"), int(reader.characterOffset()));
        } else if (token == QXmlStreamReader::EndElement) {
            // Tested before depth is lowered, because the closing tag of a direct child still
            // belongs to depth 2.
            if (depth == 2 && start >= 0 && reader.name() == QLatin1String("Questions"))
                end = reader.characterOffset();
            --depth;
        }
    }
    // The offsets are checked against the text itself before anything is cut. If the piece does
    // not begin with the tag or end with ">", the whole root is written instead of risking a
    // splice in the wrong place.
    const bool found = questions && !reader.hasError() && start >= 0 && end > start
                       && mChapterText.midRef(int(start)).startsWith(QLatin1String("<Questions"))
                       && mChapterText.midRef(int(end) - 1, 1) == QLatin1String(">");
    if (!found) {
        // Written whole: a declaration keeps naming the encoding it is written in.
        const QString root = QString::fromUtf8(mRoot->toXMLString());
        // XML without a declaration is read as UTF-8, so only another encoding has to be named
        // here.
        return mChapterFile.isUtf8()
                   ? root
                   : QString("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(mChapterFile.encodingName()) + root;
    }
    kelStringVector chunks;
    questions->getXMLLines(nullptr, 1, &chunks, false);
    // The pieces are joined as bytes and decoded once at the end, so decoding does not depend on
    // where one piece stops and the next begins.
    QByteArray written;
    for (const kelString& chunk : chunks)
        written.append(chunk);
    // In place of the element alone: its indent and line end stay the file's.
    while (written.startsWith('\t'))
        written.remove(0, 1);
    if (written.endsWith('\n'))
        written.chop(1);
    // The text before start and from end on is copied as it stands, which keeps comments, spacing
    // and the declaration of the rest of the chapter.
    return mChapterText.left(int(start)) + QString::fromUtf8(written) + mChapterText.mid(int(end));
}

// ---------------------------------------------------------------- group commands

void QuestionEditor::onAddQuestionGroupButton()
{
    if (!mRoot)
        return;
    auto* group = new kelXMLElement("QuestionGroup");
    group->addChild(new kelXMLElement("Id", "New Question Group"));
    group->addChild(new kelXMLElement("SubmitType", "Check Answer"));
    auto* item = new QTreeWidgetItem(QStringList{"New Question Group"});

    kelXMLElement* questions = questionsElement(true);
    // A chapter with an empty Questions element has no segment yet, and segments().back() below
    // needs one.
    if (segments().empty())
        questions->addChild(new kelXMLElement("segment"));

    // The current row may be a question; its parent is then the group after which the new one
    // goes.
    QTreeWidgetItem* reference = mTree->currentItem();
    if (reference && reference->parent())
        reference = reference->parent();
    kelXMLElement* referenceGroup = reference && mItemGroup.count(reference) ? mItemGroup[reference] : nullptr;
    const int count = mTree->topLevelItemCount();
    kelXMLElement* segment = referenceGroup ? segmentOf(referenceGroup) : nullptr;
    // The new group goes to the very end when there is nothing to insert after or the reference is
    // the last row. With A and B in one segment and C in the next, selecting B puts it after B in
    // the first segment, while selecting C puts it at the end of the last segment. Rows and
    // elements keep the same order either way.
    if (!referenceGroup || !segment || count == 0 || reference == mTree->topLevelItem(count - 1)) {
        segments().back()->addChild(group);
        mTree->addTopLevelItem(item);
    } else {
        segment->insertChild(group, referenceGroup, false);
        mTree->insertTopLevelItem(mTree->indexOfTopLevelItem(reference) + 1, item);
    }
    mItemGroup[item] = group;
    // Saved before the properties are asked for, so cancelling the dialog that follows leaves the
    // new group in the chapter under its default name.
    backupAndSave();
    // The edit command takes its group from the selection, so the new row has to be current first.
    mTree->setCurrentItem(item);
    onEditQuestionGroupButton();
}

void QuestionEditor::onDeleteQuestionGroupButton()
{
    kelXMLElement* group = selectedGroup();
    if (!group) {
        QMessageBox::warning(this, "No Item Selected", "Please select a question group first.");
        return;
    }
    QTreeWidgetItem* item = mTree->currentItem();
    const QString itemText = item ? item->text(0) : QString();
    if (QMessageBox::question(this, "Delete Question Group?",
                              QString("Are you sure you want to delete the question group '%1' and all it's "
                                      "questions?")
                                  .arg(itemText),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;

    // The map leads from row to element, so finding the row of a known element means searching its
    // values.
    QTreeWidgetItem* groupItem = nullptr;
    for (const auto& entry : mItemGroup)
        if (entry.second == group)
            groupItem = entry.first;
    if (groupItem) {
        // Deleting the group's row also frees its question rows, so their map entries go first.
        // Within the loop the question must be looked up before its own entry is erased, as it is
        // the key into mQuestionGroup.
        for (int i = 0; i < groupItem->childCount(); ++i) {
            QTreeWidgetItem* child = groupItem->child(i);
            if (child == mCurrentQuestionItem)
                mCurrentQuestionItem = nullptr;
            mQuestionGroup.erase(mItemQuestion[child]);
            mItemQuestion.erase(child);
        }
        mItemGroup.erase(groupItem);
        delete groupItem;
    }
    // Taken before the element is deleted, since the closing message still names the group.
    const QString name = childText(group, "Id");
    // The group is detached from its segment before being freed, so the segment does not keep a
    // pointer to it.
    if (kelXMLElement* segment = segmentOf(group))
        segment->removeChild(group);
    delete group;
    if (backupAndSave()) {
        QMessageBox::information(this, "Question Group Deleted",
                                 QString("Question group %1 deleted from %2.  Backup file chapter.xml.bak "
                                         "created.")
                                     .arg(name, mChapterPath.toQString()));
    }
}

void QuestionEditor::onMoveQuestionGroupUpButton()
{
    moveQuestionGroup(-1);
}

void QuestionEditor::onMoveQuestionGroupDownButton()
{
    moveQuestionGroup(+1);
}

// Tries a step inside the group's own segment first and crosses into the neighbouring segment only
// when that is refused. Returns false when nothing moved, as with the first group of the first
// segment moved up.
bool QuestionEditor::moveQuestionGroup(int direction)
{
    kelXMLElement* group = selectedGroup();
    if (!group) {
        QMessageBox::warning(this, "No Question Group Selected", "Please select a question group first.");
        return false;
    }
    const kelXMLElementVector all = segments();
    kelXMLElement* segment = segmentOf(group);
    // For a group without a segment this equals the number of segments, but the test below returns
    // before the index is used.
    const int index = int(std::find(all.begin(), all.end(), segment) - all.begin());
    if (!segment)
        return false;
    if (segment->moveChild(group, direction, true)) {
        QTreeWidgetItem* item = mTree->currentItem();
        const int from = mTree->indexOfTopLevelItem(item);
        // Taking the row out disturbs the selection, so it is made current again afterwards. That
        // lets the author press the button repeatedly to move the same group further.
        mTree->takeTopLevelItem(from);
        mTree->insertTopLevelItem(from + direction, item);
        mTree->setCurrentItem(item);
        backupAndSave();
        return true;
    }
    // A group at the head of its segment becomes the last one of the segment before. With A, B in
    // one segment and C in the next, moving C up gives A, B, C in the first; the flat list looks
    // the same, so the rows stay put and an alert tells the author what happened.
    if (direction < 0 && index > 0) {
        segment->removeChild(group);
        all[index - 1]->addChild(group);
        kelTools::alert("Question Group Moved", "QuestionGroup moved to previous segment");
        backupAndSave();
        return true;
    }
    if (direction > 0 && index < int(all.size()) - 1) {
        segment->removeChild(group);
        all[index + 1]->insertChild(group, nullptr, true);
        kelTools::alert("Question Group Moved", "QuestionGroup moved to next segment");
        backupAndSave();
        return true;
    }
    return false;
}

void QuestionEditor::onEditQuestionGroupButton()
{
    kelXMLElement* group = selectedGroup();
    if (!group) {
        QMessageBox::warning(this, "No Question Group Selected", "Please select a question group first.");
        return;
    }
    QDialog dialog(this);
    QuestionGroupDialog form;
    form.setupUi(&dialog);
    auto* id = dialog.findChild<QLineEdit*>("idLineEdit");
    auto* type = dialog.findChild<QComboBox*>("submitTypeCombo");
    auto* text = dialog.findChild<QLineEdit*>("submitTextLineEdit");
    auto* feedback = dialog.findChild<QPlainTextEdit*>("predictionFeedbackPlainTextEdit");
    // A field is filled only if its element exists; otherwise it keeps what the form set up.
    if (group->getChild("Id"))
        id->setText(childText(group, "Id"));
    if (group->getChild("SubmitType"))
        type->setCurrentIndex(type->findText(childText(group, "SubmitType"), Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (group->getChild("SubmitText"))
        text->setText(childText(group, "SubmitText"));
    if (group->getChild("PredictionFeedback"))
        feedback->setPlainText(childText(group, "PredictionFeedback"));
    connect(dialog.findChild<QPushButton*>("okButton"), &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(dialog.findChild<QPushButton*>("cancelButton"), &QPushButton::clicked, &dialog, &QDialog::reject);
    // Nothing has been written to the group so far, so cancelling needs no undoing.
    if (dialog.exec() != QDialog::Accepted)
        return;

    setPlain(ensureChild(group, "Id"), id->text());
    if (QTreeWidgetItem* item = mTree->currentItem())
        item->setText(0, id->text());
    setPlain(ensureChild(group, "SubmitType"), type->currentText());
    // These two elements exist in the chapter only when they have a text; clearing the field
    // removes the element. Id and SubmitType, written above, are kept even when empty.
    const std::pair<const char*, QString> optional[] = {{"SubmitText", text->text()},
                                                        {"PredictionFeedback", feedback->toPlainText()}};
    for (const auto& [tag, value] : optional) {
        if (value.isEmpty())
            removeChild(group, tag);
        else
            setPlain(ensureChild(group, tag), value);
    }
    orderGroupChildren(group);
    backupAndSave();
}

// ---------------------------------------------------------------- question commands

void QuestionEditor::onAddQuestionButton()
{
    // Either kind of row will do: a selected group takes the new question at its end, a selected
    // question gets it directly behind itself.
    bool isQuestion = false;
    kelXMLElement* selected = selectedElement(isQuestion);
    if (!selected)
        return;
    QTreeWidgetItem* selectedItem = mTree->selectedItems().first();
    kelXMLElement* group = isQuestion ? mQuestionGroup[selected] : selected;
    QTreeWidgetItem* groupItem = isQuestion ? selectedItem->parent() : selectedItem;
    if (!group || !groupItem)
        return;

    const kelString templateFile = templatePath();
    if (!QFileInfo::exists(templateFile.toQString())) {
        QMessageBox::critical(this, "Missing Template File",
                  QString("Unable to locate the template file: %1.  Cannot create new question.")
                      .arg(templateFile.toQString()));
        return;
    }
    bool ok = false;
    const QString type = QInputDialog::getItem(this, "New Question", "New Question Type:",
                                               kQuestionTypes, 0, false, &ok);
    if (!ok || type.isEmpty())
        return;

    // Owns the cloned question until it is placed, so the early return below does not leak it.
    std::unique_ptr<kelXMLElement> copy;
    {
        kelXMLDocument document;
        AuthorXml file;
        QString error;
        if (!file.read(templateFile.toQString(), error) || !file.parseElements(document)) {
            QMessageBox::critical(this, "Error Loading Template",
                      QString("Unable to load template file %1.  Cannot create question.").arg(templateFile.toQString()));
            return;
        }
        // The template is laid out like a chapter, with one group per type whose Id is the type's
        // name. The first Question of the group is cloned because the document ends with this
        // block. The search does not stop at a match, so of two groups with the same Id the later
        // one is used.
        for (kelXMLElement* segment : childrenNamed(document.getRootElement()->getChild("Questions"), "segment"))
            for (kelXMLElement* model : childrenNamed(segment, "QuestionGroup"))
                if (childText(model, "Id") == type)
                    if (kelXMLElement* question = model->getChild("Question"))
                        copy.reset(question->clone());
    }
    if (!copy) {
        QMessageBox::critical(this, "Unable to Find Question Template",
                  QString("Unable to find template question type: %1.  Cannot create question.").arg(type));
        return;
    }

    // From here the group in the chapter's tree holds the question, so the smart pointer gives it
    // up.
    kelXMLElement* question = copy.release();
    if (isQuestion)
        group->insertChild(question, selected, false);
    else
        group->addChild(question);
    // A question added at the end stands behind SubmitType and the other group settings; this
    // brings it in front of them again.
    orderGroupChildren(group);
    auto* item = new QTreeWidgetItem(QStringList{childText(question, "Text")});
    if (isQuestion)
        groupItem->insertChild(groupItem->indexOfChild(selectedItem) + 1, item);
    else
        groupItem->addChild(item);
    // Both maps need the new question before it can be edited: the first finds it from its row,
    // the second finds its group when a discarded edit is put back.
    mItemQuestion[item] = question;
    mQuestionGroup[question] = group;

    if (!backupAndSave())
        return;
    const auto answer = QMessageBox::information(
        this, "Question Added",
        QString("%1 question added to group %2.  Edit question now?").arg(type, groupItem->text(0)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Done for either answer, so the new question is selected in the picker; the edit command also
    // reads that selection.
    mTree->setCurrentItem(item);
    if (answer == QMessageBox::Yes)
        onEditQuestionButton();
}

void QuestionEditor::onDeleteQuestionButton()
{
    kelXMLElement* question = selectedQuestion();
    if (!question) {
        QMessageBox::warning(this, "No Question Selected", "Please select a question first.");
        return;
    }
    if (QMessageBox::question(this, "Delete Question?", "Are you sure you want to delete this question?",
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::No)
        return;
    // Set by selectedQuestion above, so it is the row of this very question.
    QTreeWidgetItem* item = mCurrentQuestionItem;
    // The element leaves its group and both maps before the row and the element are freed, so
    // nothing is left pointing at either.
    if (kelXMLElement* group = mQuestionGroup[question])
        group->removeChild(question);
    mQuestionGroup.erase(question);
    mItemQuestion.erase(item);
    mCurrentQuestionItem = nullptr;
    delete item;
    delete question;
    backupAndSave();
}

void QuestionEditor::onMoveQuestionUpButton()
{
    moveQuestion(-1);
}

void QuestionEditor::onMoveQuestionDownButton()
{
    moveQuestion(+1);
}

// Moves a question among its neighbours and stops at the ends of the group; it does not pass into
// another group. With three questions, the targets 0 to 2 are accepted and -1 or 3 returns false
// without a message.
bool QuestionEditor::moveQuestion(int direction)
{
    kelXMLElement* question = selectedQuestion();
    if (!question) {
        QMessageBox::warning(this, "No Question Selected", "Please select a question  first.");
        return false;
    }
    QTreeWidgetItem* item = mCurrentQuestionItem;
    QTreeWidgetItem* groupItem = item->parent();
    const int index = groupItem->indexOfChild(item);
    const int target = index + direction;
    if (target < 0 || target > groupItem->childCount() - 1)
        return false;
    // The row is taken out and put back by its pointer, so its entry in mItemQuestion stays valid.
    groupItem->takeChild(index);
    groupItem->insertChild(target, item);
    mTree->setCurrentItem(item);
    if (kelXMLElement* group = mQuestionGroup[question])
        group->moveChild(question, direction, true);
    backupAndSave();
    return true;
}

void QuestionEditor::onEditQuestionButton()
{
    editQuestion();
}

// The clicked row is not used; the selection decides. Double-clicking a group therefore opens
// nothing.
void QuestionEditor::onQuestionItemDoubleClicked(QTreeWidgetItem*, int)
{
    editQuestion();
}

// Opens the selected question on the page for its kind. The clone, the page name, the compound
// flag and the loading flag are set before the page is filled, because the filling code and the
// signals it causes may read them.
void QuestionEditor::editQuestion()
{
    kelXMLElement* question = selectedQuestion();
    if (!question)
        return;
    mCurrentQuestion = question;
    // Taken before the page is loaded, so it holds the question exactly as it was and can undo
    // whatever loading or applying the page writes.
    mQuestionBackup.reset(question->clone());
    // While this is set applyPage does nothing, so a signal fired during filling cannot write a
    // half-filled page back into the question.
    mLoading = true;

    struct PageKind
    {
        const char* part;
        const char* page;
        void (QuestionEditor::*load)();
    };
    // The first row whose element is present in the question decides the page. Both multiple
    // choice kinds use one loader, and mCompound tells them apart there.
    static const PageKind kinds[] = {
        {"MultipleChoice", "multiplechoice", &QuestionEditor::loadMultipleChoicePage},
        {"MultipleChoiceCompound", "multiplechoicecompound", &QuestionEditor::loadMultipleChoicePage},
        {"Numerical", "numerical", &QuestionEditor::loadNumericalPage},
        {"TrueFalse", "truefalse", &QuestionEditor::loadTrueFalsePage},
        {"Essay", "essay", &QuestionEditor::loadEssayPage},
    };
    const PageKind* kind = nullptr;
    for (const PageKind& candidate : kinds) {
        if (question->getChild(candidate.part)) {
            kind = &candidate;
            break;
        }
    }
    // No page has been touched yet, so undoing the three settings above is enough to leave the
    // picker as it was.
    if (!kind) {
        mQuestionBackup.reset();
        mCurrentQuestion = nullptr;
        mLoading = false;
        QMessageBox::information(this, "Unsupported Question Type",
                                 "This question type is not supported.  Please edit this question manually");
        return;
    }
    // Must be right before the loader runs, since both kinds go through the same one.
    mCompound = QString(kind->part) == "MultipleChoiceCompound";
    mPageName = kind->page;
    (this->*kind->load)();
    // Uses the pointers in mCommon without testing them, so they must already refer to this page's
    // widgets when it runs.
    fillCommonFields();
    showPage(kind->page);
    // Filling the widgets can itself raise change signals, so the flag is cleared after it.
    // Otherwise an untouched question would ask to be saved.
    mChanges = false;
    mLoading = false;
}

// ---------------------------------------------------------------- common fields

void QuestionEditor::pointCommonWidgets(QWidget* form)
{
    // Every question form gives its shared fields the same object names, so one set of pointers
    // serves whichever page is open. A name missing from a form leaves a null pointer here.
    mCommon.points = form->findChild<QLineEdit*>("pointsLineEdit");
    mCommon.stemText = form->findChild<QPlainTextEdit*>("stemTextPlainTextEdit");
    mCommon.stemImage = form->findChild<QLineEdit*>("stemImageLineEdit");
    mCommon.browseStemImage = form->findChild<QPushButton*>("browseStemImageButton");
    mCommon.stemImageWidth = form->findChild<QLineEdit*>("stemImageWidthLineEdit");
    mCommon.stemImageHeight = form->findChild<QLineEdit*>("stemImageHeightLineEdit");
    mCommon.dataholderCheck = form->findChild<QCheckBox*>("userAnswerDataholderCheckbox");
    mCommon.dataholder = form->findChild<QLineEdit*>("userAnswerDataholderLineEdit");
    mCommon.showStem = form->findChild<QCheckBox*>("showStemCheckbox");
    mCommon.correctFeedback = form->findChild<QPlainTextEdit*>("correctFeedbackTextEdit");
    mCommon.incorrectFeedback = form->findChild<QPlainTextEdit*>("incorrectFeedbackTextEdit");
    mCommon.back = form->findChild<QPushButton*>("backButton");
}

void QuestionEditor::fillCommonFields()
{
    kelXMLElement* question = mCurrentQuestion;
    const QString points = childText(question, "Points");
    // A question without points shows 0, the same default that applyCommonFields uses when it has
    // to create the element.
    mCommon.points->setText(points.isEmpty() ? QString("0") : points);
    mCommon.stemText->setPlainText(childText(question, "Text"));
    const kelXMLElement* image = question->getChild("Image");
    mCommon.stemImage->setText(childText(image, "Filename"));
    mCommon.stemImageWidth->setText(childText(image, "Width"));
    mCommon.stemImageHeight->setText(childText(image, "Height"));
    const kelXMLElement* dataholder = question->getChild("AnswerDataholder");
    // The element's presence ticks the box, even if its text is empty. The name field and the stem
    // box are shown only together with the tick.
    mCommon.dataholderCheck->setChecked(dataholder != nullptr);
    mCommon.dataholder->setText(dataholder ? toUi(dataholder->getText()) : QString());
    const kelXMLElement* showStem = question->getChild("ShowStem");
    mCommon.showStem->setChecked(showStem && showStem->getBoolValue());
    mCommon.dataholder->setVisible(dataholder != nullptr);
    mCommon.showStem->setVisible(dataholder != nullptr);
    mCommon.correctFeedback->setPlainText(childText(question, "IfCorrectFeedback"));
    mCommon.incorrectFeedback->setPlainText(childText(question, "IfIncorrectFeedback"));
}

// Writes the shared fields into the question; optional elements are removed when their field is
// off or empty, so their absence carries the meaning. The result is not yet in order, which
// applyPage sees to at the end.
void QuestionEditor::applyCommonFields()
{
    kelXMLElement* question = mCurrentQuestion;
    setPlain(ensureChild(question, "Points", "0"), mCommon.points->text());
    // Stem and feedback texts go in as CDATA, where characters such as < and & can stand
    // unescaped.
    setCData(ensureChild(question, "Text"), mCommon.stemText->toPlainText());
    writeImage(question, mCommon.stemImage->text(), mCommon.stemImageWidth->text(),
               mCommon.stemImageHeight->text());
    // Unticking removes both elements, since showing the stem is offered only along with a
    // dataholder. ShowStem is written only as "true"; a missing one is read back as unticked.
    if (mCommon.dataholderCheck->isChecked()) {
        setPlain(ensureChild(question, "AnswerDataholder"), mCommon.dataholder->text());
        if (mCommon.showStem->isChecked())
            setPlain(ensureChild(question, "ShowStem"), "true");
        else
            removeChild(question, "ShowStem");
    } else {
        removeChild(question, "AnswerDataholder");
        removeChild(question, "ShowStem");
    }
    const std::pair<const char*, QPlainTextEdit*> feedback[] = {{"IfCorrectFeedback", mCommon.correctFeedback},
                                                                {"IfIncorrectFeedback", mCommon.incorrectFeedback}};
    for (const auto& [tag, box] : feedback) {
        if (box->toPlainText().isEmpty())
            removeChild(question, tag);
        else
            setCData(ensureChild(question, tag), box->toPlainText());
    }
}

// Carries the open page into the current question in memory; nothing is saved here. Callers run it
// before asking or saving.
void QuestionEditor::applyPage()
{
    // The points field stands for all of mCommon: it is null until a page's widgets have been
    // pointed to for the first time.
    if (mLoading || !mCurrentQuestion || !mCommon.points)
        return;
    applyCommonFields();
    if (mPageName == "multiplechoice" || mPageName == "multiplechoicecompound")
        applyMultipleChoicePage();
    else if (mPageName == "numerical")
        applyNumericalPage();
    else if (mPageName == "truefalse")
        applyTrueFalsePage();
    else if (mPageName == "essay")
        applyEssayPage();
    // Runs after both writers, because either of them may have added elements out of order.
    orderQuestionChildren(mCurrentQuestion);
}

// ---------------------------------------------------------------- page life cycle

void QuestionEditor::onUserAnswerDataholderCheckboxStateChanged(int state)
{
    // Only hides or shows the fields. A typed dataholder name survives unticking and ticking again
    // while the page stays open.
    mCommon.dataholder->setVisible(state == Qt::Checked);
    mCommon.showStem->setVisible(state == Qt::Checked);
    mChanges = true;
}

// Gives an empty text when the author cancels. Otherwise the path is relative if the image lies
// inside the module, and unchanged if it does not.
QString QuestionEditor::browseImage()
{
    const QString chosen = QFileDialog::getOpenFileName(
        this, "Select Image", mModulePath.toQString() + "/images", "Image Files (*.png *.jpg *.tif *.tiff)",
        nullptr, QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return QString();
    return imagePathForModule(chosen, mModulePath.toQString().section('/', -1));
}

void QuestionEditor::onBrowseStemImageButton()
{
    const QString path = browseImage();
    // A cancelled dialog counts as choosing no image: the name is emptied, and the size fields
    // with it, so no size is left without a picture.
    mCommon.stemImage->setText(path);
    if (path.isEmpty()) {
        mCommon.stemImageWidth->clear();
        mCommon.stemImageHeight->clear();
    }
    mChanges = true;
}

void QuestionEditor::onBackButton()
{
    // The order matters: apply the page, ask, then let go of the question. mCurrentQuestion is
    // read only after asking, because discarding replaces the element it points to.
    applyPage();
    if (askSaveChanges() && mCurrentQuestionItem)
        mCurrentQuestionItem->setText(0, childText(mCurrentQuestion, "Text"));
    // Cut before the picker returns, so that widgets refilled later do not count as edits of this
    // question.
    disconnectPageSignals();
    mCurrentQuestion = nullptr;
    showPage("picker");
}

void QuestionEditor::onSaveQuestionButton()
{
    if (!mCurrentQuestion)
        return;
    applyPage();
    // A save that fails has said so; the edit stays, still to be asked about.
    if (!backupAndSave())
        return;
    // Saved: what Discard goes back to from here on.
    mQuestionBackup.reset(mCurrentQuestion->clone());
    mChanges = false;
    if (mCurrentQuestionItem)
        mCurrentQuestionItem->setText(0, childText(mCurrentQuestion, "Text"));
}

// Ends the edit of the current question in one of three ways: saved, kept in memory after a failed
// save, or put back from the clone. Only a successful save returns true, so callers refresh the
// row's text in that case alone.
bool QuestionEditor::askSaveChanges()
{
    bool saved = false;
    bool keep = false;
    if (mChanges && mCurrentQuestion) {
        const auto answer = QMessageBox::question(this, "Save Changes?",
                                                  "Do you want to save these changes to the chapter.xml file?",
                                                  QMessageBox::Save | QMessageBox::Discard, QMessageBox::Save);
        if (answer == QMessageBox::Save) {
            // A save that fails has said so; the edit stays in the editor.
            saved = backupAndSave();
            keep = true;
        }
    }
    // Discarded, or nothing edited: the question goes back to how it was
    // opened, so that filling and writing back the page (which sorts the
    // choices and writes defaults) changes nothing unasked.
    if (!keep)
        restoreQuestionBackup();
    // Has an effect only when the edit was kept; after a restore the clone already belongs to the
    // chapter's tree.
    mQuestionBackup.reset();
    mChanges = false;
    return saved;
}

// Swaps the edited question for its clone in the group. The row, both maps and mCurrentQuestion
// held the old pointer, so they are all moved to the clone before the edited element is freed.
void QuestionEditor::restoreQuestionBackup()
{
    if (!mQuestionBackup || !mCurrentQuestion)
        return;
    kelXMLElement* group = mQuestionGroup[mCurrentQuestion];
    // The clone stays with the smart pointer until the swap has worked and is released just after,
    // so it has one owner at a time. If the swap fails, the edited question stays in place.
    if (!group || !group->replaceChild(mCurrentQuestion, mQuestionBackup.get()))
        return;
    kelXMLElement* backup = mQuestionBackup.release();
    mQuestionGroup.erase(mCurrentQuestion);
    mQuestionGroup[backup] = group;
    if (mCurrentQuestionItem)
        mItemQuestion[mCurrentQuestionItem] = backup;
    delete mCurrentQuestion;
    mCurrentQuestion = backup;
}

// The shared ending for closing, rejecting and the watched events. Calling it twice is harmless:
// mCurrentQuestion is null the second time, so nothing is asked again. The page itself is not
// changed here.
void QuestionEditor::finishOpenPage()
{
    // The picker also counts as not visible when the whole dialog is hidden, so the second
    // condition is what really tells whether a question is open.
    if (!page("picker")->isVisible() && mCurrentQuestion) {
        applyPage();
        if (askSaveChanges() && mCurrentQuestionItem)
            mCurrentQuestionItem->setText(0, childText(mCurrentQuestion, "Text"));
        mCurrentQuestion = nullptr;
    }
    disconnectPageSignals();
}

// The base class answers a close by calling reject, which finishes the page again; the first call
// here has by then left it nothing to do.
void QuestionEditor::closeEvent(QCloseEvent* event)
{
    finishOpenPage();
    QDialog::closeEvent(event);
}

// The Escape key comes straight here without a close event, so the open page has to be finished
// here too.
void QuestionEditor::reject()
{
    finishOpenPage();
    QDialog::reject();
}

// The three overloads exist to match signals without a value, with a text and with a number. The
// value is ignored; what counts is that something was edited.
void QuestionEditor::onChangesMade()
{
    mChanges = true;
}

void QuestionEditor::onChangesMade(QString)
{
    mChanges = true;
}

void QuestionEditor::onChangesMade(int)
{
    mChanges = true;
}

// Drops the connections of all pages at once. Disconnecting handles that are already dead does
// nothing, so this may run at any time.
void QuestionEditor::disconnectPageSignals()
{
    for (const QMetaObject::Connection& connection : mPageConnections)
        disconnect(connection);
    mPageConnections.clear();
    mSignalsConnected = false;
}

// Connects the widgets of every question page, open or not, plus the common widgets of the open
// one. It must run after mCommon has been pointed at that page, or the shared fields of another
// page would be watched.
void QuestionEditor::connectPageSignals()
{
    // Without this a second call would connect each signal twice and run its slot twice per
    // change.
    if (mSignalsConnected)
        disconnectPageSignals();
    auto& c = mPageConnections;
    using Self = QuestionEditor;
    const auto changedText = QOverload<QString>::of(&Self::onChangesMade);
    const auto changed = QOverload<>::of(&Self::onChangesMade);
    const auto changedValue = QOverload<int>::of(&Self::onChangesMade);
    auto lines = [&](QWidget* form, std::initializer_list<const char*> names) {
        for (const char* name : names)
            c << connect(form->findChild<QLineEdit*>(name), &QLineEdit::textChanged, this, changedText);
    };
    auto boxes = [&](QWidget* form, std::initializer_list<const char*> names) {
        for (const char* name : names)
            c << connect(form->findChild<QPlainTextEdit*>(name), &QPlainTextEdit::textChanged, this, changed);
    };
    // A list's change, as the item's text.
    auto listText = [&](QComboBox* combo, void (Self::*slot)(QString)) {
        // The signal brings an index, while these slots want the text. An index of -1, as after
        // clearing the list, arrives as an empty text.
        c << connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, combo, slot](int index) {
            (this->*slot)(combo->itemText(index));
        });
    };

    // The open page's common widgets.
    c << connect(mCommon.browseStemImage, &QPushButton::released, this, &Self::onBrowseStemImageButton);
    c << connect(mCommon.dataholderCheck, &QCheckBox::stateChanged, this,
                 &Self::onUserAnswerDataholderCheckboxStateChanged);
    c << connect(mCommon.back, &QPushButton::released, this, &Self::onBackButton);
    for (QLineEdit* edit : {mCommon.points, mCommon.stemImage, mCommon.stemImageWidth, mCommon.stemImageHeight,
                            mCommon.dataholder})
        c << connect(edit, &QLineEdit::textChanged, this, changedText);
    for (QPlainTextEdit* box : {mCommon.stemText, mCommon.correctFeedback, mCommon.incorrectFeedback})
        c << connect(box, &QPlainTextEdit::textChanged, this, changed);
    c << connect(mCommon.showStem, &QCheckBox::stateChanged, this, changedValue);

    QWidget* mc = page("multiplechoice");
    auto* choiceCombo = mc->findChild<QComboBox*>("choiceCombo");
    listText(choiceCombo, &Self::onMcChoiceComboChanged);
    // This fires while the author moves through the open list, before any choice becomes current,
    // so it needs a slot of its own beside the change signal.
    c << connect(choiceCombo, QOverload<int>::of(&QComboBox::highlighted), this, &Self::onMcChoiceComboHighlighted);
    c << connect(mc->findChild<QPushButton*>("browseChoiceImageButton"), &QPushButton::released, this,
                 &Self::onBrowseMcChoiceImageButton);
    listText(mc->findChild<QComboBox*>("correctComboBox"), &Self::onMcCorrectComboChanged);
    boxes(mc, {"choiceTextPlainTextEdit", "choiceFeedbackTextEdit"});
    lines(mc, {"choiceImageLineEdit", "choiceImageWidthLineEdit", "choiceImageHeightLineEdit"});
    // The released signal comes from the author's click alone; code that sets the tick while
    // filling the page does not raise it.
    c << connect(mc->findChild<QCheckBox*>("isCorrectCheckbox"), &QCheckBox::released, this, changed);
    c << connect(mc->findChild<QCheckBox*>("alphabetizeCheckbox"), &QCheckBox::stateChanged, this,
                 &Self::onMcAlphabetizeCheckbox);

    QWidget* numerical = page("numerical");
    listText(numerical->findChild<QComboBox*>("modeCombo"), changedText);
    lines(numerical, {"valueDataholderLineEdit", "rangeLineEdit", "modelLineEdit", "unitsLineEdit"});
    auto* useStat = numerical->findChild<QCheckBox*>("useStatCheckBox");
    // Two slots on one signal run in the order they were connected, so the change is noted before
    // the second slot acts.
    c << connect(useStat, &QCheckBox::stateChanged, this, changedValue);
    c << connect(useStat, &QCheckBox::stateChanged, this, &Self::onNumUseStatCheckbox);
    c << connect(numerical->findChild<QPushButton*>("configureStatButton"), &QPushButton::released, this,
                 &Self::onNumConfigureStatButton);

    QWidget* trueFalse = page("truefalse");
    auto* value = trueFalse->findChild<QComboBox*>("valueDataholderCombo");
    listText(value, &Self::onTfValDhComboChanged);
    listText(value, changedText);
    lines(trueFalse, {"trueLabelLineEdit", "falseLabelLineEdit"});

    QWidget* essay = page("essay");
    auto* categoryCombo = essay->findChild<QComboBox*>("categoryCombo");
    // Categories are passed on by index, not by text as with the lists above, so the slot gets the
    // position even if labels repeat.
    c << connect(categoryCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                 &Self::onEssayCategoryComboChanged);
    c << connect(categoryCombo, QOverload<int>::of(&QComboBox::highlighted), this,
                 &Self::onEssayCategoryComboHighlighted);
    boxes(essay, {"categoryDescriptionPlainTextEdit"});
    lines(essay, {"categoryPointsLineEdit"});
    // Saves while the page stays open, so the author can go on with the same question afterwards.
    c << connect(essay->findChild<QPushButton*>("saveQuestionButton"), &QPushButton::clicked, this,
                 &Self::onSaveQuestionButton);
    mSignalsConnected = true;
}

} // namespace nuvelo
