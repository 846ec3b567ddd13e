// The population-rule factory tables, in the order the factory tests them
// (the order users see). A row without a maker names a rule that this build
// does not make; the rule's own files fill it in. The second "Set Population
// Size by Site Trait" row is never reached: the first one matches first.
#include "engine/rules/population/populationrule.h"

#include "engine/rules/population/cloningrules.h"
#include "engine/rules/population/cullingrules.h"
#include "engine/rules/population/monitoringrules.h"
#include "engine/rules/population/popsizerules.h"
#include "engine/rules/population/reproducesexuallyrule.h"
#include "engine/rules/population/tradeoffrules.h"
#include "engine/rules/population/traitspreaderrule.h"

namespace Vantor {

namespace {

constexpr const char* kUnknown = "Population Rule '%1' for species '%2' is not a known rule.";

} // namespace

const PopulationRule::KindTable& PopulationRule::populationRuleKinds()
{
    static const KindTable table({
        {"Cull Population at Random", &PopulationRule::make<CullRandomPopRule>},
        {"Cull Proportion at Random", &PopulationRule::make<CullRandomProportionPopRule>},
        {"Constant Population Size", &PopulationRule::make<ConstantPopSizeRule>},
        {"Constant Population Density in Environment", &PopulationRule::make<ConstantPopDensityRule>},
        {"Habitat Dependent Population Size", &PopulationRule::make<HabitatDependentPopSizeRule>},
        {"Set Population Size by Site Trait", &PopulationRule::make<SetPopulationSizeBySiteTraitPopRule>},
        {"Population Genetics Selection by Site", nullptr},
        {"Center of Mass Adjustment", &PopulationRule::make<CenterOfMassPopRule>},
        {"Clone All", &PopulationRule::make<CloneAllPopRule>},
        {"Clone Density Dependent 1", &PopulationRule::make<CloneDensDep1PopRule>},
        {"Density Dependent Clone", &PopulationRule::make<DensDepClonePopRule>},
        {"Clone All and Increment/Decrement Trait", &PopulationRule::make<CloneAllTraitIncDecPopRule>},
        {"Clone in Nest", &PopulationRule::make<CloneInNestPopRule>},
        {"Set Population Size by Site Trait", nullptr},
        {"Population Wiggle", &PopulationRule::make<PopulationWigglePopRule>},
        {"Trait Spreader", &PopulationRule::make<TraitSpreaderPopRule>},
        {"Kill Random Individuals", &PopulationRule::make<KillRandomPopRule>},
        {"Random Death Rate", &PopulationRule::make<RandomDeathRatePopRule>},
        {"Nucleotide Select", nullptr},
        {"Generation Redistribute Sequence", nullptr},
        {"Clone By Fitness", nullptr},
        {"Kill By Discrete Trait", nullptr},
        {"Sequence Mutation", nullptr},
        {"Trait Mutation", nullptr},
        {"HIV Exercise 1 Rule", nullptr},
        {"Zygotes To Juveniles", nullptr},
        {"Stage Change", nullptr},
        {"Juveniles To Adults", nullptr},
        {"Adults To Gametes", nullptr},
        {"Adults to Gametes Gradual", nullptr},
        {"Gametes To Zygotes (Ideal)", nullptr},
        {"Gametes To Zygotes (Random)", nullptr},
        {"Green Light On", nullptr},
        {"Gamete Green Light Off", nullptr},
        {"Switch On Quantitative Site Trait", nullptr},
        {"Move Zygotes Out of Womb", nullptr},
        {"Increment Average Age", nullptr},
        {"Wipe Out Population", nullptr},
        {"Add Individuals in Rect", nullptr},
        {"Add Genotype Time X", nullptr},
        {"Set Velocity From Speed", nullptr},
        {"Tradeoff Clone", &PopulationRule::make<TradeOffClonePopRule>},
        {"Double Tradeoff Clone", &PopulationRule::make<DoubleTradeOffClonePopRule>},
        {"Set Slider Trait", &PopulationRule::make<SetSliderTraitPopRule>},
        {"Population Monitor", &PopulationRule::make<PopulationMonitorPopRule>},
        {"Death Rate by Quantitative Trait", &PopulationRule::make<DeathRateByQuantTraitPopRule>},
        {"Selective Culling", &PopulationRule::make<SelectiveCullingPopRule>},
        {"Reproduce Sexually", &PopulationRule::make<ReproduceSexuallyPopRule>},
        {"Set Trait From Distribution", nullptr},
        {"Migrate", &PopulationRule::make<MigratePopRule>},
        {"Mutate Alleles", nullptr},
        {"Set Initial Allele Frequencies", nullptr},
        {"Set Genetic Trait Initializer", nullptr},
        {"Set Initial Probabilities for Discrete Trait", nullptr},
        {"Set Locus Mutation Probability", nullptr},
        {"Infect With Parasite", nullptr},
        {"Set Proportion To Discrete Trait", nullptr},
        {"Butterfly Survival", nullptr},
        {"SIR", nullptr},
        {"SIR2", nullptr},
        {"Transplant", &PopulationRule::make<TransplantPopRule>},
        {"Estimate Future Population Size", &PopulationRule::make<EstimateFuturePopulationSizePopRule>},
        {"Population Growth Tutorial", &PopulationRule::make<PopGrowthTutorialPopRule>},
        {"Save Trait To File", &PopulationRule::make<SaveTraitToFilePopRule>},
    }, kUnknown);
    return table;
}

const PopulationRule::KindTable& PopulationRule::salmonPopulationRuleKinds()
{
    static const KindTable table({
        {"Salmon Reproduction", nullptr},
        {"Density Dependent Survival Filter", nullptr},
    }, kUnknown);
    return table;
}

const PopulationRule::KindTable& PopulationRule::saldrinPopulationRuleKinds()
{
    static const KindTable table({
        {"Calculate Elastic Forces", nullptr},
        {"Calculate Membrane Elastic Forces", nullptr},
        {"Calculate Motor Protein Elastic Forces", nullptr},
        {"Calculate Motor Dimer Elastic Forces", nullptr},
        {"Apply Brownian Forces", nullptr},
    }, kUnknown);
    return table;
}

} // namespace Vantor
