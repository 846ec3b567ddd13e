/*
 * Scales a sample count up to the whole landscape. The chosen individuals are narrowed to those
 * inside the environment's objects, and their density over the objects' summed area is multiplied
 * by the landscape area.
 */
#include "engine/parameters/estpopsizefromobjectsstat.h"

#include "engine/core/simulationsite.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/statobjects.h"

namespace Vantor {

namespace {
// Below this the objects cover no area worth dividing by.
constexpr float kNoArea = 1e-7f;
} // namespace

EstPopSizeFromObjectsStat::EstPopSizeFromObjectsStat(VisibleModel* model)
    : ModelStat("EST_POP_SIZE", model, kelString())
{
    mEnvironment = addEnvironmentParameter(kEnvironment);
}

void EstPopSizeFromObjectsStat::calculate(kelDataPacket& packet)
{
    std::list<Individual*> individuals;
    getIndividualsForCalculation(individuals);
    float estimate = 0.0f;
    if (Environment* environment = mEnvironment->getEnvironment()) {
        SimulationSite* site = chosenSimulationSite();
        const std::vector<SpatialObject*> objects = StatObjects::objectsOf(site, environment);
        // Leaves the packet without a value, unlike a missing environment, which skips this block
        // and reports 0.
        if (objects.empty())
            return;
        std::list<Individual*> inside;
        StatObjects::keepInside(individuals, objects, inside);
        float area = 0.0f;
        // Areas are added object by object, so ground shared by two overlapping objects counts
        // twice.
        for (SpatialObject* object : objects)
            area += StatObjects::areaOf(object);
        if (area > kNoArea) {
            const kelRect bounds = site->getLandscapeBounds();
            // A landscape of 100 by 50 with 12 individuals inside objects of total area 200 gives
            // 5000 * 12 / 200 = 300, before scaling.
            estimate = (bounds.max.y - bounds.min.y) * (bounds.max.x - bounds.min.x) *
                       float(inside.size()) / area;
        }
    }
    packet.addFloat(estimate * scalingFactor(), kelDataPacket::kDefaultKey);
}

} // namespace Vantor
