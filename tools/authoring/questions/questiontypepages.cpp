// The type pages of the question editor: how each page is filled from the
// open question, how its own widgets are written back, and the list commands
// of the multiple-choice and essay pages. A choice is known by its label and
// by its place in the choice list; a rubric category likewise.
#include "tools/authoring/questions/questioneditor.h"

#include "tools/authoring/questions/questionforms.h"
#include "tools/authoring/questions/questionxml.h"

#include "toolkit/base/alert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>

namespace nuvelo {

using namespace questionxml;

namespace {

// Used when a question has no statistic of its own, so that the dialog opens with the root element
// that onNumConfigureStatButton requires.
const char* const kDefaultStatXml = "<CorrectAnswerStat> </CorrectAnswerStat>";

// A null parent gives an empty list, which spares callers a check for a missing container. The
// list is a separate vector of pointers, so removeChoice can take elements out of the question
// while looping over it.
kelXMLElementVector childrenNamedQuestiontypepages(const kelXMLElement* parent, const char* tag)
{
    kelXMLElementVector out;
    if (parent)
        parent->getChildren(out, {tag});
    return out;
}

// The index of the entry whose text is exactly text, or -1.
int entryIndex(const QComboBox* combo, const QString& text)
{
    // Case counts, so a and A are two labels. The search covers the whole list, commands included,
    // and the first hit is returned; choices and categories stand before the commands.
    return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// The text is what the user sees and the handlers compare. The data tells these entries from
// choices and categories, and the data "-" marks the separator, which is found again with
// findData.
void addActionItems(QComboBox* combo, std::initializer_list<std::pair<const char*, const char*>> items)
{
    for (const auto& [text, data] : items)
        combo->addItem(text, data);
}

} // namespace

// ---------------------------------------------------------------- multiple choice

kelXMLElement* QuestionEditor::choiceContainer() const
{
    // A compound question keeps its choices under another tag. The result is null when no question
    // is open or it lacks that element; choices() turns this into an empty list.
    return mCurrentQuestion ? mCurrentQuestion->getChild(mCompound ? "MultipleChoiceCompound" : "MultipleChoice")
                            : nullptr;
}

// Document order, which is also the order of the labels at the top of choiceCombo. currentChoice
// depends on the two running in step, so code that changes one has to change the other.
kelXMLElementVector QuestionEditor::choices() const
{
    return childrenNamedQuestiontypepages(choiceContainer(), "Choice");
}

// The loop does not stop at a match, so if two entries carry the same answer the last one counts.
// Null means that the choice has no feedback of its own.
kelXMLElement* QuestionEditor::feedbackFor(const kelString& label) const
{
    kelXMLElement* found = nullptr;
    for (kelXMLElement* feedback : childrenNamedQuestiontypepages(mCurrentQuestion, "SpecificAnswerFeedback"))
        if (feedback->getChildText("Answer") == label)
            found = feedback;
    return found;
}

// Commands count as well, so a new choice cannot be called Add choice, for example.
bool QuestionEditor::choiceListHas(const QString& label) const
{
    return entryIndex(pageWidget<QComboBox>("multiplechoice", "choiceCombo"), label) >= 0;
}

// Turns the label of the shown choice into a list position and takes the element at the same
// position. With choices A, B and C and the label B, index becomes 1 and the second Choice is
// returned. index is written even when the result is null: it is -1 if the label is not in the
// list.
kelXMLElement* QuestionEditor::currentChoice(int& index) const
{
    index = entryIndex(pageWidget<QComboBox>("multiplechoice", "choiceCombo"), toUi(mChoiceLabel));
    const kelXMLElementVector all = choices();
    return index >= 0 && index < int(all.size()) ? all[size_t(index)] : nullptr;
}

// False covers a cancelled dialog, an empty label and one already in the list, so a rename to the
// present label is refused too. label is overwritten in all these cases and should be used only
// after true.
bool QuestionEditor::askChoiceLabel(const QString& title, QString& label)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(this, title, "Choice Label:", QLineEdit::Normal, QString(), &ok);
    // Cut first, so that the check is made on the label that is stored.
    label = cutChoiceLabel(typed);
    return ok && !label.isEmpty() && !choiceListHas(label);
}

void QuestionEditor::loadMultipleChoicePage()
{
    // Sorting comes before filling because the lists copy the order the XML has at that moment.
    // The first choice is then shown through the same handler that serves the user's own
    // selection.
    QWidget* form = page("multiplechoice");
    pointCommonWidgets(form);
    // Forgets the choice shown for the previous question. Otherwise a choice with the same label
    // in this one, say A, could be given the text still standing in the widgets.
    mChoiceLabel.clear();
    mCorrectAnswer.clear();
    connectPageSignals();
    form->findChild<QCheckBox*>("isCorrectCheckbox")->setVisible(mCompound);
    form->findChild<QLabel*>("matchModeChoiceLabel")->setText(mCompound ? "Match Mode:" : "Choice:");
    // Ticked on every opening, and a ticked box means sorted choices: every
    // opened question is sorted, not only the one that ticked it (Discard
    // puts the order back).
    auto* alphabetize = form->findChild<QCheckBox*>("alphabetizeCheckbox");
    {
        // A real tick would run alphabetizeChoices, which sets mChanges, and opening a question is
        // not an edit. The sort is therefore called directly below.
        const QSignalBlocker block(alphabetize);
        alphabetize->setChecked(true);
    }
    sortChoicesByLabel();
    fillChoiceLists();
    selectChoiceIndex(0);

    auto* correct = form->findChild<QComboBox*>("correctComboBox");
    kelXMLElement* container = choiceContainer();
    QString wanted = childText(container, mCompound ? "Mode" : "CorrectAnswer");
    if (mCompound && !container->getChild("Mode"))
        wanted = "EXACT";
    // A stored answer that names no choice, or an unknown mode, falls back to the first entry.
    // mCorrectAnswer is then read from the list, so it holds what is shown.
    int index = entryIndex(correct, wanted);
    if (index < 0)
        index = 0;
    correct->setCurrentIndex(index);
    mCorrectAnswer = fromUi(correct->itemText(index));
}

// Rebuilds both lists from the XML. In choiceCombo the labels come first: with three choices they
// take places 0 to 2, the separator 3 and the commands 4 to 8. The separator's place thus equals
// the number of choices, which addChoice, moveChoice and alphabetizeChoices use.
void QuestionEditor::fillChoiceLists()
{
    auto* choiceCombo = pageWidget<QComboBox>("multiplechoice", "choiceCombo");
    auto* correct = pageWidget<QComboBox>("multiplechoice", "correctComboBox");
    // Clearing and refilling change the current entry, which would run the handlers on a
    // half-filled list.
    const QSignalBlocker blockChoices(choiceCombo);
    const QSignalBlocker blockCorrect(correct);
    choiceCombo->clear();
    correct->clear();
    for (kelXMLElement* choice : choices()) {
        const QString label = childText(choice, "Label");
        choiceCombo->addItem(label, "choice");
        if (!mCompound)
            correct->addItem(label, "choice");
    }
    addActionItems(choiceCombo, {{"-------", "-"},
                                 {"Add choice", "add"},
                                 {"Rename choice", "rename"},
                                 {"Move choice up", "up"},
                                 {"Move choice down", "down"},
                                 {"Delete choice", "delete"}});
    // For a compound question this list holds match modes. Which choices are correct is recorded
    // in the IsCorrect element of each choice.
    if (mCompound)
        correct->addItems({"EXACT", "PARTIAL", "UNORDERED"});
}

// QComboBox sends no change signal for an entry that is already current, as entry 0 is right after
// fillChoiceLists. Calling the handler by hand shows the choice in that case too.
void QuestionEditor::selectChoiceIndex(int index)
{
    auto* combo = pageWidget<QComboBox>("multiplechoice", "choiceCombo");
    if (combo->currentIndex() == index)
        onMcChoiceComboChanged(combo->itemText(index));
    else
        combo->setCurrentIndex(index);
}

void QuestionEditor::selectCurrentChoiceQuietly()
{
    // Brings the list back to the shown choice after a command. The widgets already hold that
    // choice, so the handler must not run and load it again. When no choice is left, -1 leaves
    // nothing selected instead of the separator.
    auto* combo = pageWidget<QComboBox>("multiplechoice", "choiceCombo");
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(mChoiceLabel.isEmpty() && choices().empty()
                               ? -1
                               : entryIndex(combo, toUi(mChoiceLabel)));
}

// Copies one choice from the XML into the widgets. The feedback is looked up by mChoiceLabel and
// not by index, so the caller has to set the label first, as onMcChoiceComboChanged does. An index
// outside the choices leaves the widgets as they are.
void QuestionEditor::showChoiceAt(int index)
{
    const kelXMLElementVector all = choices();
    if (index < 0 || index >= int(all.size()))
        return;
    // Setting texts can look like typing to the page's change signals. The flag is put back at the
    // end, because showing a choice changes nothing in the question.
    const bool changesBefore = mChanges;
    QWidget* form = page("multiplechoice");
    const kelXMLElement* choice = all[size_t(index)];
    form->findChild<QPlainTextEdit*>("choiceTextPlainTextEdit")->setPlainText(childText(choice, "Text"));
    auto* feedbackBox = form->findChild<QPlainTextEdit*>("choiceFeedbackTextEdit");
    feedbackBox->clear();
    if (const kelXMLElement* feedback = feedbackFor(mChoiceLabel))
        feedbackBox->setPlainText(childText(feedback, "Feedback"));
    const kelXMLElement* image = choice->getChild("Image");
    form->findChild<QLineEdit*>("choiceImageLineEdit")->setText(childText(image, "Filename"));
    form->findChild<QLineEdit*>("choiceImageWidthLineEdit")->setText(childText(image, "Width"));
    form->findChild<QLineEdit*>("choiceImageHeightLineEdit")->setText(childText(image, "Height"));
    if (mCompound) {
        const kelXMLElement* correct = choice->getChild("IsCorrect");
        form->findChild<QCheckBox*>("isCorrectCheckbox")->setChecked(correct && correct->getBoolValue());
    }
    mChanges = changesBefore;
}

// Serves both uses of the list: picking a choice and starting a command. The entry's data decides
// and not its text, so a stored choice labelled Add choice is still shown as a choice.
void QuestionEditor::onMcChoiceComboChanged(QString text)
{
    auto* combo = pageWidget<QComboBox>("multiplechoice", "choiceCombo");
    // A signal that no longer fits the current entry is dropped, as is an empty selection.
    const int index = combo->currentIndex();
    if (index < 0 || combo->itemText(index) != text)
        return;
    // The list has already moved (by its pop-up, the arrow keys or the
    // wheel): the choice shown so far goes back into the question before
    // anything else is shown or done.
    applyPage();
    if (combo->itemData(index).toString() == "choice") {
        // The label may change only now: applyMultipleChoicePage uses the old one to find the
        // choice that the widgets belong to, and showChoiceAt needs the new one for the feedback.
        mChoiceLabel = fromUi(text);
        showChoiceAt(index);
        return;
    }
    // A command that succeeded has already set the selection. A cancelled one, or the separator,
    // leaves the list on an entry that is no choice, so the selection goes back.
    if (!runChoiceCommand(text))
        selectCurrentChoiceQuietly();
}

// The texts must equal those given in fillChoiceLists. True means that the question was changed;
// the separator matches nothing and gives false.
bool QuestionEditor::runChoiceCommand(const QString& text)
{
    if (text == "Add choice")
        return addChoice();
    if (text == "Rename choice")
        return renameChoice();
    if (text == "Delete choice")
        return removeChoice();
    if (text == "Move choice up")
        return moveChoice(-1);
    if (text == "Move choice down")
        return moveChoice(+1);
    return false;
}

// A highlight in the pop-up need not end in a choice, so it writes the shown
// choice back at once, too.
void QuestionEditor::onMcChoiceComboHighlighted(int)
{
    applyPage();
}

void QuestionEditor::onBrowseMcChoiceImageButton()
{
    QWidget* form = page("multiplechoice");
    const QString path = browseImage();
    form->findChild<QLineEdit*>("choiceImageLineEdit")->setText(path);
    // An empty path takes the size away with the file name, so that no width or height stays
    // behind without an image.
    if (path.isEmpty()) {
        form->findChild<QLineEdit*>("choiceImageWidthLineEdit")->clear();
        form->findChild<QLineEdit*>("choiceImageHeightLineEdit")->clear();
    }
    mChanges = true;
}

void QuestionEditor::onMcCorrectComboChanged(QString text)
{
    if (pageWidget<QComboBox>("multiplechoice", "correctComboBox")->findText(text) < 0)
        return;
    mCorrectAnswer = fromUi(text);
    mChanges = true;
}

void QuestionEditor::onMcAlphabetizeCheckbox(int state)
{
    // Clearing the box keeps the present order; choices added after that stay at the end, since
    // addChoice looks at the box.
    if (state == Qt::Checked)
        alphabetizeChoices();
}

void QuestionEditor::sortChoicesByLabel()
{
    // Stable and by bytes: equal labels keep their order.
    if (kelXMLElement* container = choiceContainer())
        container->takeChildren("Choice---Label");
}

// Sorts the XML and then relabels the entries of choiceCombo in place, which works because the
// choice entries all carry the same data. B, A, C becomes A, B, C, and the shown choice is
// selected again by its label.
void QuestionEditor::alphabetizeChoices()
{
    if (!choiceContainer())
        return;
    sortChoicesByLabel();
    auto* combo = pageWidget<QComboBox>("multiplechoice", "choiceCombo");
    const kelXMLElementVector sorted = choices();
    // True when list and XML hold the same number of choices. Otherwise relabelling by position
    // could overwrite the separator or leave old labels behind.
    if (combo->findData("-") == int(sorted.size())) {
        const QSignalBlocker block(combo);
        for (size_t i = 0; i < sorted.size(); ++i)
            combo->setItemText(int(i), childText(sorted[i], "Label"));
        combo->setCurrentIndex(entryIndex(combo, toUi(mChoiceLabel)));
    }
    mChanges = true;
}

// Adds the choice at the end of XML and list, shows it, and sorts last if the box is ticked.
// Showing comes before sorting because alphabetizeChoices selects by mChoiceLabel, which by then
// is the new label.
bool QuestionEditor::addChoice()
{
    kelXMLElement* container = choiceContainer();
    QString label;
    if (!container || !askChoiceLabel("Add New Choice", label))
        return false;
    auto* choice = new kelXMLElement("Choice");
    choice->addChild(new kelXMLElement("Label", fromUi(label)));
    auto* text = new kelXMLElement("Text");
    setCData(text, label + " text");
    choice->addChild(text);
    if (mCompound)
        choice->addChild(new kelXMLElement("IsCorrect", "false"));
    container->addChild(choice);
    mChanges = true;

    QWidget* form = page("multiplechoice");
    auto* combo = form->findChild<QComboBox*>("choiceCombo");
    // Inserting at the separator's place puts the choice behind the existing ones: with three
    // choices it takes place 3 and the separator moves to 4. The selection shifts as well, from
    // Add choice at 4 to 5, hence the blocked signals.
    const int separator = combo->findData("-");
    {
        const QSignalBlocker block(combo);
        combo->insertItem(separator, label, "choice");
    }
    selectChoiceIndex(separator);
    if (!mCompound)
        form->findChild<QComboBox*>("correctComboBox")->addItem(label, "choice");
    if (form->findChild<QCheckBox*>("alphabetizeCheckbox")->isChecked())
        alphabetizeChoices();
    return true;
}

// Changes the label in the XML, in the feedback entries that refer to it and in the lists.
// onMcChoiceComboChanged has written the widgets back before the command started, so the choice
// can be shown afresh afterwards.
bool QuestionEditor::renameChoice()
{
    QWidget* form = page("multiplechoice");
    auto* combo = form->findChild<QComboBox*>("choiceCombo");
    int index = -1;
    kelXMLElement* choice = currentChoice(index);
    QString label;
    if (!choice || !askChoiceLabel("Rename Choice", label))
        return false;
    // selectChoiceIndex below replaces mChoiceLabel, but the correct answer list still has to be
    // searched for the old label.
    const kelString oldLabel = mChoiceLabel;
    setPlain(ensureChild(choice, "Label"), label);
    // Feedback is tied to its choice by label alone. Entries left with the old label would no
    // longer be found by feedbackFor.
    for (kelXMLElement* feedback : childrenNamedQuestiontypepages(mCurrentQuestion, "SpecificAnswerFeedback"))
        if (feedback->getChildText("Answer") == oldLabel)
            setPlain(ensureChild(feedback, "Answer"), label);
    mChanges = true;

    combo->setItemText(index, label);
    // mChoiceLabel still holds the old label when the handler starts. The renamed choice no longer
    // carries it, so applyMultipleChoicePage does not write to that choice; the handler then takes
    // over the new label.
    selectChoiceIndex(index);
    if (!mCompound) {
        // Found by label: the correct list keeps its own order after sorting.
        auto* correct = form->findChild<QComboBox*>("correctComboBox");
        const int at = entryIndex(correct, toUi(oldLabel));
        if (at >= 0)
            correct->setItemText(at, label);
    }
    selectCurrentChoiceQuietly();
    return true;
}

// Deletes the shown choice, its feedback and its list entries, then shows a neighbour. The
// dialog's default is No, and without a Yes nothing is touched.
bool QuestionEditor::removeChoice()
{
    QWidget* form = page("multiplechoice");
    auto* combo = form->findChild<QComboBox*>("choiceCombo");
    int index = -1;
    kelXMLElement* choice = currentChoice(index);
    if (!choice)
        return false;
    const int remaining = int(choices().size()) - 1;
    if (QMessageBox::question(nullptr, "Remove Choice?",
                              QString("Are you sure you want to remove answer choice '%1'?").arg(toUi(mChoiceLabel)),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    // Detached first and deleted after that, so that the tree holds no pointer to a freed element.
    // The feedback entries below are treated the same way.
    choiceContainer()->removeChild(choice);
    delete choice;
    for (kelXMLElement* feedback : childrenNamedQuestiontypepages(mCurrentQuestion, "SpecificAnswerFeedback")) {
        if (feedback->getChildText("Answer") == mChoiceLabel) {
            mCurrentQuestion->removeChild(feedback);
            delete feedback;
        }
    }
    mChanges = true;
    auto* correct = form->findChild<QComboBox*>("correctComboBox");
    int correctIndex = -1;
    {
        // The block ends before selectChoiceIndex, which needs the signal to show the next choice.
        // Until then, a removed entry must not start the handler.
        const QSignalBlocker block(combo);
        combo->removeItem(index);
        if (!mCompound) {
            const QSignalBlocker blockCorrect(correct);
            correctIndex = entryIndex(correct, toUi(mChoiceLabel));
            if (correctIndex >= 0)
                correct->removeItem(correctIndex);
        }
    }
    if (remaining > 0) {
        // The following choice moves up into the gap; if the last one was deleted, the one before
        // it is taken. Of three choices, deleting index 0 shows index 0 again, and deleting index
        // 2 shows index 1.
        const int target = index < remaining ? index : remaining - 1;
        selectChoiceIndex(target);
        if (!mCompound && correctIndex >= 0)
            correct->setCurrentIndex(std::min(correctIndex, correct->count() - 1));
    } else {
        mChoiceLabel.clear();
    }
    setFocus();
    selectCurrentChoiceQuietly();
    return true;
}

// direction is -1 for up and +1 for down. The move is refused at the ends: the largest target is
// one before the separator, so of three choices the one at index 2 cannot go to 3.
bool QuestionEditor::moveChoice(int direction)
{
    QWidget* form = page("multiplechoice");
    auto* combo = form->findChild<QComboBox*>("choiceCombo");
    int index = -1;
    kelXMLElement* choice = currentChoice(index);
    const int target = index + direction;
    if (!choice || target < 0 || target > combo->findData("-") - 1)
        return false;
    kelXMLElement* container = choiceContainer();
    container->removeChild(choice);
    const kelXMLElementVector remaining = choices();
    // The target counts places after the choice has been taken out. Of A, B, C, moving A down
    // gives target 1 in B, C, so A goes before C. Moving B down gives target 2 with two left, so
    // it goes behind C.
    if (target >= int(remaining.size()))
        container->insertChild(choice, remaining.empty() ? nullptr : remaining.back(), remaining.empty());
    else
        container->insertChild(choice, remaining[size_t(target)], true);
    {
        // The same removal and insertion as in the XML keeps the positions in step. The data has
        // to be given again, or the entry would pass for a command.
        const QSignalBlocker block(combo);
        const QString text = combo->itemText(index);
        combo->removeItem(index);
        combo->insertItem(target, text, "choice");
    }
    if (!mCompound) {
        auto* correct = form->findChild<QComboBox*>("correctComboBox");
        const QSignalBlocker block(correct);
        const QString current = correct->currentText();
        if (index < correct->count() && target < correct->count()) {
            const QString text = correct->itemText(index);
            correct->removeItem(index);
            correct->insertItem(target, text, "choice");
        }
        correct->setCurrentIndex(entryIndex(correct, current));
    }
    selectChoiceIndex(target);
    mChanges = true;
    return true;
}

// Writes the widgets into the choice named by mChoiceLabel and not the one the list stands on,
// since the list may already have moved. If no choice has that label, this part is skipped.
void QuestionEditor::applyMultipleChoicePage()
{
    kelXMLElement* container = choiceContainer();
    if (!container)
        return;
    QWidget* form = page("multiplechoice");
    kelXMLElement* choice = nullptr;
    for (kelXMLElement* candidate : choices())
        if (candidate->getChildText("Label") == mChoiceLabel)
            choice = candidate;
    if (choice) {
        setCData(ensureChild(choice, "Text"), form->findChild<QPlainTextEdit*>("choiceTextPlainTextEdit")->toPlainText());
        writeImage(choice, form->findChild<QLineEdit*>("choiceImageLineEdit")->text(),
                   form->findChild<QLineEdit*>("choiceImageWidthLineEdit")->text(),
                   form->findChild<QLineEdit*>("choiceImageHeightLineEdit")->text());
        if (mCompound)
            setPlain(ensureChild(choice, "IsCorrect"),
                     form->findChild<QCheckBox*>("isCorrectCheckbox")->isChecked() ? "true" : "false");

        const QString feedbackText = form->findChild<QPlainTextEdit*>("choiceFeedbackTextEdit")->toPlainText();
        // Emptying the box removes the whole entry, and a first text creates one, so clearing the
        // feedback leaves no empty element behind.
        if (kelXMLElement* feedback = feedbackFor(mChoiceLabel)) {
            if (feedbackText.isEmpty()) {
                mCurrentQuestion->removeChild(feedback);
                delete feedback;
            } else {
                setCData(ensureChild(feedback, "Feedback"), feedbackText);
            }
        } else if (!feedbackText.isEmpty()) {
            auto* feedback = new kelXMLElement("SpecificAnswerFeedback");
            auto* answer = new kelXMLElement("Answer");
            setCData(answer, toUi(mChoiceLabel));
            auto* text = new kelXMLElement("Feedback");
            setCData(text, feedbackText);
            feedback->addChild(answer);
            feedback->addChild(text);
            mCurrentQuestion->addChild(feedback);
        }
    }
    // Outside the check for a choice, because the mode or the correct answer belongs to the
    // question. The list's text is what gets stored, so the mode names in fillChoiceLists are also
    // the stored values.
    const QString correct = form->findChild<QComboBox*>("correctComboBox")->currentText();
    setPlain(ensureChild(container, mCompound ? "Mode" : "CorrectAnswer"), correct);
}

// ---------------------------------------------------------------- numerical

void QuestionEditor::loadNumericalPage()
{
    // Expects an open question with a Numerical element. The page's signals are connected after
    // the widgets have been filled.
    QWidget* form = page("numerical");
    pointCommonWidgets(form);
    const kelXMLElement* numerical = mCurrentQuestion->getChild("Numerical");
    const kelXMLElement* stat = numerical->getChild("CorrectAnswerStat");
    form->findChild<QCheckBox*>("useStatCheckBox")->setChecked(stat != nullptr);
    auto* configure = form->findChild<QPushButton*>("configureStatButton");
    configure->setVisible(stat != nullptr);
    form->findChild<QLineEdit*>("valueDataholderLineEdit")->setText(childText(numerical, "CorrectAnswer"));
    form->findChild<QLineEdit*>("rangeLineEdit")->setText(childText(numerical, "AnswerRange"));
    const QString mode = childText(numerical, "Mode");
    // The first letter decides, in either case: Multiply and m give entry 1, while other texts and
    // a missing Mode give ADD at 0.
    const bool multiply = numerical->getChild("Mode") && (mode.startsWith('m') || mode.startsWith('M'));
    form->findChild<QComboBox*>("modeCombo")->setCurrentIndex(multiply ? 1 : 0);
    form->findChild<QLineEdit*>("modelLineEdit")->setText(childText(mCurrentQuestion, "ModelId"));
    // No widget on the page shows the statistic, so its XML waits in a property of the button
    // until the dialog or applyNumericalPage reads it.
    configure->setProperty("statXml", stat ? toUi(stat->toXMLString()) : QString(kDefaultStatXml));
    form->findChild<QLineEdit*>("unitsLineEdit")->setText(childText(numerical, "Units"));
    connectPageSignals();
}

// CorrectAnswer, Mode and AnswerRange are written even when empty, while an empty ModelId or Units
// is removed. The mode goes by position, so a translated list still stores ADD or MULTIPLY.
void QuestionEditor::applyNumericalPage()
{
    kelXMLElement* numerical = mCurrentQuestion->getChild("Numerical");
    QWidget* form = page("numerical");
    setPlain(ensureChild(numerical, "CorrectAnswer"), form->findChild<QLineEdit*>("valueDataholderLineEdit")->text());
    setPlain(ensureChild(numerical, "Mode"),
             form->findChild<QComboBox*>("modeCombo")->currentIndex() == 0 ? "ADD" : "MULTIPLY");
    setPlain(ensureChild(numerical, "AnswerRange"), form->findChild<QLineEdit*>("rangeLineEdit")->text());
    if (form->findChild<QCheckBox*>("useStatCheckBox")->isChecked()) {
        ensureChild(numerical, "CorrectAnswerStat");
        const QString xml = form->findChild<QPushButton*>("configureStatButton")->property("statXml").toString();
        // The old statistic is taken out only once the text has been parsed, so text that cannot
        // be parsed leaves the present element in place.
        if (kelXMLElement* parsed = kelXMLElement::fromText(fromUi(xml), false, false)) {
            removeChild(numerical, "CorrectAnswerStat");
            numerical->addChild(parsed);
        }
    } else {
        removeChild(numerical, "CorrectAnswerStat");
    }
    // texts[i] belongs to optional[i], so both lists must keep the same order. ModelId sits on the
    // question itself, Units inside Numerical.
    const std::pair<kelXMLElement*, const char*> optional[] = {{mCurrentQuestion, "ModelId"}, {numerical, "Units"}};
    const QString texts[] = {form->findChild<QLineEdit*>("modelLineEdit")->text(),
                             form->findChild<QLineEdit*>("unitsLineEdit")->text()};
    for (int i = 0; i < 2; ++i) {
        if (texts[i].isEmpty())
            removeChild(optional[i].first, optional[i].second);
        else
            setPlain(ensureChild(optional[i].first, optional[i].second), texts[i]);
    }
    connectPageSignals();
}

// Changes the button alone. The CorrectAnswerStat element is added or taken out when
// applyNumericalPage reads the box.
void QuestionEditor::onNumUseStatCheckbox(int state)
{
    pageWidget<QPushButton>("numerical", "configureStatButton")->setVisible(state == Qt::Checked);
}

// Lets the user edit the statistic as XML. The question's own element comes before the button's
// property, which serves while the question has none. Cancelling leaves both as they were.
void QuestionEditor::onNumConfigureStatButton()
{
    auto* configure = pageWidget<QPushButton>("numerical", "configureStatButton");
    const kelXMLElement* numerical = mCurrentQuestion ? mCurrentQuestion->getChild("Numerical") : nullptr;
    const kelXMLElement* stat = numerical ? numerical->getChild("CorrectAnswerStat") : nullptr;
    const QString text = (stat ? toUi(stat->toXMLString()) : configure->property("statXml").toString()).trimmed();

    QDialog dialog;
    CorrectAnswerStatXmlDialog form;
    form.setupUi(&dialog);
    auto* edit = dialog.findChild<QTextEdit*>("textEdit");
    edit->setPlainText(text);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString edited = edit->toPlainText();
    // Parsed here just to check it, and freed on return. applyNumericalPage parses the kept text
    // again to get an element that the question can own.
    std::unique_ptr<kelXMLElement> parsed(kelXMLElement::fromText(fromUi(edited + "\n"), false, false));
    if (!parsed || parsed->getName() != "CorrectAnswerStat") {
        kelTools::alert("XML Error", "Top level element must be <CorrectAnswerStat>.  Changes discarded.");
        return;
    }
    // Set before applyPage, because writing the page back takes the statistic from this property.
    configure->setProperty("statXml", edited.trimmed());
    applyPage();
    mChanges = true;
}

// ---------------------------------------------------------------- true/false

void QuestionEditor::loadTrueFalsePage()
{
    QWidget* form = page("truefalse");
    pointCommonWidgets(form);
    const kelXMLElement* trueFalse = mCurrentQuestion->getChild("TrueFalse");
    const kelXMLElement* answer = trueFalse->getChild("CorrectAnswer");
    // Entry 0 is True and entry 1 False, as in the form's table. A question without a
    // CorrectAnswer shows False.
    form->findChild<QComboBox*>("valueDataholderCombo")->setCurrentIndex(answer && answer->getBoolValue() ? 0 : 1);
    form->findChild<QLineEdit*>("trueLabelLineEdit")->setText(childText(trueFalse, "TrueLabel"));
    form->findChild<QLineEdit*>("falseLabelLineEdit")->setText(childText(trueFalse, "FalseLabel"));
    connectPageSignals();
}

// Stores true or false by the entry's position, independent of the translated words. A label field
// left empty removes its element.
void QuestionEditor::applyTrueFalsePage()
{
    kelXMLElement* trueFalse = mCurrentQuestion->getChild("TrueFalse");
    QWidget* form = page("truefalse");
    setPlain(ensureChild(trueFalse, "CorrectAnswer"),
             form->findChild<QComboBox*>("valueDataholderCombo")->currentIndex() == 0 ? "true" : "false");
    const std::pair<const char*, const char*> labels[] = {{"TrueLabel", "trueLabelLineEdit"},
                                                          {"FalseLabel", "falseLabelLineEdit"}};
    for (const auto& [tag, name] : labels) {
        const QString text = form->findChild<QLineEdit*>(name)->text();
        if (text.isEmpty())
            removeChild(trueFalse, tag);
        else
            setCData(ensureChild(trueFalse, tag), text);
    }
    connectPageSignals();
}

void QuestionEditor::onTfValDhComboChanged(QString)
{
    // The list marks the page changed through onChangesMade.
}

// ---------------------------------------------------------------- essay

kelXMLElement* QuestionEditor::rubric() const
{
    // Null without an open question, an Essay or a Rubric. addCategory makes the Rubric along with
    // the first category.
    const kelXMLElement* essay = mCurrentQuestion ? mCurrentQuestion->getChild("Essay") : nullptr;
    return essay ? essay->getChild("Rubric") : nullptr;
}

kelXMLElementVector QuestionEditor::categories() const
{
    return childrenNamedQuestiontypepages(rubric(), "Category");
}

// Goes by list position, as currentChoice does, because removing and renaming need the index too.
// findCategory goes by the stored label and does not look at the list.
kelXMLElement* QuestionEditor::currentCategory(int& index) const
{
    index = entryIndex(pageWidget<QComboBox>("essay", "categoryCombo"), toUi(mCategoryLabel));
    const kelXMLElementVector all = categories();
    return index >= 0 && index < int(all.size()) ? all[size_t(index)] : nullptr;
}

kelXMLElement* QuestionEditor::findCategory() const
{
    // A category without a Label is passed over. Its label would read as empty and match the empty
    // mCategoryLabel of a page just opened, which would then be written into it.
    for (kelXMLElement* category : categories())
        if (category->getChild("Label") && category->getChildText("Label") == mCategoryLabel)
            return category;
    return nullptr;
}

void QuestionEditor::loadEssayPage()
{
    QWidget* form = page("essay");
    pointCommonWidgets(form);
    mCommon.correctFeedback->hide();
    mCommon.incorrectFeedback->hide();
    // Cleared before the handler runs below, so that applyEssayPage finds no category for what the
    // widgets still hold from the previous question.
    mCategoryLabel.clear();
    auto* combo = form->findChild<QComboBox*>("categoryCombo");
    {
        const QSignalBlocker block(combo);
        combo->clear();
        for (kelXMLElement* category : categories())
            combo->addItem(childText(category, "Label"), "category");
        // "rename" tells the rename item from the delete item.
        addActionItems(combo, {{"-------", "-"},
                               {"Add category", "add"},
                               {"Delete category", "delete"},
                               {"Rename category", "rename"}});
        combo->setCurrentIndex(0);
    }
    // Called by hand because the blocked fill sent no signal. Without categories, entry 0 is the
    // separator; it starts no command, and looking for the empty label sets the list to -1.
    onEssayCategoryComboChanged(0);
    connectPageSignals();
}

// An entry that is already current sends no signal, so the handler is then called directly.
void QuestionEditor::selectCategoryIndex(int index)
{
    auto* combo = pageWidget<QComboBox>("essay", "categoryCombo");
    if (combo->currentIndex() == index)
        onEssayCategoryComboChanged(index);
    else
        combo->setCurrentIndex(index);
}

// Shows a category or runs a command, told apart by the entry's data. Both ways meet at the end,
// where points and description are filled for the category that mCategoryLabel then names.
void QuestionEditor::onEssayCategoryComboChanged(int index)
{
    QWidget* form = page("essay");
    auto* combo = form->findChild<QComboBox*>("categoryCombo");
    if (index < 0 || index != combo->currentIndex())
        return;
    // As on the choice list: the category shown so far is written back first.
    applyPage();
    if (combo->itemData(index).toString() != "category") {
        const QString text = combo->itemText(index);
        bool happened = false;
        if (text == "Add category")
            happened = addCategory();
        else if (text == "Delete category")
            happened = removeCategory();
        else if (text == "Rename category")
            happened = renameCategory();
        // After a cancelled command or the separator, the list returns to the category shown
        // before. A signal here would start this handler a second time.
        if (!happened) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(entryIndex(combo, toUi(mCategoryLabel)));
        }
    } else {
        mCategoryLabel = fromUi(combo->itemText(index));
    }
    if (const kelXMLElement* category = findCategory()) {
        form->findChild<QLineEdit*>("categoryPointsLineEdit")->setText(childText(category, "Points"));
        form->findChild<QPlainTextEdit*>("categoryDescriptionPlainTextEdit")
            ->setPlainText(childText(category, "Description"));
    }
}

void QuestionEditor::onEssayCategoryComboHighlighted(int)
{
    applyPage();
}

bool QuestionEditor::addCategory()
{
    kelXMLElement* essay = mCurrentQuestion ? mCurrentQuestion->getChild("Essay") : nullptr;
    auto* combo = pageWidget<QComboBox>("essay", "categoryCombo");
    // The proposed label is one the list does not hold yet.
    QString proposed = "New Category";
    // If New Category is taken, New Category 2 is tried, then 3, and so on.
    for (int n = 2; combo && entryIndex(combo, proposed) >= 0; ++n)
        proposed = QString("New Category %1").arg(n);
    bool ok = false;
    const QString label = QInputDialog::getText(this, "Add New Category", "Category Label:", QLineEdit::Normal,
                                                proposed, &ok);
    // Categories are known by label, so a second one of the same label is refused.
    if (!essay || !ok || label.isEmpty() || entryIndex(combo, label) >= 0)
        return false;
    auto* category = new kelXMLElement("Category");
    auto* labelElement = new kelXMLElement("Label");
    setCData(labelElement, label);
    category->addChild(labelElement);
    category->addChild(new kelXMLElement("Points", "0"));
    auto* description = new kelXMLElement("Description");
    setCData(description, QString("%1 category description").arg(label));
    category->addChild(description);
    ensureChild(essay, "Rubric")->addChild(category);
    mChanges = true;
    // The entry goes in at the separator's place, behind the existing categories. The selection on
    // the command shifts by one, so the insertion is done with signals blocked.
    const int separator = combo->findData("-");
    {
        const QSignalBlocker block(combo);
        combo->insertItem(separator, label, "category");
    }
    selectCategoryIndex(separator);
    return true;
}

// mCategoryLabel names the deleted category until selectCategoryIndex runs the handler. The
// write-back at its start then finds no such category, so the old field contents go nowhere.
bool QuestionEditor::removeCategory()
{
    auto* combo = pageWidget<QComboBox>("essay", "categoryCombo");
    int index = -1;
    kelXMLElement* category = currentCategory(index);
    if (!category)
        return false;
    const int remaining = int(categories().size()) - 1;
    if (QMessageBox::question(nullptr, "Remove Category?",
                              QString("Are you sure you want to remove category '%1'?").arg(toUi(mCategoryLabel)),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    rubric()->removeChild(category);
    delete category;
    mChanges = true;
    {
        const QSignalBlocker block(combo);
        combo->removeItem(index);
    }
    if (remaining > 0) {
        // Same rule as for choices: with two categories, deleting index 1 selects index 0, and
        // deleting index 0 selects the one that moved up.
        selectCategoryIndex(index < remaining ? index : remaining - 1);
    } else {
        mCategoryLabel.clear();
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(-1);
    }
    return true;
}

bool QuestionEditor::renameCategory()
{
    auto* combo = pageWidget<QComboBox>("essay", "categoryCombo");
    int index = -1;
    kelXMLElement* category = currentCategory(index);
    if (!category)
        return false;
    bool ok = false;
    const QString label = QInputDialog::getText(
        this, "Rename Category", QString("Please enter the new name for category '%1'?").arg(toUi(mCategoryLabel)),
        QLineEdit::Normal, toUi(mCategoryLabel), &ok);
    // Categories are known by label: an empty one or one another category has is refused.
    const int holder = ok ? entryIndex(combo, label) : -1;
    if (!ok || label.isEmpty() || (holder >= 0 && holder != index))
        return false;
    setPlain(ensureChild(category, "Label"), label);
    combo->setItemText(index, label);
    // Set directly and not through the handler, since the fields already show this category. What
    // remains is to move the list from the command back to its entry, with signals blocked.
    mCategoryLabel = fromUi(label);
    mChanges = true;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
    return true;
}

// Finds the category by label and not by list position, since the list may already stand on
// another entry. If no category is shown, nothing is written.
void QuestionEditor::applyEssayPage()
{
    kelXMLElement* category = findCategory();
    if (!category)
        return;
    QWidget* form = page("essay");
    setPlain(ensureChild(category, "Points"), form->findChild<QLineEdit*>("categoryPointsLineEdit")->text());
    setCData(ensureChild(category, "Description"),
             form->findChild<QPlainTextEdit*>("categoryDescriptionPlainTextEdit")->toPlainText());
}

} // namespace nuvelo
