// The landscape's mouse tools, one small class each, and the table from
// mouse-mode name to tool. Each posts the action strings of its gesture; the
// action system does the work through LandscapeOperations.
#include "app/ui/population/landscapetool.h"

#include "app/core/nuveloapp.h"
#include "app/ui/population/landscape.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/events/listener.h"

#include <cmath>

namespace nuvelo {

namespace {

// Rounds down rather than towards zero, so 12.7 gives "12" and -0.5 gives "-1", not "0"; pixels
// just left of or above the view stay distinct from pixel 0.
kelString wholePixel(float value)
{
    return kelString::fromInt(int(std::floor(value)));
}

float pixelDistance(const kelPosition& a, const kelPosition& b)
{
    return float(a.distanceTo(b.x, b.y));
}

// The id is spliced into a "*key=value" action string, so it goes through the escape first.
kelString escapedViewId(const Landscape& view)
{
    return kelTools::escapeForAction(view.getViewId());
}

// The drag rectangle follows the pointer where the lab allows several
// individuals at once.
void followWhenMultiple(Landscape& view, const LandscapePointer& pointer)
{
    if (view.toolSettings().multipleSelection)
        view.gesture().dragCurrent = pointer.point;
}

// While a spatial object is held the drag moves that object, so the individuals under the drag
// rectangle are not highlighted as well.
void highlightUnlessHolding(Landscape& view)
{
    if (!view.gesture().holdingObject)
        view.updateDragHighlight();
}

// Picks, selects, drags the selection to a drop target, and moves the
// spatial object it pressed.
class SelectTool : public LandscapeTool
{
public:
    // The spatial object and the individual are looked up independently, so one press can both
    // hold an object and arm a selection drag. In that case drag() tests the selection first and
    // the object stays where it is.
    void press(Landscape& view, const LandscapePointer& pointer) const override
    {
        LandscapeGesture& gesture = view.gesture();
        if (const LandscapeObjectRecord* object = view.findObjectAt(pointer.point)) {
            // The record is copied, so the drag works from the object's position as it was at the
            // press.
            gesture.heldObject = *object;
            gesture.holdingObject = true;
        }
        UIIndividual* hit = view.clickedInList();
        if (hit && pointer.control) {
            view.openInfoWindow(hit);
            // A control press only asks for information: the gesture ends here, with the selection
            // unchanged and no drag armed.
            gesture.pressed = false;
        } else if (hit) {
            // With multiple selection, pressing an individual that is already selected keeps the
            // whole group, so that three selected individuals can be dragged together by any one
            // of them. An unselected one replaces the group unless shift is down. Without multiple
            // selection the old selection is dropped in either case.
            if (!view.toolSettings().multipleSelection || (!hit->selected && !pointer.shift))
                Landscape::deselectAll();
            hit->selected = true;
            view.getClickedIndividual()->selected = true;
            // Only arms the drag; it starts at the first drag event, so a plain click selects and
            // moves nothing.
            gesture.selectionDragArmed = true;
        } else if (!gesture.holdingObject && !pointer.shift) {
            // A press on empty ground clears the selection. Shift keeps it, and so does a press
            // that landed on a spatial object.
            view.deselectIndividuals();
        }
    }

