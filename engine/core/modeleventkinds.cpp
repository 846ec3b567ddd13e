/*
 * Runs single rules of five families on request, each wrapped in an event that adapts the common
 * doEvent call to what its rule expects. Each doEvent checks its rule and arguments first and
 * returns false if something needed is absent or does not match; otherwise it runs the rule, calls
 * resetGetters on it and reports the outcome. The immigration and site kinds also ask the rule's
 * timer about the site's current time step. The owner queries compare addresses, and the XML
 * methods look up the owner's name and leave the rest to the base class.
 */
#include "engine/core/modeleventkinds.h"

#include "engine/core/environment.h"
#include "engine/core/individual.h"
#include "engine/core/species.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/modeltimer.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/environment/environmentrule.h"
#include "engine/environment/immigrationrule.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/population/populationrule.h"
#include "engine/rules/site/siterule.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace {

// The time step a timed rule is asked about: that of the site's run-time
// site. False when the site has none yet.
bool siteTimestep(ModelSite* site, uint32_t& timestep)
{
    SimulationSite* simSite = site->getSimulationSite();
    if (!simSite)
        return false;
    timestep = simSite->getTimestep();
    return true;
}

bool timerAllows(ModelTimer* timer, uint32_t timestep)
{
    // A rule without a timer is allowed at every time step.
    return !timer || timer->firesAt(timestep);
}

} // namespace

ModelBehaviorEvent::ModelBehaviorEvent(kelString eventName, kelString nickname,
                                       BehaviorRule* rule, VisibleModel* model)
    : ModelEvent(std::move(eventName), std::move(nickname), model), mRule(rule)
{
    // The base gets the rule for ownership and parameter access, while this class's own mRule
    // keeps the behaviour type needed to run it.
    adoptRule(rule);
}

bool ModelBehaviorEvent::doEvent(ModelSite* site, Individual* individual)
{
    if (!mRule || !site || !individual)
        return false;
    Species* species = mRule->getSpecies();
    // The rule runs only on individuals of the species it was made for; species are compared by
    // address, not by name.
    if (!species || species != individual->getSpecies())
        return false;
    // An individual of one of the engine's species is an IndividualImp, and
    // the engine's run-time sites are SimulationSiteImp.
    IndividualImp* focal = individual ? individual->asIndividualImp() : nullptr;
    if (!focal)
        return false;
    // The rule's own result is the event's answer, so it is kept while the getters are reset.
    const bool result =
        mRule->doRules(focal, static_cast<SimulationSiteImp*>(site->getSimulationSite()));
    mRule->resetGetters();
    return result;
}

bool ModelBehaviorEvent::isBehaviorEventFor(const void* object)
{
    return mRule && mRule->getSpecies() == object;
}

kelXMLElement* ModelBehaviorEvent::makeXMLRepresentation()
{
    Species* species = mRule ? mRule->getSpecies() : nullptr;
    return makeEventElement("EventBehaviorRule", "SpeciesName",
                            species ? species->getName() : kelString(), mRule);
}

ModelPopulationEvent::ModelPopulationEvent(kelString eventName, kelString nickname,
                                           PopulationRule* rule, VisibleModel* model)
    : ModelEvent(std::move(eventName), std::move(nickname), model), mRule(rule)
{
    adoptRule(rule);
}

// No timer is consulted here, so the rule runs at whatever time step the event is requested. True
// means that the rule was called, not that it changed anything.
bool ModelPopulationEvent::doEvent(ModelSite* site, Individual*)
{
    if (!mRule || !site)
        return false;
    mRule->doRuleForSite(site);
    mRule->resetGetters();
    return true;
}

bool ModelPopulationEvent::isPopulationEventFor(const void* object)
{
    return mRule && mRule->getSpecies() == object;
}

kelXMLElement* ModelPopulationEvent::makeXMLRepresentation()
{
    Species* species = mRule ? mRule->getSpecies() : nullptr;
    return makeEventElement("EventPopulationRule", "SpeciesName",
                            species ? species->getName() : kelString(), mRule);
}

ModelImmigrationEvent::ModelImmigrationEvent(kelString eventName, kelString nickname,
                                             ImmigrationRule* rule, VisibleModel* model)
    : ModelEvent(std::move(eventName), std::move(nickname), model), mRule(rule)
{
    adoptRule(rule);
}

