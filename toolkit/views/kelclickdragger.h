// kelClickDragger: the click-and-drag part of a view; it remembers where the
// last click and drag started, (-1, -1) until one is recorded.
#pragma once

#include "toolkit/geometry/kelposition.h"

class kelClickDragger
{
public:
    virtual ~kelClickDragger() = default;
    const kelPosition& getClickStart() const { return clickStart_; }
    void setClickStart(const kelPosition& p) { clickStart_ = p; }

private:
    kelPosition clickStart_{-1.f, -1.f};
};
