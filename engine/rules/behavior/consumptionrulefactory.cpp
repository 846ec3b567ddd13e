/*
 * Maps the names of the eating and browsing rules to the functions that construct them, as one
 * table shared by all callers.
 */
#include "engine/rules/behavior/behaviorrulefactory.h"
#include "engine/rules/behavior/partialeatingrules.h"

namespace Vantor {

// The eating and browsing rules (fourth in the chain), in the family's own
// order.
const BehaviorRuleTable& consumptionRuleTable()
{
    // A function-local static is built on the first call and kept until the program ends, so the
    // returned reference stays valid. A new rule needs a row here, and changing a name's text
    // changes what the rule is found by.
    static const BehaviorRuleTable table(
        {
            {"Eat Prey", makeRule<EatPreyBehRule>},
            {"Eat Multi Nutrient Prey", makeRule<EatMultiNutrientPreyBehRule>},
            {"Probabilistic Eat Prey", makeRule<ProbEatPreyBehRule>},
            {"Eat Different Value Prey", makeRule<EatDifferentValuePreyBehRule>},
            {"Probabilistic Eat By Trait", makeRule<ProbEatByTraitBehRule1>},
            {"Probabilistic Eat By Trait 2", makeRule<ProbEatByTraitBehRule2>},
            {"Partially Eat Prey", makeRule<PartiallyEatPreyBehRule>},
            {"Browse Prey", makeRule<BrowsePreyBehRule>},
            {"Browse Prey No IG", makeRule<BrowsePreyNoIGBehRule>},
            {"Eat Prey No IG", makeRule<EatPreyNoIGBehRule>},
            {"Blue Jay Eat", makeRule<BlueJayEatBehRule>},
            {"Eat Prey and Store Fat", makeRule<EatPreyStoreFatBehRule>},
        },
        kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
