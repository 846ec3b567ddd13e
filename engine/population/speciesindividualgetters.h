// The two bases of the individual searches: one that searches one species
// ("Species to search for" a species) and may hold trait filters, and one
// that searches a list of species and holds none. Both carry the
// environment-state filter ("Environment", "Allowed environment states")
// and take the focal individual out of what they find.
//
// finishSearch is the shared last stage of every search: the candidates the
// search gathered go through the filters its class applies and, without the
// focal individual, are appended to the found list. Candidate lists are
// local to one search.
//
// Ownership: a single-species search owns its trait filters. A filter read
// in the older single-filter form also has its parameters entered into the
// getter's parameter list, so the getter's "Parameter" elements reach them;
// the filter still owns them, so the getter takes them out of its list
// before its base deletes the rest.
#pragma once

#include "engine/environment/discretestateset.h"
#include "engine/population/individualgetter.h"

#include <vector>

namespace Vantor {

class EnvironmentParameter;
class SpeciesParameter;
class SpeciesVectorParameter;
class StringVectorParameter;
class TraitFilter;

class SingleSpecIndividualGetter : public IndividualGetter
{
public:
    SingleSpecIndividualGetter(kelString name, kelString nickname, VisibleModel* model);
    ~SingleSpecIndividualGetter() override;

    void initParameters() override;
    // "TraitFilter" children, each kept when all its parameters loaded;
    // then, with "HasTraitFilter" true, one filter of the element's own
    // "TraitFilterType" whose parameters the getter's list shares.
    void configureTraitFiltersWithXML(kelXMLElement* element, LoadContext& context) override;

    // Takes ownership.
    void addTraitFilter(TraitFilter* filter);
    const std::vector<TraitFilter*>& getTraitFilters() const { return mFilters; }

protected:
    // The species searched, as a list of one, or empty; valid until the
    // next call (one list, kept for every search, so none allocates).
    const std::vector<Species*>& speciesToSearch() const;
    // Environment-state filter, trait-filter chain, then without the focal
    // individual into found.
    void finishSearch(SimulationSite* site, const std::vector<Individual*>& candidates,
                      std::vector<Individual*>& found, Individual* focal, bool useEnvironment = true);
    void filterByEnvironment(SimulationSite* site, const std::vector<Individual*>& in,
                             std::vector<Individual*>& out) const;
    void filterByTraits(const std::vector<Individual*>& in, std::vector<Individual*>& out) const;
    // The site's individuals of the species, in the site's order.
    static std::vector<Individual*> individualsOf(SimulationSite* site, Species* species);

    EnvironmentParameter* mEnvironment = nullptr;
    StringVectorParameter* mAllowedStates = nullptr;
    // Filled by the const search.
    mutable DiscreteStateSet mAllowedSet;
    SpeciesParameter* mSpecies = nullptr;

private:
    std::vector<TraitFilter*> mFilters;
    std::vector<kelValue*> mSharedFilterParameters;
    mutable std::vector<Species*> mSearched;
};

class MultiSpecIndividualGetter : public IndividualGetter
{
public:
    MultiSpecIndividualGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;

protected:
    const std::vector<Species*>& speciesToSearch() const;
    // With useEnvironment the environment-state filter, then without the
    // focal individual into found.
    void finishSearch(SimulationSite* site, const std::vector<Individual*>& candidates,
                      std::vector<Individual*>& found, Individual* focal, bool useEnvironment);
    void filterByEnvironment(SimulationSite* site, const std::vector<Individual*>& in,
                             std::vector<Individual*>& out) const;

    EnvironmentParameter* mEnvironment = nullptr;
    StringVectorParameter* mAllowedStates = nullptr;
    // Filled by the const search.
    mutable DiscreteStateSet mAllowedSet;
    SpeciesVectorParameter* mSpecies = nullptr;
};

} // namespace Vantor
