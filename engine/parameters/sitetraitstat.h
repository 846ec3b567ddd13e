// SiteTraitStat ("QUANT_SITE_TRAIT"): the current value of a quantitative
// site trait times "Scaling factor" (0 when there is nothing to read).
// Linkable as "float".
#pragma once

#include "engine/parameters/sitetraitstatbase.h"

namespace Vantor {

class SiteTraitStat : public SiteTraitStatBase
{
public:
    explicit SiteTraitStat(VisibleModel* model);
    kelStatResultType getStatResultType() override { return SRT_FLOAT; }

protected:
    void calculate(kelDataPacket& packet) override;
};

// DiscreteSiteTraitStat ("DISCRETE_SITE_TRAIT"): the current state of a
// discrete site trait as the one text of the packet (none when there is
// nothing to read).
class DiscreteSiteTraitStat : public SiteTraitStatBase
{
public:
    explicit DiscreteSiteTraitStat(VisibleModel* model);
    kelStatResultType getStatResultType() override { return SRT_STRING; }

protected:
    void calculate(kelDataPacket& packet) override;
};

} // namespace Vantor