    // Takes one of three paths: an armed selection becomes a drag and drop and ends the gesture, a
    // held object is moved to the pointer, and otherwise the drag rectangle follows. Without
    // current site data there is no scale to move an object by, so that case also falls to the
    // rectangle.
    bool drag(Landscape& view, const LandscapePointer& pointer) const override
    {
        LandscapeGesture& gesture = view.gesture();
        if (gesture.selectionDragArmed && view.getClickedIndividual()) {
            gesture.dragCurrent = gesture.dragStart;
            // The flag is down while startDrag runs and is set again after it, so a drag event
            // arriving during that call would not start a second drag.
            gesture.selectionDragArmed = false;
            // The drag carries serial numbers instead of record pointers, so its payload does not
            // depend on the records staying at the same address.
            std::vector<uint64_t> serials;
            for (UIIndividual* record : view.getSelectedIndividuals())
                serials.push_back(record->getSerial());
            view.startDrag(&view, "individual", serials);
            gesture.hideDragRect();
            gesture.pressed = false;
            gesture.selectionDragArmed = true;
            view.update();
            return false;
        }
        const LandscapeSiteData* site = view.getCurrentSiteData();
        if (gesture.holdingObject && site) {
            const LandscapeObjectRecord& held = gesture.heldObject;
            const float s = site->scale;
            const kelPosition screen = view.modelToScreen(held.position);
            // The pixel offset from the object to the pointer is scaled to model units and added
            // to the press-time position, so each event gives an absolute target and no error
            // builds up. Screen y grows downwards and model y upwards, hence the minus. With scale
            // 0.5, an object at model (10, 20) shown at pixel (100, 100) and a pointer at (110,
            // 90), the target is (15, 25).
            const kelPosition to(held.position.x + (pointer.point.x - screen.x) * s,
                                 held.position.y - (pointer.point.y - screen.y) * s);
            view.performAction("action=movespatialobject*id=" + kelTools::escapeForAction(held.id) +
                               "*x=" + kelString::fromFloat(to.x) +
                               "*y=" + kelString::fromFloat(to.y) +
                               "*site=" + kelTools::escapeForAction(site->name) +
                               "*model=" + kelTools::escapeForAction(view.getModelName()));
            view.performAction("action=updatedosteppers");
        } else {
            followWhenMultiple(view, pointer);
        }
        highlightUnlessHolding(view);
        return true;
    }

    void doubleClick(Landscape& view) const override { view.openInfoWindow(view.clickedInList()); }
    bool keepsClickedHighlight() const override { return true; }
    bool outlinesDragRect(const Landscape& view) const override
    {
        return view.toolSettings().multipleSelection || LandscapeTool::outlinesDragRect(view);
    }
};

// Counts the species under the release.
class CensusTool : public LandscapeTool
{
public:
    bool drag(Landscape& view, const LandscapePointer& pointer) const override
    {
        followWhenMultiple(view, pointer);
        return true;
    }

    // Counts first and acts only on a positive count, so a release on empty ground neither stops
    // the simulation nor opens anything.
    void release(Landscape& view, const LandscapePointer& pointer) const override
    {
        UIIndividual* hit = view.individualAt(pointer.point);
        // The name is copied out before censusAt changes the selection, because the alert below
        // still needs it.
        const kelString species = hit ? hit->getSpeciesName() : kelString();
        const int n = view.censusAt(pointer.point);
        if (n <= 0)
            return;
        if (NuveloApp* app = NuveloApp::instance())
            app->stopSimulation(view.getVisibleModel());
        // The info view is tried first and placed at the press point, not the release. The alert
        // is a fallback, shown only when no view was created and control is down.
        if (!view.infoViews().createInfoView(&view, view.gesture().press, "Census") &&
            pointer.control)
            kelTools::alert("Population Count",
                            "Population of " + species + " is " + kelString::fromInt(n));
    }
};

// Deletes the selected individuals and the one the release lands on; a
// drag highlights what it covers while the model is stopped.
class TrashTool : public LandscapeTool
{
public:
    // Without permission to delete, the tool behaves like the plain one and highlights nothing.
    bool drag(Landscape& view, const LandscapePointer& pointer) const override
    {
        if (!view.toolSettings().canDelete)
            return LandscapeTool::drag(view, pointer);
        followWhenMultiple(view, pointer);
        LandscapeGesture& gesture = view.gesture();
        // While the model runs, the start is pulled along to the current corner, so the rectangle
        // has no extent: a drag from (10, 10) to (50, 40) leaves both corners at (50, 40) when
        // multiple selection is on.
        if (view.modelRunning())
            gesture.dragStart = gesture.dragCurrent;
        highlightUnlessHolding(view);
        return true;
    }

    void release(Landscape& view, const LandscapePointer& pointer) const override
    {
        if (!view.toolSettings().canDelete)
            return;
        // A release less than one pixel from the press counts as a click and adds the pressed
        // individual to the selection. From (20, 20), a release at (20.5, 20.5) is about 0.71 away
        // and counts; one at (21, 20) is exactly 1 away and does not. After a longer drag only
        // what is already selected goes.
        if (pixelDistance(pointer.point, view.gesture().press) < 1.f) {
            if (UIIndividual* hit = view.clickedInList())
                hit->selected = true;
        }
        // The clicked individual may be among those deleted, so the landscape lets go of it before
        // the action is posted.
        view.forgetClicked();
        view.performAction("action=deleteselectedindividuals*landscape=" + escapedViewId(view));
    }

