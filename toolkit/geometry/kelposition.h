// kelPosition: a point (or a vector) of the plane in single precision.
//
// A small value type created and copied in the engine's inner loops (the
// positions of individuals), so it holds no heap data and its operations
// allocate nothing; only clone() and the XML writer create objects, which the
// caller then owns. A default position is (-1, -1), the engine's "nowhere",
// and a coordinate missing from XML keeps that default.
//
// XML form: <Position><X>x</X><Y>y</Y></Position>; other shapes write their
// points in the same form under their own tags.
#pragma once

#include "toolkit/base/kelcloneableobject.h"
#include "toolkit/geometry/kelspatialobject.h"
#include "toolkit/text/kelstring.h"
#include "toolkit/xml/kelxmlsaver.h"

class kelXMLElement;

class kelPosition : public kelXMLSaver, public kelSpatialObject, public kelCloneableObject
{
public:
    kelPosition() = default;
    kelPosition(float x, float y) : x(x), y(y) {}
    kelPosition(const kelPosition& other) = default;
    kelPosition& operator=(const kelPosition& other) = default;
    // "x,y": the text before the first ',' and the text after it; without a
    // ',' both coordinates are 0. Text that is no number reads as 0.
    explicit kelPosition(const kelString& text);
    // The float values of the children "X" and "Y" (macros not expanded).
    explicit kelPosition(const kelXMLElement* element);

    int getShapeType() const override { return kPosition; }
    kelPosition* clone() const override { return new kelPosition(*this); }

    bool operator==(const kelPosition& other) const { return x == other.x && y == other.y; }
    bool operator!=(const kelPosition& other) const { return !(*this == other); }
    kelPosition operator+(const kelPosition& other) const { return {x + other.x, y + other.y}; }
    kelPosition operator-(const kelPosition& other) const { return {x - other.x, y - other.y}; }
    kelPosition operator*(float factor) const { return {x * factor, y * factor}; }

    // Euclidean distance, computed in double precision.
    double distanceTo(float otherX, float otherY) const;
    kelPosition midpointWith(const kelPosition& other) const { return (*this + other) * 0.5f; }
    // Squared distance to the segment a-b; a == b gives a non-number.
    float distanceSquaredToSegment(const kelPosition& a, const kelPosition& b) const;
    // Direction of the vector (x, y) in radians, -pi..pi.
    double getAngle() const;
    // Scales to length 1; false and unchanged when the length is not > 0.
    bool normalize();
    // "x,y", each number as kelString::fromFloat writes it.
    kelString toString() const;

    kelXMLElement* makeXMLRepresentation() override { return makePointElement("Position"); }
    // An element named tag with the children "X" and "Y"; the caller owns it.
    kelXMLElement* makePointElement(const kelString& tag) const;

    float x = -1.f;
    float y = -1.f;
};
