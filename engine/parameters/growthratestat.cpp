/*
 * Takes the natural logarithm of the ratio of two population sizes: 110 after 100 gives about
 * 0.095.
 */
#include "engine/parameters/growthratestat.h"

#include <cmath>

namespace Vantor {

GrowthRateStat::GrowthRateStat(VisibleModel* model) : PopulationChangeStat("GROWTH_RATE", model) {}

float GrowthRateStat::rateOf(float now, int32_t previous)
{
    const float ratio = now / float(previous);
    return ratio != 0.0f ? std::log(ratio) : 0.0f;
}

} // namespace Vantor
