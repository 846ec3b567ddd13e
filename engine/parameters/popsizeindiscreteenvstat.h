// PopSizeInDiscreteEnvStat ("POP_SIZE_IN_DISCRETE_ENV"): the number of the
// statistic's individuals standing in the chosen states of a discrete
// environment, as an int and without the scaling factor. Counted as the
// density statistic counts (every individual when the site's layer for the
// environment is of another kind; 0 without a layer).
#pragma once

#include "engine/parameters/popdensityindiscreteenvstat.h"

namespace Vantor {

class PopSizeInDiscreteEnvStat : public PopDensityInDiscreteEnvStat
{
public:
    explicit PopSizeInDiscreteEnvStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_INT; }

protected:
    void calculate(kelDataPacket& packet) override;
};

} // namespace Vantor
