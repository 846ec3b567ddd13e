// kelCircle: a centre and a radius, the static part of moving circles.
// XML form: <Circle><Center>(X, Y)</Center><Radius>r</Radius></Circle>.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelspatialobject.h"
#include "toolkit/xml/kelxmlsaver.h"

class kelCircle : public kelXMLSaver, public kelSpatialObject
{
public:
    kelCircle(float radius, const kelPosition& center) : center_(center), radius_(radius) {}

    int getShapeType() const override { return kCircle; }
    kelXMLElement* makeXMLRepresentation() override;

    const kelPosition& getCenter() const { return center_; }
    float getRadius() const { return radius_; }

protected:
    kelPosition center_;
    float radius_;
};
