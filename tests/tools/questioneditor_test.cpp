// The question editor's picker commands, saving and page life cycle on the
// fixture chapter: four groups in two segments, a question of every type.
#include "tests/tools/questioneditorfixture.h"

#include "tests/support/alert_capture.h"
#include "tests/support/file_dialog.h"
#include "tests/support/smalldisk.h"

#include "app/core/quitdecision.h"
#include "toolkit/events/broadcaster.h"

#include <QFileDialog>
#include <QImage>
#include <QProcess>

namespace {

// Loads twice into the same editor. The second round still expects four groups, so a reload must
// replace the tree rather than add to it.
TEST_F(QuestionEditorTest, LoadsTheTreeWithOrWithoutATrailingSlash)
{
    // Both spellings of the module path must give the same chapter path and the label "mod".
    // Taking the text after the last slash would give an empty name for the second one.
    for (const QString suffix : {"", "/"}) {
        ASSERT_TRUE(load(suffix));
        EXPECT_EQ(mEditor->chapterPath().toQString(), mChapter);
        EXPECT_EQ(groupNames(), QStringList({"g1", "g2", "g3", "g4"}));
        EXPECT_EQ(groupItem(0)->child(0)->text(0), "Which fruit is red?");
        EXPECT_EQ(groupItem(2)->childCount(), 3);
        EXPECT_EQ(mEditor->page("picker")->findChild<QLabel*>("questionGroupsLabel")->text(),
                  "Question Groups For Chapter: mod");
        EXPECT_TRUE(mEditor->isVisible());
        EXPECT_EQ(mEditor->size(), QSize(640, 450));
    }
}

// Pixels darker than the background: the text the widget drew.
int inkPixels(QWidget* widget)
{
    // QWidget::grab paints the widget into a pixmap by itself, so the count does not depend on
    // what covers it on screen. The image form makes single pixels readable.
    const QImage image = widget->grab().toImage();
    int ink = 0;
    // Each comparison adds 0 or 1. With qGray running from 0 to 255, a black pixel counts and a
    // mid grey of 128 does not.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 96;
    return ink;
}

TEST_F(QuestionEditorTest, ThePickerDrawsTheChaptersGroups)
{
    ASSERT_TRUE(load());
    QWidget* viewport = tree()->viewport();
    // The count serves as its own yardstick, since fonts and styles change the absolute number.
    // More than 100 is required so that the tenth used below is at least 10.
    const int loaded = inkPixels(viewport);
    EXPECT_GT(loaded, 100);
    // Four group rows, then none: the ink comes from the rows.
    tree()->clear();
    EXPECT_LT(inkPixels(viewport), loaded / 10);
}

// Covers a chapter file that is absent, one that does not parse and one without the element the
// editor needs. Each must end in a single warning, a false result and a hidden editor.
TEST_F(QuestionEditorTest, BadChaptersWarnAndHide)
{
    struct Case
    {
        const char* fixture; // "" removes chapter.xml
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"", "Missing chapter.xml file", "The chapter.xml file could not be located for this chapter"},
        {"chapter-broken.xml", "XML loading failure", "Unable to load the chapter.xml file for this chapter."},
        {"chapter-no-questions.xml", "Missing Element", "Missing <Questions> element in chapter.xml."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // QFile::copy refuses to overwrite an existing file, so the old chapter must go first. For
        // the case with the empty name, this removal is the whole setup.
        QFile::remove(mChapter);
        if (c.fixture[0] != '\0') {
            ASSERT_TRUE(QFile::copy(kelTest::dataPath("/authoring/questions/").toQString() + c.fixture, mChapter));
        }
        // Shown again in each round, because the previous case hid it. Without this, the
        // visibility check at the end would pass whatever load() did.
        mEditor->show();
        Seen warning;
        // Set up before load(), which raises the box while it runs; afterwards there would be
        // nobody to press Ok.
        answerBox(warning, QMessageBox::Ok);
        EXPECT_FALSE(load());
        EXPECT_EQ(warning.count, 1);
        EXPECT_EQ(warning.title, c.title);
        EXPECT_EQ(warning.text, c.text);
        EXPECT_EQ(warning.icon, QMessageBox::Warning);
        EXPECT_FALSE(mEditor->isVisible());
    }
}

// Starts from a chapter whose Questions element has no segment to hold a group, so adding one has
// to create the segment too.
TEST_F(QuestionEditorTest, AGroupAddedWithoutSegmentGetsOne)
{
    QFile::remove(mChapter);
    ASSERT_TRUE(QFile::copy(kelTest::dataPath("/authoring/questions/chapter-no-segment.xml").toQString(), mChapter));
    ASSERT_TRUE(load());
    // Cancel ends the editing of the new group's properties, not its creation: the group stays in
    // the chapter with its default name and submit type.
    answerNextDialog([](QWidget* dialog) { dialog->findChild<QPushButton*>("cancelButton")->click(); });
    clickPicker("addQuestionGroupButton");
    EXPECT_EQ(groupNames(), QStringList({"New Question Group"}));
    // The whole file is compared, which also fixes the tab indentation and shows that a group
    // without prediction feedback gets no element for it.
    EXPECT_EQ(bytes(mChapter), "<Chapter>\n"
                               "\t<Questions>\n"
                               "\t\t<segment>\n"
                               "\t\t\t<QuestionGroup>\n"
                               "\t\t\t\t<Id>New Question Group</Id>\n"
                               "\t\t\t\t<SubmitType>Check Answer</SubmitType>\n"
                               "\t\t\t</QuestionGroup>\n"
                               "\t\t</segment>\n"
                               "\t</Questions>\n"
                               "</Chapter>\n");
}

// The selection is a question inside g1, not a group. The command has to find the enclosing group
// and insert after it, here between g1 and g2.
TEST_F(QuestionEditorTest, AGroupAddedAtAQuestionFollowsThatQuestionsGroup)
{
    ASSERT_TRUE(load());
    select(groupItem(0)->child(1));
    // The defaults are checked before they are overwritten, which shows that the dialog opens
    // already filled from the new group.
    answerNextDialog([](QWidget* dialog) {
        EXPECT_EQ(dialog->findChild<QLineEdit*>("idLineEdit")->text(), "New Question Group");
        EXPECT_EQ(dialog->findChild<QComboBox*>("submitTypeCombo")->currentText(), "Check Answer");
        dialog->findChild<QLineEdit*>("idLineEdit")->setText("g1b");
        dialog->findChild<QComboBox*>("submitTypeCombo")->setCurrentText("Record Prediction");
        dialog->findChild<QPlainTextEdit*>("predictionFeedbackPlainTextEdit")->setPlainText("Think again");
        dialog->findChild<QPushButton*>("okButton")->click();
    });
    clickPicker("addQuestionGroupButton");
    EXPECT_EQ(groupNames(), QStringList({"g1", "g1b", "g2", "g3", "g4"}));
    const QByteArray saved = bytes(mChapter);
    // The expected text runs on into the start of g2, so one search proves both the content of g1b
    // and its place directly before g2 in the file.
    EXPECT_TRUE(saved.contains("\t\t\t<QuestionGroup>\n"
                               "\t\t\t\t<Id>g1b</Id>\n"
                               "\t\t\t\t<PredictionFeedback>Think again</PredictionFeedback>\n"
                               "\t\t\t\t<SubmitType>Record Prediction</SubmitType>\n"
                               "\t\t\t</QuestionGroup>\n"
                               "\t\t\t<QuestionGroup>\n"
                               "\t\t\t\t<Id>g2</Id>\n"))
        << saved.toStdString();
}

// The segments go from g1, g2 and g3, g4 to g1, g2, g3 and g4. A segment boundary counts as one
// step, so g3 changes its parent but not its place in the overall order.
TEST_F(QuestionEditorTest, MovingTheFirstGroupOfASegmentUpJoinsThePreviousSegment)
{
    ASSERT_TRUE(load());
    select(groupItem(2));
    AlertCapture alerts;
    clickPicker("moveQuestionGroupUpButton");
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Question Group Moved");
    EXPECT_EQ(alerts.alerts[0].second, "QuestionGroup moved to previous segment");
    // The tree lists groups without their segments, so its order is the same before and after.
    // That is why the saved document is examined next.
    EXPECT_EQ(groupNames(), QStringList({"g1", "g2", "g3", "g4"}));
    // Parses the saved file afresh, so that the checks see what was written and not the editor's
    // own tree. The parsed root must outlive the segment pointers taken from it.
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(bytes(mChapter), false, false));
    kelXMLElementVector segments;
    root->getChild("Questions")->getChildren(segments, {"segment"});
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(childNames(segments[0]), QStringList({"QuestionGroup", "QuestionGroup", "QuestionGroup"}));
    EXPECT_EQ(segments[0]->getLastChild("QuestionGroup")->getChildText("Id"), "g3");
    EXPECT_EQ(segments[1]->getChild("QuestionGroup")->getChildText("Id"), "g4");

