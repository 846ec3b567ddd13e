// kelSpatialObject: anything that occupies a place in the plane.
//
// Object layers of environments hold mixed lists of shapes and branch on the
// shape kind instead of casting blindly, so every shape reports one of the
// fixed kinds below.
#pragma once

class kelSpatialObject
{
public:
    enum ShapeType { kPosition = 0, kRect = 1, kWall = 2, kCircle = 3, kOtherShape = 4 };

    virtual ~kelSpatialObject() = default;
    virtual int getShapeType() const { return kOtherShape; }
};
