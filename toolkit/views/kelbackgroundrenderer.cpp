/*
 * Paints a view's backdrop and keeps the list of image and text blocks drawn over it. loadFromXML,
 * addImage and addText fill blocks_; render fills the view's bounds and then walks that list
 * through renderBlocks, drawBlock and drawBlockAt, where images and texts part ways. A usable
 * gradient takes the place of the flat colour, and fill_ set to false leaves out both. The list
 * holds raw pointers that this class deletes, so a block pointer handed out by addImage, addText
 * or getBlocks dies with the next load, with a clearImages that removes the block, or with the
 * renderer.
 */
#include "toolkit/views/kelbackgroundrenderer.h"

#include "toolkit/views/kelgradient.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/keltextimageinfo.h"
#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace {
// Codes other than 1 and 2 are written as "center", so 0 and 5, which drawBlockAt both centres,
// end up as the same word.
const char* hAlignText(int code) { return code == 1 ? "left" : code == 2 ? "right" : "center"; }
// Same scheme for the vertical codes: 3 and 4 have their own words, while 0 and 6 both give
// "center".
const char* vAlignText(int code) { return code == 3 ? "top" : code == 4 ? "bottom" : "center"; }

kelXMLElement* textChild(const char* tag, const kelString& text)
{
    return new kelXMLElement(tag, text);
}
} // namespace

kelBackgroundRenderer::kelBackgroundRenderer(kelView* view) : kelViewRenderer(view) {}

kelBackgroundRenderer::~kelBackgroundRenderer()
{
    deleteBlocks();
}

void kelBackgroundRenderer::deleteBlocks()
{
    // The blocks are owned through raw pointers, so emptying the vector alone would leak them.
    // Clearing it afterwards matters as well, because loadFromXML goes on to refill the list and
    // must not find deleted blocks in it.
    for (kelTextImageInfo* block : blocks_)
        delete block;
    blocks_.clear();
}

const kelStringVector& kelBackgroundRenderer::readKeys()
{
    // These are the direct children that loadFromXML looks up, so a tag added there belongs here
    // too. R, G and B are absent because they sit below BackgroundColor.
    static const kelStringVector keys = {"BackgroundColor", "TransparentBackground", "Transparent",
                                         "BackgroundGradient", "Image", "Label", "Text"};
    return keys;
}

void kelBackgroundRenderer::loadFromXML(kelXMLElement* element)
{
    if (!element)
        return;
    const kelXMLElement* color = element->getChild("BackgroundColor");
    // TransparentBackground wins over Transparent by mere presence: when it is there and reads
    // false, Transparent is not consulted.
    const kelXMLElement* transparent = element->getChild("TransparentBackground");
    if (!transparent)
        transparent = element->getChild("Transparent");
    if (transparent && transparent->getBoolValue()) {
        fill_ = false;
    } else if (color) {
        // A missing channel reads as 0.
        backgroundColor_ = kelColor(float(color->getChild("R") ? color->getChild("R")->getFloatValue() : 0),
                                    float(color->getChild("G") ? color->getChild("G")->getFloatValue() : 0),
                                    float(color->getChild("B") ? color->getChild("B")->getFloatValue() : 0),
                                    1.f);
    }
    if (const kelXMLElement* g = element->getChild("BackgroundGradient"))
        setGradient(std::make_unique<kelGradient>(getView(), g));
    // Blocks are replaced, not merged, even when the element holds none. Images are added first
    // and texts after them, so after a load the texts paint over the images however the two were
    // mixed in the element.
    deleteBlocks();
    kelXMLElementVector images;
    element->getChildrenWithTags(images, "Image");
    for (kelXMLElement* child : images)
        blocks_.push_back(new kelTextImageInfo(getView(), child));
    // Text blocks: "Label", and "Text" blocks as earlier versions saved them.
    // A plain "Text" setting of the view (a label's text) has no children
    // and is no block.
    kelXMLElementVector labels;
    element->getChildren(labels, {"Label", "Text"});
    for (kelXMLElement* child : labels) {
        if (child->getName() == "Text" && child->childCount() == 0)
            continue;
        blocks_.push_back(new kelTextImageInfo(getView(), child));
    }
}

