// kelGradient: the linear gradient that may fill a view's background.
//
// Anchors are fractions of the view's width and height; the Qt gradient is
// built from them for the view's current size by updateForBounds, which the
// view runs on every resize, so painting never rebuilds it. Before the first
// build there is no Qt gradient and the background falls back to its colour.
// The gradient belongs to its background renderer; the view is not owned.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/views/kelcolor.h"

#include <memory>
#include <vector>

class QLinearGradient;
class kelView;
class kelXMLElement;

class kelGradient
{
public:
    // Reads "Direction" (first letter h/r, l, u; else top to bottom),
    // "StartAnchor", "EndAnchor" and the "Stop" children ("Position", "Color").
    kelGradient(kelView* owner, const kelXMLElement* element);
    virtual ~kelGradient();

    void updateForBounds();
    const QLinearGradient* getGradient() const { return gradient_.get(); }
    const kelPosition& getStartAnchor() const { return start_; }
    const kelPosition& getEndAnchor() const { return end_; }

private:
    std::unique_ptr<QLinearGradient> gradient_;
    kelView* owner_;
    kelPosition start_{0.5f, 0.f};
    kelPosition end_{0.5f, 1.f};
    std::vector<float> stopPositions_;
    std::vector<kelColor> stopColors_;
};
