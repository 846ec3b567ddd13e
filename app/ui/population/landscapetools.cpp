// The landscape's mouse tools: what a press, a drag and a release do in the
// global mouse mode, the action strings they post, and the ruler and
// drag-rectangle layers that show a gesture in progress.
#include "app/ui/population/landscape.h"

#include "app/core/modelrunstate.h"
#include "app/core/nuveloapp.h"
#include "app/ui/drawtool.h"
#include "app/ui/population/infowindow.h"
#include "engine/core/individual.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/events/listener.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/kelmousemode.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace nuvelo {

namespace {

// The model position where the last drag of individuals started.
kelPosition& dragModelStart()
{
    static kelPosition start;
    return start;
}

kelString wholePixel(float value)
{
    return kelString::fromInt(int(std::floor(value)));
}

float distance(const kelPosition& a, const kelPosition& b)
{
    return float(a.distanceTo(b.x, b.y));
}

// A box of the size around the point, moved to lie inside the view.
kelRect labelBox(const kelView& view, const kelPosition& at, const kelPosition& size)
{
    kelRect box(at.x, at.x + size.x, at.y, at.y + size.y, true);
    view.keepRectInside(box);
    return box;
}

} // namespace

kelString Landscape::currentTool() const
{
    return fixedSelectMode_ ? kelString("select") : kelTools::getMouseMode();
}

bool Landscape::modelRunning() const
{
    NuveloApp* app = NuveloApp::instance();
    Vantor::VisibleModel* model = getVisibleModel();
    ModelRunState* state = app && model ? app->getRunState(model) : nullptr;
    return state && state->running != 0;
}

void Landscape::hideDragRect()
{
    dragStart_ = dragCurrent_ = kelPosition(10000.f, 10000.f);
}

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
    UIIndividual* clicked = clicked_.release();
    if (clicked && std::find(individuals_.begin(), individuals_.end(), clicked) == individuals_.end())
        delete clicked;
}

bool Landscape::isInDragRect(const UIIndividual* record) const
{
    const std::vector<kelString>& names = record->normalList(currentKey());
    if (names.empty())
        return false;
    const kelPosition picture = DrawTool::instance()->getImageSize(names.front());
    const float halfW = std::fabs(dragCurrent_.x - dragStart_.x) / 2.f;
    const float halfH = std::fabs(dragCurrent_.y - dragStart_.y) / 2.f;
    const float cx = (dragCurrent_.x + dragStart_.x) / 2.f;
    const float cy = (dragCurrent_.y + dragStart_.y) / 2.f;
    return std::fabs(record->screenPosition.x - cx) < halfW + picture.x / 2.f &&
           std::fabs(record->screenPosition.y - cy) < halfH + picture.y / 2.f;
}

void Landscape::updateDragHighlight()
{
    if (distance(dragCurrent_, dragStart_) < 3.f) {
        UIIndividual* under = individualAt(dragCurrent_);
        for (UIIndividual* record : individuals_)
            record->highlighted = record == under;
        return;
    }
    for (UIIndividual* record : individuals_)
        record->highlighted = isInDragRect(record);
}

void Landscape::commitHighlight()
{
    for (UIIndividual* record : individuals_) {
        if (record->highlighted)
            record->selected = true;
        record->highlighted = false;
    }
}

void Landscape::computeIndividualsBounds()
{
    individualsBounds_ = kelRect();
    bool first = true;
    for (const UIIndividual* record : individuals_) {
        const kelPosition& p = record->screenPosition;
        if (first) {
            individualsBounds_ = kelRect(p.x, p.x, p.y, p.y, false);
            first = false;
            continue;
        }
        individualsBounds_.min.x = std::min(individualsBounds_.min.x, p.x);
        individualsBounds_.max.x = std::max(individualsBounds_.max.x, p.x);
        individualsBounds_.min.y = std::min(individualsBounds_.min.y, p.y);
        individualsBounds_.max.y = std::max(individualsBounds_.max.y, p.y);
    }
}

// ---------------------------------------------------------------- press

