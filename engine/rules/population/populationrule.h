// PopulationRule: a rule that acts on a whole population of one species in a
// site. The rule kinds come with the population-rule subsystem; the site step
// only calls doRuleForSite, which checks the rule's own filters and timer.
//
// The factory is a plain table of display names (exact bytes) built on first
// use; the kinds join it with the population-rule subsystem. A rule made by
// the factory or the loader is owned by the caller.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "engine/parameters/templinkedparamvalue.h"

#include <vector>

namespace Vantor {

class ModelSite;
class Species;

class PopulationRule : public RuleBaseOld
{
public:
    using RuleBaseOld::RuleBaseOld;

    // Nothing here.
    virtual void doRuleForSite(ModelSite*) {}
    // Lets the rule's info getters recompute at their next use.
    virtual void resetGetters() {}

    // The species the rule was made for, not owned.
    Species* getSpecies() const { return mSpecies; }
    void setSpecies(Species* species) { mSpecies = species; }

    // A new rule of the kind with that display name, or null after the alert
    // "Population Rule '" NAME "' for species '" SPECIES "' is not a known
    // rule." (empty title).
    static PopulationRule* makePopulationRule(kelString name, kelString nickname,
                                              VisibleModel* model, Species* species);
    // Reads one population-rule element: "RuleName", "Nickname" (the rule
    // name when missing), the functions and getters defined in it, its
    // parameters and bindings. Null after appending "Population rule name not
    // recognized: " NAME when the factory makes nothing.
    static PopulationRule* loadPopulationRule(kelXMLElement* element, Species* species,
                                              LoadContext& context);

private:
    Species* mSpecies = nullptr;
};

} // namespace Vantor
