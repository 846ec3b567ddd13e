// BoxArrowStyle: how one connection of a concept diagram looks (colour,
// width, curve, pads, arrow size), read from and written to a
// "BoxArrowStyle" element. BoxArrowConnection: one arrow between two boxes
// with a copy of its style.
//
// Plain values. A connection's boxes are smart images of the diagram,
// neither owned nor tracked: the diagram clears every connection that names
// a box before deleting the box.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/views/kelcolor.h"

class kelSmartImage;
class kelXMLElement;

namespace nuvelo {

struct BoxArrowStyle
{
    kelString id;
    kelColor color{0.f, 0.f, 0.f, 1.f};
    float width = 4.f;
    float curve = 0.f;
    float pad = 0.f;
    float arrowSize = 20.f;
    bool drawOriginPoint = true;

    // Child by child; a missing child keeps the value.
    void loadFromXML(const kelXMLElement* element);
    // A new "BoxArrowStyle" element; the caller owns it.
    kelXMLElement* toXML() const;
};

struct BoxArrowConnection
{
    kelSmartImage* origin = nullptr;
    kelSmartImage* target = nullptr; // null while the student is still dragging
    BoxArrowStyle style;

    bool isEmpty() const { return origin == nullptr; }
};

} // namespace nuvelo
