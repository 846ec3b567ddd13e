/*
 * Writes the circle as XML, the centre as a nested point element and the radius as shortest-form
 * number text.
 */
#include "toolkit/geometry/kelcircle.h"

#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

kelXMLElement* kelCircle::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Circle");
    element->addChild(center_.makePointElement("Center"));
    element->addChild(new kelXMLElement("Radius", kelTools::formatShortest(radius_)));
    return element;
}
