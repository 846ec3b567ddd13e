// kelBackgroundRenderer: the first renderer of every view. It fills the view
// with a colour or a linear gradient (or leaves it transparent) and then draws
// its blocks (images and texts) in list order.
//
// The view's group owns it like every other renderer; the view keeps only a
// pointer to it. The renderer owns its gradient and its blocks. Images are not
// copied into blocks: each paint looks the image up by name in the graphics
// tool's store. The gradient is built once per resize, never per paint.
//
// Saved form: "BackgroundColor" (or "TransparentBackground"), then one element
// per block: "Image" for an image block and "Label" for a text block, the two
// names the reader takes; it also takes "Text" blocks written earlier.
//
// Main thread only.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelviewrenderer.h"

#include <memory>
#include <vector>

class kelGradient;
class kelTextImageInfo;
class kelXMLElement;

class kelBackgroundRenderer : public kelViewRenderer
{
public:
    explicit kelBackgroundRenderer(kelView* view);
    ~kelBackgroundRenderer() override;

    void loadFromXML(kelXMLElement* element);
    // The children of the view's element that loadFromXML reads.
    static const kelStringVector& readKeys();
    void render() override;
    // The image and text blocks alone, without the fill (a button fills
    // with its own state's colour first).
    void renderBlocks();

    // Appends an image block anchored at position (h: 0 centre, 1 left, 2
    // right; v: 0 centre, 3 top, 4 bottom).
    kelTextImageInfo* addImage(kelView* view, const kelString& imageName,
                               const kelPosition& position, int hAlign, int vAlign);
    // An empty font name uses the renderer's default font name.
    kelTextImageInfo* addText(kelView* view, const kelString& text, const kelPosition& position,
                              const kelColor& color, int hAlign, int vAlign,
                              const kelString& fontName);
    // Deletes every text block, and the image blocks too when alsoImages is set.
    void clearImages(bool alsoImages);
    void saveToXML(kelXMLElement* element) const;

    void setFillBackground(bool fill) { fill_ = fill; }
    bool getFillBackground() const { return fill_; }
    void setBackgroundColor(const kelColor& c) { backgroundColor_ = c; }
    const kelColor& getBackgroundColor() const { return backgroundColor_; }
    kelGradient* getGradient() const { return gradient_.get(); }
    // Replaces the gradient (null: the colour fills again), built at once
    // for the view's current size.
    void setGradient(std::unique_ptr<kelGradient> gradient);
    const std::vector<kelTextImageInfo*>& getBlocks() const { return blocks_; }
    // Draws a block (not necessarily one of this renderer's) with its anchor
    // at that view position: views that place blocks in their own
    // coordinates, such as a landscape's site pictures, draw them here.
    void drawBlockAt(const kelTextImageInfo& block, const kelPosition& at);

private:
    void drawBlock(const kelTextImageInfo& block);
    void deleteBlocks();

    kelColor backgroundColor_{0.9f, 0.9f, 0.9f, 1.f};
    std::unique_ptr<kelGradient> gradient_;
    bool fill_ = true;
    kelString defaultFontName_;
    std::vector<kelTextImageInfo*> blocks_;
};
