// The landscape's mouse face: what every tool shares in a press, a drag and
// a release, the choice of the tool in force, the highlight a drag makes,
// the info window a click opens, and the ruler and drag-rectangle layers
// that show a gesture in progress.
#include "app/ui/population/landscape.h"

#include "app/core/modelrunstate.h"
#include "app/core/nuveloapp.h"
#include "app/ui/drawtool.h"
#include "app/ui/population/infowindow.h"
#include "app/ui/population/landscapetool.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelmousemode.h"

#include <algorithm>
#include <cmath>

namespace nuvelo {

namespace {

// A box of the size around the point, moved to lie inside the view.
kelRect labelBoxInside(const kelView& view, const kelPosition& at, const kelPosition& size)
{
    // The point is the box's min corner to begin with: at (50, 40) with size (30, 20) it spans 50
    // to 80 across and 40 to 60 down, until keepRectInside shifts it.
    kelRect box(at.x, at.x + size.x, at.y, at.y + size.y, true);
    view.keepRectInside(box);
    return box;
}

} // namespace

// Keeps the tool it has looked up until the mouse mode's revision changes, so calls on every drag
// and paint stay cheap. A fixed select mode overrides the user's mode.
const LandscapeTool& Landscape::tool()
{
    const unsigned revision = kelTools::getMouseModeRevision();
    if (!tool_ || revision != toolRevision_) {
        tool_ = &LandscapeTool::forMode(fixedSelectMode_ ? kelString("select")
                                                         : kelTools::getMouseMode());
        toolRevision_ = revision;
    }
    return *tool_;
}

void Landscape::setFixedSelectMode(bool fixed)
{
    fixedSelectMode_ = fixed;
    // The mode's revision does not change here, so the kept tool has to be dropped for the new
    // setting to take effect.
    tool_ = nullptr;
}

bool Landscape::modelRunning() const
{
    NuveloApp* app = NuveloApp::instance();
    Vantor::VisibleModel* model = getVisibleModel();
    ModelRunState* state = app && model ? app->getRunState(model) : nullptr;
    return state && state->running != 0;
}

// Matches by serial, not by pointer, because clicked_ may be a record of its own outside the list.
// Null means that nothing was clicked or that the list no longer holds that individual.
UIIndividual* Landscape::clickedInList() const
{
    if (!clicked_)
        return nullptr;
    for (UIIndividual* record : individuals_) {
        if (record->getSerial() == clicked_->getSerial())
            return record;
    }
    return nullptr;
}

void Landscape::forgetClicked()
{
    // clicked_ may point at a record that is also in individuals_. It is released first and
    // deleted only when the list does not hold it, since otherwise the list would be left with a
    // dangling pointer.
    UIIndividual* clicked = clicked_.release();
    if (clicked &&
        std::find(individuals_.begin(), individuals_.end(), clicked) == individuals_.end())
        delete clicked;
}

// Tests whether the record's picture overlaps the rectangle, by comparing the distance of the
// centres with the sum of the half sizes, so the direction of the drag does not matter. For a drag
// from x 0 to 100 and a picture 20 wide, a record at 108 is in (58 < 60) and one at 112 is out
// (62).
bool Landscape::isInDragRect(const UIIndividual* record) const
{
    const std::vector<kelString>& names = record->normalList(currentKey());
    if (names.empty())
        return false;
    const kelPosition picture = DrawTool::instance()->getImageSize(names.front());
    const kelPosition& start = gesture_.dragStart;
    const kelPosition& end = gesture_.dragCurrent;
    const float halfW = std::fabs(end.x - start.x) / 2.f;
    const float halfH = std::fabs(end.y - start.y) / 2.f;
    const float cx = (end.x + start.x) / 2.f;
    const float cy = (end.y + start.y) / 2.f;
    return std::fabs(record->screenPosition.x - cx) < halfW + picture.x / 2.f &&
           std::fabs(record->screenPosition.y - cy) < halfH + picture.y / 2.f;
}

void Landscape::updateDragHighlight()
{
    const kelPosition& end = gesture_.dragCurrent;
    // Below 3 pixels the drag counts as a click, and only the individual under the pointer is
    // highlighted. With none there, under is null and every highlight goes out.
    if (end.distanceTo(gesture_.dragStart.x, gesture_.dragStart.y) < 3.f) {
        UIIndividual* under = individualAt(end);
        for (UIIndividual* record : individuals_)
            record->highlighted = record == under;
        return;
    }
    for (UIIndividual* record : individuals_)
        record->highlighted = isInDragRect(record);
}

// Only adds to the selection: records already selected stay so, and the highlight is cleared on
// all of them.
void Landscape::commitHighlight()
{
    for (UIIndividual* record : individuals_) {
        if (record->highlighted)
            record->selected = true;
        record->highlighted = false;
    }
}

void Landscape::onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    operations_.clearEdge();
    operations_.setSpawnCount(1);
    gesture_.pressed = true;
    gesture_.holdingObject = false;
    // Read before becomeCurrent, which would replace it. Deselecting the previous landscape leaves
    // it with no selection once this one takes over.
    Landscape* previous = current();
    if (previous && previous != this)
        previous->deselectIndividuals();
    becomeCurrent();
    // All the points start together, so the ruler and the drag rectangle have no length and are
    // not drawn until the pointer moves.
    gesture_.dragStart = gesture_.dragCurrent = gesture_.rulerStart = gesture_.rulerEnd = p;
    pressAt(p);
    tool().press(*this, LandscapePointer{p, shift, control});
    kelView::onMouseDown(p, shift, control, view);
    update();
}

