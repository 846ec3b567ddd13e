#include "app/ui/diagram/boxarrowstyle.h"

#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {

void readFloat(const kelXMLElement* element, const char* tag, float& out)
{
    if (const kelXMLElement* child = element->getChild(tag))
        out = float(child->getFloatValue());
}

kelXMLElement* floatElement(const char* tag, float value)
{
    return new kelXMLElement(tag, kelString::fromFloat(value));
}

} // namespace

void BoxArrowStyle::loadFromXML(const kelXMLElement* element)
{
    if (!element)
        return;
    if (const kelXMLElement* child = element->getChild("Id"))
        id = child->getText();
    if (const kelXMLElement* child = element->getChild("ConnectionColor"))
        color.loadFromXML(child);
    readFloat(element, "ConnectionWidth", width);
    readFloat(element, "ConnectionCurve", curve);
    readFloat(element, "ConnectionPad", pad);
    readFloat(element, "ConnectionArrowSize", arrowSize);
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
