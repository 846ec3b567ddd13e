/*
 * Changes and measures the simulated site that a landscape shows: it creates, deletes, moves and
 * transplants individuals, runs custom events and reads the extents of environments. The model,
 * the site, the selection and the conversion between pixels and model units come from view_.
 * Display records do not hold the engine's individuals, so the methods collect serials and have
 * the view resolve them to living ones just before use. Work on the engine starts with a test of
 * modelBusy and is given up if a step is under way. The species to spawn lives in the lab
 * session's settings, so all landscapes share it.
 */
#include "app/ui/population/landscapeoperations.h"

#include "app/core/labsession.h"
#include "app/ui/population/landscape.h"

#include "app/ui/drawtool.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/environment.h"
#include "engine/core/individual.h"
#include "engine/core/individuallist.h"
#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/text/numberformat.h"

#include <algorithm>
#include <unordered_map>

namespace nuvelo {

namespace {

// The lab chose them; they go back to none with it.
LabSettings& spawnSettings()
{
    return LabSession::instance().settings();
}

} // namespace

void LandscapeOperations::setSpawnSpecies(const kelString& species, bool exterminateFirst)
{
    spawnSettings().spawnSpecies = species;
    spawnSettings().exterminateFirst = exterminateFirst;
}

// Fills the dragged rectangle with individuals of the chosen species, one per grid cell, and
// returns how many were placed. With countOnly, the points that would be used are counted and no
// individual is created.
int LandscapeOperations::populateSelectionRect(const kelPosition& start, const kelPosition& end,
                                               bool countOnly)
{
    Vantor::VisibleModel* model = view_.getVisibleModel();
    if (!model)
        return 0;
    if (modelBusy())
        return 2;
    Vantor::Species* species = model->getSpecies(spawnSettings().spawnSpecies);
    Vantor::SimulationSite* site = view_.getSimulationSite();
    if (!species || start.x > 9999.f || !site)
        return 0;
    view_.deselectIndividuals();
    // Sorted so that a drag in any direction gives the same rectangle.
    const kelRect pixels(std::min(start.x, end.x), std::max(start.x, end.x),
                         std::min(start.y, end.y), std::max(start.y, end.y), false);
    if (spawnSettings().exterminateFirst && view_.toolSettings().canDelete) {
        // Pixel max.y goes with pixel min.x, because the bottom of the screen rectangle is the
        // smaller y in the model.
        const kelRect area(view_.screenToModel(kelPosition(pixels.min.x, pixels.max.y)),
                           view_.screenToModel(kelPosition(pixels.max.x, pixels.min.y)));
        site->deleteIndividualsInRect(area, nullptr, model);
    }

    // The spacing is needed in pixels. One set for the species is in model units and is scaled by
    // the view: 5 units in a view 400 pixels wide that shows 100 units make 20 pixels. Otherwise
    // the size of the species' picture is used, so neighbours sit side by side.
    float spacingX = 0.f, spacingY = 0.f;
    const auto spacing = spawnSpacings_.find(species);
    if (spacing != spawnSpacings_.end()) {
        const kelRect& visible = view_.getVisibleRect();
        const float visibleW = visible.max.x - visible.min.x;
        const float visibleH = visible.max.y - visible.min.y;
        spacingX = visibleW > 0.f ? spacing->second * float(view_.width()) / visibleW : 0.f;
        spacingY = visibleH > 0.f ? spacing->second * float(view_.height()) / visibleH : 0.f;
    } else {
        const kelPosition size = DrawTool::instance()->getImageSize(
            DrawTool::getSpeciesImageName(species->getName(), false, view_.currentKey()));
        spacingX = size.x;
        spacingY = size.y;
    }
    // Only whole cells count: 100 pixels at a spacing of 30 give 3 columns. A spacing of zero
    // gives none, which also avoids a division by zero.
    const int columns = spacingX > 0.f ? int((pixels.max.x - pixels.min.x) / spacingX) : 0;
    const int rows = spacingY > 0.f ? int((pixels.max.y - pixels.min.y) / spacingY) : 0;

    const kelRect bounds = view_.getCurrentSiteData()->modelSite->getLandscapeBounds();
    int count = 0;
    auto place = [&](const kelPosition& point) {
        const kelPosition at = view_.screenToModel(point);
        // Points beyond the landscape's bounds are left out of the count as well, so a rectangle
        // that hangs over the edge yields fewer than columns times rows.
        if (at.x < bounds.min.x || at.x > bounds.max.x || at.y < bounds.min.y ||
            at.y > bounds.max.y)
            return;
        if (countOnly || site->createIndividual(species, at, false))
            ++count;
    };
    // Individuals go in the middle of their cells: a spacing of 30 puts them 15, 45 and 75 pixels
    // from the left. A plain click, or a rectangle smaller than one cell, places a single
    // individual where the pointer ended.
    if (columns * rows > 0) {
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j)
                place(kelPosition(pixels.min.x + (float(i) + 0.5f) * spacingX,
                                  pixels.min.y + (float(j) + 0.5f) * spacingY));
        }
    } else {
        place(end);
    }
    // Kept for the label that renderDragRect draws beside the rectangle; a new press sets it back
    // to 1.
    spawnCount_ = count;
    view_.broadcast("IndividualListChanged", view_.getModelName());
    return count;
}

