// kelRect: an axis-parallel rectangle; its borders belong to it.
//
// A small value type (site bounds, view areas) holding two corners. Most
// constructors keep min <= max on both axes; the four-number and text forms
// do so only when asked, because a few callers store deliberately reversed
// extents. Nothing here reports errors: text or XML that does not describe a
// rectangle leaves zeros, and a flat rectangle makes the relative position a
// non-number, which is the caller's concern.
//
// Two XML forms are in use and stay apart: the reader takes the children
// MinX, MinY and MaxX or Width, MaxY or Height (interface files); the writer
// makes <Rectangle><MinPoint>..</MinPoint><MaxPoint>..</MaxPoint></Rectangle>,
// which the engine reads itself for site bounds.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelspatialobject.h"
#include "toolkit/text/kelstring.h"
#include "toolkit/xml/kelxmlsaver.h"

class QRect;
class kelXMLElement;

class kelRect : public kelXMLSaver, public kelSpatialObject
{
public:
    kelRect() : min(0.f, 0.f), max(0.f, 0.f) {}
    // Both x values first; with order set each axis is swapped when min > max.
    kelRect(float minX, float maxX, float minY, float maxY, bool order);
    kelRect(const kelPosition& minCorner, const kelPosition& maxCorner);
    kelRect(const kelRect& other);
    kelRect& operator=(const kelRect& other);
    // "minX,minY,maxX,maxY", each part read as a whole number; any other
    // number of parts leaves (0, 0)-(0, 0).
    kelRect(const kelString& text, bool order);
    // From the children MinX, MinY, and Width (added to MinX) or else MaxX,
    // Height or else MaxY; a missing or empty text gives 0. element may be null.
    kelRect(const kelXMLElement* element, bool order);
    // Integer corners; right and bottom are inclusive, so max is one beyond.
    explicit kelRect(const QRect& rect);

    int getShapeType() const override { return kRect; }
    kelXMLElement* makeXMLRepresentation() override;

    bool contains(float x, float y) const;
    bool contains(const kelPosition& p) const { return contains(p.x, p.y); }
    kelPosition toRelativePosition(float x, float y) const;
    kelPosition getCenter() const { return (min + max) * 0.5f; }
    // Centre in whole units, rounding odd widths up.
    kelPosition getIntegerCenter() const;
    // Where the ray from p along (dx, dy) crosses the border; false for a zero
    // direction or when no side is crossed. out may be null.
    bool getBorderIntersection(const kelPosition& p, float dx, float dy,
                               kelPosition* out = nullptr) const;

    kelRect expandedBy(float margin) const;
    kelRect translatedBy(const kelPosition& offset) const;
    kelRect unitedWith(const kelRect& other) const;
    // Keeps the size, puts the centre on p.
    void centerOn(const kelPosition& p);
    // Shifts by whole units so that this lies inside other where it fits.
    void moveInside(const kelRect& other);

    // Swaps the coordinates of any axis whose min is above its max.
    void putInOrder();

    kelPosition min;
    kelPosition max;
};
