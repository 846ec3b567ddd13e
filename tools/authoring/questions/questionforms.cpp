/*
 * Builds the question editor's forms from constant tables and puts translated text on them. A
 * table row describes one widget: its kind, object name, parent, place, text and flags. A form's
 * setupUi hands its table to buildForm, which creates the widgets under the host in row order, and
 * then calls retranslateUi, which finds them again by name and sets their texts. The tables are
 * function-local statics shared by all hosts, while the widgets belong to the host they were built
 * on. The group dialog is the exception: it is built in code with box layouts and has no table.
 */
#include "tools/authoring/questions/questionforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace nuvelo {

namespace {

// The kind decides which Qt class makeWidget creates and which class setRowText casts back to.
// Both switches must know a new kind, or its rows end up without a widget or without their text.
enum class Kind { Label, Line, Plain, Rich, Push, Check, Combo, Group, Tree, Buttons };

// Bits that a row joins with |, for example TextBox | Disabled = 16 + 128 = 144. Some of them make
// makeWidget cast the widget without a check, so ReadOnly may stand only on a Line row,
// RightAligned only on a Label row and TextBox only on a Plain row.
enum Flag {
    NoFocus = 1,
    ReadOnly = 2,
    Bold = 4,
    RightAligned = 8,
    TextBox = 16,   // 12-point text, no horizontal scroll bar
    ValueEdit = 32, // a value's line edit
    Hidden = 64,
    Disabled = 128,
};

// One widget of a form. text: a label's, button's or box's text, a plain
// text edit's sample, a tree's header, or a combo box's items one a line.
struct Row
{
    Kind kind;
    // The object name, by which buildForm, translateForm and the page code find the widget. It has
    // to be unique within a form, because findChild returns a single match.
    const char* name;
    const char* parent; // "" for the form itself
    // Relative to the parent's top left corner, not the form's: a child at 30, 60 in a box at 30,
    // 10 appears at 60, 70 on the form.
    int x, y, width, height;
    // Also the key for the translation, so a changed text here needs a changed entry in the
    // translations.
    const char* text;
    int flags;
};

using Rows = std::vector<Row>;

// A whole form: title, size and rows, together with the class name that serves both as the
// translation context and as the host's default object name.
struct Form
{
    const char* className;
    const char* title;
    int width, height;
    // Text boxes and value edits take the focus by click, tab and wheel, and
    // Tab leaves a text box instead of entering a tab.
    bool focusBoxes;
    // Order matters twice: a parent has to exist before its children are built, and where siblings
    // overlap the later one lies on top.
    Rows rows;
};

// Strings row lists together, keeping the order of the parts. This lets a form put its own
// stemGroupBox row in front of the shared stem rows, which need that box to exist when they are
// built. The rows are copied, but their text pointers refer to string literals, so the copies stay
// valid.
Rows joined(std::initializer_list<Rows> parts)
{
    Rows all;
    for (const Rows& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The stem rows shared by the multiple-choice, numerical and true/false
// forms (their group box is each form's own).
const Rows& stemRows()
{
    // The parent is stemGroupBox throughout, so a form that uses this list must place a box of
    // that name before it. Positions count from the box: pointsLineEdit at x 520 lies at 545 on
    // the multiple-choice form, whose box starts at 25, and at 550 on the other two, whose box
    // starts at 30.
    static const Rows rows = {
        {Kind::Push, "stemTextHelpButton", "stemGroupBox", 80, 30, 21, 21, "?", NoFocus},
        {Kind::Plain, "stemTextPlainTextEdit", "stemGroupBox", 30, 60, 591, 61, "", TextBox},
        {Kind::Label, "stemTextLabel", "stemGroupBox", 30, 30, 41, 16, "Text:", 0},
        {Kind::Label, "pointsLabel", "stemGroupBox", 470, 30, 51, 16, "Points:", 0},
        {Kind::Line, "pointsLineEdit", "stemGroupBox", 520, 30, 71, 22, "", ValueEdit},
        {Kind::Push, "pointsHelpButton", "stemGroupBox", 600, 30, 21, 21, "?", NoFocus},
        {Kind::Label, "stemimageFileLabel", "stemGroupBox", 120, 130, 61, 16, "Filename:", 0},
        {Kind::Line, "stemImageLineEdit", "stemGroupBox", 190, 125, 251, 26, "", ReadOnly},
        {Kind::Push, "stemimageHelpButton", "stemGroupBox", 30, 130, 21, 21, "?", NoFocus},
        {Kind::Label, "imageLabel", "stemGroupBox", 60, 130, 51, 16, "Image:", Bold},
        {Kind::Label, "stemimageWidthLabel", "stemGroupBox", 205, 160, 41, 16, "Width:", 0},
        {Kind::Label, "stemimageHeightLabel", "stemGroupBox", 315, 160, 51, 16, "Height:", 0},
        {Kind::Line, "stemImageWidthLineEdit", "stemGroupBox", 255, 160, 41, 22, "", ValueEdit},
        {Kind::Line, "stemImageHeightLineEdit", "stemGroupBox", 365, 160, 41, 22, "", ValueEdit},
        {Kind::Push, "browseStemImageButton", "stemGroupBox", 445, 125, 113, 32, "Browse...", 0},
    };
    return rows;
}

// The table is created on the first call and the same object is returned afterwards, so buildForm
// and translateForm work from identical rows. The other form functions below do the same. The
// buttons of both boxes use the same places, 10, 60, 110, 160 and 210 from the left, whatever
// order their rows have.
const Form& pickerForm()
{
    static const Form form{
        "QuestionPickerWidget", "Question Editor: Select Question", 640, 450, false,
        {
            {Kind::Tree, "questionGroupTree", "", 80, 50, 471, 281, "Question Groups", 0},
            {Kind::Label, "questionGroupsLabel", "", 80, 20, 351, 16, "Question Groups For Chapter:", 0},
            {Kind::Group, "questionGroupBox", "", 30, 350, 281, 80, "Question Group", 0},
            {Kind::Push, "editQuestionGroupButton", "questionGroupBox", 210, 40, 61, 32, "Edit ", NoFocus},
            {Kind::Push, "moveQuestionGroupDownButton", "questionGroupBox", 160, 40, 51, 32, "v", NoFocus},
            {Kind::Push, "moveQuestionGroupUpButton", "questionGroupBox", 110, 40, 51, 32, "^", NoFocus},
            {Kind::Push, "deleteQuestionGroupButton", "questionGroupBox", 60, 40, 51, 32, "-", NoFocus},
            {Kind::Push, "addQuestionGroupButton", "questionGroupBox", 10, 40, 51, 32, "+", NoFocus},
            {Kind::Group, "questionBox", "", 330, 350, 281, 80, "Question", 0},
            {Kind::Push, "editQuestionButton", "questionBox", 210, 40, 61, 32, "Edit ", NoFocus},
            {Kind::Push, "addQuestionButton", "questionBox", 10, 40, 51, 32, "+", NoFocus},
            {Kind::Push, "deleteQuestionButton", "questionBox", 60, 40, 51, 32, "-", NoFocus},
            {Kind::Push, "moveQuestionDownButton", "questionBox", 160, 40, 51, 32, "v", NoFocus},
            {Kind::Push, "moveQuestionUpButton", "questionBox", 110, 40, 51, 32, "^", NoFocus},
        }};
    return form;
}

// The boxes fill the 700 pixels from top to bottom: stem 10 to 206, choices 210 to 436, answer
// boxes 445 to 526, feedback 535 to 661, back button 665 to 697. Making one taller means moving
// those below it. stemGroupBox closes the first list so that it stands before the shared stem
// rows.
const Form& multipleChoiceForm()
{
    // The true is focusBoxes: text boxes give up the focus on Tab, which the tab order set in
    // setupUi depends on. The texts in the choice boxes and the single A in correctComboBox are
    // samples that loading a question replaces.
    static const Form form{
        "QuestionMultipleChoiceWidget", "Edit Multiple Choice Question", 704, 700, true,
        joined({
            {
                {Kind::Group, "mcGroupBox", "", 30, 210, 651, 226, "Choices", 0},
                {Kind::Label, "choiceFeedbackTextLabel", "mcGroupBox", 340, 55, 171, 16, "Specific Feedback:", 0},
                {Kind::Line, "choiceImageLineEdit", "mcGroupBox", 190, 155, 211, 22, "", ReadOnly},
                {Kind::Plain, "choiceTextPlainTextEdit", "mcGroupBox", 30, 75, 271, 71,
                 "This is the question option answer text area. It can be pretty long", TextBox},
                {Kind::Push, "browseChoiceImageButton", "mcGroupBox", 295, 180, 113, 32, "Browse...", 0},
                {Kind::Label, "choiceTextLabel", "mcGroupBox", 30, 51, 41, 16, "Text:", 0},
                {Kind::Plain, "choiceFeedbackTextEdit", "mcGroupBox", 340, 75, 271, 71,
                 "This is the feedback text area for this option. It can be pretty long", TextBox},
                {Kind::Push, "choiceimageHelpButton", "mcGroupBox", 30, 155, 21, 21, "?", NoFocus},
                {Kind::Label, "choiceimageFileLabel", "mcGroupBox", 120, 155, 71, 16, "Filename:", 0},
                {Kind::Line, "choiceImageHeightLineEdit", "mcGroupBox", 570, 155, 41, 22, "", ValueEdit},
                {Kind::Label, "choiceimageLabel", "mcGroupBox", 60, 155, 51, 16, "Image:", Bold},
                {Kind::Push, "choiceFeedbackTextHelpButton", "mcGroupBox", 590, 45, 21, 21, "?", NoFocus},
                {Kind::Push, "choiceTextHelpButton", "mcGroupBox", 65, 50, 21, 21, "?", NoFocus},
                {Kind::Line, "choiceImageWidthLineEdit", "mcGroupBox", 470, 155, 41, 22, "", ValueEdit},
                {Kind::Label, "choiceimageWidthLabel", "mcGroupBox", 420, 155, 41, 16, "Width:", 0},
                {Kind::Label, "choiceimageHeightLabel", "mcGroupBox", 520, 155, 51, 16, "Height:", 0},
                {Kind::Combo, "choiceCombo", "mcGroupBox", 220, 20, 201, 26, "", 0},
                {Kind::Check, "isCorrectCheckbox", "mcGroupBox", 450, 25, 101, 20, "Is Correct?", 0},
                {Kind::Check, "alphabetizeCheckbox", "mcGroupBox", 110, 25, 96, 20, "Alphabetize", 0},
                {Kind::Push, "backButton", "", 512, 665, 156, 32, "Back to Questions", 0},
                {Kind::Group, "stemGroupBox", "", 25, 10, 651, 196, "Stem", 0},
            },
            stemRows(),
            {
                {Kind::Group, "correctAnswerGroupBox", "", 30, 445, 311, 81, "Correct Answer", 0},
                {Kind::Push, "correctAnswerHelpButton", "correctAnswerGroupBox", 265, 40, 21, 21, "?", NoFocus},
                {Kind::Combo, "correctComboBox", "correctAnswerGroupBox", 105, 35, 151, 31, "A", 0},
                {Kind::Label, "matchModeChoiceLabel", "correctAnswerGroupBox", 15, 41, 86, 16, "Match mode:",
                 RightAligned},
                {Kind::Group, "userAnswerGroupBox", "", 350, 445, 331, 81, "User Answer", 0},
                {Kind::Line, "userAnswerDataholderLineEdit", "userAnswerGroupBox", 155, 30, 166, 22, "",
                 ValueEdit},
                {Kind::Push, "userAnswerHelpButton", "userAnswerGroupBox", 300, 55, 21, 21, "?", NoFocus},
                {Kind::Check, "showStemCheckbox", "userAnswerGroupBox", 15, 55, 91, 20, "Show Stem", 0},
                {Kind::Check, "userAnswerDataholderCheckbox", "userAnswerGroupBox", 15, 30, 131, 20,
                 "From Dataholder", 0},
                {Kind::Group, "groupBox", "", 30, 535, 651, 126, "Feedback", 0},
                {Kind::Plain, "correctFeedbackTextEdit", "groupBox", 70, 31, 536, 41, "", TextBox},
                {Kind::Plain, "incorrectFeedbackTextEdit", "groupBox", 70, 76, 536, 41, "", TextBox},
                {Kind::Label, "label", "groupBox", 15, 40, 51, 16, "Correct", 0},
                {Kind::Label, "label_2", "groupBox", 10, 85, 61, 16, "Incorrect", 0},
                {Kind::Push, "feedbackHelpButton", "groupBox", 615, 70, 21, 21, "?", NoFocus},
            },
        })};
    return form;
}

// The user answer box of the numerical and true/false forms.
Rows userAnswerRows(int height)
{
    // The box's height is all that varies: 86 on the numerical form, which has a units box
    // underneath, and 121 on the true/false form, where it matches the correct answer box beside
    // it.
    return {
        {Kind::Group, "userAnswerGroupBox", "", 350, 215, 331, height, "User Answer", 0},
        {Kind::Line, "userAnswerDataholderLineEdit", "userAnswerGroupBox", 155, 25, 166, 22, "", ValueEdit},
        {Kind::Push, "userAnswerHelpButton", "userAnswerGroupBox", 300, 50, 21, 21, "?", NoFocus},
        {Kind::Check, "showStemCheckbox", "userAnswerGroupBox", 15, 50, 91, 20, "Show Stem", 0},
        {Kind::Check, "userAnswerDataholderCheckbox", "userAnswerGroupBox", 15, 25, 131, 20,
         "From Dataholder", 0},
    };
}

// The feedback box of the numerical and true/false forms, top at y.
Rows feedbackRows(int y, int offset)
{
    // offset moves the contents down inside a box whose height stays 126. With the numerical
    // form's 5, the lower text box runs from 81 to 122; more than 9 would push it past the edge.
    // The help button is named feedbackHelpButton_2 here but feedbackHelpButton on the
    // multiple-choice and essay forms, so a lookup has to use the right name.
    return {
        {Kind::Group, "groupBox", "", 28, y, 651, 126, "Feedback", 0},
        {Kind::Plain, "correctFeedbackTextEdit", "groupBox", 70, 31 + offset, 536, 41, "", TextBox},
        {Kind::Plain, "incorrectFeedbackTextEdit", "groupBox", 70, 76 + offset, 536, 41, "", TextBox},
        {Kind::Label, "label", "groupBox", 15, 40 + offset, 51, 16, "Correct", 0},
        {Kind::Label, "label_2", "groupBox", 10, 85 + offset, 61, 16, "Incorrect", 0},
        {Kind::Push, "feedbackHelpButton_2", "groupBox", 615, 70 + offset, 21, 21, "?", NoFocus},
    };
}

// In modeCombo the position carries the meaning: loadNumericalPage and applyNumericalPage take
// entry 0 as ADD and entry 1 as MULTIPLY, whatever the translated words are. The two lines of its
// text must therefore keep their order.
const Form& numericalForm()
{
    static const Form form{
        "QuestionNumericalWidget", "Edit Numerical Question", 710, 577, true,
        joined({
            {{Kind::Group, "stemGroupBox", "", 30, 10, 651, 196, "Stem", 0}},
            stemRows(),
            {{Kind::Push, "backButton", "", 510, 541, 156, 32, "Back to Questions", 0}},
            feedbackRows(406, 5),
            {
                {Kind::Group, "correctAnswerGroupBox", "", 30, 215, 311, 186, "Correct Answer", 0},
                {Kind::Line, "valueDataholderLineEdit", "correctAnswerGroupBox", 150, 30, 141, 22, "", ValueEdit},
                {Kind::Label, "modeLabel_2", "correctAnswerGroupBox", 60, 90, 81, 16, "Range Mode:", 0},
                {Kind::Label, "rangeLabel_2", "correctAnswerGroupBox", 100, 65, 41, 16, "Range:", 0},
                {Kind::Line, "rangeLineEdit", "correctAnswerGroupBox", 150, 60, 141, 22, "", ValueEdit},
                {Kind::Combo, "modeCombo", "correctAnswerGroupBox", 145, 85, 121, 26, "ADD\nMULTIPLY", 0},
                {Kind::Label, "modelIdLabel", "correctAnswerGroupBox", 60, 130, 81, 16, "Model ID:",
                 RightAligned},
                {Kind::Line, "modelLineEdit", "correctAnswerGroupBox", 150, 125, 141, 22, "", ValueEdit},
                {Kind::Check, "useStatCheckBox", "correctAnswerGroupBox", 60, 155, 87, 20, "Use Stat", 0},
                {Kind::Push, "configureStatButton", "correctAnswerGroupBox", 145, 150, 151, 32,
                 "Configure Stat", 0},
                {Kind::Label, "rangeLabel_4", "correctAnswerGroupBox", 100, 35, 41, 16, "Value:", 0},
            },
            userAnswerRows(86),
            {
                {Kind::Group, "answerUnitsGroupBox", "", 350, 300, 331, 66, "Answer Units", 0},
                {Kind::Line, "unitsLineEdit", "answerUnitsGroupBox", 70, 30, 141, 22, "", ValueEdit},
                {Kind::Label, "unitsLabel", "answerUnitsGroupBox", 20, 35, 41, 16, "Units:", 0},
            },
        })};
    return form;
}

// valueDataholderCombo is read by position too: entry 0 stands for true and entry 1 for false.
// Both answer boxes run from 215 to 336, which leaves the feedback box free to start at 345.
const Form& trueFalseForm()
{
    static const Form form{
        "QuestionTrueFalseWidget", "Edit True/False Question", 710, 522, true,
        joined({
            {{Kind::Group, "stemGroupBox", "", 30, 10, 651, 196, "Stem", 0}},
            stemRows(),
            {{Kind::Push, "backButton", "", 510, 480, 156, 32, "Back to Questions", 0}},
            feedbackRows(345, 0),
            {
                {Kind::Group, "correctAnswerGroupBox", "", 30, 215, 311, 121, "Correct Answer", 0},
                {Kind::Combo, "valueDataholderCombo", "correctAnswerGroupBox", 150, 25, 146, 31, "True\nFalse", 0},
                {Kind::Label, "trueLabelLabel", "correctAnswerGroupBox", 30, 65, 111, 16, "True Label:",
                 RightAligned},
                {Kind::Line, "trueLabelLineEdit", "correctAnswerGroupBox", 150, 60, 141, 22, "", ValueEdit},
                {Kind::Label, "falseLabelLabel", "correctAnswerGroupBox", 30, 95, 111, 16, "False Label:",
                 RightAligned},
                {Kind::Line, "falseLabelLineEdit", "correctAnswerGroupBox", 150, 90, 141, 22, "", ValueEdit},
                {Kind::Label, "tfValueLabel", "correctAnswerGroupBox", 30, 35, 111, 16, "Value:", RightAligned},
            },
            userAnswerRows(121),
        })};
    return form;
}

// This form brings its own stem rows instead of stemRows(), since its image size fields stand
// beside the file name and its help buttons and line edits carry no focus flags. With focusBoxes
// off, the text boxes get the 12-point font but keep Qt's usual focus and Tab behaviour. The
// correct and incorrect feedback boxes at the end sit on the form itself; loadEssayPage hides
// them.
const Form& essayForm()
{
    static const Form form{
        "QuestionEssayWidget", "Edit Essay Question", 704, 648, false,
        {
            {Kind::Push, "saveQuestionButton", "", 540, 610, 131, 32, "Save Question", 0},
            {Kind::Push, "backButton", "", 430, 610, 113, 32, "Back", 0},
            {Kind::Group, "answerGroupBox", "", 30, 230, 651, 101, "Answer", 0},
            {Kind::Check, "userAnswerDataholderCheckbox", "answerGroupBox", 30, 30, 181, 20,
             "Answer from Dataholder:", 0},
            {Kind::Line, "userAnswerDataholderLineEdit", "answerGroupBox", 210, 30, 141, 22, "", 0},
            {Kind::Push, "answerDataholderHelpButton", "answerGroupBox", 360, 30, 21, 21, "?", 0},
            {Kind::Push, "hideStemHelpButton", "answerGroupBox", 130, 60, 20, 21, "?", 0},
            {Kind::Check, "showStemCheckbox", "answerGroupBox", 30, 60, 91, 20, "Show Stem", 0},
            {Kind::Group, "stemGroupBox", "", 30, 10, 651, 201, "Stem", 0},
            {Kind::Push, "stemTextHelpButton", "stemGroupBox", 80, 30, 21, 21, "?", 0},
            {Kind::Plain, "stemTextPlainTextEdit", "stemGroupBox", 30, 60, 591, 61, "", TextBox},
            {Kind::Label, "stemTextLabel", "stemGroupBox", 30, 30, 41, 16, "Text:", 0},
            {Kind::Label, "pointsLabel", "stemGroupBox", 470, 30, 51, 16, "Points:", 0},
            {Kind::Line, "pointsLineEdit", "stemGroupBox", 520, 30, 71, 22, "", 0},
            {Kind::Push, "pointsHelpButton", "stemGroupBox", 600, 30, 21, 21, "?", 0},
            {Kind::Label, "stemimageFileLabel", "stemGroupBox", 120, 130, 61, 16, "Filename:", 0},
            {Kind::Line, "stemImageLineEdit", "stemGroupBox", 190, 130, 211, 22, "", 0},
            {Kind::Push, "stemimageHelpButton", "stemGroupBox", 30, 130, 21, 21, "?", 0},
            {Kind::Label, "imageLabel", "stemGroupBox", 60, 130, 51, 16, "Image:", Bold},
            {Kind::Label, "stemimageWidthLabel", "stemGroupBox", 420, 130, 41, 16, "Width:", 0},
            {Kind::Label, "stemimageHeightLabel", "stemGroupBox", 530, 130, 51, 16, "Height:", 0},
            {Kind::Line, "stemImageWidthLineEdit", "stemGroupBox", 470, 130, 41, 22, "", 0},
            {Kind::Line, "stemImageHeightLineEdit", "stemGroupBox", 580, 130, 41, 22, "", 0},
            {Kind::Push, "browseStemImageButton", "stemGroupBox", 290, 160, 113, 32, "Browse...", 0},
            {Kind::Group, "predictionFeedbackGroupBox", "", 30, 510, 651, 91, "Prediction Feedback (Optional):", 0},
            {Kind::Plain, "feedbackTextEdit", "predictionFeedbackGroupBox", 30, 40, 571, 31, "Foobar",
             TextBox | Disabled},
            {Kind::Push, "feedbackHelpButton", "predictionFeedbackGroupBox", 610, 40, 21, 21, "?", 0},
            {Kind::Group, "groupBox", "", 30, 340, 651, 171, "Rubric", 0},
            {Kind::Combo, "categoryCombo", "groupBox", 90, 30, 211, 31, "", 0},
            {Kind::Label, "categoryLabel", "groupBox", 20, 30, 71, 31, "Category:", 0},
            {Kind::Plain, "categoryDescriptionPlainTextEdit", "groupBox", 20, 100, 601, 51, "Foo Bar", 0},
            {Kind::Push, "labelHelpButton", "groupBox", 310, 40, 21, 21, "?", 0},
            {Kind::Line, "categoryPointsLineEdit", "groupBox", 420, 40, 71, 22, "", 0},
            {Kind::Label, "rubricPointsLabel", "groupBox", 370, 40, 61, 16, "Points:", 0},
            {Kind::Push, "rubricPointsHelpButton", "groupBox", 500, 40, 21, 21, "?", 0},
            {Kind::Label, "descriptionLabel", "groupBox", 20, 65, 91, 31, "Description:", 0},
            {Kind::Push, "descriptionHelpButton", "groupBox", 100, 70, 21, 21, "?", 0},
            {Kind::Plain, "correctFeedbackTextEdit", "", 30, 610, 104, 31, "", TextBox},
            {Kind::Plain, "incorrectFeedbackTextEdit", "", 150, 610, 104, 31, "", TextBox},
        }};
    return form;
}

// The editor is a rich text widget, but onNumConfigureStatButton fills and reads it as plain text,
// so XML tags appear as typed instead of being taken as formatting. The captions of the OK and
// Cancel buttons come from Qt and not from the table.
const Form& statXmlForm()
{
    static const Form form{"CorrectAnswerStatXmlDialog", "Correct Answer Stat", 402, 373, false,
                           {
                               {Kind::Buttons, "buttonBox", "", 30, 330, 341, 32, "", 0},
                               {Kind::Rich, "textEdit", "", 15, 40, 371, 276, "", 0},
                               {Kind::Label, "label", "", 20, 15, 186, 16, "Correct Answer Stat XML:", 0},
                           }};
    return form;
}

// Creates one widget, names and places it, then applies the row's flags. The parent owns the
// result, so callers need not keep or delete the pointer. The text is left to setRowText, so that
// a retranslation can go through the same rows without building anything.
QWidget* makeWidget(const Row& row, const Form& form, QWidget* parent)
{
    QWidget* widget = nullptr;
    switch (row.kind) {
    case Kind::Label: widget = new QLabel(parent); break;
    case Kind::Line: widget = new QLineEdit(parent); break;
    case Kind::Plain: widget = new QPlainTextEdit(parent); break;
    case Kind::Rich: widget = new QTextEdit(parent); break;
    case Kind::Push: widget = new QPushButton(parent); break;
    case Kind::Check: widget = new QCheckBox(parent); break;
    case Kind::Combo: widget = new QComboBox(parent); break;
    case Kind::Group: widget = new QGroupBox(parent); break;
    case Kind::Tree: widget = new QTreeWidget(parent); break;
    // The two standard buttons are chosen here because a row has no field to name them.
    case Kind::Buttons: {
        auto* box = new QDialogButtonBox(parent);
        box->setOrientation(Qt::Horizontal);
        box->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
        widget = box;
        break;
    }
    }
    widget->setObjectName(row.name);
    widget->setGeometry(row.x, row.y, row.width, row.height);
    if (row.flags & NoFocus)
        widget->setFocusPolicy(Qt::NoFocus);
    if (row.flags & Hidden)
        widget->hide();
    if (row.flags & Disabled)
        widget->setEnabled(false);
    if (row.flags & ReadOnly)
        static_cast<QLineEdit*>(widget)->setReadOnly(true);
    if (row.flags & Bold) {
        // Changed on a copy and set back, since a widget hands out its font as read-only. Family
        // and size stay as they were.
        QFont font = widget->font();
        font.setBold(true);
        widget->setFont(font);
    }
    if (row.flags & RightAligned)
        static_cast<QLabel*>(widget)->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    if (row.flags & TextBox) {
        auto* box = static_cast<QPlainTextEdit*>(widget);
        QFont font = box->font();
        font.setPointSize(12);
        box->setFont(font);
        // QPlainTextEdit wraps lines at its own width by default, so text stays readable without
        // the horizontal bar.
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (form.focusBoxes) {
            box->setFocusPolicy(Qt::WheelFocus);
            box->setTabChangesFocus(true);
        }
    }
    if ((row.flags & ValueEdit) && form.focusBoxes)
        widget->setFocusPolicy(Qt::WheelFocus);
    // The single column matches setRowText, which puts the header text in column 0.
    if (row.kind == Kind::Tree) {
        auto* tree = static_cast<QTreeWidget*>(widget);
        tree->setColumnCount(1);
        tree->setAlternatingRowColors(true);
    }
    return widget;
}

// Puts the text where the row's kind shows it. The casts depend on makeWidget having made the
// widget from the same row. A plain text edit has its whole content replaced, by its sample or by
// nothing, so a page has to be filled after retranslateUi and not before it.
void setRowText(QWidget* widget, const Row& row, const QString& text)
{
    switch (row.kind) {
    case Kind::Label: static_cast<QLabel*>(widget)->setText(text); break;
    case Kind::Push: static_cast<QPushButton*>(widget)->setText(text); break;
    case Kind::Check: static_cast<QCheckBox*>(widget)->setText(text); break;
    case Kind::Group: static_cast<QGroupBox*>(widget)->setTitle(text); break;
    case Kind::Plain: static_cast<QPlainTextEdit*>(widget)->setPlainText(text); break;
    case Kind::Tree: static_cast<QTreeWidget*>(widget)->headerItem()->setText(0, text); break;
    case Kind::Combo: {
        auto* combo = static_cast<QComboBox*>(widget);
        // Splitting an empty string would give one empty item. The check lets lists such as
        // choiceCombo and categoryCombo start with no entries.
        const QStringList items = text.isEmpty() ? QStringList() : text.split('\n');
        // Entries that exist are renamed in place and the rest are appended. The first call for
        // ADD and MULTIPLY adds two items; a second call changes just their words, so the selected
        // position and the item data survive.
        for (int i = 0; i < items.size(); ++i) {
            if (i < combo->count())
                combo->setItemText(i, items[i]);
            else
                combo->addItem(items[i]);
        }
        break;
    }
    // Rows of these kinds carry no text: the edits start empty, and the button box labels itself.
    case Kind::Line:
    case Kind::Rich:
    case Kind::Buttons: break;
    }
}

// Looks the text up under the form's class name and returns it unchanged if there is no
// translation. The items of a combo box go through as one string, so a translation of True and
// False needs both words on separate lines in the same order.
QString translated(const Form& form, const char* text)
{
    return QCoreApplication::translate(form.className, text);
}

// Goes through the same rows as buildForm and finds the widgets at any depth below the host. A row
// whose widget no longer exists is skipped.
void translateForm(QWidget* host, const Form& form)
{
    host->setWindowTitle(translated(form, form.title));
    for (const Row& row : form.rows) {
        if (QWidget* widget = host->findChild<QWidget*>(row.name))
            setRowText(widget, row, translated(form, row.text));
    }
}

// Builds the rows in order (a parent row stands before its children).
void buildForm(QWidget* host, const Form& form)
{
    // A name the caller has already given the host is kept.
    if (host->objectName().isEmpty())
        host->setObjectName(form.className);
    host->resize(form.width, form.height);
    for (const Row& row : form.rows) {
        QWidget* parent = host;
        // Parents are looked up among the widgets built so far. A child listed before its box
        // would not find it and would land on the host, at a position meant for the inside of the
        // box.
        if (row.parent[0] != '\0')
            parent = host->findChild<QWidget*>(row.parent);
        makeWidget(row, form, parent ? parent : host);
    }
}

// Finds a widget by class and object name, or gives null if either does not match. The functions
// below use the result without a check, so a row that is renamed must be renamed in their calls
// too.
template <typename T>
T* child(QWidget* host, const char* name)
{
    return host->findChild<T*>(name);
}

} // namespace

// Call this once for a host: a second call would add another set of widgets with the same names.
// The texts come last because retranslateUi looks for widgets that must exist by then. The other
// setupUi functions follow the same order.
void QuestionPickerWidget::setupUi(QWidget* host)
{
    buildForm(host, pickerForm());
    retranslateUi(host);
}

void QuestionPickerWidget::retranslateUi(QWidget* host)
{
    const Form& form = pickerForm();
    translateForm(host, form);
    // Samples for the designer's view; a load clears them.
    auto* tree = child<QTreeWidget>(host, "questionGroupTree");
    // Emptying the tree first keeps repeated calls from piling up samples. Real groups go as well,
    // so the tree has to be filled again after a retranslation.
    tree->clear();
    // An item joins the tree or the parent item it is constructed with, which then owns it, so
    // nothing here has to be deleted. The question item ends up one level below its group.
    auto* first = new QTreeWidgetItem(tree, {translated(form, "s3_review")});
    new QTreeWidgetItem(first, {translated(form, "1: Question one stem text truncated to fit")});
    auto* second = new QTreeWidgetItem(tree, {translated(form, "s4_review")});
    new QTreeWidgetItem(second, {translated(form, "33: Question 33 stem text truncated to fit")});
}

// Adds a tab order to the common steps, because the order of the rows does not match the order in
// which the fields are filled in.
void QuestionMultipleChoiceWidget::setupUi(QWidget* host)
{
    buildForm(host, multipleChoiceForm());
    child<QComboBox>(host, "correctComboBox")->setEditable(false);
    // The order runs from the stem to the choice, then to the user answer and the feedback. The
    // names must match rows of multipleChoiceForm, since a name that is not found gives a null
    // widget.
    const char* const tabOrder[] = {
        "pointsLineEdit", "stemTextPlainTextEdit", "stemImageWidthLineEdit", "stemImageHeightLineEdit",
        "choiceTextPlainTextEdit", "choiceFeedbackTextEdit", "choiceImageWidthLineEdit",
        "choiceImageHeightLineEdit", "userAnswerDataholderLineEdit", "correctFeedbackTextEdit",
        "incorrectFeedbackTextEdit", "stemimageHelpButton", "correctAnswerHelpButton"};
    // A call puts the second widget right after the first in the focus chain, so the pairs have to
    // be set from front to back. The 13 names make 12 calls.
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(child<QWidget>(host, tabOrder[i - 1]), child<QWidget>(host, tabOrder[i]));
    retranslateUi(host);
}

void QuestionMultipleChoiceWidget::retranslateUi(QWidget* host)
{
    translateForm(host, multipleChoiceForm());
}

void QuestionNumericalWidget::setupUi(QWidget* host)
{
    buildForm(host, numericalForm());
    retranslateUi(host);
}

void QuestionNumericalWidget::retranslateUi(QWidget* host)
{
    translateForm(host, numericalForm());
}

void QuestionTrueFalseWidget::setupUi(QWidget* host)
{
    buildForm(host, trueFalseForm());
    // The answer is read by position, and typed text would have no position of its own.
    child<QComboBox>(host, "valueDataholderCombo")->setEditable(false);
    retranslateUi(host);
}

void QuestionTrueFalseWidget::retranslateUi(QWidget* host)
{
    translateForm(host, trueFalseForm());
}

void QuestionEssayWidget::setupUi(QWidget* host)
{
    buildForm(host, essayForm());
    retranslateUi(host);
}

void QuestionEssayWidget::retranslateUi(QWidget* host)
{
    translateForm(host, essayForm());
}

// On a QDialog the two buttons end exec() with Accepted or Rejected, which
// onNumConfigureStatButton uses to decide whether to read the text. A host of another class gets
// the same widgets, but its buttons are left unconnected.
void CorrectAnswerStatXmlDialog::setupUi(QWidget* host)
{
    buildForm(host, statXmlForm());
    if (auto* dialog = qobject_cast<QDialog*>(host)) {
        auto* buttons = child<QDialogButtonBox>(host, "buttonBox");
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }
    retranslateUi(host);
}

void CorrectAnswerStatXmlDialog::retranslateUi(QWidget* host)
{
    translateForm(host, statXmlForm());
}

namespace {

// Both the host's default object name and the translation context. A different value would cut the
// dialog's texts off from their translations.
const char* const kGroupDialog = "QuestionGroupDialog";

// A container at a fixed place holding its widgets in one box layout.
QBoxLayout* container(QWidget* host, const char* name, const char* layoutName, QRect geometry,
                      bool vertical)
{
    // The widget belongs to the host and the layout to the widget. The caller gets the layout
    // alone; added() reaches the widget through its parentWidget(). Zero margins let the contents
    // use the full geometry.
    auto* widget = new QWidget(host);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    // The casts give both branches one type, which the conditional operator needs.
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(widget))
                                  : static_cast<QBoxLayout*>(new QHBoxLayout(widget));
    layout->setObjectName(layoutName);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Creates a widget on the layout's container and appends it, so the order of the calls is the
// order along the layout. The container owns the widget; the pointer is returned for further
// settings.
template <typename T>
T* added(QBoxLayout* layout, const char* name)
{
    auto* widget = new T(layout->parentWidget());
    widget->setObjectName(name);
    layout->addWidget(widget);
    return widget;
}

} // namespace

// Builds five containers from top to bottom: group ID, submit type, submit text, prediction
// feedback and buttons. No captions are set on the way, since retranslateUi supplies them at the
// end by looking the widgets up by name.
void QuestionGroupDialog::setupUi(QWidget* host)
{
    if (host->objectName().isEmpty())
        host->setObjectName(kGroupDialog);
    host->resize(372, 336);
    host->setWindowModality(Qt::WindowModal);
    if (auto* dialog = qobject_cast<QDialog*>(host))
        dialog->setModal(true);

    QBoxLayout* id = container(host, "widget", "horizontalLayout", {35, 20, 214, 24}, false);
    added<QLabel>(id, "idLabel")->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    added<QLineEdit>(id, "idLineEdit");

    QBoxLayout* type = container(host, "widget1", "horizontalLayout_2", {35, 55, 251, 26}, false);
    added<QLabel>(type, "submitTypeLabel")->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    auto* combo = added<QComboBox>(type, "submitTypeCombo");
    // Empty items hold the places, because setItemText in retranslateUi changes existing entries
    // and adds none. The 5 has to match the length of types there.
    for (int i = 0; i < 5; ++i)
        combo->addItem(QString());

    QBoxLayout* text = container(host, "widget2", "horizontalLayout_3", {36, 90, 304, 24}, false);
    added<QLabel>(text, "submitTextLabel")->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    added<QLineEdit>(text, "submitTextLineEdit");
    added<QLabel>(text, "optionalLabel");

    QBoxLayout* feedback = container(host, "widget3", "verticalLayout", {35, 135, 306, 136}, true);
    added<QLabel>(feedback, "predictionFeedbackLabel");
    added<QPlainTextEdit>(feedback, "predictionFeedbackPlainTextEdit");

    QBoxLayout* buttons = container(host, "widget4", "horizontalLayout_4", {180, 285, 164, 32}, false);
    // With autoDefault off, a button does not become the default by getting the focus. Enter in a
    // line edit therefore goes to OK, which is marked as the default below.
    added<QPushButton>(buttons, "cancelButton")->setAutoDefault(false);
    auto* ok = added<QPushButton>(buttons, "okButton");
    ok->setAutoDefault(false);
    ok->setDefault(true);

    retranslateUi(host);
}

// Sets the captions one by one, as there are no rows for translateForm to follow. It needs the
// widgets and the five empty list entries that setupUi makes.
void QuestionGroupDialog::retranslateUi(QWidget* host)
{
    auto tr = [](const char* text) { return QCoreApplication::translate(kGroupDialog, text); };
    host->setWindowTitle(tr("Question Group Editor"));
    child<QLabel>(host, "idLabel")->setText(tr("Group ID:"));
    child<QLabel>(host, "submitTypeLabel")->setText(tr("Submit Type:"));
    // The place in this list is the item's index in submitTypeCombo, so reordering the names
    // changes which index stands for which submit type.
    const char* const types[] = {"Check Answer", "Submit", "Submit All", "Record Prediction", "Test Yourself"};
    auto* combo = child<QComboBox>(host, "submitTypeCombo");
    for (int i = 0; i < 5; ++i)
        combo->setItemText(i, tr(types[i]));
    child<QLabel>(host, "submitTextLabel")->setText(tr("Submit Text:"));
    child<QLabel>(host, "optionalLabel")->setText(tr("(optional)"));
    child<QLabel>(host, "predictionFeedbackLabel")->setText(tr("Prediction Feedback:"));
    child<QPushButton>(host, "cancelButton")->setText(tr("Cancel"));
    child<QPushButton>(host, "okButton")->setText(tr("OK"));
}

} // namespace nuvelo
