// kelRegion: a clickable area of a view with the actions that a click runs
// there, by modifier key (none, shift, control).
//
// A view reads its regions from its "Region" children through makeRegion and
// owns what it gets. The action texts are kept as written (macros are
// expanded when an action runs, not here). Borders belong to both shapes.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/text/kelstring.h"

class kelXMLElement;

class kelRegion
{
public:
    virtual ~kelRegion() = default;

    virtual bool contains(const kelPosition& p) const = 0;
    virtual float getArea() const = 0;

    const kelStringVector& getActions() const { return actions_; }
    const kelStringVector& getShiftKeyActions() const { return shiftKeyActions_; }
    const kelStringVector& getControlKeyActions() const { return controlKeyActions_; }

    // A rectangular region when element has a "Rect" child, else a circular
    // one when it has a "Circle" child, else null. The caller owns the result.
    static kelRegion* makeRegion(const kelXMLElement* element);

protected:
    // Collects the texts of the "Action", "ShiftKeyAction" and
    // "ControlKeyAction" children in document order.
    explicit kelRegion(const kelXMLElement* element);

private:
    kelStringVector actions_;
    kelStringVector shiftKeyActions_;
    kelStringVector controlKeyActions_;
};

class kelRectangularRegion : public kelRegion
{
public:
    // The area comes from the "Rect" child (MinX, MinY, MaxX/Width,
    // MaxY/Height), put in order; (0, 0)-(0, 0) without one.
    explicit kelRectangularRegion(const kelXMLElement* element);

    bool contains(const kelPosition& p) const override { return area_.contains(p); }
    float getArea() const override;
    const kelRect& getRect() const { return area_; }

private:
    kelRect area_;
};

class kelCircularRegion : public kelRegion
{
public:
    // The centre comes from the "Center" child of the "Circle" child; the
    // radius from the "Radius" child of the region element itself, beside
    // "Circle". Missing parts leave centre (-1, -1) and radius 0.
    explicit kelCircularRegion(const kelXMLElement* element);

    bool contains(const kelPosition& p) const override;
    float getArea() const override;
    const kelPosition& getCenter() const { return center_; }
    float getRadius() const { return radius_; }

private:
    kelPosition center_;
    float radius_ = 0.f;
};
