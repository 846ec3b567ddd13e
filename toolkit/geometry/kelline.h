// kelLine: a freehand polyline that the user draws on a canvas view with the
// pencil tool.
//
// The line owns its points (in drawing order) and its colour; the canvas owns
// the lines and sets their selected flag. Drawing belongs to the view layer,
// which reads the colour, the pen width and the points from here and widens
// the pen while the line is selected.
#pragma once

#include "toolkit/base/kelselectable.h"
#include "toolkit/geometry/kelposition.h"

#include <vector>

class kelLine : public kelSelectable
{
public:
    // Colour components in 0..1.
    kelLine(float red, float green, float blue, float alpha, int penWidth);
    // Copies points, colour and width; the copy is not selected.
    kelLine(const kelLine& other);
    kelLine& operator=(const kelLine& other) = delete;

    // With snap set and a last point L, the new point keeps L's y when it lies
    // more to the side than up or down, else L's x, so the segment is
    // horizontal or vertical.
    void addPoint(float x, float y, bool snap);
    // Skips a point equal to the last point or to the second-to-last one, so
    // that a mouse jittering between two pixels adds nothing.
    void addPointIfNew(float x, float y, bool snap);
    void replaceLastPoint(float x, float y, bool snap);
    void moveBy(float dx, float dy);
    // True when p lies within tolerance of one of the segments; a canvas uses 4.
    bool isNear(const kelPosition& p, float tolerance) const;

    const std::vector<kelPosition>& getPoints() const { return points_; }
    float getRed() const { return red_; }
    float getGreen() const { return green_; }
    float getBlue() const { return blue_; }
    float getAlpha() const { return alpha_; }
    int getPenWidth() const { return penWidth_; }

private:
    float red_;
    float green_;
    float blue_;
    float alpha_;
    int penWidth_;
    std::vector<kelPosition> points_;
};
