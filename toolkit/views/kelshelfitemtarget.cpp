#include "toolkit/views/kelshelfitemtarget.h"

#include "toolkit/xml/kelxmlelement.h"

void kelShelfItemTarget::loadFromXML(const kelXMLElement* element)
{
    if (!element)
        return;
    if (element->getChild("TargetShelf"))
        targetShelf_ = element->getChildText("TargetShelf");
    if (element->getChild("ShelfTemplate"))
        shelfTemplate_ = element->getChildText("ShelfTemplate");
    if (element->getChild("ShelfLabel"))
        shelfLabel_ = element->getChildText("ShelfLabel");
}
