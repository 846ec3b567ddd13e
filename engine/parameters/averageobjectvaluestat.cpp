/*
 * Averages the values of an environment's objects at the chosen site, leaving it to StatObjects to
 * decide whether the environment qualifies, find its objects and read each value.
 */
#include "engine/parameters/averageobjectvaluestat.h"

#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/statobjects.h"

namespace Vantor {

AverageObjectValueStat::AverageObjectValueStat(VisibleModel* model)
    : ModelStat("AVG_OBJECT_VALUE", model, kelString())
{
    addLinkType("float");
    mEnvironment = addEnvironmentParameter(kEnvironment);
}

void AverageObjectValueStat::calculate(kelDataPacket& packet)
{
    Environment* environment = mEnvironment->getEnvironment();
    float v = 0.0f;
    if (StatObjects::isQuantitative(environment)) {
        const std::vector<SpatialObject*> objects =
            StatObjects::objectsOf(chosenSimulationSite(), environment);
        float sum = 0.0f;
        for (SpatialObject* object : objects)
            sum += StatObjects::valueOf(object);
        // Values 2, 3 and 7 give 4; with no objects the division is skipped and the initial 0 is
        // sent.
        if (!objects.empty())
            v = sum / float(objects.size());
    }
    packet.addFloat(v, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
