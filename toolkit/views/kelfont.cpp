/*
 * Turns a "Font" element into a font record, and a record into a QFont or a line of text for
 * messages. An empty returned name is the sign of failure, on which the graphics tool skips the
 * font.
 */
#include "toolkit/views/kelfont.h"

#include "toolkit/base/alert.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QFont>

kelString kelFont::loadFromXML(const kelXMLElement* element, kelFont& font)
{
    if (!element)
        return kelString();
    const kelXMLElement* platform = element->getChild("Windows");
    // The override works tag by tag: a "Windows" block that holds just "Point" still takes
    // "Family" from the element itself.
    auto child = [&](const char* tag) -> const kelXMLElement* {
        if (platform && platform->getChild(tag))
            return platform->getChild(tag);
        return element->getChild(tag);
    };
    const kelXMLElement* family = child("Family");
    if (!family) {
        kelTools::alert("Font Error", "You must provide a Family for all fonts");
        return kelString();
    }
    const kelXMLElement* point = child("Point");
    if (!point) {
        kelTools::alert("Font Error", "You must provide a Point for all fonts");
        return kelString();
    }
    // Both required tags are checked before the first write, so a failed load leaves font as it
    // was.
    font.family = family->getText();
    font.pointSize = float(point->getIntValue());
    const kelXMLElement* bold = child("Bold");
    font.bold = bold && bold->getBoolValue();
    const kelXMLElement* italic = child("Italic");
    font.italic = italic && italic->getBoolValue();
    // Back to opaque black first, so that a reused record does not keep its former colour.
    font.color = kelColor();
    if (const kelXMLElement* color = child("Color"))
        font.color.loadFromXML(color);
    return element->getChildText("Name");
}

QFont kelFont::toQFont() const
{
    QFont f(family.toQString(), int(pointSize), bold ? 75 : 50, italic);
    return f;
}

kelString kelFont::describe() const
{
    return family + ", size:" + kelString::fromInt(int(pointSize)) + ", bold: " +
           kelString::fromBool(bold) + ", italics: " + kelString::fromBool(italic);
}