void Landscape::onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    edgeEnd1_ = edgeEnd2_ = kelPosition(0.f, 0.f);
    pressed_ = true;
    spawnCount_ = 1;
    holdingObject_ = false;
    Landscape* previous = current();
    if (previous && previous != this)
        previous->deselectLocal();
    becomeCurrent();
    dragStart_ = dragCurrent_ = rulerStart_ = rulerEnd_ = p;
    pressAt(p);

    if (currentTool() == "select") {
        if (const LandscapeObjectRecord* object = findObjectAt(p)) {
            heldObject_ = *object;
            holdingObject_ = true;
        }
        UIIndividual* hit = clickedInList();
        if (hit && control) {
            openInfoWindow(hit);
            pressed_ = false;
        } else if (hit) {
            if (!multipleSelection_ || (!hit->selected && !shift))
                deselectAll();
            hit->selected = true;
            clicked_->selected = true;
            dragModelStart() = screenToModel(p);
            selectionDragArmed_ = true;
        } else if (!holdingObject_ && !shift) {
            deselectIndividuals();
        }
        computeIndividualsBounds();
    }
    kelView::onMouseDown(p, shift, control, view);
    update();
}

// ---------------------------------------------------------------- drag

void Landscape::onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (!pressed_)
        return;
    const kelString tool = currentTool();
    const bool deleting = tool == "trash" && canDelete_;
    if (tool == "select") {
        if (selectionDragArmed_ && clicked_) {
            dragCurrent_ = dragStart_;
            selectionDragArmed_ = false;
            std::vector<uint64_t> serials;
            for (UIIndividual* record : getSelectedIndividuals())
                serials.push_back(record->getSerial());
            startDrag(this, "individual", serials);
            hideDragRect();
            pressed_ = false;
            selectionDragArmed_ = true;
            update();
            return;
        }
        if (holdingObject_ && current_) {
            const float s = current_->scale;
            const kelPosition screen = modelToScreen(heldObject_.position);
            const kelPosition to(heldObject_.position.x + (p.x - screen.x) * s,
                                 heldObject_.position.y - (p.y - screen.y) * s);
            performAction("action=movespatialobject*id=" + kelTools::escapeForAction(heldObject_.id) +
                          "*x=" + kelString::fromFloat(to.x) + "*y=" + kelString::fromFloat(to.y) +
                          "*site=" + kelTools::escapeForAction(current_->name) +
                          "*model=" + kelTools::escapeForAction(getModelName()));
            performAction("action=updatedosteppers");
        } else if (multipleSelection_) {
            dragCurrent_ = p;
        }
    } else if (tool == "census") {
        if (multipleSelection_)
            dragCurrent_ = p;
    } else if (deleting) {
        if (multipleSelection_)
            dragCurrent_ = p;
        if (modelRunning())
            dragStart_ = dragCurrent_;
    } else if (tool == "spawn") {
        if (multipleSelection_)
            dragCurrent_ = p;
        performAction("action=populateselectionrect*landscape=" +
                      kelTools::escapeForAction(getViewId()) + "*countonly=true*startpt=" +
                      dragStart_.toString() + "*endpt=" + dragCurrent_.toString());
    } else if (tool == "ruler") {
        rulerEnd_ = p;
        if (shift) {
            if (std::fabs(rulerStart_.y - p.y) < std::fabs(rulerStart_.x - p.x))
                rulerEnd_.y = rulerStart_.y;
            else
                rulerEnd_.x = rulerStart_.x;
        }
    } else if (tool == "custom") {
        if (multipleSelection_)
            dragCurrent_ = p;
        if (!customAllowRect_)
            dragStart_ = dragCurrent_;
    } else if (selectionRectMode_) {
        dragCurrent_ = p;
    }
    if (!holdingObject_ && (tool == "select" || deleting || tool == "custom"))
        updateDragHighlight();
    kelView::onMouseDrag(p, shift, control, view);
    update();
}

// ---------------------------------------------------------------- release

