// LandscapeTool: what one mouse tool does on a landscape. A press, a drag and
// a release of the left button each go to the tool in force; the landscape
// does what every tool shares (the press position, the clicked record, the
// end of a gesture) and asks the tool for the rest, and for what the ruler
// and drag-rectangle layers show while a gesture runs.
//
// Each tool is one small stateless object, shared by every landscape: the
// gesture's state lives in the landscape (LandscapeGesture). The landscape
// finds its tool by the mouse-mode name once, when the mode is set, never
// per mouse event. A mode without a tool of its own ("copyprint", "pencil",
// ...) gets the plain tool, which only follows a selection-rectangle drag.
// Main thread only.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

namespace nuvelo {

class Landscape;

// One mouse event: where, in view pixels, and its modifier keys.
struct LandscapePointer
{
    kelPosition point;
    bool shift = false;
    bool control = false;
};

class LandscapeTool
{
public:
    virtual ~LandscapeTool() = default;

    virtual void press(Landscape&, const LandscapePointer&) const {}
    // False when the drag ended the gesture (a drag of individuals took it
    // over); the landscape then leaves the rest of the drag alone.
    virtual bool drag(Landscape& view, const LandscapePointer& pointer) const;
    virtual void release(Landscape&, const LandscapePointer&) const {}
    virtual void doubleClick(Landscape&) const {}

    // A release keeps the clicked individual's highlight as it is (else the
    // highlighted individuals become selected).
    virtual bool keepsClickedHighlight() const { return false; }
    // What the layers show of a gesture in this tool.
    virtual bool drawsRuler() const { return false; }
    virtual bool outlinesDragRect(const Landscape& view) const;
    virtual bool labelsSpawnCount() const { return false; }

    // The tool of a mouse-mode name (the text before any ":").
    static const LandscapeTool& forMode(const kelString& mode);
};

} // namespace nuvelo
