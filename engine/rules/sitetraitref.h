// SiteTraitRef: the run-time value a site-trait parameter names, for the
// rules and functions that read and write site traits: the running site of
// the parameter's model site and the parameter's trait, looked up once when
// a rule runs and then used without further lookups.
//
// A parameter that names no site or no trait, or whose site does not run,
// gives a reference without a site: reading it gives the missing-value marker
// 1e37 and writing it does nothing, as the site's own trait values do for a
// trait the site does not hold.
#pragma once

#include "engine/core/trait.h"

namespace Vantor {

class ModelSite;
class SimulationSiteImp;
class SiteTraitParameter;

struct SiteTraitRef {
    static constexpr float kMissing = 1e37f;

    SimulationSiteImp* site = nullptr;
    Trait* trait = nullptr;

    static SiteTraitRef of(SiteTraitParameter* parameter);
    // The running site of a model site, or null.
    static SimulationSiteImp* runningSite(ModelSite* site);

    bool valid() const { return site && trait; }
    bool isQuantitative() const { return valid() && trait->getTraitType() == VARIABLE_QUANTITATIVE; }
    bool isDiscrete() const { return valid() && trait->getTraitType() == VARIABLE_DISCRETE; }
    float get() const;
    bool set(float value) const;
    // Reads, adds, writes back.
    bool add(float amount) const;
    kelString getState() const;
    bool setState(const kelString& state) const;
};

} // namespace Vantor
