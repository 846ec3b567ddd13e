// AveragePositionStat ("AVG_POSITION"): the mean position of the individuals
// the statistic works on, as one position; no individuals give no position.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class AveragePositionStat : public ModelStat
{
public:
    explicit AveragePositionStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_POSITION; }

protected:
    void calculate(kelDataPacket& packet) override;
};

} // namespace Vantor
