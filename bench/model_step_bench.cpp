// Cost of one model step per individual, for populations of 1,000, 10,000
// and 100,000 individuals of one real diploid species (an unlinked locus, a
// sex chromosome, a sequence, age and energy traits, a genetic sex) on one
// site, each individual running a small behaviour rule; and the cost of
// setting up and crossing genomes of that species.
#include "bench/step_bench_support.h"
#include "engine/core/model.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/loadcontext.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "engine/population/individualimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "tests/engine/support/species_fixtures.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Vantor;

// Each individual spends one unit of energy a step; like the engine's own
// energy rules it reads the species' energy trait, found once, not by name.
class SpendEnergy : public BehaviorRule
{
public:
    explicit SpendEnergy(SpeciesImp* species) : BehaviorRule("Spend", "spend", nullptr, species)
    {
    }
    bool doRule(IndividualImp* individual, SimulationSiteImp*) override
    {
        return individual->decrementQuantTraitValue(individual->getSpecies()->getEnergyTrait());
    }
};

SpeciesFixtures::TestableSpecies* makeSpecies()
{
    auto* species = new SpeciesFixtures::TestableSpecies("Fish");
    SpeciesFixtures::addDiploidGenome(*species, true);
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
        "<Species><AgeTrait>true</AgeTrait><EnergyTrait>true</EnergyTrait>"
        "<DefaultEnergyValue>1000000</DefaultEnergyValue></Species>",
        false, false));
    OwnedLoadContext loading(nullptr);
    species->loadTraitsFromXML(nullptr, element.get(), loading.context);
    species->setSimBehaviorRule(new SpendEnergy(species));
    return species;
}

kelRect* bounds()
{
    static kelRect square(0.f, 10.f, 0.f, 10.f, true);
    return &square;
}

void modelStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    Model model;
    model.addModelSite(new ModelSiteImp("A", true, bounds(), true, 1.0f, 1, 1.0f));
    SpeciesImp* species = makeSpecies();
    model.addSpecies(species);
    model.createSimulationData(true);
    kelTools::sRandomState = -12345;
    SimulationSiteImp* site = model.getSimulationData()->getSimulationSite("A");
    StepBench::scatter(*site, species, count, 10.f);
    StepBench::stepPerIndividual(state, model, count);
}
BENCHMARK(modelStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void genomeSetUp(benchmark::State& state)
{
    std::unique_ptr<SpeciesImp> species(makeSpecies());
    kelTools::sRandomState = -777;
    for (auto _ : state) {
        Individual* individual = new IndividualImp(species.get());
        species->initializeGenome(individual, GENDER_NONE, nullptr);
        benchmark::DoNotOptimize(individual);
        delete individual;
    }
}
BENCHMARK(genomeSetUp)->Unit(benchmark::kMicrosecond);

void cross(benchmark::State& state)
{
    std::unique_ptr<SpeciesImp> species(makeSpecies());
    kelTools::sRandomState = -778;
    Individual* father = new IndividualImp(species.get());
    species->initializeGenome(father, GENDER_MALE, nullptr);
    Individual* mother = new IndividualImp(species.get());
    species->initializeGenome(mother, GENDER_FEMALE, nullptr);
    for (auto _ : state) {
        for (Individual* child : species->crossIndividuals(father, mother, 10))
            delete child;
    }
    state.counters["per_offspring"] = benchmark::Counter(
        10.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    delete father;
    delete mother;
}
BENCHMARK(cross)->Unit(benchmark::kMicrosecond);

} // namespace
