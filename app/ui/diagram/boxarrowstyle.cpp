/*
 * Reads a connection style from XML and writes it back under the same child names, so a written
 * style loads again with its values.
 */
#include "app/ui/diagram/boxarrowstyle.h"

#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {

kelXMLElement* floatElement(const char* tag, float value)
{
    return new kelXMLElement(tag, kelString::fromFloat(value));
}

} // namespace

void BoxArrowStyle::loadFromXML(const kelXMLElement* element)
{
    if (!element)
        return;
    // The current value goes in as the fallback, so loading a second element over a filled style
    // changes just the fields it names.
    id = element->getChildText("Id", id);
    color.loadFromChild(element, "ConnectionColor");
    width = float(element->getChildFloat("ConnectionWidth", width));
    curve = float(element->getChildFloat("ConnectionCurve", curve));
    pad = float(element->getChildFloat("ConnectionPad", pad));
    arrowSize = float(element->getChildFloat("ConnectionArrowSize", arrowSize));
    // Tested for presence first, because an absent child must leave the flag as it was rather than
    // turn it off.
    if (const kelXMLElement* child = element->getChild("DrawOriginPoint"))
        drawOriginPoint = child->getBoolValue();
}

kelXMLElement* BoxArrowStyle::toXML() const
{
    auto* element = new kelXMLElement("BoxArrowStyle");
    element->addChild(new kelXMLElement("Id", id));
    element->addChild(color.saveToXML("ConnectionColor"));
    element->addChild(floatElement("ConnectionWidth", width));
    element->addChild(floatElement("ConnectionCurve", curve));
    element->addChild(floatElement("ConnectionPad", pad));
    element->addChild(floatElement("ConnectionArrowSize", arrowSize));
    element->addChild(new kelXMLElement("DrawOriginPoint", kelString::fromBool(drawOriginPoint)));
    return element;
}

} // namespace nuvelo
