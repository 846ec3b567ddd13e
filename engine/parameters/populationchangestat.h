// PopulationChangeStat: what "LAMBDA" and "GROWTH_RATE" share: the size of
// the population now (the individuals of the common choice at the chosen
// site; 0 without a site) compared with the size at the calculation before,
// reported as the step's rate or as the mean of a window of recent rates
// ("Number of values for average"; 0 means no window), times "Scaling
// factor". The subclasses say how two sizes make a rate.
//
// Memory: the previous size and the window. They advance once per time
// step: a second calculation in the same step (a view asking again, a
// changed setting) starts again from the memory as it was before that step,
// so the answer does not depend on how many views ask. clearStoredData (the
// model's reset, a time step that goes back) forgets both, so the first
// calculation after it reports 0 and only records the size. Linkable as
// "float".
#pragma once

#include "engine/parameters/modelstat.h"
#include "engine/parameters/stepmemory.h"

#include <cstdint>
#include <deque>

namespace Vantor {

class IntParameter;

class PopulationChangeStat : public ModelStat
{
public:
    static constexpr const char* kNumberOfValues = "Number of values for average";

    PopulationChangeStat(const kelString& statId, VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }
    void clearStoredData() override;
    int32_t getPreviousSize() const { return mMemory.previous; }
    size_t getWindowSize() const { return mMemory.window.size(); }

protected:
    void calculate(kelDataPacket& packet) override;
    // The step's rate from the size now and the previous size (not 0).
    virtual float rateOf(float now, int32_t previous) = 0;

private:
    struct Memory
    {
        int32_t previous = 0;
        std::deque<float> window;
    };

    IntParameter* mNumberOfValues = nullptr;
    Memory mMemory;
    StepMemory<Memory> mStepMemory;
};

} // namespace Vantor
