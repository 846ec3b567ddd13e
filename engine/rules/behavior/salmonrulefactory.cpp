/*
 * Maps the names of the salmon rules to the functions that create them. salmonRuleTable hands out
 * one shared table, and each row ties a text to makeRule for a class from the salmon headers
 * included here. A further rule therefore needs its header among the includes and a row at the
 * place where the menu should show it.
 */
#include "engine/rules/behavior/behaviorrulefactory.h"

#include "engine/rules/salmon/salmongrowthrules.h"
#include "engine/rules/salmon/salmonlifecyclerules.h"
#include "engine/rules/salmon/salmonsurvivalfilters.h"

namespace Vantor {

// The salmon life-history rules (sixth in the chain), in the order the
// family's menu lists them.
const BehaviorRuleTable& salmonRuleTable()
{
    // Created once, on the first call, and shared by later callers through the returned reference.
    // The three classes ending in Conditional are made through the same makeRule as the others, so
    // they need no table of their own. The four rows starting with "Site" are separate classes,
    // each placed directly after its counterpart without that word, which keeps the pairs together
    // in the menu.
    static const BehaviorRuleTable table(
        {
            {"Calc Realized Trait Vals", makeRule<CalcRealizedTraitValsBehRule>},
            {"Density Dependent Death Filter", makeRule<DensityDepDeathFilterRule>},
            {"Migrate At Time", makeRule<MigrateAtTimeRule>},
            {"Linear Survival Filter", makeRule<LinearSurvivalFilterRule>},
            {"Site Linear Survival Filter", makeRule<SiteLinearSurvivalFilterRule>},
            {"Exponential Survival Filter", makeRule<ExponentialSurvivalFilterRule>},
            {"Site Exponential Survival Filter", makeRule<SiteExponentialSurvivalFilterRule>},
            {"Inverse Exponential Survival Filter", makeRule<InverseExponentialSurvivalFilterRule>},
            {"Quadratic Survival Filter", makeRule<QuadraticSurvivalFilterRule>},
            {"Stabilizing Selection Filter", makeRule<StabilizingSelectionFilterRule>},
            {"Site Stabilizing Selection Filter", makeRule<SiteStabilizingSelectionFilterRule>},
            {"Stabilizing Selection Juvenile Filter",
             makeRule<StabilizingSelectionJuvenileFilterRule>},
            {"Site Stabilizing Selection Juvenile Filter",
             makeRule<SiteStabilizingSelectionJuvenileFilterRule>},
            {"Salmon Survival Filter", makeRule<SalmonSurvivalFilterRule>},
            {"Salmon Spawner Age Death", makeRule<SalmonSpawnerAgeDeathRule>},
            {"Juvenile Growth", makeRule<JuvenileGrowthRule>},
            {"Salmon Growth", makeRule<SalmonGrowthRule>},
            {"Adjust Degree Days", makeRule<AdjustDegreeDaysBehRule>},
            {"Change Stage At Time", makeRule<ChangeStageAtTimeRule>},
            {"Salmon Migrate Time", makeRule<SalmonMigrateTimeConditional>},
            {"Does Juvenile Grow", makeRule<DoesJuvenileGrowConditional>},
            {"Decide To Migrate", makeRule<DecideToMigrateConditional>},
            {"Return Salmon To River", makeRule<ReturnSalmonToRiverRule>},
            {"Move To Site", makeRule<MoveToSiteRule>},
        },
        kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
