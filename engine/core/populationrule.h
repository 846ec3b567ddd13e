// PopulationRule: the base of the rules that act on a whole population of
// one species in one site. The engine core only holds such rules (a model
// event runs one on demand); the kinds and their loaders come with the
// population rules themselves.
//
// The rule keeps the species it was made for, not owned.
#pragma once

#include "engine/parameters/rulebaseold.h"

namespace Vantor {

class ModelSite;
class Species;

class PopulationRule : public RuleBaseOld
{
public:
    PopulationRule(kelString ruleName, kelString nickname, VisibleModel* model, Species* species)
        : RuleBaseOld(std::move(ruleName), std::move(nickname), model), mSpecies(species)
    {
    }

    Species* getSpecies() const { return mSpecies; }
    // Site trait filters, the rule's timer, the species' individuals split by
    // the trait filters, then the rule, all on that model site.
    virtual void doRuleForSite(ModelSite* site) = 0;
    virtual void resetGetters() {}

private:
    Species* mSpecies;
};

} // namespace Vantor
