/*
 * Shows a text note that switches between a read-only state, where it can be dragged or resized by
 * its lower right corner, and an editing state, where it acts as a text editor. A double click
 * enters editing through beginEditing; endEditing leaves it on Escape, Tab, Return or loss of
 * focus, and also sets the first look after construction and configuration. The read-only flag is
 * the state that the mouse and paint handlers consult. A drag runs from press through move to
 * release, based on the rectangle and pointer position stored at the press.
 */
#include "toolkit/views/kelnoteview.h"

#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include <algorithm>

kelNoteView::kelNoteView(kelView* parent, kelXMLElement* element)
    : QTextEdit(parent), kelViewable(parent, this, parent ? parent->getGraphicsTool() : nullptr),
      kelDataHolder(kelString(), kelString(), false)
{
    // Has to be settled before the font is set and measured below; measureText is called on the
    // tool without a check.
    if (!getGraphicsTool())
        kelViewable::setGraphicsTool(kelGraphicsTool::getDefaultTool());
    addType("NoteType");
    setFontName("label");
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &kelNoteView::onVerticalScroll);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QTextEdit::show();
    const int textHeight = int(getGraphicsTool()->measureText(0, "Happy", getFontName()).y);
    setMinimumSize(60, textHeight + 15);
    setMaximumSize(9999, 9999);
    setMouseTracking(true);
    addContextMenuItem("Delete", this);
    configureWithXML(element);
    endEditing();
}

kelNoteView::~kelNoteView() = default;

void kelNoteView::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    // The copies must be in the element before the two base configurations below receive it; the
    // caller's element keeps them.
    if (const kelXMLElement* id = element->getChild("Id")) {
        element->addChild(new kelXMLElement("DataHolderId", id->getText()));
        element->addChild(new kelXMLElement("ViewId", id->getText()));
    }
    kelViewable::configureWithXML(element);
    configureDataHolderXML(element);
    if (const kelXMLElement* c = element->getChild("BackgroundColor"))
        background_.loadFromXML(c);
    if (element->getChild("Text"))
        setPlainText(element->getChildText("Text").toQString());
    if (element->getChild("Font"))
        setFontName(element->getChildText("Font"));
    if (const kelXMLElement* corner = element->getChild("ResizeCorner")) {
        cornerImage_ = corner->getChildText("Image");
        if (!cornerImage_.isEmpty()) {
            // An image of 16 by 12 gives a corner of 16. One without a size is dropped by clearing
            // its name, which leads into the triangle case below.
            const kelPosition size = getGraphicsTool()->getImageSize(cornerImage_);
            if (size.x > 0.f && size.y > 0.f)
                cornerSize_ = int(std::max(size.x, size.y));
            else
                cornerImage_.clear();
        }
        // Without an image the triangle's size and colour are the note's
        // own children, not the corner's.
        if (cornerImage_.isEmpty()) {
            if (const kelXMLElement* size = element->getChild("Size"))
                cornerSize_ = size->getIntValue();
            if (const kelXMLElement* color = element->getChild("Color"))
                cornerColor_.loadFromXML(color);
        }
    }
    // An axis left out keeps its present limit: a MinSize with only X 100 changes the minimum
    // width and leaves the minimum height.
    if (const kelXMLElement* s = element->getChild("MinSize"))
        setMinimumSize(s->getChild("X") ? s->getChild("X")->getIntValue() : minimumWidth(),
                       s->getChild("Y") ? s->getChild("Y")->getIntValue() : minimumHeight());
    if (const kelXMLElement* s = element->getChild("MaxSize"))
        setMaximumSize(s->getChild("X") ? s->getChild("X")->getIntValue() : maximumWidth(),
                       s->getChild("Y") ? s->getChild("Y")->getIntValue() : maximumHeight());
    // Applies a new background or font colour to the palette, and ends any editing in progress.
    endEditing();
}

bool kelNoteView::getAccessibleText(kelString& text)
{
    text = kelString::fromQString(toPlainText());
    return !text.isEmpty();
}

