// AccumulateSiteTraitStat ("ACCUMULATE_SITE_TRAIT"): the sum of a
// quantitative site trait's values over the last "Time" time steps, times
// "Scaling factor"; AverageSiteTraitStat ("AVERAGE_SITE_TRAIT") their mean.
//
// The memory holds one value per time step: a second calculation in the same
// step replaces that step's value instead of adding one, so the result does
// not depend on how many views ask. A time step that goes back, or the
// model's reset, empties it. Linkable as "float".
#pragma once

#include "engine/parameters/sitetraitstatbase.h"

#include <cstdint>
#include <deque>
#include <utility>

namespace Vantor {

class IntParameter;

class AccumulateSiteTraitStat : public SiteTraitStatBase
{
public:
    static constexpr const char* kTime = "Time";

    explicit AccumulateSiteTraitStat(VisibleModel* model);
    AccumulateSiteTraitStat(const kelString& statId, VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_MOVING_SUM; }
    void clearStoredData() override;
    // As the base, then "Number" into "Time".
    void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors) override;
    size_t getRecentCount() const { return mRecent.size(); }

protected:
    void calculate(kelDataPacket& packet) override;
    // The sum of the recent values; the average divides it by their number.
    virtual float summarise(float sum, size_t count) { return sum; }

private:
    IntParameter* mTime = nullptr;
    std::deque<std::pair<uint32_t, float>> mRecent;
};

class AverageSiteTraitStat : public AccumulateSiteTraitStat
{
public:
    explicit AverageSiteTraitStat(VisibleModel* model);
    kelStatResultType getStatResultType() override { return SRT_MOVING_AVERAGE; }

protected:
    float summarise(float sum, size_t count) override;
};

} // namespace Vantor
