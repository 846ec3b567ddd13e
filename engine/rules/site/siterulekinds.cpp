// The site-rule factory tables, in the order the factory tests them (the
// order users see). A row without a maker names a rule that this build does
// not make; the rule's own files fill it in.
#include "engine/rules/site/siterule.h"

#include "engine/rules/site/climatesiterules.h"
#include "engine/rules/site/disturbancesiterules.h"
#include "engine/rules/site/filesiterules.h"
#include "engine/rules/site/gamesiterules.h"
#include "engine/rules/site/speciesratesiterule.h"
#include "engine/rules/site/successionsiterule.h"
#include "engine/rules/site/traitsettingsiterules.h"
#include "engine/rules/salmon/salmonsiterules.h"

namespace Vantor {

namespace {

// Both tables below are built with this text, so a rule name that neither knows is reported in the
// same words. It has two places to fill, the rule at %1 and the site at %2; a new wording has to
// keep both marks in these roles.
constexpr const char* kUnknownSiterulekinds = "Site Rule '%1' for site '%2' is not a known rule.";

} // namespace

// The table is a local static: it is built on the first call, exactly once even if threads race
// for it, and lives until the program ends. That is why a reference can be returned, and why no
// other static object has to be set up before it.
const SiteRule::KindTable& SiteRule::siteRuleKinds()
{
    // Each row ties a text to the make<> instance of one class, and the class headers above supply
    // the template arguments. The text need not resemble the class: "Albedo From Temperature"
    // leads to AlbedoSiteRule. "Species Rate" and "Succession" are also written out as kName in
    // their classes, so a change to either text has to be made in both places.
    static const KindTable table({
        {"Pick Random Discrete Trait Value", &SiteRule::make<PickRandDiscreteTraitSitRule>},
        {"Snail Score", &SiteRule::make<SnailScoreSiteRule>},
        {"Colonize Time Site Trait", &SiteRule::make<ColonizeTimeSiteRule>},
        {"Copy Trait", &SiteRule::make<CopyTraitSiteRule>},
        {"Move Trait Value", &SiteRule::make<MoveTraitValueSiteRule>},
        {"Set Trait Value", &SiteRule::make<SetTraitValueSiteRule>},
        {"Initialize Trait Value", &SiteRule::make<InitializeTraitValueSiteRule>},
        {"Add To Trait Value", &SiteRule::make<AddToTraitValueSiteRule>},
        {"Set Trait Value From Species Populations", &SiteRule::make<SetTraitValueFromPopulationSiteRule>},
        {"Add Species Count To Trait Value", &SiteRule::make<AddSpeciesCountToTraitValueSiteRule>},
        {"Normal Random Number", &SiteRule::make<NormalRandomNumberSiteRule>},
        {"Disturbance", &SiteRule::make<DisturbanceSiteRule>},
        {"Periodic Disturbance", &SiteRule::make<PeriodicDisturbanceSiteRule>},
        {"Seasonal Progression", &SiteRule::make<SeasonalProgressionSiteRule>},
        {"Set Speed Factor", &SiteRule::make<SetSpeedFactorSiteRule>},
        {"Set Trait From File", &SiteRule::make<SetTraitFromFileSiteRule>},
        {"Succession", &SiteRule::make<SuccessionSiteRule>},
        {"Species Rate", &SiteRule::make<SpeciesRateSiteRule>},
        {"Stability Disturbance", &SiteRule::make<StabilityDisturbanceSiteRule>},
        {"Black Body Temperature", &SiteRule::make<BlackbodySiteRule>},
        {"Albedo From Temperature", &SiteRule::make<AlbedoSiteRule>},
        {"Calculate 1 Var Function", &SiteRule::make<Calculate1VarFunctionSiteRule>},
        {"Calculate Water Potentials", &SiteRule::make<CalculateWaterPotentialsSiteRule>},
        {"Calculate Net Heat Gain", &SiteRule::make<CalculateNetHeatGainSiteRule>},
        {"Estimate Temperature", &SiteRule::make<EstimateTemperatureSiteRule>},
        {"Estimate Future Population Size", &SiteRule::make<EstimateFuturePopulationSizeSiteRule>},
        {"Hawk Dove Etc", &SiteRule::make<HawkDoveEtcSiteRule>},
        {"Cell Cycle Stage", &SiteRule::make<CellCycleStageSiteRule>},
        {"Free E2F Level", &SiteRule::make<FreeE2FLevelSiteRule>},
        {"Reset Cell At G1", &SiteRule::make<ResetCellAtG1SiteRule>},
    }, kUnknownSiterulekinds);
    return table;
}

// Built on first use like the general table, but wholly separate from it: neither function
// consults the other, so a salmon rule is found only by a caller that asks this table too.
const SiteRule::KindTable& SiteRule::salmonSiteRuleKinds()
{
    // No text here repeats one of the general table, which keeps the result independent of which
    // table is asked first. Keep it so when adding rows; some come close, such as "Add Trait
    // Values" here and "Add To Trait Value" there.
    static const KindTable table({
        {"Set Climate Change Trait", &SiteRule::make<SetClimateChangeTraitSiteRule>},
        {"Set Climate Change Values Array", &SiteRule::make<SetClimateChangeValuesArraySiteRule>},
        {"Average Trait Timeperiod", &SiteRule::make<AverageTraitTimePeriodSiteRule>},
        {"Calculate Egg Development Time", &SiteRule::make<CalculateEggDevelopmentTimeSiteRule>},
        {"Calculate Salmon Density Dependence", &SiteRule::make<CalculateSalmonDensityDependenceSiteRule>},
        {"Add Trait Values", &SiteRule::make<AddTraitValuesSiteRule>},
        {"Set Trait From List By Time", &SiteRule::make<SetTraitFromListByTimeSiteRule>},
        {"Store Salmon Density", &SiteRule::make<StoreSalmonDensitySiteRule>},
        {"Calculate Spawning Ne", &SiteRule::make<CalculateSpawningNeSiteRule>},
    }, kUnknownSiterulekinds);
    return table;
}

} // namespace Vantor