    bool outlinesDragRect(const Landscape& view) const override
    {
        const LandscapeToolSettings& settings = view.toolSettings();
        return (settings.canDelete && settings.multipleSelection) ||
               LandscapeTool::outlinesDragRect(view);
    }
};

// Fills the dragged rectangle with the spawn species; the drag shows how
// many would be placed.
class SpawnTool : public LandscapeTool
{
public:
    // Each drag event posts the same action as the release, but with countonly, so the label shows
    // a count and nothing is placed yet. The far corner moves only when multiple selection is on.
    bool drag(Landscape& view, const LandscapePointer& pointer) const override
    {
        followWhenMultiple(view, pointer);
        const LandscapeGesture& gesture = view.gesture();
        view.performAction("action=populateselectionrect*landscape=" + escapedViewId(view) +
                           "*countonly=true*startpt=" + gesture.dragStart.toString() +
                           "*endpt=" + gesture.dragCurrent.toString());
        return true;
    }

    // Uses the corners kept in the gesture, not the release point, so the rectangle filled is the
    // one last counted.
    void release(Landscape& view, const LandscapePointer&) const override
    {
        const LandscapeGesture& gesture = view.gesture();
        view.performAction("action=populateselectionrect*landscape=" + escapedViewId(view) +
                           "*startpt=" + gesture.dragStart.toString() +
                           "*endpt=" + gesture.dragCurrent.toString());
        // Posted after the fill, so the message follows the change it reports.
        view.performAction("action=broadcastmessage*eventid=PopulationEvent*model=" +
                           kelTools::escapeForAction(view.getModelName()));
    }

    bool outlinesDragRect(const Landscape&) const override { return true; }
    bool labelsSpawnCount() const override { return true; }
};

// Measures from the press to the pointer; shift keeps the line level or
// upright, whichever is nearer.
class RulerTool : public LandscapeTool
{
public:
    bool drag(Landscape& view, const LandscapePointer& pointer) const override
    {
        LandscapeGesture& gesture = view.gesture();
        const kelPosition& p = pointer.point;
        gesture.rulerEnd = p;
        // The smaller offset is flattened. From a start of (10, 10) with the pointer at (50, 20),
        // dy is 10 and dx is 40, so the end becomes (50, 10) and the line is level. Equal offsets
        // take the else branch and give an upright line.
        if (pointer.shift) {
            if (std::fabs(gesture.rulerStart.y - p.y) < std::fabs(gesture.rulerStart.x - p.x))
                gesture.rulerEnd.y = gesture.rulerStart.y;
            else
                gesture.rulerEnd.x = gesture.rulerStart.x;
        }
        return true;
    }

    bool drawsRuler() const override { return true; }
};

// Runs the lab's custom events on the clicked individual.
class CustomTool : public LandscapeTool
{
public:
    bool drag(Landscape& view, const LandscapePointer& pointer) const override
    {
        followWhenMultiple(view, pointer);
        LandscapeGesture& gesture = view.gesture();
        // Where the lab allows no rectangle, the start follows the current corner and the
        // rectangle keeps no extent.
        if (!view.toolSettings().customAllowRect)
            gesture.dragStart = gesture.dragCurrent;
        highlightUnlessHolding(view);
        return true;
    }

    void release(Landscape& view, const LandscapePointer&) const override
    {
        // Needs a clicked individual, and a running model too if the lab restricts custom events
        // to that.
        if (view.getClickedIndividual() &&
            (view.modelRunning() || !view.toolSettings().customOnlyWhileRunning))
            view.performAction("action=landscapecustomevents*landscape=" + escapedViewId(view));
        // Runs whether or not the events were posted, and comes after them so that they can still
        // work on the selection. The call is static and not tied to this view.
        Landscape::deselectAll();
    }
};

// One draw-scale index lower (in) or higher (out), centred on the release.
class ZoomTool : public LandscapeTool
{
public:
    explicit ZoomTool(int step) : step_(step) {}

