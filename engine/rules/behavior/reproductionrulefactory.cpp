/*
 * Maps the names of the reproduction rules to the functions that create them, through one shared
 * table whose rows pair a text with makeRule for a class.
 */
#include "engine/rules/behavior/behaviorrulefactory.h"
#include "engine/rules/behavior/clonerules.h"
#include "engine/rules/behavior/sexrules.h"

namespace Vantor {

// The reproduction rules (third in the chain), in the family's own order.
const BehaviorRuleTable& reproductionRuleTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Text and class name are independent: "Probabilistic Clone" makes ChanceCloneBehRule.
    static const BehaviorRuleTable table(
        {
            {"Simple Clone", makeRule<SimpleCloneBehRule>},
            {"Probabilistic Clone", makeRule<ChanceCloneBehRule>},
            {"Density Dependent Clone", makeRule<DensityDependentCloneBehRule>},
            {"Age-Specific Clone", makeRule<AgeSpecificCloneBehRule>},
            {"Trait Threshold Clone", makeRule<ThresholdCloneBehRule>},
            {"Simple Sex", makeRule<SimpleSexBehRule>},
            {"Probabilistic Sex By Trait 1", makeRule<ProbSexByTrait1>},
            {"Probabilistic Sex By Trait 2", makeRule<ProbSexByTrait2>},
            {"Fuse Gametes", makeRule<FuseGametesKuruRule>},
            {"Snail Sex", makeRule<SnailSex>},
        },
        kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