void Landscape::onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (!gesture_.pressed)
        return;
    // A tool that returns false ends the drag here: the base class does not see it and nothing is
    // repainted.
    if (!tool().drag(*this, LandscapePointer{p, shift, control}))
        return;
    kelView::onMouseDrag(p, shift, control, view);
    update();
}

void Landscape::onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view)
{
    // A release counts only after a press on this landscape. onPressAndHold clears pressed when it
    // opens an info view, so the release that follows does nothing.
    if (!current_ || !current_->modelSite || !gesture_.pressed)
        return;
    const LandscapeTool& inForce = tool();
    // Comes before the tool's release, so that the tool finds the highlighted individuals
    // selected. The exception is a clicked individual under a tool that keeps the highlight.
    if (!clicked_ || !inForce.keepsClickedHighlight())
        commitHighlight();
    inForce.release(*this, LandscapePointer{p, shift, control});
    // The gesture is reset only after the tool's release, which may still need the rectangle and
    // the flags.
    gesture_.hideDragRect();
    gesture_.pressed = false;
    gesture_.selectionDragArmed = true;
    gesture_.holdingObject = false;
    kelView::onMouseUp(p, shift, control, view);
    update();
}

void Landscape::onMouseDoubleClick(const kelPosition&, bool, bool, kelView*)
{
    // The view framework's double-click actions are not run on a landscape.
    tool().doubleClick(*this);
}

void Landscape::onPressAndHold(const kelPosition& p)
{
    if (clicked_) {
        gesture_.pressed = false;
        infoViews_.createInfoView(this, p, clicked_->getSpeciesName());
    }
    kelView::onPressAndHold(p);
}

// Returns 0 when done, 1 when there is no record and 2 when the model is busy. A null record means
// the clicked one. By the time 2 is returned the selection has already changed, and 0 does not
// promise a window: the species may not be configured for one.
int Landscape::openInfoWindow(UIIndividual* record)
{
    if (!record)
        record = clickedInList();
    if (!record)
        return 1;
    deselectAll();
    const std::vector<kelString>& selected = record->selectedList(record->lastDrawnKey);
    // The record is selected only if it has a picture for that state with a width above zero.
    if (!selected.empty() && DrawTool::instance()->getImageSize(selected.front()).x > 0.f)
        record->selected = true;
    if (modelBusy())
        return 2;
    const kelXMLElement* config = InfoWindow::configuration("");
    if (config && InfoWindow::showsSpecies("", record->getSpeciesName()))
        InfoWindow::openFor(getGraphicsTool(), config, getVisibleModel(),
                            mapToGlobal(record->screenPosition), *record, getSimulationSite());
    update();
    return 0;
}

