/*
 * Fixes the order in which the rule tables are asked and makes rules from a single table. Each
 * table and the chain is a function-local static built on first use, so the chain can take the
 * addresses of tables defined in other source files without depending on their initialisation
 * order.
 */
#include "engine/rules/behavior/behaviorrulefactory.h"

#include "engine/rules/behavior/condition.h"

namespace Vantor {

const char* const kUnknownBehaviorRuleFormat = "Behavior Rule '%1' is not a known rule.";

const BehaviorRuleTable& conditionRuleTable()
{
    static const BehaviorRuleTable table({{"Condition", makeRule<Condition>}},
                                         kUnknownBehaviorRuleFormat);
    return table;
}

const BehaviorRuleChain& behaviorRuleChain()
{
    static const BehaviorRuleChain chain({&movementRuleTable(), &deathRuleTable(),
                                          &reproductionRuleTable(), &consumptionRuleTable(),
                                          &collectiveMotionRuleTable(), &salmonRuleTable(),
                                          &otherRuleTable(), &cellMechanicsRuleTable(),
                                          &conditionRuleTable()});
    return chain;
}

BehaviorRule* makeFromTable(const BehaviorRuleTable& table, const kelString& name,
                            const kelString& nickname, VisibleModel* model, SpeciesImp* species)
{
    const BehaviorRuleMaker* maker = table.makerFor(name);
    // Null here means only that this table lacks the name, so the caller must test the result.
    return maker ? (*maker)(name, nickname, model, species) : nullptr;
}

} // namespace Vantor
