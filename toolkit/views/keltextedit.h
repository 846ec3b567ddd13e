// kelTextEdit: the text-entry viewable of lab interfaces. One line or many;
// optionally numbers only, shown to a number of significant figures. It is a
// data holder registered under its ViewId in the empty group, so any action
// string reads its text as "$$_" ViewId "_$$" and setting the holder sets the
// text.
//
// Keys and focus changes are reported to a delegate (not owned; subclasses
// make themselves their own delegate). A single-line edit consumes Return and
// Enter, so typing never puts a line break into it; a numbers-only edit
// consumes every key that cannot make a number (Home and End included).
//
// While it has the keyboard focus the edit shows a steady mark, a frame in
// the palette's highlight colour over its border, so that the field taking
// the keys is seen without waiting for the caret to blink.
//
// The edit is a child widget, destroyed with its parent; destruction gives up
// its ViewId and data-holder entries. Main thread only.
#pragma once

#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelviewable.h"

#include <QTextEdit>

class kelTextEdit;
class QFocusEvent;
class QKeyEvent;
class QResizeEvent;

class kelTextEditDelegate
{
public:
    virtual ~kelTextEditDelegate() = default;
    virtual bool enterPressed(kelTextEdit* edit) = 0;
    virtual bool tabPressed(kelTextEdit* edit) = 0;
    virtual bool keyPressed(int key, kelTextEdit* edit) = 0;
    virtual bool focusLost(kelTextEdit* edit) = 0;
    virtual bool focusGained(kelTextEdit* edit) = 0;
};

class kelTextEdit : public QTextEdit, public kelViewable, public kelDataHolder
{
    Q_OBJECT
public:
    kelTextEdit(kelViewable* parent, const kelString& viewId, bool numbersOnly, bool multiLine);
    // Configures from the element; a null element configures nothing.
    kelTextEdit(kelViewable* parent, kelXMLElement* element);

    // The edit's own keys, then the viewable's (which it calls itself).
    void configureTextEdit(kelXMLElement* element);
    // The children configureTextEdit reads beyond those every viewable reads.
    static const kelStringVector& readKeys();

    void setMultiLine(bool multiLine);
    void setEditable(bool editable);
    void applyFont(const kelString& name);
    void setTransparentBackground();
    // Numbers-only edits show a non-empty text as a number to the
    // significant figures (an unreadable text as 0). Always true.
    bool setText(const kelString& text);
    kelString getText() const;

    static bool isNumericKey(int key);
    // True when the key is consumed before the editor sees it.
    bool handleKey(int key);

    bool isNumbersOnly() const { return numbersOnly_; }
    bool isMultiLine() const { return multiLine_; }
    int significantFigures() const { return sigFigs_; }
    Qt::Alignment textAlignment() const { return alignment_; }
    void setDelegate(kelTextEditDelegate* delegate) { delegate_ = delegate; }
    kelTextEditDelegate* getDelegate() const { return delegate_; }

    kelString getData() override { return getText(); }
    void setData(const kelString& text) override { setText(text); }

    using QTextEdit::raise;
    using QTextEdit::update;
    using QTextEdit::repaint;
    using kelViewable::setVisible;
    void setVisible(bool visible) override { QTextEdit::setVisible(visible); }
    void raise() override { QTextEdit::raise(); }
    void update() override { QTextEdit::update(); }
    void repaint() override { QTextEdit::repaint(); }
    bool getAccessibleText(kelString& text) override;
    // Text edits are left out when their parent saves its children.
    void saveOwnXML(kelXMLElement*, const kelString&) override {}
    kelString getTypeName() override { return "View"; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    kelTextEditDelegate* delegate_ = nullptr;

private:
    void applyAlignment();
    void showFocusMark(bool shown);
    void applySingleLineWidth();

    bool numbersOnly_ = false;
    bool multiLine_ = false;
    int sigFigs_ = 4;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    QWidget* focusMark_ = nullptr;
};
