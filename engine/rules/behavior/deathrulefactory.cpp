/*
 * Maps the names of the death rules to the functions that construct them, so that a rule can be
 * made from its name alone. The table is the one place that ties a name to a class, and callers
 * share a single copy.
 */
#include "engine/rules/behavior/behaviorrulefactory.h"
#include "engine/rules/behavior/deathrules.h"
#include "engine/rules/behavior/deathrulesbound.h"

namespace Vantor {

// The death rules (second in the chain), in the family's own order.
const BehaviorRuleTable& deathRuleTable()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid. The names are matched as text and differ from the class names, so renaming a class
    // leaves its row's text alone, while editing the text changes what the rule is found by.
    static const BehaviorRuleTable table(
        {
            {"Probabilistic Death", makeRule<ChanceDeathBehRule>},
            {"Probabilistic Death and Regeneration", makeRule<DeathRegenerationBehRule>},
            {"Probabilistic Death by Discrete Trait", makeRule<ChanceDeathDiscreteTraitBehRule>},
            {"Probabilistic Death by Quantitative Trait", makeRule<ChanceDeathQuantTraitBehRule>},
            {"Energy Death", makeRule<EnergyDeathBehRule>},
            {"Age Death", makeRule<AgeDeathBehRule>},
            {"Density Dependent Death", makeRule<DensityDepChanceDeathBehRule>},
            {"Trait Threshold Death", makeRule<TraitThresholdDeathBehRule>},
            {"Trait Threshold Probabilistic Death", makeRule<TraitThresholdProbDeathBehRule>},
            {"Site Trait Dependent Death", makeRule<SiteTraitDepDeathBehRule>},
            {"Chance Death in Rect", makeRule<ChanceDeathInRectBehRule>},
            {"Chance Death in Discrete Environment", makeRule<ChanceDeathInDiscreteEnvBehRule>},
            {"Environment Dependent Trait Death", makeRule<EnvDependTraitDeathBehRule>},
            {"Age-Specific Death Chance", makeRule<AgeSpecificDeathChanceBehRule>},
            {"Proximity to Individual Death Chance", makeRule<ProximityToIndivDeathBehRule>},
            {"Probabilistic Death by Parasite", makeRule<ChanceDeathParasiteBehRule>},
            {"Survival Function", makeRule<SurvivalFunctionDeathBehRule>},
        },
        kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
