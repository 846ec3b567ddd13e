// kelLabel: a small view showing one line of text or one image on its parent
// view; it sizes itself to its text, can stand vertically, can be dragged
// inside its parent, retitled by a double-click and deleted from its context
// menu. A locked label ignores the mouse. The label owns its image.
//
// This holds what views need of labels: text and image labels with their
// sizing, configuration, drawing, dragging and saving.
#pragma once

#include "toolkit/views/kelview.h"

#include <memory>

class QImage;

class kelLabel : public kelView
{
    Q_OBJECT
public:
    kelLabel(kelView* parent, kelGraphicsTool* tool, kelXMLElement* element);
    kelLabel(kelView* parent, kelGraphicsTool* tool, const kelString& text,
             const kelString& fontName, int sizeAnchor = 2);
    ~kelLabel() override;

    kelString getText() const { return text_; }
    void setText(const kelString& text, const kelString& fontName);
    // Takes the image over (null removes it).
    void setImage(QImage* image);
    const QImage* getImage() const { return image_.get(); }
    bool hasImage() const { return image_ != nullptr; }
    bool isLocked() const { return locked_; }
    void setLocked(bool locked) { locked_ = locked; }
    bool isVertical() const { return vertical_; }
    // Where the text sits: 1 left, 2 right, anything else centred.
    void setHorizontalAlignment(int align) { hAlign_ = align == 1 || align == 2 ? align : 0; }
    int getHorizontalAlignment() const { return hAlign_; }

    void configureWithXML(kelXMLElement* element) override;
    void saveOwnXML(kelXMLElement* element, const kelString& folder) override;
    kelString getTypeName() override { return "FlexLabel"; }
    void render() override;
    void contextMenuItemChosen(const kelString& text, kelViewable* source) override;

    void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseUp(const kelPosition&, bool, bool, kelView*) override {}
    void onMouseDoubleClick(const kelPosition& p, bool shift, bool control, kelView* view) override;

private:
    void init();
    kelPosition toParent(const kelPosition& p, bool& ok) const;

    kelString text_;
    kelPosition grabOffset_{0.f, 0.f};
    int sizeAnchor_ = 2;
    bool locked_ = false;
    bool vertical_ = false;
    std::unique_ptr<QImage> image_;
    int hAlign_ = 0;
    int vAlign_ = 0;
};