    // Within a segment the tree follows; at the chapter's start nothing moves.
    clickPicker("moveQuestionGroupUpButton");
    // Nothing was selected again between the two clicks, so g3 is still the current group after
    // the first move. Now inside the first segment, it changes places with g2.
    EXPECT_EQ(groupNames(), QStringList({"g1", "g3", "g2", "g4"}));
    select(groupItem(0));
    const QByteArray before = bytes(mChapter);
    // Called directly, because the return value is part of the check: g1 has neither a group nor a
    // segment before it, so the call reports false and the file stays the same.
    EXPECT_FALSE(mEditor->moveQuestionGroup(-1));
    EXPECT_EQ(bytes(mChapter), before);
}

TEST_F(QuestionEditorTest, DeletingAGroupRemovesItsQuestionsAndKeepsTheBackup)
{
    ASSERT_TRUE(load());
    const QByteArray original = bytes(mChapter);
    select(groupItem(1));
    Seen question, info;
    // Two boxes follow one another inside a single click. The answer to the second is set up from
    // the callback of the first, before the command goes on to open it.
    answerBox(question, QMessageBox::Yes, [&info] { answerBox(info, QMessageBox::Ok); });
    clickPicker("deleteQuestionGroupButton");
    EXPECT_EQ(question.title, "Delete Question Group?");
    EXPECT_EQ(question.text, "Are you sure you want to delete the question group 'g2' and all it's questions?");
    EXPECT_EQ(info.title, "Question Group Deleted");
    EXPECT_EQ(info.text, "Question group g2 deleted from " + mChapter + ".  Backup file chapter.xml.bak created.");
    EXPECT_EQ(groupNames(), QStringList({"g1", "g3", "g4"}));
    const QByteArray afterDelete = bytes(mChapter);
    // Questions q3 and q4 belong to g2. Looking for their ids in the file shows that they were
    // removed with the group and not left behind or moved.
    EXPECT_FALSE(afterDelete.contains("<Id>q3</Id>"));
    EXPECT_FALSE(afterDelete.contains("<Id>q4</Id>"));
    EXPECT_EQ(bytes(mChapter + ".bak"), original);

    // A second save keeps only the state before it.
    select(groupItem(2));
    clickPicker("moveQuestionGroupUpButton");
    // With g2 gone, row 2 holds g4. It shares a segment with g3, so the two swap in the tree.
    EXPECT_EQ(groupNames(), QStringList({"g1", "g4", "g3"}));
    // The backup now equals the file after the deletion, not the first original: each save
    // replaces the single .bak with the state just before it.
    EXPECT_EQ(bytes(mChapter + ".bak"), afterDelete);
    EXPECT_NE(bytes(mChapter), afterDelete);
}

