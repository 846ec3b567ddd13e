/*
 * Adds up the areas of an environment's objects and writes one scaled float, or leaves the packet
 * untouched when the list is empty.
 */
#include "engine/parameters/objectareastat.h"

#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/statobjects.h"

namespace Vantor {

ObjectAreaStat::ObjectAreaStat(VisibleModel* model) : ModelStat("OBJECT_AREA", model, kelString())
{
    addLinkType("float");
    mEnvironment = addEnvironmentParameter(kEnvironment);
}

void ObjectAreaStat::calculate(kelDataPacket& packet)
{
    const std::vector<SpatialObject*> objects =
        StatObjects::objectsOf(chosenSimulationSite(), mEnvironment->getEnvironment());
    // Returning before addFloat keeps "no objects" distinct from objects that cover nothing, such
    // as points, which do write a 0.
    if (objects.empty())
        return;
    float area = 0.0f;
    for (SpatialObject* object : objects)
        area += StatObjects::areaOf(object);
    packet.addFloat(scalingFactor() * area, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
