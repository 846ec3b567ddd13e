/*
 * Looks up one object by its id and writes a single entry under the default key: a coordinate as a
 * float, or the fallback text when no position can be had.
 */
#include "engine/parameters/objectpositionstat.h"

#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/statobjects.h"
#include "engine/parameters/stringparameter.h"

namespace Vantor {

ObjectPositionStat::ObjectPositionStat(VisibleModel* model)
    : ModelStat("OBJECT_POSITION", model, kelString())
{
    addLinkType("float");
    mEnvironment = addEnvironmentParameter(kEnvironment);
    mObjectId = addStringParameter(kObjectId, false, nullptr, kelString());
    // Both spellings are listed, but calculate compares without regard to case, so "X" and "x"
    // read the same coordinate.
    const kelStringVector axes{"x", "X", "y", "Y"};
    mPosition = addStringParameter(kPosition, true, &axes, "x");
    mValueIfNull = addStringParameter(kValueIfNull, false, nullptr, "N/A");
}

void ObjectPositionStat::calculate(kelDataPacket& packet)
{
    SpatialObject* object = StatObjects::objectWithId(
        chosenSimulationSite(), mEnvironment->getEnvironment(), mObjectId->getString());
    kelPosition at;
    // Returning here keeps a 0 from being written beside the text, so a missing object can't pass
    // for one at 0.
    if (!StatObjects::positionOf(object, at)) {
        packet.addString(mValueIfNull->getString(), kelDataPacket::kDefaultKey);
        return;
    }
    const kelString axis = mPosition->getString();
    // Stays 0 for an axis text that is neither x nor y.
    float value = 0.0f;
    if (axis.equals("x", false))
        value = at.x;
    else if (axis.equals("y", false))
        value = at.y;
    packet.addFloat(value, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
