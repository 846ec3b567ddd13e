// Individual grid and population churn at 1,000 to 1,000,000 individuals, run by
// hand (build/bench/population_bench). Queries should stay flat as the
// population grows at fixed density per cell.
#include "engine/population/individualgrid.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Vantor;

namespace {

struct Population
{
    explicit Population(int count)
    {
        kelTools::sRandomState = -3;
        // About ten individuals per cell whatever the population.
        cells = std::max(1, int(std::sqrt(count / 10.0)));
        side = cells * 10.0f;
        grid.reset(0.0f, 0.0f, cells, cells, 10.0f);
        for (int i = 0; i < count; ++i) {
            people.push_back(std::make_unique<IndividualImp>(&species));
            grid.addIndividual(people.back().get(), randomPoint());
        }
    }
    kelPosition randomPoint() { return randomPointInside(0.0f, 0.0f); }
    // A point at least marginX and marginY inside the landscape, so that a
    // query around it covers its whole area, as many individuals as at any
    // other population: near an edge a query would cover less at small sizes.
    kelPosition randomPointInside(float marginX, float marginY)
    {
        const float x = marginX + kelTools::randomFloat() * (side - 2.0f * marginX);
        return kelPosition(x, marginY + kelTools::randomFloat() * (side - 2.0f * marginY));
    }

    SpeciesImp species{"Vole"};
    std::vector<Species*> wanted{&species};
    IndividualGrid grid;
    std::vector<std::unique_ptr<IndividualImp>> people;
    int cells = 1;
    float side = 10.0f;
};

void BM_RectQuery(benchmark::State& state)
{
    Population population(int(state.range(0)));
    std::vector<IndividualImp*> out;
    for (auto _ : state) {
        out.clear();
        const kelPosition centre = population.randomPointInside(12.5f, 12.5f);
        const kelPosition c(centre.x - 12.5f, centre.y - 12.5f);
        population.grid.getIndividualsInRect(kelRect(c, kelPosition(c.x + 25.0f, c.y + 25.0f)),
                                             out, population.wanted);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_CircleQuery(benchmark::State& state)
{
    Population population(int(state.range(0)));
    std::vector<IndividualImp*> out;
    for (auto _ : state) {
        out.clear();
        population.grid.getIndividualsWithinDistance(population.randomPointInside(15.0f, 15.0f),
                                                     15.0f, out,
                                                     population.wanted);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_SegmentQuery(benchmark::State& state)
{
    Population population(int(state.range(0)));
    std::vector<IndividualImp*> out;
    for (auto _ : state) {
        out.clear();
        // The segment runs from a to a + (20, 5), its area 5 around it.
        const kelPosition mid = population.randomPointInside(15.0f, 7.5f);
        const kelPosition a(mid.x - 10.0f, mid.y - 2.5f);
        population.grid.getIndividualsNearSegment(a, kelPosition(a.x + 20.0f, a.y + 5.0f), 5.0f,
                                                  out, population.wanted);
        benchmark::DoNotOptimize(out.data());
    }
}

// One individual created and placed, moved, then killed and taken out.
void BM_CreateMoveKill(benchmark::State& state)
{
    Population population(int(state.range(0)));
    for (auto _ : state) {
        auto individual = std::make_unique<IndividualImp>(&population.species);
        population.grid.addIndividual(individual.get(), population.randomPoint());
        population.grid.moveIndividual(individual.get(), population.randomPoint());
        individual->setAlive(false);
        population.grid.removeIndividual(individual.get());
    }
}

} // namespace

BENCHMARK(BM_RectQuery)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_CircleQuery)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_SegmentQuery)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_CreateMoveKill)->RangeMultiplier(10)->Range(1000, 1000000);
