/*
 * Holds the two choices a trait filter works from, a species' trait to filter by and a site's
 * trait to check, and gives subclasses lookups that return a trait only if it is of the kind they
 * handle. The filtering, the site test and the variable type throw here, so a subclass must
 * override those it uses; saving needs the variable type too.
 */
#include "engine/population/traitfilter.h"

#include "engine/core/modelsite.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

TraitFilter::TraitFilter(VisibleModel* model) : ParameterOwnerImp(kelString(), model)
{
    // Named with its class because a constructor cannot reach a subclass's override; a subclass
    // with parameters of its own has to declare them in its own constructor.
    TraitFilter::initParameters();
}

TraitFilter::~TraitFilter()
{
    deleteOwnParameters();
}

// Declaring again finds the names taken and keeps the parameters held.
void TraitFilter::initParameters()
{
    if (!mTraitToFilter)
        mTraitToFilter = addSpeciesTraitParameter(kTraitToFilter);
    if (!mSiteTraitToCheck)
        mSiteTraitToCheck = addSiteTraitParameter(kSiteTraitToCheck);
}

VariableType TraitFilter::getVariableType()
{
    VantorException::throwIllegalBaseClassCall();
}

void TraitFilter::filterIndividuals(std::list<Individual*>&, std::list<Individual*>&)
{
    VantorException::throwIllegalBaseClassCall();
}

void TraitFilter::filterIndividuals(std::vector<Individual*>&, std::vector<Individual*>&)
{
    VantorException::throwIllegalBaseClassCall();
}

bool TraitFilter::passesSiteTrait()
{
    VantorException::throwIllegalBaseClassCall();
}

std::pair<Species*, Trait*> TraitFilter::traitToFilter() const
{
    // A parameter that is not there reads as a pair of nulls, the same as no choice made.
    SpeciesTraitPair pair(nullptr, nullptr);
    if (mTraitToFilter)
        pair = mTraitToFilter->typedValue();
    return pair;
}

std::pair<ModelSite*, Trait*> TraitFilter::siteTraitToCheck() const
{
    SiteTraitPair pair(nullptr, nullptr);
    if (mSiteTraitToCheck)
        pair = mSiteTraitToCheck->typedValue();
    return pair;
}

// Asked for a quantitative trait while a discrete one is chosen, this returns null. *species is
// written only on success, so callers must test the result before using it.
Trait* TraitFilter::filteredTrait(VariableType kind, Species** species) const
{
    const std::pair<Species*, Trait*> pair = traitToFilter();
    if (!pair.first || !pair.second || pair.second->getTraitType() != kind)
        return nullptr;
    *species = pair.first;
    return pair.second;
}

// On a null result *site is either untouched, when the choice does not fit, or set to null, when
// the site is not running.
Trait* TraitFilter::checkedSiteTrait(VariableType kind, SimulationSite** site) const
{
    const std::pair<ModelSite*, Trait*> pair = siteTraitToCheck();
    if (!pair.first || !pair.second || pair.second->getTraitType() != kind)
        return nullptr;
    // A site that is not running has no values to test: the test passes.
    *site = pair.first->getSimulationSite();
    return *site ? pair.second : nullptr;
}

kelXMLElement* TraitFilter::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("TraitFilter");
    // Anything that is not discrete is written as quantitative.
    element->addChild(new kelXMLElement(
        "TraitFilterType", getVariableType() == VARIABLE_DISCRETE ? "discrete" : "quantitative"));
    addParameterXMLElements(element);
    return element;
}

} // namespace Vantor
