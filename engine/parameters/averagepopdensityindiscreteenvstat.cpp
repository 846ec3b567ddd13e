/*
 * Takes the current density from the parent class, queues it and reports the mean of the queue.
 * The parent writes into a local packet, so only the mean reaches the caller's.
 */
#include "engine/parameters/averagepopdensityindiscreteenvstat.h"

#include "engine/parameters/intparameter.h"

#include <algorithm>

namespace Vantor {

AveragePopDensityInDiscreteEnvStat::AveragePopDensityInDiscreteEnvStat(VisibleModel* model)
    : PopDensityInDiscreteEnvStat("AVG_POP_DENSITY_IN_DISCRETE_ENV", model)
{
    mTime = addIntParameter(kTime, true, 1, 32767, 10);
}

void AveragePopDensityInDiscreteEnvStat::calculate(kelDataPacket& packet)
{
    kelDataPacket fresh;
    PopDensityInDiscreteEnvStat::calculate(fresh);
    const float density = fresh.getFloat(kelDataPacket::kDefaultKey);
    const size_t length = size_t(std::max(mTime->getInt(), 1));
    // Making room before the push lets a lowered "Time" act at once: 10 entries with a new length
    // of 4 shrink to 3, then grow to 4.
    while (mWindow.size() >= length)
        mWindow.pop_front();
    mWindow.push_back(density);
    float sum = 0.0f;
    for (float value : mWindow)
        sum += value;
    const float mean = sum / float(mWindow.size());
    packet.addFloat(scalingFactor() * mean, kelDataPacket::kDefaultKey);
}

void AveragePopDensityInDiscreteEnvStat::clearStoredData()
{
    mWindow.clear();
    ModelStat::clearStoredData();
}

} // namespace Vantor