// Without a selection these commands must warn, change nothing and leave no file behind.
TEST_F(QuestionEditorTest, CommandsWithoutASelectionWarn)
{
    ASSERT_TRUE(load());
    tree()->clearSelection();
    // Qt keeps the current item apart from the selection, and clearSelection leaves it in place.
    // Both are reset so that a command relying on either one finds nothing.
    tree()->setCurrentItem(nullptr);
    struct Case
    {
        const char* button;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"deleteQuestionGroupButton", "No Item Selected", "Please select a question group first."},
        {"moveQuestionGroupUpButton", "No Question Group Selected", "Please select a question group first."},
        {"editQuestionGroupButton", "No Question Group Selected", "Please select a question group first."},
        {"deleteQuestionButton", "No Question Selected", "Please select a question first."},
        {"moveQuestionDownButton", "No Question Selected", "Please select a question  first."},
    };
    const QByteArray before = bytes(mChapter);
    for (const Case& c : cases) {
        Seen warning;
        answerBox(warning, QMessageBox::Ok);
        clickPicker(c.button);
        EXPECT_EQ(warning.count, 1) << c.button;
        EXPECT_EQ(warning.title, c.title) << c.button;
        EXPECT_EQ(warning.text, c.text) << c.button;
        EXPECT_EQ(warning.icon, QMessageBox::Warning) << c.button;
        EXPECT_TRUE(warning.hasParent) << c.button;
    }
    EXPECT_EQ(bytes(mChapter), before);
    // Equal bytes alone could also come from a save that wrote the same content. The absence of a
    // backup shows that no save took place.
    EXPECT_FALSE(QFile::exists(mChapter + ".bak"));
}

