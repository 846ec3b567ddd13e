#include "toolkit/views/kelnoteview.h"

#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QFontMetrics>
#include <QKeyEvent>

kelNoteView::kelNoteView(kelView* parent, kelXMLElement* element)
    : QTextEdit(parent), kelViewable(parent, this, parent ? parent->getGraphicsTool() : nullptr),
      kelDataHolder(kelString(), kelString(), false)
{
    if (!getGraphicsTool())
        kelViewable::setGraphicsTool(kelGraphicsTool::getDefaultTool());
    addType("NoteType");
    setFontName("label");
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QTextEdit::show();
    setMinimumSize(60, QFontMetrics(font()).height() + 15);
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
    if (const kelXMLElement* s = element->getChild("MinSize"))
        setMinimumSize(s->getChild("X") ? s->getChild("X")->getIntValue() : minimumWidth(),
                       s->getChild("Y") ? s->getChild("Y")->getIntValue() : minimumHeight());
    if (const kelXMLElement* s = element->getChild("MaxSize"))
        setMaximumSize(s->getChild("X") ? s->getChild("X")->getIntValue() : maximumWidth(),
                       s->getChild("Y") ? s->getChild("Y")->getIntValue() : maximumHeight());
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
    textColor_ = other.textColor_;
    setFontName(other.getFontName());
    setPlainText(other.toPlainText());
    setMinimumSize(other.minimumSize());
    setMaximumSize(other.maximumSize());
    setScreenRect(other.getScreenRect());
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
        p.setColor(QPalette::Text, textColor_.toQColor());
    } else {
        viewport()->setAutoFillBackground(false);
    }
    setPalette(p);
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    moveCursor(QTextCursor::End);
    moveCursor(QTextCursor::Left);
    viewport()->setCursor(Qt::ArrowCursor);
}

void kelNoteView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (isReadOnly())
        beginEditing();
    else
        QTextEdit::mouseDoubleClickEvent(event);
}

void kelNoteView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        endEditing();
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