void Landscape::onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (!current_ || !current_->modelSite || !pressed_)
        return;
    const kelString tool = currentTool();
    if (!clicked_ || tool != "select")
        commitHighlight();

    struct Gesture
    {
        kelPosition point;
        bool control;
    };
    using Release = void (*)(Landscape&, const Gesture&);
    // One entry per tool with a release of its own; the others do nothing.
    static const std::unordered_map<kelString, Release> releases = {
        {"zoomin",
         [](Landscape& self, const Gesture& g) {
             const kelPosition focus = self.screenToModel(g.point);
             self.setDrawScale(char(self.currentKey() - 1), &focus, 1, 4);
         }},
        {"zoomout",
         [](Landscape& self, const Gesture& g) {
             const kelPosition focus = self.screenToModel(g.point);
             self.setDrawScale(char(self.currentKey() + 1), &focus, 1, 4);
         }},
        {"census",
         [](Landscape& self, const Gesture& g) {
             UIIndividual* hit = self.individualAt(g.point);
             const kelString species = hit ? hit->getSpeciesName() : kelString();
             const int n = self.censusAt(g.point);
             if (n <= 0)
                 return;
             if (NuveloApp* app = NuveloApp::instance())
                 app->stopSimulation(self.getVisibleModel());
             if (!self.infoViews_.createInfoView(&self, self.pressPosition_, "Census") &&
                 g.control)
                 kelTools::alert("Population Count",
                                 "Population of " + species + " is " + kelString::fromInt(n));
         }},
        {"info",
         [](Landscape& self, const Gesture& g) {
             UIIndividual* clicked = self.clicked_.get();
             const kelString id = clicked ? clicked->getSpeciesName() : kelString();
             if (!self.infoViews_.createInfoView(&self, g.point, id))
                 self.openInfoWindow(self.clickedInList());
         }},
        {"trash",
         [](Landscape& self, const Gesture& g) {
             if (!self.canDelete_)
                 return;
             if (distance(g.point, self.pressPosition_) < 1.f) {
                 if (UIIndividual* hit = self.clickedInList())
                     hit->selected = true;
             }
             self.forgetClicked();
             self.performAction("action=deleteselectedindividuals*landscape=" +
                                kelTools::escapeForAction(self.getViewId()));
         }},
        {"spawn",
         [](Landscape& self, const Gesture&) {
             self.performAction("action=populateselectionrect*landscape=" +
                                kelTools::escapeForAction(self.getViewId()) +
                                "*startpt=" + self.dragStart_.toString() +
                                "*endpt=" + self.dragCurrent_.toString());
             self.performAction("action=broadcastmessage*eventid=PopulationEvent*model=" +
                                kelTools::escapeForAction(self.getModelName()));
         }},
        {"sitetraitsampler",
         [](Landscape& self, const Gesture& g) {
             // No performer answers this name; the manager reports it unknown.
             const kelPosition at = self.screenToModel(g.point);
             self.performAction("action=samplesitetrait*site=" +
                                kelTools::escapeForAction(self.getSiteName()) +
                                "*x=" + kelString::fromFloat(at.x) +
                                "*y=" + kelString::fromFloat(at.y));
         }},
        {"area",
         [](Landscape& self, const Gesture& g) {
             self.performAction("action=measurelandscapearea*x=" + wholePixel(g.point.x) +
                                "*y=" + wholePixel(g.point.y) + "*landscape=" +
                                kelTools::escapeForAction(self.getViewId()));
         }},
        {"edge",
         [](Landscape& self, const Gesture& g) {
             // The action measures, stores the end points and shows the one
             // message; the tool adds none of its own.
             self.performAction("action=measurelandscapeedge*landscape=" +
                                kelTools::escapeForAction(self.getViewId()) +
                                "*x=" + wholePixel(g.point.x) + "*y=" + wholePixel(g.point.y));
         }},
        {"custom",
         [](Landscape& self, const Gesture&) {
             if (self.clicked_ && (self.modelRunning() || !self.customOnlyWhileRunning_))
                 self.performAction("action=landscapecustomevents*landscape=" +
                                    kelTools::escapeForAction(self.getViewId()));
             deselectAll();
         }},
    };
    // "copyprint" copied or printed the view at the press (the view
    // framework); doing it again here would print twice.
    const auto found = releases.find(tool);
    if (found != releases.end())
        found->second(*this, Gesture{p, control});

    hideDragRect();
    pressed_ = false;
    selectionDragArmed_ = true;
    holdingObject_ = false;
    kelView::onMouseUp(p, shift, control, view);
    update();
}

