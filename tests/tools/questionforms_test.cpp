// The editor's forms: every widget found by object name under its parent,
// with its geometry and initial text, checked against one table. Lines are
// form|object|parent|x,y,width,height|texts (items joined by '/')|kind; a
// line without an object name gives the form's own size and window title.
#include "tools/authoring/questions/questionforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// Form lines have five cells and widget lines six. Texts are compared exactly, so the trailing
// space in "Edit " counts, and no text may contain '|', which would shift the cells after it. The
// newlines just inside the raw string's delimiters give empty lines, which the test drops.
// QuestionGroupDialog has only its form line here; its contents are checked in a test of their
// own.
const char* const kFormTable = R"(
QuestionPickerWidget||form|0,0,640,450|Question Editor: Select Question
QuestionPickerWidget|questionGroupTree|form|80,50,471,281|Question Groups|tree widget
QuestionPickerWidget|questionGroupsLabel|form|80,20,351,16|Question Groups For Chapter:|label
QuestionPickerWidget|questionGroupBox|form|30,350,281,80|Question Group|group box
QuestionPickerWidget|editQuestionGroupButton|questionGroupBox|210,40,61,32|Edit |push button
QuestionPickerWidget|moveQuestionGroupDownButton|questionGroupBox|160,40,51,32|v|push button
QuestionPickerWidget|moveQuestionGroupUpButton|questionGroupBox|110,40,51,32|^|push button
QuestionPickerWidget|deleteQuestionGroupButton|questionGroupBox|60,40,51,32|-|push button
QuestionPickerWidget|addQuestionGroupButton|questionGroupBox|10,40,51,32|+|push button
QuestionPickerWidget|questionBox|form|330,350,281,80|Question|group box
QuestionPickerWidget|editQuestionButton|questionBox|210,40,61,32|Edit |push button
QuestionPickerWidget|addQuestionButton|questionBox|10,40,51,32|+|push button
QuestionPickerWidget|deleteQuestionButton|questionBox|60,40,51,32|-|push button
QuestionPickerWidget|moveQuestionDownButton|questionBox|160,40,51,32|v|push button
QuestionPickerWidget|moveQuestionUpButton|questionBox|110,40,51,32|^|push button
QuestionMultipleChoiceWidget||form|0,0,704,700|Edit Multiple Choice Question
QuestionMultipleChoiceWidget|mcGroupBox|form|30,210,651,226|Choices|group box
QuestionMultipleChoiceWidget|choiceFeedbackTextLabel|mcGroupBox|340,55,171,16|Specific Feedback:|label
QuestionMultipleChoiceWidget|choiceImageLineEdit|mcGroupBox|190,155,211,22||line edit
QuestionMultipleChoiceWidget|choiceTextPlainTextEdit|mcGroupBox|30,75,271,71|This is the question option answer text area. It can be pretty long|plain text edit
QuestionMultipleChoiceWidget|browseChoiceImageButton|mcGroupBox|295,180,113,32|Browse...|push button
QuestionMultipleChoiceWidget|choiceTextLabel|mcGroupBox|30,51,41,16|Text:|label
QuestionMultipleChoiceWidget|choiceFeedbackTextEdit|mcGroupBox|340,75,271,71|This is the feedback text area for this option. It can be pretty long|plain text edit
QuestionMultipleChoiceWidget|choiceimageHelpButton|mcGroupBox|30,155,21,21|?|push button
QuestionMultipleChoiceWidget|choiceimageFileLabel|mcGroupBox|120,155,71,16|Filename:|label
QuestionMultipleChoiceWidget|choiceImageHeightLineEdit|mcGroupBox|570,155,41,22||line edit
QuestionMultipleChoiceWidget|choiceimageLabel|mcGroupBox|60,155,51,16|Image:|label
QuestionMultipleChoiceWidget|choiceFeedbackTextHelpButton|mcGroupBox|590,45,21,21|?|push button
QuestionMultipleChoiceWidget|choiceTextHelpButton|mcGroupBox|65,50,21,21|?|push button
QuestionMultipleChoiceWidget|choiceImageWidthLineEdit|mcGroupBox|470,155,41,22||line edit
QuestionMultipleChoiceWidget|choiceimageWidthLabel|mcGroupBox|420,155,41,16|Width:|label
QuestionMultipleChoiceWidget|choiceimageHeightLabel|mcGroupBox|520,155,51,16|Height:|label
QuestionMultipleChoiceWidget|choiceCombo|mcGroupBox|220,20,201,26||combo box
QuestionMultipleChoiceWidget|isCorrectCheckbox|mcGroupBox|450,25,101,20|Is Correct?|check box
QuestionMultipleChoiceWidget|alphabetizeCheckbox|mcGroupBox|110,25,96,20|Alphabetize|check box
QuestionMultipleChoiceWidget|backButton|form|512,665,156,32|Back to Questions|push button
QuestionMultipleChoiceWidget|stemGroupBox|form|25,10,651,196|Stem|group box
QuestionMultipleChoiceWidget|stemTextHelpButton|stemGroupBox|80,30,21,21|?|push button
QuestionMultipleChoiceWidget|stemTextPlainTextEdit|stemGroupBox|30,60,591,61||plain text edit
QuestionMultipleChoiceWidget|stemTextLabel|stemGroupBox|30,30,41,16|Text:|label
QuestionMultipleChoiceWidget|pointsLabel|stemGroupBox|470,30,51,16|Points:|label
QuestionMultipleChoiceWidget|pointsLineEdit|stemGroupBox|520,30,71,22||line edit
QuestionMultipleChoiceWidget|pointsHelpButton|stemGroupBox|600,30,21,21|?|push button
QuestionMultipleChoiceWidget|stemimageFileLabel|stemGroupBox|120,130,61,16|Filename:|label
QuestionMultipleChoiceWidget|stemImageLineEdit|stemGroupBox|190,125,251,26||line edit
QuestionMultipleChoiceWidget|stemimageHelpButton|stemGroupBox|30,130,21,21|?|push button
QuestionMultipleChoiceWidget|imageLabel|stemGroupBox|60,130,51,16|Image:|label
QuestionMultipleChoiceWidget|stemimageWidthLabel|stemGroupBox|205,160,41,16|Width:|label
QuestionMultipleChoiceWidget|stemimageHeightLabel|stemGroupBox|315,160,51,16|Height:|label
QuestionMultipleChoiceWidget|stemImageWidthLineEdit|stemGroupBox|255,160,41,22||line edit
QuestionMultipleChoiceWidget|stemImageHeightLineEdit|stemGroupBox|365,160,41,22||line edit
QuestionMultipleChoiceWidget|browseStemImageButton|stemGroupBox|445,125,113,32|Browse...|push button
QuestionMultipleChoiceWidget|correctAnswerGroupBox|form|30,445,311,81|Correct Answer|group box
QuestionMultipleChoiceWidget|correctAnswerHelpButton|correctAnswerGroupBox|265,40,21,21|?|push button
QuestionMultipleChoiceWidget|correctComboBox|correctAnswerGroupBox|105,35,151,31|A|combo box
QuestionMultipleChoiceWidget|matchModeChoiceLabel|correctAnswerGroupBox|15,41,86,16|Match mode:|label
QuestionMultipleChoiceWidget|userAnswerGroupBox|form|350,445,331,81|User Answer|group box
QuestionMultipleChoiceWidget|userAnswerDataholderLineEdit|userAnswerGroupBox|155,30,166,22||line edit
QuestionMultipleChoiceWidget|userAnswerHelpButton|userAnswerGroupBox|300,55,21,21|?|push button
QuestionMultipleChoiceWidget|showStemCheckbox|userAnswerGroupBox|15,55,91,20|Show Stem|check box
QuestionMultipleChoiceWidget|userAnswerDataholderCheckbox|userAnswerGroupBox|15,30,131,20|From Dataholder|check box
QuestionMultipleChoiceWidget|groupBox|form|30,535,651,126|Feedback|group box
QuestionMultipleChoiceWidget|correctFeedbackTextEdit|groupBox|70,31,536,41||plain text edit
QuestionMultipleChoiceWidget|incorrectFeedbackTextEdit|groupBox|70,76,536,41||plain text edit
QuestionMultipleChoiceWidget|label|groupBox|15,40,51,16|Correct|label
QuestionMultipleChoiceWidget|label_2|groupBox|10,85,61,16|Incorrect|label
QuestionMultipleChoiceWidget|feedbackHelpButton|groupBox|615,70,21,21|?|push button
QuestionNumericalWidget||form|0,0,710,577|Edit Numerical Question
QuestionNumericalWidget|stemGroupBox|form|30,10,651,196|Stem|group box
QuestionNumericalWidget|stemTextHelpButton|stemGroupBox|80,30,21,21|?|push button
QuestionNumericalWidget|stemTextPlainTextEdit|stemGroupBox|30,60,591,61||plain text edit
QuestionNumericalWidget|stemTextLabel|stemGroupBox|30,30,41,16|Text:|label
QuestionNumericalWidget|pointsLabel|stemGroupBox|470,30,51,16|Points:|label
QuestionNumericalWidget|pointsLineEdit|stemGroupBox|520,30,71,22||line edit
QuestionNumericalWidget|pointsHelpButton|stemGroupBox|600,30,21,21|?|push button
QuestionNumericalWidget|stemimageFileLabel|stemGroupBox|120,130,61,16|Filename:|label
QuestionNumericalWidget|stemImageLineEdit|stemGroupBox|190,125,251,26||line edit
QuestionNumericalWidget|stemimageHelpButton|stemGroupBox|30,130,21,21|?|push button
QuestionNumericalWidget|imageLabel|stemGroupBox|60,130,51,16|Image:|label
QuestionNumericalWidget|stemimageWidthLabel|stemGroupBox|205,160,41,16|Width:|label
QuestionNumericalWidget|stemimageHeightLabel|stemGroupBox|315,160,51,16|Height:|label
QuestionNumericalWidget|stemImageWidthLineEdit|stemGroupBox|255,160,41,22||line edit
QuestionNumericalWidget|stemImageHeightLineEdit|stemGroupBox|365,160,41,22||line edit
QuestionNumericalWidget|browseStemImageButton|stemGroupBox|445,125,113,32|Browse...|push button
QuestionNumericalWidget|backButton|form|510,541,156,32|Back to Questions|push button
QuestionNumericalWidget|groupBox|form|28,406,651,126|Feedback|group box
QuestionNumericalWidget|correctFeedbackTextEdit|groupBox|70,36,536,41||plain text edit
QuestionNumericalWidget|incorrectFeedbackTextEdit|groupBox|70,81,536,41||plain text edit
QuestionNumericalWidget|label|groupBox|15,45,51,16|Correct|label
QuestionNumericalWidget|label_2|groupBox|10,90,61,16|Incorrect|label
QuestionNumericalWidget|feedbackHelpButton_2|groupBox|615,75,21,21|?|push button
QuestionNumericalWidget|correctAnswerGroupBox|form|30,215,311,186|Correct Answer|group box
QuestionNumericalWidget|valueDataholderLineEdit|correctAnswerGroupBox|150,30,141,22||line edit
QuestionNumericalWidget|modeLabel_2|correctAnswerGroupBox|60,90,81,16|Range Mode:|label
QuestionNumericalWidget|rangeLabel_2|correctAnswerGroupBox|100,65,41,16|Range:|label
QuestionNumericalWidget|rangeLineEdit|correctAnswerGroupBox|150,60,141,22||line edit
QuestionNumericalWidget|modeCombo|correctAnswerGroupBox|145,85,121,26|ADD/MULTIPLY|combo box
QuestionNumericalWidget|modelIdLabel|correctAnswerGroupBox|60,130,81,16|Model ID:|label
QuestionNumericalWidget|modelLineEdit|correctAnswerGroupBox|150,125,141,22||line edit
QuestionNumericalWidget|useStatCheckBox|correctAnswerGroupBox|60,155,87,20|Use Stat|check box
QuestionNumericalWidget|configureStatButton|correctAnswerGroupBox|145,150,151,32|Configure Stat|push button
QuestionNumericalWidget|rangeLabel_4|correctAnswerGroupBox|100,35,41,16|Value:|label
QuestionNumericalWidget|userAnswerGroupBox|form|350,215,331,86|User Answer|group box
QuestionNumericalWidget|userAnswerDataholderLineEdit|userAnswerGroupBox|155,25,166,22||line edit
QuestionNumericalWidget|userAnswerHelpButton|userAnswerGroupBox|300,50,21,21|?|push button
QuestionNumericalWidget|showStemCheckbox|userAnswerGroupBox|15,50,91,20|Show Stem|check box
QuestionNumericalWidget|userAnswerDataholderCheckbox|userAnswerGroupBox|15,25,131,20|From Dataholder|check box
QuestionNumericalWidget|answerUnitsGroupBox|form|350,300,331,66|Answer Units|group box
QuestionNumericalWidget|unitsLineEdit|answerUnitsGroupBox|70,30,141,22||line edit
QuestionNumericalWidget|unitsLabel|answerUnitsGroupBox|20,35,41,16|Units:|label
QuestionTrueFalseWidget||form|0,0,710,522|Edit True/False Question
QuestionTrueFalseWidget|stemGroupBox|form|30,10,651,196|Stem|group box
QuestionTrueFalseWidget|stemTextHelpButton|stemGroupBox|80,30,21,21|?|push button
QuestionTrueFalseWidget|stemTextPlainTextEdit|stemGroupBox|30,60,591,61||plain text edit
QuestionTrueFalseWidget|stemTextLabel|stemGroupBox|30,30,41,16|Text:|label
QuestionTrueFalseWidget|pointsLabel|stemGroupBox|470,30,51,16|Points:|label
QuestionTrueFalseWidget|pointsLineEdit|stemGroupBox|520,30,71,22||line edit
QuestionTrueFalseWidget|pointsHelpButton|stemGroupBox|600,30,21,21|?|push button
QuestionTrueFalseWidget|stemimageFileLabel|stemGroupBox|120,130,61,16|Filename:|label
QuestionTrueFalseWidget|stemImageLineEdit|stemGroupBox|190,125,251,26||line edit
QuestionTrueFalseWidget|stemimageHelpButton|stemGroupBox|30,130,21,21|?|push button
QuestionTrueFalseWidget|imageLabel|stemGroupBox|60,130,51,16|Image:|label
QuestionTrueFalseWidget|stemimageWidthLabel|stemGroupBox|205,160,41,16|Width:|label
QuestionTrueFalseWidget|stemimageHeightLabel|stemGroupBox|315,160,51,16|Height:|label
QuestionTrueFalseWidget|stemImageWidthLineEdit|stemGroupBox|255,160,41,22||line edit
QuestionTrueFalseWidget|stemImageHeightLineEdit|stemGroupBox|365,160,41,22||line edit
QuestionTrueFalseWidget|browseStemImageButton|stemGroupBox|445,125,113,32|Browse...|push button
QuestionTrueFalseWidget|backButton|form|510,480,156,32|Back to Questions|push button
QuestionTrueFalseWidget|groupBox|form|28,345,651,126|Feedback|group box
QuestionTrueFalseWidget|correctFeedbackTextEdit|groupBox|70,31,536,41||plain text edit
QuestionTrueFalseWidget|incorrectFeedbackTextEdit|groupBox|70,76,536,41||plain text edit
QuestionTrueFalseWidget|label|groupBox|15,40,51,16|Correct|label
QuestionTrueFalseWidget|label_2|groupBox|10,85,61,16|Incorrect|label
QuestionTrueFalseWidget|feedbackHelpButton_2|groupBox|615,70,21,21|?|push button
QuestionTrueFalseWidget|correctAnswerGroupBox|form|30,215,311,121|Correct Answer|group box
QuestionTrueFalseWidget|valueDataholderCombo|correctAnswerGroupBox|150,25,146,31|True/False|combo box
QuestionTrueFalseWidget|trueLabelLabel|correctAnswerGroupBox|30,65,111,16|True Label:|label
QuestionTrueFalseWidget|trueLabelLineEdit|correctAnswerGroupBox|150,60,141,22||line edit
QuestionTrueFalseWidget|falseLabelLabel|correctAnswerGroupBox|30,95,111,16|False Label:|label
QuestionTrueFalseWidget|falseLabelLineEdit|correctAnswerGroupBox|150,90,141,22||line edit
QuestionTrueFalseWidget|tfValueLabel|correctAnswerGroupBox|30,35,111,16|Value:|label
QuestionTrueFalseWidget|userAnswerGroupBox|form|350,215,331,121|User Answer|group box
QuestionTrueFalseWidget|userAnswerDataholderLineEdit|userAnswerGroupBox|155,25,166,22||line edit
QuestionTrueFalseWidget|userAnswerHelpButton|userAnswerGroupBox|300,50,21,21|?|push button
QuestionTrueFalseWidget|showStemCheckbox|userAnswerGroupBox|15,50,91,20|Show Stem|check box
QuestionTrueFalseWidget|userAnswerDataholderCheckbox|userAnswerGroupBox|15,25,131,20|From Dataholder|check box
QuestionEssayWidget||form|0,0,704,648|Edit Essay Question
QuestionEssayWidget|saveQuestionButton|form|540,610,131,32|Save Question|push button
QuestionEssayWidget|backButton|form|430,610,113,32|Back|push button
QuestionEssayWidget|answerGroupBox|form|30,230,651,101|Answer|group box
QuestionEssayWidget|userAnswerDataholderCheckbox|answerGroupBox|30,30,181,20|Answer from Dataholder:|check box
QuestionEssayWidget|userAnswerDataholderLineEdit|answerGroupBox|210,30,141,22||line edit
QuestionEssayWidget|answerDataholderHelpButton|answerGroupBox|360,30,21,21|?|push button
QuestionEssayWidget|hideStemHelpButton|answerGroupBox|130,60,20,21|?|push button
QuestionEssayWidget|showStemCheckbox|answerGroupBox|30,60,91,20|Show Stem|check box
QuestionEssayWidget|stemGroupBox|form|30,10,651,201|Stem|group box
QuestionEssayWidget|stemTextHelpButton|stemGroupBox|80,30,21,21|?|push button
QuestionEssayWidget|stemTextPlainTextEdit|stemGroupBox|30,60,591,61||plain text edit
QuestionEssayWidget|stemTextLabel|stemGroupBox|30,30,41,16|Text:|label
QuestionEssayWidget|pointsLabel|stemGroupBox|470,30,51,16|Points:|label
QuestionEssayWidget|pointsLineEdit|stemGroupBox|520,30,71,22||line edit
QuestionEssayWidget|pointsHelpButton|stemGroupBox|600,30,21,21|?|push button
QuestionEssayWidget|stemimageFileLabel|stemGroupBox|120,130,61,16|Filename:|label
QuestionEssayWidget|stemImageLineEdit|stemGroupBox|190,130,211,22||line edit
QuestionEssayWidget|stemimageHelpButton|stemGroupBox|30,130,21,21|?|push button
QuestionEssayWidget|imageLabel|stemGroupBox|60,130,51,16|Image:|label
QuestionEssayWidget|stemimageWidthLabel|stemGroupBox|420,130,41,16|Width:|label
QuestionEssayWidget|stemimageHeightLabel|stemGroupBox|530,130,51,16|Height:|label
QuestionEssayWidget|stemImageWidthLineEdit|stemGroupBox|470,130,41,22||line edit
QuestionEssayWidget|stemImageHeightLineEdit|stemGroupBox|580,130,41,22||line edit
QuestionEssayWidget|browseStemImageButton|stemGroupBox|290,160,113,32|Browse...|push button
QuestionEssayWidget|predictionFeedbackGroupBox|form|30,510,651,91|Prediction Feedback (Optional):|group box
QuestionEssayWidget|feedbackTextEdit|predictionFeedbackGroupBox|30,40,571,31|Foobar|plain text edit
QuestionEssayWidget|feedbackHelpButton|predictionFeedbackGroupBox|610,40,21,21|?|push button
QuestionEssayWidget|groupBox|form|30,340,651,171|Rubric|group box
QuestionEssayWidget|categoryCombo|groupBox|90,30,211,31||combo box
QuestionEssayWidget|categoryLabel|groupBox|20,30,71,31|Category:|label
QuestionEssayWidget|categoryDescriptionPlainTextEdit|groupBox|20,100,601,51|Foo Bar|plain text edit
QuestionEssayWidget|labelHelpButton|groupBox|310,40,21,21|?|push button
QuestionEssayWidget|categoryPointsLineEdit|groupBox|420,40,71,22||line edit
QuestionEssayWidget|rubricPointsLabel|groupBox|370,40,61,16|Points:|label
QuestionEssayWidget|rubricPointsHelpButton|groupBox|500,40,21,21|?|push button
QuestionEssayWidget|descriptionLabel|groupBox|20,65,91,31|Description:|label
QuestionEssayWidget|descriptionHelpButton|groupBox|100,70,21,21|?|push button
QuestionEssayWidget|correctFeedbackTextEdit|form|30,610,104,31||plain text edit
QuestionEssayWidget|incorrectFeedbackTextEdit|form|150,610,104,31||plain text edit
CorrectAnswerStatXmlDialog||form|0,0,402,373|Correct Answer Stat
CorrectAnswerStatXmlDialog|buttonBox|form|30,330,341,32||dialog button box
CorrectAnswerStatXmlDialog|textEdit|form|15,40,371,276||rich text edit
CorrectAnswerStatXmlDialog|label|form|20,15,186,16|Correct Answer Stat XML:|label
QuestionGroupDialog||form|0,0,372,336|Question Group Editor
)";

