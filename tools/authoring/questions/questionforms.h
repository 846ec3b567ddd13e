// The seven fixed forms of the question editor: the picker page, the four
// question pages, the group dialog and the statistic XML dialog. The editor
// finds their widgets by object name (each question page carries its own
// copy of the common names: points, stem text and image, user answer,
// feedback, back), so the names, geometries and texts are fixed here.
//
// Each form builds its widgets on a host widget it is given (setupUi) and
// sets every visible text through the translator under its own class name
// (retranslateUi). The widgets belong to the host. Positions are absolute;
// only the group dialog uses box layouts. Main thread only.
#pragma once

class QWidget;

namespace nuvelo {

#define NUVELO_QUESTION_FORM(Name)                                                               \
    class Name                                                                                   \
    {                                                                                            \
    public:                                                                                      \
        void setupUi(QWidget* host);                                                             \
        void retranslateUi(QWidget* host);                                                       \
    };

NUVELO_QUESTION_FORM(QuestionPickerWidget)
NUVELO_QUESTION_FORM(QuestionMultipleChoiceWidget)
NUVELO_QUESTION_FORM(QuestionNumericalWidget)
NUVELO_QUESTION_FORM(QuestionTrueFalseWidget)
NUVELO_QUESTION_FORM(QuestionEssayWidget)
NUVELO_QUESTION_FORM(QuestionGroupDialog)
NUVELO_QUESTION_FORM(CorrectAnswerStatXmlDialog)

#undef NUVELO_QUESTION_FORM

} // namespace nuvelo
