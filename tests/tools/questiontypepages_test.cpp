// The question type pages on the fixture chapter: the choice list commands,
// the numerical statistic, the true/false labels and the essay rubric.
#include "tests/tools/questioneditorfixture.h"

#include "tests/support/alert_capture.h"
#include "tests/support/file_dialog.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

namespace {

// Drives the editor's question type pages through their own widgets, then checks what became of
// the question. A test opens a question by group and position, picks entries or commands from the
// page's lists, and leaves with Save or Discard. Results are read in two places: the question
// being edited, through labels and feedbackCount, and the saved question, through savedQuestion.
// Answers to dialogs have to be arranged before the action that opens them, since the dialog runs
// inside that action. Choices and commands share one list, so both are picked by their text.
class QuestionTypePages : public QuestionEditorTest
{
protected:
    void SetUp() override
    {
        QuestionEditorTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded chapter.
        ASSERT_TRUE(load());
    }

    QComboBox* choiceList() const { return onPage<QComboBox>("choiceCombo"); }
    QComboBox* correctList() const { return onPage<QComboBox>("correctComboBox"); }
    QComboBox* categoryList() const { return onPage<QComboBox>("categoryCombo"); }

    // Runs a list command that asks for a text, answering it with value.
    Seen command(QComboBox* list, const QString& item, const QString& value, bool accept = true)
    {
        // Filled in while pick runs, so the title and text the dialog showed can be checked once
        // the command has returned.
        Seen seen;
        // Has to come before pick, which does not return until the dialog is closed. With accept
        // false the dialog is cancelled and the value must have no effect.
        answerInput(seen, value, accept);
        pick(list, item);
        return seen;
    }

    // Gives one child text per Choice, in document order, so the result shows the order of the
    // choices as well as their content. Part selects the child, such as "Text" or "IsCorrect". The
    // question must have the named container, because it is used unchecked.
    QStringList labels(const char* question, const char* container, const char* part = "Label") const
    {
        QStringList texts;
        kelXMLElementVector choices;
        editedQuestion(question)->getChild(container)->getChildren(choices, {"Choice"});
        for (const kelXMLElement* choice : choices)
            texts << choice->getChildText(part).toQString();
        return texts;
    }

