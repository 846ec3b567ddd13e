// SiteTraitStatBase: what the site-trait statistics share: the one "Trait"
// parameter (a site and one of its traits) that also gives the statistic its
// site, and with it the time step that decides recomputation; the legacy
// "SiteName" and "TraitName". They use no individuals, filters or species.
// With no site, no running site or no trait they read nothing (hasValue is
// false).
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class SiteTraitParameter;
class Trait;

class SiteTraitStatBase : public ModelStat
{
public:
    static constexpr const char* kTrait = "Trait";

    ModelSite* getSite() override;
    void setSite(ModelSite* site) override;
    Trait* getTrait();
    void setTrait(Trait* trait);
    // "SiteName" (optional) and "TraitName"; no "SpeciesName".
    void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors) override;

protected:
    SiteTraitStatBase(const kelString& statId, VisibleModel* model);

    // The running site and trait to read, when both are there.
    bool hasValue(SimulationSite** site, Trait** trait);
    float quantValue();

private:
    SiteTraitParameter* mTrait = nullptr;
};

} // namespace Vantor
