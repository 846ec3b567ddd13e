// kelWall: a straight segment between two end points, the static part of the
// walls that moving bodies bounce off.
//
// The end points keep the order they were given in; slope and length do not
// depend on it. XML form: <Line> with two <EndPoint> children (X, Y).
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelspatialobject.h"
#include "toolkit/xml/kelxmlsaver.h"

class kelWall : public kelXMLSaver, public kelSpatialObject
{
public:
    enum SlopeType { kHorizontal = 0, kVertical = 1, kRising = 2, kFalling = 3, kUndefined = 4 };

    kelWall(const kelPosition& first, const kelPosition& second) : first_(first), second_(second) {}

    int getShapeType() const override { return kWall; }
    kelXMLElement* makeXMLRepresentation() override;

    const kelPosition& getFirst() const { return first_; }
    const kelPosition& getSecond() const { return second_; }
    kelPosition getMidpoint() const { return first_.midpointWith(second_); }
    // kRising when both coordinates grow together, kFalling when one shrinks
    // as the other grows.
    int getSlopeType() const;
    float getLength() const;

protected:
    kelPosition first_;
    kelPosition second_;
};
