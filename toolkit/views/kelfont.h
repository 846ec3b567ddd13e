// kelFont: one named font of a lab (family, size, weight, slant, colour).
//
// A plain value record; the graphics tool keeps them by name. The interface
// description gives them as "Font" elements, whose "Windows" block (when
// present) overrides the element's own children.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/views/kelcolor.h"

class QFont;
class kelXMLElement;

class kelFont
{
public:
    // Fills `font` from a "Font" element and gives its "Name". A missing
    // "Family" or "Point" alerts and gives an empty name.
    static kelString loadFromXML(const kelXMLElement* element, kelFont& font);

    // Family, point size truncated, weight 75 when bold (else 50), italic.
    QFont toQFont() const;
    kelString describe() const;

    kelString family;
    float pointSize = 12.f;
    bool bold = false;
    bool italic = false;
    kelColor color;
};