using nuvelo::CorrectAnswerStatXmlDialog;

// The host of each form, built as the editor builds it.
std::map<QString, std::unique_ptr<QWidget>> buildForms()
{
    // Widgets can be made only once a QApplication exists, so each test calls this for itself
    // instead of sharing hosts built at namespace scope. Fresh hosts also keep one test's changes,
    // such as a text set in a line edit, out of the next.
    std::map<QString, std::unique_ptr<QWidget>> hosts;
    // A generic lambda, because the form classes are separate types that share only the setupUi()
    // call. The form object is a by-value parameter and is gone when add() returns; the widgets it
    // made live on under the host, which is why the tests reach them by object name and not
    // through the form's members.
    auto add = [&hosts](const QString& name, auto form, QWidget* host) {
        form.setupUi(host);
        // The map takes ownership of the host here, and deleting a host deletes its child widgets.
        // Pointers from findChild() are therefore good only while the map is.
        hosts[name].reset(host);
    };
    add("QuestionPickerWidget", nuvelo::QuestionPickerWidget(), new QWidget);
    add("QuestionMultipleChoiceWidget", nuvelo::QuestionMultipleChoiceWidget(), new QWidget);
    add("QuestionNumericalWidget", nuvelo::QuestionNumericalWidget(), new QWidget);
    add("QuestionTrueFalseWidget", nuvelo::QuestionTrueFalseWidget(), new QWidget);
    add("QuestionEssayWidget", nuvelo::QuestionEssayWidget(), new QWidget);
    // These two are built on a QDialog. The map holds them as QWidget, whose virtual destructor
    // deletes them correctly.
    add("CorrectAnswerStatXmlDialog", CorrectAnswerStatXmlDialog(), new QDialog);
    add("QuestionGroupDialog", nuvelo::QuestionGroupDialog(), new QDialog);
    return hosts;
}

