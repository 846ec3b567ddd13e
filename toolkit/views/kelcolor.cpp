/*
 * Converts a colour between its four floats and its outside forms: XML children, comma-separated
 * text and Qt's QColor. The XML reader fills gaps with defaults, while the text reader throws on a
 * part that is no number. Nothing here clamps to 0..1; a component out of range is passed on as it
 * is.
 */
#include "toolkit/views/kelcolor.h"

#include "toolkit/xml/kelxmlelement.h"

#include <QColor>

namespace {
// The caller must have checked that index exists. Blanks around the number are trimmed first, so
// "1, 0.5, 0" reads like "1,0.5,0".
float numberAt(const kelStringVector& parts, int index)
{
    bool ok = false;
    const float value = parts[size_t(index)].trimmed().toFloat(&ok);
    if (!ok)
        throw kelStringParseException("Unable to convert string to float: " + parts[size_t(index)]);
    return value;
}
} // namespace

void kelColor::loadFromXML(const kelXMLElement* element)
{
    if (!element)
        return;
    red = float(element->getChildFloat("R", 0.0));
    green = float(element->getChildFloat("G", 0.0));
    blue = float(element->getChildFloat("B", 0.0));
    alpha = float(element->getChildFloat("A", 1.0));
}

bool kelColor::loadFromChild(const kelXMLElement* parent, const kelString& tag)
{
    const kelXMLElement* child = parent ? parent->getChild(tag) : nullptr;
    if (!child)
        return false;
    // A child that is present but has no components still counts as found and gives opaque black.
    loadFromXML(child);
    return true;
}

kelXMLElement* kelColor::saveToXML(const kelString& name) const
{
    auto* element = new kelXMLElement(name);
    element->addChild(new kelXMLElement("R", kelString::fromFloat(red)));
    element->addChild(new kelXMLElement("G", kelString::fromFloat(green)));
    element->addChild(new kelXMLElement("B", kelString::fromFloat(blue)));
    element->addChild(new kelXMLElement("A", kelString::fromFloat(alpha)));
    return element;
}

kelColor kelColor::fromString(const kelString& text)
{
    const kelStringVector parts = kelString::split(text, ',');
    if (parts.size() < 3)
        return kelColor(0.f, 0.f, 0.f, 0.f);
    kelColor c(numberAt(parts, 0), numberAt(parts, 1), numberAt(parts, 2), 1.f);
    if (parts.size() > 3)
        c.alpha = numberAt(parts, 3);
    return c;
}

kelString kelColor::toString() const
{
    return kelString::fromFloat(red) + "," + kelString::fromFloat(green) + "," +
           kelString::fromFloat(blue) + "," + kelString::fromFloat(alpha);
}

kelColor kelColor::fromQColor(const QColor& color)
{
    return kelColor(float(color.redF()), float(color.greenF()), float(color.blueF()),
                    float(color.alphaF()));
}

// 0.5 * 255 is 127.5 and becomes 127, so a trip through QColor and back can lower a component
// slightly. Components must lie in 0..1, because QColor takes integers in 0..255.
QColor kelColor::toQColor() const
{
    return QColor(int(red * 255.f), int(green * 255.f), int(blue * 255.f), int(alpha * 255.f));
}
