// BehaviorRule: the base of the rules that each individual of a species runs
// in a step. The engine core only holds such rules (model events run one on
// demand), so this is the face it calls; the rule kinds and their loaders
// come with the behaviour rules themselves.
//
// The rule keeps the species it was made for, not owned. The loader's
// factory chain is empty until the behaviour-rule families join it; a tree
// it makes is owned by the caller.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "engine/parameters/templinkedparamvalue.h"

#include <map>
#include <vector>

class kelFunction;

namespace Vantor {

class Individual;
class SimulationSite;
class Species;

class BehaviorRule : public RuleBaseOld
{
public:
    BehaviorRule(kelString ruleName, kelString nickname, VisibleModel* model, Species* species)
        : RuleBaseOld(std::move(ruleName), std::move(nickname), model), mSpecies(species)
    {
    }

    Species* getSpecies() const { return mSpecies; }
    // Runs the rule and its subrules on the individual; the rule tree's result.
    virtual bool doRules(Individual* individual, SimulationSite* site) = 0;
    // Forgets the values the rule's info getters cached during one run.
    virtual void resetGetters() {}

    // Builds a rule tree from a "BehaviorRule"-style element, the getters and
    // functions given being visible to it. Null after appending "Behavior
    // Rule '" NAME "' is not a known rule." when no family knows the
    // "RuleName" text (empty when missing).
    static BehaviorRule* loadBehaviorRule(kelXMLElement* element,
                                          std::vector<InfoGetter*> inheritedGetters,
                                          std::map<kelString, kelFunction*> inheritedFunctions,
                                          Species* species, LoadContext& context);

private:
    Species* mSpecies;
};

} // namespace Vantor
