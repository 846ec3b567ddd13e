/*
 * Reads one block's drawing settings from an XML element and holds them for a renderer. The
 * presence of ImageName makes the block an image; otherwise it is text with a font and colour.
 * Alignment and orientation are read for both kinds.
 */
#include "toolkit/views/keltextimageinfo.h"

#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

kelTextImageInfo::kelTextImageInfo(kelView* v)
    : kelResizeChild(v), kelDataHolder(kelString(), kelString(), false), view(v)
{
}

kelTextImageInfo::kelTextImageInfo(kelView* v, kelXMLElement* element) : kelTextImageInfo(v)
{
    loadFromXML(v, element);
}

// The view may be null; the content is then stored without a repaint.
void kelTextImageInfo::setData(const kelString& text)
{
    content = text;
    if (view)
        view->update();
}

void kelTextImageInfo::loadFromXML(kelView* v, kelXMLElement* element)
{
    view = v;
    if (!element)
        return;
    configureDataHolderXML(element);
    kelResizeChild::loadFromXML(element);
    id = element->getChildText("Id");
    if (const kelXMLElement* name = element->getChild("ImageName")) {
        isImage = true;
        content = name->getText();
        const kelString tile = element->getChildText("Tile").toLower();
        tiling = 0;
        // The texts are matched by parts: "xy" and "true" set both flags, and "both" sets kTileX
        // by the whole word and kTileY by its 'h', giving 3.
        if (tile.indexOf('x') >= 0 || tile.indexOf("true") >= 0 || tile.indexOf("both") >= 0)
            tiling |= kTileX;
        if (tile.indexOf('y') >= 0 || tile.indexOf("true") >= 0 || tile.indexOf('h') >= 0)
            tiling |= kTileY;
        const kelXMLElement* fills = element->getChild("ImageFillsView");
        fillsView = fills && fills->getBoolValue();
    } else {
        isImage = false;
        content = element->getChildText("Text");
        // A "Font" left empty means the ordinary font, as a missing one does.
        const kelString font = element->getChildText("Font");
        fontName = font.isEmpty() ? kelString("normal") : font;
        color = kelColor(0.f, 0.f, 0.f, 1.f);
        if (const kelXMLElement* c = element->getChild("Color"))
            color.loadFromXML(c);
    }
    // Only the first letter counts, in either case; other letters give 0.
    const char h = element->getChildText("HAlign").toLower().charAt(0);
    hAlign = h == 'l' ? 1 : h == 'r' ? 2 : 0;
    const char va = element->getChildText("VAlign").toLower().charAt(0);
    vAlign = va == 't' ? 3 : va == 'b' ? 4 : 0;
    // Anything not starting with 'v' is horizontal.
    horizontal = element->getChildText("Orientation").toLower().charAt(0) != 'v';
}
