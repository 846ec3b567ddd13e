/*
 * Turns a site-trait parameter into a running site and a trait and passes reads and writes on to
 * that site; the accessors test valid() first, so an unresolved reference never touches a site.
 */
#include "engine/rules/sitetraitref.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/sitetraitparameter.h"

namespace Vantor {

SimulationSiteImp* SiteTraitRef::runningSite(ModelSite* site)
{
    SimulationSite* running = site ? site->getSimulationSite() : nullptr;
    return running ? running->asSimulationSiteImp() : nullptr;
}

SiteTraitRef SiteTraitRef::of(SiteTraitParameter* parameter)
{
    SiteTraitRef ref;
    if (!parameter || !parameter->getTrait())
        return ref;
    ref.site = runningSite(parameter->getSite());
    // Site and trait are set together or both stay null, so a model site that does not run drops
    // the trait too.
    ref.trait = ref.site ? parameter->getTrait() : nullptr;
    return ref;
}

float SiteTraitRef::get() const
{
    return valid() ? site->getQuantTraitValue(trait) : kMissing;
}

bool SiteTraitRef::set(float value) const
{
    return valid() && site->setQuantTraitValue(trait, value);
}

bool SiteTraitRef::add(float amount) const
{
    // False comes from an unresolved reference or from the site's own setter.
    return valid() && site->setQuantTraitValue(trait, site->getQuantTraitValue(trait) + amount);
}

kelString SiteTraitRef::getState() const
{
    return valid() ? site->getDiscreteTraitValue(trait) : kelString("MODEL ERROR");
}

bool SiteTraitRef::setState(const kelString& state) const
{
    return valid() && site->setDiscreteTraitValue(trait, state);
}

} // namespace Vantor