void kelNoteView::setFontName(const kelString& name)
{
    kelFont f;
    if (!getGraphicsTool() || !getGraphicsTool()->getFont(name, f))
        return;
    kelViewable::setFontName(name);
    setFont(f.toQFont());
    textColor_ = f.color;
}

void kelNoteView::saveOwnXML(kelXMLElement* element, const kelString&)
{
    element->addChild(background_.saveToXML("BackgroundColor"));
    element->addChild(new kelXMLElement("Text", kelString::fromQString(toPlainText())));
    auto size = [](const char* tag, const QSize& s) {
        auto* e = new kelXMLElement(tag);
        e->addChild(new kelXMLElement("X", kelString::fromInt(s.width())));
        e->addChild(new kelXMLElement("Y", kelString::fromInt(s.height())));
        return e;
    };
    element->addChild(size("MinSize", minimumSize()));
    element->addChild(size("MaxSize", maximumSize()));
}

void kelNoteView::contextMenuItemChosen(const kelString& text, kelViewable* source)
{
    // Deletion waits for the event loop, because the base call below still uses this object, and
    // so may the mouse handler that ran the menu.
    if (text == "Delete")
        deleteLater();
    kelViewable::contextMenuItemChosen(text, source);
}

kelString kelNoteView::getData()
{
    return kelString::fromQString(toPlainText());
}

void kelNoteView::setData(const kelString& text)
{
    setPlainText(text.toQString());
}

void kelNoteView::copyFrom(const kelNoteView& other)
{
    background_ = other.background_;
    // Set before the font: setFontName replaces it with the font's own colour when the tool knows
    // the font, so the copied one remains only as the fallback.
    textColor_ = other.textColor_;
    setFontName(other.getFontName());
    setPlainText(other.toPlainText());
    // The copied text keeps the origin of whoever wrote it (a page may have
    // written the lab's default note).
    setOrigin(other.getOrigin());
    setScreenRect(other.getScreenRect());
    cornerColor_ = other.cornerColor_;
    cornerSize_ = other.cornerSize_;
    cornerImage_ = other.cornerImage_;
    setMinimumSize(other.minimumSize());
    setMaximumSize(other.maximumSize());
}