// The texts a widget shows, joined as the table writes them.
QString shownText(QWidget* widget)
{
    // The classes tested here do not derive from one another, so the order of the branches does
    // not matter. A new kind of widget in the table needs a branch here as well as an entry in
    // kKinds, or its text reads as empty.
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    // QAbstractButton is the common base of QPushButton and QCheckBox, so one branch serves both
    // kinds.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->title();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    // QTextEdit is not related to QPlainTextEdit and needs its own branch. The plain text is
    // taken, so that the HTML around it does not enter the comparison.
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return rich->toPlainText();
    // Only the header of the first column is given; the sample rows of the picker's tree are
    // checked in FocusReadOnlyAndLengthFollowEachForm.
    if (auto* tree = qobject_cast<QTreeWidget*>(widget))
        return tree->headerItem()->text(0);
    // The items are joined in list order, so a changed order fails as a changed text does: ADD
    // then MULTIPLY gives "ADD/MULTIPLY". A combo without items gives an empty string, which
    // matches the empty cell of choiceCombo.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items.join('/');
    }
    // A dialog button box ends up here; the table test leaves out the text comparison for that
    // kind.
    return QString();
}

// The table's kind names mapped to Qt class names, kept as char pointers because
// QObject::inherits() takes one. A kind that is not listed makes at() throw, which fails the test.
const std::map<QString, const char*> kKinds = {
    {"label", "QLabel"},          {"line edit", "QLineEdit"},        {"plain text edit", "QPlainTextEdit"},
    {"push button", "QPushButton"}, {"check box", "QCheckBox"},      {"combo box", "QComboBox"},
    {"group box", "QGroupBox"},   {"tree widget", "QTreeWidget"},    {"dialog button box", "QDialogButtonBox"},
    {"rich text edit", "QTextEdit"},
};