void kelBackgroundRenderer::setGradient(std::unique_ptr<kelGradient> gradient)
{
    gradient_ = std::move(gradient);
    if (gradient_)
        gradient_->updateForBounds();
}

void kelBackgroundRenderer::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    kelView* view = getView();
    if (!tool || !view)
        return;
    const kelRect bounds = view->getBounds();
    if (fill_) {
        // The inner pointer is tested too: a gradient object that has nothing to offer falls back
        // to the flat colour.
        if (gradient_ && gradient_->getGradient()) {
            if (tool->isPainting())
                tool->setBrush(QBrush(*gradient_->getGradient()));
        } else {
            tool->setColor(backgroundColor_);
        }
        tool->fillRect(bounds, 0.f);
    }
    // Blocks are drawn even when fill_ is false, so a transparent view still shows its pictures
    // and labels.
    renderBlocks();
}

void kelBackgroundRenderer::renderBlocks()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || !getView())
        return;
    tool->setFont(defaultFontName_);
    for (const kelTextImageInfo* block : blocks_)
        drawBlock(*block);
}

void kelBackgroundRenderer::drawBlock(const kelTextImageInfo& block)
{
    drawBlockAt(block, block.getPosition());
}

// Anchors the block at the given position instead of its stored one, which drawBlock passes in for
// the ordinary case. The tool and the view must both exist: renderBlocks checks this before its
// loop, and an outside caller has to make sure of it.
void kelBackgroundRenderer::drawBlockAt(const kelTextImageInfo& block, const kelPosition& at)
{
    kelGraphicsTool* tool = getGraphicsTool();
    kelView* view = getView();
    if (!block.isImage) {
        // The colour goes with the text: selecting the block's font would
        // otherwise bring back that font's own colour.
        tool->setColor(block.color);
        tool->drawText(block.content, block.fontName, block.hAlign, block.vAlign,
                       !block.horizontal, &block.color, at);
        return;
    }
    const QImage* image = tool->getImage(block.content);
    // A name without an image draws nothing, and the blocks after it still get their turn.
    if (!image)
        return;
    const kelRect bounds = view->getBounds();
    // An image that fills the view ignores anchor, alignment and tiling, since it is drawn into
    // the full bounds before they are looked at.
    if (block.fillsView) {
        tool->drawImageInRect(image, bounds);
        return;
    }
    QPainter* painter = tool->getPainter();
    if (!painter->isActive())
        return;
    const float x = at.x, y = at.y;
    const float w = float(image->width()), h = float(image->height());
    // Turns the anchor into the image's left edge. With x = 100 and an image 40 wide, code 0 or 5
    // gives 80, code 2 gives 60, and other codes, such as 1, give 100.
    const float left = (block.hAlign == 0 || block.hAlign == 5) ? x - w / 2
                       : block.hAlign == 2                     ? x - w
                                                               : x;
    // The same for the top edge: with y = 50 and a height of 20, code 0 or 6 gives 40, code 4
    // gives 30, and other codes give 50.
    const float top = (block.vAlign == 0 || block.vAlign == 6) ? y - h / 2
                      : block.vAlign == 4                      ? y - h
                                                               : y;
    // Without tiling the stop lies 1 past the start, and as the step is at least 1 the loop runs
    // once. With tiling the copies run from the anchored edge towards the right bound and none is
    // placed to its left: left 80, width 40 and right bound 200 give copies at 80, 120 and 160.
    const float rightStop = (block.tiling & kelTextImageInfo::kTileX) ? bounds.max.x : left + 1;
    const float bottomStop = (block.tiling & kelTextImageInfo::kTileY) ? bounds.max.y : top + 1;
    // An image without width or height would never advance the loops below, so they would not end.
    if (w < 1.f || h < 1.f)
        return;
    // The painter may still carry an opacity from earlier drawing; resetting it keeps that from
    // fading the image.
    painter->setOpacity(1.0);
    for (float cy = top; cy < bottomStop; cy += h)
        for (float cx = left; cx < rightStop; cx += w)
            painter->drawImage(QPointF(double(cx), double(cy)), *image);
}

