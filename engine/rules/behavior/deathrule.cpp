/*
 * Supplies the bookkeeping of a death for the rules derived from it. The member recordDeath turns
 * the parameters into a counter trait and a parasite list and passes them to the static overload,
 * which does the work. kill runs that step first, while the dying individual's traits can still be
 * read, and then has the site remove it.
 */
#include "engine/rules/behavior/deathrule.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/parameters/speciestraitvectorparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"

namespace Vantor {

DeathRule::DeathRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    DeathRule::initParameters();
}

void DeathRule::initParameters()
{
    mDeathCountTrait = addStringParameter("Death count site trait", false, nullptr, "");
    mParasiteTraits = addSpeciesTraitVectorParameter("Parasite traits");
}

void DeathRule::recordDeath(IndividualImp* dying, SimulationSiteImp* site)
{
    Trait* counter = mCountTrait.in(site->getModelSite(), mDeathCountTrait->getString());
    recordDeath(dying, site, counter, mParasiteTraits->getSpecies(), mParasiteTraits->getTraits());
}

void DeathRule::recordDeath(IndividualImp* dying, SimulationSiteImp* site, Trait* countTrait,
                            Species* parasiteSpecies, const std::vector<Trait*>& parasiteTraits)
{
    // Counting does not depend on the parasite settings, which may end the function just below.
    if (countTrait)
        site->setQuantTraitValue(countTrait, site->getQuantTraitValue(countTrait) + 1.0f);
    if (!parasiteSpecies || parasiteSpecies != dying->getSpecies())
        return;
    for (Trait* trait : parasiteTraits) {
        // Null entries and traits of other kinds are skipped, because only an individual-kind
        // trait holds a list of individuals.
        if (!trait || trait->getTraitType() != VARIABLE_INDIVIDUAL)
            continue;
        for (Individual* parasite : dying->getIndividualTraitValue(trait))
            site->deleteIndividual(parasite);
    }
}

bool DeathRule::kill(IndividualImp* individual, SimulationSiteImp* site)
{
    recordDeath(individual, site);
    site->killIndividual(individual);
    return false;
}

} // namespace Vantor