TEST(QuestionForms, EveryWidgetStandsWhereAndAsTheTableSays)
{
    // The hosts are never shown in this test, so the sizes and positions read below are those that
    // setupUi() left.
    const auto hosts = buildForms();
    int checked = 0;
    for (const QString& line : QString(kFormTable).split('\n', Qt::SkipEmptyParts)) {
        // Empty cells are kept here, unlike the empty lines above, because the later cells are
        // found by position. A line edit without text ends in "||line edit", which leaves cell 4
        // empty and the kind in cell 5.
        const QStringList cells = line.split('|');
        // Five cells are enough for a form line. A widget line needs a sixth, the kind, which is
        // read only after the form lines have been passed over.
        ASSERT_GE(cells.size(), 5) << line.toStdString();
        const QString where = line;
        // A form name that buildForms() did not add makes at() throw instead of giving a null
        // host.
        QWidget* host = hosts.at(cells[0]).get();
        const QStringList box = cells[3].split(',');
        // For a widget the position is relative to its parent, not to the form. editQuestionButton
        // stands at 210,40 in questionBox, which stands at 330,350, so on the form it is at
        // 540,390.
        const QRect geometry(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt());
        // No object name means the line is about the form itself. Only the width and height are
        // compared; the leading 0,0 is not. The `continue` also keeps form lines out of the count.
        if (cells[1].isEmpty()) {
            EXPECT_EQ(host->size(), geometry.size()) << where.toStdString();
            EXPECT_EQ(host->windowTitle(), cells[4]) << where.toStdString();
            continue;
        }
        // findChild() searches the whole tree below the host, so a widget is found even under the
        // wrong parent; the parent check below is what catches that. It also means that an object
        // name has to be unique within its form, though names such as backButton may recur across
        // forms.
        QWidget* widget = host->findChild<QWidget*>(cells[1]);
        // Fatal, since the widget is dereferenced from here on; the remaining lines of the table
        // are then not checked.
        ASSERT_NE(widget, nullptr) << where.toStdString();
        // inherits() also accepts a subclass, so a form may use a widget derived from the listed
        // class.
        EXPECT_TRUE(widget->inherits(kKinds.at(cells[5]))) << where.toStdString();
        const QWidget* parent = widget->parentWidget();
        // "form" stands for the host; another name is looked up under it. A parent name that does
        // not exist gives null, which cannot equal the real parent of a widget found below the
        // host, so a misspelt name fails here too.
        EXPECT_EQ(cells[2] == "form" ? host : host->findChild<QWidget*>(cells[2]), parent) << where.toStdString();
        EXPECT_EQ(widget->geometry(), geometry) << where.toStdString();
        // A tree's header is its first text; the samples follow.
        const QString expected = cells[5] == "tree widget" ? cells[4].section('/', 0, 0) : cells[4];
        // The button box has no text of its own to compare: its buttons are child widgets with
        // their own labels. Its class, parent and geometry have been checked by now.
        if (cells[5] != "dialog button box") {
            EXPECT_EQ(shownText(widget), expected) << where.toStdString();
        }
        ++checked;
    }
    // Guards against widget lines lost from the table, which would otherwise go unnoticed. By
    // form: picker 14, multiple choice 51, numerical 42, true/false 35, essay 39, stat dialog 3,
    // together 184. The seven form lines are not counted. The number has to change with each
    // widget line added or removed.
    EXPECT_EQ(checked, 184);
}