// The new block goes to the end of the list and so is drawn over the earlier ones. The caller may
// adjust it through the returned pointer but must not delete it, as the renderer owns it.
kelTextImageInfo* kelBackgroundRenderer::addImage(kelView* view, const kelString& imageName,
                                                  const kelPosition& position, int hAlign,
                                                  int vAlign)
{
    auto* block = new kelTextImageInfo(view);
    block->isImage = true;
    block->content = imageName;
    block->hAlign = hAlign;
    block->vAlign = vAlign;
    block->setPosition(position);
    block->updatePosition();
    blocks_.push_back(block);
    return block;
}

kelTextImageInfo* kelBackgroundRenderer::addText(kelView* view, const kelString& text,
                                                 const kelPosition& position,
                                                 const kelColor& color, int hAlign, int vAlign,
                                                 const kelString& fontName)
{
    auto* block = new kelTextImageInfo(view);
    block->content = text;
    block->color = color;
    block->hAlign = hAlign;
    block->vAlign = vAlign;
    block->fontName = fontName.isEmpty() ? defaultFontName_ : fontName;
    block->setPosition(position);
    block->updatePosition();
    blocks_.push_back(block);
    return block;
}

void kelBackgroundRenderer::clearImages(bool alsoImages)
{
    // Kept images move to a new list in their old order. After the swap this local vector holds
    // the old pointers, some of them to deleted blocks; its destruction frees only the vector's
    // storage, so the kept blocks survive.
    std::vector<kelTextImageInfo*> kept;
    for (kelTextImageInfo* block : blocks_) {
        if (block->isImage && !alsoImages)
            kept.push_back(block);
        else
            delete block;
    }
    blocks_.swap(kept);
}

void kelBackgroundRenderer::saveToXML(kelXMLElement* element) const
{
    if (!element)
        return;
    // Either the colour or the transparent flag is written, which fits loadFromXML, where a true
    // flag makes it pass over the colour. Alpha is left out because loading sets it to 1.
    if (fill_) {
        auto* color = new kelXMLElement("BackgroundColor");
        color->addChild(new kelXMLElement("R", kelString::fromFloat(backgroundColor_.red)));
        color->addChild(new kelXMLElement("G", kelString::fromFloat(backgroundColor_.green)));
        color->addChild(new kelXMLElement("B", kelString::fromFloat(backgroundColor_.blue)));
        element->addChild(color);
    } else {
        element->addChild(new kelXMLElement("TransparentBackground", "true"));
    }
    for (const kelTextImageInfo* block : blocks_) {
        auto* b = new kelXMLElement(block->isImage ? "Image" : "Label");
        if (block->isImage) {
            b->addChild(textChild("ImageName", block->content));
            // Written only when set, so blocks without them keep their old form.
            if (block->tiling) {
                // Both bits together give "both", the X bit alone gives "x", and whatever else is
                // set gives "y".
                const int t = block->tiling;
                b->addChild(new kelXMLElement(
                    "Tile", t == (kelTextImageInfo::kTileX | kelTextImageInfo::kTileY) ? "both"
                            : t == kelTextImageInfo::kTileX                             ? "x"
                                                                                        : "y"));
            }
            if (block->fillsView)
                b->addChild(new kelXMLElement("ImageFillsView", "true"));
        } else {
            b->addChild(textChild("Text", block->content));
            b->addChild(textChild("Font", block->fontName));
            auto* c = new kelXMLElement("Color");
            c->addChild(new kelXMLElement("R", kelString::fromFloat(block->color.red)));
            c->addChild(new kelXMLElement("G", kelString::fromFloat(block->color.green)));
            c->addChild(new kelXMLElement("B", kelString::fromFloat(block->color.blue)));
            b->addChild(c);
        }
        // Coordinates are cut to whole numbers towards zero: 12.7 is saved as 12 and -0.5 as 0.
        auto* p = new kelXMLElement("Position");
        p->addChild(new kelXMLElement("X", kelString::fromInt(int(block->getPosition().x))));
        p->addChild(new kelXMLElement("Y", kelString::fromInt(int(block->getPosition().y))));
        b->addChild(p);
        b->addChild(new kelXMLElement("HAlign", hAlignText(block->hAlign)));
        b->addChild(new kelXMLElement("VAlign", vAlignText(block->vAlign)));
        b->addChild(new kelXMLElement("Orientation", block->horizontal ? "horizontal" : "vertical"));
        element->addChild(b);
    }
}