    // Counts the entries instead of looking for one, so a rename or an edit that left a duplicate
    // behind would show as 2.
    int feedbackCount(const char* question, const char* answer) const
    {
        kelXMLElementVector all;
        editedQuestion(question)->getChildren(all, {"SpecificAnswerFeedback"});
        return int(std::count_if(all.begin(), all.end(),
                                 [answer](const kelXMLElement* f) { return f->getChildText("Answer") == answer; }));
    }
};

// The compound page uses the same widgets as the plain multiple choice page, but its second list
// holds match modes in place of choice labels.
TEST_F(QuestionTypePages, ACompoundQuestionWithoutModeIsExact)
{
    open(0, 1);
    EXPECT_EQ(mEditor->currentPageName(), "multiplechoicecompound");
    EXPECT_EQ(onPage<QLabel>("matchModeChoiceLabel")->text(), "Match Mode:");
    EXPECT_FALSE(onPage<QCheckBox>("isCorrectCheckbox")->isHidden());
    EXPECT_EQ(items(correctList()), QStringList({"EXACT", "PARTIAL", "UNORDERED"}));
    EXPECT_EQ(correctList()->currentText(), "EXACT");
    EXPECT_TRUE(onPage<QCheckBox>("isCorrectCheckbox")->isChecked());
    // The check box belongs to the choice shown: it is ticked for the first choice and clear for
    // Y. The click below therefore ticks it for Y, which is why both choices end as "true".
    pick(choiceList(), "Y");
    EXPECT_FALSE(onPage<QCheckBox>("isCorrectCheckbox")->isChecked());
    onPage<QCheckBox>("isCorrectCheckbox")->click();
    backAnswering(QMessageBox::Save);
    const auto saved = savedQuestion("q2");
    // The mode the page showed by default is written out on Save, though the list was never
    // touched.
    EXPECT_EQ(saved->getChild("MultipleChoiceCompound")->getChildText("Mode"), "EXACT");
    EXPECT_EQ(labels("q2", "MultipleChoiceCompound", "IsCorrect"), QStringList({"true", "true"}));
}

// The chapter holds the choices as C, A, B. Opening the page sorts the edited question itself, not
// just the list, so Discard has to bring back the order as well as the texts.
TEST_F(QuestionTypePages, OpeningSortsTheChoicesAndDiscardRestoresTheirOrder)
{
    open(0, 0);
    EXPECT_EQ(onPage<QLabel>("matchModeChoiceLabel")->text(), "Choice:");
    EXPECT_TRUE(onPage<QCheckBox>("isCorrectCheckbox")->isHidden());
    EXPECT_TRUE(onPage<QCheckBox>("alphabetizeCheckbox")->isChecked());
    EXPECT_EQ(labels("q1", "MultipleChoice"), QStringList({"A", "B", "C"}));
    // The separator and the commands follow the choices in the same list, so positions in it shift
    // whenever a choice is added or removed.
    EXPECT_EQ(items(choiceList()), QStringList({"A", "B", "C", "-------", "Add choice", "Rename choice",
                                                "Move choice up", "Move choice down", "Delete choice"}));
    // Both lists are filled from the sorted choices; the correct answer is shown.
    EXPECT_EQ(items(correctList()), QStringList({"A", "B", "C"}));
    EXPECT_EQ(correctList()->currentText(), "C");
    // The page starts on the first sorted choice, A, while the correct answer is C: the two lists
    // select independently.
    EXPECT_EQ(onPage<QPlainTextEdit>("choiceTextPlainTextEdit")->toPlainText(), "Apple");
    // Sorting on opening does not count as an edit, so looking at a question raises no question
    // about saving.
    EXPECT_FALSE(mEditor->changesMade());

    pick(choiceList(), "B");
    EXPECT_EQ(onPage<QPlainTextEdit>("choiceFeedbackTextEdit")->toPlainText(), "Bananas are yellow");
    // Gives Discard a real edit to undo: the text must be "Banana" again at the end.
    onPage<QPlainTextEdit>("choiceTextPlainTextEdit")->setPlainText("Blueberry");
    backAnswering(QMessageBox::Discard);
    EXPECT_EQ(labels("q1", "MultipleChoice"), QStringList({"C", "A", "B"}));
    EXPECT_EQ(labels("q1", "MultipleChoice", "Text"), QStringList({"Cherry", "Apple", "Banana"}));
}

TEST_F(QuestionTypePages, NewChoiceLabelsAreCutToFiveCharactersAndKeptUnique)
{
    open(0, 0);
    // Cut to "Apple". The refused "Apple1" further down is compared with this label.
    Seen asked = command(choiceList(), "Add choice", "Apple123");
    EXPECT_EQ(asked.title, "Add New Choice");
    EXPECT_EQ(asked.text, "Choice Label:");
    // The cut counts characters, not bytes: "Äpfel" is five characters but six bytes in UTF-8, so
    // a cut at five bytes would give "Äpfe".
    command(choiceList(), "Add choice", QString::fromUtf8("Äpfelbaum"));
    EXPECT_EQ(choiceList()->currentText(), QString::fromUtf8("Äpfel"));
    EXPECT_EQ(onPage<QPlainTextEdit>("choiceTextPlainTextEdit")->toPlainText(), QString::fromUtf8("Äpfel text"));
    // "Apple1" is "Apple" once cut: refused, and the list shows the current choice again.
    command(choiceList(), "Add choice", "Apple1");
    // An accepted empty label and a cancelled dialog both add nothing and leave the current choice
    // selected.
    command(choiceList(), "Add choice", "", true);
    command(choiceList(), "Add choice", "Fig", false);
    EXPECT_EQ(choiceList()->currentText(), QString::fromUtf8("Äpfel"));
    // "Äpfel" comes after "C" because its first letter lies beyond the ASCII letters; the order is
    // not that of a dictionary.
    EXPECT_EQ(labels("q1", "MultipleChoice"), QStringList({"A", "Apple", "B", "C", QString::fromUtf8("Äpfel")}));
    EXPECT_EQ(labels("q1", "MultipleChoice", "Text"),
              QStringList({"Apple", "Apple text", "Banana", "Cherry", QString::fromUtf8("Äpfel text")}));
    // Later sorting leaves the correct list in its order.
    EXPECT_EQ(items(correctList()), QStringList({"A", "B", "C", "Apple", QString::fromUtf8("Äpfel")}));

    backAnswering(QMessageBox::Save);
    const QByteArray saved = bytes(mChapter);
    EXPECT_TRUE(saved.contains(QString::fromUtf8("<Label>Äpfel</Label>").toUtf8())) << saved.toStdString();
    // Bytes that are not valid UTF-8 are replaced when decoded and would not come back the same,
    // so an equal round trip shows that the whole file is valid UTF-8.
    EXPECT_TRUE(QString::fromUtf8(saved).toUtf8() == saved);
}

// Feedback is tied to its choice by the label in its Answer child, so a rename must change that
// child and a removal must take the feedback along.
TEST_F(QuestionTypePages, RenamingAndRemovingAChoiceCarryItsFeedback)
{
    open(0, 0);
    pick(choiceList(), "B");
    Seen asked = command(choiceList(), "Rename choice", "Berry");
    EXPECT_EQ(asked.title, "Rename Choice");
    EXPECT_EQ(choiceList()->currentText(), "Berry");
    // Checked under both labels, since feedback left under "B" would belong to no choice.
    EXPECT_EQ(feedbackCount("q1", "Berry"), 1);
    EXPECT_EQ(feedbackCount("q1", "B"), 0);
    // The correct answer list takes the new label in place, without moving the entry.
    EXPECT_EQ(items(correctList()), QStringList({"A", "Berry", "C"}));
    // Renaming to a label already listed is refused.
    command(choiceList(), "Rename choice", "A");
    EXPECT_EQ(labels("q1", "MultipleChoice"), QStringList({"A", "Berry", "C"}));
    EXPECT_EQ(choiceList()->currentText(), "Berry");

    Seen question;
    // Set up before the delete command is picked, because the confirmation box opens inside that
    // pick.
    answerBox(question, QMessageBox::Yes);
    pick(choiceList(), "Delete choice");
    EXPECT_EQ(question.title, "Remove Choice?");
    EXPECT_EQ(question.text, "Are you sure you want to remove answer choice 'Berry'?");
    EXPECT_EQ(feedbackCount("q1", "Berry"), 0);
    EXPECT_EQ(labels("q1", "MultipleChoice"), QStringList({"A", "C"}));
    EXPECT_EQ(items(correctList()), QStringList({"A", "C"}));
    // The next choice takes its place.
    EXPECT_EQ(choiceList()->currentText(), "C");
    EXPECT_EQ(onPage<QPlainTextEdit>("choiceTextPlainTextEdit")->toPlainText(), "Cherry");

    // Removing the last choice shows the new last one; No keeps it.
    answerBox(question, QMessageBox::Yes);
    // Deletes "C", which is now last. No choice follows it, so the selection falls back to "A".
    pick(choiceList(), "Delete choice");
    EXPECT_EQ(choiceList()->currentText(), "A");
    EXPECT_EQ(onPage<QPlainTextEdit>("choiceTextPlainTextEdit")->toPlainText(), "Apple");
    answerBox(question, QMessageBox::No);
    pick(choiceList(), "Delete choice");
    EXPECT_EQ(labels("q1", "MultipleChoice"), QStringList({"A"}));
    EXPECT_EQ(choiceList()->currentText(), "A");
}

// The fields show one choice at a time, so their content has to reach the question before another
// choice fills them.
TEST_F(QuestionTypePages, EditsOfAChoiceAreWrittenBeforeTheListMoves)
{
    open(0, 0);
    pick(choiceList(), "A");
    onPage<QPlainTextEdit>("choiceFeedbackTextEdit")->setPlainText("Apples can be red");
    pick(choiceList(), "B");
    // Emptying the text removes the feedback element of B altogether; the count for B below must
    // be 0, not 1 with an empty text.
    onPage<QPlainTextEdit>("choiceFeedbackTextEdit")->clear();
    pick(choiceList(), "C");
    EXPECT_EQ(feedbackCount("q1", "A"), 1);
    EXPECT_EQ(feedbackCount("q1", "B"), 0);
    // C goes from third to second place, giving A, C, B, and stays selected so that it can be
    // moved again.
    pick(choiceList(), "Move choice up");
    EXPECT_EQ(labels("q1", "MultipleChoice"), QStringList({"A", "C", "B"}));
    EXPECT_EQ(choiceList()->currentText(), "C");
    pick(choiceList(), "Move choice down");
    // The first move down restores A, B, C. C is then last, so this second one must change
    // nothing.
    pick(choiceList(), "Move choice down");
    EXPECT_EQ(labels("q1", "MultipleChoice"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(items(choiceList()).mid(0, 3), QStringList({"A", "B", "C"}));
    pick(correctList(), "A");
    backAnswering(QMessageBox::Save);
    const auto saved = savedQuestion("q1");
    EXPECT_EQ(saved->getChild("MultipleChoice")->getChildText("CorrectAnswer"), "A");
    // The order of the children matters here: the feedback added during the edit has to stand
    // before MultipleChoice, not at the end.
    EXPECT_EQ(childNames(saved.get()), QStringList({"Id", "Text", "Points", "Image", "IfCorrectFeedback",
                                                    "SpecificAnswerFeedback", "MultipleChoice"}));
    // The list above has just one SpecificAnswerFeedback, so the first one found must be the new
    // feedback of A.
    EXPECT_EQ(saved->getChild("SpecificAnswerFeedback")->getChildText("Feedback"), "Apples can be red");
}

namespace pageKeys {

// Replaces a field's text as an author does: select all, then type.
void retype(QWidget* field, const QString& text)
{
    // The typed keys replace the selection. An empty text types nothing and would leave the old
    // content in place, so the text must not be empty.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// Moves a closed list to its next entry by one notch of the wheel.
void wheelDown(QComboBox* list)
{
    const QPointF at(list->width() / 2.0, list->height() / 2.0);
    // The negative vertical angle turns the wheel towards the user, which selects the next entry.
    QWheelEvent wheel(at, list->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivered directly, so the list has already moved when this returns.
    QApplication::sendEvent(list, &wheel);
}

// The child of `parent` named `tag` whose `key` child's text is `value`.
const kelXMLElement* childWith(const kelXMLElement* parent, const char* tag, const char* key, const char* value)
{
    // Stays empty for a null parent, so the result is null just as when nothing matches, and the
    // caller needs no check of its own.
    kelXMLElementVector all;
    if (parent)
        parent->getChildren(all, {tag});
    for (const kelXMLElement* child : all)
        if (child->getChildText(key) == value)
            return child;
    return nullptr;
}

// Turns a missing element into a visible text, so a lost element fails the comparison with a
// readable message instead of crashing the test.
QString textOf(const kelXMLElement* element, const char* tag)
{
    return element ? element->getChildText(tag).toQString() : QString("(missing)");
}

} // namespace pageKeys

// An edit, then the closed list moved on by the arrow key or the wheel (no
// pop-up, so no highlight), then Save: the edit is in the chapter file.
TEST_F(QuestionTypePages, AnEditIsKeptWhenTheClosedListMovesByKeyOrWheel)
{
    using Saved = std::function<QString(const kelXMLElement&)>;
    auto choiceA = [](const kelXMLElement& q) { return pageKeys::childWith(q.getChild("MultipleChoice"), "Choice", "Label", "A"); };
    auto clarity = [](const kelXMLElement& q) {
        return pageKeys::childWith(q.getChild("Essay")->getChild("Rubric"), "Category", "Label", "Clarity");
    };
    // One row of the table: which question to open, what to type, how to move the list and how to
    // read the result back from the saved question.
    struct Case
    {
        const char* what;
        int group, question;
        const char* id;
        const char* list;
        // Field and text; without a text a check box is toggled by the space
        // bar, a button clicked (Browse, answered with the module's image).
        std::vector<std::pair<const char*, const char*>> typed;
        // True moves the list by the wheel, false by the down arrow key.
        bool wheel;
        Saved saved;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"choice text", 0, 0, "q1", "choiceCombo", {{"choiceTextPlainTextEdit", "Apricot"}}, false,
         [&](const kelXMLElement& q) { return pageKeys::textOf(choiceA(q), "Text"); }, "Apricot"},
        {"specific feedback", 0, 0, "q1", "choiceCombo", {{"choiceFeedbackTextEdit", "Apples are red"}}, false,
         [](const kelXMLElement& q) {
             return pageKeys::textOf(pageKeys::childWith(&q, "SpecificAnswerFeedback", "Answer", "A"), "Feedback");
         },
         "Apples are red"},
        {"image fields", 0, 0, "q1", "choiceCombo",
         {{"browseChoiceImageButton", nullptr}, {"choiceImageWidthLineEdit", "30"},
          {"choiceImageHeightLineEdit", "40"}},
         true,
         [&](const kelXMLElement& q) {
             // Choice A or its Image may be absent. The pointer is then null, and each part reads
             // "(missing)".
             const kelXMLElement* image = choiceA(q) ? choiceA(q)->getChild("Image") : nullptr;
             return pageKeys::textOf(image, "Filename") + " " + pageKeys::textOf(image, "Width") + " " +
                    pageKeys::textOf(image, "Height");
         },
         "../images/x.png 30 40"},
        {"IsCorrect", 0, 1, "q2", "choiceCombo", {{"isCorrectCheckbox", nullptr}}, false,
         [](const kelXMLElement& q) {
             return pageKeys::textOf(pageKeys::childWith(q.getChild("MultipleChoiceCompound"), "Choice", "Label", "X"),
                                 "IsCorrect");
         },
         "false"},
        {"category points", 2, 1, "q6", "categoryCombo", {{"categoryPointsLineEdit", "5"}}, false,
         [&](const kelXMLElement& q) { return pageKeys::textOf(clarity(q), "Points"); }, "5"},
        {"category description", 2, 1, "q6", "categoryCombo",
         {{"categoryDescriptionPlainTextEdit", "Very clear"}}, true,
         [&](const kelXMLElement& q) { return pageKeys::textOf(clarity(q), "Description"); }, "Very clear"},
    };
    // The cases share one chapter, and each one saves. The three on q1 edit different fields, so
    // an earlier case does not disturb the expected value of a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.group, c.question);
        auto* list = onPage<QComboBox>(c.list);
        // Remembered to prove below that the list really moved; otherwise the case would only test
        // Save.
        const QString shown = list->currentText();
        for (const auto& [name, text] : c.typed) {
            auto* field = onPage<QWidget>(name);
            ASSERT_NE(field, nullptr) << name;
            if (text) {
                pageKeys::retype(field, text);
            } else if (qobject_cast<QCheckBox*>(field)) {
                // The space bar toggles the box from its present state, so for X, which starts as
                // correct, the expected value is "false".
                QTest::keyClick(field, Qt::Key_Space);
            } else {
                // Has to be in place before the click, which opens the file dialog. The chosen
                // file lies in the module's image folder, and the chapter stores it as the
                // relative path "../images/x.png".
                answerNextDialog([this](QWidget* dialog) {
                    kelTest::chooseInFileDialog(qobject_cast<QFileDialog*>(dialog), mModule + "/images/x.png");
                    qobject_cast<QDialog*>(dialog)->accept();
                });
                QTest::mouseClick(field, Qt::LeftButton);
            }
        }
        if (c.wheel)
            pageKeys::wheelDown(list);
        else
            QTest::keyClick(list, Qt::Key_Down);
        EXPECT_NE(list->currentText(), shown) << "the list moved on";
        backAnswering(QMessageBox::Save);
        const auto saved = savedQuestion(c.id);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(c.saved(*saved), c.expected);
    }
}

// Alphabetize stays ticked, so every question opened shows its choices in
// order, the first one and the ones after it, a second opening too.
TEST_F(QuestionTypePages, EveryOpeningSortsTheChoicesWhileAlphabetizeIsTicked)
{
    QByteArray chapter = bytes(mChapter);
    // X would sort before Y, but Z sorts after it, so the renamed choice has to take second place
    // in q2's expected order.
    chapter.replace("<Label>X</Label>", "<Label>Z</Label>");
    {
        // The inner block closes the file at its end, so the new bytes are written out before load
        // reads them.
        QFile file(mChapter);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(chapter);
    }
    // SetUp has already loaded the unchanged chapter, so the rewritten file has to be loaded
    // again.
    ASSERT_TRUE(load());
    const QStringList unsorted = {"C", "A", "B"};
    const QStringList sorted = {"A", "B", "C"};
    struct Opening
    {
        int question;
        const char* id;
        const char* container;
        QStringList order;
    };
    // Opens q1, then q2, then q1 again, so that sorting is tested on a later question and on a
    // repeated opening, not just the first time.
    const Opening openings[] = {
        {0, "q1", "MultipleChoice", sorted},
        {1, "q2", "MultipleChoiceCompound", {"Y", "Z"}},
        {0, "q1", "MultipleChoice", sorted},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.id);
        open(0, o.question);
        EXPECT_TRUE(onPage<QCheckBox>("alphabetizeCheckbox")->isChecked());
        EXPECT_EQ(labels(o.id, o.container), o.order);
        EXPECT_EQ(items(choiceList()).mid(0, o.order.size()), o.order);
        // Leaves without an answer prepared, since sorting alone must not make the editor ask
        // about saving.
        back();
        EXPECT_EQ(mEditor->currentPageName(), "picker");
    }
    // Nothing was edited: the file's order is the one it had.
    EXPECT_EQ(labels("q1", "MultipleChoice"), unsorted);
}

TEST_F(QuestionTypePages, NumericalModeAndStatistic)
{
    open(1, 0);
    auto* mode = onPage<QComboBox>("modeCombo");
    EXPECT_EQ(mode->currentText(), "MULTIPLY");
    EXPECT_EQ(onPage<QLineEdit>("valueDataholderLineEdit")->text(), "42");
    EXPECT_EQ(onPage<QLineEdit>("modelLineEdit")->text(), "m1");
    auto* configure = onPage<QPushButton>("configureStatButton");
    // isHidden tells the button's own state, so the check does not depend on the window being on
    // screen.
    EXPECT_TRUE(configure->isHidden());
    // A question without a statistic still gets a placeholder in the property, so the button has
    // something to start from once the box is ticked.
    EXPECT_EQ(configure->property("statXml").toString(), "<CorrectAnswerStat> </CorrectAnswerStat>");
    onPage<QCheckBox>("useStatCheckBox")->setChecked(true);
    EXPECT_FALSE(configure->isHidden());
    // An emptied model field removes the ModelId element on Save instead of leaving an empty one.
    onPage<QLineEdit>("modelLineEdit")->clear();
    backAnswering(QMessageBox::Save);
    auto saved = savedQuestion("q3");
    EXPECT_EQ(saved->getChild("Numerical")->getChildText("Mode"), "MULTIPLY");
    EXPECT_EQ(saved->getChild("ModelId"), nullptr);
    const kelXMLElement* stat = saved->getChild("Numerical")->getChild("CorrectAnswerStat");
    ASSERT_NE(stat, nullptr);
    // The ticked box alone writes the element. It was never configured, so it has no children.
    EXPECT_EQ(stat->childCount(), 0);

    open(1, 1);
    // The page's widgets are reused for the next question, so the pointer taken for q3 now shows
    // the mode of q4.
    EXPECT_EQ(mode->currentText(), "ADD");
    EXPECT_TRUE(onPage<QCheckBox>("useStatCheckBox")->isChecked());
    // Unticking removes the existing statistic from the saved question, not just the button from
    // the page.
    onPage<QCheckBox>("useStatCheckBox")->setChecked(false);
    backAnswering(QMessageBox::Save);
    saved = savedQuestion("q4");
    EXPECT_EQ(saved->getChild("Numerical")->getChild("CorrectAnswerStat"), nullptr);
}

TEST_F(QuestionTypePages, StatisticXmlMustBeACorrectAnswerStat)
{
    open(1, 1);
    auto* configure = onPage<QPushButton>("configureStatButton");
    // The whole question is kept as text, so a partial change by the rejected XML would be noticed
    // too.
    const kelString before = editedQuestion("q4")->toXMLString();
    AlertCapture alerts;
    QString shown;
    answerNextDialog([&shown](QWidget* dialog) {
        auto* edit = dialog->findChild<QTextEdit*>("textEdit");
        shown = edit->toPlainText();
        // Well-formed XML with the wrong top level element, so the refusal comes from the
        // element's name and not from a parse error.
        edit->setPlainText("<Stat>sum</Stat>");
        qobject_cast<QDialog*>(dialog)->accept();
    });
    configure->click();
    EXPECT_EQ(shown, "<CorrectAnswerStat>\n\t<Stat>count</Stat>\n</CorrectAnswerStat>");
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "XML Error");
    EXPECT_EQ(alerts.alerts[0].second, "Top level element must be <CorrectAnswerStat>.  Changes discarded.");
    EXPECT_EQ(editedQuestion("q4")->toXMLString(), before);

    answerNextDialog([](QWidget* dialog) {
        // The spaces in front and the line break at the end must be accepted, and are gone from
        // the property checked below.
        dialog->findChild<QTextEdit*>("textEdit")->setPlainText("  <CorrectAnswerStat><Stat>sum</Stat></CorrectAnswerStat>\n");
        qobject_cast<QDialog*>(dialog)->accept();
    });
    configure->click();
    // Still the one alert from the first attempt, so the valid XML raised none.
    EXPECT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(configure->property("statXml").toString(), "<CorrectAnswerStat><Stat>sum</Stat></CorrectAnswerStat>");
    // Accepting the dialog changes the edited question at once; Save then only has to carry it to
    // the file.
    EXPECT_EQ(editedQuestion("q4")->getChild("Numerical")->getChild("CorrectAnswerStat")->getChildText("Stat"), "sum");
    backAnswering(QMessageBox::Save);
    EXPECT_EQ(savedQuestion("q4")->getChild("Numerical")->getChild("CorrectAnswerStat")->getChildText("Stat"), "sum");
}

TEST_F(QuestionTypePages, AnEmptyTrueLabelRemovesIt)
{
    open(2, 0);
    EXPECT_EQ(onPage<QComboBox>("valueDataholderCombo")->currentText(), "True");
    EXPECT_EQ(onPage<QLineEdit>("falseLabelLineEdit")->text(), "No");
    onPage<QLineEdit>("trueLabelLineEdit")->clear();
    // Selects the second entry, which is saved as the lower case "false".
    onPage<QComboBox>("valueDataholderCombo")->setCurrentIndex(1);
    backAnswering(QMessageBox::Save);
    const auto saved = savedQuestion("q5");
    const kelXMLElement* trueFalse = saved->getChild("TrueFalse");
    ASSERT_NE(trueFalse, nullptr);
    // A cleared label means no element at all, not an empty TrueLabel.
    EXPECT_EQ(trueFalse->getChild("TrueLabel"), nullptr);
    EXPECT_EQ(trueFalse->getChildText("CorrectAnswer"), "false");
    EXPECT_TRUE(trueFalse->getChild("FalseLabel")->isCData());
}

TEST_F(QuestionTypePages, RubricCategoriesAreAddedRenamedAndRemoved)
{
    open(2, 1);
    EXPECT_EQ(items(categoryList()), QStringList({"Clarity", "Depth", "-------", "Add category", "Delete category",
                                                  "Rename category"}));
    // The entry also carries a command key as item data. Position 5 follows from two categories,
    // the separator, and the add and delete commands.
    EXPECT_EQ(categoryList()->itemData(5).toString(), "rename");
    EXPECT_EQ(onPage<QLineEdit>("categoryPointsLineEdit")->text(), "3");
    EXPECT_EQ(onPage<QPlainTextEdit>("categoryDescriptionPlainTextEdit")->toPlainText(), "Clear writing");

    Seen asked = command(categoryList(), "Add category", "Style");
    EXPECT_EQ(asked.title, "Add New Category");
    EXPECT_EQ(asked.text, "Category Label:");
    EXPECT_EQ(categoryList()->currentText(), "Style");
    EXPECT_EQ(onPage<QPlainTextEdit>("categoryDescriptionPlainTextEdit")->toPlainText(), "Style category description");
    // A new category starts with 0 points and a description made from its label.
    EXPECT_EQ(onPage<QLineEdit>("categoryPointsLineEdit")->text(), "0");
    // A second "Depth" is refused.
    command(categoryList(), "Add category", "Depth");
    EXPECT_EQ(categoryList()->currentText(), "Style");
    // Three categories, the separator and three commands make 7; a second "Depth" would have made
    // 8.
    EXPECT_EQ(categoryList()->count(), 7);

    pick(categoryList(), "Depth");
    asked = command(categoryList(), "Rename category", "Insight");
    EXPECT_EQ(asked.title, "Rename Category");
    EXPECT_EQ(asked.text, "Please enter the new name for category 'Depth'?");
    EXPECT_EQ(categoryList()->currentText(), "Insight");
    // The description stays with the category through the rename; only the label changes.
    EXPECT_EQ(onPage<QPlainTextEdit>("categoryDescriptionPlainTextEdit")->toPlainText(), "Deep thought");
    // Left unsaved on purpose before the next pick: the 4 must be written to "Insight" when the
    // list moves to "Clarity".
    onPage<QLineEdit>("categoryPointsLineEdit")->setText("4");

    pick(categoryList(), "Clarity");
    Seen question;
    answerBox(question, QMessageBox::Yes);
    pick(categoryList(), "Delete category");
    EXPECT_EQ(question.title, "Remove Category?");
    EXPECT_EQ(question.text, "Are you sure you want to remove category 'Clarity'?");
    // "Clarity" was first, so the category after it moves up and becomes the selected one.
    EXPECT_EQ(categoryList()->currentText(), "Insight");
    backAnswering(QMessageBox::Save);

    kelXMLElementVector categories;
    const auto saved = savedQuestion("q6");
    saved->getChild("Essay")->getChild("Rubric")->getChildren(categories, {"Category"});
    // Clarity, Depth and Style less the deleted Clarity leave two, with Depth now called Insight.
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0]->getChildText("Label"), "Insight");
    EXPECT_EQ(categories[0]->getChildText("Points"), "4");
    EXPECT_EQ(categories[1]->getChildText("Label"), "Style");
    EXPECT_EQ(categories[1]->getChildText("Description"), "Style category description");
    EXPECT_EQ(categories[1]->getChildText("Points"), "0");
    // A category created by the editor must have its children in this order.
    EXPECT_EQ(childNames(categories[1]), QStringList({"Label", "Description", "Points"}));
}

