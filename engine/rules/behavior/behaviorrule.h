// BehaviorRule: the base of the rules that each individual of a species runs
// in a step. The engine core only holds such rules (model events run one on
// demand), so this is the face it calls; the rule kinds and their loaders
// come with the behaviour rules themselves.
//
// The rule keeps the species it was made for, not owned.
#pragma once

#include "engine/parameters/rulebaseold.h"

#include <map>
#include <vector>

class kelFunction;
class kelXMLElement;

namespace Vantor {

class Individual;
class SimulationSite;
class Species;
class TempLinkedParamValue;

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

    // A new rule from its element with the info getters and functions it
    // may use, or null with the unknown name reported. No kinds are built
    // yet.
    static BehaviorRule* loadBehaviorRule(kelXMLElement* element,
                                          const std::vector<ParameterOwnerImp*>& infoGetters,
                                          const std::map<kelString, kelFunction*>& functions,
                                          VisibleModel* model, Species* species,
                                          std::vector<TempLinkedParamValue>& links,
                                          kelStringVector* errors);

private:
    Species* mSpecies;
};

} // namespace Vantor