bool ModelImmigrationEvent::doEvent(ModelSite* site, Individual*)
{
    uint32_t timestep = 0;
    // The order matters: siteTimestep dereferences the site, so the null test has to come before
    // it. A site that has no run-time site yet also ends here with false.
    if (!mRule || !site || !siteTimestep(site, timestep))
        return false;
    auto* siteImp = dynamic_cast<ModelSiteImp*>(site);
    if (!siteImp)
        return false;
    // The timer is asked first, and the trait filters are evaluated only if it allows the step. If
    // either refuses, no immigration takes place, yet the event still resets the getters and
    // returns true.
    if (timerAllows(mRule->getTimer(), timestep) && mRule->passesSiteTraitFilters())
        mRule->doImmigration(siteImp, timestep);
    mRule->resetGetters();
    return true;
}

kelXMLElement* ModelImmigrationEvent::makeXMLRepresentation()
{
    Species* species = mRule ? mRule->getSpecies() : nullptr;
    return makeEventElement("EventImmigrationRule", "SpeciesName",
                            species ? species->getName() : kelString(), mRule);
}

bool ModelImmigrationEvent::isImmigrationEventFor(const void* object)
{
    return mRule && mRule->getSpecies() == object;
}

ModelSiteEvent::ModelSiteEvent(kelString eventName, kelString nickname, SiteRule* rule,
                               VisibleModel* model)
    : ModelEvent(std::move(eventName), std::move(nickname), model), mRule(rule)
{
    adoptRule(rule);
}

bool ModelSiteEvent::doEvent(ModelSite* site, Individual*)
{
    uint32_t timestep = 0;
    // A site rule belongs to one site, so a request for another site is refused rather than
    // redirected. The site is compared before its time step is read.
    if (!mRule || !site || site != static_cast<ModelSite*>(mRule->getSite()) || !siteTimestep(site, timestep))
        return false;
    // As with immigration, a timer that does not fire skips the rule but still leads to true;
    // false is kept for a missing rule, a wrong site or a site without a time step.
    if (timerAllows(mRule->getTimer(), timestep))
        mRule->doRule(timestep);
    mRule->resetGetters();
    return true;
}

bool ModelSiteEvent::isSiteEventFor(const void* object)
{
    // The rule's site is converted to ModelSite before the comparison because a base class pointer
    // can hold a different address from the derived one. Callers must therefore pass the address
    // of the ModelSite, not that of a ModelSiteImp.
    return mRule && static_cast<ModelSite*>(mRule->getSite()) == object;
}

kelXMLElement* ModelSiteEvent::makeXMLRepresentation()
{
    ModelSiteImp* site = mRule ? mRule->getSite() : nullptr;
    return makeEventElement("EventSiteRule", "SiteName", site ? site->getName() : kelString(),
                            mRule);
}

ModelEnvironmentEvent::ModelEnvironmentEvent(kelString eventName, kelString nickname,
                                             EnvironmentRule* rule, VisibleModel* model)
    : ModelEvent(std::move(eventName), std::move(nickname), model), mRule(rule)
{
    adoptRule(rule);
}

bool ModelEnvironmentEvent::doEvent(ModelSite* site, Individual*)
{
    if (!mRule || !site)
        return false;
    // The dynamic cast covers two cases at once: it gives null both when the site has no run-time
    // site and when that site is of another type.
    auto* simSite = dynamic_cast<SimulationSiteImp*>(site->getSimulationSite());
    if (!simSite)
        return false;
    mRule->doRule(simSite);
    mRule->resetGetters();
    return true;
}

bool ModelEnvironmentEvent::isEnvironmentEventFor(const void* object)
{
    // The owner is held as an untyped pointer, so this matches only the very address the rule
    // returns.
    return mRule && mRule->getOwner() == object;
}

kelXMLElement* ModelEnvironmentEvent::makeXMLRepresentation()
{
    // The rule's owner is the environment it was made for.
    auto* environment =
        mRule ? static_cast<Environment*>(const_cast<void*>(mRule->getOwner())) : nullptr;
    // Without a rule or an environment the name is empty, but the EnvironmentName element is still
    // written, since only an empty tag leaves it out.
    return makeEventElement("EventEnvironmentRule", "EnvironmentName",
                            environment ? environment->getName() : kelString(), mRule);
}

} // namespace Vantor
