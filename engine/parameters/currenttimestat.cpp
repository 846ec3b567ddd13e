/*
 * Puts the current step into the packet as an int and as a float, which is exact for whole steps
 * up to 16777216.
 */
#include "engine/parameters/currenttimestat.h"

namespace Vantor {

CurrentTimeStat::CurrentTimeStat(VisibleModel* model) : ModelStat("CURRENT_TIME", model, kelString())
{
}

void CurrentTimeStat::calculate(kelDataPacket& packet)
{
    const uint32_t timestep = currentTimestep();
    packet.addInt(int32_t(timestep), kelDataPacket::kDefaultKey);
    packet.addFloat(float(timestep), kelDataPacket::kDefaultKey);
}

} // namespace Vantor