TEST_F(QuestionTypePages, ARenameKeepsTheCategoryCount)
{
    open(2, 1);
    // Acts on "Clarity", the category selected when the page opens.
    command(categoryList(), "Rename category", "Lucidity");
    // Cancelled, so the typed text must not reach the label.
    command(categoryList(), "Rename category", "ignored", false);
    EXPECT_EQ(items(categoryList()).mid(0, 2), QStringList({"Lucidity", "Depth"}));
    kelXMLElementVector categories;
    editedQuestion("q6")->getChild("Essay")->getChild("Rubric")->getChildren(categories, {"Category"});
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0]->getChildText("Label"), "Lucidity");
    EXPECT_EQ(categories[1]->getChildText("Label"), "Depth");
    EXPECT_TRUE(mEditor->changesMade());
    backAnswering(QMessageBox::Discard);
}

} // namespace

namespace {

// The offered label has to be free already, so that accepting it unchanged is never refused as a
// duplicate.
TEST_F(QuestionTypePages, ANewCategoryIsOfferedALabelNoCategoryHas)
{
    open(2, 1);
    for (const char* expected : {"New Category", "New Category 2"}) {
        QString offered;
        // Reads the text the dialog starts with, then accepts it unchanged. The first round takes
        // "New Category", so the second has to offer "New Category 2".
        answerNextDialog([&offered](QWidget* widget) {
            auto* input = qobject_cast<QInputDialog*>(widget);
            ASSERT_TRUE(input);
            offered = input->textValue();
            input->accept();
        });
        pick(categoryList(), "Add category");
        EXPECT_EQ(offered, expected);
        EXPECT_EQ(categoryList()->currentText(), expected);
    }
    // A rename to no label, or to another category's, is refused.
    pick(categoryList(), "Depth");
    command(categoryList(), "Rename category", "");
    command(categoryList(), "Rename category", "Clarity");
    // Both refused renames leave "Depth" in its place, and the new categories stand after the old
    // ones in the order they were added.
    EXPECT_EQ(items(categoryList()).mid(0, 4), QStringList({"Clarity", "Depth", "New Category", "New Category 2"}));
    backAnswering(QMessageBox::Discard);
}

// Covers a category field and the question's own text, since one click has to write both to the
// file without leaving the page.
TEST_F(QuestionTypePages, TheEssaysSaveQuestionSavesAndStaysOnThePage)
{
    open(2, 1);
    onPage<QLineEdit>("categoryPointsLineEdit")->setText("5");
    onPage<QPlainTextEdit>("stemTextPlainTextEdit")->setPlainText("Discuss, saved");
    onPage<QPushButton>("saveQuestionButton")->click();
    EXPECT_EQ(mEditor->currentPageName(), "essay");
    // Saving clears the changed state while the page stays open, which is what later lets Back
    // pass without a question.
    EXPECT_FALSE(mEditor->changesMade());
    const auto saved = savedQuestion("q6");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getChildText("Text"), "Discuss, saved");
    kelXMLElementVector categories;
    saved->getChild("Essay")->getChild("Rubric")->getChildren(categories, {"Category"});
    ASSERT_FALSE(categories.empty());
    EXPECT_EQ(categories[0]->getChildText("Points"), "5");
    // Saved, so Back has nothing to ask.
    Seen asked;
    // Prepared even though no box is expected: the count shows whether one came, and an unexpected
    // one would be answered instead of holding up the test.
    answerBox(asked, QMessageBox::Save);
    back();
    EXPECT_EQ(asked.count, 0);
    EXPECT_EQ(mEditor->currentPageName(), "picker");
}

} // namespace