    void release(Landscape& view, const LandscapePointer& pointer) const override
    {
        // The focus is converted before the scale changes, because afterwards the same pixel would
        // stand for a different model point.
        const kelPosition focus = view.screenToModel(pointer.point);
        view.setDrawScale(char(view.currentKey() + step_), &focus, 1, 4);
    }

private:
    int step_;
};

// The clicked species' info view, else the info window.
class InfoTool : public LandscapeTool
{
public:
    // With nothing clicked the id is empty, but the info view is still tried at the release point
    // before the info window.
    void release(Landscape& view, const LandscapePointer& pointer) const override
    {
        UIIndividual* clicked = view.getClickedIndividual();
        const kelString id = clicked ? clicked->getSpeciesName() : kelString();
        if (!view.infoViews().createInfoView(&view, pointer.point, id))
            view.openInfoWindow(view.clickedInList());
    }
};

// Sends the release point in model coordinates together with the site name, so the action needs no
// view to interpret it.
class SiteTraitSamplerTool : public LandscapeTool
{
public:
    void release(Landscape& view, const LandscapePointer& pointer) const override
    {
        // No performer answers this name; the manager reports it unknown.
        const kelPosition at = view.screenToModel(pointer.point);
        view.performAction(
            "action=samplesitetrait*site=" + kelTools::escapeForAction(view.getSiteName()) +
            "*x=" + kelString::fromFloat(at.x) + "*y=" + kelString::fromFloat(at.y));
    }
};

// Sends floored view pixels, not model coordinates, and names the landscape they belong to; a
// release at (12.7, 30.2) goes out as 12 and 30.
class AreaTool : public LandscapeTool
{
public:
    void release(Landscape& view, const LandscapePointer& pointer) const override
    {
        view.performAction("action=measurelandscapearea*x=" + wholePixel(pointer.point.x) + "*y=" +
                           wholePixel(pointer.point.y) + "*landscape=" + escapedViewId(view));
    }
};

class EdgeTool : public LandscapeTool
{
public:
    void release(Landscape& view, const LandscapePointer& pointer) const override
    {
        // The action measures, stores the end points and shows the one
        // message; the tool adds none of its own.
        view.performAction("action=measurelandscapeedge*landscape=" + escapedViewId(view) + "*x=" +
                           wholePixel(pointer.point.x) + "*y=" + wholePixel(pointer.point.y));
    }
};

// Every mode without a tool of its own. "copyprint" copied or printed the
// view at the press (the view framework); its release does nothing more.
class PlainTool : public LandscapeTool
{};

} // namespace

// Never ends the gesture. Tools that do not override it, and the trash tool when deleting is off,
// get this behaviour.
bool LandscapeTool::drag(Landscape& view, const LandscapePointer& pointer) const
{
    if (view.toolSettings().selectionRectMode)
        view.gesture().dragCurrent = pointer.point;
    return true;
}

// Tests the same setting as the base drag, so the outline shows in the mode where that drag moves
// the corner.
bool LandscapeTool::outlinesDragRect(const Landscape& view) const
{
    return view.toolSettings().selectionRectMode;
}

// The tools are function statics, built on the first call and kept until the program ends, so the
// returned reference stays valid for every landscape. They are declared before the table because
// it stores their addresses.
const LandscapeTool& LandscapeTool::forMode(const kelString& mode)
{
    static const SelectTool select;
    static const CensusTool census;
    static const TrashTool trash;
    static const SpawnTool spawn;
    static const RulerTool ruler;
    static const CustomTool custom;
    // One class serves both directions: the step is added to the current draw-scale key, -1 to
    // zoom in and 1 to zoom out.
    static const ZoomTool zoomIn(-1), zoomOut(1);
    static const InfoTool info;
    static const SiteTraitSamplerTool sampler;
    static const AreaTool area;
    static const EdgeTool edge;
    static const PlainTool plain;
    static const kelKindTable<const LandscapeTool*> tools(
        {
            {"select", &select},
            {"census", &census},
            {"trash", &trash},
            {"spawn", &spawn},
            {"ruler", &ruler},
            {"custom", &custom},
            {"zoomin", &zoomIn},
            {"zoomout", &zoomOut},
            {"info", &info},
            {"sitetraitsampler", &sampler},
            {"area", &area},
            {"edge", &edge},
        },
        "The landscape has no mouse tool '%1'.", kelKindMatch::Exact);
    // The table hands back a pointer to its stored pointer, hence the double dereference, or null
    // for an unlisted name, which gets the plain tool.
    const LandscapeTool* const* found = tools.makerFor(mode);
    return found ? **found : plain;
}

} // namespace nuvelo
