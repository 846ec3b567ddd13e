/*
 * Classifies and measures a segment and writes it as XML. getLength relies on getSlopeType to
 * choose between a plain difference and the root of the squares.
 */
#include "toolkit/geometry/kelwall.h"

#include "toolkit/xml/kelxmlelement.h"

#include <cmath>

kelXMLElement* kelWall::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Line");
    element->addChild(first_.makePointElement("EndPoint"));
    element->addChild(second_.makePointElement("EndPoint"));
    return element;
}

int kelWall::getSlopeType() const
{
    const float dx = first_.x - second_.x;
    const float dy = first_.y - second_.y;
    // Tested first, so two equal end points count as vertical, with length 0.
    if (std::fabs(dx) < 1e-7)
        return kVertical;
    if (std::fabs(dy) < 1e-7)
        return kHorizontal;
    // Exchanging the end points flips both signs and leaves the product's sign alone.
    if (dx * dy > 0.f)
        return kRising;
    if (dx * dy < 0.f)
        return kFalling;
    return kUndefined;
}

float kelWall::getLength() const
{
    const float dx = first_.x - second_.x;
    const float dy = first_.y - second_.y;
    switch (getSlopeType()) {
    case kHorizontal:
        return std::fabs(dx);
    case kVertical:
        return std::fabs(dy);
    default:
        return std::sqrt(dx * dx + dy * dy);
    }
}
