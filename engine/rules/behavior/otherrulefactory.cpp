/*
 * Ties the text keys of the rules outside movement, such as trait changes, disease, nests, fire
 * and parasites, to the makeRule instantiation for each class. The table is built when
 * otherRuleTable is first called and shared by later calls. It passes the same unknown-rule format
 * as the movement table. A new rule needs its header included here and a row of its own.
 */
#include "engine/rules/behavior/behaviorrulefactory.h"

#include "engine/rules/behavior/countingrules.h"
#include "engine/rules/behavior/firespreadrule.h"
#include "engine/rules/behavior/neighborrules.h"
#include "engine/rules/behavior/parasiterules.h"
#include "engine/rules/behavior/plantrules.h"
#include "engine/rules/behavior/settraitrules.h"
#include "engine/rules/behavior/traitchangerules.h"
#include "engine/rules/behavior/traitcouplingrules.h"

namespace Vantor {

// Physiology, traits, disease, nests and the other rules (seventh in the
// chain), in the family's menu order. A row without a maker names a rule
// this build does not make yet.
const BehaviorRuleTable& otherRuleTable()
{
    // Keys and class names do not always agree: "Animate" makes AnimateTraitBehRule and "Set Trait
    // from Population Density" makes SetTraitFromPopulationBehRule, so look a rule up by its row
    // and not by guessing the class. The spelling belongs to the key, including the small "from"
    // in that row beside the capital "From" in "Set Trait From Other Trait"; evening them out
    // would change what an exact comparison finds. "Set Position Trait" is also the beginning of
    // "Set Position Trait To", and they make different classes.
    static const BehaviorRuleTable table(
        {
            {"Cost of Living", makeRule<CostOfLivingBehRule>},
            {"Boost Energy", makeRule<BoostEnergyBehRule>},
            {"Custom Increment Trait", makeRule<CustomIncTraitValBehRule>},
            {"Constant Trait Change", makeRule<ConstantTraitChangeBehRule>},
            {"Change Site Trait Value", makeRule<ChangeSiteTraitValueBehRule>},
            {"Limit Trait", makeRule<LimitTraitBehRule>},
            {"Flap", makeRule<FlapBehRule>},
            {"Nutrient Uptake", makeRule<NutrientUptakeBehaviorRule>},
            {"Multi Nutrient Uptake", makeRule<MultiNutrientUptakeBehaviorRule>},
            {"Enforce Stoichiometry", makeRule<EnforceStoichiometryBehaviorRule>},
            {"Grow With Sunlight", makeRule<GrowWithSunlightBehaviorRule>},
            {"Animate", makeRule<AnimateTraitBehRule>},
            {"Proportional Trait Change", makeRule<ProportionalTraitChangeBehRule>},
            {"Set Trait From Other Trait", makeRule<SetTraitFromOtherTraitBehRule>},
            {"Set Trait from Population Density", makeRule<SetTraitFromPopulationBehRule>},
            {"Change Species", makeRule<ChangeSpeciesRule>},
            {"Trait Threshold Change Species", makeRule<TraitThresholdChangeSpeciesRule>},
            {"Disease Spread", makeRule<DiseaseSpreadBehRule>},
            {"Trait Spread to Neighbors", makeRule<TraitSpreadBehRule>},
            {"Calculate Individual Distance", makeRule<CalculateIndivDistanceBehRule>},
            {"Find Unoccupied Nest", makeRule<FindUnoccupiedNestBehRule>},
            {"Set Discrete Trait To", makeRule<SetDiscreteTraitToBehRule>},
            {"Set Quantitative Trait To", makeRule<SetQuantitativeTraitToBehRule>},
            {"Set Slider Trait", makeRule<SetSliderTraitBehRule>},
            {"Set Trait From Distribution", makeRule<SetTraitFromDistributionBehRule>},
            {"Set Trait Ratio", makeRule<SetTraitRatioBehRule>},
            {"Fire Spread", makeRule<FireSpreadBehRule>},
            {"Set Position Trait", makeRule<SetPositionTraitBehRule>},
            {"Set Position Trait To", makeRule<SetPositionTraitToBehRule>},
            {"Correlate Traits", makeRule<CorrelateTraitsBehRule>},
            {"Probabilistic Change Stage", makeRule<ProbabilisticChangeStageBehRule>},
            {"Set Encounter Rate", makeRule<SetEncounterRateBehRule>},
            {"Infect With Parasite", makeRule<InfectWithParasiteBehRule>},
            {"Parasite Reproduction", makeRule<ParasiteReproductionBehRule>},
            {"Set Boundary Layer Velocity", makeRule<SetBoundaryLayerVelocityBehRule>},
            {"Acclimate Trait", makeRule<AcclimateTraitBehRule>},
        },
        kUnknownBehaviorRuleFormat);
    // Callers get a reference to the one static table, not a copy, and it stays valid after the
    // return.
    return table;
}

} // namespace Vantor
