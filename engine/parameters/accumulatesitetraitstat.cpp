/*
 * Keeps a sliding window of time step and trait value pairs and reports their sum, or their mean
 * in the derived class, times the scaling factor. Each calculation first brings the window up to
 * date and then hands the plain sum and the number of entries to summarise(), the one step that
 * the average overrides.
 */
#include "engine/parameters/accumulatesitetraitstat.h"

#include "engine/parameters/intparameter.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

AccumulateSiteTraitStat::AccumulateSiteTraitStat(VisibleModel* model)
    : AccumulateSiteTraitStat("ACCUMULATE_SITE_TRAIT", model)
{
}

AccumulateSiteTraitStat::AccumulateSiteTraitStat(const kelString& statId, VisibleModel* model)
    : SiteTraitStatBase(statId, model)
{
    mTime = addIntParameter(kTime, true, 1, 32767, 1);
    addLinkType("float");
}

void AccumulateSiteTraitStat::clearStoredData()
{
    mRecent.clear();
    ModelStat::clearStoredData();
}

void AccumulateSiteTraitStat::loadLegacyParameters(kelXMLElement* element, kelStringVector& errors)
{
    SiteTraitStatBase::loadLegacyParameters(element, errors);
    if (kelXMLElement* number = element->getChild("Number")) {
        const int32_t window = number->getIntValue();
        mTime->setTypedValue(window);
    }
}

void AccumulateSiteTraitStat::calculate(kelDataPacket& packet)
{
    const float value = quantValue();
    const uint32_t timestep = currentTimestep();
    const size_t window = size_t(std::max(mTime->getInt(), int32_t(1)));
    // With a window of 3 holding steps 4, 5 and 6, step 7 pushes out 4 before it joins, while a
    // repeat at step 7 overwrites the last value.
    if (!mRecent.empty() && mRecent.back().first == timestep) {
        mRecent.back().second = value;
    } else {
        while (mRecent.size() >= window)
            mRecent.pop_front();
        mRecent.emplace_back(timestep, value);
    }
    // Matters when "Time" was lowered and the step is repeated, because the overwriting branch
    // removes nothing itself.
    while (mRecent.size() > window)
        mRecent.pop_front();
    float sum = 0.0f;
    for (const auto& entry : mRecent)
        sum += entry.second;
    packet.addFloat(summarise(sum, mRecent.size()) * scalingFactor(), kelDataPacket::kDefaultKey);
}

AverageSiteTraitStat::AverageSiteTraitStat(VisibleModel* model)
    : AccumulateSiteTraitStat("AVERAGE_SITE_TRAIT", model)
{
}

float AverageSiteTraitStat::summarise(float sum, size_t count)
{
    return count > 0 ? sum / float(count) : 0.0f;
}

} // namespace Vantor
