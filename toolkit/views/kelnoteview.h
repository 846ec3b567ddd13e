// kelNoteView: a sticky note floating on a view: a plain-text box with its own
// background colour, edited after a double-click and read-only otherwise. It
// is also a data holder whose value is its text, so pages and actions can read
// and set it. Its view's widget tree owns it.
//
// This holds what views need of notes: configuration, appearance, taking over
// another note's appearance, editing on and off, the data-holder value and
// saving.
#pragma once

#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelviewable.h"

#include <QTextEdit>

class kelView;

class kelNoteView : public QTextEdit, public kelViewable, public kelDataHolder
{
    Q_OBJECT
public:
    kelNoteView(kelView* parent, kelXMLElement* element);
    ~kelNoteView() override;

    using QTextEdit::raise;
    using QTextEdit::update;
    using QTextEdit::repaint;
    using kelViewable::setVisible;
    void setVisible(bool visible) override { QTextEdit::setVisible(visible); }
    void raise() override { QTextEdit::raise(); }
    void update() override { QTextEdit::update(); }
    void repaint() override { QTextEdit::repaint(); }

    void configureWithXML(kelXMLElement* element) override;
    bool getAccessibleText(kelString& text) override;
    void setFontName(const kelString& name) override;
    void saveOwnXML(kelXMLElement* element, const kelString& folder) override;
    kelString getTypeName() override { return "Note"; }
    void contextMenuItemChosen(const kelString& text, kelViewable* source) override;

    kelString getData() override;
    void setData(const kelString& text) override;

    void copyFrom(const kelNoteView& other);
    void beginEditing();
    void endEditing();
    void setBackgroundColor(const kelColor& c) { background_ = c; }
    const kelColor& getBackgroundColor() const { return background_; }
    void setTextColor(const kelColor& c) { textColor_ = c; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    kelColor background_{0.f, 0.f, 0.f, 1.f};
    kelColor textColor_{0.f, 0.f, 0.f, 1.f};
};