// Selects every listed individual of the species under the point and returns their number. It adds
// to the selection, and the count includes records that were already selected. A miss returns 0
// and changes nothing.
int LandscapeOperations::censusAt(const kelPosition& p)
{
    UIIndividual* hit = view_.individualAt(p);
    if (!hit)
        return 0;
    int count = 0;
    for (UIIndividual* record : view_.getUIIndividualList()) {
        if (record->getSpecies() == hit->getSpecies()) {
            record->selected = true;
            ++count;
        }
    }
    view_.update();
    return count;
}

// Appends one entry to each of the three vectors per environment, so the same index belongs to the
// same environment in all of them; areaMessage relies on that. Without a model or site, or while a
// step runs, nothing is appended.
void LandscapeOperations::measureArea(const kelPosition& model, std::vector<int>& widths,
                                      std::vector<int>& heights, kelStringVector& labels)
{
    Vantor::VisibleModel* visible = view_.getVisibleModel();
    Vantor::SimulationSite* site = view_.getSimulationSite();
    if (!visible || !site || modelBusy())
        return;
    for (Vantor::Environment* env : visible->getAllEnvironments()) {
        float w = 0.f, h = 0.f;
        kelString label;
        site->getExtentOfContiguousArea(env, model.x, model.y, w, h, label);
        // The conversion cuts off the fraction: a width of 12.7 is reported as 12.
        widths.push_back(int(w));
        heights.push_back(int(h));
        labels.push_back(label);
    }
}

kelString LandscapeOperations::areaMessage(const kelPosition& model)
{
    std::vector<int> widths, heights;
    kelStringVector labels;
    measureArea(model, widths, heights, labels);
    const LandscapeSiteData* shown = view_.getCurrentSiteData();
    const kelString units = shown ? shown->units : kelString();
    kelString message;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (i > 0)
            message += "\n\n";
        message += labels[i] + "\nwidth: " + kelTools::formatSignificant(float(widths[i]), 4) +
                   " " + units + "\nheight: " + kelTools::formatSignificant(float(heights[i]), 4) +
                   " " + units;
    }
    return message;
}

// Returns an empty string when the model has no environment by the name in edgeEnvironment_, when
// there is no site or while the model is busy.
kelString LandscapeOperations::edgeMessage(const kelPosition& model)
{
    Vantor::VisibleModel* visible = view_.getVisibleModel();
    Vantor::SimulationSite* site = view_.getSimulationSite();
    Vantor::Environment* env = visible ? visible->getEnvironment(edgeEnvironment_) : nullptr;
    if (!env || !site || modelBusy())
        return kelString();
    const float length = site->getLengthOfEdge(env, model.x, model.y, edgeEnd1_, edgeEnd2_);
    view_.update();
    return "The length of this edge is: " + kelTools::formatSignificant(length, 4) + " " +
           view_.getCurrentSiteData()->units;
}

