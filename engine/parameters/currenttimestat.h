// CurrentTimeStat ("CURRENT_TIME"): the time step of the chosen site, or the
// model's global time step when no site is chosen. Its result type is an int,
// so the step goes into the int list that int readers (and the int moving
// average) take; the float list carries the same number for readers of
// floats. No scaling factor; no memory between calculations.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class CurrentTimeStat : public ModelStat
{
public:
    explicit CurrentTimeStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_INT; }

protected:
    void calculate(kelDataPacket& packet) override;
};

} // namespace Vantor
