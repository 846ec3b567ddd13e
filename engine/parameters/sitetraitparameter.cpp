/*
 * Joins a site and one of its traits into a pair: the model finds the site by name, then that site
 * finds the trait. Removals are passed on to forgetOwner or forgetPart.
 */
#include "engine/parameters/sitetraitparameter.h"

#include "engine/core/modelsite.h"
#include "engine/core/trait.h"

namespace Vantor {

ModelSite* SiteTraitKind::findOwner(VisibleModel* model, const kelString& name)
{
    return model->getModelSite(name);
}

Trait* SiteTraitKind::findPart(ModelSite* site, const kelString& name)
{
    // The site is used unchecked, so the owner has to be found before its part.
    return site->getTrait(name);
}

kelString SiteTraitKind::ownerName(ModelSite* site)
{
    return site->getName();
}

kelString SiteTraitKind::partName(Trait* trait)
{
    return trait->getName();
}

SiteTraitParameter::SiteTraitParameter(const kelString& name, VisibleModel* model)
    : PairParameter(name, model)
{
}

void SiteTraitParameter::forgetSite(ModelSite* site)
{
    forgetOwner(site);
}

void SiteTraitParameter::forgetSiteTrait(ModelSite* site, Trait* trait)
{
    forgetPart(site, trait);
}

} // namespace Vantor