void kelNoteView::beginEditing()
{
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    viewport()->setAutoFillBackground(true);
    setReadOnly(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    moveCursor(QTextCursor::Start);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocus();
    QTextEdit::raise();
}

void kelNoteView::endEditing()
{
    QPalette p = palette();
    if (background_.alpha > 0.f) {
        viewport()->setAutoFillBackground(true);
        p.setColor(QPalette::Base, background_.toQColor());
        kelFont f;
        if (getGraphicsTool() && getGraphicsTool()->getFont(getFontName(), f))
            p.setColor(QPalette::Text, f.color.toQColor());
        else
            p.setColor(QPalette::Text, textColor_.toQColor());
    } else {
        viewport()->setAutoFillBackground(false);
    }
    setPalette(p);
    setReadOnly(true);
    // Qt's own menu stays off; mouseReleaseEvent opens the note's menu on the right button.
    setContextMenuPolicy(Qt::NoContextMenu);
    moveCursor(QTextCursor::End);
    moveCursor(QTextCursor::Left);
    viewport()->setCursor(Qt::ArrowCursor);
}

void kelNoteView::onVerticalScroll(int)
{
    // The corner is painted at a fixed place in the viewport while the text scrolls, so the whole
    // area is redrawn and not just the newly exposed strip.
    viewport()->repaint();
    QTextEdit::repaint();
}

bool kelNoteView::isOnResizeCorner(const kelPosition& p)
{
    const float w = float(width()), h = float(height());
    if (cornerImage_.isEmpty()) {
        const float s = float(cornerSize_);
        // Inside the triangle the distances to the right and bottom edges add up to less than s.
        // With s 20 in a note of 200 by 100, x 190 needs y greater than 90, while x 170 would need
        // y greater than 110, which is outside.
        return p.y > h - (s - std::max(0.f, w - p.x));
    }
    const kelPosition size = getGraphicsTool()->getImageSize(cornerImage_);
    return getGraphicsTool()->hitTestImage(p, cornerImage_,
                                           kelPosition(w - size.x / 2, h - size.y / 2));
}

void kelNoteView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint local = viewport()->mapTo(this, event->pos());
    // The zone is fixed while dragging, so a resize goes on when the pointer leaves the corner.
    if (!dragging_) {
        zone_ = isOnResizeCorner(kelPosition(float(local.x()), float(local.y()))) ? kCornerZone : 0;
    }
    if (!isReadOnly()) {
        QTextEdit::mouseMoveEvent(event);
        return;
    }
    if (!dragging_) {
        viewport()->setCursor(zone_ == kCornerZone ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
        return;
    }
    // Taken in global coordinates from the press, not from the last move: the note shifts under
    // the pointer, and limits applied at one step do not build up.
    const QPoint d = event->globalPos() - pressGlobal_;
    const float dx = float(d.x()), dy = float(d.y());
    if (zone_ == kCornerZone) {
        // A press width of 100 moved by -60 with a minimum of 60 gives 60; the upper left corner
        // stays put.
        const float w = std::min(std::max(pressRect_.max.x - pressRect_.min.x + dx,
                                          float(minimumWidth())),
                                 float(maximumWidth()));
        const float h = std::min(std::max(pressRect_.max.y - pressRect_.min.y + dy,
                                          float(minimumHeight())),
                                 float(maximumHeight()));
        setScreenRect(kelRect(pressRect_.min.x, pressRect_.min.x + w, pressRect_.min.y,
                              pressRect_.min.y + h, false));
    } else {
        setScreenRect(pressRect_.translatedBy(kelPosition(dx, dy)));
    }
}

void kelNoteView::mousePressEvent(QMouseEvent* event)
{
    pressGlobal_ = event->globalPos();
    pressRect_ = getScreenRect();
    dragging_ = true;
    QTextEdit::raise();
    // Other buttons start the drag state too but do not reach the editor, so a right press leaves
    // the text cursor alone.
    if (event->button() == Qt::LeftButton)
        QTextEdit::mousePressEvent(event);
}

void kelNoteView::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    if (event->button() == Qt::RightButton) {
        const QPoint local = viewport()->mapTo(this, event->pos());
        runContextMenu(getContextMenuItems(), kelPosition(float(local.x()), float(local.y())));
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
}

void kelNoteView::mouseDoubleClickEvent(QMouseEvent* event)
{
    dragging_ = false;
    if (isReadOnly())
        beginEditing();
    else
        QTextEdit::mouseDoubleClickEvent(event);
}

void kelNoteView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // These keys end editing with or without modifiers, so none of them inserts a line break or
    // tab; accepting the event keeps it from the parent.
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        endEditing();
        event->accept();
        return;
    default:
        QTextEdit::keyPressEvent(event);
    }
}

void kelNoteView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    endEditing();
}

void kelNoteView::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    // Painted after the text so that it lies on top, and left out while editing, when moves do not
    // resize.
    if (isReadOnly())
        drawResizeCorner();
}

void kelNoteView::drawResizeCorner()
{
    QPainter painter(viewport());
    const int h = viewport()->height();
    if (!cornerImage_.isEmpty()) {
        if (const QImage* image = getGraphicsTool()->getImage(cornerImage_)) {
            painter.drawImage(viewport()->width() - image->width(), h - image->height(), *image);
            return;
        }
    }
    int w = width();
    if (verticalScrollBar()->isVisible())
        w -= verticalScrollBar()->width();
    // The viewport starts inside the frame.
    const QPoint origin = viewport()->mapTo(this, QPoint(0, 0));
    // Moves the right edge from note coordinates to viewport coordinates, in which the painter
    // draws: a width of 200 and a frame of 1 give 199.
    w -= origin.x();
    const int s = cornerSize_;
    painter.setPen(Qt::NoPen);
    painter.setBrush(cornerColor_.toQColor());
    painter.drawPolygon(QPolygon({QPoint(w, h), QPoint(w, h - s), QPoint(w - s, h)}));
}