void Landscape::renderRuler()
{
    kelGraphicsTool* graphics = getGraphicsTool();
    const kelPosition& start = gesture_.rulerStart;
    const kelPosition& end = gesture_.rulerEnd;
    if (!graphics || !tool().drawsRuler() || start.distanceTo(end.x, end.y) < 1.f)
        return;
    const LandscapeToolStyle& style = settings_.style;
    // The setters return the former colour and pen width, which are put back at the end because
    // other layers share the graphics tool.
    const kelColor previous = graphics->setColor(style.rulerColor);
    const int width = graphics->setPenWidth(float(style.rulerThickness));
    graphics->drawLine(start, end);
    const kelString label = rulerLabel();
    const kelPosition text = graphics->getTextSize(label, style.rulerLabelFont);
    // The text is drawn at the centre of the box, so the 10 extra pixels leave 5 on each side.
    const kelRect box = labelBoxInside(*this, end, kelPosition(text.x + 10.f, text.y + 10.f));
    graphics->setColor(style.rulerLabelFill);
    graphics->fillRect(box);
    graphics->setColor(style.rulerLabelBorder);
    graphics->setPenWidth(float(style.rulerLabelBorderThickness));
    graphics->drawRect(box);
    const kelColor red(1.f, 0.f, 0.f, 1.f);
    graphics->drawText(label, style.rulerLabelFont, 0, 0, false, &red, box.getCenter());
    graphics->setPenWidth(float(width));
    graphics->setColor(previous);
}

// Converts the ends first and measures in the model, so the length does not depend on the zoom:
// model points (0, 0) and (3, 4) give 5.
kelString Landscape::rulerLabel() const
{
    const kelPosition a = screenToModel(gesture_.rulerStart);
    const kelPosition b = screenToModel(gesture_.rulerEnd);
    const LandscapeToolStyle& style = settings_.style;
    kelString label =
        kelTools::formatSignificant(float(a.distanceTo(b.x, b.y)), style.rulerSigFigs);
    if (!style.rulerUnits.isEmpty())
        label += " " + style.rulerUnits;
    return label;
}

void Landscape::renderDragRect()
{
    kelGraphicsTool* graphics = getGraphicsTool();
    const kelPosition& start = gesture_.dragStart;
    const kelPosition& end = gesture_.dragCurrent;
    if (!graphics || (end.x == start.x && end.y == start.y))
        return;
    const LandscapeTool& inForce = tool();
    if (!inForce.outlinesDragRect(*this))
        return;
    const LandscapeToolStyle& style = settings_.style;
    const kelColor previous = graphics->setColor(style.spawnOutline);
    const int width = graphics->setPenWidth(float(style.spawnOutlineThickness));
    graphics->drawRect(kelRect(start.x, end.x, start.y, end.y, true));
    if (inForce.labelsSpawnCount() && start.distanceTo(end.x, end.y) >= 1.f) {
        const kelString count = kelString::fromInt(operations_.getSpawnCount());
        const kelPosition text = graphics->getTextSize(count, style.spawnLabelFont);
        // The padding grows with the outline, so a thick border does not run into the number. A
        // thickness of 2 gives a pad of 14, 7 on each side, and the background then stops 2 pixels
        // short of the box's edge.
        const float pad = float(2 * style.spawnLabelOutlineThickness + 10);
        const kelRect box = labelBoxInside(*this, end, kelPosition(text.x + pad, text.y + pad));
        const float inset = float(style.spawnLabelOutlineThickness);
        graphics->setColor(style.spawnLabelBackground);
        graphics->fillRect(kelRect(box.min.x + inset, box.max.x - inset, box.min.y + inset,
                                   box.max.y - inset, true));
        graphics->setColor(style.spawnLabelOutline);
        graphics->setPenWidth(inset);
        graphics->drawRect(box);
        graphics->drawText(count, style.spawnLabelFont, 0, 0, false, &style.spawnLabelOutline,
                           box.getCenter());
    }
    graphics->setPenWidth(float(width));
    graphics->setColor(previous);
}

} // namespace nuvelo
