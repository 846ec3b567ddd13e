/*
 * Builds clickable regions from XML and answers hit and area queries on them. makeRegion picks the
 * class by the child it finds; the base constructor then gathers the action texts before the
 * derived one reads its geometry. Nothing here changes a region once it is built.
 */
#include "toolkit/geometry/kelregion.h"

#include "toolkit/xml/kelxmlelement.h"

namespace {
// A null element gives an empty list, so the base constructor needs no check of its own.
kelStringVector childTexts(const kelXMLElement* element, const char* tag)
{
    kelStringVector texts;
    if (!element)
        return texts;
    kelXMLElementVector children;
    element->getChildren(children, kelStringVector{tag});
    for (const kelXMLElement* child : children)
        texts.push_back(child->getText(false));
    return texts;
}
} // namespace

kelRegion* kelRegion::makeRegion(const kelXMLElement* element)
{
    if (!element)
        return nullptr;
    if (element->getChild("Rect"))
        return new kelRectangularRegion(element);
    if (element->getChild("Circle"))
        return new kelCircularRegion(element);
    return nullptr;
}

kelRegion::kelRegion(const kelXMLElement* element)
    : actions_(childTexts(element, "Action")),
      shiftKeyActions_(childTexts(element, "ShiftKeyAction")),
      controlKeyActions_(childTexts(element, "ControlKeyAction"))
{
}

// Without a "Rect" child the rectangle receives null, which it accepts by keeping its zeros.
kelRectangularRegion::kelRectangularRegion(const kelXMLElement* element)
    : kelRegion(element), area_(element ? element->getChild("Rect") : nullptr, true)
{
}

float kelRectangularRegion::getArea() const
{
    return (area_.max.y - area_.min.y) * (area_.max.x - area_.min.x);
}

kelCircularRegion::kelCircularRegion(const kelXMLElement* element) : kelRegion(element)
{
    if (!element)
        return;
    if (const kelXMLElement* circle = element->getChild("Circle"))
        if (const kelXMLElement* center = circle->getChild("Center"))
            center_ = kelPosition(center);
    if (const kelXMLElement* radius = element->getChild("Radius"))
        radius_ = float(radius->getFloatValue(false));
}

bool kelCircularRegion::contains(const kelPosition& p) const
{
    const float dx = p.x - center_.x;
    const float dy = p.y - center_.y;
    // Squares are compared, so no root is needed: radius 5 around (0, 0) takes in (3, 4), since 25
    // >= 25.
    return radius_ * radius_ >= dx * dx + dy * dy;
}

float kelCircularRegion::getArea() const
{
    return float(3.14159265358979323846 * double(radius_) * double(radius_));
}
