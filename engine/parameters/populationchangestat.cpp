/*
 * Turns the change between the previous and the present population size into a rate, reported
 * singly or averaged over recent steps. Each calculation first lets the step memory settle which
 * stored state to start from, then reads the old size, updates the window and stores the new size
 * last.
 */
#include "engine/parameters/populationchangestat.h"

#include "engine/parameters/intparameter.h"

#include <numeric>

namespace Vantor {

PopulationChangeStat::PopulationChangeStat(const kelString& statId, VisibleModel* model)
    : ModelStat(statId, model, kelString())
{
    mNumberOfValues = addIntParameter(kNumberOfValues, true, 0, 32767, 0);
    addLinkType("float");
}

void PopulationChangeStat::clearStoredData()
{
    mMemory = Memory();
    mStepMemory.forget();
    ModelStat::clearStoredData();
}

void PopulationChangeStat::calculate(kelDataPacket& packet)
{
    mStepMemory.begin(currentTimestep(), mMemory);
    std::deque<float>& recent = mMemory.window;
    const int32_t previous = mMemory.previous;

    float now = 0.0f;
    if (getSite()) {
        std::list<Individual*> individuals;
        getIndividualsForCalculation(individuals);
        now = float(individuals.size());
    }
    const float rate = previous != 0 ? rateOf(now, previous) : 0.0f;

    const size_t window = size_t(mNumberOfValues->getInt());
    float value = rate;
    if (window != 0) {
        // Drops the oldest rates when the setting has been lowered below the number stored.
        while (recent.size() > window)
            recent.pop_front();
        // Without a previous size there is no rate to record, so the window keeps its older
        // entries and their mean is still reported. With window 2 holding 0.1 and 0.3, a rate of
        // 0.5 pushes out 0.1 and the mean is 0.4.
        if (previous > 0) {
            if (recent.size() == window)
                recent.pop_front();
            recent.push_back(rate);
        }
        value = recent.empty()
                    ? 0.0f
                    : std::accumulate(recent.begin(), recent.end(), 0.0f) / float(recent.size());
    } else {
        recent.clear();
    }
    packet.addFloat(scalingFactor() * value, kelDataPacket::kDefaultKey);
    mMemory.previous = int32_t(now);
}

} // namespace Vantor