// Adding and opening are separate steps. The list question is written to the chapter first, and
// the refusal to open it afterwards does not take it out again.
TEST_F(QuestionEditorTest, AListQuestionIsAddedButCannotBeOpened)
{
    ASSERT_TRUE(load());
    select(groupItem(3));
    Seen type, added, unsupported;
    answerNextDialog([&](QWidget* widget) {
        auto* input = qobject_cast<QInputDialog*>(widget);
        // An ASSERT inside the lambda leaves the lambda alone, not the test. It is there to keep
        // the lines below from using a null pointer.
        ASSERT_NE(input, nullptr);
        type.title = input->windowTitle();
        type.text = input->labelText();
        EXPECT_EQ(input->comboBoxItems(), QStringList({"True/False", "Multiple Choice", "Numerical", "List",
                                                       "String Table", "Number Table", "Essay"}));
        EXPECT_EQ(input->textValue(), "True/False");
        input->setTextValue("List");
        input->accept();
        // Answers the "edit now?" question with Yes and then has an Ok ready for the box that
        // turns the type down. Both have to be in place before the picker's command continues.
        answerBox(added, QMessageBox::Yes, [&unsupported] { answerBox(unsupported, QMessageBox::Ok); });
    });
    clickPicker("addQuestionButton");
    EXPECT_EQ(type.title, "New Question");
    EXPECT_EQ(type.text, "New Question Type:");
    EXPECT_EQ(added.title, "Question Added");
    EXPECT_EQ(added.text, "List question added to group g4.  Edit question now?");
    EXPECT_EQ(unsupported.title, "Unsupported Question Type");
    EXPECT_EQ(unsupported.text, "This question type is not supported.  Please edit this question manually");
    EXPECT_EQ(mEditor->currentPageName(), "picker");
    // Group g4 starts empty, so one child is the new question. An ASSERT guards the child(0)
    // access that follows.
    ASSERT_EQ(groupItem(3)->childCount(), 1);
    EXPECT_EQ(groupItem(3)->child(0)->text(0), "New list question");
    // The question stands before the group's submit type.
    EXPECT_TRUE(bytes(mChapter).contains("<Id>list</Id>"));
    EXPECT_EQ(childNames(findQuestion(mEditor->chapterRoot(), "list")), QStringList({"Id", "Text", "StringTable"}));
}

TEST_F(QuestionEditorTest, AQuestionAddedAtAQuestionFollowsIt)
{
    ASSERT_TRUE(load());
    select(groupItem(0)->child(0));
    Seen added;
    answerNextDialog([&added](QWidget* widget) {
        auto* input = qobject_cast<QInputDialog*>(widget);
        ASSERT_NE(input, nullptr);
        // Accepts the preselected type, True/False, without touching the list. The No that follows
        // keeps the editor on the picker.
        input->accept();
        answerBox(added, QMessageBox::No);
    });
    clickPicker("addQuestionButton");
    EXPECT_EQ(added.text, "True/False question added to group g1.  Edit question now?");
    ASSERT_EQ(groupItem(0)->childCount(), 3);
    EXPECT_EQ(groupItem(0)->child(1)->text(0), "New true/false question");
    // The new question becomes the current item, so a further picker command acts on it and not on
    // q1, where the command started.
    EXPECT_EQ(tree()->currentItem(), groupItem(0)->child(1));
    const QByteArray saved = bytes(mChapter);
    // Compares byte offsets to get the order in the file. If the new question were missing,
    // indexOf would give -1 and this first comparison would fail.
    EXPECT_LT(saved.indexOf("<Id>q1</Id>"), saved.indexOf("<Id>tf</Id>"));
    EXPECT_LT(saved.indexOf("<Id>tf</Id>"), saved.indexOf("<Id>q2</Id>"));
}

// Opening a page fills its fields from the question, and going back reads them again. This round
// trip must not count as an edit, or looking at a question would rewrite the chapter.
TEST_F(QuestionEditorTest, BackWithoutEditsWritesNothingAndLeavesTheQuestionAlone)
{
    ASSERT_TRUE(load());
    const QByteArray original = bytes(mChapter);
    const kelString q1 = editedQuestion("q1")->toXMLString();
    open(0, 0);
    EXPECT_EQ(mEditor->currentPageName(), "multiplechoice");
    EXPECT_EQ(mEditor->size(), QSize(704, 700));
    // No answer is set up here, because without edits no box is expected.
    back();
    EXPECT_EQ(mEditor->currentPageName(), "picker");
    EXPECT_EQ(bytes(mChapter), original);
    EXPECT_FALSE(QFile::exists(mChapter + ".bak"));
    EXPECT_EQ(editedQuestion("q1")->toXMLString(), q1);
}

