// kelColor: a colour as four floats in 0..1 (red, green, blue, alpha).
//
// A plain value record. Its XML form is an element with the children "R",
// "G", "B" and "A"; its text form the four components joined by ",".
#pragma once

#include "toolkit/text/kelstring.h"

class QColor;
class kelXMLElement;

class kelColor
{
public:
    kelColor() = default;
    kelColor(float r, float g, float b, float a = 1.f) : red(r), green(g), blue(b), alpha(a) {}

    // From the children "R", "G", "B", "A" (not macro-expanded); a missing
    // component reads as 0, a missing "A" as 1. A null element changes nothing.
    void loadFromXML(const kelXMLElement* element);
    // Loads from the child of parent named tag when there is one; true then.
    bool loadFromChild(const kelXMLElement* parent, const kelString& tag);
    // A new element named `name` with "R", "G", "B", "A"; the caller owns it.
    kelXMLElement* saveToXML(const kelString& name) const;

    // Three or more comma-separated numbers (a fourth is alpha, else 1);
    // fewer than three give (0, 0, 0, 0). A part that is no number throws
    // kelStringParseException.
    static kelColor fromString(const kelString& text);
    kelString toString() const;

    static kelColor fromQColor(const QColor& color);
    // Each component times 255, truncated.
    QColor toQColor() const;

    bool operator==(const kelColor& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }

    float red = 0.f;
    float green = 0.f;
    float blue = 0.f;
    float alpha = 1.f;
};
