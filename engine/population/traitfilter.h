// TraitFilter: a test on one species trait that narrows a set of individuals
// to those that pass, and a separate test on one site trait of a model site.
// Info getters, statistics and rules hold lists of them and apply them in
// turn; they keep no list of the individuals that fail.
//
// What a filter tests is set entirely through its parameters ("Trait to
// filter", "Site trait to check" and the kind's own), which are read afresh
// at every call, so a change takes effect at the next call. A filter whose
// trait is unset or of the other kind does not filter (it passes everything),
// and its site test passes.
//
// Ownership: the filter declares and deletes its parameters; its reader owns
// the filter. The species, sites and traits named are not owned. Used on the
// thread that loads, steps and edits the model.
#pragma once

#include "engine/core/trait.h"
#include "engine/parameters/parameterownerimp.h"
#include "toolkit/text/kelstring.h"

#include <list>
#include <utility>
#include <vector>

class kelXMLElement;

namespace Vantor {

class Individual;
class ModelSite;
class SimulationSite;
class SiteTraitParameter;
class Species;
class SpeciesTraitParameter;
class Trait;

class TraitFilter : public ParameterOwnerImp
{
public:
    static constexpr const char* kTraitToFilter = "Trait to filter";
    static constexpr const char* kSiteTraitToCheck = "Site trait to check";

    ~TraitFilter() override;

    // The kind of trait the filter tests; VantorException "Illegal call of
    // base class method" here, as for the three operations below.
    virtual VariableType getVariableType();
    // Appends the individuals of in that pass to out; a filter that does not
    // filter replaces out with a copy of in.
    virtual void filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out);
    virtual void filterIndividuals(std::vector<Individual*>& in, std::vector<Individual*>& out);
    virtual bool passesSiteTrait();
    // The text a statistic adds to its label for this filter.
    virtual kelString getStatesText() = 0;
    // Declares the filter's parameters; here "Trait to filter" and "Site
    // trait to check", which the constructor declares.
    virtual void initParameters();

    // "TraitFilter" with "TraitFilterType" ("discrete" or "quantitative") and
    // one "Parameter" per parameter; the caller owns it.
    kelXMLElement* makeXMLRepresentation();

protected:
    explicit TraitFilter(VisibleModel* model);

    // The parameters' current values (either member may be null).
    std::pair<Species*, Trait*> traitToFilter() const;
    std::pair<ModelSite*, Trait*> siteTraitToCheck() const;
    // The trait of "Trait to filter" when both members are set and the trait
    // is of the filter's kind; otherwise null (the filter does not filter).
    Trait* filteredTrait(VariableType kind, Species** species) const;
    // The site trait, and the simulation site that holds its value, when
    // both are set, the trait is of the filter's kind and the site runs.
    Trait* checkedSiteTrait(VariableType kind, SimulationSite** site) const;

private:
    SpeciesTraitParameter* mTraitToFilter = nullptr;
    SiteTraitParameter* mSiteTraitToCheck = nullptr;
};

} // namespace Vantor
