// PopulationRule: a rule that acts on a whole population of one species in a
// site. The rule kinds come with the population-rule subsystem; the site step
// only calls doRuleForSite, which checks the rule's own filters and timer.
#pragma once

#include "engine/parameters/rulebaseold.h"

#include <vector>

class kelXMLElement;

namespace Vantor {

class ModelSite;
class Species;
class TempLinkedParamValue;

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

    // A new rule from its element (it reads its own parameters), or null
    // with the unknown name reported. No kinds are built yet.
    static PopulationRule* loadPopulationRule(kelXMLElement* element, Species* species,
                                              VisibleModel* model,
                                              std::vector<TempLinkedParamValue>& links,
                                              kelStringVector* errors);

private:
    Species* mSpecies = nullptr;
};

} // namespace Vantor
