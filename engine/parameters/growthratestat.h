// GrowthRateStat ("GROWTH_RATE"): the growth rate, the natural logarithm of
// the size of the population now over its size at the calculation before,
// or the mean of the recent rates. A population that died out gives 0, not
// minus infinity, so a graph of it stays drawable.
#pragma once

#include "engine/parameters/populationchangestat.h"

namespace Vantor {

class GrowthRateStat : public PopulationChangeStat
{
public:
    explicit GrowthRateStat(VisibleModel* model);

protected:
    float rateOf(float now, int32_t previous) override;
};

} // namespace Vantor
