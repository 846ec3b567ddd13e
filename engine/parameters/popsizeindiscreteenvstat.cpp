/*
 * Reports the count of the inherited census as an int, leaving out its area and the scaling
 * factor.
 */
#include "engine/parameters/popsizeindiscreteenvstat.h"

namespace Vantor {

PopSizeInDiscreteEnvStat::PopSizeInDiscreteEnvStat(VisibleModel* model)
    : PopDensityInDiscreteEnvStat("POP_SIZE_IN_DISCRETE_ENV", model)
{
}

void PopSizeInDiscreteEnvStat::calculate(kelDataPacket& packet)
{
    packet.addInt(takeCensus().count, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
