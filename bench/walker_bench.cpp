// Cost of one model step per individual when every individual of one species
// runs "Random Movement" (speed 0.5), then "Probabilistic Death" (0.01) and
// "Probabilistic Clone" (0.01), on a 100 x 100 "wraparound" site, for
// 1,000, 10,000 and 100,000 walkers, and 1,000,000 as the larger case (pick
// with --benchmark_filter). A move goes through the site's individual grid, so
// the cost per individual-step should not grow with the population. The
// heap taken by the walkers, divided by their number, is reported as
// bytes_per_walker (individual, its trait values and its entries in the
// site's indexes).
//
// oneTraitIndividual: the heap taken by each of 100,000 individuals of a
// species with one quantitative trait, its value and site entries included
// (bytes_per_individual).
//
// traitReads: reads of each of eight quantitative traits of each of 1,000
// individuals by definition (items_per_second).
//
// killOne: one individual created and one other killed per iteration on a
// site of the given population, through the site's own operations; the cost
// should not grow with the population either.
#include "engine/core/model.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/parameterownerimp.h"
#include "engine/population/individualimp.h"
#include "engine/population/individualpool.h"
#include "engine/rules/behavior/clonerules.h"
#include "engine/rules/behavior/deathrules.h"
#include "engine/rules/behavior/movement/randommoverules.h"
#include "tests/engine/support/species_fixtures.h"
#include "toolkit/maths/random.h"
#include "toolkit/values/kelvalue.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <vector>

