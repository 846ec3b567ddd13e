/*
 * Turns a click on an answer button into a stored text and a signal. addAnswer tags a button with
 * its value; onResponse reads the tag back through sender(), resolves the two marker values and
 * stores the result in a process-wide string, which stays readable after the window is gone.
 */
#include "app/ui/access/promptwindow.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace nuvelo {

namespace {

// Empty until the first answer, then overwritten by the next one, whichever window it comes from.
kelString& lastResponseText()
{
    static kelString response;
    return response;
}

} // namespace

PromptWindow::PromptWindow(kelViewable* parent, kelGraphicsTool* tool) : kelView(parent, tool)
{
    addType("PromptWindow");
    inputPanel_ = new QWidget(this);
    // The layout installs itself on the panel, from where lineField and textBox fetch it.
    new QVBoxLayout(inputPanel_);
}

PromptWindow::~PromptWindow() = default;

QLineEdit* PromptWindow::lineField()
{
    if (!lineField_) {
        lineField_ = new QLineEdit(inputPanel_);
        inputPanel_->layout()->addWidget(lineField_);
    }
    return lineField_;
}

QPlainTextEdit* PromptWindow::textBox()
{
    if (!textBox_) {
        textBox_ = new QPlainTextEdit(inputPanel_);
        inputPanel_->layout()->addWidget(textBox_);
    }
    return textBox_;
}

QAbstractButton* PromptWindow::addAnswer(const kelString& label, const kelString& value)
{
    auto* button = new QPushButton(label.toQString(), this);
    button->setProperty("value", value.toQString());
    // Buttons start at x = 10, 100, 190 and so on. The height is read now, so the window needs its
    // final size before answers are added.
    button->move(10 + 90 * answers_++, height() - 40);
    connect(button, &QPushButton::clicked, this, &PromptWindow::onResponse);
    return button;
}

const kelString& PromptWindow::lastResponse()
{
    return lastResponseText();
}

void PromptWindow::onResponse()
{
    QObject* control = sender();
    // Called directly rather than by a signal, there is no sender and the answer is empty.
    kelString response =
        control ? kelString(control->property("value").toString().toUtf8()) : kelString();
    if (response == kUserText) {
        if (textBox_)
            response = kelString(textBox_->toPlainText().toUtf8());
        else if (lineField_)
            response = kelString(lineField_->text().toUtf8());
        else
            response = kelString();
    } else if (response == kNoValue) {
        response = kelString();
    }
    lastResponseText() = response;
    QWidget::close();
    // Deferred, because the clicked button and this object are still in use while the signal is
    // delivered.
    deleteLater();
    emit promptResponseReceived();
}

} // namespace nuvelo
