/*
 * Counts the objects of a quantitative environment whose number is not zero, or turns that count
 * into a share, and adds the result to the packet as one float.
 */
#include "engine/parameters/nonzeroobjectstat.h"

#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/statobjects.h"

#include <cmath>

namespace Vantor {

NonzeroObjectStat::NonzeroObjectStat(VisibleModel* model)
    : ModelStat("NONZERO_OBJECTS", model, kelString())
{
    addLinkType("float");
    mEnvironment = addEnvironmentParameter(kEnvironment);
    mUseProportions = addBoolParameter(kUseProportions, false);
}

void NonzeroObjectStat::calculate(kelDataPacket& packet)
{
    Environment* environment = mEnvironment->getEnvironment();
    float v = 0.0f;
    // Another kind of environment skips the block, so the packet still gets a 0.
    if (StatObjects::isQuantitative(environment)) {
        const std::vector<SpatialObject*> objects =
            StatObjects::objectsOf(chosenSimulationSite(), environment);
        for (SpatialObject* object : objects) {
            // The numbers 0, 0.5 and -2 give a count of 2, or a share of 2 / 3, about 0.667.
            if (std::fabs(StatObjects::valueOf(object)) > 1e-7f)
                v += 1.0f;
        }
        // A share of no objects is 0, not 0 / 0.
        if (mUseProportions->getBool())
            v = objects.empty() ? 0.0f : v / float(objects.size());
    }
    packet.addFloat(v, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
