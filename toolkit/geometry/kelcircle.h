// kelCircle: a centre and a radius, the static part of moving circles.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelspatialobject.h"

class kelCircle : public kelSpatialObject
{
public:
    kelCircle(float radius, const kelPosition& center) : center_(center), radius_(radius) {}

    int getShapeType() const override { return kCircle; }

    const kelPosition& getCenter() const { return center_; }
    float getRadius() const { return radius_; }

protected:
    kelPosition center_;
    float radius_;
};