TEST_F(QuestionEditorTest, DiscardRestoresTheQuestionExactly)
{
    ASSERT_TRUE(load());
    const QByteArray original = bytes(mChapter);
    // Kept as text and not as a pointer, so that the comparison after the discard is with the
    // state before the edits.
    const kelString q5 = editedQuestion("q5")->toXMLString();
    open(2, 0);
    EXPECT_EQ(mEditor->currentPageName(), "truefalse");
    onPage<QPlainTextEdit>("stemTextPlainTextEdit")->setPlainText("Changed stem");
    onPage<QLineEdit>("pointsLineEdit")->setText("9");
    backAnswering(QMessageBox::Discard);
    EXPECT_EQ(editedQuestion("q5")->toXMLString(), q5);
    EXPECT_EQ(groupItem(2)->child(0)->text(0), "The sky is blue");
    EXPECT_EQ(bytes(mChapter), original);

    // The restored element is the one the editor works on from now on.
    open(2, 0);
    // Uses a different value from the discarded "9". Finding "4" in the saved question shows that
    // the second edit reached the tree being written, not an element detached by the discard.
    onPage<QLineEdit>("pointsLineEdit")->setText("4");
    backAnswering(QMessageBox::Save);
    EXPECT_EQ(savedQuestion("q5")->getChildText("Points"), "4");
}

