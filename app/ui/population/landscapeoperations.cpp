// The landscape's operations: what the action system, the drops and the
// data holders ask of it. Every one that changes the engine refuses while
// the model is in a step.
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

struct SpawnSettings
{
    kelString species;
    bool exterminateFirst = false;
};

SpawnSettings& spawnSettings()
{
    static SpawnSettings settings;
    return settings;
}

} // namespace

void Landscape::setSpawnSpecies(const kelString& species, bool exterminateFirst)
{
    spawnSettings().species = species;
    spawnSettings().exterminateFirst = exterminateFirst;
}

int Landscape::populateSelectionRect(const kelPosition& start, const kelPosition& end,
                                     bool countOnly)
{
    Vantor::VisibleModel* model = getVisibleModel();
    if (!model)
        return 0;
    if (modelBusy())
        return 2;
    Vantor::Species* species = model->getSpecies(spawnSettings().species);
    Vantor::SimulationSite* site = getSimulationSite();
    if (!species || start.x > 9999.f || !site)
        return 0;
    deselectIndividuals();
    const kelRect pixels(std::min(start.x, end.x), std::max(start.x, end.x),
                         std::min(start.y, end.y), std::max(start.y, end.y), false);
    if (spawnSettings().exterminateFirst && canDelete_) {
        const kelRect area(screenToModel(kelPosition(pixels.min.x, pixels.max.y)),
                           screenToModel(kelPosition(pixels.max.x, pixels.min.y)));
        site->deleteIndividualsInRect(area, nullptr, model);
    }

    float spacingX = 0.f, spacingY = 0.f;
    const auto spacing = spawnSpacings_.find(species);
    if (spacing != spawnSpacings_.end()) {
        const float visibleW = visible_.max.x - visible_.min.x;
        const float visibleH = visible_.max.y - visible_.min.y;
        spacingX = visibleW > 0.f ? spacing->second * float(width()) / visibleW : 0.f;
        spacingY = visibleH > 0.f ? spacing->second * float(height()) / visibleH : 0.f;
    } else {
        const kelPosition size = DrawTool::instance()->getImageSize(
            DrawTool::getSpeciesImageName(species->getName(), false, currentKey()));
        spacingX = size.x;
        spacingY = size.y;
    }
    const int columns = spacingX > 0.f ? int((pixels.max.x - pixels.min.x) / spacingX) : 0;
    const int rows = spacingY > 0.f ? int((pixels.max.y - pixels.min.y) / spacingY) : 0;

    const kelRect bounds = current_->modelSite->getLandscapeBounds();
    int count = 0;
    auto place = [&](const kelPosition& point) {
        const kelPosition at = screenToModel(point);
        if (at.x < bounds.min.x || at.x > bounds.max.x || at.y < bounds.min.y ||
            at.y > bounds.max.y)
            return;
        if (countOnly || site->createIndividual(species, at, false))
            ++count;
    };
    if (columns * rows > 0) {
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j)
                place(kelPosition(pixels.min.x + (float(i) + 0.5f) * spacingX,
                                  pixels.min.y + (float(j) + 0.5f) * spacingY));
        }
    } else {
        place(end);
    }
    spawnCount_ = count;
    broadcast("IndividualListChanged", getModelName());
    return count;
}

int Landscape::censusAt(const kelPosition& p)
{
    UIIndividual* hit = individualAt(p);
    if (!hit)
        return 0;
    int count = 0;
    for (UIIndividual* record : individuals_) {
        if (record->getSpecies() == hit->getSpecies()) {
            record->selected = true;
            ++count;
        }
    }
    update();
    return count;
}

void Landscape::measureArea(const kelPosition& model, std::vector<int>& widths,
                            std::vector<int>& heights, kelStringVector& labels)
{
    Vantor::VisibleModel* visible = getVisibleModel();
    Vantor::SimulationSite* site = getSimulationSite();
    if (!visible || !site || modelBusy())
        return;
    for (Vantor::Environment* env : visible->getAllEnvironments()) {
        float w = 0.f, h = 0.f;
        kelString label;
        site->getExtentOfContiguousArea(env, model.x, model.y, w, h, label);
        widths.push_back(int(w));
        heights.push_back(int(h));
        labels.push_back(label);
    }
}

