// AveragePopDensityInDiscreteEnvStat ("AVG_POP_DENSITY_IN_DISCRETE_ENV"): the
// density in the chosen states averaged over a window of the last "Time"
// densities, oldest first. The window takes one density per calculation,
// which the statistic base does once per time step (and again after a
// re-configuration); clearing the stored data empties it.
//
// The scaling factor counts twice: once in each density of the window and
// once on the mean. Stored lab files are tuned to that, so it stays.
#pragma once

#include "engine/parameters/popdensityindiscreteenvstat.h"

#include <deque>

namespace Vantor {

class IntParameter;

class AveragePopDensityInDiscreteEnvStat : public PopDensityInDiscreteEnvStat
{
public:
    static constexpr const char* kTime = "Time";

    explicit AveragePopDensityInDiscreteEnvStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_MOVING_AVERAGE; }
    void clearStoredData() override;
    size_t windowSize() const { return mWindow.size(); }

protected:
    void calculate(kelDataPacket& packet) override;

private:
    IntParameter* mTime = nullptr;
    std::deque<float> mWindow;
};

} // namespace Vantor
