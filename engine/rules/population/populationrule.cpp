/*
 * The base of the population rules decides whether a rule runs in a site and on whom.
 * doRuleForSite checks site traits, timer and species list, passes a copy of the list through the
 * trait filters and hands the result to the doRule of the derived class. The rule owns its timer
 * and filters. Rules are made by name from three registries tried in turn, and loading from XML
 * builds on that before it attaches filters and timer.
 */
#include "engine/rules/population/populationrule.h"

#include "engine/core/modelsite.h"
#include "engine/core/modeltimer.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/ruleelementnames.h"
#include "engine/population/individualimp.h"
#include "engine/population/traitfilter.h"
#include "engine/population/traitfilterfactory.h"
#include "engine/rules/ruletimer.h"
#include "toolkit/base/alert.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

PopulationRule::PopulationRule(kelString name, kelString nickname, VisibleModel* model,
                               Species* species)
    : RuleBaseOld(std::move(name), std::move(nickname), model), mSpecies(species)
{
}

// Filters and timer passed to addTraitFilter and setTimer belong to the rule from then on, so
// callers must not delete them.
PopulationRule::~PopulationRule()
{
    for (TraitFilter* filter : mTraitFilters)
        delete filter;
    delete mTimer;
}

void PopulationRule::setTimer(ModelTimer* timer)
{
    replaceChildOwner(mTimer, timer);
}

void PopulationRule::addTraitFilter(TraitFilter* filter)
{
    if (!filter)
        return;
    // The filter goes into two lists, but only mTraitFilters is used to delete it here.
    mTraitFilters.push_back(filter);
    mChildOwners.push_back(filter);
}

// Every filter must accept the site; the first refusal ends the test, and a rule without filters
// passes.
bool PopulationRule::passesSiteTraitFilters()
{
    for (TraitFilter* filter : mTraitFilters) {
        if (!filter->passesSiteTrait())
            return false;
    }
    return true;
}

// The filters work as a chain, each seeing only what the one before let through. If the first
// keeps 6 of 10 and the second 2 of those 6, out holds 2. Whatever out held before is replaced.
void PopulationRule::splitByTraitFilters(const IndividualVector& in, IndividualVector& out)
{
    if (mTraitFilters.empty()) {
        out = in;
        return;
    }
    // Filters take vectors of the base class, so the pointers are converted on the way in and cast
    // back at the end. Swapping the two buffers makes each result the next input without a copy.
    std::vector<Individual*> current(in.begin(), in.end());
    std::vector<Individual*> next;
    for (TraitFilter* filter : mTraitFilters) {
        next.clear();
        filter->filterIndividuals(current, next);
        current.swap(next);
    }
    out.clear();
    out.reserve(current.size());
    // Every member came from the site's list of IndividualImp.
    for (Individual* individual : current)
        out.push_back(static_cast<IndividualImp*>(individual));
}

void PopulationRule::doRuleForSite(ModelSite* modelSite)
{
    SimulationSite* site = modelSite ? modelSite->getSimulationSite() : nullptr;
    if (!site)
        return;
    const uint32_t timestep = site->getTimestep();
    if (!passesSiteTraitFilters())
        return;
    // A rule without a timer runs at every call. The timer is asked only after the site traits
    // have passed.
    if (mTimer && !mTimer->firesAt(timestep))
        return;
    // A rule whose species was removed, or that the site keeps no list for,
    // has nothing to act on.
    SimulationSite::IndividualList* list = mSpecies ? site->getIndividuals(mSpecies) : nullptr;
    if (!list)
        return;
    // Rules kill and create individuals while they run, which changes the site's list, so they get
    // a copy.
    const IndividualVector all(list->begin(), list->end());
    IndividualVector individuals;
    splitByTraitFilters(all, individuals);
    // The rule is called even when the filters leave nobody, which lets a size rule fill an empty
    // selection. The returned bool is not used.
    doRule(individuals, site);
}

// A derived class has to override this; reaching the base version is an error rather than a rule
// without effect.
bool PopulationRule::doRule(IndividualVector&, SimulationSite*)
{
    throw VantorException("Illegal call of base class method");
}

void PopulationRule::cleanUpAfterRemovingSpecies(Species* species)
{
    // Clearing the pointer keeps the rule from using a removed species; doRuleForSite then returns
    // before it calls doRule.
    if (species == mSpecies)
        mSpecies = nullptr;
    ParameterOwnerImp::cleanUpAfterRemovingSpecies(species);
}

// The new element is handed to the caller, with the filters in the order they were added, since
// that order is also the order of filtering.
kelXMLElement* PopulationRule::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("PopulationRule");
    addBaseXMLElements(element, "RuleName");
    for (TraitFilter* filter : mTraitFilters)
        element->addChild(filter->makeXMLRepresentation());
    if (mTimer)
        element->addChild(mTimer->makeXMLRepresentation());
    return element;
}

// The first registry that knows the name wins, so a name in the general one hides the same name in
// the other two. If none knows it, the user gets an alert and the caller gets null.
PopulationRule* PopulationRule::makePopulationRule(kelString name, kelString nickname,
                                                   VisibleModel* model, Species* species)
{
    if (const Maker* maker = populationRuleKinds().makerFor(name))
        return (*maker)(name, nickname, model, species);
    if (PopulationRule* rule = makePopulationSalmonRule(name, nickname, model, species))
        return rule;
    if (PopulationRule* rule = makePopulationSaldrinRule(name, nickname, model, species))
        return rule;
    kelString message = populationRuleKinds().refusal(name);
    message.replace("%2", species ? species->getName() : kelString());
    kelTools::alert("MODEL ERROR", message);
    return nullptr;
}

// An unknown name gives null without an alert, so that makePopulationRule can go on to the next
// registry.
PopulationRule* PopulationRule::makePopulationSalmonRule(kelString name, kelString nickname,
                                                         VisibleModel* model, Species* species)
{
    const Maker* maker = salmonPopulationRuleKinds().makerFor(name);
    return maker ? (*maker)(name, nickname, model, species) : nullptr;
}

PopulationRule* PopulationRule::makePopulationSaldrinRule(kelString name, kelString nickname,
                                                          VisibleModel* model, Species* species)
{
    const Maker* maker = saldrinPopulationRuleKinds().makerFor(name);
    return maker ? (*maker)(name, nickname, model, species) : nullptr;
}

PopulationRule* PopulationRule::loadPopulationRule(kelXMLElement* element, Species* species,
                                                   LoadContext& context)
{
    VisibleModel* model = context.model;
    auto make = [model, species](const kelString& name, const kelString& nickname) {
        return makePopulationRule(name, nickname, model, species);
    };
    bool parametersLoaded = true;
    PopulationRule* rule =
        loadFamilyRule<PopulationRule>(element, make, "Population rule name not recognized: ",
                                       species, context, &parametersLoaded);
    if (!rule)
        return nullptr;
    const kelString ruleName = rule->getRuleName();
    // A parameter failure is reported but does not discard the rule: it still gets its filters and
    // timer and is returned.
    if (!parametersLoaded)
        context.report("Error loading parameters for population rule: " + ruleName);

    // Filters are added in the order in which the loader returns them, and the rule takes
    // ownership of each.
    for (TraitFilter* filter : TraitFilterFactory::loadFilters(element, context))
        rule->addTraitFilter(filter);

    rule->setTimer(loadRuleTimer(element, ruleName, context,
                                 "Error loading parameters for population rule timer: "));
    return rule;
}

} // namespace Vantor
