/*
 * Helpers that take texts out of a parameter's XML element and append new children to it, so the
 * parameter kinds share one layout. The readers either take the text of a childless element as the
 * whole value or gather the texts of tagged children; the writers all end in addText.
 */
#include "engine/parameters/parameterxml.h"

#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {
namespace ParameterXML {

bool hasChildElements(const kelXMLElement* element)
{
    return element && element->childCount() > 0;
}

bool hasValueElement(const kelXMLElement* element)
{
    // Unlike hasChildElements, this needs a non-null element.
    return element->getChild(kValue) || element->getChild(kSpeciesTraitValue) ||
           element->getChild(kSiteTraitValue);
}

bool setFromPlainText(kelXMLElement* element, kelValue& value)
{
    if (hasChildElements(element))
        return false;
    const kelString text = element->getText(false);
    value.setValue(&text, "string");
    // True says only that the element was plain text; whether the value kept that text as given is
    // not reported.
    return true;
}

void addTexts(kelXMLElement* element, const char* tag, const kelStringVector& texts)
{
    for (const kelString& text : texts)
        addText(element, tag, text);
}

void addText(kelXMLElement* element, const char* tag, const kelString& text)
{
    element->addChild(new kelXMLElement(tag, text));
}

void addLinkName(kelValue* value, kelXMLElement* element)
{
    if (!value->getLinkedValues().empty())
        addText(element, kLinkName, value->getID());
}

kelStringVector childTexts(const kelXMLElement* element, const char* tag)
{
    kelXMLElementVector children;
    element->getChildrenWithTags(children, tag);
    kelStringVector texts;
    for (const kelXMLElement* child : children)
        texts.push_back(child->getText(false));
    return texts;
}

} // namespace ParameterXML
} // namespace Vantor