kelString Landscape::areaMessage(const kelPosition& model)
{
    std::vector<int> widths, heights;
    kelStringVector labels;
    measureArea(model, widths, heights, labels);
    const kelString units = current_ ? current_->units : kelString();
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

kelString Landscape::edgeMessage(const kelPosition& model)
{
    Vantor::VisibleModel* visible = getVisibleModel();
    Vantor::SimulationSite* site = getSimulationSite();
    Vantor::Environment* env = visible ? visible->getEnvironment(edgeEnvironment_) : nullptr;
    if (!env || !site || modelBusy())
        return kelString();
    const float length = site->getLengthOfEdge(env, model.x, model.y, edgeEnd1_, edgeEnd2_);
    update();
    return "The length of this edge is: " + kelTools::formatSignificant(length, 4) + " " +
           current_->units;
}

std::vector<UIIndividual*> Landscape::getSelectedIndividuals() const
{
    std::vector<UIIndividual*> selected;
    for (UIIndividual* record : individuals_) {
        if (record->selected)
            selected.push_back(record);
    }
    return selected;
}

int Landscape::deleteIndividuals(const std::vector<UIIndividual*>& records)
{
    if (modelBusy())
        return 2;
    Vantor::SimulationSite* site = getSimulationSite();
    std::vector<uint64_t> serials;
    for (UIIndividual* record : records) {
        if (record->alive)
            serials.push_back(record->getSerial());
    }
    const std::vector<Vantor::Individual*> live = resolveSerials(serials);
    for (Vantor::Individual* individual : live) {
        if (modelBusy())
            break;
        site->deleteIndividual(individual);
    }
    const bool busy = modelBusy();
    for (UIIndividual* record : records) {
        if (!record->alive)
            continue;
        // Deleted at the next refresh when a step began meanwhile.
        record->marked = busy;
        record->alive = false;
    }
    update();
    return 0;
}

int Landscape::runCustomEvents()
{
    Vantor::VisibleModel* model = getVisibleModel();
    if (!model)
        return 0;
    if (modelBusy())
        return 2;
    auto* constructable = dynamic_cast<Vantor::ConstructableModel*>(model);
    Vantor::Individual* clicked = nullptr;
    if (clicked_) {
        const std::vector<Vantor::Individual*> found = resolveSerials({clicked_->getSerial()});
        clicked = found.empty() ? nullptr : found.front();
    }
    const kelString siteName = current_ && current_->modelSite ? current_->name : kelString();
    if (constructable) {
        for (const kelString& name : kelString::split(customEvents_, '%')) {
            if (!name.isEmpty())
                constructable->doEvent(name, siteName, kelString(), clicked, false);
        }
    }
    broadcast("ModelEvent", getModelName());
    broadcast("IndividualListChanged", getModelName());
    return 0;
}

bool Landscape::transplantIndividuals(const kelString& toSite, const kelPosition* drop, int minimum)
{
    Vantor::VisibleModel* model = getVisibleModel();
    if (!model || modelBusy() || !current_)
        return false;
    std::vector<uint64_t> serials;
    for (UIIndividual* record : getSelectedIndividuals())
        serials.push_back(record->getSerial());
    const std::vector<Vantor::Individual*> moving = resolveSerials(serials);
    std::unordered_map<uint64_t, kelPosition> offsets;
    if (clicked_) {
        for (Vantor::Individual* individual : moving) {
            const kelPosition p = individual->getPosition();
            offsets[individual->getSerial()] =
                kelPosition(p.x - clicked_->modelPosition.x, p.y - clicked_->modelPosition.y);
        }
    }
    Vantor::SimulationSite* from = getSimulationSite();
    Vantor::ModelSite* target = model->getModelSite(toSite);
    Vantor::SimulationSite* to = target ? target->getSimulationSite() : nullptr;
    if (minimum > 0 && int(moving.size()) < minimum) {
        broadcast("TransplantFailed", getModelName(), 0,
                  {{"FromSite", current_->name}, {"ToSite", toSite},
                   {"Error", "Not enough individuals"}});
        return false;
    }
    if (!from || !to)
        return false;
    if (!allowTransplantLast_) {
        size_t total = 0;
        for (Vantor::Species* species : model->getAllSpecies()) {
            if (Vantor::IndividualList* list = from->getIndividuals(species))
                total += list->size();
        }
        if (moving.size() >= total)
            return false;
    }
    const bool moved = !moving.empty() && Vantor::transplantIndividuals(model, from, to, moving);
    performAction(kelString("action=statusmessage*message=") +
                  (moved ? "Transplant successful" : "Transplant failed"));
    deselectIndividuals();
    update();
    if (moved && drop && clicked_) {
        for (Vantor::Individual* individual : Vantor::livingIndividuals(to)) {
            const auto offset = offsets.find(individual->getSerial());
            if (offset != offsets.end())
                to->relocateIndividual(individual, kelPosition(drop->x + offset->second.x,
                                                               drop->y + offset->second.y));
        }
    }
    broadcast("Transplantation", getModelName(), 0,
              {{"FromSite", current_->name}, {"ToSite", toSite}});
    DoStepper::updateAllSteppers(model, nullptr);
    return moved;
}

int Landscape::moveSelectedIndividuals(float dx, float dy)
{
    if (modelBusy())
        return 2;
    Vantor::SimulationSite* site = getSimulationSite();
    if (!site)
        return 1;
    const kelRect bounds = current_->modelSite->getLandscapeBounds();
    std::vector<uint64_t> serials;
    for (UIIndividual* record : getSelectedIndividuals())
        serials.push_back(record->getSerial());
    for (Vantor::Individual* individual : resolveSerials(serials)) {
        const kelPosition p = individual->getPosition();
        const kelPosition moved(p.x + dx, p.y + dy);
        if (site->relocateIndividual(individual, moved))
            continue;
        site->relocateIndividual(
            individual, kelPosition(std::min(std::max(moved.x, bounds.min.x), bounds.max.x),
                                    std::min(std::max(moved.y, bounds.min.y), bounds.max.y)));
    }
    return 0;
}

void Landscape::deselectAll()
{
    Broadcaster::broadcastGlobal("DeselectUIIndividuals", Broadcaster::kAllModels);
}

} // namespace nuvelo