namespace {

using namespace Vantor;

// Bytes in use on the heap, large blocks the allocator maps on their own
// included (the action array and the species lists at the larger sizes).
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Those and the blocks the engine maps on its own: the species' large pool
// slabs, the grid's entries and the action array's slots.
size_t bytesInUse(SpeciesImp& species, SimulationSiteImp& site)
{
    return heapInUse() + species.individualPool().mappedSlabBytes() +
           site.getIndividualGrid().getEntryBytes() + site.getActionArray().getSlotBytes();
}

kelRect* bounds()
{
    static kelRect square(0.f, 100.f, 0.f, 100.f, true);
    return &square;
}

void randomWalkers(benchmark::State& state)
{
    const int count = int(state.range(0));
    Model model;
    model.addModelSite(new ModelSiteImp("A", true, bounds(), true, 1.0f, 1, 1.0f));
    auto* species = new SpeciesFixtures::TestableSpecies("Walker");
    auto* walk = new RandomMoveBehRule("Random Movement", "walk", &model, species);
    float speed = 0.5f;
    walk->getParameter("Speed")->setValue(&speed, "float");
    // Births and deaths at the same rate keep the population near its start.
    float chance = 0.01f;
    auto* death = new ChanceDeathBehRule("Probabilistic Death", "die", &model, species);
    death->getParameter("Probability of death")->setValue(&chance, "float");
    auto* clone = new ChanceCloneBehRule("Probabilistic Clone", "clone", &model, species);
    clone->getParameter("Probability of reproducing")->setValue(&chance, "float");
    float oneOffspring = 1.0f;
    clone->getParameter("Number of offspring")->setValue(&oneOffspring, "float");
    walk->addSubrule(death);
    walk->addSubrule(clone);
    species->setSimBehaviorRule(walk);
    model.addSpecies(species);
    model.createSimulationData(true);
    kelTools::sRandomState = -2026;
    SimulationSiteImp* site = model.getSimulationData()->getSimulationSite("A");
    site->setEdgeType(EDGE_WRAPAROUND);
    const size_t bytesBefore = bytesInUse(*species, *site);
    for (int i = 0; i < count; ++i) {
        const kelPosition p(kelTools::randomFloat() * 100.f, kelTools::randomFloat() * 100.f);
        site->createIndividual(species, p, false);
    }
    state.counters["bytes_per_walker"] =
        double(bytesInUse(*species, *site) - bytesBefore) / double(count);
    for (auto _ : state)
        model.doStep();
    state.counters["individuals_at_end"] = double(site->getIndividuals(species)->size());
    state.counters["per_individual_step"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// A fixed, small number of steps: births and deaths balance only on average,
// and a long run would drift far from the population it is measured at.
BENCHMARK(randomWalkers)
    ->Iterations(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

void killOne(benchmark::State& state)
{
    const int count = int(state.range(0));
    Model model;
    model.addModelSite(new ModelSiteImp("A", true, bounds(), true, 1.0f, 1, 1.0f));
    auto* species = new SpeciesFixtures::TestableSpecies("Walker");
    model.addSpecies(species);
    model.createSimulationData(true);
    kelTools::sRandomState = -36;
    SimulationSiteImp* site = model.getSimulationData()->getSimulationSite("A");
    auto randomPoint = []() {
        return kelPosition(kelTools::randomFloat() * 100.f, kelTools::randomFloat() * 100.f);
    };
    std::vector<IndividualImp*> living;
    living.reserve(size_t(count) + 1);
    for (int i = 0; i < count; ++i)
        living.push_back(site->createNewIndividual(species, randomPoint(), GENDER_NONE, false));
    int sinceCleanUp = 0;
    for (auto _ : state) {
        living.push_back(site->createNewIndividual(species, randomPoint(), GENDER_NONE, false));
        const size_t victim = kelTools::randomInt(unsigned(living.size()));
        site->killIndividual(living[victim]);
        living[victim] = living.back();
        living.pop_back();
        // As a step would: the dead go at the start of the next one.
        if (++sinceCleanUp == 1000) {
            site->deleteDeadIndividuals();
            sinceCleanUp = 0;
        }
    }
    state.counters["individuals_at_end"] = double(site->getIndividuals(species)->size());
}
BENCHMARK(killOne)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kNanosecond);

void oneTraitIndividual(benchmark::State& state)
{
    const int count = 100000;
    Model model;
    model.addModelSite(new ModelSiteImp("A", true, bounds(), true, 1.0f, 1, 1.0f));
    auto* species = new SpeciesFixtures::TestableSpecies("Walker");
    SpeciesFixtures::addQuantTrait(*species, "Energy", 5.0f, false);
    model.addSpecies(species);
    model.createSimulationData(true);
    kelTools::sRandomState = -7;
    SimulationSiteImp* site = model.getSimulationData()->getSimulationSite("A");
    bool first = true;
    for (auto _ : state) {
        const size_t bytesBefore = bytesInUse(*species, *site);
        for (int i = 0; i < count; ++i) {
            const kelPosition p(kelTools::randomFloat() * 100.f, kelTools::randomFloat() * 100.f);
            site->createNewIndividual(species, p, GENDER_NONE, false);
        }
        // Later rounds reuse the memory the species' pool kept from the
        // first, which the heap no longer shows.
        if (first)
            state.counters["bytes_per_individual"] =
                double(bytesInUse(*species, *site) - bytesBefore) / double(count);
        first = false;
        state.PauseTiming();
        site->killAllIndividuals();
        site->deleteDeadIndividuals();
        state.ResumeTiming();
    }
}
BENCHMARK(oneTraitIndividual)->Iterations(3)->Unit(benchmark::kMillisecond);

void traitReads(benchmark::State& state)
{
    const int count = 1000;
    Model model;
    model.addModelSite(new ModelSiteImp("A", true, bounds(), true, 1.0f, 1, 1.0f));
    auto* species = new SpeciesFixtures::TestableSpecies("Walker");
    std::vector<Trait*> traits;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"})
        traits.push_back(SpeciesFixtures::addQuantTrait(*species, name, 1.0f, false));
    model.addSpecies(species);
    model.createSimulationData(true);
    kelTools::sRandomState = -7;
    SimulationSiteImp* site = model.getSimulationData()->getSimulationSite("A");
    std::vector<IndividualImp*> individuals;
    for (int i = 0; i < count; ++i) {
        const kelPosition p(kelTools::randomFloat() * 100.f, kelTools::randomFloat() * 100.f);
        individuals.push_back(site->createNewIndividual(species, p, GENDER_NONE, false));
    }
    for (auto _ : state) {
        float sum = 0.f;
        for (IndividualImp* individual : individuals) {
            for (Trait* trait : traits)
                sum += individual->getQuantTraitValue(trait);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count) * int64_t(traits.size()));
}
BENCHMARK(traitReads)->Unit(benchmark::kMicrosecond);

} // namespace
