// LambdaStat ("LAMBDA"): the finite rate of increase, the size of the
// population now divided by its size at the calculation before (0 when there
// was none before), or the mean of the recent rates.
#pragma once

#include "engine/parameters/populationchangestat.h"

namespace Vantor {

class LambdaStat : public PopulationChangeStat
{
public:
    explicit LambdaStat(VisibleModel* model);

protected:
    float rateOf(float now, int32_t previous) override;
};

} // namespace Vantor
