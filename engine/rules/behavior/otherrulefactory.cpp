#include "engine/rules/behavior/behaviorrulefactory.h"

namespace Vantor {

// Physiology, traits, disease, nests and the other rules (seventh in the chain).
// Empty until the family's rules are built; each joins as one row
// {"Key", makeRule<RuleClass>} in the family's own order.
const BehaviorRuleTable& otherRuleTable()
{
    static const BehaviorRuleTable table({}, kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
