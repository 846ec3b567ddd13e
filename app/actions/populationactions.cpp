// The model performer's handlers that act on the individuals of a running
// model: filling or emptying a region of a site with a species, switching a
// species' immigration on a site, running a model event and announcing that a
// spatial object moved.
//
// A region is a rectangle in the site's world coordinates, given as "xmin",
// "xmax", "ymin", "ymax" (each pair ordered); without "xmin" it is the whole
// site.
#include "app/actions/modelactionperformer.h"

#include "app/core/action.h"
#include "app/actions/modelactionreadings.h"
#include "app/core/dostepper.h"
#include "app/core/modelreadgate.h"
#include "app/ui/population/landscape.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/vantortypes.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/kelwholenumber.h"

#include <algorithm>
#include <cmath>

namespace nuvelo {

namespace {

const char* const kIndividualListChanged = "IndividualListChanged";

// The site and species an action names, both known, else nothing.
struct SiteAndSpecies
{
    Vantor::ModelSite* site = nullptr;
    Vantor::SimulationSite* running = nullptr;
    Vantor::Species* species = nullptr;
    bool known() const { return running && species; }
};

SiteAndSpecies lookUpSiteAndSpecies(Vantor::VisibleModel& model, Action& action)
{
    SiteAndSpecies found;
    found.site = ModelActionPerformer::namedSite(model, action, "site");
    found.running = found.site ? found.site->getSimulationSite() : nullptr;
    if (found.site && !found.running)
        action.fail("site", "the site has no simulation to hold individuals");
    if (found.running)
        found.species = ModelActionPerformer::namedSpecies(model, action, "species");
    return found;
}

kelRect regionOf(Action& action, Vantor::ModelSite& site)
{
    if (action.getParam("xmin").isEmpty())
        return site.getLandscapeBounds();
    return kelRect(float(modelaction::number(action.getParam("xmin"))), float(modelaction::number(action.getParam("xmax"))),
                   float(modelaction::number(action.getParam("ymin"))), float(modelaction::number(action.getParam("ymax"))),
                   true);
}

// The part of a region inside the site; individuals are made only there.
// A region wholly outside keeps no area (its min equals its max).
kelRect clampedToSite(const kelRect& region, const kelRect& bounds)
{
    const auto inside = [](float v, float low, float high) { return std::min(std::max(v, low), high); };
    return kelRect(inside(region.min.x, bounds.min.x, bounds.max.x), inside(region.max.x, bounds.min.x, bounds.max.x),
                   inside(region.min.y, bounds.min.y, bounds.max.y), inside(region.max.y, bounds.min.y, bounds.max.y),
                   true);
}

// The most individuals one action makes: a page's count or a fine grid
// would otherwise ask for any amount of memory (each takes some 200 bytes).
constexpr int kMaxPopulated = 100000;

// The grid points along one side at the spacing, within kMaxPopulated.
int gridPoints(float from, float to, float spacing)
{
    return kelWholeRange(0, kMaxPopulated).of(std::ceil((double(to) - double(from)) / double(spacing)));
}

// The region moved to a random place inside the site, keeping its size (a
// region larger than the site keeps that side where it was).
kelRect placedAtRandom(const kelRect& region, const kelRect& bounds)
{
    const float width = region.max.x - region.min.x;
    const float height = region.max.y - region.min.y;
    const float spareX = (bounds.max.x - bounds.min.x) - width;
    const float spareY = (bounds.max.y - bounds.min.y) - height;
    const float x = spareX > 0 ? bounds.min.x + spareX * kelTools::randomFloat() : region.min.x;
    const float y = spareY > 0 ? bounds.min.y + spareY * kelTools::randomFloat() : region.min.y;
    return kelRect(x, x + width, y, y + height, true);
}

Vantor::GenderType drawGender()
{
    return kelTools::randomFloat() >= 0.5f ? Vantor::GENDER_FEMALE : Vantor::GENDER_MALE;
}

} // namespace

int ModelActionPerformer::enableImmigrationRules(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    const SiteAndSpecies target = lookUpSiteAndSpecies(*model, action);
    if (!target.known())
        return 1;
    target.running->enableImmigration(target.species,
                                      action.getParam("enabled").toBool(BoolReading::LowerStartsWithT));
    return 0;
}

int ModelActionPerformer::exterminateRegion(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    const SiteAndSpecies target = lookUpSiteAndSpecies(*model, action);
    if (!target.known())
        return 1;
    target.running->deleteIndividualsInRect(regionOf(action, *target.site), target.species, model);
    broadcast(kIndividualListChanged, action.getParam("model"));
    refreshUnlessSuppressed(action, model);
    return 0;
}

int ModelActionPerformer::populateRegion(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    const SiteAndSpecies target = lookUpSiteAndSpecies(*model, action);
    if (!target.known())
        return 1;
    const kelString count = action.getParam("count");
    const float spacing = float(modelaction::number(action.getParam("spacing")));
    // A grid without a step would never end.
    if (count.isEmpty() && spacing <= 0.0f)
        return action.fail("spacing", "not above 0, and no count is given: the grid would never end");

    const kelRect bounds = target.site->getLandscapeBounds();
    kelRect region = regionOf(action, *target.site);
    if (!action.getParam("xmin").isEmpty() &&
        // No reading is fixed for this key: first letter t/T/y/Y.
        action.getParam("randomlocation").toBool(BoolReading::FirstLetterTY))
        region = placedAtRandom(region, bounds);
    region = clampedToSite(region, bounds);
    if (action.getParam("exterminatefirst").toBool())
        target.running->deleteIndividualsInRect(region, target.species, model);

    const float width = region.max.x - region.min.x;
    const float height = region.max.y - region.min.y;
    if (!count.isEmpty()) {
        const int n = kelWholeRange(0, kMaxPopulated).cut(modelaction::number(count), "populateregion count");
        for (int i = 0; i < n; ++i) {
            const float x = region.min.x + width * kelTools::randomFloat();
            const float y = region.min.y + height * kelTools::randomFloat();
            target.running->createIndividual(target.species, kelPosition(x, y), drawGender(),
                                             false);
        }
    } else {
        // The points are counted before any is made, so a spacing too small
        // to move a float still ends.
        const int columns = gridPoints(region.min.x, region.max.x, spacing);
        const int rows = gridPoints(region.min.y, region.max.y, spacing);
        const int made = kelWholeRange(0, kMaxPopulated)
                             .cut(double(columns) * double(rows), "populateregion grid points");
        for (int i = 0, n = 0; i < columns && n < made; ++i)
            for (int j = 0; j < rows && n < made; ++j, ++n)
                target.running->createIndividual(
                    target.species,
                    kelPosition(float(double(region.min.x) + i * double(spacing)),
                                float(double(region.min.y) + j * double(spacing))),
                    drawGender(), false);
    }
    broadcast(kIndividualListChanged, action.getParam("model"));
    refreshUnlessSuppressed(action, model);
    return 0;
}

int ModelActionPerformer::modelEvent(Action& action)
{
    // An empty text counts as true for these three.
    const auto unlessEmpty = [](const kelString& text) { return text.isEmpty() || text.toBool(); };
    const bool updateInterface = unlessEmpty(action.getParam("updateui"));
    const bool deselect = unlessEmpty(action.getParam("deselectindivs"));
    const bool runningOnly = action.getParam("runningonly").toBool();
    const bool allowMultiples = unlessEmpty(action.getParam("allowmultiples"));
    const bool allIndividuals = action.getParam("allindividuals").toBool();

    Vantor::ConstructableModel* model = editableModel(action);
    kelString modelId = action.getParam("model");
    kelString siteName = action.getParam("site");
    Vantor::Individual* focal = nullptr;
    // On a landscape the event runs for the landscape's model and shown
    // site, on the individual of the last click; any other view named
    // there is not a landscape and the plain event runs.
    auto* landscape = kelViewable::findViewableAs<Landscape>(action.getParam("landscape"), "Landscape");
    if (landscape) {
        model = dynamic_cast<Vantor::ConstructableModel*>(landscape->getVisibleModel());
        if (!model)
            return 1;
        if (modelInStep(model))
            return kModelBusy;
        modelId = landscape->getModelName();
        if (const UIIndividual* clicked = landscape->getClickedIndividual()) {
            const std::vector<Vantor::Individual*> found =
                landscape->resolveSerials({clicked->getSerial()});
            focal = found.empty() ? nullptr : found.front();
        }
        if (runningOnly && !landscape->modelRunning())
            return 1;
        if (!allowMultiples && landscape->countSelectedIndividuals() > 1)
            return 1;
        if (landscape->getCurrentSiteData())
            siteName = landscape->getSiteName();
    }
    if (!model)
        return 1;
    const kelString speciesName = action.getParam("species");
    if ((!siteName.isEmpty() && !model->getModelSite(siteName)) ||
        (!speciesName.isEmpty() && !model->getSpecies(speciesName)))
        return 1;
    // An event that does not run is not reported.
    model->doEvent(action.getParam("event"), siteName, speciesName, focal, allIndividuals);
    if (landscape) {
        broadcast("ModelEvent", modelId);
        broadcast(kIndividualListChanged, modelId);
        if (landscape->getCurrentSiteData() && deselect)
            Landscape::deselectAll();
    }
    if (updateInterface)
        DoStepper::updateAllSteppers(model, nullptr);
    return 0;
}

int ModelActionPerformer::moveSpatialObject(Action& action)
{
    Broadcaster mover(3);
    mover.broadcast("SpatialObjectMoved", action.getParam("model"), 0,
                    {{"Id", action.getParam("id")},
                     {"X", action.getParam("x")},
                     {"Y", action.getParam("y")},
                     {"Site", action.getParam("site")}});
    return 0;
}

} // namespace nuvelo