void Landscape::onMouseDoubleClick(const kelPosition&, bool, bool, kelView*)
{
    // The view framework's double-click actions are not run on a landscape.
    if (currentTool() == "select")
        openInfoWindow(clickedInList());
}

void Landscape::onPressAndHold(const kelPosition& p)
{
    if (clicked_) {
        pressed_ = false;
        infoViews_.createInfoView(this, p, clicked_->getSpeciesName());
    }
    kelView::onPressAndHold(p);
}

int Landscape::openInfoWindow(UIIndividual* record)
{
    if (!record)
        record = clickedInList();
    if (!record)
        return 1;
    deselectAll();
    const std::vector<kelString>& selected = record->selectedList(record->lastDrawnKey);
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

// ---------------------------------------------------------------- layers

void Landscape::renderRuler()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || currentTool() != "ruler" || distance(rulerStart_, rulerEnd_) < 1.f)
        return;
    const LandscapeToolStyle& style = toolStyle_;
    const kelColor previous = tool->setColor(style.rulerColor);
    const int width = tool->setPenWidth(float(style.rulerThickness));
    tool->drawLine(rulerStart_, rulerEnd_);
    const kelString label = rulerLabel();
    const kelPosition text = tool->getTextSize(label, style.rulerLabelFont);
    const kelRect box = labelBox(*this, rulerEnd_, kelPosition(text.x + 10.f, text.y + 10.f));
    tool->setColor(style.rulerLabelFill);
    tool->fillRect(box);
    tool->setColor(style.rulerLabelBorder);
    tool->setPenWidth(float(style.rulerLabelBorderThickness));
    tool->drawRect(box);
    const kelColor red(1.f, 0.f, 0.f, 1.f);
    tool->drawText(label, style.rulerLabelFont, 0, 0, false, &red, box.getCenter());
    tool->setPenWidth(float(width));
    tool->setColor(previous);
}

kelString Landscape::rulerLabel() const
{
    const kelPosition a = screenToModel(rulerStart_);
    const kelPosition b = screenToModel(rulerEnd_);
    kelString label = kelTools::formatSignificant(float(a.distanceTo(b.x, b.y)),
                                                  toolStyle_.rulerSigFigs);
    if (!toolStyle_.rulerUnits.isEmpty())
        label += " " + toolStyle_.rulerUnits;
    return label;
}

void Landscape::renderDragRect()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || (dragCurrent_.x == dragStart_.x && dragCurrent_.y == dragStart_.y))
        return;
    const kelString mode = currentTool();
    const bool spawn = mode == "spawn";
    const bool outlined = (mode == "select" && multipleSelection_) || spawn ||
                          (mode == "trash" && canDelete_ && multipleSelection_) ||
                          selectionRectMode_;
    if (!outlined)
        return;
    const LandscapeToolStyle& style = toolStyle_;
    const kelColor previous = tool->setColor(style.spawnOutline);
    const int width = tool->setPenWidth(float(style.spawnOutlineThickness));
    tool->drawRect(kelRect(dragStart_.x, dragCurrent_.x, dragStart_.y, dragCurrent_.y, true));
    if (spawn && distance(dragStart_, dragCurrent_) >= 1.f) {
        const kelString count = kelString::fromInt(spawnCount_);
        const kelPosition text = tool->getTextSize(count, style.spawnLabelFont);
        const float pad = float(2 * style.spawnLabelOutlineThickness + 10);
        const kelRect box = labelBox(*this, dragCurrent_, kelPosition(text.x + pad, text.y + pad));
        const float inset = float(style.spawnLabelOutlineThickness);
        tool->setColor(style.spawnLabelBackground);
        tool->fillRect(kelRect(box.min.x + inset, box.max.x - inset, box.min.y + inset,
                               box.max.y - inset, true));
        tool->setColor(style.spawnLabelOutline);
        tool->setPenWidth(inset);
        tool->drawRect(box);
        tool->drawText(count, style.spawnLabelFont, 0, 0, false, &style.spawnLabelOutline,
                       box.getCenter());
    }
    tool->setPenWidth(float(width));
    tool->setColor(previous);
}

} // namespace nuvelo
