// PromptWindow: a view that asks the user a question and takes the answer
// from the control the user clicks.
//
// Each answer control carries its answer in the Qt property "value" and
// invokes onResponse when clicked. "_USER_TEXT_" answers the text typed into
// the window (its multi-line box when the input panel has one, else its
// one-line field); "_NO_VALUE_" answers the empty text; any other value,
// the empty one included, is the answer as given. The answer goes into the
// process-wide last prompt response, the window closes and deletes itself
// on the next pass of the event loop, and promptResponseReceived is emitted
// for receivers that read the answer.
//
// Ownership: the window owns its input panel and answer controls (child
// widgets). Main (GUI) thread only.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/views/kelview.h"

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

namespace nuvelo {

class PromptWindow : public kelView
{
    Q_OBJECT
public:
    static constexpr const char* kUserText = "_USER_TEXT_";
    static constexpr const char* kNoValue = "_NO_VALUE_";

    PromptWindow(kelViewable* parent, kelGraphicsTool* tool);
    ~PromptWindow() override;

    // The input panel's text input: a one-line field, or a multi-line box
    // (which then takes precedence). Made on first request.
    QLineEdit* lineField();
    QPlainTextEdit* textBox();
    // An answer control labelled `label` whose click answers `value`.
    QAbstractButton* addAnswer(const kelString& label, const kelString& value);

    // The answer of the most recent prompt window.
    static const kelString& lastResponse();

    kelString getTypeName() override { return "PromptWindow"; }

Q_SIGNALS:
    void promptResponseReceived();

public Q_SLOTS:
    void onResponse();

private:
    QWidget* inputPanel_ = nullptr;
    QLineEdit* lineField_ = nullptr;
    QPlainTextEdit* textBox_ = nullptr;
    int answers_ = 0;
};

} // namespace nuvelo
