#include "engine/rules/behavior/behaviorrulefactory.h"

namespace Vantor {

// The death rules (second in the chain).
// Empty until the family's rules are built; each joins as one row
// {"Key", makeRule<RuleClass>} in the family's own order.
const BehaviorRuleTable& deathRuleTable()
{
    static const BehaviorRuleTable table({}, kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
