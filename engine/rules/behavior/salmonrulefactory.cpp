#include "engine/rules/behavior/behaviorrulefactory.h"

namespace Vantor {

// The salmon life-history rules (sixth in the chain).
// Empty until the family's rules are built; each joins as one row
// {"Key", makeRule<RuleClass>} in the family's own order.
const BehaviorRuleTable& salmonRuleTable()
{
    static const BehaviorRuleTable table({}, kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