int LandscapeOperations::deleteIndividuals(const std::vector<UIIndividual*>& records)
{
    if (modelBusy())
        return 2;
    Vantor::SimulationSite* site = view_.getSimulationSite();
    std::vector<uint64_t> serials;
    for (UIIndividual* record : records) {
        // A record already marked dead is passed over, so deleting the same selection twice does
        // not ask the engine twice.
        if (record->alive)
            serials.push_back(record->getSerial());
    }
    const std::vector<Vantor::Individual*> live = view_.resolveSerials(serials);
    for (Vantor::Individual* individual : live) {
        // Asked again for each individual, as a step may begin while the loop runs; the rest are
        // then left to the marking below.
        if (modelBusy())
            break;
        site->deleteIndividual(individual);
    }
    // Read once, so that all the records get the same mark even if the step ends during the loop.
    const bool busy = modelBusy();
    for (UIIndividual* record : records) {
        if (!record->alive)
            continue;
        // Deleted at the next refresh when a step began meanwhile.
        record->marked = busy;
        record->alive = false;
    }
    view_.update();
    return 0;
}

// Runs the events named in the tool settings on the shown site and returns 2 if the model is busy,
// otherwise 0. A model that is not a ConstructableModel runs none, but the broadcasts still go
// out.
int LandscapeOperations::runCustomEvents()
{
    Vantor::VisibleModel* model = view_.getVisibleModel();
    if (!model)
        return 0;
    if (modelBusy())
        return 2;
    auto* constructable = dynamic_cast<Vantor::ConstructableModel*>(model);
    Vantor::Individual* clicked = nullptr;
    if (const UIIndividual* record = view_.getClickedIndividual()) {
        const std::vector<Vantor::Individual*> found = view_.resolveSerials({record->getSerial()});
        // The clicked individual may have died since the click; the events then run with a null
        // individual.
        clicked = found.empty() ? nullptr : found.front();
    }
    const LandscapeSiteData* shown = view_.getCurrentSiteData();
    const kelString siteName = shown && shown->modelSite ? shown->name : kelString();
    if (constructable) {
        // Names are separated by percent signs and empty pieces are skipped, so "a%%b" runs a and
        // then b.
        for (const kelString& name : kelString::split(view_.toolSettings().customEvents, '%')) {
            if (!name.isEmpty())
                constructable->doEvent(name, siteName, kelString(), clicked, false);
        }
    }
    view_.broadcast("ModelEvent", view_.getModelName());
    view_.broadcast("IndividualListChanged", view_.getModelName());
    return 0;
}

