// StepMemory: makes the memory of a statistic advance once per time step.
// A statistic that keeps values between calculations (a previous size, a
// window of recent rates, the species found so far) can be asked again in
// the same time step: by a second view, or after a changed setting. Before
// each calculation it calls begin: the first calculation of a step keeps a
// copy of the memory as it was before that step; a later one in the same
// step starts again from that copy, so its answer does not depend on how
// many times it was asked. forget (with the memory's own clearing) starts
// over.
#pragma once

#include <cstdint>

namespace Vantor {

template <typename Memory>
class StepMemory
{
public:
    void begin(uint32_t timestep, Memory& live)
    {
        if (mHasStep && mStep == timestep) {
            live = mBeforeStep;
            return;
        }
        mBeforeStep = live;
        mStep = timestep;
        mHasStep = true;
    }
    void forget()
    {
        mHasStep = false;
        mBeforeStep = Memory();
    }

private:
    Memory mBeforeStep{};
    uint32_t mStep = 0;
    bool mHasStep = false;
};

} // namespace Vantor
