/*
 * Turns the trait chosen through the base class into packet content, a scaled number or a state
 * text, under the default key.
 */
#include "engine/parameters/sitetraitstat.h"

#include "engine/core/simulationsite.h"

namespace Vantor {

SiteTraitStat::SiteTraitStat(VisibleModel* model) : SiteTraitStatBase("QUANT_SITE_TRAIT", model)
{
    addLinkType("float");
}

void SiteTraitStat::calculate(kelDataPacket& packet)
{
    packet.addFloat(quantValue() * scalingFactor(), kelDataPacket::kDefaultKey);
}

DiscreteSiteTraitStat::DiscreteSiteTraitStat(VisibleModel* model)
    : SiteTraitStatBase("DISCRETE_SITE_TRAIT", model)
{
}

void DiscreteSiteTraitStat::calculate(kelDataPacket& packet)
{
    SimulationSite* site = nullptr;
    Trait* trait = nullptr;
    // Site and trait may be null unless hasValue is true; without them the packet gets no text,
    // where the quantitative statistic sends 0.
    if (hasValue(&site, &trait))
        packet.addString(site->getDiscreteTraitValue(trait), kelDataPacket::kDefaultKey);
}

} // namespace Vantor
