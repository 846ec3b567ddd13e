#include "engine/rules/behavior/behaviorrulefactory.h"
#include "engine/rules/behavior/eatpreyrules.h"

namespace Vantor {

// The eating and browsing rules (fourth in the chain), in the family's own
// order.
const BehaviorRuleTable& consumptionRuleTable()
{
    static const BehaviorRuleTable table(
        {
            {"Eat Prey", makeRule<EatPreyBehRule>},
            {"Probabilistic Eat Prey", makeRule<ProbEatPreyBehRule>},
            {"Eat Different Value Prey", makeRule<EatDifferentValuePreyBehRule>},
            {"Probabilistic Eat By Trait", makeRule<ProbEatByTraitBehRule1>},
            {"Probabilistic Eat By Trait 2", makeRule<ProbEatByTraitBehRule2>},
            {"Eat Prey No IG", makeRule<EatPreyNoIGBehRule>},
            {"Eat Prey and Store Fat", makeRule<EatPreyStoreFatBehRule>},
        },
        kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
