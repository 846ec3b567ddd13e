/*
 * Compares the species names of successive surveys and reports a moving average of the resulting
 * rate. The statistic's id fixes the kind of rate at construction. Each calculation first lets the
 * step memory settle which earlier state to compare with, then surveys, and then adds the rate to
 * the window, so that order must stay.
 */
#include "engine/parameters/immextratestat.h"

#include "engine/parameters/intparameter.h"

#include <algorithm>
#include <numeric>

namespace Vantor {

namespace {
// The names of a that are not among those of b.
size_t missingFrom(const kelStringVector& a, const kelStringVector& b)
{
    return size_t(std::count_if(a.begin(), a.end(), [&b](const kelString& name) {
        return std::find(b.begin(), b.end(), name) == b.end();
    }));
}
} // namespace

ImmExtRateStat::ImmExtRateStat(const kelString& statId, VisibleModel* model)
    : SampledSpeciesBase(statId, model)
{
    // A virtual call in a constructor does not reach a derived class, and the class name makes
    // that plain.
    ImmExtRateStat::addOwnParameters();
    if (statId == "EXTINCTION_RATE")
        mRate = kExtinction;
    else if (statId == "TURNOVER_RATE")
        mRate = kTurnover;
    addLinkType("float");
}

void ImmExtRateStat::addOwnParameters()
{
    mTime = addIntParameter(kTime, true, 1, 32767, 1);
}

void ImmExtRateStat::clearStoredData()
{
    mMemory = Memory();
    mStepMemory.forget();
    SampledSpeciesBase::clearStoredData();
}

float ImmExtRateStat::surveyRate()
{
    kelStringVector now = surveyNames();
    const float arrived = float(missingFrom(now, mMemory.previous));
    const float vanished = float(missingFrom(mMemory.previous, now));
    // Replaced only after both counts, which need the old names.
    mMemory.previous = std::move(now);
    switch (mRate) {
    case kExtinction:
        return vanished;
    case kTurnover:
        // From A, B to B, C, D two arrive and one vanishes, which gives 1.5.
        return (arrived + vanished) * 0.5f;
    default:
        return arrived;
    }
}

void ImmExtRateStat::calculate(kelDataPacket& packet)
{
    // Must run before surveyRate overwrites the remembered names.
    mStepMemory.begin(currentTimestep(), mMemory);
    const float rate = surveyRate();
    std::deque<float>& window = mMemory.window;
    const size_t time = size_t(std::max(mTime->getInt(), int32_t(1)));
    // Makes room for the new rate; a loop, since Time may have been lowered. With Time 3, a window
    // of 2, 4, 6 and a new rate 5, the 2 goes and the mean is 5.
    while (window.size() >= time)
        window.pop_front();
    window.push_back(rate);
    const float mean = std::accumulate(window.begin(), window.end(), 0.0f) / float(window.size());
    packet.addFloat(scalingFactor() * mean, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
