// appendChildTexts: the texts (not macro-expanded) of an element's children
// of one tag, in document order, appended to a list. Widgets read their
// action lists from interface elements this way.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/xml/kelxmlelement.h"

namespace kelTools {

inline void appendChildTexts(const kelXMLElement* element, const char* tag, kelStringVector& list)
{
    kelXMLElementVector children;
    element->getChildrenWithTags(children, tag);
    for (const kelXMLElement* child : children)
        list.push_back(child->getText());
}

} // namespace kelTools