// Moves the selected individuals to another site and returns whether that succeeded. With a drop
// point and a clicked individual, the group keeps its formation around the point. A minimum of
// zero or less sets no lower limit on the number moved.
bool LandscapeOperations::transplantIndividuals(const kelString& toSite, const kelPosition* drop,
                                                int minimum)
{
    Vantor::VisibleModel* model = view_.getVisibleModel();
    if (!model || modelBusy() || !view_.getCurrentSiteData())
        return false;
    std::vector<uint64_t> serials;
    for (UIIndividual* record : view_.getSelectedIndividuals())
        serials.push_back(record->getSerial());
    const std::vector<Vantor::Individual*> moving = view_.resolveSerials(serials);
    // Offsets from the clicked individual are taken before the transplant, while the old positions
    // can still be read. They are keyed by serial, by which the individuals are found again at the
    // new site.
    std::unordered_map<uint64_t, kelPosition> offsets;
    if (const UIIndividual* clicked = view_.getClickedIndividual()) {
        const kelPosition& at = clicked->modelPosition;
        for (Vantor::Individual* individual : moving) {
            const kelPosition p = individual->getPosition();
            offsets[individual->getSerial()] = kelPosition(p.x - at.x, p.y - at.y);
        }
    }
    Vantor::SimulationSite* from = view_.getSimulationSite();
    Vantor::ModelSite* target = model->getModelSite(toSite);
    Vantor::SimulationSite* to = target ? target->getSimulationSite() : nullptr;
    if (minimum > 0 && int(moving.size()) < minimum) {
        view_.broadcast("TransplantFailed", view_.getModelName(), 0,
                        {{"FromSite", view_.getCurrentSiteData()->name},
                         {"ToSite", toSite},
                         {"Error", "Not enough individuals"}});
        return false;
    }
    // Unless the view allows it, the last individual may not leave. The total covers all species
    // at the site: with 5 living there, moving 5 is refused and moving 4 goes ahead.
    if (from && !view_.getAllowTransplantLastIndiv()) {
        size_t total = 0;
        for (Vantor::Species* species : model->getAllSpecies()) {
            if (Vantor::IndividualList* list = from->getIndividuals(species))
                total += list->size();
        }
        if (moving.size() >= total)
            return false;
    }
    // A site that is not there (a misspelt name) fails like any refused
    // transplant: the user is told, and the selection goes.
    const bool moved = from && to && !moving.empty() && Vantor::transplantIndividuals(model, from, to, moving);
    view_.performAction(kelString("action=statusmessage*message=") +
                        (moved ? "Transplant successful" : "Transplant failed"));
    view_.deselectIndividuals();
    view_.update();
    // Clicked at (10, 10) with a companion at (12, 9), the offset is (2, -1); a drop at (50, 50)
    // puts the companion at (52, 49). Individuals already living at the site have no offset and
    // stay where they are.
    if (moved && drop && view_.getClickedIndividual()) {
        for (Vantor::Individual* individual : Vantor::livingIndividuals(to)) {
            const auto offset = offsets.find(individual->getSerial());
            if (offset != offsets.end())
                to->relocateIndividual(individual, kelPosition(drop->x + offset->second.x,
                                                               drop->y + offset->second.y));
        }
    }
    view_.broadcast("Transplantation", view_.getModelName(), 0,
                    {{"FromSite", view_.getCurrentSiteData()->name}, {"ToSite", toSite}});
    DoStepper::updateAllSteppers(model, nullptr);
    return moved;
}

// Shifts the selection by a distance in model units. Returns 2 when the model is busy, 1 without a
// site and 0 otherwise, even if some individual could not be placed.
int LandscapeOperations::moveSelectedIndividuals(float dx, float dy)
{
    if (modelBusy())
        return 2;
    Vantor::SimulationSite* site = view_.getSimulationSite();
    if (!site)
        return 1;
    const kelRect bounds = view_.getCurrentSiteData()->modelSite->getLandscapeBounds();
    std::vector<uint64_t> serials;
    for (UIIndividual* record : view_.getSelectedIndividuals())
        serials.push_back(record->getSerial());
    for (Vantor::Individual* individual : view_.resolveSerials(serials)) {
        const kelPosition p = individual->getPosition();
        const kelPosition moved(p.x + dx, p.y + dy);
        // The exact spot is tried first. If the site refuses it, the individual goes to the
        // nearest point within the bounds: with bounds from 0 to 100, a target of (108, 40)
        // becomes (100, 40). Each is clamped by itself, so a group pushed against an edge can lose
        // its formation.
        if (site->relocateIndividual(individual, moved))
            continue;
        site->relocateIndividual(
            individual, kelPosition(std::min(std::max(moved.x, bounds.min.x), bounds.max.x),
                                    std::min(std::max(moved.y, bounds.min.y), bounds.max.y)));
    }
    return 0;
}

bool LandscapeOperations::modelBusy() const
{
    return view_.modelBusy();
}

} // namespace nuvelo
