// kelNoteView: a sticky note floating on a view: a plain-text box with its own
// background colour and a resize corner in its bottom-right corner, moved and
// resized with the mouse, edited after a double-click and read-only otherwise.
// Escape, Tab, Return, Enter and the loss of focus end the editing. It is
// also a data holder whose value is its text, so pages and actions can read
// and set it. Its view's widget tree owns it; the "Delete" menu item deletes
// it once control returns to the event loop.
//
// While read-only a background alpha of 0 lets the view show through; while
// edited the note is white with black text. The resize corner is the named
// image when the graphics tool has it, else a triangle of the corner colour.
//
// Main thread only.
#pragma once

#include "toolkit/data/keldataholder.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelviewable.h"

#include <QPoint>
#include <QTextEdit>

class kelView;

class kelNoteView : public QTextEdit, public kelViewable, public kelDataHolder
{
    Q_OBJECT
public:
    // The hit zone of the resize corner.
    static constexpr int kCornerZone = 16;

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

    // Takes the other note's looks and text, and the text's origin with it.
    void copyFrom(const kelNoteView& other);
    void beginEditing();
    void endEditing();
    bool isEditing() const { return !isReadOnly(); }
    void setBackgroundColor(const kelColor& c) { background_ = c; }
    const kelColor& getBackgroundColor() const { return background_; }
    void setTextColor(const kelColor& c) { textColor_ = c; }
    const kelColor& getCornerColor() const { return cornerColor_; }
    const kelString& getCornerImage() const { return cornerImage_; }
    int getCornerSize() const { return cornerSize_; }
    void setCornerColor(const kelColor& c) { cornerColor_ = c; }
    void setCornerSize(int size) { cornerSize_ = size; }
    // The corner draws the image instead of the triangle; the caller checks
    // that the graphics tool knows it.
    void setCornerImage(const kelString& name) { cornerImage_ = name; }
    // Whether a point of the widget lies on the resize corner.
    bool isOnResizeCorner(const kelPosition& p);

public Q_SLOTS:
    void onVerticalScroll(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawResizeCorner();

    kelColor background_{0.f, 0.f, 0.f, 1.f};
    kelColor textColor_{0.f, 0.f, 0.f, 1.f};
    kelColor cornerColor_{0.5f, 0.5f, 0.5f, 1.f};
    kelString cornerImage_;
    int cornerSize_ = 15;
    int zone_ = 0;
    QPoint pressGlobal_;
    kelRect pressRect_;
    bool dragging_ = false;
};