// The chapter sits in instructions_source and the pictures in images, both directly below the
// module. A path relative to the chapter therefore begins with "../images".
TEST_F(QuestionEditorTest, AnImageInsideTheModuleIsStoredRelative)
{
    ASSERT_TRUE(load());
    open(2, 0);
    answerNextDialog([this](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select Image");
        EXPECT_EQ(dialog->directory().absolutePath(), mModule + "/images");
        kelTest::chooseInFileDialog(dialog, mModule + "/images/x.png");
        // The accept of QFileDialog is protected, while that of QDialog is public. Calling through
        // the base class is allowed and still runs the file dialog's own version, because the
        // method is virtual.
        static_cast<QDialog*>(dialog)->accept();
    });
    onPage<QPushButton>("browseStemImageButton")->click();
    EXPECT_EQ(onPage<QLineEdit>("stemImageLineEdit")->text(), "../images/x.png");
    EXPECT_TRUE(mEditor->changesMade());
    // A path without a "mod" folder lies outside the module and is returned as it is.
    EXPECT_EQ(nuvelo::QuestionEditor::imagePathForModule("/elsewhere/pics/x.png", "mod"), "/elsewhere/pics/x.png");
    // The name "mod" occurs twice, and the last one counts: what follows it is "images/y.png",
    // giving "../images/y.png". Cutting at the first would give "../b/mod/images/y.png".
    EXPECT_EQ(nuvelo::QuestionEditor::imagePathForModule("/a/mod/b/mod/images/y.png", "mod"), "../images/y.png");

    // A cancelled choice clears the path and its size.
    answerNextDialog([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    // Puts a width in place first, so that finding the field empty after the cancel is a real
    // change.
    onPage<QLineEdit>("stemImageWidthLineEdit")->setText("5");
    onPage<QPushButton>("browseStemImageButton")->click();
    EXPECT_EQ(onPage<QLineEdit>("stemImageLineEdit")->text(), "");
    EXPECT_EQ(onPage<QLineEdit>("stemImageWidthLineEdit")->text(), "");
    backAnswering(QMessageBox::Discard);
}

TEST_F(QuestionEditorTest, ClearedFieldsRemoveTheirElements)
{
    ASSERT_TRUE(load());
    open(0, 0);
    // Both fields must start filled, otherwise the missing elements checked after the save would
    // prove nothing.
    EXPECT_EQ(onPage<QLineEdit>("stemImageLineEdit")->text(), "../images/stem.png");
    EXPECT_EQ(onPage<QPlainTextEdit>("correctFeedbackTextEdit")->toPlainText(), "Right");
    onPage<QLineEdit>("stemImageLineEdit")->clear();
    onPage<QPlainTextEdit>("correctFeedbackTextEdit")->clear();
    onPage<QPlainTextEdit>("stemTextPlainTextEdit")->setPlainText("Which fruit is dark red?");
    backAnswering(QMessageBox::Save);
    // Held in a variable for the whole test, because the child elements read below belong to this
    // parsed copy and go away with it.
    const auto saved = savedQuestion("q1");
    EXPECT_EQ(saved->getChild("Image"), nullptr);
    EXPECT_EQ(saved->getChild("IfCorrectFeedback"), nullptr);
    // Stem text goes into a CDATA section, so markup typed by an author needs no escaping in the
    // file.
    EXPECT_TRUE(saved->getChild("Text")->isCData());
    EXPECT_EQ(groupItem(0)->child(0)->text(0), "Which fruit is dark red?");
}

TEST_F(QuestionEditorTest, AnAppliedQuestionStandsInTheFixedOrder)
{
    ASSERT_TRUE(load());
    open(1, 0);
    EXPECT_EQ(mEditor->currentPageName(), "numerical");
    // No Points in the file: shown and written as "0".
    EXPECT_EQ(onPage<QLineEdit>("pointsLineEdit")->text(), "0");
    // An edit is needed here, since going back from an unchanged page writes nothing and would
    // leave the question in its old order.
    onPage<QLineEdit>("unitsLineEdit")->setText("cells");
    backAnswering(QMessageBox::Save);
    const auto saved = savedQuestion("q3");
    // Points, absent from the file before, takes its place between Text and ModelId instead of
    // being appended. Zed is kept and stands after the others.
    EXPECT_EQ(childNames(saved.get()), QStringList({"Id", "Text", "Points", "ModelId", "Numerical", "Zed"}));
    EXPECT_EQ(saved->getChildText("Points"), "0");
    EXPECT_EQ(childNames(saved->getChild("Numerical")),
              QStringList({"Mode", "AnswerRange", "CorrectAnswer", "CharWidth", "Units"}));
}

TEST_F(QuestionEditorTest, TheEssayDataHolderKeepsALongName)
{
    ASSERT_TRUE(load());
    open(2, 1);
    EXPECT_EQ(mEditor->currentPageName(), "essay");
    // The pointer is used again after the page has been left and reopened, so the test relies on
    // the page keeping its widgets between visits.
    auto* holder = onPage<QLineEdit>("userAnswerDataholderLineEdit");
    // The name is 20 characters long. Nothing on the way from the file to the field and back may
    // cut it short.
    EXPECT_EQ(holder->text(), "essayAnswerHolder020");
    EXPECT_FALSE(holder->isHidden());
    // isHidden tells whether the widget itself was hidden, while isVisible would also be false
    // when just a parent is not shown.
    EXPECT_TRUE(onPage<QPlainTextEdit>("correctFeedbackTextEdit")->isHidden());
    onPage<QCheckBox>("showStemCheckbox")->setChecked(true);
    backAnswering(QMessageBox::Save);
    const auto saved = savedQuestion("q6");
    EXPECT_EQ(saved->getChildText("AnswerDataholder"), "essayAnswerHolder020");
    EXPECT_EQ(saved->getChildText("ShowStem"), "true");

    // Unchecking the data holder removes it and Show Stem.
    open(2, 1);
    onPage<QCheckBox>("userAnswerDataholderCheckbox")->setChecked(false);
    EXPECT_TRUE(holder->isHidden());
    backAnswering(QMessageBox::Save);
    EXPECT_EQ(savedQuestion("q6")->getChild("AnswerDataholder"), nullptr);
    EXPECT_EQ(savedQuestion("q6")->getChild("ShowStem"), nullptr);
}

// The backup is the first file a save has to write, so a folder that refuses new files stops the
// save before chapter.xml is touched.
TEST_F(QuestionEditorTest, ASaveIntoAReadOnlyModuleWarnsAndKeepsTheFile)
{
    ASSERT_TRUE(load());
    const QString folder = mModule + "/instructions_source";
    const QByteArray original = bytes(mChapter);
    // Root ignores permissions, so the folder is also made immutable.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // The result is ignored on purpose: chattr may be absent, lack the rights or not be supported
    // by the file system. The probe below decides whether the folder is really read-only.
    QProcess::execute("chattr", {"+i", folder});
    QFile probe(folder + "/probe");
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        // The immutable flag has to come off before the test is skipped, or the temporary folder
        // could not be removed.
        QProcess::execute("chattr", {"-i", folder});
        GTEST_SKIP() << "no way to make a folder read-only here";
    }
    select(groupItem(3));
    Seen question, failed;
    answerBox(question, QMessageBox::Yes, [&failed] { answerBox(failed, QMessageBox::Ok); });
    clickPicker("deleteQuestionGroupButton");
    // Write access is restored before the checks, so a failing expectation cannot leave behind a
    // folder that cannot be deleted.
    QProcess::execute("chattr", {"-i", folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(question.count, 1);
    EXPECT_EQ(failed.count, 1);
    EXPECT_EQ(failed.title, "Save Failed");
    EXPECT_EQ(failed.icon, QMessageBox::Critical);
    // The message names the chapter, then the file that failed, here the backup. The system's
    // reason after it is not compared, since a permission bit and an immutable flag give different
    // texts.
    EXPECT_TRUE(failed.text.startsWith("Unable to save " + mChapter + ": " + mChapter + ".bak: "))
        << failed.text.toStdString();
    EXPECT_EQ(bytes(mChapter), original);
    EXPECT_FALSE(QFile::exists(mChapter + ".bak"));
    // The editor keeps the change.
    EXPECT_EQ(groupNames(), QStringList({"g1", "g2", "g3"}));
}

// A full disk: the save says which file failed and why, and chapter.xml and
// its earlier backup keep every byte.
TEST_F(QuestionEditorTest, ASaveOnAFullDiskSaysSoAndKeepsBothFiles)
{
    // A small file system of its own can be filled up without affecting the disk that the other
    // tests use.
    SmallDisk disk(mFolder.file("disk"));
    ASSERT_TRUE(disk.mounted()) << "cannot mount a tmpfs";
    const QString module = mFolder.copyFixture("questions/module", "disk/mod");
    const QString chapter = module + "/instructions_source/chapter.xml";
    mFolder.write("disk/mod/instructions_source/chapter.xml.bak", "<Chapter>earlier</Chapter>\n");
    // Loads by explicit path, because load() opens the fixture's usual module, which is not on the
    // small disk.
    ASSERT_TRUE(mEditor->loadChapter(kelString::fromQString(module)));
    // Filled after the fixture, the old backup and the load, so that the save is the first thing
    // to run out of space.
    ASSERT_TRUE(disk.fill());
    const QByteArray original = bytes(chapter);
    select(groupItem(3));
    Seen question, failed;
    answerBox(question, QMessageBox::Yes, [&failed] { answerBox(failed, QMessageBox::Ok); });
    clickPicker("deleteQuestionGroupButton");
    EXPECT_EQ(failed.count, 1);
    EXPECT_EQ(failed.title, "Save Failed");
    EXPECT_EQ(failed.icon, QMessageBox::Critical);
    EXPECT_TRUE(failed.hasParent);
    EXPECT_TRUE(failed.text.endsWith("No space left on device")) << failed.text.toStdString();
    EXPECT_EQ(bytes(chapter), original);
    // A save that opened the old backup for writing directly would have truncated it before
    // noticing the full disk, and this would read as empty.
    EXPECT_EQ(bytes(chapter + ".bak"), "<Chapter>earlier</Chapter>\n");
}

// The editor writes only what it changes: the comment before the root, mixed
// content and line breaks elsewhere in the chapter stay as the author wrote
// them.
TEST_F(QuestionEditorTest, ASaveKeepsWhatTheEditorDidNotChange)
{
    // Holds what a rewrite from a parsed tree tends to lose: a comment outside the root, text
    // mixed with an element, and a line break within that text.
    const QByteArray authored = "<!-- Kept by hand: do not reorder -->\n<Chapter>\n"
                                "\t<Intro>Cells <b>divide</b> and\nthen grow</Intro>\n";
    QByteArray text = bytes(mChapter);
    // The replacement below overwrites a fixed 10 bytes, the length of "<Chapter>\n". This makes
    // sure that those are the bytes at the start.
    ASSERT_TRUE(text.startsWith("<Chapter>\n"));
    text.replace(0, int(strlen("<Chapter>\n")), authored);
    mFolder.write("labs/mod/instructions_source/chapter.xml", text);
    ASSERT_TRUE(load());
    select(groupItem(3));
    Seen question, deleted;
    answerBox(question, QMessageBox::Yes, [&deleted] { answerBox(deleted, QMessageBox::Ok); });
    clickPicker("deleteQuestionGroupButton");
    EXPECT_EQ(deleted.title, "Question Group Deleted");
    const QByteArray saved = bytes(mChapter);
    // Deleting g4 changes the far end of the chapter, so the authored beginning must come back
    // byte for byte.
    EXPECT_TRUE(saved.startsWith(authored)) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<Id>g3</Id>"));
    EXPECT_FALSE(saved.contains("<Id>g4</Id>"));
    EXPECT_EQ(bytes(mChapter + ".bak"), text);
    // The rest of the file still reads as the editor's tree.
    ASSERT_TRUE(load());
    EXPECT_EQ(groupNames(), QStringList({"g1", "g2", "g3"}));
}

// A chapter the editor could not write back as it is: not opened, and a box
// names the file and the encoding; the file keeps its bytes.
TEST_F(QuestionEditorTest, AChapterItCannotWriteBackIsNotOpened)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString said; // "%1" stands for the chapter's path
    };
    const QByteArray body = bytes(mChapter);
    // The fixture has no XML declaration, so each case puts its own in front. In the second, the
    // byte fc is a letter in ISO-8859-1 but cannot occur in UTF-8. The body is copied first,
    // because replace edits in place.
    const Case cases[] = {
        {"an encoding this program does not know",
         "<?xml version=\"1.0\" encoding=\"x-no-such-code\"?>\n" + body,
         "%1 declares the encoding x-no-such-code, which this program cannot read\nThe chapter is not opened for "
         "editing."},
        {"bytes that are not text in the declared encoding",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + QByteArray(body).replace("Fixture", "Fixt\xfcre"),
         "%1 is not UTF-8 text, the encoding it declares\nThe chapter is not opened for editing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mFolder.write("labs/mod/instructions_source/chapter.xml", c.bytes);
        mEditor->show();
        Seen warning;
        answerBox(warning, QMessageBox::Ok);
        EXPECT_FALSE(load());
        EXPECT_EQ(warning.title, "Unsupported encoding");
        EXPECT_EQ(warning.text, QString(c.said).arg(mChapter));
        EXPECT_FALSE(mEditor->isVisible());
        // A refused chapter must not be rewritten, not even with a corrected declaration.
        EXPECT_EQ(bytes(mChapter), c.bytes);
    }
}

// Neither the program's quit (File > Exit and the main window's close both
// ask QuitDecision) nor a lab change closes the editor first: each finishes
// the open page as closing does, applied and asked about.
TEST_F(QuestionEditorTest, QuittingOrChangingTheLabAsksBeforeAnEditIsLost)
{
    // Both ways of ending are plain calls that return once the box has been answered, so one loop
    // can run the same checks on each.
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"quit", [] { nuvelo::QuitDecision::ask(); }},
        {"lab change", [] { Broadcaster::broadcastGlobal("AboutToLoadExperiment", Broadcaster::kAllModels); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(load());
        open(0, 0);
        // The text carries the name of the round. With the same text in both, the second round
        // would find it already saved by the first, and there would be no edit to ask about.
        onPage<QPlainTextEdit>("incorrectFeedbackTextEdit")->setPlainText(QString("Said before the ") + name);
        Seen asked;
        answerBox(asked, QMessageBox::Save);
        end();
        EXPECT_EQ(asked.count, 1);
        EXPECT_EQ(asked.title, "Save Changes?");
        EXPECT_EQ(mEditor->currentPageName(), "picker") << "the page is finished";
        const auto saved = savedQuestion("q1");
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->getChildText("IfIncorrectFeedback"), kelString("Said before the ") + name);
    }
    // QuitDecision is reached through static calls, so its state outlives this test. It is set to
    // a known value for the tests that follow.
    nuvelo::QuitDecision::setAccepted(true);
}

// An edit holding a character the chapter's encoding has no byte for: not
// saved (no reference the element reader would show as it is, no "?"), the
// box names the file, the encoding and the character, and the edit stays.
TEST_F(QuestionEditorTest, AnEditItsEncodingCannotHoldIsNotSaved)
{
    // Adding the declaration is enough to change the encoding, since every byte value has a
    // character in ISO-8859-1.
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + bytes(mChapter);
    mFolder.write("labs/mod/instructions_source/chapter.xml", latin1);
    ASSERT_TRUE(load());
    open(0, 0);
    // The three bytes e2 82 ac are the euro sign, U+20AC. ISO-8859-1 ends at U+00FF and so has no
    // byte for it, while the rest of the text would fit.
    onPage<QPlainTextEdit>("stemTextPlainTextEdit")->setPlainText(QString::fromUtf8("Kostet 5 \xe2\x82\xac"));
    Seen asked, failed;
    // Save is chosen, yet a second box has to follow. Both answers are prepared here, before
    // back() starts the sequence.
    answerBox(asked, QMessageBox::Save, [&failed] { answerBox(failed, QMessageBox::Ok); });
    back();
    EXPECT_EQ(asked.title, "Save Changes?");
    EXPECT_EQ(failed.title, "Save Failed");
    EXPECT_EQ(failed.text, QString::fromUtf8("Unable to save %1: it is written in ISO-8859-1, which has no "
                                             "\"\xe2\x82\xac\".").arg(mChapter));
    EXPECT_EQ(bytes(mChapter), latin1);
    // The edit is still in the editor's tree after the failed save, so the author can replace the
    // character and save again without retyping the stem.
    EXPECT_EQ(editedQuestion("q1")->getChildText("Text"), kelString("Kostet 5 \xe2\x82\xac"));
}

} // namespace