TEST(QuestionForms, FocusReadOnlyAndLengthFollowEachForm)
{
    // This test covers properties that the table has no column for.
    const auto hosts = buildForms();
    // These three forms share the settings checked in the loop. The essay form has the same widget
    // names but differs in several settings, so it is checked on its own below.
    for (const char* form : {"QuestionMultipleChoiceWidget", "QuestionNumericalWidget", "QuestionTrueFalseWidget"}) {
        QWidget* host = hosts.at(form).get();
        SCOPED_TRACE(form);
        EXPECT_TRUE(host->findChild<QLineEdit*>("stemImageLineEdit")->isReadOnly());
        // With NoFocus the help button is passed over by the Tab key and does not take the focus
        // when clicked.
        EXPECT_EQ(host->findChild<QPushButton*>("stemTextHelpButton")->focusPolicy(), Qt::NoFocus);
        auto* stem = host->findChild<QPlainTextEdit*>("stemTextPlainTextEdit");
        // pointSize() gives -1 for a font sized in pixels, so this also requires that the size was
        // set in points.
        EXPECT_EQ(stem->font().pointSize(), 12);
        EXPECT_EQ(stem->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Tab moves on to the next widget here instead of typing a tab character into the stem;
        // the essay's stem keeps the Qt default, where Tab is typed.
        EXPECT_TRUE(stem->tabChangesFocus());
        EXPECT_EQ(stem->focusPolicy(), Qt::WheelFocus);
        EXPECT_EQ(host->findChild<QLineEdit*>("pointsLineEdit")->focusPolicy(), Qt::WheelFocus);
        // 32767 is QLineEdit's own default, so this says that the form sets no shorter limit on
        // the name.
        EXPECT_EQ(host->findChild<QLineEdit*>("userAnswerDataholderLineEdit")->maxLength(), 32767);
        EXPECT_TRUE(host->findChild<QLabel*>("imageLabel")->font().bold());
    }
    QWidget* essay = hosts.at("QuestionEssayWidget").get();
    // Unlike the other three forms, the essay lets the image file name be typed, and its help
    // button can take the focus.
    EXPECT_FALSE(essay->findChild<QLineEdit*>("stemImageLineEdit")->isReadOnly());
    EXPECT_NE(essay->findChild<QPushButton*>("stemTextHelpButton")->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(essay->findChild<QPlainTextEdit*>("stemTextPlainTextEdit")->tabChangesFocus());
    EXPECT_EQ(essay->findChild<QPlainTextEdit*>("stemTextPlainTextEdit")->font().pointSize(), 12);
    EXPECT_TRUE(essay->findChild<QLabel*>("imageLabel")->font().bold());
    // isEnabled() is false for a widget that is disabled itself or lies in a disabled parent, so
    // this holds for either.
    EXPECT_FALSE(essay->findChild<QPlainTextEdit*>("feedbackTextEdit")->isEnabled());

    // A stored data-holder name longer than twelve characters comes through whole.
    auto* holder = essay->findChild<QLineEdit*>("userAnswerDataholderLineEdit");
    // setText() cuts a text to the maximum length. This name has 20 characters, so a limit of
    // twelve would leave "essayAnswerH" and the comparison would fail.
    holder->setText("essayAnswerHolder020");
    EXPECT_EQ(holder->text(), "essayAnswerHolder020");

    QWidget* choice = hosts.at("QuestionMultipleChoiceWidget").get();
    EXPECT_TRUE(choice->findChild<QLineEdit*>("choiceImageLineEdit")->isReadOnly());
    // Not editable, so the user can only choose from the listed items, not type one.
    EXPECT_FALSE(choice->findChild<QComboBox*>("correctComboBox")->isEditable());
    // alignment() combines horizontal and vertical flags. The mask keeps only the right-align bit,
    // so the vertical setting does not affect the comparison.
    EXPECT_EQ(choice->findChild<QLabel*>("matchModeChoiceLabel")->alignment() & Qt::AlignRight, Qt::AlignRight);
    // The tab order runs from the points through the feedback to the help buttons.
    const QStringList tabOrder = {"pointsLineEdit", "stemTextPlainTextEdit", "stemImageWidthLineEdit",
                                  "stemImageHeightLineEdit", "choiceTextPlainTextEdit", "choiceFeedbackTextEdit",
                                  "choiceImageWidthLineEdit", "choiceImageHeightLineEdit",
                                  "userAnswerDataholderLineEdit", "correctFeedbackTextEdit",
                                  "incorrectFeedbackTextEdit", "stemimageHelpButton", "correctAnswerHelpButton"};
    // Collects the listed names in the order in which the focus chain meets them. Widgets that are
    // not in tabOrder are passed over, so others may stand between the listed ones without failing
    // the test.
    QStringList chain;
    // The chain is a ring, so the starting point decides where the collected list begins. Starting
    // from any other widget would give the same ring rotated, which would not equal tabOrder.
    QWidget* start = choice->findChild<QWidget*>("pointsLineEdit");
    QWidget* step = start;
    // The test comes at the end of the loop because `step` equals `start` on entry; a plain while
    // loop would stop at once. nextInFocusChain() also returns widgets that do not accept the
    // focus, so the help buttons are met whatever their policy.
    do {
        if (tabOrder.contains(step->objectName()) && !chain.contains(step->objectName()))
            chain << step->objectName();
        step = step->nextInFocusChain();
    } while (step != start);
    // The lists must match in full, so a listed widget that is missing from the chain fails as
    // well as one out of order.
    EXPECT_EQ(chain, tabOrder);

    auto* picker = hosts.at("QuestionPickerWidget")->findChild<QTreeWidget*>("questionGroupTree");
    // Fatal, because the next line takes the second group, and topLevelItem(1) would be null if
    // there were fewer than two.
    ASSERT_EQ(picker->topLevelItemCount(), 2);
    // The sample rows come from the form itself, before a chapter is loaded. Index 1 is the second
    // group, and child(0) its first question.
    EXPECT_EQ(picker->topLevelItem(1)->child(0)->text(0), "33: Question 33 stem text truncated to fit");
    EXPECT_TRUE(picker->alternatingRowColors());
}

// The table holds only this dialog's size and title, so its widgets are checked here. The form is
// set up on a local dialog, without buildForms(), because the test goes on to show it and send it
// a key.
TEST(QuestionForms, GroupDialogAcceptsOnEnterAndListsTheSubmitTypes)
{
    QDialog dialog;
    nuvelo::QuestionGroupDialog form;
    form.setupUi(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Question Group Editor");
    EXPECT_EQ(dialog.size(), QSize(372, 336));
    // A new QDialog is not modal, so this and the window modality below can only come from
    // setupUi().
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    auto* combo = dialog.findChild<QComboBox*>("submitTypeCombo");
    // Compared as a list, so the order of the submit types counts as well as their names.
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, QStringList({"Check Answer", "Submit", "Submit All", "Record Prediction", "Test Yourself"}));
    // The unnamed-looking containers group the dialog's rows. Their geometry is relative to the
    // dialog, while the widgets inside them are placed relative to the container.
    const std::pair<const char*, QRect> containers[] = {{"widget", {35, 20, 214, 24}},
                                                        {"widget1", {35, 55, 251, 26}},
                                                        {"widget2", {36, 90, 304, 24}},
                                                        {"widget3", {35, 135, 306, 136}},
                                                        {"widget4", {180, 285, 164, 32}}};
    for (const auto& [name, geometry] : containers)
        EXPECT_EQ(dialog.findChild<QWidget*>(name)->geometry(), geometry) << name;
    // The label's parent is the container and not the dialog, so moving the container moves the
    // label with it.
    EXPECT_EQ(dialog.findChild<QLabel*>("idLabel")->parentWidget()->objectName(), "widget");
    EXPECT_EQ(dialog.findChild<QLabel*>("optionalLabel")->text(), "(optional)");
    EXPECT_EQ(dialog.findChild<QLabel*>("predictionFeedbackLabel")->text(), "Prediction Feedback:");
    auto* ok = dialog.findChild<QPushButton*>("okButton");
    auto* cancel = dialog.findChild<QPushButton*>("cancelButton");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(cancel->text(), "Cancel");
    // The default button is the one that Enter presses. In a dialog, push buttons are auto-default
    // unless told otherwise, and an auto-default button takes over as default when it gets the
    // focus. With both set to false, OK keeps that role even while Cancel has the focus.
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(ok->autoDefault());
    EXPECT_FALSE(cancel->autoDefault());

    // The test makes this connection itself, so the Accepted result below shows that Enter reaches
    // OK, not that the form wires the button to the dialog.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // The dialog has to be visible, because QDialog passes Enter on only to a default button that
    // is visible. show() returns at once even for a modal dialog, where exec() would block before
    // the key is sent.
    dialog.show();
    // The key goes to the dialog and not to a button, so it is QDialog's own key handling that
    // finds the default button and clicks it. clicked then runs accept() before this call returns.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(QuestionForms, StatDialogButtonsAcceptAndReject)
{
    QDialog dialog;
    CorrectAnswerStatXmlDialog form;
    form.setupUi(&dialog);
    // Nothing is connected in this test, unlike the one for the group dialog, so the result can
    // follow the buttons only through connections that setupUi() makes.
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    EXPECT_EQ(buttons->orientation(), Qt::Horizontal);
    // click() works on a button that is not shown, and the dialog sets its result without exec()
    // having been called, so no event loop is needed here.
    buttons->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Pressed second, so the result has to change from Rejected to Accepted; in the other order
    // the first result would be overwritten by Cancel.
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
