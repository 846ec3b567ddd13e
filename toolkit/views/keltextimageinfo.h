// kelTextImageInfo: one block a background renderer draws: an image (placed
// by alignment, tiled, or stretched over the view) or a line of text.
//
// Its place comes from the resize-child part (absolute, or relative to the
// view); as a data holder its value is its content, the text or the image
// name, so actions and pages can change what it shows. The image itself stays
// in the graphics tool's store and is looked up by name when drawn. Setting
// the value repaints the view.
#pragma once

#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelresizechild.h"

class kelView;
class kelXMLElement;

class kelTextImageInfo : public kelResizeChild, public kelDataHolder
{
public:
    enum Tiling { kTileX = 1, kTileY = 2 };

    explicit kelTextImageInfo(kelView* view);
    kelTextImageInfo(kelView* view, kelXMLElement* element);

    void loadFromXML(kelView* view, kelXMLElement* element);

    kelString getData() override { return content; }
    // A new content shows at once: the view is repainted.
    void setData(const kelString& text) override;

    kelView* view;
    kelString id;
    bool isImage = false;
    kelString content;
    kelColor color{0.f, 0.f, 0.f, 1.f};
    int hAlign = 0;
    int vAlign = 0;
    bool horizontal = true;
    kelString fontName = "normal";
    int tiling = 0;
    bool fillsView = false;
};
