/*
 * Supplies candidates to the individual searches and narrows what they gathered. A search takes
 * its species from speciesToSearch, collects candidates, and passes them to finishSearch, which
 * applies the filters and appends the survivors to the caller's list. The constructors create the
 * parameters that these steps read, so the parameter pointers are set before a search runs. The
 * const methods write to mutable scratch members (the searched list and the allowed-state set), so
 * two searches on one getter must not overlap.
 */
#include "engine/population/speciesindividualgetters.h"

#include "engine/core/simulationsite.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/individualsearch.h"
#include "engine/population/traitfilter.h"
#include "engine/population/traitfilterfactory.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

using namespace IndividualSearch;

SingleSpecIndividualGetter::SingleSpecIndividualGetter(kelString name, kelString nickname,
                                                       VisibleModel* model)
    : IndividualGetter(std::move(name), std::move(nickname), model)
{
    // The qualified name calls this class's version: while the base part is being constructed, no
    // override in a derived class can run yet.
    SingleSpecIndividualGetter::initParameters();
}

SingleSpecIndividualGetter::~SingleSpecIndividualGetter()
{
    // The shared parameters belong to their filter, not to this list.
    for (kelValue* shared : mSharedFilterParameters)
        mParameters.erase(std::remove(mParameters.begin(), mParameters.end(), shared),
                          mParameters.end());
    // By now mParameters holds none of the filters' parameters, so the base destructor, which runs
    // next, meets no pointer freed here.
    for (TraitFilter* filter : mFilters)
        delete filter;
}

void SingleSpecIndividualGetter::initParameters()
{
    // The null tests make the method repeatable: a second call adds no second parameter of the
    // same name.
    if (!mEnvironment)
        mEnvironment = addEnvironmentParameter("Environment");
    if (!mAllowedStates)
        mAllowedStates = addStringVectorParameter("Allowed environment states");
    if (!mSpecies)
        mSpecies = addSpeciesParameter("Species to search for");
}

void SingleSpecIndividualGetter::configureTraitFiltersWithXML(kelXMLElement* element,
                                                              LoadContext& context)
{
    // These filters enter the chain in the factory's order, ahead of the single filter that may
    // follow below.
    for (TraitFilter* filter : TraitFilterFactory::loadFilters(element, context))
        addTraitFilter(filter);

    kelXMLElement* hasFilter = element->getChild("HasTraitFilter");
    // A missing flag counts as false; the filters added above stay in either case.
    if (!hasFilter || !hasFilter->getBoolValue())
        return;
    kelXMLElement* typeElement = element->getChild("TraitFilterType");
    TraitFilter* filter =
        typeElement ? TraitFilterFactory::createFilter(typeElement->getText(), context.model) : nullptr;
    if (!filter)
        return;
    for (kelValue* parameter : filter->getParameters()) {
        // A parameter is recorded as shared only when it is entered here, so the destructor takes
        // out exactly what this loop put in.
        if (std::find(mParameters.begin(), mParameters.end(), parameter) == mParameters.end()) {
            mParameters.push_back(parameter);
            mSharedFilterParameters.push_back(parameter);
        }
    }
    addTraitFilter(filter);
}

void SingleSpecIndividualGetter::addTraitFilter(TraitFilter* filter)
{
    // A null filter is ignored, so the chain can be run without null tests.
    if (filter)
        mFilters.push_back(filter);
}

const std::vector<Species*>& SingleSpecIndividualGetter::speciesToSearch() const
{
    mSearched.clear();
    // With no species chosen the list stays empty, and a loop over it does nothing.
    if (Species* species = mSpecies->getSpecies())
        mSearched.push_back(species);
    return mSearched;
}

void SingleSpecIndividualGetter::filterByEnvironment(SimulationSite* site,
                                                     const std::vector<Individual*>& in,
                                                     std::vector<Individual*>& out) const
{
    filterByEnvironmentState(mEnvironment->getEnvironment(), mAllowedStates->getStrings(),
                             mAllowedSet, site, in, out);
}

void SingleSpecIndividualGetter::filterByTraits(const std::vector<Individual*>& in,
                                                std::vector<Individual*>& out) const
{
    if (mFilters.empty()) {
        // Appended rather than assigned: what out already holds is kept.
        out.insert(out.end(), in.begin(), in.end());
        return;
    }
    // Works on a copy, since each round swaps in the survivors. If 6 of 10 candidates pass the
    // first filter, the second one is given only those 6.
    std::vector<Individual*> passing = in;
    for (TraitFilter* filter : mFilters) {
        std::vector<Individual*> next;
        filter->filterIndividuals(passing, next);
        passing.swap(next);
    }
    out.insert(out.end(), passing.begin(), passing.end());
}

void SingleSpecIndividualGetter::finishSearch(SimulationSite* site,
                                              const std::vector<Individual*>& candidates,
                                              std::vector<Individual*>& found, Individual* focal,
                                              bool useEnvironment)
{
    // Most searches filter nothing: they copy no list.
    if (!useEnvironment && mFilters.empty()) {
        appendWithout(candidates, focal, found);
        return;
    }
    std::vector<Individual*> placed;
    if (useEnvironment)
        filterByEnvironment(site, candidates, placed);
    else
        placed = candidates;
    // The focal individual is taken out last, so the filters still see it among the candidates.
    std::vector<Individual*> passing;
    filterByTraits(placed, passing);
    appendWithout(passing, focal, found);
}

std::vector<Individual*> SingleSpecIndividualGetter::individualsOf(SimulationSite* site,
                                                                   Species* species)
{
    std::vector<Individual*> individuals;
    // A missing site or species, or a site without a list for the species, gives an empty result.
    // The pointers are copied, so later changes to the site's list do not alter it.
    SimulationSite::IndividualList* list = site && species ? site->getIndividuals(species) : nullptr;
    if (list)
        individuals.assign(list->begin(), list->end());
    return individuals;
}

MultiSpecIndividualGetter::MultiSpecIndividualGetter(kelString name, kelString nickname,
                                                     VisibleModel* model)
    : IndividualGetter(std::move(name), std::move(nickname), model)
{
    MultiSpecIndividualGetter::initParameters();
}

void MultiSpecIndividualGetter::initParameters()
{
    if (!mEnvironment)
        mEnvironment = addEnvironmentParameter("Environment");
    if (!mAllowedStates)
        mAllowedStates = addStringVectorParameter("Allowed environment states");
    if (!mSpecies)
        mSpecies = addSpeciesVectorParameter("Species to search for");
}

const std::vector<Species*>& MultiSpecIndividualGetter::speciesToSearch() const
{
    // Hands out the parameter's own list, with no scratch copy as in the single-species class.
    return mSpecies->getSpeciesList();
}

void MultiSpecIndividualGetter::filterByEnvironment(SimulationSite* site,
                                                    const std::vector<Individual*>& in,
                                                    std::vector<Individual*>& out) const
{
    filterByEnvironmentState(mEnvironment->getEnvironment(), mAllowedStates->getStrings(),
                             mAllowedSet, site, in, out);
}

void MultiSpecIndividualGetter::finishSearch(SimulationSite* site,
                                             const std::vector<Individual*>& candidates,
                                             std::vector<Individual*>& found, Individual* focal,
                                             bool useEnvironment)
{
    // This class has no trait filters, so the environment flag alone decides whether the
    // candidates can go straight to the result.
    if (!useEnvironment) {
        appendWithout(candidates, focal, found);
        return;
    }
    std::vector<Individual*> placed;
    filterByEnvironment(site, candidates, placed);
    appendWithout(placed, focal, found);
}

} // namespace Vantor
