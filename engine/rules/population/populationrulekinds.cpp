// The population-rule factory tables, in the order the factory tests them
// (the order users see). A row without a maker names a rule that this build
// does not make; the rule's own files fill it in. The second "Set Population
// Size by Site Trait" row is never reached: the first one matches first.
#include "engine/rules/population/populationrule.h"

#include "engine/rules/cellmechanics/elasticforcerules.h"
#include "engine/rules/cellmechanics/motorrules.h"
#include "engine/rules/population/cloningrules.h"
#include "engine/rules/population/cullingrules.h"
#include "engine/rules/population/epidemicrules.h"
#include "engine/rules/population/exerciserules.h"
#include "engine/rules/population/gameterules.h"
#include "engine/rules/population/geneticinitrules.h"
#include "engine/rules/population/lifestagerules.h"
#include "engine/rules/population/monitoringrules.h"
#include "engine/rules/population/mutationrules.h"
#include "engine/rules/population/popsizerules.h"
#include "engine/rules/population/reproducesexuallyrule.h"
#include "engine/rules/population/selectionrules.h"
#include "engine/rules/population/tradeoffrules.h"
#include "engine/rules/population/traitspreaderrule.h"
#include "engine/rules/salmon/salmonpopulationrules.h"

namespace Vantor {

namespace {

// The text has two places to fill: %1 takes the rule's name and %2 the species' name, so "Foo"
// asked for species "Fish" reads "Population Rule 'Foo' for species 'Fish' is not a known rule."
// The three tables below are given the same pointer. A string literal lasts for the whole run, so
// a table may keep the pointer as long as it likes. New wording must keep both places, or the
// alert no longer tells which rule or species was meant.
constexpr const char* kUnknown = "Population Rule '%1' for species '%2' is not a known rule.";

} // namespace

// Each row pairs a display name with the address of one instantiation of make, so building the
// table creates no rule. A rule comes into being when its maker is called, as a new object that
// the table does not keep. Because make calls the constructor and converts the result to a
// PopulationRule pointer, a row needs the full class definition: a new row usually means a new
// include above, and a constructor taking name, nickname, model and species in that order.
const PopulationRule::KindTable& PopulationRule::populationRuleKinds()
{
    // The loader finds a rule by the name stored in the model, so changing a spelling here makes
    // models that hold the old one fail to load. The capitals are uneven and must stay so: "Adults
    // To Gametes" has a capital T where "Adults to Gametes Gradual" has a small one. Whole names
    // are compared, so "SIR" does not answer for "SIR2". "Reproduce Sexually" is written out here
    // as well as in its class's kName, so a change to one does not reach the other.
    static const KindTable table({
        {"Cull Population at Random", &PopulationRule::make<CullRandomPopRule>},
        {"Cull Proportion at Random", &PopulationRule::make<CullRandomProportionPopRule>},
        {"Constant Population Size", &PopulationRule::make<ConstantPopSizeRule>},
        {"Constant Population Density in Environment", &PopulationRule::make<ConstantPopDensityRule>},
        {"Habitat Dependent Population Size", &PopulationRule::make<HabitatDependentPopSizeRule>},
        {"Set Population Size by Site Trait", &PopulationRule::make<SetPopulationSizeBySiteTraitPopRule>},
        {"Population Genetics Selection by Site", &PopulationRule::make<PopGenSelectBySiteRule>},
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
        {"Nucleotide Select", &PopulationRule::make<NucleotideSelectPopRule>},
        {"Generation Redistribute Sequence", &PopulationRule::make<GenerationRedistributeSeqRule>},
        {"Clone By Fitness", &PopulationRule::make<CloneByFitnessPopRule>},
        {"Kill By Discrete Trait", &PopulationRule::make<KillByDiscreteTraitPopRule>},
        {"Sequence Mutation", &PopulationRule::make<SequenceMutationPopRule>},
        {"Trait Mutation", &PopulationRule::make<TraitMutationPopRule>},
        {"HIV Exercise 1 Rule", &PopulationRule::make<HIVExercise1PopRule>},
        {"Zygotes To Juveniles", &PopulationRule::make<ZygotesToJuvenilesPopRule>},
        {"Stage Change", &PopulationRule::make<StageChangePopRule>},
        {"Juveniles To Adults", &PopulationRule::make<JuvenilesToAdultsPopRule>},
        {"Adults To Gametes", &PopulationRule::make<AdultsToGametesPopRule>},
        {"Adults to Gametes Gradual", &PopulationRule::make<AdultsToGametesGradualPopRule>},
        {"Gametes To Zygotes (Ideal)", &PopulationRule::make<GametesToZygotesIdealPopRule>},
        {"Gametes To Zygotes (Random)", &PopulationRule::make<GametesToZygotesRandomPopRule>},
        {"Green Light On", &PopulationRule::make<GreenLightOnPopRule>},
        {"Gamete Green Light Off", &PopulationRule::make<GameteGreenLightOffPopRule>},
        {"Switch On Quantitative Site Trait", &PopulationRule::make<SwitchOnQuantSiteTraitPopRule>},
        {"Move Zygotes Out of Womb", &PopulationRule::make<MoveZygotesOutOfWombPopRule>},
        {"Increment Average Age", &PopulationRule::make<IncrementAverageAgePopRule>},
        {"Wipe Out Population", &PopulationRule::make<WipeOutPopulationPopRule>},
        {"Add Individuals in Rect", &PopulationRule::make<AddIndividualsInRectPopRule>},
        {"Add Genotype Time X", &PopulationRule::make<AddGenotypeTimeXPopRule>},
        {"Set Velocity From Speed", &PopulationRule::make<SetVelocityFromSpeedPopRule>},
        {"Tradeoff Clone", &PopulationRule::make<TradeOffClonePopRule>},
        {"Double Tradeoff Clone", &PopulationRule::make<DoubleTradeOffClonePopRule>},
        {"Set Slider Trait", &PopulationRule::make<SetSliderTraitPopRule>},
        {"Population Monitor", &PopulationRule::make<PopulationMonitorPopRule>},
        {"Death Rate by Quantitative Trait", &PopulationRule::make<DeathRateByQuantTraitPopRule>},
        {"Selective Culling", &PopulationRule::make<SelectiveCullingPopRule>},
        {"Reproduce Sexually", &PopulationRule::make<ReproduceSexuallyPopRule>},
        {"Set Trait From Distribution", &PopulationRule::make<SetTraitFromDistributionPopRule>},
        {"Migrate", &PopulationRule::make<MigratePopRule>},
        {"Mutate Alleles", &PopulationRule::make<MutateAllelesPopRule>},
        {"Set Initial Allele Frequencies", &PopulationRule::make<SetInitAlleleFreqsPopRule>},
        {"Set Genetic Trait Initializer", &PopulationRule::make<SetGeneticTraitInitPopRule>},
        {"Set Initial Probabilities for Discrete Trait", &PopulationRule::make<SetInitProbsForDiscreteTraitPopRule>},
        {"Set Locus Mutation Probability", &PopulationRule::make<SetLocusMutationProbPopRule>},
        {"Infect With Parasite", &PopulationRule::make<InfectWithParasitePopRule>},
        {"Set Proportion To Discrete Trait", &PopulationRule::make<SetProportionToDiscreteTraitPopRule>},
        {"Butterfly Survival", &PopulationRule::make<ButterflySurvivalPopRule>},
        {"SIR", &PopulationRule::make<SIRPopRule>},
        {"SIR2", &PopulationRule::make<SIRPopRule2>},
        {"Transplant", &PopulationRule::make<TransplantPopRule>},
        {"Estimate Future Population Size", &PopulationRule::make<EstimateFuturePopulationSizePopRule>},
        {"Population Growth Tutorial", &PopulationRule::make<PopGrowthTutorialPopRule>},
        {"Save Trait To File", &PopulationRule::make<SaveTraitToFilePopRule>},
    }, kUnknown);
    // The table is a local static: it is built at the first call, once even if several threads
    // arrive together, and later calls answer the same object. The reference therefore stays good
    // for callers that keep it, and the table does not depend on the order in which source files
    // set up their globals.
    return table;
}

// This table is searched after the general one, so a name present in both would be made by the
// general row. Neither name below occurs there, and a name added here has to keep to that.
const PopulationRule::KindTable& PopulationRule::salmonPopulationRuleKinds()
{
    static const KindTable table({
        {"Salmon Reproduction", &PopulationRule::make<SalmonReproductionPopRule>},
        {"Density Dependent Survival Filter", &PopulationRule::make<DensityDependentSurvivalPopRule>},
    }, kUnknown);
    return table;
}

// The last table searched: a row here is reached only if neither the general nor the salmon table
// has the same name. That holds for the five names below.
const PopulationRule::KindTable& PopulationRule::saldrinPopulationRuleKinds()
{
    // The names share words, but none equals another: "Calculate Elastic Forces" is not found by
    // asking for "Calculate Membrane Elastic Forces". The order of these rows therefore decides
    // how they are listed, not which rule is made.
    static const KindTable table({
        {"Calculate Elastic Forces", &PopulationRule::make<CalculateElasticForcesPopRule>},
        {"Calculate Membrane Elastic Forces", &PopulationRule::make<CalculateMembraneElasticForcesPopRule>},
        {"Calculate Motor Protein Elastic Forces", &PopulationRule::make<CalculateMotorProteinElasticForcesPopRule>},
        {"Calculate Motor Dimer Elastic Forces", &PopulationRule::make<CalculateMotorDimerElasticForcesPopRule>},
        {"Apply Brownian Forces", &PopulationRule::make<ApplyBrownianForcesPopRule>},
    }, kUnknown);
    return table;
}

} // namespace Vantor
