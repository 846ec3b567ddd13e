#include "engine/rules/behavior/parasiterules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"

namespace Vantor {

void ParasiteLinks::declareTraits(ParameterOwnerImp& owner)
{
    parasiteOfHost = owner.addSpeciesTraitParameter("Parasite trait for host");
    hostOfParasite = owner.addSpeciesTraitParameter("Host trait for parasite");
    hostMatch = owner.addSpeciesTraitParameter("Match trait for host");
    parasiteMatch = owner.addSpeciesTraitParameter("Match trait for parasite");
    infection = owner.addSpeciesTraitParameter("Infection trait");
}

bool ParasiteLinks::match(IndividualImp* host, IndividualImp* parasite,
                          SimulationSiteImp* site) const
{
    Trait* onHost = traitOfSpecies(hostMatch, host->getSpecies(), VARIABLE_DISCRETE);
    Trait* onParasite = traitOfSpecies(parasiteMatch, parasite->getSpecies(), VARIABLE_DISCRETE);
    if (!onHost || !onParasite)
        return true;
    if (host->getDiscreteTraitValue(onHost) == parasite->getDiscreteTraitValue(onParasite))
        return true;
    site->killIndividual(parasite);
    return false;
}

void ParasiteLinks::link(IndividualImp* host, IndividualImp* parasite) const
{
    if (Trait* list = traitOfSpecies(parasiteOfHost, host->getSpecies(), VARIABLE_INDIVIDUAL))
        host->setIndividualTraitValue(list, {parasite});
    if (Trait* list = traitOfSpecies(hostOfParasite, parasite->getSpecies(), VARIABLE_INDIVIDUAL))
        parasite->setIndividualTraitValue(list, {host});
    if (Trait* mark = traitOfSpecies(infection, host->getSpecies(), VARIABLE_DISCRETE))
        host->setDiscreteTraitValue(mark, status->getString());
}

InfectWithParasiteBehRule::InfectWithParasiteBehRule(kelString name, kelString nickname,
                                                     VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mParasiteSpecies = addSpeciesParameter("Parasite species");
    mLinks.declareTraits(*this);
    mLinks.status = addStringParameter("Infected status", false, nullptr, "");
}

bool InfectWithParasiteBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    SpeciesImp* parasiteSpecies = mParasiteImp.of(mParasiteSpecies->getSpecies());
    if (!parasiteSpecies)
        return true;
    IndividualImp* parasite =
        site->createNewIndividual(parasiteSpecies, individual->getPosition(), GENDER_NONE, false);
    if (parasite && mLinks.match(individual, parasite, site))
        mLinks.link(individual, parasite);
    return true;
}

} // namespace Vantor
