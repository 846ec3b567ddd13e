/*
 * Turns the length of one environment's object list into a float, which is written on every
 * calculation, even when it is 0.
 */
#include "engine/parameters/numobjectsstat.h"

#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/statobjects.h"

namespace Vantor {

NumObjectsStat::NumObjectsStat(VisibleModel* model) : ModelStat("NUM_OBJECTS", model, kelString())
{
    addLinkType("float");
    mEnvironment = addEnvironmentParameter(kEnvironment);
}

void NumObjectsStat::calculate(kelDataPacket& packet)
{
    Environment* environment = mEnvironment->getEnvironment();
    size_t count = 0;
    // Only an object environment is asked for its list; for another kind count stays 0.
    if (StatObjects::isObjectEnvironment(environment))
        count = StatObjects::objectsOf(chosenSimulationSite(), environment).size();
    packet.addFloat(float(count), kelDataPacket::kDefaultKey);
}

} // namespace Vantor
