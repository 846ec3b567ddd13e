// Closest-individual and circular searches at 1,000 to 1,000,000 individuals,
// run by hand (build/bench/search_bench). The searches walk the site's
// individual grid, so at a fixed density per cell their cost should stay
// flat as the population grows.
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/population/areasearchgetters.h"
#include "engine/population/closestsearchgetters.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Vantor;

namespace {

class SquareSite : public ModelSite
{
public:
    explicit SquareSite(float side) : mBounds(0.0f, side, 0.0f, side, true) {}
    kelString getName() override { return "Square"; }
    kelRect getLandscapeBounds() override { return mBounds; }

private:
    kelRect mBounds;
};

struct Population
{
    explicit Population(int count)
        : cells(std::max(1, int(std::sqrt(count / 10.0)))), side(cells * 10.0f), modelSite(side),
          site(10.0f, &modelSite, cells, cells, EDGE_REFLECTING)
    {
        kelTools::sRandomState = -3;
        // About ten individuals per cell whatever the population; the
        // searches read only the grid, so the individuals go straight in.
        for (int i = 0; i < count; ++i) {
            people.push_back(std::make_unique<IndividualImp>(&species));
            site.getIndividualGrid().addIndividual(people.back().get(), randomPoint());
        }
    }
    kelPosition randomPoint() { return randomPointInside(0.0f); }
    // A point at least margin inside the landscape, so that a search around
    // it reaches as many individuals as at any other population: near an edge
    // a search would cover less at small sizes.
    kelPosition randomPointInside(float margin)
    {
        const float x = margin + kelTools::randomFloat() * (side - 2.0f * margin);
        return kelPosition(x, margin + kelTools::randomFloat() * (side - 2.0f * margin));
    }

    int cells;
    float side;
    SquareSite modelSite;
    SpeciesImp species{"Vole"};
    SimulationSiteImp site;
    std::vector<std::unique_ptr<IndividualImp>> people;
};

template <typename T>
void set(InfoGetter& getter, const char* name, T value, const char* type)
{
    getter.getParameter(name)->setValue(&value, type);
}

// Searches from points at least reach inside the landscape.
template <typename Getter>
void runSearch(benchmark::State& state, Getter& getter, Population& population, float reach)
{
    for (auto _ : state) {
        getter.resetGetter();
        const std::vector<kelPosition> from{population.randomPointInside(reach)};
        benchmark::DoNotOptimize(getter.getIndividual(&population.site, from, nullptr));
    }
}

// The species parameter of a single-species search takes the species, that
// of a several-species search a list of it.
void setSpecies(InfoGetter& getter, Species* species, bool asList)
{
    if (asList)
        set(getter, "Species to search for", std::vector<Species*>{species}, "species vector");
    else
        set(getter, "Species to search for", species, "species");
}

template <typename Getter>
void runClosest(benchmark::State& state, const char* name, bool severalSpecies)
{
    Population population(int(state.range(0)));
    Getter getter(name, "b", nullptr);
    setSpecies(getter, &population.species, severalSpecies);
    set(getter, "Maximum search distance", 30.0f, "float");
    set(getter, "Number of individuals to find", int32_t(state.range(1)), "int");
    runSearch(state, getter, population, 30.0f);
}

void BM_ClosestSingleSpecies(benchmark::State& state)
{
    runClosest<ClosestSingleSpecIndivGetter>(state, "Closest Individual Search (Single Species)",
                                             false);
}

void BM_ClosestMultiSpecies(benchmark::State& state)
{
    runClosest<ClosestMultiSpecIndivGetter>(state, "Closest Individual Search (Multiple Species)",
                                            true);
}

void BM_CircularSearch(benchmark::State& state)
{
    Population population(int(state.range(0)));
    CircularSingleSpecIndivGetter getter("Circular Individual Search (Single Species)", "b", nullptr);
    setSpecies(getter, &population.species, false);
    set(getter, "Search distance", float(state.range(1)), "float");
    runSearch(state, getter, population, float(state.range(1)));
}

} // namespace

BENCHMARK(BM_ClosestSingleSpecies)->ArgsProduct({{1000, 10000, 100000, 1000000}, {1, 10}});
BENCHMARK(BM_ClosestMultiSpecies)->ArgsProduct({{1000, 10000, 100000, 1000000}, {1, 10}});
BENCHMARK(BM_CircularSearch)->ArgsProduct({{1000, 10000, 100000, 1000000}, {10, 30}});
