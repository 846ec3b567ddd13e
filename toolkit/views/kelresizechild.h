// kelResizeChild: the mix-in of objects that sit at a place inside a view and
// keep it when the view is resized (smart images, background blocks).
//
// A relative position (fractions of the view's width and height) makes the
// object follow the view's resizes; an absolute one stays put. The child
// enters itself in its view's list of resize children while it lives; the
// view re-places them on every resize. The view is not owned.
#pragma once

#include "toolkit/geometry/kelposition.h"

#include <memory>

class kelView;
class kelXMLElement;

class kelResizeChild
{
public:
    explicit kelResizeChild(kelView* parent);
    virtual ~kelResizeChild();
    kelResizeChild(const kelResizeChild&) = delete;
    kelResizeChild& operator=(const kelResizeChild&) = delete;

    // "Position" (X, Y) and then "RelativePosition" (fractions; it decides).
    void loadFromXML(const kelXMLElement* element);

    const kelPosition& getPosition() const { return position_; }
    void setPosition(const kelPosition& p) { position_ = p; }
    void setInitialPosition(const kelPosition& p);
    // Relative position from the position (with a relative position and a
    // parent of positive size).
    void updatePosition();
    // Position from the relative position.
    void applyRelativePosition();
    // Leaves the view's list of resize children and forgets the view.
    void detachFromView();

protected:
    kelView* parent_;
    kelPosition position_{0.f, 0.f};
    std::unique_ptr<kelPosition> relative_;
    std::unique_ptr<kelPosition> initial_;
};
