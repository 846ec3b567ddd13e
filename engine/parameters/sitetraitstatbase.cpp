/*
 * Keeps the site and trait of a statistic in one pair parameter and reads trait values from the
 * running site. Each setter replaces one half of the pair, hands the other back unchanged and asks
 * for recalculation. Derived classes read through hasValue or quantValue, which resolve the
 * simulation site and the trait together.
 */
#include "engine/parameters/sitetraitstatbase.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/sitetraitparameter.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

SiteTraitStatBase::SiteTraitStatBase(const kelString& statId, VisibleModel* model)
    : ModelStat(statId, model, kelString())
{
    mTrait = addSiteTraitParameter(kTrait);
}

ModelSite* SiteTraitStatBase::getSite()
{
    return mTrait->getSite();
}

void SiteTraitStatBase::setSite(ModelSite* site)
{
    // Setting the site already held asks for no recalculation.
    if (site == mTrait->getSite())
        return;
    const SiteTraitPair pair(site, mTrait->getTrait());
    mTrait->setTypedValue(pair);
    setRecalculate();
}

Trait* SiteTraitStatBase::getTrait()
{
    return mTrait->getTrait();
}

void SiteTraitStatBase::setTrait(Trait* trait)
{
    if (trait == mTrait->getTrait())
        return;
    const SiteTraitPair pair(mTrait->getSite(), trait);
    mTrait->setTypedValue(pair);
    setRecalculate();
}

void SiteTraitStatBase::loadLegacyParameters(kelXMLElement* element, kelStringVector& errors)
{
    VisibleModel* owner = model();
    kelXMLElement* siteName = element->getChild("SiteName");
    // The site comes first, because the trait name is then looked up on the site the parameter
    // holds.
    setSite(siteName && owner ? owner->getModelSite(siteName->getText(false)) : nullptr);
    ModelSite* site = getSite();
    Trait* trait = site ? site->getTrait(element->getChildText("TraitName")) : nullptr;
    if (!trait) {
        errors.push_back(notFoundMessage("Trait"));
        return;
    }
    setTrait(trait);
}

bool SiteTraitStatBase::hasValue(SimulationSite** site, Trait** trait)
{
    *site = chosenSimulationSite();
    *trait = getTrait();
    // Both outputs are written whatever the result, and either may be null when it is false.
    return *site && *trait;
}

float SiteTraitStatBase::quantValue()
{
    SimulationSite* site = nullptr;
    Trait* trait = nullptr;
    return hasValue(&site, &trait) ? site->getQuantTraitValue(trait) : 0.0f;
}

} // namespace Vantor
