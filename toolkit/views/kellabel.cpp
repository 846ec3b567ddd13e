/*
 * Builds a label from code or XML, sizes it around its text or image, draws it, and handles
 * dragging, retitling, deletion and saving. Both constructors run init first, then set the anchor
 * and lock before handing over to setText or configureWithXML, which compute the rectangle. That
 * rectangle is in parent coordinates, so the mouse handlers convert points through toParent before
 * comparing them with it. An image takes precedence over text when drawing.
 */
#include "toolkit/views/kellabel.h"

#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelviewservices.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>

kelLabel::kelLabel(kelView* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelView(parent, tool, false)
{
    init();
    sizeAnchor_ = 2;
    // Set before the XML is read, because a Locked element may override it.
    locked_ = false;
    configureWithXML(element);
}

kelLabel::kelLabel(kelView* parent, kelGraphicsTool* tool, const kelString& text,
                   const kelString& fontName, int sizeAnchor)
    : kelView(parent, tool, false)
{
    init();
    // The anchor must be in place before setText, which reads it to decide which edge stays put.
    sizeAnchor_ = sizeAnchor;
    locked_ = true;
    setText(text, fontName);
}

kelLabel::~kelLabel() = default;

void kelLabel::init()
{
    addType("kelLabel");
    addType("FlexLabel");
    setBorder(false);
    setTransparent(true);
    kelViewable::setVisible(true);
    addContextMenuItem("Delete", this);
}

// An empty font name keeps the current font. Empty text without an image hides the widget and
// leaves its rectangle as it was.
void kelLabel::setText(const kelString& text, const kelString& fontName)
{
    text_ = text;
    if (text_.isEmpty() && !image_) {
        QWidget::hide();
        return;
    }
    if (!fontName.isEmpty())
        setFontName(fontName);
    if (kelGraphicsTool* tool = getGraphicsTool()) {
        const kelPosition measured = tool->measureText(0, text_, getFontName());
        // The padding leaves room around the glyphs: text measuring 90 by 20 gives a label of 100
        // by 24, or 24 by 100 when vertical.
        float w = measured.x + 10, h = measured.y * 1.2f;
        if (vertical_)
            std::swap(w, h);
        const kelRect r = getScreenRect();
        const kelPosition c = r.getIntegerCenter();
        // Anchor 0 keeps the left edge, 1 the right edge, other values the centre. With an old
        // span of 100 to 200 and a new width of 60, the label starts at 100, 140 or 120.
        float left = c.x - w / 2;
        if (sizeAnchor_ == 0)
            left = r.min.x;
        else if (sizeAnchor_ == 1)
            left = r.max.x - w;
        const float top = c.y - h / 2;
        setScreenRect(kelRect(left, left + w, top, top + h, false));
    }
    kelViewable::setVisible(true);
    repaint();
}

// The image must be heap allocated and not belong to the graphics tool's store, since the label
// deletes it on replacement or destruction. The label takes the image's pixel size around its
// present centre; with null it stays visible only if it has text.
void kelLabel::setImage(QImage* image)
{
    image_.reset(image);
    if (image_) {
        const kelPosition c = getScreenRect().getCenter();
        const float w = float(image_->width()), h = float(image_->height());
        setScreenRect(kelRect(c.x - w / 2, c.x + w / 2, c.y - h / 2, c.y + h / 2, false));
        kelViewable::setVisible(true);
    } else {
        kelViewable::setVisible(!text_.isEmpty());
    }
}

void kelLabel::configureWithXML(kelXMLElement* element)
{
    kelView::configureWithXML(element);
    if (!element)
        return;
    text_ = element->getChildText("Text");
    // Read before setText, which swaps width and height for vertical labels.
    vertical_ = element->getChildText("Orientation").toLower().charAt(0) == 'v';
    setText(text_, getFontName());
    if (kelGraphicsTool* tool = getGraphicsTool()) {
        const kelString name = element->getChildText("Image");
        if (QImage* stored = name.isEmpty() ? nullptr : tool->getImage(name)) {
            // A copy is taken because the store keeps ownership of its image and deletes it in
            // clearImages.
            image_.reset(new QImage(*stored));
            float w = float(image_->width()), h = float(image_->height());
            if (vertical_)
                std::swap(w, h);
            const kelPosition c = getScreenRect().getIntegerCenter();
            setScreenRect(kelRect(c.x - w / 2, c.x + w / 2, c.y - h / 2, c.y + h / 2, false));
        }
    }
    const kelXMLElement* position = element->getChild("Position");
    // Centring comes after text and image have settled the size, since the corner follows from
    // both centre and size.
    centerOnPoint(position ? kelPosition(position) : getScreenRect().getIntegerCenter());
    const kelXMLElement* alignment = element->getChild("Alignment");
    // An Alignment element takes precedence over HAlign and VAlign. Only the first letter counts,
    // in either case; an unrecognised value leaves the current code alone.
    const kelString h = alignment ? alignment->getChildText("Horizontal") : element->getChildText("HAlign");
    const kelString v = alignment ? alignment->getChildText("Vertical") : element->getChildText("VAlign");
    if (h.toLower().charAt(0) == 'l')
        hAlign_ = 1;
    else if (h.toLower().charAt(0) == 'r')
        hAlign_ = 2;
    if (v.toLower().charAt(0) == 't')
        vAlign_ = 3;
    else if (v.toLower().charAt(0) == 'b')
        vAlign_ = 4;
    if (const kelXMLElement* t = element->getChild("Transparent"))
        setTransparent(t->getBoolValue());
    if (const kelXMLElement* l = element->getChild("Locked"))
        locked_ = l->getBoolValue();
    // Shows a label that setText hid for having no text, such as one holding only an image, which
    // is loaded after that call.
    kelViewable::setVisible(true);
}

void kelLabel::saveOwnXML(kelXMLElement* element, const kelString& folder)
{
    kelView::saveOwnXML(element, folder);
    element->addChild(new kelXMLElement("Text", text_));
    // The centre as centring places it (left + width / 2, halved in whole
    // units), so that a reloaded label stands where it stood: the rounded-up
    // centre of an odd size would move it one pixel at every save.
    const kelRect r = getScreenRect();
    // A label from 10 to 15 is 5 wide and saves 10 + 5 / 2 = 12, not the rounded-up 13.
    const int w = int(r.max.x - r.min.x), h = int(r.max.y - r.min.y);
    const kelPosition c(float(int(r.min.x) + w / 2), float(int(r.min.y) + h / 2));
    auto* p = new kelXMLElement("Position");
    p->addChild(new kelXMLElement("X", kelString::fromInt(int(c.x))));
    p->addChild(new kelXMLElement("Y", kelString::fromInt(int(c.y))));
    element->addChild(p);
    element->addChild(new kelXMLElement("Locked", kelString::fromBool(locked_)));
    if (image_) {
        // The picture goes beside the page under a fresh name, in the form
        // the notes archive reads back into the graphics tool.
        const kelString name = "im_" + kelString::uniqueTimeId();
        // The name is written even when the folder is empty; in that case no picture file is
        // saved.
        element->addChild(new kelXMLElement("Image", name));
        if (!folder.isEmpty())
            kelGraphicsTool::saveImagesToFolder(folder, "jpg", {{name, image_.get()}}, nullptr);
    }
}

void kelLabel::render()
{
    kelView::render();
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    const kelRect bounds = getBounds();
    if (image_) {
        tool->drawImageInRect(image_.get(), bounds);
        return;
    }
    if (text_.isEmpty())
        return;
    const kelPosition c = bounds.getIntegerCenter();
    // Edge-aligned text is inset by 2 pixels, so right alignment in bounds 100 wide draws at x 98.
    const float x = hAlign_ == 1 ? 2.f : hAlign_ == 2 ? bounds.max.x - 2 : c.x;
    const float y = vAlign_ == 3 ? 2.f : vAlign_ == 4 ? bounds.max.y - 2 : c.y;
    tool->setFont(getFontName());
    tool->drawText(text_, getFontName(), hAlign_, vAlign_, vertical_, nullptr, kelPosition(x, y));
}

// Without a parent widget, ok becomes false and the point comes back unconverted. Fractions are
// dropped before mapping.
kelPosition kelLabel::toParent(const kelPosition& p, bool& ok) const
{
    ok = parentWidget() != nullptr;
    if (!ok)
        return p;
    const QPoint q = QWidget::mapToParent(QPoint(int(p.x), int(p.y)));
    return kelPosition(float(q.x()), float(q.y()));
}

void kelLabel::onMouseDown(const kelPosition& p, bool, bool, kelView*)
{
    if (locked_)
        return;
    raise();
    Broadcaster::broadcastGlobal("MouseDownOnLabel", Broadcaster::kAllModels);
    bool ok = false;
    const kelPosition q = toParent(p, ok);
    // Remembers where the label was grabbed relative to its centre, so it doesn't jump to the
    // pointer. Grabbed at 110 with its centre at 100, it keeps an offset of 10; dragging to 130
    // puts the centre at 120.
    if (ok)
        grabOffset_ = q - getScreenRect().getCenter();
}

void kelLabel::onMouseDrag(const kelPosition& p, bool, bool, kelView*)
{
    if (locked_)
        return;
    bool ok = false;
    // Parent coordinates are needed because local ones shift as the label itself moves.
    const kelPosition q = toParent(p, ok);
    if (!ok)
        return;
    kelRect r = getScreenRect();
    r.centerOn(q - grabOffset_);
    if (kelViewable* parent = getParentViewable())
        r.moveInside(parent->getBounds());
    setScreenRect(r);
}

void kelLabel::onMouseDoubleClick(const kelPosition&, bool, bool, kelView*)
{
    if (locked_ || image_ || text_.isEmpty())
        return;
    auto& ask = kelViewServices::instance().askText;
    if (!ask)
        return;
    // An empty answer leaves the label unchanged, so the text can't be cleared here. The empty
    // font name passed on keeps the font.
    const kelString answer = ask("Set Label", "Enter label text:", text_, this);
    if (!answer.isEmpty())
        setText(answer, "");
}

void kelLabel::contextMenuItemChosen(const kelString& text, kelViewable* source)
{
    if (text == "Delete" && !locked_) {
        auto& ask = kelViewServices::instance().askYesNo;
        if (ask && ask("Delete object?", "Do you want to delete this object?", this)) {
            if (kelViewable* parent = getParentViewable())
                parent->removeChild(this);
            // Deletion is deferred because this handler is still running on the label and calls
            // the base class below.
            deleteLater();
        }
    }
    kelViewable::contextMenuItemChosen(text, source);
}
