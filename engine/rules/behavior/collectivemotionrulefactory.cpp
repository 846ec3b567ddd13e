#include "engine/rules/behavior/behaviorrulefactory.h"

namespace Vantor {

// The collective-motion rules (fifth in the chain).
// Empty until the family's rules are built; each joins as one row
// {"Key", makeRule<RuleClass>} in the family's own order.
const BehaviorRuleTable& collectiveMotionRuleTable()
{
    static const BehaviorRuleTable table({}, kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
