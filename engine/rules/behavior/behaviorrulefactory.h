// The chain of tables behind BehaviorRule::makeBehaviorRule: one table per
// family of behaviour rules, asked in a fixed order, then "Condition".
//
// A family adds its rules by filling the rows of its own table (one file per
// family, <family>rulefactory.cpp), in the order its menu lists them:
//     {"Eat Prey", makeRule<EatPreyBehRule>},
// The maker gets the key as rule name, the nickname, the model and the
// species; the rule's constructor declares its parameters. Keys match byte
// for byte, and no key may appear in two tables. A name no table knows gives
// "Behavior Rule '" + name + "' is not a known rule." and the loader goes on.
#pragma once

#include "toolkit/base/kelkindtable.h"
#include "toolkit/text/kelstring.h"

#include <functional>

namespace Vantor {

class BehaviorRule;
class SpeciesImp;
class VisibleModel;

using BehaviorRuleMaker = std::function<BehaviorRule*(
    const kelString& name, const kelString& nickname, VisibleModel* model, SpeciesImp* species)>;
using BehaviorRuleTable = kelKindTable<BehaviorRuleMaker>;
using BehaviorRuleChain = kelKindChain<BehaviorRuleMaker>;

// The refusal every table of the chain words the same way.
extern const char* const kUnknownBehaviorRuleFormat;

// The maker of a rule class constructed with (name, nickname, model, species).
template <typename Rule>
BehaviorRule* makeRule(const kelString& name, const kelString& nickname, VisibleModel* model,
                       SpeciesImp* species)
{
    return new Rule(name, nickname, model, species);
}

// The family tables, in the order the chain asks them.
const BehaviorRuleTable& movementRuleTable();
const BehaviorRuleTable& deathRuleTable();
const BehaviorRuleTable& reproductionRuleTable();
const BehaviorRuleTable& consumptionRuleTable();
const BehaviorRuleTable& collectiveMotionRuleTable();
const BehaviorRuleTable& salmonRuleTable();
const BehaviorRuleTable& otherRuleTable();
const BehaviorRuleTable& cellMechanicsRuleTable();
// "Condition" alone.
const BehaviorRuleTable& conditionRuleTable();

// The eight family tables, then the Condition table.
const BehaviorRuleChain& behaviorRuleChain();

// The rule the table makes for name, or null (nothing reported).
BehaviorRule* makeFromTable(const BehaviorRuleTable& table, const kelString& name,
                            const kelString& nickname, VisibleModel* model, SpeciesImp* species);

} // namespace Vantor
